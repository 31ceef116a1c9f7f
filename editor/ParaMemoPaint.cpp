// Painting, measuring, scrolling, the caret and the window's life cycle.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "editor/ParaMemo.h"
#include "editor/ParaMemoWalker.h"

bool TParaMemo::LineJustified(const TLineRecord& line, bool lastLine) const {
    return FProps.Justified && !lastLine && line.InnerBlanks > 0 && line.StretchStart < line.End;
}

int TParaMemo::AlignOffset(const TLineRecord& line, bool lastLine, int width) const {
    if (LineJustified(line, lastLine)) return FProps.LeftMargin;
    switch (FProps.Alignment) {
        case taRightJustify: return width - FProps.RightMargin - line.Width;
        case taCenter: return FProps.LeftMargin + (width - FProps.LeftMargin - FProps.RightMargin - line.Width) / 2;
        default: return FProps.LeftMargin;
    }
}

// ---------------------------------------------------------------- measuring

int TParaMemo::OffsetToX(int64_t p, int32_t li, int32_t column) {
    int width;
    TCanvas* dc = MeasureCanvas(width);
    if (!dc) dc = &FMeasure;
    TLineWalker w(*this, *dc, p, li, width);
    int32_t target = w.Line.Start + std::clamp<int32_t>(column, 0, w.Line.End - w.Line.Start);
    // A column inside a UTF-8 sequence stands for the character's start.
    if (w.Utf8 && target < w.Line.End) {
        size_t lead = PrevCharStart(w.Text, size_t(target) + 1, true);
        if (lead < size_t(target) && lead >= size_t(w.Line.Start)) target = int32_t(lead);
    }
    w.SeekOffset(target);
    while (w.Pos < target) w.Step(target);
    // The width of the character at the column (for a wide caret).
    FCharWidthAtCaret = 0;
    if (target < w.Line.End) {
        w.ApplyAttrs();
        char c = w.Text[size_t(target)];
        if (static_cast<unsigned char>(c) >= 32 && !w.IsCode(c)) {
            size_t next = NextCharEnd(w.Text, size_t(target), w.Utf8);
            FCharWidthAtCaret = dc->TextWidth(w.Text.substr(size_t(target), next - size_t(target)));
        }
    }
    int64_t x = w.Origin + w.X - (FOutputCanvas ? 0 : FScrollX);
    return int(std::clamp<int64_t>(x, INT32_MIN / 2, INT32_MAX / 2));
}

int32_t TParaMemo::XToOffset(int64_t p, int32_t li, bool keepColumn, int x) {
    int width;
    TCanvas* dc = MeasureCanvas(width);
    if (!dc) dc = &FMeasure;
    TLineWalker w(*this, *dc, p, li, width);
    const int64_t target = int64_t(x) + FScrollX - w.Origin;
    w.SeekX(target);
    std::string prev;  // the character before, in the same style
    int64_t reachedStart = 0;
    while (w.Pos < w.Line.End) {
        uint8_t effBefore = w.Eff;
        w.ApplyAttrs();
        if (w.Eff != effBefore) prev.clear();
        char c = w.Text[size_t(w.Pos)];
        if (w.IsCode(c)) {
            w.Style = ToggleStaticStyle(w.Style, c);
            uint8_t before = w.Eff;
            w.Restyle();
            if (w.Eff != before) prev.clear();
            ++w.Pos;
            continue;
        }
        int64_t cw;
        size_t next;
        if (c == '\t') {
            cw = (w.X / w.Tab + 1) * w.Tab - w.X;
            next = size_t(w.Pos) + 1;
            prev.clear();
        } else {
            next = NextCharEnd(w.Text, size_t(w.Pos), w.Utf8);
            std::string_view ch = w.Text.substr(size_t(w.Pos), next - size_t(w.Pos));
            // A character's width is what it adds after the one before.
            if (prev.empty()) {
                cw = dc->TextWidth(ch);
            } else {
                std::string pair = prev + std::string(ch);
                cw = dc->TextWidth(pair) - dc->TextWidth(prev);
            }
            if (w.Stretchable(w.Pos)) {
                int saveAcc = w.Acc;
                cw += w.StretchExtra();
                w.Acc = saveAcc;
            }
            prev.assign(ch);
        }
        reachedStart = w.X;
        if (w.X + cw / 2 > target) break;
        if (c != '\t' && w.Stretchable(w.Pos)) w.StretchExtra();
        w.X += cw;
        w.Pos = int32_t(next);
        reachedStart = w.X;
    }
    int32_t col = w.Pos - w.Line.Start;
    if (keepColumn && target < reachedStart && w.Pos > w.Line.Start && w.Text[size_t(w.Pos - 1)] == '\t') --col;
    return col;
}

