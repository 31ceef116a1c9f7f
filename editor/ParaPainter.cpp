// Measuring and drawing the memo control's display lines.
#include "editor/ParaPainter.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "editor/ParaMemoWalker.h"

// ---------------------------------------------------------------- metrics

void TParaPainter::SetLineHeight(int h) {
    // A height below 1 switches back to following the font. The old value stays until FontChanged
    // sets a new one.
    FMetrics.LineHeightFollowsFont = h < 1;
    if (h >= 1) FMetrics.LineHeight = h;
}

void TParaPainter::FontChanged() {
    // The cached style variants were built from the old font, so they are dropped first.
    DropVariants();
    TFont& font = FSite.SiteFont();
    TParaMetrics& m = FMetrics;
    // A first value from the font alone; it is kept when no canvas is available.
    if (m.LineHeightFollowsFont) m.LineHeight = std::abs(font.GetHeight()) + 1;
    int width;
    TCanvas* window = FSite.SiteCanvas(width);
    if (!window) return;
    TCanvas& c = *window;
    c.GetFont().Assign(font);
    c.SetEncoding(Encoding());
    TTextMetric tm = c.GetTextMetrics();
    if (m.LineHeightFollowsFont) m.LineHeight = tm.Height + 1;
    m.Descent = tm.Descent;
    // The baseline first sits one pixel above the descent. If that leaves less than the ascent
    // without internal leading, it moves down. With LineHeight 17, Height 16, Descent 4 and
    // InternalLeading 3, 12 ≥ 9, so 12 is kept. With a fixed LineHeight of 10, 5 < 9, then 7 < 9,
    // so the baseline becomes 10.
    m.Baseline = m.LineHeight - tm.Descent - 1;
    if (m.Baseline < tm.Height - tm.InternalLeading - tm.Descent) {
        m.Baseline = m.LineHeight - tm.InternalLeading;
        if (m.Baseline < tm.Height - tm.InternalLeading - tm.Descent) m.Baseline = m.LineHeight;
    }
    m.AvgCharWidth = std::max(1, tm.AveCharWidth);
    // One and two blanks are measured. With w1 = 5 and w2 = 9, the blank width is 4 and the
    // overhang is 1, the extra that a single measured blank carries.
    int w1 = c.TextWidth(" "), w2 = c.TextWidth("  ");
    m.BlankWidth = std::max(1, w2 - w1);
    m.Overhang = std::max(0, 2 * w1 - w2);
}

void TParaPainter::UseCanvas(TCanvas* canvas, int width) {
    FOutputCanvas = canvas;
    // A null canvas returns measuring to the site's canvas, as MeasureCanvas shows; the metrics
    // stay as they are.
    FOutputWidth = canvas ? width : 0;
    if (!canvas) return;
    canvas->GetFont().Assign(FSite.SiteFont());
    canvas->SetEncoding(Encoding());
    TTextMetric tm = canvas->GetTextMetrics();
    // A canvas that reports no height gets fixed fallback metrics.
    if (tm.Height > 0) {
        FMetrics.LineHeight = tm.Height + 1;
        FMetrics.Baseline = FMetrics.LineHeight - tm.Descent - 1;
        FMetrics.BlankWidth = std::max(1, canvas->TextWidth("  ") - canvas->TextWidth(" "));
    } else {
        FMetrics.LineHeight = 10;
        FMetrics.Baseline = 0;
        FMetrics.BlankWidth = 10;
    }
    // The variants are rebuilt on the next Variant call.
    DropVariants();
}

TCanvas* TParaPainter::MeasureCanvas(int& width) {
    if (FOutputCanvas) {
        width = FOutputWidth;
        return FOutputCanvas;
    }
    // This may be null; the callers then measure on FMeasure.
    return FSite.SiteCanvas(width);
}

// ---------------------------------------------------------------- fonts

