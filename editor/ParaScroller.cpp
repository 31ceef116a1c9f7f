// Scrolling the memo control's view, and its scroll bars' ranges.
#include "editor/ParaScroller.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

int TParaScroller::LineToY(int64_t visibleLine) const {
    int64_t y = visibleLine * FMetrics.LineHeight - (FMetrics.LineHeight > 0 ? FState.Y % FMetrics.LineHeight : 0);
    return int(std::clamp<int64_t>(y, INT32_MIN / 2, INT32_MAX / 2));
}

// Adds back the hidden part of the top line before dividing. With Y 40 and LineHeight 16, y 7
// gives (8 + 7) / 16 = 0 and y 8 gives 1. A line height below 1 gives 0.
int64_t TParaScroller::YToLine(int y) const {
    if (FMetrics.LineHeight < 1) return 0;
    return (FState.Y % FMetrics.LineHeight + y) / FMetrics.LineHeight;
}

// dx and dy are old minus new: scrolling right by 10 gives dx = −10. Returning early when nothing
// changed means the site hears only of real moves.
void TParaScroller::ScrollTo(int64_t y, int x) {
    y = std::max<int64_t>(y, 0);
    x = std::max(x, 0);
    const int dx = FState.X - x;
    const int64_t dy = FState.Y - y;
    if (dx == 0 && dy == 0) return;
    FState.X = x;
    FState.Y = y;
    // What hangs on the view's place follows it before the bars move: a
    // bar shown or hidden resizes the window, which reads it.
    FSite.ViewPlaced(dx, dy);
    if (FSite.ScrollHasWindow()) {
        // Bar positions count in units, not pixels. For example, Y 100000 with VUnit 49 puts the
        // thumb at 2040.
        if (dx != 0) FSite.SetScrollBarPos(sbHorizontal, x / FState.HUnit);
        if (dy != 0) FSite.SetScrollBarPos(sbVertical, int(y / FState.VUnit));
    }
    FSite.ViewMoved(dx, dy);
}

void TParaScroller::ComputeUnits() {
    // Keeps each bar's range under 32760 steps. For example, 100000 lines of 16 pixels give
    // 1600000 / 32760 + 1 = 49 pixels per step, so the range becomes 32653. The +1 keeps the unit
    // at least 1, which makes a short text count in single pixels.
    FState.VUnit = FLayout.LineCount() * FMetrics.LineHeight / 32760 + 1;
    FState.HUnit = int((int64_t(FWidest.Width) + FProps.LeftMargin + FProps.RightMargin) / 32760 + 1);
}

bool TParaScroller::UpdateVRange() {
    ComputeUnits();
    if (!FSite.ScrollHasWindow()) return false;
    int ch = FSite.ScrollClientHeight();
    bool fits = false;
    if (FState.HasVBar) {
        // max is the text's height in units, but not below the client height less a line and a
        // pixel. For example, with ch 200 and LineHeight 16, a short text gets max 183 and page
        // 184, so it fits. Without pmoAutoScrollBars, max becomes 184, page is no longer above it,
        // and the text is not reported as fitting.
        int max = int(std::max<int64_t>(FLayout.LineCount() * FMetrics.LineHeight / FState.VUnit, ch - FMetrics.LineHeight - 1));
        if (!FProps.HasOption(pmoAutoScrollBars) && max < ch) ++max;
        int page = int(std::max(0, ch - FMetrics.LineHeight) / FState.VUnit);
        TScrollInfo si = FSite.ScrollBarInfo(sbVertical);
        // The bar is written, with the position, only when max or page changed.
        if (si.Max != max || si.Page != page) {
            si.Min = 0;
            si.Max = max;
            si.Page = page;
            si.Pos = int(FState.Y / FState.VUnit);
            FSite.SetScrollBarInfo(sbVertical, si);
        }
        fits = page > max;
    }
    return fits;
}

void TParaScroller::UpdateHRange() {
    ComputeUnits();
    if (FSite.ScrollHasWindow() && FState.HasHBar) {
        int margins = FProps.LeftMargin + FProps.RightMargin;
        // page is the client width inside the margins. max reaches so that the last page ends at
        // the widest line plus the margins. For example, widest 1000, margins 16 and width 416
        // give page 400 and max 600 + 399 = 999, so X goes up to 600.
        int page = std::max(0, FSite.ScrollClientWidth() - margins) / FState.HUnit;
        int max = std::max((FWidest.Width + margins - FSite.ScrollClientWidth()) / FState.HUnit, 0) + page - 1;
        if (FProps.WordWrap) max = page - 1;
        if (!FProps.HasOption(pmoAutoScrollBars)) ++max;
        if (FProps.Alignment != taLeftJustify) max = page;
        FSite.SetScrollBarInfo(sbHorizontal, TScrollInfo{0, max, page, FState.X / FState.HUnit});
        // When the range leaves no room to scroll, the view is put back at the left edge.
        if (max < page && FState.X != 0) ScrollTo(FState.Y, 0);
    }
    // The +1 counts a line cut by the bottom edge: 200 / 16 + 1 = 13. This is set even without a
    // window.
    FState.VisibleLines = FMetrics.LineHeight < 1 ? 1 : FSite.ScrollClientHeight() / FMetrics.LineHeight + 1;
}

