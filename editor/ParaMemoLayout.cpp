// Line breaking, the update after an edit, and background layout.
#include <algorithm>
#include <chrono>
#include <optional>

#include "editor/ParaMemo.h"
#include "editor/ParaMemoWalker.h"
#include "platform/ui/Application.h"

TCanvas* TParaMemo::SiteCanvas(int& width) {
    if (HandleAllocated()) {
        width = GetClientWidth();
        return &GetCanvas();
    }
    width = GetWidth();
    return nullptr;
}

void TParaMemo::Change() {
    if (OnChange) OnChange(this);
}

// ---------------------------------------------------------------- line breaking

void TParaMemo::FormatParagraph(TCanvas* dc, bool, int clientWidth, int64_t p, int32_t& firstLine, int32_t& lastLine,
                                bool rebreakAll) {
    FFormatPos->PlaceAt(p, 0);
    if (!(FStore.Flags(p) & pfKeywordsApplied) && FText.ApplyKeyWords) {
        FWork1->PlaceAt(p, 0);
        FWork2->PlaceAt(p, FStore.Length(p));
        HighlightKeywords(*FWork1, *FWork2);
    }
    FStore.SetFlags(p, FStore.Flags(p) | pfKeywordsApplied);
    FLayout.SetFormatted(p, true);
    FStore.TrimAttrs(p);
    const int32_t oldCount = FLayout.LineCount(p);
    if (!dc) {
        FLayout.ResetLines(p);
        firstLine = lastLine = 0;
        return;
    }
    const bool unbounded = !FProps.WordWrap && FProps.Alignment == taLeftJustify;
    if (unbounded && FStore.Length(p) >= kLongLine) {
        FormatLongLine(*dc, p);
        firstLine = lastLine = 0;
        return;
    }
    if (FLayout.LineMeasure(p)) FLayout.DropLineMeasure(p);
    std::vector<TLineRecord>& old = FOldLines;
    old.resize(size_t(oldCount));
    for (int32_t i = 0; i < oldCount; ++i) old[size_t(i)] = FLayout.Line(p, i);
    const std::string_view text = FStore.Text(p);
    const int32_t len = int32_t(text.size());
    const int32_t changed = std::clamp(firstLine, 0, oldCount - 1);
    // The first word of the changed line may move up to the line before.
    const int32_t startLine = changed > 0 ? changed - 1 : 0;
    const int64_t avail =
        unbounded ? int64_t(INT32_MAX) - FProps.RightMargin : std::max(1, clientWidth - FProps.LeftMargin - FProps.RightMargin);
    const int tab = FPainter.TabUnit();
    const int32_t attrCount = FStore.AttrCount(p);
    const bool utf8 = FEncoding == teUtf8;

    std::vector<TLineRecord>& out = FNewLines;
    out.assign(old.begin(), old.begin() + startLine);
    int32_t pos = old[size_t(startLine)].Start;
    uint8_t style = FText.StaticFormat ? old[size_t(startLine)].Style : 0;
    int32_t ai = 0;
    while (ai < attrCount && FStore.AttrOffset(p, ai) <= pos) ++ai;
    TAttributeRecord attr = ai ? FStore.Attr(p, ai - 1) : *FStore.StartState(p);
    int32_t nextAttr = ai < attrCount ? FStore.AttrOffset(p, ai) : INT32_MAX;
    uint8_t eff = EffectiveStyle(style, attr);
    FPainter.SelectFont(*dc, eff);
    auto reselect = [&] {
        uint8_t e = EffectiveStyle(style, attr);
        if ((e ^ eff) & ~stHighlight) FPainter.SelectFont(*dc, e);
        eff = e;
    };
    auto applyAttrs = [&] {
        bool any = false;
        while (pos >= nextAttr) {
            ++ai;
            nextAttr = ai < attrCount ? FStore.AttrOffset(p, ai) : INT32_MAX;
            any = true;
        }
        if (any) {
            attr = FStore.Attr(p, ai - 1);
            reselect();
        }
    };

    TLineRecord cur;
    cur.Start = pos;
    cur.Style = style;
    cur.AttrIndex = ai;
    int64_t x = 0, contentX = 0;
    int32_t blanks = 0, trailing = 0, stretch = pos;
    bool any = false;
    bool stopped = false;
    size_t oldJ = size_t(startLine);
    int32_t alignedAt = -1;
    auto clampW = [](int64_t v) { return int32_t(std::min<int64_t>(v, INT32_MAX)); };

    auto closeLine = [&](int32_t end, bool broken, bool lastOfPara) {
        cur.End = end;
        cur.Width = clampW(contentX);
        cur.WidthBlanks = clampW(x);
        cur.InnerBlanks = (broken || lastOfPara) ? 0 : std::max(0, blanks - trailing);
        cur.StretchStart = (broken || lastOfPara) ? end : stretch;
        out.push_back(cur);
        int32_t w = lastOfPara ? cur.WidthBlanks : cur.Width;
        if (w >= FMaxWidth) {
            FMaxWidth = w;
            if (!FProps.WordWrap) FWidestLine = FLayout.FirstLine(p);
        }
        if (!rebreakAll && !lastOfPara && int32_t(out.size()) - 1 >= changed) {
            // Once a new line ends where an old one did, the rest is as
            // it was.
            while (oldJ < old.size() && old[oldJ].End < end) ++oldJ;
            if (oldJ < old.size() && int32_t(oldJ) >= changed && old[oldJ].End == end && oldJ + 1 < old.size()) {
                alignedAt = int32_t(out.size()) - 1;
                out.insert(out.end(), old.begin() + std::ptrdiff_t(oldJ) + 1, old.end());
                stopped = true;
                return;
            }
        }
        cur = TLineRecord{};
        cur.Start = end;
        cur.Style = style;
        cur.AttrIndex = ai;
        x = contentX = 0;
        blanks = trailing = 0;
        stretch = end;
        any = false;
    };

    while (pos < len && !stopped) {
        applyAttrs();
        char c = text[size_t(pos)];
        if (c == '\t') {
            x = (x / tab + 1) * tab;
            contentX = x;
            blanks = trailing = 0;
            stretch = pos;
            any = true;
            ++pos;
            continue;
        }
        if (c == ' ') {
            x += FPainter.CurrentBlank();
            ++blanks;
            ++trailing;
            any = true;
            ++pos;
            continue;
        }
        if (FText.StaticFormat && IsFormatCode(c)) {
            style = ToggleStaticStyle(style, c);
            reselect();
            ++pos;
            continue;
        }
        // A word: up to the next blank, TAB or the paragraph end, measured
        // in runs between font changes.
        const int32_t w0 = pos;
        const uint8_t style0 = style, eff0 = eff;
        const int32_t ai0 = ai, next0 = nextAttr;
        const TAttributeRecord attr0 = attr;
        auto restore = [&] {
            pos = w0;
            style = style0;
            ai = ai0;
            nextAttr = next0;
            attr = attr0;
            if (eff != eff0) FPainter.SelectFont(*dc, eff0);
            eff = eff0;
        };
        int64_t width = 0;
        while (pos < len) {
            applyAttrs();
            char d = text[size_t(pos)];
            if (d == ' ' || d == '\t') break;
            if (FText.StaticFormat && IsFormatCode(d)) {
                style = ToggleStaticStyle(style, d);
                reselect();
                ++pos;
                continue;
            }
            int32_t j = pos;
            while (j < len && j < nextAttr) {
                char e = text[size_t(j)];
                if (e == ' ' || e == '\t' || (FText.StaticFormat && IsFormatCode(e))) break;
                ++j;
            }
            width += dc->TextWidth(text.substr(size_t(pos), size_t(j - pos)));
            pos = j;
        }
        width -= FMetrics.Overhang;
        if (x + width <= avail) {
            x += width;
            contentX = x;
            trailing = 0;
            any = true;
            continue;
        }
        if (any) {
            restore();
            closeLine(w0, false, false);
            continue;
        }
        // Alone on its line and still too wide: broken at the last
        // character that fits, keeping at least one.
        restore();
        int32_t kept = 0;
        while (pos < len) {
            applyAttrs();
            char d = text[size_t(pos)];
            if (d == ' ' || d == '\t') break;
            if (FText.StaticFormat && IsFormatCode(d)) {
                style = ToggleStaticStyle(style, d);
                reselect();
                ++pos;
                continue;
            }
            int32_t next = int32_t(NextCharEnd(text, size_t(pos), utf8));
            int cw = dc->TextWidth(text.substr(size_t(pos), size_t(next - pos)));
            if (kept > 0 && x + cw > avail) break;
            x += cw;
            ++kept;
            pos = next;
        }
        contentX = x;
        trailing = 0;
        any = true;
        if (pos < len && text[size_t(pos)] != ' ' && text[size_t(pos)] != '\t') closeLine(pos, true, false);
    }
    if (!stopped) closeLine(len, false, true);

    if (startLine < changed && out[size_t(startLine)].End != old[size_t(startLine)].End) firstLine = startLine;
    else firstLine = changed;
    lastLine = alignedAt >= 0 ? alignedAt : int32_t(out.size()) - 1;
    FLayout.SetLines(p, out);
}