uint8_t TParaPainter::EffectiveStyle(uint8_t staticStyle, const TAttributeRecord& attr) const {
    if (attr.Style & stDynamic) {
        // A dynamic attribute replaces the in-text style; bold-strike-out
        // together with highlight means the wavy underline.
        if ((attr.Style & (stStrikeOut | stHighlight)) == (stStrikeOut | stHighlight)) return attr.Style & 0xA7;
        return attr.Style & 0x3F;
    }
    // Static styles toggle the font's own low four style bits, so a bit set both in the font and
    // by the text cancels out.
    return uint8_t((FSite.SiteFont().GetStyle() & 0x0F) ^ staticStyle);
}

TFont& TParaPainter::Variant(uint8_t style) {
    // There are 32 slots: the low four style bits plus 16 for the alternate font. Each combination
    // is built and measured once.
    unsigned i = (style & 0x0F) | ((style & stAltFont) ? 16 : 0);
    if (!FVariants[i]) {
        auto f = std::make_unique<TFont>();
        f->Assign((style & stAltFont) ? FProps.AltFont : FSite.SiteFont());
        f->SetStyle(style & 0x0F);
        FMeasure.GetFont().Assign(*f);
        FMeasure.SetEncoding(Encoding());
        // Each variant's blank width is measured with FMeasure, not with the output canvas.
        FVariantBlank[i] = std::max(1, FMeasure.TextWidth("  ") - FMeasure.TextWidth(" "));
        FVariants[i] = std::move(f);
    }
    return *FVariants[i];
}

void TParaPainter::DropVariants() {
    for (auto& v : FVariants) v.reset();
}

void TParaPainter::SelectFont(TCanvas& canvas, uint8_t style) {
    TFont& f = Variant(style);
    canvas.GetFont().Assign(f);
    canvas.SetEncoding(Encoding());
    // This is the same index as in Variant, whose call above makes sure the entry is filled.
    FCurBlank = FVariantBlank[(style & 0x0F) | ((style & stAltFont) ? 16 : 0)];
}

// ---------------------------------------------------------------- a line's geometry

bool TParaPainter::LineJustified(const TLineRecord& line, bool lastLine) const {
    // Justification needs the option, a line that is not its paragraph's last, at least one inner
    // blank, and a stretch start before the line's end.
    return FProps.Justified && !lastLine && line.InnerBlanks > 0 && line.StretchStart < line.End;
}

// Justified lines start at the left margin. With width 400, margins 10 and 10 and line width 200,
// centring gives 10 + (380 - 200) / 2 = 100, and right alignment gives 400 - 10 - 200 = 190.
int TParaPainter::AlignOffset(const TLineRecord& line, bool lastLine, int width) const {
    if (LineJustified(line, lastLine)) return FProps.LeftMargin;
    switch (FProps.Alignment) {
        case taRightJustify: return width - FProps.RightMargin - line.Width;
        case taCenter: return FProps.LeftMargin + (width - FProps.LeftMargin - FProps.RightMargin - line.Width) / 2;
        default: return FProps.LeftMargin;
    }
}

