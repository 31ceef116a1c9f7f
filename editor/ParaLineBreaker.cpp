// Breaking paragraphs into display lines.
#include "editor/ParaLineBreaker.h"

#include <algorithm>
#include <string_view>

#include "editor/ParaMemoWalker.h"

// Keeps the old lines before the change, then breaks again from the line before the changed one.
// It walks the text one character or word at a time, tracking X, and each line is closed through
// closeLine. Unless RebreakAll is set, it stops once a new line ends where an old one did. The
// result replaces the paragraph's lines in the layout, and FirstLine and LastLine come back as the
// range that changed.
void TParaLineBreaker::Break(TCanvas& dcRef, int clientWidth, int64_t p, int32_t& firstLine, int32_t& lastLine,
                             bool rebreakAll) {
    TCanvas* dc = &dcRef;
    const int32_t oldCount = FLayout.LineCount(p);
    const bool unbounded = !FProps.WordWrap && FProps.Alignment == taLeftJustify;
    if (unbounded && FStore.Length(p) >= kLongLine) {
        BreakLongLine(*dc, p);
        firstLine = lastLine = 0;
        return;
    }
    // A paragraph broken here keeps no measure in pieces, so BreakLongLine later builds its
    // measure afresh.
    if (FLayout.LineMeasure(p)) FLayout.DropLineMeasure(p);
    std::vector<TLineRecord>& old = FOldLines;
    old.resize(size_t(oldCount));
    // The old lines are copied out before SetLines replaces them, because the early stop compares
    // new line ends with the old ones. FOldLines and FNewLines are reused between calls.
    for (int32_t i = 0; i < oldCount; ++i) old[size_t(i)] = FLayout.Line(p, i);
    const std::string_view text = FStore.Text(p);
    const int32_t len = int32_t(text.size());
    // The changed line is clamped into the old lines' range.
    const int32_t changed = std::clamp(firstLine, 0, oldCount - 1);
    // The first word of the changed line may move up to the line before.
    const int32_t startLine = changed > 0 ? changed - 1 : 0;
    // Unwrapped text gets a width no word reaches. Wrapped text gets the client width less both
    // margins, at least 1: a client width of 300 with margins 10 and 5 gives 285.
    const int64_t avail =
        unbounded ? int64_t(INT32_MAX) - FProps.RightMargin : std::max(1, clientWidth - FProps.LeftMargin - FProps.RightMargin);
    const int tab = FPainter.TabUnit();
    const int32_t attrCount = FStore.AttrCount(p);
    const bool utf8 = FPainter.Encoding() == teUtf8;

    std::vector<TLineRecord>& out = FNewLines;
    // Lines before startLine are kept as they were.
    out.assign(old.begin(), old.begin() + startLine);
    int32_t pos = old[size_t(startLine)].Start;
    // The static style in force is only tracked under StaticFormat, and it is taken from the
    // stored line; otherwise it is 0.
    uint8_t style = FText.StaticFormat ? old[size_t(startLine)].Style : 0;
    int32_t ai = 0;
    while (ai < attrCount && FStore.AttrOffset(p, ai) <= pos) ++ai;
    TAttributeRecord attr = ai ? FStore.Attr(p, ai - 1) : *FStore.StartState(p);
    int32_t nextAttr = ai < attrCount ? FStore.AttrOffset(p, ai) : INT32_MAX;
    uint8_t eff = FPainter.EffectiveStyle(style, attr);
    FPainter.SelectFont(*dc, eff);
    auto reselect = [&] {
        uint8_t e = FPainter.EffectiveStyle(style, attr);
        // A change in stHighlight alone selects no new font.
        if ((e ^ eff) & ~stHighlight) FPainter.SelectFont(*dc, e);
        eff = e;
    };
    auto applyAttrs = [&] {
        bool any = false;
        // This passes every attribute starting at or before pos, so when several start at one
        // offset, the last of them is in force.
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

    // Width leaves out the trailing blanks and WidthBlanks keeps them. InnerBlanks and
    // StretchStart count only blanks after the last TAB, and a broken line or the paragraph's last
    // line gets none. For the widest record, only the last line counts its trailing blanks.
    auto closeLine = [&](int32_t end, bool broken, bool lastOfPara) {
        cur.End = end;
        cur.Width = clampW(contentX);
        cur.WidthBlanks = clampW(x);
        cur.InnerBlanks = (broken || lastOfPara) ? 0 : std::max(0, blanks - trailing);
        cur.StretchStart = (broken || lastOfPara) ? end : stretch;
        out.push_back(cur);
        int32_t w = lastOfPara ? cur.WidthBlanks : cur.Width;
        if (w >= FWidest.Width) {
            FWidest.Width = w;
            // The widest line's display line is recorded here only for unwrapped text, as the
            // paragraph's first display line.
            if (!FProps.WordWrap) FWidest.Line = FLayout.FirstLine(p);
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
            // A TAB goes to the next stop: with a tab unit of 32, X 40 becomes 64. Blanks before a
            // TAB do not stretch, so the stretch restarts here.
            x = (x / tab + 1) * tab;
            contentX = x;
            blanks = trailing = 0;
            stretch = pos;
            any = true;
            ++pos;
            continue;
        }
        if (c == ' ') {
            // A blank adds width and counts as trailing until a word follows it.
            x += FPainter.CurrentBlank();
            ++blanks;
            ++trailing;
            any = true;
            ++pos;
            continue;
        }
        // Format codes take no width; they toggle the static style and the font.
        if (FText.StaticFormat && IsFormatCode(c)) {
            style = ToggleStaticStyle(style, c);
            reselect();
            ++pos;
            continue;
        }
        // A word: up to the next blank, TAB or the paragraph end, measured
        // in runs between font changes.
        const int32_t w0 = pos;
        // The state at the word's start is saved, so that a word that does not fit can be measured
        // again from there.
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
            // A run ends at the next attribute offset, blank, TAB or format code, so each run is
            // measured in one font.
            while (j < len && j < nextAttr) {
                char e = text[size_t(j)];
                if (e == ' ' || e == '\t' || (FText.StaticFormat && IsFormatCode(e))) break;
                ++j;
            }
            width += dc->TextWidth(text.substr(size_t(pos), size_t(j - pos)));
            pos = j;
        }
        // The font's overhang is taken off once per word, not once per run.
        width -= FPainter.Metrics().Overhang;
        if (x + width <= avail) {
            x += width;
            contentX = x;
            trailing = 0;
            any = true;
            continue;
        }
        // The line already holds something, so it closes before the word, unbroken. The loop then
        // meets the word again on a fresh line.
        if (any) {
            restore();
            closeLine(w0, false, false);
            continue;
        }
        // Alone on its line and still too wide: broken at the last
        // character that fits, keeping at least one.
        restore();
        // The word is fitted one character at a time, whole UTF-8 sequences when the encoding is
        // UTF-8. The first character is always kept, so the loop always moves on.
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
        // The line is closed as broken only when the word goes on. If the word ended at a blank,
        // TAB or the paragraph end, the line stays open.
        if (pos < len && text[size_t(pos)] != ' ' && text[size_t(pos)] != '\t') closeLine(pos, true, false);
    }
    // Unless the walk stopped early, the last line always ends at the paragraph end.
    if (!stopped) closeLine(len, false, true);

    // The line before the change counts as changed only if its end moved.
    if (startLine < changed && out[size_t(startLine)].End != old[size_t(startLine)].End) firstLine = startLine;
    else firstLine = changed;
    lastLine = alignedAt >= 0 ? alignedAt : int32_t(out.size()) - 1;
    FLayout.SetLines(p, out);
}


