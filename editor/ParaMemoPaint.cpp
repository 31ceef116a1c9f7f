// The window: its paint (lines drawn by the painter), the view's moves
// (kept by the scroller), the caret, focus and the window's life cycle.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "editor/ParaMemo.h"
#include "editor/ParaMemoWalker.h"

// ---------------------------------------------------------------- measuring

int TParaMemo::OffsetToX(int64_t p, int32_t li, int32_t column) {
    // Pixel positions include the horizontal scroll FView.X.
    return FPainter.OffsetToX(p, li, column, FView.X);
}

int32_t TParaMemo::XToOffset(int64_t p, int32_t li, bool keepColumn, int x) {
    return FPainter.XToOffset(p, li, keepColumn, x, FView.X);
}

int TParaMemo::LineToY(int64_t visibleLine) { return FScroller.LineToY(visibleLine); }

int64_t TParaMemo::YToLine(int y) { return FScroller.YToLine(y); }

int64_t TParaMemo::GetTopLine() { return FScroller.TopLine(); }

// ---------------------------------------------------------------- scrolling

void TParaMemo::ScrollTo(int64_t y, int x) { FScroller.ScrollTo(y, x); }

// The caret's pixel place shifts with the view, and a vertical move puts the top position on the
// new top line.
void TParaMemo::ViewPlaced(int dx, int64_t dy) {
    FCaretX += dx;
    if (dy != 0) {
        FTopPos->SetLine(GetTopLine());
        FCaretY = int(FCaretY + dy);
    }
}

void TParaMemo::ViewMoved(int dx, int64_t dy) {
    if (HandleAllocated()) {
        // ScrollWindow only for shifts up to 65535 pixels (65536 upwards); larger jumps repaint
        // everything.
        if (std::abs(dx) <= 65535 && dy >= -65536 && dy <= 65535) ScrollWindow(dx, int(dy));
        else Invalidate();
        if (Focused() && CaretOwned()) SetCaretPos(FCaretX, FCaretY);
    }
    if (dy != 0 && OnVScroll) OnVScroll(this);
}

void TParaMemo::ScrollToLine(int64_t line) { ScrollTo(line * FMetrics.LineHeight, FView.X); }

void TParaMemo::VScroll(int code, int pos) { FScroller.VScroll(code, pos); }

void TParaMemo::HScroll(int code, int pos) { FScroller.HScroll(code, pos); }

void TParaMemo::InvalidateLines(int64_t a, int64_t b, bool erase) {
    if (!HandleAllocated() || FMetrics.LineHeight < 1) return;
    if (b < a) std::swap(a, b);
    int64_t top = GetTopLine();
    int ch = GetClientHeight();
    int64_t ya = int64_t(a - top) * FMetrics.LineHeight - FView.Y % FMetrics.LineHeight;
    int64_t yb = int64_t(b - top + 1) * FMetrics.LineHeight - FView.Y % FMetrics.LineHeight;
    if (yb <= 0 || ya >= ch) return;
    InvalidateRect(Rect(0, int(std::max<int64_t>(ya, 0)), GetClientWidth(), int(std::min<int64_t>(yb, ch))), erase);
}

void TParaMemo::UpdateVRange() {
    const bool fits = FScroller.UpdateVRange();
    if (!HandleAllocated()) return;
    // A client width unlike the line bitmap's means a scroll bar came or went: word wrap or
    // non-left alignment need a full relayout, otherwise only the horizontal range changes.
    if (FPainter.LineBitmapWidth() != 0 && GetClientWidth() != FPainter.LineBitmapWidth()) {
        RecreateLineBitmap();
        if (FProps.WordWrap || FProps.Alignment != taLeftJustify) {
            ReformatAll();
            Invalidate();
        } else {
            UpdateHRange();
        }
    }
    if (fits && FView.Y != 0) ScrollToLine(0);
}

void TParaMemo::UpdateHRange() { FScroller.UpdateHRange(); }

void TParaMemo::UpdateScrollBars() {
    UpdateVRange();
    UpdateHRange();
}

void TParaMemo::Wheel(int delta) {
    // Wheel units collect with the factor; each 120 scrolls one line, negative going down, and the
    // rest waits for the next turn. Example: factor 3, delta -120: -360, three lines down.
    FWheelAccum += delta * FProps.MouseWheelFactor;
    while (FWheelAccum < -119) {
        Perform(WM_VSCROLL, SB_LINEDOWN);
        FWheelAccum += 120;
    }
    while (FWheelAccum >= 120) {
        Perform(WM_VSCROLL, SB_LINEUP);
        FWheelAccum -= 120;
    }
}