int TParaPainter::OffsetToX(int64_t p, int32_t li, int32_t column, int scrollX) {
    int width;
    TCanvas* dc = MeasureCanvas(width);
    if (!dc) dc = &FMeasure;
    TLineWalker w(*this, *dc, p, li, width);
    // The column is clamped into the line, so a column past its end yields the end's x.
    int32_t target = w.Line.Start + std::clamp<int32_t>(column, 0, w.Line.End - w.Line.Start);
    // A column inside a UTF-8 sequence stands for the character's start.
    if (w.Utf8 && target < w.Line.End) {
        // PrevCharStart, called from the next byte, finds the sequence's lead byte. It is used
        // only if it lies inside the line.
        size_t lead = PrevCharStart(w.Text, size_t(target) + 1, true);
        if (lead < size_t(target) && lead >= size_t(w.Line.Start)) target = int32_t(lead);
    }
    w.SeekOffset(target);
    while (w.Pos < target) w.Step(target);
    // The width of the character at the column (for a wide caret).
    FCharWidthAtColumn = 0;
    if (target < w.Line.End) {
        w.ApplyAttrs();
        char c = w.Text[size_t(target)];
        // Control characters and style codes get no width here.
        if (static_cast<unsigned char>(c) >= 32 && !w.IsCode(c)) {
            size_t next = NextCharEnd(w.Text, size_t(target), w.Utf8);
            FCharWidthAtColumn = dc->TextWidth(w.Text.substr(size_t(target), next - size_t(target)));
        }
    }
    // The output canvas is not scrolled, while the screen subtracts scrollX. The result is clamped
    // to half the int range, leaving room for origins added later.
    int64_t x = w.Origin + w.X - (FOutputCanvas ? 0 : scrollX);
    return int(std::clamp<int64_t>(x, INT32_MIN / 2, INT32_MAX / 2));
}

int32_t TParaPainter::XToOffset(int64_t p, int32_t li, bool keepColumn, int x, int scrollX) {
    int width;
    TCanvas* dc = MeasureCanvas(width);
    if (!dc) dc = &FMeasure;
    TLineWalker w(*this, *dc, p, li, width);
    // target is the pointer's x in the walker's line coordinates.
    const int64_t target = int64_t(x) + (FOutputCanvas ? 0 : scrollX) - w.Origin;
    w.SeekX(target);
    std::string prev;  // the character before, in the same style
    int64_t reachedStart = 0;
    while (w.Pos < w.Line.End) {
        uint8_t effBefore = w.Eff;
        w.ApplyAttrs();
        // After a style change, the previous character no longer serves as measuring context.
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
            // A tab reaches the next tab stop: Tab = 32 and X = 40 give (1 + 1) * 32 - 40 = 24.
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
            // The stretch goes into cw for the midpoint test only. Acc is restored, so the real
            // StretchExtra call after the test takes the stretch once.
            if (w.Stretchable(w.Pos)) {
                int saveAcc = w.Acc;
                cw += w.StretchExtra();
                w.Acc = saveAcc;
            }
            prev.assign(ch);
        }
        reachedStart = w.X;
        // A pointer left of the character's midpoint stays before it. For a character at X = 100
        // with width 10, targets below 105 stay before it.
        if (w.X + cw / 2 > target) break;
        if (c != '\t' && w.Stretchable(w.Pos)) w.StretchExtra();
        w.X += cw;
        w.Pos = int32_t(next);
        reachedStart = w.X;
    }
    int32_t col = w.Pos - w.Line.Start;
    // With keepColumn, a pointer in a tab's right half maps to the tab itself. Take a tab from 40
    // to 64 and a target of 55: the tab is passed (52 ≤ 55), the next character breaks at 64, and
    // since 55 < 64 the column steps back onto the tab.
    if (keepColumn && target < reachedStart && w.Pos > w.Line.Start && w.Text[size_t(w.Pos - 1)] == '\t') --col;
    return col;
}

// ---------------------------------------------------------------- drawing

void TParaPainter::WavyUnderline(TCanvas& c, int x1, int y, int x2) {
    // An empty range draws nothing.
    if (x2 <= x1) return;
    c.MoveTo(x1, y + 2);
    bool up = true;
    int x = x1;
    while (x < x2) {
        int nx = std::min(x + 2, x2);
        int ny = up ? y : y + 2;
        // The zigzag runs in 2-pixel steps between y and y + 2, and a last 1-pixel step goes
        // halfway. From 0 to 5 the points are (0, y+2), (2, y), (4, y+2) and (5, y+1).
        if (nx - x < 2) ny = up ? y + 2 - (nx - x) : y + (nx - x);
        c.LineTo(nx, ny);
        x = nx;
        up = !up;
    }
}