// ---------------------------------------------------------------- long lines

uint8_t TParaMemo::MeasurePieces(TCanvas& dc, int64_t p, int32_t from, int32_t to, uint8_t style,
                                 std::vector<TLineMeasure::TPiece>& out) {
    TLineWalker w(FPainter, dc, p, 0, 0);
    w.Long = true;
    w.Measure = nullptr;
    w.Seek(from, 0, style);
    const std::string_view text = w.Text;
    const bool utf8 = FEncoding == teUtf8;
    // Pieces of equal length, about kPieceLength each, starting at
    // characters' starts.
    const int32_t n = std::max<int32_t>(1, (to - from + kPieceLength / 2) / kPieceLength);
    for (int32_t k = 0; k < n; ++k) {
        int32_t end = k + 1 == n ? to : from + int32_t(int64_t(to - from) * (k + 1) / n);
        if (utf8)
            while (end > w.Pos + 1 && end < to && (static_cast<unsigned char>(text[size_t(end)]) & 0xC0) == 0x80) --end;
        if (end <= w.Pos) continue;
        TLineMeasure::TPiece piece;
        piece.Start = w.Pos;
        piece.Style = w.Style;
        // Up to the first TAB from X 0, then from that TAB's stop.
        w.X = 0;
        while (w.Pos < end) {
            w.ApplyAttrs();
            if (text[size_t(w.Pos)] == '\t' && !piece.Tab) {
                piece.Tab = true;
                piece.Pre = w.X;
                w.X = 0;
                ++w.Pos;
                continue;
            }
            w.Step(end);
        }
        if (piece.Tab) piece.Post = w.X;
        else piece.Pre = w.X;
        out.push_back(piece);
    }
    return w.Style;
}

