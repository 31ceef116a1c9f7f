// Laying the text out: colouring a paragraph and handing it to the line
// breaker, the update after an edit, and what background layout asks of
// the control.
#include <algorithm>

#include "editor/ParaMemo.h"
#include "editor/ParaMemoWalker.h"
#include "platform/ui/Application.h"

// With a window handle the width is the client width and the window's canvas is returned; without
// one it is the control's whole width and the result is null.
TCanvas* TParaMemo::SiteCanvas(int& width) {
    if (HandleAllocated()) {
        width = GetClientWidth();
        return &GetCanvas();
    }
    width = GetWidth();
    return nullptr;
}

// Raised at the end of each PostEditUpdate, whether or not any layout ran there.
void TParaMemo::Change() {
    if (OnChange) OnChange(this);
}

// ---------------------------------------------------------------- line breaking

void TParaMemo::FormatParagraph(TCanvas* dc, bool, int clientWidth, int64_t p, int32_t& firstLine, int32_t& lastLine,
                                bool rebreakAll) {
    // The two work positions bracket the whole paragraph, from offset 0 to its length, so keyword
    // colouring covers all of it; it runs only while the paragraph lacks pfKeywordsApplied.
    FFormatPos->PlaceAt(p, 0);
    if (!(FStore.Flags(p) & pfKeywordsApplied) && FText.ApplyKeyWords) {
        FWork1->PlaceAt(p, 0);
        FWork2->PlaceAt(p, FStore.Length(p));
        HighlightKeywords(*FWork1, *FWork2);
    }
    // The flag is set whether keyword colouring ran or not.
    FStore.SetFlags(p, FStore.Flags(p) | pfKeywordsApplied);
    FLayout.SetFormatted(p, true);
    FStore.TrimAttrs(p);
    // With no canvas to measure on, the paragraph's lines are reset instead of broken, and both
    // line outputs come back as 0.
    if (!dc) {
        FLayout.ResetLines(p);
        firstLine = lastLine = 0;
        return;
    }
    // The breaker measures against clientWidth and reports the changed lines through firstLine and
    // lastLine; PostEditUpdate passes firstLine in holding a line inside the paragraph.
    FBreaker.Break(*dc, clientWidth, p, firstLine, lastLine, rebreakAll);
}

// ---------------------------------------------------------------- driving layout

namespace {

// Colouring paragraph after paragraph costs about a microsecond each; this
// many is as far as a paint or a caret move waits for.
constexpr int64_t kCatchUpReach = 4096;

}  // namespace

