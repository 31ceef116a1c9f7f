// Undo and redo: every replacement records what it took out and where
// what it put in lies; typing at one place grows one record. Undoing a
// record replaces its range by its text, which records the inverse in its
// place for redoing.
#include <algorithm>

#include "editor/model/ParaText.h"
#include "platform/core/ScopeExit.h"

void TParaText::BeginCompound() {
    if (FCompound.Depth++ > 0) return;
    FCompound.Any = false;
    FCompound.Edits = 0;
    FCompound.Front.clear();
    FCompound.Back.clear();
}

void TParaText::EndCompound() {
    if (FCompound.Depth <= 0 || --FCompound.Depth > 0) return;
    TCompound& c = FCompound;
    FBreakTyping = true;
    if (!c.Any) return;
    c.Any = false;
    size_t size = c.Back.size();
    for (const auto& f : c.Front) size += f.size();
    if (UndoRecordOverhead + int64_t(size) > UndoMaxRecordSize) {
        FUndo.Clear();
        return;
    }
    TUndoRecord r;
    r.Start = c.Start;
    r.End = c.End;
    r.Spread = c.Edits > 1;
    r.Text.reserve(size);
    for (auto f = c.Front.rbegin(); f != c.Front.rend(); ++f) r.Text += *f;
    r.Text += c.Back;
    c.Front.clear();
    c.Back.clear();
    c.Back.shrink_to_fit();
    FUndo.Put(std::move(r));
    if (FUndoDepth == 0) FUndo.Trim(UndoMaxSpace);
}

void TParaText::RecordUndo(int64_t s, int64_t e, int64_t inserted) {
    TUndoList& u = FUndo;
    if (!FInUndoRedo) u.DropRedo();
    if (FCompound.Depth > 0 && !FInUndoRedo) {
        // The span grows over this edit: what lay between it and the edit
        // is as it was, and what the edit takes out joins it.
        TCompound& c = FCompound;
        ++c.Edits;
        if (!c.Any) {
            c.Any = true;
            c.Start = s;
            c.End = e;
            c.Back = GetTextRange(s, e);
        } else {
            if (s < c.Start) {
                c.Front.push_back(GetTextRange(s, c.Start));
                c.Start = s;
            }
            if (e > c.End) {
                c.Back += GetTextRange(c.End, e);
                c.End = e;
            }
        }
        c.End += inserted - (e - s);
        FBreakTyping = true;
        return;
    }
    // Consecutive typing extends the record before the position.
    bool fresh = s != e || u.Position() == 0 || FInUndoRedo || FBreakTyping;
    if (!fresh) {
        TUndoRecord& last = u.Get(u.Position() - 1);
        if (last.End != s || last.Start == s || last.Whole) fresh = true;
        else last.End = s + inserted;
    }
    FBreakTyping = false;
    if (!fresh) return;
    FRecorded = true;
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
    if (FUndoDepth == 0) u.Trim(UndoMaxSpace);
}

// While an undo runs, the record it works on is already on the redo side.
bool TParaText::CanUndo() const { return FInUndo ? FUndo.Position() >= 2 : FUndo.Position() >= 1; }

bool TParaText::CanRedo() const { return FInUndo ? FUndo.Count() >= FUndo.Position() : FUndo.Count() > FUndo.Position(); }

namespace {

// R, just undone or redone, is part of Step (its first record when First).
void Note(TParaText::TStepDone* step, bool first, TUndoRecord&& r) {
    if (!step) return;
    step->First = first ? r.Start : std::min(step->First, r.Start);
    step->Spread = (!first && step->Spread) || r.Spread;
    step->Last = std::move(r);
}

}  // namespace

bool TParaText::Undo(const TReplaceFn& replace, TStepDone* step) {
    // A group is undone record by record, newest first, in a loop: a long
    // group (a replace-all) must not cost a deep recursion. The list is
    // not trimmed before the whole group is undone.
    ++FUndoDepth;
    TScopeExit depth([&] { --FUndoDepth; });
    bool any = false;
    while (true) {
        const int64_t pos = FUndo.Position();
        if (pos == 0 || FUndo.Get(pos - 1).Whole) break;
        // The record's text goes back into the text, not a copy of it: a
        // big one (a replace-all) is not copied again.
        std::string text = FUndo.TakeText(pos - 1);
        TUndoRecord r = FUndo.Get(pos - 1);
        r.Text = std::move(text);
        {
            TScopeExit done([&] {
                FInUndoRedo = false;
                FInUndo = false;
            });
            TScopeExit failed([&] {
                if (FUndo.Position() == pos - 1) FUndo.SetPosition(pos);
                FUndo.PutBackText(pos - 1, std::move(r.Text));
            });
            FInUndoRedo = true;
            FInUndo = true;
            FRecorded = false;
            FUndo.SetPosition(pos - 1);
            replace(r.Start, r.End, r.Text);
            failed.Release();
        }
        // The replacement recorded its inverse in place and moved past it
        // (a replacement that changed nothing recorded nothing, and the
        // record keeps its text).
        if (!FRecorded) FUndo.PutBackText(pos - 1, r.Text);
        // The inverse is as much part of a change of many places.
        else if (pos - 1 < FUndo.Count()) FUndo.Get(pos - 1).Spread = r.Spread;
        if (FUndo.Position() >= pos) FUndo.SetPosition(FUndo.Position() - 1);
        const bool grouped = r.Group;
        Note(step, !any, std::move(r));
        // The record undone before this one was recorded ungrouped.
        if (any && pos < FUndo.Count()) FUndo.Get(pos).Group = true;
        any = true;
        if (!grouped) break;
    }
    return any;
}

bool TParaText::Redo(const TReplaceFn& replace, TStepDone* step) {
    ++FUndoDepth;
    TScopeExit depth([&] { --FUndoDepth; });
    bool any = false;
    while (true) {
        const int64_t pos = FUndo.Position();
        if (pos >= FUndo.Count() || FUndo.Get(pos).Whole) break;
        std::string text = FUndo.TakeText(pos);
        TUndoRecord r = FUndo.Get(pos);
        r.Text = std::move(text);
        const bool nextGrouped = pos + 1 < FUndo.Count() && FUndo.Get(pos + 1).Group;
        {
            TScopeExit done([&] { FInUndoRedo = false; });
            TScopeExit failed([&] { FUndo.PutBackText(pos, std::move(r.Text)); });
            FInUndoRedo = true;
            FRecorded = false;
            replace(r.Start, r.End, r.Text);
            failed.Release();
        }
        if (!FRecorded) FUndo.PutBackText(pos, std::move(r.Text));
        else if (pos < FUndo.Count()) FUndo.Get(pos).Spread = r.Spread;
        if (FUndo.Position() == pos && pos < FUndo.Count()) FUndo.SetPosition(pos + 1);
        Note(step, !any, std::move(r));
        // The record just redone was recorded ungrouped.
        if (any && pos < FUndo.Count()) FUndo.Get(pos).Group = true;
        any = true;
        if (!nextGrouped) break;
    }
    return any;
}