void TParaMemo::FormatLongLine(TCanvas& dc, int64_t p) {
    const int32_t len = FStore.Length(p);
    const uint8_t style0 = FText.StaticFormat ? FLayout.Line(p, 0).Style : 0;
    TLineMeasure* m = FLayout.LineMeasure(p);
    if (!m || m->Setup != FPainter.MeasureSetup() || m->Pieces.empty() || m->Pieces[0].Start != 0 ||
        m->Pieces[0].Style != style0) {
        m = &FLayout.MakeLineMeasure(p);
        m->Pieces.clear();
        m->Setup = FPainter.MeasureSetup();
        m->ChangedFrom = 0;
        m->ChangedTo = len;
    }
    if (m->Changed()) {
        // Measured again: the pieces the change touched, and on while the
        // style reached differs from what the next piece started with; a
        // short piece after them goes in with them.
        std::vector<TLineMeasure::TPiece>& pieces = m->Pieces;
        const size_t i0 = pieces.empty() ? 0 : m->PieceAt(m->ChangedFrom);
        size_t next = pieces.empty() ? 0 : m->PieceAt(std::min(m->ChangedTo, len)) + 1;
        auto startOf = [&](size_t i) { return i < pieces.size() ? pieces[i].Start : len; };
        if (next < pieces.size() && startOf(next + 1) - startOf(next) < kPieceLength / 4) ++next;
        const int32_t from = pieces.empty() ? 0 : pieces[i0].Start;
        uint8_t style = i0 == 0 ? style0 : pieces[i0].Style;
        std::vector<TLineMeasure::TPiece> fresh;
        int32_t pos = from;
        while (true) {
            const int32_t to = startOf(next);
            if (to > pos) style = MeasurePieces(dc, p, pos, to, style, fresh);
            pos = to;
            if (next < pieces.size() && FText.StaticFormat && pieces[next].Style != style) {
                ++next;
                continue;
            }
            break;
        }
        pieces.erase(pieces.begin() + std::ptrdiff_t(i0), pieces.begin() + std::ptrdiff_t(std::min(next, pieces.size())));
        pieces.insert(pieces.begin() + std::ptrdiff_t(i0), fresh.begin(), fresh.end());
        m->ChangedFrom = INT32_MAX;
        m->ChangedTo = -1;
    }
    // Where each piece starts on the line.
    const int tab = FPainter.TabUnit();
    int64_t x = 0;
    for (auto& piece : m->Pieces) {
        piece.X = x;
        x = TLineMeasure::After(piece, x, tab);
    }
    TLineRecord line;
    line.Start = 0;
    line.End = len;
    line.WidthBlanks = line.Width = int32_t(std::min<int64_t>(x, INT32_MAX));
    line.InnerBlanks = 0;
    line.StretchStart = len;
    line.Style = style0;
    line.AttrIndex = FStore.AttrIndexAt(p, 0);
    FLayout.SetLines(p, std::vector<TLineRecord>{line});
    // Without its trailing blanks: from the piece that holds its last
    // character.
    TLineWalker w(FPainter, dc, p, 0, 0);
    w.SeekOffset(w.ContentEnd);
    while (w.Pos < w.ContentEnd) w.Step(w.ContentEnd);
    if (w.X != line.Width) {
        line.Width = int32_t(std::min<int64_t>(w.X, INT32_MAX));
        FLayout.SetLine(p, 0, line);
    }
    if (line.WidthBlanks >= FMaxWidth) {
        FMaxWidth = line.WidthBlanks;
        FWidestLine = FLayout.FirstLine(p);
    }
}