void TParaPainter::PaintLine(TCanvas& c, int64_t displayLine, int y, int width, bool screen, int xOrigin,
                             const TParaPaintView& view) {
    const TParagraphsList& store = Store();
    const int64_t p = FLayout.IndexOfLine(displayLine);
    // li is the line's index inside its paragraph.
    const int32_t li = int32_t(displayLine - FLayout.FirstLine(p));
    const int lh = FMetrics.LineHeight;
    const int64_t scrollX = screen ? view.ScrollX : 0;
    const TRect lineRect = Rect(xOrigin, y, xOrigin + width, y + lh);
    TGraphic* pic = FProps.BackgroundBmp.GetGraphic();
    if (!screen) {
        // On paper (or another canvas) the text alone is drawn: lines may
        // stand closer than a line height there, and a filled background
        // would cut off the descenders of the line above.
    } else if (pic && !pic->Empty()) {
        // The tile offsets follow the horizontal scroll and the line's pixel position in the whole
        // text, so the picture moves with the text.
        c.TiledDraw(lineRect, *pic, int(scrollX % pic->GetWidth()), int(displayLine * lh % pic->GetHeight()));
    } else {
        c.GetBrush().SetColor(FSite.SiteColor());
        c.FillRect(lineRect);
    }
    c.SetTextAlign(taBaseline);
    TLineWalker w(*this, c, p, li, width);
    const int64_t x0 = xOrigin + w.Origin - scrollX;
    const int64_t paraStart = store.Start(p);
    const int32_t paraLen = store.Length(p);

    // The selection on this line, in paragraph offsets.
    const int64_t selS = view.SelStart, selE = view.SelEnd;
    bool sel = screen && selS < selE && view.SelShown;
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
            xs = OffsetToX(p, li, cs - w.Line.Start, int(view.ScrollX));
            if (continues && FProps.HasOption(pmoFullLineSelect)) xe = width;
            else xe = OffsetToX(p, li, (continues ? w.Line.End : ce) - w.Line.Start, int(view.ScrollX));
            // With pmoWindowsSelColors, the selection's background is filled before the text.
            // Otherwise the area is inverted after the text is drawn.
            if (FProps.HasOption(pmoWindowsSelColors)) {
                c.GetBrush().SetColor(FProps.SelBackColor);
                c.FillRect(Rect(int(xs) + xOrigin, y, int(xe) + xOrigin, y + lh));
            }
        }
    }
    // Trailing blanks of a wrapped line are not drawn.
    int32_t drawEnd = w.Last ? w.Line.End : w.ContentEnd;
    const int baseline = y + FMetrics.Baseline;
    // A long line is drawn from the piece at the window's left edge to the
    // right edge.
    w.SeekX(xOrigin - x0);
    const int64_t right = int64_t(xOrigin) + width;
    while (w.Pos < drawEnd) {
        // A long line stops at the window's right edge.
        if (w.Long && x0 + w.X >= right) break;
        w.ApplyAttrs();
        char ch = w.Text[size_t(w.Pos)];
        if (w.IsCode(ch)) {
            // Style codes are stepped over without drawing.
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
        // A dynamic attribute with both colours 0 leaves the colours alone. A value of -1 in
        // either one keeps that colour.
        if ((w.Attr.Style & stDynamic) && !(w.Attr.Background == 0 && w.Attr.TextColor == 0)) {
            if (w.Attr.TextColor != -1) fg = w.Attr.TextColor;
            if (w.Attr.Background != -1) bg = w.Attr.Background;
        }
        // continues extends the selection colours to the line's remaining characters.
        bool inSel = sel && w.Pos >= cs && (w.Pos < ce || continues);
        if (inSel && FProps.HasOption(pmoWindowsSelColors)) {
            fg = FProps.SelTextColor;
            bg = clNone;
        }
        int64_t xStart = x0 + w.X;
        if (ch == '\t') {
            w.Step(drawEnd);
            // A tab draws only its background.
            if (bg != clNone) {
                c.GetBrush().SetColor(bg);
                c.FillRect(Rect(int(xStart), y, int(x0 + w.X), y + lh));
            }
            continue;
        }
        // A run ends at a selection edge too, for its colours.
        int32_t limit = drawEnd;
        // A run also ends at the selection edges, so the colours switch there.
        if (sel && w.Pos < cs) limit = std::min(limit, cs);
        else if (sel && w.Pos < ce) limit = std::min(limit, ce);
        int32_t from = w.Pos;
        bool stretched = w.Stretchable(from);
        // A stretchable character is drawn alone, because it gets extra width.
        int32_t to = stretched ? from + 1 : w.RunEnd(limit);
        std::string_view run = w.Text.substr(size_t(from), size_t(to - from));
        c.GetFont().SetColor(fg);
        if (bg != clNone) {
            c.GetBrush().SetColor(bg);
        } else {
            c.GetBrush().SetStyle(bsClear);
        }
        // On a long line, runs that end left of the window are not drawn.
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
        if (!FProps.HasOption(pmoWindowsSelColors)) c.InvertRect(selRect);
        // The end of a selected paragraph shows as a small mark.
        if (FProps.ShowEndParSelected && !FProps.HasOption(pmoFullLineSelect) && w.Last && selE > paraStart + paraLen &&
            selS <= paraStart + paraLen) {
            int mx = int(xe) + xOrigin;
            TRect mark = Rect(mx, y + lh / 3, mx + FMetrics.BlankWidth / 2 + 1, y + 2 * lh / 3);
            if (FProps.HasOption(pmoWindowsSelColors)) {
                c.GetBrush().SetColor(FProps.SelBackColor);
                c.FillRect(mark);
            } else {
                c.InvertRect(mark);
            }
        }
    }
}


