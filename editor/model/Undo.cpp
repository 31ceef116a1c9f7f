// The undo list's bookkeeping; what undoing means for the text is the
// control's (ParaMemoUndo.cpp).
#include "editor/model/Undo.h"

#include <algorithm>

// The position is kept from 0 to Count.
void TUndoList::SetPosition(int64_t position) { FPosition = std::clamp<int64_t>(position, 0, Count()); }

void TUndoList::Clear() {
    FRecords.clear();
    FPosition = 0;
    FSpace = 0;
}

void TUndoList::Delete(int64_t index) {
    if (index < 0 || index >= Count()) return;
    // Space falls by the record's whole Size, the same measure Put adds.
    FSpace -= FRecords[size_t(index)].Size();
    FRecords.erase(FRecords.begin() + index);
    // The position keeps pointing at the same record.
    if (index < FPosition) --FPosition;
}

void TUndoList::DropRedo() {
    while (Count() > FPosition) Delete(Count() - 1);
}

void TUndoList::Put(TUndoRecord record) {
    FSpace += record.Size();
    if (FPosition >= Count()) {
        FRecords.push_back(std::move(record));
    } else {
        // The replaced record's cost leaves the count, so only the new record stays counted.
        FSpace -= FRecords[size_t(FPosition)].Size();
        FRecords[size_t(FPosition)] = std::move(record);
    }
    ++FPosition;
}

std::string TUndoList::TakeText(int64_t index) {
    TUndoRecord& r = FRecords.at(size_t(index));
    FSpace -= int64_t(r.Text.size());
    return std::move(r.Text);
}

void TUndoList::PutBackText(int64_t index, std::string text) {
    TUndoRecord& r = FRecords.at(size_t(index));
    // Whatever text is there is uncounted first, so putting text back twice does not count it
    // twice.
    FSpace -= int64_t(r.Text.size());
    r.Text = std::move(text);
    FSpace += int64_t(r.Text.size());
}

void TUndoList::ExchangeWhole(int64_t index, TParagraphsList& text, bool& utf8, uint64_t& rules) {
    TUndoRecord& r = FRecords.at(size_t(index));
    if (!r.Whole) return;
    // Size is taken out before the swap and added after it, because the kept store's size changes.
    FSpace -= r.Size();
    r.Whole->Swap(text);
    std::swap(r.WholeUtf8, utf8);
    std::swap(r.WholeRules, rules);
    r.Start = 0;
    r.End = text.CharCount();
    FSpace += r.Size();
}

void TUndoList::Trim(int64_t maxSpace) {
    while (FSpace > maxSpace && FPosition > 0) {
        // A whole-text record that is all that can be undone stays, whatever its size.
        if (FPosition == 1 && FRecords[0].Whole) break;
        Delete(0);
    }
}

void TUndoList::TrimLevel(int64_t level) {
    // With Count 10, position 6 and Level 4, redo records go until 6 remain, then the two oldest
    // go, leaving 4 records with the position at 4.
    level = std::max<int64_t>(level, 0);
    while (Count() > std::max(FPosition, level)) Delete(Count() - 1);
    while (level < FPosition) Delete(0);
}