// ---------------------------------------------------------------- driving layout

namespace {

// Colouring paragraph after paragraph costs about a microsecond each; this
// many is as far as a paint or a caret move waits for.
constexpr int64_t kCatchUpReach = 4096;

// How long a background slice lays out.
constexpr std::chrono::milliseconds kSliceLayout{16};

}  // namespace

void TParaMemo::StartStopCatchUp(int64_t p) {
    p = std::min<int64_t>(p, FStore.Count() - 1);
    int64_t q = std::max<int64_t>(FLastCaughtUp + 1, 0);
    while (q <= p && (FStore.Flags(q) & pfStartStopApplied)) ++q;
    if (q > p) {
        if (p > FLastCaughtUp) FLastCaughtUp = p;
        return;
    }
    FLastCaughtUp = std::max(FLastCaughtUp, q - 1);
    auto colour = [&](int64_t r) {
        FWork1->PlaceAt(r, 0);
        FWork2->PlaceAt(r, FStore.Length(r));
        HighlightStartStopKeys(*FWork1, *FWork2);
    };
    if (p - q > kCatchUpReach && FProps.UpdateMode == umBackground && HandleAllocated()) {
        // Far beyond the text coloured in order (a big text just read or
        // replaced, shown at its end): the paragraph is coloured from the
        // state it has, and the background, laying out and colouring in
        // order, colours it again should that state prove wrong.
        if (!(FStore.Flags(p) & pfStartStopApplied)) colour(p);
    } else {
        for (; q <= p; ++q)
            if (!(FStore.Flags(q) & pfStartStopApplied)) colour(q);
        if (p > FLastCaughtUp) FLastCaughtUp = p;
    }
    FWork1->SetOffset(0);
    FWork2->SetOffset(0);
}

