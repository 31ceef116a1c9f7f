// Undo and redo: every replacement records what it took out and where
// what it put in lies; typing at one place grows one record.
#include <algorithm>

#include "editor/ParaMemo.h"

void TParaMemo::RecordUndo(int64_t s, int64_t e, int64_t inserted) {
    TUndoList& u = FUndo;
    if (!FInUndoRedo) u.DropRedo();
    // Consecutive typing extends the record before the position.
    bool fresh = s != e || u.Position() == 0 || FInUndoRedo || FBreakTyping;
    if (!fresh) {
        TUndoRecord& last = u.Get(u.Position() - 1);
        if (last.End != s || last.Start == s) fresh = true;
        else last.End = s + inserted;
    }
    FBreakTyping = false;
    if (!fresh) return;
    if (UndoRecordOverhead + (e - s) > UndoMaxRecordSize) {
        // A record this large cannot be kept whole, and a cut one would
        // restore the wrong text: the history ends here instead.
        u.Clear();
        return;
    }
    TUndoRecord r;
    r.Start = s;
    r.End = s + inserted;
    r.Text = GetTextRange(s, e);
    u.Put(std::move(r));
    // Undo and redo only move work from one side of the position to the
    // other and drop nothing; the list is trimmed when new work comes.
    if (FUndoDepth == 0) u.Trim(FUndoMaxSpace);
}

void TParaMemo::ExchangeWithRecord(int64_t index) {
    // The record's text and the control's change places: the record then
    // holds what the next Redo (or Undo) brings back.
    TParagraphsList text;
    bool utf8 = true;
    uint64_t rules = 0;
    FUndo.ExchangeWhole(index, text, utf8, rules);
    ExchangeText(text, utf8, rules);
    FUndo.ExchangeWhole(index, text, utf8, rules);
}

void TParaMemo::Undo() {
    // A group is undone record by record, newest first, in a loop: a long
    // group (a replace-all) must not cost a deep recursion.
    bool first = true;
    while (FUndo.Position() > 0) {
        const int64_t pos = FUndo.Position();
        bool grouped;
        if (FUndo.Get(pos - 1).Whole) {
            grouped = FUndo.Get(pos - 1).Group;
            ExchangeWithRecord(pos - 1);
            FUndo.SetPosition(pos - 1);
            FinishExchange();
        } else {
            grouped = UndoRecordAt(pos);
        }
        // The record just undone was recorded ungrouped; a redo takes the
        // group back together.
        if (!first && pos < FUndo.Count()) FUndo.Get(pos).Group = true;
        first = false;
        if (!grouped) break;
    }
}

bool TParaMemo::UndoRecordAt(int64_t pos) {
    ++FUndoDepth;
    const TUndoRecord r = FUndo.Get(pos - 1);
    try {
        SetSelStart(r.Start);
        SetSelLength(r.End - r.Start);
        FInUndoRedo = true;
        FInUndo = true;
        FUndo.SetPosition(pos - 1);
        ReplaceSelection(r.Text);
    } catch (...) {
        FInUndoRedo = false;
        FInUndo = false;
        if (FUndo.Position() == pos - 1) FUndo.SetPosition(pos);
        --FUndoDepth;
        throw;
    }
    // The replacement recorded its inverse in place and moved past it (a
    // replacement that changed nothing recorded nothing).
    if (FUndo.Position() >= pos) FUndo.SetPosition(FUndo.Position() - 1);
    FInUndoRedo = false;
    FInUndo = false;
    // What came back is selected.
    if (!r.Text.empty()) {
        SetSelStart(r.Start + int64_t(r.Text.size()));
        SetSelLength(-int64_t(r.Text.size()));
    }
    --FUndoDepth;
    return r.Group;
}

void TParaMemo::Redo() {
    bool first = true;
    while (FUndo.Position() < FUndo.Count()) {
        const int64_t pos = FUndo.Position();
        const bool nextGrouped = pos + 1 < FUndo.Count() && FUndo.Get(pos + 1).Group;
        if (FUndo.Get(pos).Whole) {
            ExchangeWithRecord(pos);
            FUndo.SetPosition(pos + 1);
            FinishExchange();
        } else {
            RedoRecordAt(pos);
        }
        // The record just redone was recorded ungrouped.
        if (!first && pos < FUndo.Count()) FUndo.Get(pos).Group = true;
        first = false;
        if (!nextGrouped) break;
    }
}

void TParaMemo::RedoRecordAt(int64_t pos) {
    ++FUndoDepth;
    const TUndoRecord r = FUndo.Get(pos);
    try {
        SetSelStart(r.Start);
        SetSelLength(r.End - r.Start);
        FInUndoRedo = true;
        ReplaceSelection(r.Text);
    } catch (...) {
        FInUndoRedo = false;
        --FUndoDepth;
        throw;
    }
    FInUndoRedo = false;
    if (FUndo.Position() == pos && pos < FUndo.Count()) FUndo.SetPosition(pos + 1);
    --FUndoDepth;
}

bool TParaMemo::CanUndo() const { return FInUndo ? FUndo.Position() >= 2 : FUndo.Position() >= 1; }

bool TParaMemo::CanRedo() const { return FInUndo ? FUndo.Count() >= FUndo.Position() : FUndo.Count() > FUndo.Position(); }

void TParaMemo::ClearUndo() { FUndo.Clear(); }

void TParaMemo::SetUndoMaxLevel(int level) {
    if (level > UndoLevelLimit) throw EListError(SUndoSetTooHigh);
    FUndo.TrimLevel(level);
    FUndoMaxLevel = level;
}

void TParaMemo::SetUndoMaxSpace(int space) {
    FUndo.Trim(space);
    FUndoMaxSpace = space;
}