// ---------------------------------------------------------------- long lines

uint8_t TParaLineBreaker::MeasurePieces(TCanvas& dc, int64_t p, int32_t from, int32_t to, uint8_t style,
                                        std::vector<TLineMeasure::TPiece>& out) {
    // The walker starts at From in the static style given.
    TLineWalker w(FPainter, dc, p, 0, 0);
    w.Long = true;
    w.Measure = nullptr;
    w.Seek(from, 0, style);
    const std::string_view text = w.Text;
    const bool utf8 = FPainter.Encoding() == teUtf8;
    // Pieces of equal length, about kPieceLength each, starting at
    // characters' starts.
    const int32_t n = std::max<int32_t>(1, (to - from + kPieceLength / 2) / kPieceLength);
    for (int32_t k = 0; k < n; ++k) {
        // The ends split the range evenly, and the last one ends exactly at To.
        int32_t end = k + 1 == n ? to : from + int32_t(int64_t(to - from) * (k + 1) / n);
        if (utf8)
            while (end > w.Pos + 1 && end < to && (static_cast<unsigned char>(text[size_t(end)]) & 0xC0) == 0x80) --end;
        // If the walker has already passed this end, no piece is made.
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
        // Without a TAB, Pre holds the whole width.
        if (piece.Tab) piece.Post = w.X;
        else piece.Pre = w.X;
        out.push_back(piece);
    }
    // The style reached at To, so that the next piece continues from it.
    return w.Style;
}