// ---------------------------------------------------------------- caret and focus

int TParaMemo::GetCaretWidth() const { return FProps.CaretWidth > 0 ? FProps.CaretWidth : FMetrics.LineHeight / 14 + 1; }

// In overwrite mode with the wide caret option, no selection and a character under the caret, the
// caret is as wide as that character; otherwise the set width, or LineHeight / 14 + 1 (2 for
// LineHeight 16).
int TParaMemo::CaretWidthNow() {
    int w = GetCaretWidth();
    if (FProps.Overwrite && HasOption(pmoWideOverwriteCaret) && FSel.Length() == 0 &&
        FSel.Caret().OffsetInParagraph() < FStore.Length(FSel.Caret().ParagraphIndex()) && FPainter.CharWidthAtColumn() > 0)
        w = FPainter.CharWidthAtColumn();
    return w;
}

void TParaMemo::ApplyCaretWidth() {
    if (!HandleAllocated() || !Focused() || FProps.DisplayOnly) return;
    CreateCaret(CaretWidthNow(), FMetrics.LineHeight);
    ShowCaret();
    UpdateCaret();
}

void TParaMemo::UpdateCaret(bool recreate) {
    // Nothing while locked or with no paragraphs.
    if (FUpdateLock > 0 || FStore.Count() == 0) return;
    int64_t p = FSel.Caret().ParagraphIndex();
    if (HandleAllocated()) {
        // The caret's paragraph is laid out first so its column maps to pixels; virtual spaces add
        // blank widths.
        if (!FLayout.Formatted(p)) FormatParagraphs(p, p, false);
        FCaretX = OffsetToX(p, FSel.Caret().LineIndex(), FSel.Caret().Column()) + FSel.VirtualSpaces * FMetrics.BlankWidth;
        FCaretY = LineToY(FSel.Caret().DisplayLine() - GetTopLine());
        if (Focused() && !FProps.DisplayOnly) {
            // The wide overwrite caret is remade on each update, since its width follows the
            // character under it.
            if (recreate || (FProps.Overwrite && HasOption(pmoWideOverwriteCaret))) {
                CreateCaret(CaretWidthNow(), FMetrics.LineHeight);
                ShowCaret();
            }
            int x = FCaretX;
            const int lineWidth = FPainter.LineBitmapWidth();
            // With word wrap the caret is kept inside the line bitmap.
            if (FProps.WordWrap && lineWidth != 0 && x >= lineWidth) x = lineWidth - 1;
            SetCaretPos(x, FCaretY);
        }
    }
    // Colouring catches up to the caret's paragraph before the style at the caret is read.
    StartStopCatchUp(p);
    uint8_t style = EffectiveStyle(FSel.Caret().StaticStyle(), FSel.Caret().CurrentAttribute());
    // Virtual spaces move the caret as much as characters do: the
    // listeners show its column. Lines wrapped above it move it to another
    // display line in the same place of the text: they show its line too.
    const int64_t offset = FSel.Caret().GetOffset();
    const int64_t line = FSel.Caret().DisplayLine();
    const bool moved =
        offset != FLastCaretOffset || line != FLastCaretLine || FSel.VirtualSpaces != FLastVirtualSpaces;
    FLastCaretOffset = offset;
    FLastCaretLine = line;
    FLastVirtualSpaces = FSel.VirtualSpaces;
    if (moved) {
        Perform(WM_PARA_CARETMOVED);
        if (OnSelMove) OnSelMove(this);
    }
    // OnStyleChange fires only when the style differs from the last one seen.
    if (style != FStyleAtCaret) {
        FStyleAtCaret = style;
        if (OnStyleChange) OnStyleChange(this);
    }
}

void TParaMemo::DrawHeldBack() {
    // A paint held back becomes one whole repaint once nothing holds it.
    if (!FPaintHeldBack || FUpdateLock > 0 || FSuppressPaint || !HandleAllocated()) return;
    FPaintHeldBack = false;
    Invalidate();
}

void TParaMemo::RepaintSelection() {
    if (FSel.Length() == 0) return;
    InvalidateLines(FSel.Start().DisplayLine(), FSel.End().DisplayLine());
}