// Start/stop colouring normally goes in paragraph order from FLastCaughtUp + 1. The cap at Count()
// - 1 turns an empty text into p = -1, which lies below q, so the call returns at once.
void TParaMemo::StartStopCatchUp(int64_t p) {
    p = std::min<int64_t>(p, FStore.Count() - 1);
    int64_t q = std::max<int64_t>(FLastCaughtUp + 1, 0);
    while (q <= p && (FStore.Flags(q) & pfStartStopApplied)) ++q;
    // Every paragraph up to p is already flagged: only the mark moves on.
    if (q > p) {
        if (p > FLastCaughtUp) FLastCaughtUp = p;
        return;
    }
    // The mark stops just before the first unflagged paragraph. Example: mark 9, paragraphs 10 to
    // 12 flagged, p = 20: q becomes 13 and the mark 12, then 13 to 20 are coloured where unflagged
    // and the mark ends at 20.
    FLastCaughtUp = std::max(FLastCaughtUp, q - 1);
    auto colour = [&](int64_t r) {
        FWork1->PlaceAt(r, 0);
        FWork2->PlaceAt(r, FStore.Length(r));
        HighlightStartStopKeys(*FWork1, *FWork2);
    };
    // In this branch the mark is not moved to p, so a later call still colours the paragraphs
    // between q and p in order.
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

// The range is clamped to existing paragraphs; an empty or reversed range does nothing, not even a
// progress report.
void TParaMemo::FormatParagraphs(int64_t first, int64_t last, bool force) {
    last = std::min<int64_t>(last, FStore.Count() - 1);
    first = std::max<int64_t>(first, 0);
    if (first > last) return;
    // Its progress reports run in the middle of layout (and of paints).
    TPaintLater laying;
    // FBusy stays true for the whole pass and is cleared on both ways out.
    FBusy = true;
    int width;
    TCanvas* dc = FPainter.MeasureCanvas(width);
    const int64_t linesBefore = FLayout.LineCount();
    const int oldMax = FWidest.Width;
    // The top's display line before layout, taken from the top position when it is placed, to tell
    // afterwards whether layout above moved it.
    const int64_t oldTopLine = FTopPos->Placed() ? FTopPos->DisplayLine() : GetTopLine();
    const int64_t caretPara = FSel.Caret().ParagraphIndex();
    bool any = false, caretDone = false;
    int64_t firstDone = -1, lastDone = -1;
    // Colouring catches up even for paragraphs already laid out; only their layout is skipped,
    // unless force asks for all of them.
    for (int64_t p = first; p <= last; ++p) {
        StartStopCatchUp(p);
        if (FLayout.Formatted(p) && !force) continue;
        FBackground.ReportProgress(p, FStore.Count());
        int32_t f = 0, l = 0;
        FormatParagraph(dc, p == first, width, p, f, l, true);
        // FPending.First advances only when it points at this very paragraph, so a pass going in
        // order from the pending start eats the pending range from its front.
        if (p == FPending.First) FPending.First = p + 1;
        // The caret's paragraph may now break into other lines, so its remembered line is dropped
        // and the caret is placed again at the end.
        if (p == caretPara) {
            FSel.Caret().ForgetLine();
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
        // A change in line count shifts everything below, so all lines from the first one laid out
        // to the end, plus a screen's worth, are repainted.
        if (delta != 0) {
            InvalidateLines(from, FLayout.LineCount() + FView.VisibleLines);
            if (FTopPos->Placed() && FTopPos->ParagraphIndex() >= firstDone) {
                int64_t top = FTopPos->DisplayLine();
                if (top != oldTopLine) {
                    FView.Y = top * FMetrics.LineHeight + (FView.Y % std::max(1, FMetrics.LineHeight));
                    if (HandleAllocated()) SetScrollPos(sbVertical, int(FView.Y / FView.VUnit));
                }
            }
            if (HandleAllocated() && !FPainter.OutputCanvas()) {
                int cw = GetClientWidth();
                UpdateVRange();
                // A changed client width means a scroll bar came or went; UpdateVRange has then
                // already handled the new width (a full relayout with word wrap or non-left
                // alignment, otherwise the horizontal range), so the rest of this pass is dropped.
                if (cw != GetClientWidth()) {
                    FBusy = false;
                    return;
                }
            }
        } else {
            // Same line count: only the lines of the paragraphs laid out here are repainted.
            InvalidateLines(from, FLayout.FirstLine(lastDone) + FLayout.LineCount(lastDone) - 1);
        }
        if (HandleAllocated() && !FPainter.OutputCanvas()) {
            if (caretDone) UpdateCaret();
            // The widest line matters for the horizontal range only without word wrap.
            if (FWidest.Width != oldMax && !FProps.WordWrap) UpdateHRange();
        }
    }
    FBusy = false;
    // Progress reaches 100 only after a pass starting at paragraph 0 that leaves FPending.First
    // past the last paragraph.
    if (OnProgress && FPending.First >= FStore.Count() && first == 0) {
        FBackground.SetProgress(100);
        OnProgress(this);
    }
}

// Every paragraph is marked as not laid out and the pending range becomes the whole text; what
// follows depends on the state and on the update mode.
void TParaMemo::ReformatAll() {
    FLayout.UnformatAll();
    FPainter.NewMeasureSetup();
    FWidest.Width = 0;
    FWidest.Line = -1;
    FPending.First = 0;
    FPending.Last = FStore.Count() - 1;
    // While loading, or inside BeginUpdate, only the marks are made.
    if ((FComponentState & csLoading) || FUpdateLock > 0) return;
    // Output to another canvas, or design time without a window: the whole text is laid out now.
    // First = Count with Last = -1 is the empty pending range that the First <= Last tests look
    // for.
    if (FPainter.OutputCanvas() || ((FComponentState & csDesigning) && !HandleAllocated())) {
        FormatParagraphs(0, FStore.Count() - 1, true);
        FPending.First = FStore.Count();
        FPending.Last = -1;
        return;
    }
    if (!HandleAllocated()) return;
    // umBackground posts a slice; umOnNeed leaves layout to the paints, caret updates and presses
    // that ask for their paragraph.
    switch (FProps.UpdateMode) {
        case umImmediate:
            FormatParagraphs(0, FStore.Count() - 1, true);
            FPending.First = FStore.Count();
            FPending.Last = -1;
            break;
        case umBackground: PostSlice(); break;
        case umOnNeed: break;
    }
}

void TParaMemo::ReformatAndRepaint() {
    ReformatAll();
    if (!HandleAllocated()) return;
    // The largest top that still shows the last line. Example: 100 lines and 30 visible give 71.
    int64_t maxTop = std::max<int64_t>(FLayout.LineCount() - FView.VisibleLines + 1, 0);
    if (GetTopLine() > maxTop) ScrollToLine(maxTop);
    Invalidate();
    Update();
    UpdateCaret();
}

void TParaMemo::ExtendPendingRange(int64_t firstParagraph, int32_t line, int64_t lastParagraph) {
    // No change recorded yet (FChgLastPara < 0): the first paragraph and line start at the text's
    // end so the minimums below take the new values.
    if (FChgLastPara < 0) {
        FChgFirstPara = FStore.Count();
        FChgFirstLine = FLayout.LineCount();
    }
    FChgFirstPara = std::min(FChgFirstPara, firstParagraph);
    // The first changed line is absolute: the paragraph's first display line plus the line inside
    // it.
    FChgFirstLine = std::min(FChgFirstLine, FLayout.FirstLine(firstParagraph) + line);
    FChgLastPara = std::max(FChgLastPara, lastParagraph);
    // Start/stop colouring is redone from this paragraph on.
    FLastCaughtUp = std::min(FLastCaughtUp, firstParagraph - 1);
    // The edit no longer counts as staying in one paragraph, so PostEditUpdate catches up
    // colouring and rebreaks the first paragraph whole.
    FSamePara = false;
}

// ---------------------------------------------------------------- after an edit

void TParaMemo::PostEditUpdate() {
    // The layout's progress and the change reach other windows: none of
    // them paints before the edit is over.
    TPaintLater editing;
    // Runs only when a change was recorded and the text is not empty; the change record is reset
    // either way.
    if (FChgFirstLine >= 0 && FChgLastPara >= 0 && FStore.Count() > 0) {
        const int64_t count = FStore.Count();
        const int64_t F = std::clamp<int64_t>(FChgFirstPara, 0, count - 1);
        int64_t last = std::clamp<int64_t>(FChgLastPara, F, count - 1);
        // c is the changed line inside paragraph F, never negative.
        const int32_t c = int32_t(std::clamp<int64_t>(FChgFirstLine - FLayout.FirstLine(F), 0, INT32_MAX));
        int width;
        TCanvas* dc = FPainter.MeasureCanvas(width);
        const int64_t linesBefore = FLayout.LineCount();
        const int64_t oldScrollY = FView.Y;
        const int oldMax = FWidest.Width;
        if (!FSamePara) StartStopCatchUp(F);
        int32_t fl = c, ll = 0;
        // fl enters as that line; the paragraph is rebroken whole when the edit reaches past F or
        // FSamePara is false.
        FormatParagraph(dc, true, width, F, fl, ll, last > F || !FSamePara);
        const int64_t firstChanged = FLayout.FirstLine(F) + fl;
        // The top position on F may now sit on another of F's lines.
        if (FTopPos->Placed() && FTopPos->ParagraphIndex() == F) FTopPos->ForgetLine();
        if (last > F) {
            // The paragraphs after F that the edit touched join the pending range for the
            // background.
            FPending.First = std::min(FPending.First, F + 1);
            FPending.Last = std::max(FPending.Last, last);
        }
        const int64_t top = GetTopLine();
        const int64_t screenEnd = top + FView.VisibleLines;
        // Paragraphs after the edit that start on screen and lack start/stop colouring are
        // coloured and join the range laid out here; the first one already coloured ends the walk.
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
            // FChgLineDelta, gathered during the edit, is added to the change this pass made.
            const int64_t lineDelta = FChgLineDelta + FLayout.LineCount() - linesBefore;
            if (FTopPos->Placed()) FView.Y = FTopPos->DisplayLine() * lh + oldScrollY % lh;
            int cw = GetClientWidth(), ch = GetClientHeight();
            if (lineDelta != 0 || FView.Y != oldScrollY) {
                // What lies below the change moved: it is drawn again.
                InvalidateLines(firstChanged, FLayout.LineCount() + FView.VisibleLines);
                UpdateScrollBars();
                SetScrollPos(sbVertical, int(FView.Y / FView.VUnit));
            } else {
                InvalidateLines(firstChanged, FLayout.FirstLine(last) + FLayout.LineCount(last) - 1);
            }
            // Without word wrap an unknown widest line (Line < 0) is looked for again.
            if (!FProps.WordWrap && FWidest.Line < 0) FBreaker.FindWidest();
            if (FWidest.Width != oldMax && ScrollBarShown(sbHorizontal)) UpdateHRange();
            // Paragraphs left for later, or a client size changed by the scroll bars, start the
            // background.
            if (last > F || cw != GetClientWidth() || ch != GetClientHeight()) StartBackground();
            UpdateCaret();
        }
    }
    // The change record goes back to empty (first line and paragraph at the text's end, last
    // paragraph -1), the state ExtendPendingRange tests for.
    FChgFirstLine = FLayout.LineCount();
    FChgFirstPara = FStore.Count();
    FChgLastPara = -1;
    FChgLineDelta = 0;
    // A pending range left from earlier also restarts the background.
    if (HandleAllocated() && FPending.First <= FPending.Last) StartBackground();
    Change();
}

// ---------------------------------------------------------------- background layout

void TParaMemo::PostSlice() { FBackground.Post(); }

void TParaMemo::StartBackground() { FBackground.Start(); }

void TParaMemo::BackgroundSlice(bool posted) { FBackground.Slice(posted); }

bool TParaMemo::PostBackgroundSlice() { return PostMessage(this, WM_PARA_BACKGROUND, 1, 0); }

void TParaMemo::LayOutInBackground(TCanvas* dc, bool first, int width, int64_t p) {
    const int64_t top = GetTopLine();
    const int64_t screenEnd = top + FView.VisibleLines;
    if (!(FStore.Flags(p) & pfStartStopApplied)) StartStopCatchUp(p);
    const int64_t fl0 = FLayout.FirstLine(p);
    const int32_t n0 = FLayout.LineCount(p);
    int32_t f = 0, l = 0;
    FormatParagraph(dc, first, width, p, f, l, true);
    const int32_t n1 = FLayout.LineCount(p);
    if (fl0 + std::max(n0, n1) > top && fl0 <= screenEnd) InvalidateLines(fl0, n0 == n1 ? fl0 + n1 - 1 : screenEnd + 1);
}

void TParaMemo::LaidOutInBackground(int64_t firstDone, int64_t lastDone, int64_t linesBefore, int oldWidest) {
    // After a background batch the scroll position is recomputed from the top position, but only
    // when the line count changed.
    FLayout.ForgetLines(firstDone, lastDone);
    if (FLayout.LineCount() != linesBefore && HandleAllocated()) {
        const int lh = std::max(1, FMetrics.LineHeight);
        if (FTopPos->Placed()) FView.Y = FTopPos->DisplayLine() * lh + FView.Y % lh;
        UpdateScrollBars();
        SetScrollPos(sbVertical, int(FView.Y / FView.VUnit));
    }
    // Lines laid out above the caret move it to another display line (its
    // place on the screen, the line its listeners show).
    if (!FSel.Caret().LineKnown() ||
        (FLayout.LineCount() != linesBefore && firstDone <= FSel.Caret().ParagraphIndex()))
        UpdateCaret();
    if (!FProps.WordWrap && FWidest.Width != oldWidest && HandleAllocated()) UpdateHRange();
}

// The local copy keeps the flag readable even if the control is destroyed while messages run; the
// result is the flag's value afterwards.
bool TParaMemo::LetEventsRun() {
    std::shared_ptr<bool> alive = FAlive;
    GetApplication().ProcessMessages();
    return *alive;
}

bool TParaMemo::ProgramClosing() { return GetApplication().GetTerminated(); }

// ---------------------------------------------------------------- words

void TParaMemo::SelectWord(bool toWordEnd) {
    // Delimiters are line ends and the configured separators.
    auto isDelim = [&](char c) { return c == '\r' || c == '\n' || FText.Separators.Contains(c); };
    const int64_t count = GetCharCount();
    auto charAt = [&](int64_t o) {
        FWork1->SetOffset(o);
        return FWork1->CharAt();
    };
    int64_t start = FSel.Start().GetOffset();
    int64_t s = start;
    // A caret just after a word takes that word, but one at a word's first
    // character (a double click on its left half) takes the word it is on.
    if (start >= count || isDelim(charAt(start)))
        while (s > 0 && isDelim(charAt(s - 1))) --s;
    while (s > 0 && !isDelim(charAt(s - 1))) --s;
    // The lines between the old and the new start are repainted.
    if (s != start) {
        int64_t oldLine = FSel.Start().DisplayLine();
        FSel.Start().SetOffset(s);
        InvalidateLines(FSel.Start().DisplayLine(), oldLine);
    }
    int64_t end = FSel.End().GetOffset();
    int64_t e = end;
    // With toWordEnd the end moves over word characters and, with pmoLargeWordSelect, over the
    // separators after them, stopping at a line end. Example: "foo  bar" with the caret at 1:
    // start 0, end 3, or 5 with large word select.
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
        int64_t oldLine = FSel.End().DisplayLine();
        FSel.End().SetOffset(e);
        InvalidateLines(oldLine, FSel.End().DisplayLine());
    }
    FSel.Recount();
}
