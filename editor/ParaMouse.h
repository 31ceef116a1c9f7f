// TParaMouse: the memo control's mouse. A press places the caret (Shift
// extends the selection), a drag selects (by words after a double click)
// and scrolls while the pointer is outside the window, a press on the
// selection drags it to be moved or copied, the cursor changes over the
// selection and over attributes that ask for one, and a click on an
// attribute with a context reports it. It works through the control's
// public calls and the few of TParaMouseSite.
#pragma once

#include <cstdint>
#include <memory>

#include "editor/ParaProps.h"
#include "editor/ParaScroller.h"
#include "editor/ParaSelection.h"
#include "editor/model/ParaText.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ExtCtrls.h"

class TParaMemo;

// What the mouse asks of the control beyond its public calls.
class TParaMouseSite {
public:
    // Selects from Anchor to Caret, the caret's virtual spaces and x kept.
    virtual void PutSelectionFromMouse(int64_t caret, int64_t anchor) = 0;
    // Draws the selection's lines again.
    virtual void RepaintSelectionFromMouse() = 0;
    // Handles a pointer move as if the pointer had moved to (X, Y).
    virtual void MovePointer(TShiftState shift, int x, int y) = 0;

protected:
    ~TParaMouseSite() = default;
};

class TParaMouse {
public:
    TParaMouse(TParaMemo& memo, TParaMouseSite& site, TParaText& text, TParaLayout& layout, TParaSelection& selection,
               const TParaProps& props, const TParaMetrics& metrics, const TParaScrollState& view);

    // The handlers of the control's mouse events: true when the control's
    // inherited handling is to follow.
    bool Down(TMouseButton button, TShiftState shift, int x, int y);
    bool Move(TShiftState shift, int x, int y);
    bool Up(TMouseButton button, TShiftState shift, int x, int y);
    void DoubleClick();

    // The selection is being dragged (and the pointer is outside the
    // window).
    bool Dragging() const { return FDragging; }
    bool DragOutside() const { return FDragOutside; }
    // The auto-scroll while selecting outside the window: 0 none, 1 up,
    // 2 down, 3 left, 4 right; its speed.
    int AutoScrollDirection() const { return FAutoScrollDir; }
    int AutoScrollSpeed() const { return FAutoScrollSpeed; }

private:
    // Puts the hover position on the character under (X, Y).
    void PlaceHover(int x, int y);
    // The display line under client y.
    int64_t LineAt(int y) const;
    int64_t WordStart(int64_t offset);
    int64_t WordEnd(int64_t offset);
    bool IsWordDelimiter(char c) const { return c == '\r' || c == '\n' || FText.Separators.Contains(c); }
    void AutoScrollStep();
    void StopAutoScroll();
    void Drop(TShiftState shift, int x, int y);

    TParaMemo& M;
    TParaMouseSite& FSite;
    TParaText& FText;
    const TParagraphsList& FStore;
    TParaLayout& FLayout;
    TParaSelection& FSel;
    const TParaProps& FProps;
    const TParaMetrics& FMetrics;
    const TParaScrollState& FView;

    // Where the pointer is, in the text; the caret stands here while the
    // selection is dragged.
    TParaNavigator FHover;
    int64_t FMouseDownOffset = 0;
    bool FSelecting = false;
    bool FWordMode = false;
    bool FDragging = false;
    bool FDragOutside = false;
    bool FOverSelection = false;
    bool FAttrCursorSet = false;
    TCursor FSavedCursor = crIBeam;
    int FAutoScrollDir = 0;
    int FAutoScrollSpeed = 0;
    std::unique_ptr<TTimer> FAutoScrollTimer;
    TShiftState FLastShift = 0;
    int FLastX = 0;
    int FLastY = 0;
};