void TParaMemo::FormatParagraphs(int64_t first, int64_t last, bool force) {
    last = std::min<int64_t>(last, FStore.Count() - 1);
    first = std::max<int64_t>(first, 0);
    if (first > last) return;
    // Its progress reports run in the middle of layout (and of paints).
    TPaintLater laying;
    FBusy = true;
    int width;
    TCanvas* dc = FPainter.MeasureCanvas(width);
    const int64_t linesBefore = FLayout.LineCount();
    const int oldMax = FMaxWidth;
    const int64_t oldTopLine = FTopPos->Placed() ? FTopPos->DisplayLine() : GetTopLine();
    const int64_t caretPara = FCaret->ParagraphIndex();
    bool any = false, caretDone = false;
    int64_t firstDone = -1, lastDone = -1;
    for (int64_t p = first; p <= last; ++p) {
        StartStopCatchUp(p);
        if (FLayout.Formatted(p) && !force) continue;
        if (OnProgress && GetTickCount64() - FProgressTick > 300) {
            FProgress = int(p * 100 / FStore.Count());
            if (FProgress >= 100) FProgress = 99;
            OnProgress(this);
            FProgressTick = GetTickCount64();
        }
        int32_t f = 0, l = 0;
        FormatParagraph(dc, p == first, width, p, f, l, true);
        if (p == FBgFirst) FBgFirst = p + 1;
        if (p == caretPara) {
            FCaret->ForgetLine();
            caretDone = true;
        }
        if (firstDone < 0) firstDone = p;
        lastDone = p;
        any = true;
    }
    if (any) {
        FLayout.ForgetLines(firstDone, lastDone);
        int64_t delta = FLayout.LineCount() - linesBefore;
        int64_t from = FLayout.FirstLine(firstDone);
        if (delta != 0) {
            InvalidateLines(from, FLayout.LineCount() + FVisibleLines);
            if (FTopPos->Placed() && FTopPos->ParagraphIndex() >= firstDone) {
                int64_t top = FTopPos->DisplayLine();
                if (top != oldTopLine) {
                    FScrollY = top * FMetrics.LineHeight + (FScrollY % std::max(1, FMetrics.LineHeight));
                    if (HandleAllocated()) SetScrollPos(sbVertical, int(FScrollY / FVUnit));
                }
            }
            if (HandleAllocated() && !FPainter.OutputCanvas()) {
                int cw = GetClientWidth();
                UpdateVRange();
                if (cw != GetClientWidth()) {
                    FBusy = false;
                    return;
                }
            }
        } else {
            InvalidateLines(from, FLayout.FirstLine(lastDone) + FLayout.LineCount(lastDone) - 1);
        }
        if (HandleAllocated() && !FPainter.OutputCanvas()) {
            if (caretDone) UpdateCaret();
            if (FMaxWidth != oldMax && !FProps.WordWrap) UpdateHRange();
        }
    }
    FBusy = false;
    if (OnProgress && FBgFirst >= FStore.Count() && first == 0) {
        FProgress = 100;
        OnProgress(this);
    }
}

void TParaMemo::ReformatAll() {
    FLayout.UnformatAll();
    FPainter.NewMeasureSetup();
    FMaxWidth = 0;
    FWidestLine = -1;
    FBgFirst = 0;
    FBgLast = FStore.Count() - 1;
    if ((FComponentState & csLoading) || FUpdateLock > 0) return;
    if (FPainter.OutputCanvas() || ((FComponentState & csDesigning) && !HandleAllocated())) {
        FormatParagraphs(0, FStore.Count() - 1, true);
        FBgFirst = FStore.Count();
        FBgLast = -1;
        return;
    }
    if (!HandleAllocated()) return;
    switch (FProps.UpdateMode) {
        case umImmediate:
            FormatParagraphs(0, FStore.Count() - 1, true);
            FBgFirst = FStore.Count();
            FBgLast = -1;
            break;
        case umBackground: PostSlice(); break;
        case umOnNeed: break;
    }
}