// The bitmap is reallocated only when the width or line height changes; both are at least 1.
TBitmap& TParaPainter::LineBitmap(int width) {
    width = std::max(1, width);
    const int height = std::max(1, FMetrics.LineHeight);
    if (!FLineBitmap || FLineBitmap->GetWidth() != width || FLineBitmap->GetHeight() != height) {
        if (!FLineBitmap) FLineBitmap = std::make_unique<TBitmap>();
        FLineBitmap->SetSize(width, height);
        FLineBitmap->GetCanvas().SetTextAlign(taBaseline);
    }
    return *FLineBitmap;
}

// This is 0 until LineBitmap is first called.
int TParaPainter::LineBitmapWidth() const { return FLineBitmap ? FLineBitmap->GetWidth() : 0; }

void TParaPainter::PaintBelowText(TCanvas& screen, const TRect& below, bool lastShown, int64_t scrollY,
                                  int clientWidth, int clientHeight) {
    if (below.Top < below.Bottom) {
        TGraphic* pic = FProps.BackgroundBmp.GetGraphic();
        if (pic && !pic->Empty()) {
            // The picture's vertical phase follows scrollY, so it meets the tiles drawn by
            // PaintLine.
            screen.TiledDraw(below, *pic, 0, int((scrollY + below.Top) % pic->GetHeight()));
        } else {
            screen.GetBrush().SetColor(FSite.SiteColor());
            screen.FillRect(below);
        }
    }
    const TPen& mark = FProps.EndOfTextMark;
    if (lastShown && mark.GetColor() != -1 && mark.GetColor() != clNone && mark.GetStyle() != psClear) {
        // The mark lies below the last line. For 100 lines of 16 pixels scrolled by 1500 with a
        // 2-pixel pen, y = 1600 - 1500 + 1 = 101.
        int64_t y = FLayout.LineCount() * FMetrics.LineHeight - scrollY + mark.GetWidth() / 2;
        if (y >= 0 && y < clientHeight) {
            screen.GetPen().Assign(mark);
            screen.MoveTo(0, int(y));
            screen.LineTo(clientWidth, int(y));
        }
    }
}
