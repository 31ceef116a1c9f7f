// TParaSelection: the memo control's selection over its text. The
// selection runs from Start to End (positions in the text); the caret
// stands at one of them (the other is the anchor), or, while the selection
// is dragged, where it would be dropped. Moving the ends keeps them off
// the second half of a paragraph break. What the screen shows of it is the
// control's business.
#pragma once

#include <cstdint>

#include "editor/model/ParaText.h"

class TParaSelection {
public:
    explicit TParaSelection(const TParagraphsList& store) : FStore(store) {}
    // The two positions the selection's ends are kept in.
    void Attach(TParaNavigator& start, TParaNavigator& end);

    TParaNavigator& Start() const { return *FStart; }
    TParaNavigator& End() const { return *FEnd; }
    TParaNavigator& Caret() const { return *FCaret; }
    // From the caret to the anchor: negative when the caret stands at the
    // end.
    int64_t Length() const { return FLength; }
    bool CaretIsAtStart() const { return FCaret == FStart; }
    // The position that moves when the selection is extended from the
    // caret: the end away from the caret, or the start when empty.
    TParaNavigator& Moving() const { return FLength < 1 ? *FStart : *FEnd; }
    // Offset within the selection (not at its end).
    bool Covers(int64_t offset) const;

    // Nothing selected, the caret at Offset (at a break's edge).
    void Collapse(int64_t offset);
    // Nothing selected, the caret where Pos stands.
    void CollapseTo(const TParaNavigator& pos);
    // From the caret Length characters on (back when negative), clamped to
    // the text of CharCount characters; the caret stays.
    void SetLength(int64_t length, int64_t charCount);
    // Nothing selected any more, the caret at the start, where the ends
    // were put directly (a whole new text).
    void Forget() {
        FLength = 0;
        VirtualSpaces = 0;
        DesiredX = INT32_MIN;
        FCaret = FStart;
    }
    // The ends off the second half of a paragraph break.
    void Normalise();
    // The length again, from where the ends were put directly.
    void Recount();

    // The caret back on the selection after a drag (at its start, or at its
    // end when it runs backwards), or put elsewhere while dragging.
    void CaretOnSelection() { FCaret = FLength < 1 ? FEnd : FStart; }
    void CaretOn(TParaNavigator& pos) { FCaret = &pos; }
    void PutCaretAtStart() { FCaret = FStart; }

    // Columns the caret stands beyond the end of its line's text (or in a
    // TAB's room), and the x an up or down move keeps to (none: INT32_MIN).
    int32_t VirtualSpaces = 0;
    int32_t DesiredX = INT32_MIN;

private:
    const TParagraphsList& FStore;
    TParaNavigator* FStart = nullptr;
    TParaNavigator* FEnd = nullptr;
    TParaNavigator* FCaret = nullptr;
    int64_t FLength = 0;
};