void TParaMemo::ReformatAndRepaint() {
    ReformatAll();
    if (!HandleAllocated()) return;
    int64_t maxTop = std::max<int64_t>(FLayout.LineCount() - FVisibleLines + 1, 0);
    if (GetTopLine() > maxTop) ScrollToLine(maxTop);
    Invalidate();
    Update();
    UpdateCaret();
}

void TParaMemo::ExtendPendingRange(int64_t firstParagraph, int32_t line, int64_t lastParagraph) {
    if (FChgLastPara < 0) {
        FChgFirstPara = FStore.Count();
        FChgFirstLine = FLayout.LineCount();
    }
    FChgFirstPara = std::min(FChgFirstPara, firstParagraph);
    FChgFirstLine = std::min(FChgFirstLine, FLayout.FirstLine(firstParagraph) + line);
    FChgLastPara = std::max(FChgLastPara, lastParagraph);
    FLastCaughtUp = std::min(FLastCaughtUp, firstParagraph - 1);
    FSamePara = false;
}

// ---------------------------------------------------------------- after an edit

void TParaMemo::PostEditUpdate() {
    // The layout's progress and the change reach other windows: none of
    // them paints before the edit is over.
    TPaintLater editing;
    if (FChgFirstLine >= 0 && FChgLastPara >= 0 && FStore.Count() > 0) {
        const int64_t count = FStore.Count();
        const int64_t F = std::clamp<int64_t>(FChgFirstPara, 0, count - 1);
        int64_t last = std::clamp<int64_t>(FChgLastPara, F, count - 1);
        const int32_t c = int32_t(std::clamp<int64_t>(FChgFirstLine - FLayout.FirstLine(F), 0, INT32_MAX));
        int width;
        TCanvas* dc = FPainter.MeasureCanvas(width);
        const int64_t linesBefore = FLayout.LineCount();
        const int64_t oldScrollY = FScrollY;
        const int oldMax = FMaxWidth;
        if (!FSamePara) StartStopCatchUp(F);
        int32_t fl = c, ll = 0;
        FormatParagraph(dc, true, width, F, fl, ll, last > F || !FSamePara);
        const int64_t firstChanged = FLayout.FirstLine(F) + fl;
        if (FTopPos->Placed() && FTopPos->ParagraphIndex() == F) FTopPos->ForgetLine();
        if (last > F) {
            FBgFirst = std::min(FBgFirst, F + 1);
            FBgLast = std::max(FBgLast, last);
        }
        const int64_t top = GetTopLine();
        const int64_t screenEnd = top + FVisibleLines;
        for (int64_t q = last + 1; q < count && FLayout.FirstLine(q) < screenEnd; ++q) {
            if (FStore.Flags(q) & pfStartStopApplied) break;
            StartStopCatchUp(q);
            last = q;
        }
        // What the edit changed on the screen is laid out now, the rest in
        // the background (all of it at once when asked); an edit of
        // millions of paragraphs looks at those on the screen only.
        const bool all = FProps.UpdateMode == umImmediate;
        for (int64_t q = all ? F + 1 : std::max(F + 1, FLayout.IndexOfLine(top)); q <= last; ++q) {
            const int64_t fq = FLayout.FirstLine(q);
            if (!all && fq > screenEnd) break;
            if (all || fq >= top) {
                int32_t f = 0, l = 0;
                FormatParagraph(dc, false, width, q, f, l, true);
            }
        }
        FLayout.ForgetLines(F, last, fl);
        if (HandleAllocated()) {
            const int lh = std::max(1, FMetrics.LineHeight);
            const int64_t lineDelta = FChgLineDelta + FLayout.LineCount() - linesBefore;
            if (FTopPos->Placed()) FScrollY = FTopPos->DisplayLine() * lh + oldScrollY % lh;
            int cw = GetClientWidth(), ch = GetClientHeight();
            if (lineDelta != 0 || FScrollY != oldScrollY) {
                // What lies below the change moved: it is drawn again.
                InvalidateLines(firstChanged, FLayout.LineCount() + FVisibleLines);
                UpdateScrollBars();
                SetScrollPos(sbVertical, int(FScrollY / FVUnit));
            } else {
                InvalidateLines(firstChanged, FLayout.FirstLine(last) + FLayout.LineCount(last) - 1);
            }
            if (!FProps.WordWrap && FWidestLine < 0) FindWidestLine();
            if (FMaxWidth != oldMax && ScrollBarShown(sbHorizontal)) UpdateHRange();
            if (last > F || cw != GetClientWidth() || ch != GetClientHeight()) StartBackground();
            UpdateCaret();
        }
    }
    FChgFirstLine = FLayout.LineCount();
    FChgFirstPara = FStore.Count();
    FChgLastPara = -1;
    FChgLineDelta = 0;
    if (HandleAllocated() && FBgFirst <= FBgLast) StartBackground();
    Change();
}

