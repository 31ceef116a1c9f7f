// TParaLineBreaker: lays a paragraph out into display lines, measuring
// its words with the painter's fonts: broken at the control's width when
// words wrap, one line otherwise (a long one from measured pieces). It
// writes the lines into the view's layout and keeps a record of the widest
// line, which sets how far the view scrolls sideways.
#pragma once

#include <cstdint>
#include <vector>

#include "editor/ParaPainter.h"
#include "editor/ParaProps.h"
#include "editor/model/ParaLayout.h"
#include "editor/model/ParaText.h"

// The widest display line laid out: its width, and its display line (-1:
// not known, found again from the layout when it is needed).
struct TParaWidest {
    int Width = 0;
    int64_t Line = -1;
};

class TParaLineBreaker {
public:
    TParaLineBreaker(const TParaText& text, TParaLayout& layout, const TParaProps& props, TParaPainter& painter)
        : FText(text), FStore(text.Store()), FLayout(layout), FProps(props), FPainter(painter) {}

    // Breaks paragraph P into display lines measured on Dc, within
    // ClientWidth less the margins when words wrap. FirstLine comes in as
    // the first line the change touched and goes out as the first line
    // that changed, LastLine the last; unless RebreakAll, breaking stops
    // where a new line ends where an old one did.
    void Break(TCanvas& dc, int clientWidth, int64_t p, int32_t& firstLine, int32_t& lastLine, bool rebreakAll);

    TParaWidest& Widest() { return FWidest; }
    const TParaWidest& Widest() const { return FWidest; }
    // Finds the widest line in the layout again.
    void FindWidest();

private:
    // Lays out a long unwrapped paragraph from its pieces.
    void BreakLongLine(TCanvas& dc, int64_t p);
    // Measures the text from From to To in pieces, from static style
    // Style; gives the style at To.
    uint8_t MeasurePieces(TCanvas& dc, int64_t p, int32_t from, int32_t to, uint8_t style,
                          std::vector<TLineMeasure::TPiece>& out);

    const TParaText& FText;
    const TParagraphsList& FStore;
    TParaLayout& FLayout;
    const TParaProps& FProps;
    TParaPainter& FPainter;
    TParaWidest FWidest;
    std::vector<TLineRecord> FOldLines, FNewLines;  // the lines before and after, reused
};