// The system caret exists only while focused; with HideSelection the selection is repainted on
// both changes, since PaintView shows it by focus.
void TParaMemo::FocusChanged(bool focused) {
    if (focused) {
        if (!FProps.DisplayOnly) {
            CreateCaret(CaretWidthNow(), FMetrics.LineHeight);
            UpdateCaret();
            ShowCaret();
        }
        if (FProps.HideSelection && FSel.Length() != 0 && FUpdateLock == 0) RepaintSelection();
    } else {
        if (!FProps.DisplayOnly) DestroyCaret();
        if (FProps.HideSelection && FSel.Length() != 0) RepaintSelection();
    }
}

// ---------------------------------------------------------------- window

void TParaMemo::CreateParams(TCreateParams& params) {
    TCustomControl::CreateParams(params);
    // Scroll bars and border follow the properties; CM_CTL3DCHANGED recreates the window to apply
    // them.
    if (FView.HasVBar) params.Style |= WS_VSCROLL;
    if (FView.HasHBar) params.Style |= WS_HSCROLL;
    if (FProps.BorderStyle == bsSingle) {
        if (FCtl3D) params.ExStyle |= WS_EX_CLIENTEDGE;
        else params.Style |= WS_BORDER;
    }
}

void TParaMemo::CreateWnd() {
    TCustomControl::CreateWnd();
    GetCanvas().SetEncoding(FEncoding);
    GetCanvas().SetTextAlign(taBaseline);
    RecreateLineBitmap();
    FSel.VirtualSpaces = 0;
    FSel.DesiredX = INT32_MIN;
    // The font change message lays out the text and resets the view for the new window.
    Perform(CM_FONTCHANGED);
}

void TParaMemo::DestroyWnd() {
    FPainter.DropLineBitmap();
    TCustomControl::DestroyWnd();
}

void TParaMemo::RecreateLineBitmap() {
    if (!HandleAllocated()) return;
    FPainter.LineBitmap(GetClientWidth());
}

void TParaMemo::FontChanged() {
    FPainter.FontChanged();
    if (!HandleAllocated()) return;
    // VisibleLines counts a partial line: client height 300 with LineHeight 16 gives 19.
    FView.VisibleLines = FMetrics.LineHeight < 1 ? 1 : GetClientHeight() / FMetrics.LineHeight + 1;
    RecreateLineBitmap();
    FWidest.Line = -1;
    // FSuppressRelayout skips the full relayout.
    if (!FSuppressRelayout) ReformatAll();
    // The view goes back to the top left.
    FView.X = 0;
    FView.Y = 0;
    FTopPos->SetLine(0);
    UpdateScrollBars();
    ApplyCaretWidth();
    SetScrollPos(sbVertical, 0);
    SetScrollPos(sbHorizontal, 0);
    if (OnVScroll) OnVScroll(this);
    UpdateCaret();
    Invalidate();
}

void TParaMemo::WndProc(TMessage& m) {
    switch (m.Msg) {
        case WM_PAINT: PaintControl(); return;
        // The background is not erased; PaintControl covers the client itself.
        case WM_ERASEBKGND: m.Result = 1; return;
        case WM_VSCROLL:
            // Scroll messages are ignored inside BeginUpdate; Update paints the uncovered part at
            // once.
            if (FUpdateLock < 1) {
                VScroll(LoWord(m.WParam), HiWord(m.WParam));
                Update();
            }
            return;
        case WM_HSCROLL:
            if (FUpdateLock < 1) {
                HScroll(LoWord(m.WParam), HiWord(m.WParam));
                Update();
            }
            return;
        case WM_MOUSEWHEEL:
            Wheel(SignedHiWord(m.WParam));
            m.Result = 1;
            return;
        // On focus the base handler runs first, then the caret; on losing focus the caret goes
        // first.
        case WM_SETFOCUS:
            TCustomControl::WndProc(m);
            FocusChanged(true);
            return;
        case WM_KILLFOCUS:
            FocusChanged(false);
            TCustomControl::WndProc(m);
            return;
        case WM_GETDLGCODE:
            TCustomControl::WndProc(m);
            m.Result |= DLGC_WANTARROWS | DLGC_WANTALLKEYS | DLGC_WANTCHARS;
            if (FProps.WantTabs && !FProps.DisplayOnly) m.Result |= DLGC_WANTTAB;
            return;
        case WM_PARA_BACKGROUND:
            // WParam 1 marks a slice posted by PostBackgroundSlice.
            if (m.WParam == 1) FBackground.PostArrived();
            BackgroundSlice(m.WParam == 1);
            return;
        case CM_FONTCHANGED:
            TCustomControl::WndProc(m);
            FontChanged();
            return;
        case CM_CTL3DCHANGED:
            TCustomControl::WndProc(m);
            RecreateWnd();
            return;
        case WM_CUT: CutToClipboard(); return;
        case WM_COPY: CopyToClipboard(); return;
        case WM_PASTE: PasteFromClipboard(); return;
        case WM_UNDO: Undo(); return;
        default: TCustomControl::WndProc(m); return;
    }
}