void TParaMemo::FindWidestLine() {
    int32_t w = 0;
    int64_t p = FLayout.Widest(w);
    FMaxWidth = w;
    FWidestLine = p < 0 ? -1 : FLayout.FirstLine(p);
}

// ---------------------------------------------------------------- background layout

void TParaMemo::PostSlice() {
    if (FSlicePosted || !HandleAllocated()) return;
    FSlicePosted = PostMessage(this, WM_PARA_BACKGROUND, 1, 0);
}

void TParaMemo::StartBackground() {
    if (FBgFirst > FBgLast || FUpdateLock > 0) return;
    switch (FProps.UpdateMode) {
        case umImmediate:
            while (FBgFirst <= FBgLast && FBgFirst < FStore.Count()) BackgroundSlice(false);
            break;
        case umBackground:
            if (!FSliceRunning) BackgroundSlice(false);
            else PostSlice();
            break;
        case umOnNeed: break;
    }
}

void TParaMemo::BackgroundSlice(bool posted) {
    if (FUpdateLock > 0) return;
    FSliceRunning = true;
    // Its progress reports run in the middle of layout, often of an edit's;
    // the events let through at its end paint as they like.
    std::optional<TPaintLater> laying(std::in_place);
    const int64_t count = FStore.Count();
    if (FBgFirst < count && FBgFirst <= FBgLast) {
        // A slice may take 25 ms: it lays out for 16 and keeps the rest for
        // what follows it (scroll bars, the caret) and for a machine busy
        // with other work, whose scheduler may hold it up for a while.
        using Clock = std::chrono::steady_clock;
        const Clock::time_point deadline = Clock::now() + kSliceLayout;
        int width;
        TCanvas* dc = FPainter.MeasureCanvas(width);
        const int64_t linesBefore = FLayout.LineCount();
        const int oldMax = FMaxWidth;
        const int64_t top = GetTopLine();
        const int64_t screenEnd = top + FVisibleLines;
        int64_t firstDone = -1, lastDone = -1;
        bool first = true;
        // The clock is read every few paragraphs, or after a long one.
        int64_t sinceCheck = 0;
        auto timeLeft = [&] {
            if (sinceCheck < 1024) return true;
            sinceCheck = 0;
            return Clock::now() < deadline;
        };
        while (FBgFirst <= FBgLast && FBgFirst < count && timeLeft()) {
            sinceCheck += 512;
            const int64_t p = FBgFirst;
            if (OnProgress && GetTickCount64() - FProgressTick > 300) {
                FProgress = int(p * 100 / count);
                if (FProgress >= 100) FProgress = 99;
                OnProgress(this);
                FProgressTick = GetTickCount64();
            }
            if (!FLayout.Formatted(p)) {
                if (!(FStore.Flags(p) & pfStartStopApplied)) StartStopCatchUp(p);
                const int64_t fl0 = FLayout.FirstLine(p);
                const int32_t n0 = FLayout.LineCount(p);
                int32_t f = 0, l = 0;
                FormatParagraph(dc, first, width, p, f, l, true);
                sinceCheck += FStore.Length(p);
                first = false;
                if (firstDone < 0) firstDone = p;
                lastDone = p;
                const int32_t n1 = FLayout.LineCount(p);
                if (fl0 + std::max(n0, n1) > top && fl0 <= screenEnd)
                    InvalidateLines(fl0, n0 == n1 ? fl0 + n1 - 1 : screenEnd + 1);
            }
            ++FBgFirst;
            // The work follows text that is not laid out yet.
            if (FBgFirst > FBgLast && FBgFirst < count && !FLayout.Formatted(FBgFirst)) ++FBgLast;
        }
        if (firstDone >= 0) {
            FLayout.ForgetLines(firstDone, lastDone);
            if (FLayout.LineCount() != linesBefore && HandleAllocated()) {
                const int lh = std::max(1, FMetrics.LineHeight);
                if (FTopPos->Placed()) FScrollY = FTopPos->DisplayLine() * lh + FScrollY % lh;
                UpdateScrollBars();
                SetScrollPos(sbVertical, int(FScrollY / FVUnit));
            }
            if (!FCaret->LineKnown()) UpdateCaret();
            if (!FProps.WordWrap && FMaxWidth != oldMax && HandleAllocated()) UpdateHRange();
        }
    }
    if (FBgFirst > FBgLast || FBgFirst >= count) {
        FSliceRunning = false;
        FBgFirst = count;
        FBgLast = -1;
        FProgress = 100;
        if (OnProgress) OnProgress(this);
        return;
    }
    if (FProps.UpdateMode != umBackground || !HandleAllocated()) {
        FSliceRunning = false;
        return;
    }
    if (posted) {
        // Input and painting go first; the control may be gone after.
        std::shared_ptr<bool> alive = FAlive;
        laying.reset();
        GetApplication().ProcessMessages();
        if (!*alive) return;
        if (GetApplication().GetTerminated() || FProps.UpdateMode != umBackground || !HandleAllocated()) {
            FSliceRunning = false;
            return;
        }
    }
    // A slice run directly (after an edit, a mode change) must also leave
    // its continuation behind, or the rest would never be laid out.
    PostSlice();
}

