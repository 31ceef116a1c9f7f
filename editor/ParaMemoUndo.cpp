// Undo and redo as the control does them: the text's undo history (the
// model's), replayed through the control's own replacement so that what
// comes back is laid out, shown and selected.
#include <algorithm>

#include "editor/ParaMemo.h"

void TParaMemo::Undo() {
    // A whole-text record is exchanged with the text, which tells what
    // changed (WholeReplaced).
    if (FText.UndoWhole()) return;
    TParaText::TStepDone step;
    const bool undone = FText.Undo(
        [this](int64_t start, int64_t end, std::string_view text) { ReplaceRange(start, end, text); }, &step);
    if (!undone) return;
    const TUndoRecord& r = step.Last;
    if (step.Spread) {
        CaretToFirstChange(step.First);
    } else if (!r.Text.empty()) {
        // What came back is selected.
        SetSelStart(r.Start + int64_t(r.Text.size()));
        SetSelLength(-int64_t(r.Text.size()));
    }
}

void TParaMemo::Redo() {
    if (FText.RedoWhole()) return;
    TParaText::TStepDone step;
    const bool redone = FText.Redo(
        [this](int64_t start, int64_t end, std::string_view text) { ReplaceRange(start, end, text); }, &step);
    if (redone && step.Spread) CaretToFirstChange(step.First);
}

// Undo and redo put a record's text back through the selection, as an
// edit of the user's would go.
void TParaMemo::ReplaceRange(int64_t start, int64_t end, std::string_view text) {
    SetSelStart(start);
    SetSelLength(end - start);
    ReplaceSelection(text);
}

// After a change of many places came back or went again, what lies
// between its first and its last place is no selection of the user's: a
// key typed next would replace all of it. The caret goes to the first
// place, where the change is seen.
void TParaMemo::CaretToFirstChange(int64_t offset) {
    SetSelStart(offset);
    ScrollInView();
}

bool TParaMemo::CanUndo() const { return FText.CanUndo(); }

bool TParaMemo::CanRedo() const { return FText.CanRedo(); }

void TParaMemo::ClearUndo() { FText.ClearUndo(); }

void TParaMemo::SetUndoMaxLevel(int level) {
    if (level > UndoLevelLimit) throw EListError(SUndoSetTooHigh);
    FText.UndoList().TrimLevel(level);
    FProps.UndoMaxLevel = level;
}

void TParaMemo::SetUndoMaxSpace(int space) {
    FText.UndoList().Trim(space);
    FText.UndoMaxSpace = space;
}