int TParaMemo::LineToY(int64_t visibleLine) {
    int64_t y = visibleLine * FLineHeight - (FLineHeight > 0 ? FScrollY % FLineHeight : 0);
    return int(std::clamp<int64_t>(y, INT32_MIN / 2, INT32_MAX / 2));
}

int64_t TParaMemo::YToLine(int y) {
    if (FLineHeight < 1) return 0;
    return (FScrollY % FLineHeight + y) / FLineHeight;
}

int64_t TParaMemo::GetTopLine() { return FLineHeight > 0 ? FScrollY / FLineHeight : 0; }

// ---------------------------------------------------------------- scrolling

void TParaMemo::ScrollTo(int64_t y, int x) {
    y = std::max<int64_t>(y, 0);
    x = std::max(x, 0);
    int dx = 0;
    int64_t dy = 0;
    if (x != FScrollX) {
        dx = FScrollX - x;
        FScrollX = x;
        FCaretX += dx;
        if (HandleAllocated()) SetScrollPos(sbHorizontal, x / FHUnit);
    }
    if (y != FScrollY) {
        dy = FScrollY - y;
        FScrollY = y;
        FTopPos->SetLine(GetTopLine());
        FCaretY = int(FCaretY + dy);
        if (HandleAllocated()) SetScrollPos(sbVertical, int(y / FVUnit));
    }
    if (dx == 0 && dy == 0) return;
    if (HandleAllocated()) {
        if (std::abs(dx) <= 65535 && dy >= -65536 && dy <= 65535) ScrollWindow(dx, int(dy));
        else Invalidate();
        if (Focused() && CaretOwned()) SetCaretPos(FCaretX, FCaretY);
    }
    if (dy != 0 && OnVScroll) OnVScroll(this);
}

void TParaMemo::ScrollToLine(int64_t line) { ScrollTo(line * FLineHeight, FScrollX); }

void TParaMemo::InvalidateLines(int64_t a, int64_t b, bool erase) {
    if (!HandleAllocated() || FLineHeight < 1) return;
    if (b < a) std::swap(a, b);
    int64_t top = GetTopLine();
    int ch = GetClientHeight();
    int64_t ya = int64_t(a - top) * FLineHeight - FScrollY % FLineHeight;
    int64_t yb = int64_t(b - top + 1) * FLineHeight - FScrollY % FLineHeight;
    if (yb <= 0 || ya >= ch) return;
    InvalidateRect(Rect(0, int(std::max<int64_t>(ya, 0)), GetClientWidth(), int(std::min<int64_t>(yb, ch))), erase);
}

void TParaMemo::ComputeUnits() {
    FVUnit = FLayout.LineCount() * FLineHeight / 32760 + 1;
    FHUnit = int((int64_t(FMaxWidth) + FProps.LeftMargin + FProps.RightMargin) / 32760 + 1);
}

void TParaMemo::UpdateVRange() {
    ComputeUnits();
    if (!HandleAllocated()) return;
    int ch = GetClientHeight();
    bool fits = false;
    if (FHasVBar) {
        int max = int(std::max<int64_t>(FLayout.LineCount() * FLineHeight / FVUnit, ch - FLineHeight - 1));
        if (!HasOption(pmoAutoScrollBars) && max < ch) ++max;
        int page = int(std::max(0, ch - FLineHeight) / FVUnit);
        TScrollInfo si = GetScrollInfo(sbVertical);
        if (si.Max != max || si.Page != page) {
            si.Min = 0;
            si.Max = max;
            si.Page = page;
            si.Pos = int(FScrollY / FVUnit);
            SetScrollInfo(sbVertical, si);
        }
        fits = page > max;
    }
    if (FLineBitmap && GetClientWidth() != FLineBitmap->GetWidth()) {
        RecreateLineBitmap();
        if (FProps.WordWrap || FProps.Alignment != taLeftJustify) {
            ReformatAll();
            Invalidate();
        } else {
            UpdateHRange();
        }
    }
    if (fits && FScrollY != 0) ScrollToLine(0);
}

