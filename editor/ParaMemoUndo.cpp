// Undo and redo as the control does them: the text's undo history (the
// model's), replayed through the control's own replacement so that what
// comes back is laid out, shown and selected.
#include <algorithm>

#include "editor/ParaMemo.h"

void TParaMemo::Undo() {
    // A whole-text record is exchanged with the text, which tells what
    // changed (WholeReplaced).
    if (FText.UndoWhole()) return;
    TUndoRecord r;
    const bool undone = FText.Undo(
        [this](int64_t start, int64_t end, std::string_view text) {
            SetSelStart(start);
            SetSelLength(end - start);
            ReplaceSelection(text);
        },
        &r);
    // What came back is selected.
    if (undone && !r.Text.empty()) {
        SetSelStart(r.Start + int64_t(r.Text.size()));
        SetSelLength(-int64_t(r.Text.size()));
    }
}

void TParaMemo::Redo() {
    if (FText.RedoWhole()) return;
    FText.Redo([this](int64_t start, int64_t end, std::string_view text) {
        SetSelStart(start);
        SetSelLength(end - start);
        ReplaceSelection(text);
    });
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
