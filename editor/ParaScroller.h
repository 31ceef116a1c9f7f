// TParaScroller: where the memo control's view stands over its display
// lines, and its scroll bars. It turns scroll-bar codes into a place to
// scroll to, keeps the bars' ranges to the text's height and widest line,
// and converts between window y and display lines; the control moves the
// window's picture and the caret when told the view moved.
#pragma once

#include <cstdint>

#include "editor/ParaLineBreaker.h"
#include "editor/ParaPainter.h"
#include "editor/ParaProps.h"
#include "editor/model/ParaLayout.h"
#include "platform/ui/Controls.h"

// Where the view stands, in pixels from the text's top-left corner, and
// what the scroll bars count in.
struct TParaScrollState {
    int X = 0;
    int64_t Y = 0;
    // Pixels a step of each bar stands for: a bar counts in 16-bit steps,
    // a text may be far taller.
    int HUnit = 1;
    int64_t VUnit = 1;
    // Lines the window shows, the last perhaps in part.
    int VisibleLines = 1;
    bool HasVBar = true;
    bool HasHBar = true;
};

// What the scroller asks of the control whose view it moves.
class TParaScrollSite {
public:
    // The control has a window (scroll bars and a client area).
    virtual bool ScrollHasWindow() = 0;
    virtual int ScrollClientWidth() = 0;
    virtual int ScrollClientHeight() = 0;
    virtual const TScrollInfo& ScrollBarInfo(TScrollBarKind bar) = 0;
    virtual void SetScrollBarInfo(TScrollBarKind bar, const TScrollInfo& info) = 0;
    virtual void SetScrollBarPos(TScrollBarKind bar, int pos) = 0;
    // The view was put Dx, Dy pixels from where it stood (the text's
    // picture moves the other way); then, after the bars, it moved.
    virtual void ViewPlaced(int dx, int64_t dy) = 0;
    virtual void ViewMoved(int dx, int64_t dy) = 0;
    // Lays out the paragraphs from First to Last that are not laid out.
    virtual void LayOutParagraphs(int64_t first, int64_t last) = 0;

protected:
    ~TParaScrollSite() = default;
};

class TParaScroller {
public:
    TParaScroller(const TParaLayout& layout, const TParaProps& props, const TParaMetrics& metrics,
                  const TParaWidest& widest, TParaScrollSite& site)
        : FLayout(layout), FProps(props), FMetrics(metrics), FWidest(widest), FSite(site) {}

    TParaScrollState& State() { return FState; }
    const TParaScrollState& State() const { return FState; }

    // The first display line shown (perhaps in part).
    int64_t TopLine() const { return FMetrics.LineHeight > 0 ? FState.Y / FMetrics.LineHeight : 0; }
    // Client y of a line counted from the top line, and the line (counted
    // so) under client y.
    int LineToY(int64_t visibleLine) const;
    int64_t YToLine(int y) const;
    // Scrolls to pixel Y down and X sideways (not below 0).
    void ScrollTo(int64_t y, int x);
    // The bars' units from the text's height and widest line.
    void ComputeUnits();
    // The vertical bar's range and page; true when the text fits the
    // window. Nothing (false) without a window.
    bool UpdateVRange();
    // The horizontal bar's range, page and position, and the lines shown.
    void UpdateHRange();
    // A scroll-bar code: by a line, a page, or to the thumb's Pos.
    void VScroll(int code, int pos);
    void HScroll(int code, int pos);

private:
    const TParaLayout& FLayout;
    const TParaProps& FProps;
    const TParaMetrics& FMetrics;
    const TParaWidest& FWidest;
    TParaScrollSite& FSite;
    TParaScrollState FState;
};
