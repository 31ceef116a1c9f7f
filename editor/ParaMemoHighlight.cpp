// Keyword and start/stop-key highlighting as the control drives it: the
// text colours its paragraphs (editor/model/ParaTextColour.cpp); the
// control decides when, and lays out again what colouring changed.
#include <algorithm>

#include "editor/ParaMemo.h"

void TParaMemo::HighlightStartStopKeys(TParaNavigator& startPos, TParaNavigator& stopPos) {
    int64_t a = startPos.ParagraphIndex(), b = stopPos.ParagraphIndex();
    if (a > b) std::swap(a, b);
    FText.ColourParagraphs(a, b);
}

void TParaMemo::HighlightKeywords(TParaNavigator& startPos, TParaNavigator& stopPos) {
    // Keywords split the start/stop contexts they lie in, so the paragraph
    // is coloured whole: the result is the same either way.
    HighlightStartStopKeys(startPos, stopPos);
}

void TParaMemo::Recoloured(int64_t p, int32_t from, int32_t to) {
    FSamePara = false;
    FLayout.Recoloured(p, from, to);
    // The paragraph is broken into lines again from its start: its fonts
    // changed.
    if (FChgLastPara >= 0 && p >= FChgFirstPara && p <= FChgLastPara)
        FChgFirstLine = std::min(FChgFirstLine, FLayout.FirstLine(p));
}

void TParaMemo::StartStateChanged(int64_t p) {
    // Its text up to its first record is in other colours, and it is
    // coloured again, in the background or when it is shown.
    FLayout.Recoloured(p, 0, FStore.AttrCount(p) ? FStore.AttrOffset(p, 0) : FStore.Length(p));
    FPending.First = std::min(FPending.First, p);
    FPending.Last = std::max(FPending.Last, p);
    FLastCaughtUp = std::min(FLastCaughtUp, p - 1);
}