void TParaMemo::UpdateHRange() {
    ComputeUnits();
    if (HandleAllocated() && FHasHBar) {
        int margins = FProps.LeftMargin + FProps.RightMargin;
        int page = std::max(0, GetClientWidth() - margins) / FHUnit;
        int max = std::max((FMaxWidth + margins - GetClientWidth()) / FHUnit, 0) + page - 1;
        if (FProps.WordWrap) max = page - 1;
        if (!HasOption(pmoAutoScrollBars)) ++max;
        if (FProps.Alignment != taLeftJustify) max = page;
        SetScrollInfo(sbHorizontal, TScrollInfo{0, max, page, FScrollX / FHUnit});
        if (max < page && FScrollX != 0) ScrollToX(0);
    }
    FVisibleLines = FLineHeight < 1 ? 1 : GetClientHeight() / FLineHeight + 1;
}

void TParaMemo::UpdateScrollBars() {
    UpdateVRange();
    UpdateHRange();
}

void TParaMemo::VScroll(int code, int pos) {
    if (FLineHeight < 1) return;
    int64_t top = GetTopLine();
    int64_t total = FLayout.LineCount();
    int64_t vis = FVisibleLines;
    switch (code) {
        case SB_LINEUP:
            if (FScrollY > 0) {
                if (FScrollY % FLineHeight) ScrollToLine(top);
                else ScrollToLine(top - 1);
            }
            break;
        case SB_LINEDOWN:
            if (top < total - vis + 2) ScrollToLine(top + 1);
            break;
        case SB_PAGEUP: {
            int64_t t = std::max<int64_t>(top - vis + 2, 0);
            FormatParagraphs(FLayout.IndexOfLine(t), FLayout.IndexOfLine(top), false);
            ScrollToLine(std::max<int64_t>(GetTopLine() - vis + 2, 0));
            break;
        }
        case SB_PAGEDOWN:
            ScrollToLine(std::min<int64_t>(top + vis - 1, std::max<int64_t>(0, total - vis + 2)));
            break;
        case SB_THUMBTRACK: {
            // With a long text a step of the thumb is many lines: at its end
            // the thumb shows the end of the text, and never goes past it.
            const TScrollInfo& si = GetScrollInfo(sbVertical);
            const bool atEnd = si.Max > 0 && pos >= si.Max - std::max(si.Page, 1) + 1;
            // The last page is laid out first, so that its lines are known.
            if (atEnd) FormatParagraphs(FLayout.IndexOfLine(std::max<int64_t>(total - vis, 0)), FStore.Count() - 1, false);
            const int64_t endY =
                std::max<int64_t>(FLayout.LineCount() * FLineHeight + FLineHeight + 1 - GetClientHeight(), 0);
            int64_t y = HasOption(pmoNoFineScroll)
                            ? std::llround(double(pos) * double(FVUnit) / double(FLineHeight)) * FLineHeight
                            : int64_t(pos) * FVUnit;
            if (atEnd || y > endY) y = HasOption(pmoNoFineScroll) ? endY / FLineHeight * FLineHeight : endY;
            ScrollToY(y);
            break;
        }
        default: break;
    }
}

void TParaMemo::HScroll(int code, int pos) {
    int cw = GetClientWidth();
    int x = FScrollX;
    switch (code) {
        case SB_LINELEFT: x = std::max(x - cw / 20 - 1, 0); break;
        case SB_LINERIGHT: x = x + cw / 20 + 1; break;
        case SB_PAGELEFT: x = std::max(x - cw + cw / 20, 0); break;
        case SB_PAGERIGHT: x = x + cw - cw / 20; break;
        case SB_THUMBTRACK: x = pos * FHUnit; break;
        default: return;
    }
    ScrollToX(x);
}

