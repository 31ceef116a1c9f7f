// Walking a display line of the memo control the way it is drawn: what
// painting, measuring and the long lines' pieces share.
#pragma once

#include <algorithm>
#include <string_view>

#include "editor/ParaPainter.h"
#include "editor/model/ParaLayout.h"

// Walks a display line the way it is drawn: format codes switch the style
// and take no room, TABs reach the next stop, attribute records switch
// fonts and colours, and on a justified line the stretchable blanks get
// their share of the spare width.
//
// A long line (kLongLine characters and more) is measured in
// runs of at most kMaxRun characters that never cross one of its pieces'
// starts; with the pieces measured, a walk starts at the piece nearest to
// where it is going instead of at the line's start, and runs fall where
// the measuring ones did.
class TLineWalker {
public:
    TLineWalker(TParaPainter& m, TCanvas& c, int64_t p, int32_t li, int width)
        : M(m), Store(m.Store()), C(c), P(p), Li(li), Line(m.Layout().Line(p, li)), Text(Store.Text(p)) {
        Last = li == m.Layout().LineCount(p) - 1;
        AttrCount = Store.AttrCount(p);
        Tab = m.TabUnit();
        Utf8 = m.Encoding() == teUtf8;
        ContentEnd = Line.End;
        while (ContentEnd > Line.Start && Text[size_t(ContentEnd - 1)] == ' ') --ContentEnd;
        Long = Line.End - Line.Start >= kLongLine;
        if (Long && Line.Start == 0 && Line.End == int32_t(Text.size())) {
            const TLineMeasure* measure = m.Layout().LineMeasure(p);
            if (measure && measure->Setup == m.MeasureSetup() && !measure->Changed() && !measure->Pieces.empty())
                Measure = measure;
        }
        Seek(Line.Start, 0, m.Text().StaticFormat ? Line.Style : 0);
        if (m.LineJustified(Line, Last)) {
            int extra = width - m.Props().LeftMargin - m.Props().RightMargin - Line.Width;
            if (extra > 0 && Line.InnerBlanks > 0) {
                Justify = true;
                Per = extra / Line.InnerBlanks;
                Rem = extra % Line.InnerBlanks;
                Acc = Rem / 2;
            }
        }
        Origin = m.AlignOffset(Line, Last, width);
    }

    // To Pos with X, in static style Style.
    void Seek(int32_t pos, int64_t x, uint8_t style) {
        Pos = pos;
        X = x;
        Style = style;
        Ai = Store.AttrIndexAt(P, Pos);
        Attr = Ai ? Store.Attr(P, Ai - 1) : *Store.StartState(P);
        NextAttr = Ai < AttrCount ? Store.AttrOffset(P, Ai) : INT32_MAX;
        Eff = M.EffectiveStyle(Style, Attr);
        M.SelectFont(C, Eff);
    }
    // To the start of the measured piece that holds Offset (nothing
    // without pieces).
    void SeekOffset(int32_t offset) {
        if (!Measure) return;
        Piece = Measure->PieceAt(offset);
        const TLineMeasure::TPiece& piece = Measure->Pieces[Piece];
        if (piece.Start > Pos) Seek(piece.Start, piece.X, piece.Style);
    }
    // To the start of the measured piece under X.
    void SeekX(int64_t x) {
        if (!Measure) return;
        Piece = Measure->PieceAtX(x);
        const TLineMeasure::TPiece& piece = Measure->Pieces[Piece];
        if (piece.Start > Pos) Seek(piece.Start, piece.X, piece.Style);
    }

    void ApplyAttrs() {
        bool any = false;
        while (Pos >= NextAttr) {
            ++Ai;
            NextAttr = Ai < AttrCount ? Store.AttrOffset(P, Ai) : INT32_MAX;
            any = true;
        }
        if (any) {
            Attr = Store.Attr(P, Ai - 1);
            Restyle();
        }
    }
    void Restyle() {
        uint8_t e = M.EffectiveStyle(Style, Attr);
        if ((e ^ Eff) & ~stHighlight) M.SelectFont(C, e);
        Eff = e;
    }
    bool IsCode(char c) const { return M.Text().StaticFormat && IsFormatCode(c); }
    bool Stretchable(int32_t q) const { return Justify && Text[size_t(q)] == ' ' && q >= Line.StretchStart && q < ContentEnd; }
    int StretchExtra() {
        int e = Per;
        Acc += Rem;
        if (Acc >= Line.InnerBlanks) {
            Acc -= Line.InnerBlanks;
            ++e;
        }
        return e;
    }
    // Where a run from Pos must end on a long line: at the next piece's
    // start, and after at most kMaxRun characters (at a character's
    // start).
    int32_t SplitLimit() {
        int32_t limit = INT32_MAX;
        if (Measure) {
            while (Piece + 1 < Measure->Pieces.size() && Measure->Pieces[Piece + 1].Start <= Pos) ++Piece;
            if (Piece + 1 < Measure->Pieces.size()) limit = Measure->Pieces[Piece + 1].Start;
        }
        int32_t most = Pos + kMaxRun;
        if (most >= int32_t(Text.size())) return limit;
        if (Utf8)
            while (most > Pos + 1 && (static_cast<unsigned char>(Text[size_t(most)]) & 0xC0) == 0x80) --most;
        return std::min(limit, most);
    }
    // The end of the plain run starting at Pos, not beyond Limit.
    int32_t RunEnd(int32_t limit) {
        if (Long) limit = std::min(limit, SplitLimit());
        int32_t j = Pos;
        while (j < limit && j < NextAttr) {
            char c = Text[size_t(j)];
            if (c == '\t' || IsCode(c) || Stretchable(j)) break;
            ++j;
        }
        return std::max(j, Pos + 1);
    }
    // Moves over one item (a code, a TAB, a stretched blank or a run up to
    // Limit) and returns its width.
    int64_t Step(int32_t limit) {
        ApplyAttrs();
        char c = Text[size_t(Pos)];
        if (IsCode(c)) {
            Style = ToggleStaticStyle(Style, c);
            Restyle();
            ++Pos;
            return 0;
        }
        if (c == '\t') {
            int64_t nx = (X / Tab + 1) * Tab;
            int64_t w = nx - X;
            X = nx;
            ++Pos;
            return w;
        }
        if (Stretchable(Pos)) {
            int64_t w = C.TextWidth(" ") + StretchExtra();
            X += w;
            ++Pos;
            return w;
        }
        int32_t j = RunEnd(limit);
        int64_t w = C.TextWidth(Text.substr(size_t(Pos), size_t(j - Pos)));
        X += w;
        Pos = j;
        return w;
    }

    TParaPainter& M;
    const TParagraphsList& Store;
    TCanvas& C;
    int64_t P;
    int32_t Li;
    TLineRecord Line;
    std::string_view Text;
    bool Last = false;
    int32_t Pos = 0;
    int64_t X = 0;  // from the line's aligned start
    uint8_t Style = 0;
    uint8_t Eff = 0;
    int32_t Ai = 0;
    int32_t AttrCount = 0;
    int32_t NextAttr = INT32_MAX;
    TAttributeRecord Attr;
    int Tab = 1;
    bool Utf8 = true;
    int32_t ContentEnd = 0;
    bool Justify = false;
    int Per = 0, Rem = 0, Acc = 0;
    int Origin = 0;
    bool Long = false;
    const TLineMeasure* Measure = nullptr;
    size_t Piece = 0;
};