// ---------------------------------------------------------------- painting

void TParaMemo::PaintControl() {
    if (FSuppressPaint || FUpdateLock > 0) {
        // The layout may be half way through a change: nothing is drawn
        // now, but the window is drawn again when the hold ends, or it
        // would keep whatever it showed (or lost) meanwhile.
        FPaintHeldBack = true;
        return;
    }
    // An empty text, an empty client or no line height draws nothing.
    if (FStore.Count() == 0) return;
    const int cw = GetClientWidth(), ch = GetClientHeight();
    if (cw <= 0 || ch <= 0 || FMetrics.LineHeight < 1) return;
    TCanvas& screen = GetCanvas();
    const TRect rect = GetPaintRect();
    const int64_t top = GetTopLine();
    // Colouring catches up to the top paragraph before drawing.
    StartStopCatchUp(FLayout.IndexOfLine(top));
    // Rows of the paint rectangle to absolute lines.
    const int64_t first = std::max<int64_t>(YToLine(rect.Top) + top, 0);
    const int64_t last = std::max<int64_t>(YToLine(rect.Bottom - 1) + top, 0);
    TBitmap& bmp = FPainter.LineBitmap(cw);
    int yBelow = LineToY(first - top);
    for (int64_t line = first; line <= last && line < FLayout.LineCount(); ++line) {
        // Lay out on demand: the line may belong to a paragraph that the
        // background has not reached yet.
        int64_t p = FLayout.IndexOfLine(line);
        // Layout may renumber the lines, so this line's paragraph is looked up again until it is
        // laid out, or the line falls past the end.
        while (!FLayout.Formatted(p)) {
            FormatParagraphs(p, p, false);
            if (line >= FLayout.LineCount()) break;
            p = FLayout.IndexOfLine(line);
        }
        if (line >= FLayout.LineCount()) break;
        // The top is read again: layout above it may have moved it.
        int64_t t = GetTopLine();
        // Each line is drawn into the line bitmap, then copied onto the screen.
        FPainter.PaintLine(bmp.GetCanvas(), line, 0, cw, true, 0, PaintView());
        int y = LineToY(line - t);
        screen.Draw(0, y, bmp);
        yBelow = y + FMetrics.LineHeight;
    }
    // Below the text: the background, and the end-of-text line.
    FPainter.PaintBelowText(screen, Rect(rect.Left, std::max(yBelow, rect.Top), rect.Right, rect.Bottom),
                            last >= FLayout.LineCount() - 1, FView.Y, cw, ch);
}

TParaPaintView TParaMemo::PaintView() {
    // The selection is drawn when HideSelection is off or the control has focus.
    return TParaPaintView{FView.X, FSel.Start().GetOffset(), FSel.End().GetOffset(),
                          !FProps.HideSelection || Focused()};
}

// ---------------------------------------------------------------- printer

void TParaMemo::LayoutForCanvas(TCanvas* canvas, int width) {
    // A canvas gets the text laid out for it; null goes back to the window through the font change
    // path.
    FPainter.UseCanvas(canvas, width);
    if (canvas) ReformatAll();
    else Perform(CM_FONTCHANGED);
}

void TParaMemo::PaintLinesTo(int64_t first, int64_t last, float spacing, TPoint topLeft, TCanvas& canvas) {
    last = std::min<int64_t>(last, FLayout.LineCount() - 1);
    // The width is the output width while the text is laid out for another canvas.
    int width = FPainter.OutputCanvas() ? FPainter.OutputWidth() : GetClientWidth();
    for (int64_t i = first; i <= last; ++i) {
        int64_t p = FLayout.IndexOfLine(i);
        if (!FLayout.Formatted(p)) FormatParagraphs(p, p, false);
        // Rows go at spacing steps, rounded: spacing 18.5, third line after first: 55.5 becomes
        // 56.
        int y = topLeft.Y + int(std::lround(double(i - first) * double(spacing)));
        FPainter.PaintLine(canvas, i, y, width, false, topLeft.X, PaintView());
    }
}