void TParaMemo::Wheel(int delta) {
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

int TParaMemo::GetCaretWidth() const { return FProps.CaretWidth > 0 ? FProps.CaretWidth : FLineHeight / 14 + 1; }

int TParaMemo::CaretWidthNow() {
    int w = GetCaretWidth();
    if (FProps.Overwrite && HasOption(pmoWideOverwriteCaret) && FSelLength == 0 &&
        FCaret->OffsetInParagraph() < FStore.Length(FCaret->ParagraphIndex()) && FCharWidthAtCaret > 0)
        w = FCharWidthAtCaret;
    return w;
}

void TParaMemo::ApplyCaretWidth() {
    if (!HandleAllocated() || !Focused() || FProps.DisplayOnly) return;
    CreateCaret(CaretWidthNow(), FLineHeight);
    ShowCaret();
    UpdateCaret();
}

void TParaMemo::UpdateCaret(bool recreate) {
    if (FUpdateLock > 0 || FStore.Count() == 0) return;
    int64_t p = FCaret->ParagraphIndex();
    if (HandleAllocated()) {
        if (!FLayout.Formatted(p)) FormatParagraphs(p, p, false);
        FCaretX = OffsetToX(p, FCaret->LineIndex(), FCaret->Column()) + FVirtualSpaces * FBlankWidth;
        FCaretY = LineToY(FCaret->DisplayLine() - GetTopLine());
        if (Focused() && !FProps.DisplayOnly) {
            if (recreate || (FProps.Overwrite && HasOption(pmoWideOverwriteCaret))) {
                CreateCaret(CaretWidthNow(), FLineHeight);
                ShowCaret();
            }
            int x = FCaretX;
            if (FProps.WordWrap && FLineBitmap && x >= FLineBitmap->GetWidth()) x = FLineBitmap->GetWidth() - 1;
            SetCaretPos(x, FCaretY);
        }
    }
    StartStopCatchUp(p);
    uint8_t style = EffectiveStyle(FCaret->StaticStyle(), FCaret->CurrentAttribute());
    // Virtual spaces move the caret as much as characters do: the
    // listeners show its column.
    int64_t offset = FCaret->GetOffset();
    bool moved = offset != FLastCaretOffset || FVirtualSpaces != FLastVirtualSpaces;
    FLastCaretOffset = offset;
    FLastVirtualSpaces = FVirtualSpaces;
    if (moved) {
        Perform(WM_PARA_CARETMOVED);
        if (OnSelMove) OnSelMove(this);
    }
    if (style != FStyleAtCaret) {
        FStyleAtCaret = style;
        if (OnStyleChange) OnStyleChange(this);
    }
}

void TParaMemo::DrawHeldBack() {
    if (!FPaintHeldBack || FUpdateLock > 0 || FSuppressPaint || !HandleAllocated()) return;
    FPaintHeldBack = false;
    Invalidate();
}

void TParaMemo::RepaintSelection() {
    if (FSelLength == 0) return;
    InvalidateLines(FSelStartPos->DisplayLine(), FSelEndPos->DisplayLine());
}

void TParaMemo::FocusChanged(bool focused) {
    if (focused) {
        if (!FProps.DisplayOnly) {
            CreateCaret(CaretWidthNow(), FLineHeight);
            UpdateCaret();
            ShowCaret();
        }
        if (FProps.HideSelection && FSelLength != 0 && FUpdateLock == 0) RepaintSelection();
    } else {
        if (!FProps.DisplayOnly) DestroyCaret();
        if (FProps.HideSelection && FSelLength != 0) RepaintSelection();
    }
}

// ---------------------------------------------------------------- window

void TParaMemo::CreateParams(TCreateParams& params) {
    TCustomControl::CreateParams(params);
    if (FHasVBar) params.Style |= WS_VSCROLL;
    if (FHasHBar) params.Style |= WS_HSCROLL;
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
    FVirtualSpaces = 0;
    FDesiredX = INT32_MIN;
    Perform(CM_FONTCHANGED);
}

void TParaMemo::DestroyWnd() {
    FLineBitmap.reset();
    TCustomControl::DestroyWnd();
}

void TParaMemo::RecreateLineBitmap() {
    if (!HandleAllocated()) return;
    if (!FLineBitmap) FLineBitmap = std::make_unique<TBitmap>();
    FLineBitmap->SetSize(std::max(1, GetClientWidth()), std::max(1, FLineHeight));
    FLineBitmap->GetCanvas().SetTextAlign(taBaseline);
}

void TParaMemo::FontChanged() {
    DropVariants();
    TFont& font = GetFont();
    if (FLineHeightFollowsFont) FLineHeight = std::abs(font.GetHeight()) + 1;
    if (!HandleAllocated()) return;
    TCanvas& c = GetCanvas();
    c.GetFont().Assign(font);
    c.SetEncoding(FEncoding);
    TTextMetric tm = c.GetTextMetrics();
    if (FLineHeightFollowsFont) FLineHeight = tm.Height + 1;
    FDescent = tm.Descent;
    FBaseline = FLineHeight - tm.Descent - 1;
    if (FBaseline < tm.Height - tm.InternalLeading - tm.Descent) {
        FBaseline = FLineHeight - tm.InternalLeading;
        if (FBaseline < tm.Height - tm.InternalLeading - tm.Descent) FBaseline = FLineHeight;
    }
    FAvgCharWidth = std::max(1, tm.AveCharWidth);
    int w1 = c.TextWidth(" "), w2 = c.TextWidth("  ");
    FBlankWidth = std::max(1, w2 - w1);
    FOverhang = std::max(0, 2 * w1 - w2);
    FVisibleLines = FLineHeight < 1 ? 1 : GetClientHeight() / FLineHeight + 1;
    RecreateLineBitmap();
    FWidestLine = -1;
    if (!FSuppressRelayout) ReformatAll();
    FScrollX = 0;
    FScrollY = 0;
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
        case WM_ERASEBKGND: m.Result = 1; return;
        case WM_VSCROLL:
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
            if (m.WParam == 1) FSlicePosted = false;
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

void TParaMemo::WavyUnderline(TCanvas& c, int x1, int y, int x2) {
    if (x2 <= x1) return;
    c.MoveTo(x1, y + 2);
    bool up = true;
    int x = x1;
    while (x < x2) {
        int nx = std::min(x + 2, x2);
        int ny = up ? y : y + 2;
        if (nx - x < 2) ny = up ? y + 2 - (nx - x) : y + (nx - x);
        c.LineTo(nx, ny);
        x = nx;
        up = !up;
    }
}

void TParaMemo::PaintControl() {
    if (FSuppressPaint || FUpdateLock > 0) {
        // The layout may be half way through a change: nothing is drawn
        // now, but the window is drawn again when the hold ends, or it
        // would keep whatever it showed (or lost) meanwhile.
        FPaintHeldBack = true;
        return;
    }
    if (FStore.Count() == 0) return;
    const int cw = GetClientWidth(), ch = GetClientHeight();
    if (cw <= 0 || ch <= 0 || FLineHeight < 1) return;
    if (!FLineBitmap || FLineBitmap->GetWidth() != cw || FLineBitmap->GetHeight() != FLineHeight) RecreateLineBitmap();
    TCanvas& screen = GetCanvas();
    const TRect rect = GetPaintRect();
    const int64_t top = GetTopLine();
    StartStopCatchUp(FLayout.IndexOfLine(top));
    const int64_t first = std::max<int64_t>(YToLine(rect.Top) + top, 0);
    const int64_t last = std::max<int64_t>(YToLine(rect.Bottom - 1) + top, 0);
    TBitmap& bmp = *FLineBitmap;
    int yBelow = LineToY(first - top);
    for (int64_t line = first; line <= last && line < FLayout.LineCount(); ++line) {
        // Lay out on demand: the line may belong to a paragraph that the
        // background has not reached yet.
        int64_t p = FLayout.IndexOfLine(line);
        while (!FLayout.Formatted(p)) {
            FormatParagraphs(p, p, false);
            if (line >= FLayout.LineCount()) break;
            p = FLayout.IndexOfLine(line);
        }
        if (line >= FLayout.LineCount()) break;
        int64_t t = GetTopLine();
        PaintLine(bmp.GetCanvas(), line, 0, cw, true, 0);
        int y = LineToY(line - t);
        screen.Draw(0, y, bmp);
        yBelow = y + FLineHeight;
    }
    // Below the text: the background, and the end-of-text line.
    if (yBelow < rect.Bottom) {
        TRect below = Rect(rect.Left, std::max(yBelow, rect.Top), rect.Right, rect.Bottom);
        TGraphic* pic = FProps.BackgroundBmp.GetGraphic();
        if (pic && !pic->Empty()) {
            screen.TiledDraw(below, *pic, 0, int((FScrollY + below.Top) % pic->GetHeight()));
        } else {
            screen.GetBrush().SetColor(GetColor());
            screen.FillRect(below);
        }
    }
    const int64_t total = FLayout.LineCount();
    if (last >= total - 1 && FProps.EndOfTextMark.GetColor() != -1 && FProps.EndOfTextMark.GetColor() != clNone &&
        FProps.EndOfTextMark.GetStyle() != psClear) {
        int64_t y = total * FLineHeight - FScrollY + FProps.EndOfTextMark.GetWidth() / 2;
        if (y >= 0 && y < ch) {
            screen.GetPen().Assign(FProps.EndOfTextMark);
            screen.MoveTo(0, int(y));
            screen.LineTo(cw, int(y));
        }
    }
}

void TParaMemo::PaintLine(TCanvas& c, int64_t displayLine, int y, int width, bool screen, int xOrigin) {
    const int64_t p = FLayout.IndexOfLine(displayLine);
    const int32_t li = int32_t(displayLine - FLayout.FirstLine(p));
    const int lh = FLineHeight;
    const int64_t scrollX = screen ? FScrollX : 0;
    const TRect lineRect = Rect(xOrigin, y, xOrigin + width, y + lh);
    TGraphic* pic = FProps.BackgroundBmp.GetGraphic();
    if (!screen) {
        // On paper (or another canvas) the text alone is drawn: lines may
        // stand closer than a line height there, and a filled background
        // would cut off the descenders of the line above.
    } else if (pic && !pic->Empty()) {
        c.TiledDraw(lineRect, *pic, int(scrollX % pic->GetWidth()), int(displayLine * lh % pic->GetHeight()));
    } else {
        c.GetBrush().SetColor(GetColor());
        c.FillRect(lineRect);
    }
    c.SetTextAlign(taBaseline);
    TLineWalker w(*this, c, p, li, width);
    const int64_t x0 = xOrigin + w.Origin - scrollX;
    const int64_t paraStart = FStore.Start(p);
    const int32_t paraLen = FStore.Length(p);

    // The selection on this line, in paragraph offsets.
    const int64_t selS = FSelStartPos->GetOffset(), selE = FSelEndPos->GetOffset();
    bool sel = screen && selS < selE && (!FProps.HideSelection || Focused());
    int32_t cs = 0, ce = 0;
    bool continues = false;
    int64_t xs = 0, xe = 0;
    if (sel) {
        int64_t ls = paraStart + w.Line.Start, le = paraStart + w.Line.End;
        continues = selE > le && selS <= le;
        sel = (selS < le && selE > ls) || continues;
        if (sel) {
            cs = int32_t(std::clamp<int64_t>(selS - paraStart, w.Line.Start, w.Line.End));
            ce = int32_t(std::clamp<int64_t>(selE - paraStart, w.Line.Start, w.Line.End));
            xs = OffsetToX(p, li, cs - w.Line.Start);
            if (continues && HasOption(pmoFullLineSelect)) xe = width;
            else xe = OffsetToX(p, li, (continues ? w.Line.End : ce) - w.Line.Start);
            if (HasOption(pmoWindowsSelColors)) {
                c.GetBrush().SetColor(FProps.SelBackColor);
                c.FillRect(Rect(int(xs) + xOrigin, y, int(xe) + xOrigin, y + lh));
            }
        }
    }
    // Trailing blanks of a wrapped line are not drawn.
    int32_t drawEnd = w.Last ? w.Line.End : w.ContentEnd;
    const int baseline = y + FBaseline;
    // A long line is drawn from the piece at the window's left edge to the
    // right edge.
    w.SeekX(xOrigin - x0);
    const int64_t right = int64_t(xOrigin) + width;
    while (w.Pos < drawEnd) {
        if (w.Long && x0 + w.X >= right) break;
        w.ApplyAttrs();
        char ch = w.Text[size_t(w.Pos)];
        if (w.IsCode(ch)) {
            w.Step(drawEnd);
            continue;
        }
        // Colours of what follows.
        TColor fg = Variant(w.Eff).GetColor();
        TColor bg = clNone;
        if (w.Eff & stHighlight) {
            fg = FProps.HighlightColor;
            bg = FProps.HighlightBackgnd;
        }
        if ((w.Attr.Style & stDynamic) && !(w.Attr.Background == 0 && w.Attr.TextColor == 0)) {
            if (w.Attr.TextColor != -1) fg = w.Attr.TextColor;
            if (w.Attr.Background != -1) bg = w.Attr.Background;
        }
        bool inSel = sel && w.Pos >= cs && (w.Pos < ce || continues);
        if (inSel && HasOption(pmoWindowsSelColors)) {
            fg = FProps.SelTextColor;
            bg = clNone;
        }
        int64_t xStart = x0 + w.X;
        if (ch == '\t') {
            w.Step(drawEnd);
            if (bg != clNone) {
                c.GetBrush().SetColor(bg);
                c.FillRect(Rect(int(xStart), y, int(x0 + w.X), y + lh));
            }
            continue;
        }
        // A run ends at a selection edge too, for its colours.
        int32_t limit = drawEnd;
        if (sel && w.Pos < cs) limit = std::min(limit, cs);
        else if (sel && w.Pos < ce) limit = std::min(limit, ce);
        int32_t from = w.Pos;
        bool stretched = w.Stretchable(from);
        int32_t to = stretched ? from + 1 : w.RunEnd(limit);
        std::string_view run = w.Text.substr(size_t(from), size_t(to - from));
        c.GetFont().SetColor(fg);
        if (bg != clNone) {
            c.GetBrush().SetColor(bg);
        } else {
            c.GetBrush().SetStyle(bsClear);
        }
        if (!w.Long || xStart + c.TextWidth(run) > xOrigin) c.TextOut(int(xStart), baseline, run);
        int64_t wRun = w.Step(limit);
        if (stretched && bg != clNone) c.FillRect(Rect(int(xStart), y, int(xStart + wRun), y + lh));
        if (w.Eff & 0x80) {
            c.GetPen().Assign(FProps.SpecUnderline);
            WavyUnderline(c, int(xStart), baseline + 1, int(xStart + wRun));
        }
        // Fonts of the next run are picked by the walker; the colour set
        // here must not stick to the shared font.
        SelectFont(c, w.Eff);
    }
    if (sel) {
        TRect selRect = Rect(int(xs) + xOrigin, y, int(xe) + xOrigin, y + lh);
        if (!HasOption(pmoWindowsSelColors)) c.InvertRect(selRect);
        // The end of a selected paragraph shows as a small mark.
        if (FProps.ShowEndParSelected && !HasOption(pmoFullLineSelect) && w.Last && selE > paraStart + paraLen &&
            selS <= paraStart + paraLen) {
            int mx = int(xe) + xOrigin;
            TRect mark = Rect(mx, y + lh / 3, mx + FBlankWidth / 2 + 1, y + 2 * lh / 3);
            if (HasOption(pmoWindowsSelColors)) {
                c.GetBrush().SetColor(FProps.SelBackColor);
                c.FillRect(mark);
            } else {
                c.InvertRect(mark);
            }
        }
    }
}

// ---------------------------------------------------------------- printer

void TParaMemo::LayoutForCanvas(TCanvas* canvas, int width) {
    if (canvas) {
        FOutputCanvas = canvas;
        FOutputWidth = width;
        canvas->GetFont().Assign(GetFont());
        canvas->SetEncoding(FEncoding);
        TTextMetric tm = canvas->GetTextMetrics();
        if (tm.Height > 0) {
            FLineHeight = tm.Height + 1;
            FBaseline = FLineHeight - tm.Descent - 1;
            FBlankWidth = std::max(1, canvas->TextWidth("  ") - canvas->TextWidth(" "));
        } else {
            FLineHeight = 10;
            FBaseline = 0;
            FBlankWidth = 10;
        }
        DropVariants();
        ReformatAll();
    } else {
        FOutputCanvas = nullptr;
        FOutputWidth = 0;
        Perform(CM_FONTCHANGED);
    }
}

void TParaMemo::PaintLinesTo(int64_t first, int64_t last, float spacing, TPoint topLeft, TCanvas& canvas) {
    last = std::min<int64_t>(last, FLayout.LineCount() - 1);
    int width = FOutputCanvas ? FOutputWidth : GetClientWidth();
    for (int64_t i = first; i <= last; ++i) {
        int64_t p = FLayout.IndexOfLine(i);
        if (!FLayout.Formatted(p)) FormatParagraphs(p, p, false);
        int y = topLeft.Y + int(std::lround(double(i - first) * double(spacing)));
        PaintLine(canvas, i, y, width, false, topLeft.X);
    }
}