void TParaScroller::VScroll(int code, int pos) {
    if (FMetrics.LineHeight < 1) return;
    int64_t top = TopLine();
    int64_t total = FLayout.LineCount();
    int64_t vis = FState.VisibleLines;
    switch (code) {
        case SB_LINEUP:
            if (FState.Y > 0) {
                // A top line shown in part is first scrolled fully into view; only after that does
                // the view go up a whole line. For example, Y 40 goes to 32, then 32 goes to 16.
                if (FState.Y % FMetrics.LineHeight) ScrollTo((top) * FMetrics.LineHeight, FState.X);
                else ScrollTo((top - 1) * FMetrics.LineHeight, FState.X);
            }
            break;
        case SB_LINEDOWN:
            if (top < total - vis + 2) ScrollTo((top + 1) * FMetrics.LineHeight, FState.X);
            break;
        case SB_PAGEUP: {
            int64_t t = std::max<int64_t>(top - vis + 2, 0);
            // The page above is laid out before moving, so its lines are known. TopLine is read
            // again afterwards. For example, vis 13 and top 50 give a new top of 39.
            FSite.LayOutParagraphs(FLayout.IndexOfLine(t), FLayout.IndexOfLine(top));
            ScrollTo((std::max<int64_t>(TopLine() - vis + 2, 0)) * FMetrics.LineHeight, FState.X);
            break;
        }
        case SB_PAGEDOWN:
            // Moves down vis − 1 lines, but no further than total − vis + 2. For example, top 50
            // and vis 13 give 62.
            ScrollTo((std::min<int64_t>(top + vis - 1, std::max<int64_t>(0, total - vis + 2))) * FMetrics.LineHeight, FState.X);
            break;
        case SB_THUMBTRACK: {
            // With a long text a step of the thumb is many lines: at its end
            // the thumb shows the end of the text, and never goes past it.
            const TScrollInfo& si = FSite.ScrollBarInfo(sbVertical);
            // The thumb counts as at the end within the last page of the range. For example, Max
            // 1000 and Page 50 make any pos from 951 on the end.
            const bool atEnd = si.Max > 0 && pos >= si.Max - std::max(si.Page, 1) + 1;
            // The last page is laid out first, so that its lines are known.
            if (atEnd) FSite.LayOutParagraphs(FLayout.IndexOfLine(std::max<int64_t>(total - vis, 0)), INT64_MAX);
            // The lowest Y. For example, 1000 lines of 16 pixels with ch 200 give 16000 + 17 − 200
            // = 15817.
            const int64_t endY =
                std::max<int64_t>(FLayout.LineCount() * FMetrics.LineHeight + FMetrics.LineHeight + 1 - FSite.ScrollClientHeight(), 0);
            // With pmoNoFineScroll, the thumb's pixel place is rounded to a whole line. For
            // example, pos 10, VUnit 49 and LineHeight 16 give 490 / 16 ≈ 30.6, which rounds to 31
            // lines, so y is 496. The end Y is likewise cut down to a whole line.
            int64_t y = FProps.HasOption(pmoNoFineScroll)
                            ? std::llround(double(pos) * double(FState.VUnit) / double(FMetrics.LineHeight)) * FMetrics.LineHeight
                            : int64_t(pos) * FState.VUnit;
            if (atEnd || y > endY) y = FProps.HasOption(pmoNoFineScroll) ? endY / FMetrics.LineHeight * FMetrics.LineHeight : endY;
            ScrollTo(y, FState.X);
            break;
        }
        default: break;
    }
}

void TParaScroller::HScroll(int code, int pos) {
    int cw = FSite.ScrollClientWidth();
    int x = FState.X;
    switch (code) {
        // A line step is a twentieth of the client width plus a pixel: 21 for width 400. A page
        // step is the width less that twentieth: 380. Steps to the right have no upper bound here.
        // ScrollTo only keeps X from going below 0.
        case SB_LINELEFT: x = std::max(x - cw / 20 - 1, 0); break;
        case SB_LINERIGHT: x = x + cw / 20 + 1; break;
        case SB_PAGELEFT: x = std::max(x - cw + cw / 20, 0); break;
        case SB_PAGERIGHT: x = x + cw - cw / 20; break;
        case SB_THUMBTRACK: x = pos * FState.HUnit; break;
        // Other codes leave the view where it is.
        default: return;
    }
    ScrollTo(FState.Y, x);
}