// ---------------------------------------------------------------- words

void TParaMemo::SelectWord(bool toWordEnd) {
    auto isDelim = [&](char c) { return c == '\r' || c == '\n' || FText.Separators.Contains(c); };
    const int64_t count = GetCharCount();
    auto charAt = [&](int64_t o) {
        FWork1->SetOffset(o);
        return FWork1->CharAt();
    };
    int64_t start = FSelStartPos->GetOffset();
    int64_t s = start;
    // A caret just after a word takes that word, but one at a word's first
    // character (a double click on its left half) takes the word it is on.
    if (start >= count || isDelim(charAt(start)))
        while (s > 0 && isDelim(charAt(s - 1))) --s;
    while (s > 0 && !isDelim(charAt(s - 1))) --s;
    if (s != start) {
        int64_t oldLine = FSelStartPos->DisplayLine();
        FSelStartPos->SetOffset(s);
        InvalidateLines(FSelStartPos->DisplayLine(), oldLine);
    }
    int64_t end = FSelEndPos->GetOffset();
    int64_t e = end;
    if (toWordEnd) {
        while (e < count && !isDelim(charAt(e))) ++e;
        if (HasOption(pmoLargeWordSelect))
            while (e < count) {
                char c = charAt(e);
                if (c == '\r' || c == '\n' || !FText.Separators.Contains(c)) break;
                ++e;
            }
    }
    if (e != end) {
        int64_t oldLine = FSelEndPos->DisplayLine();
        FSelEndPos->SetOffset(e);
        InvalidateLines(oldLine, FSelEndPos->DisplayLine());
    }
    FSelLength = FCaret == FSelStartPos ? FSelEndPos->GetOffset() - FSelStartPos->GetOffset()
                                        : FSelStartPos->GetOffset() - FSelEndPos->GetOffset();
}