void TParaLineBreaker::BreakLongLine(TCanvas& dc, int64_t p) {
    const int32_t len = FStore.Length(p);
    const uint8_t style0 = FText.StaticFormat ? FLayout.Line(p, 0).Style : 0;
    TLineMeasure* m = FLayout.LineMeasure(p);
    // The measure is built afresh when there is none, the painter's setup changed, it has no
    // pieces, or its first piece does not start at 0 in the line's style. In that case the whole
    // paragraph is marked changed.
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
        // A next piece shorter than a quarter of kPieceLength is measured again with the rest.
        if (next < pieces.size() && startOf(next + 1) - startOf(next) < kPieceLength / 4) ++next;
        const int32_t from = pieces.empty() ? 0 : pieces[i0].Start;
        uint8_t style = i0 == 0 ? style0 : pieces[i0].Style;
        std::vector<TLineMeasure::TPiece> fresh;
        int32_t pos = from;
        while (true) {
            const int32_t to = startOf(next);
            if (to > pos) style = MeasurePieces(dc, p, pos, to, style, fresh);
            pos = to;
            // Under StaticFormat the measuring goes on while the style reached differs from the
            // next piece's starting style.
            if (next < pieces.size() && FText.StaticFormat && pieces[next].Style != style) {
                ++next;
                continue;
            }
            break;
        }
        // The old pieces in the range are replaced by the fresh ones.
        pieces.erase(pieces.begin() + std::ptrdiff_t(i0), pieces.begin() + std::ptrdiff_t(std::min(next, pieces.size())));
        pieces.insert(pieces.begin() + std::ptrdiff_t(i0), fresh.begin(), fresh.end());
        // From above To is an empty changed range.
        m->ChangedFrom = INT32_MAX;
        m->ChangedTo = -1;
    }
    // Where each piece starts on the line.
    const int tab = FPainter.TabUnit();
    int64_t x = 0;
    // Each piece's X follows from the one before, with TABs going to their stops.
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
    // Walks from the piece holding ContentEnd to it, so X is the width without trailing blanks.
    // The line is stored again only if that width differs.
    w.SeekOffset(w.ContentEnd);
    while (w.Pos < w.ContentEnd) w.Step(w.ContentEnd);
    if (w.X != line.Width) {
        line.Width = int32_t(std::min<int64_t>(w.X, INT32_MAX));
        FLayout.SetLine(p, 0, line);
    }
    // Unlike wrapped lines, the long line is recorded as the widest line with its trailing blanks.
    if (line.WidthBlanks >= FWidest.Width) {
        FWidest.Width = line.WidthBlanks;
        FWidest.Line = FLayout.FirstLine(p);
    }
}

void TParaLineBreaker::FindWidest() {
    int32_t w = 0;
    int64_t p = FLayout.Widest(w);
    FWidest.Width = w;
    // If the layout gives no paragraph, the line is -1.
    FWidest.Line = p < 0 ? -1 : FLayout.FirstLine(p);
}
