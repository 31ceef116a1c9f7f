// TParaBackground: lays out in slices, between input and painting, the
// paragraphs of a view that are not laid out yet (after a load, a change
// of width or font, an edit of many paragraphs), and keeps the progress
// the control reports meanwhile. What laying out a paragraph means, and
// what follows a slice, is the control's (TParaBackgroundSite).
#pragma once

#include <algorithm>
#include <cstdint>

#include "editor/ParaLineBreaker.h"
#include "editor/ParaPainter.h"
#include "editor/ParaProps.h"
#include "editor/model/ParaLayout.h"
#include "editor/model/ParaText.h"

// The paragraphs still to lay out: First to Last (none when First > Last).
struct TParaPendingRange {
    int64_t First = 0;
    int64_t Last = -1;
    bool Any() const { return First <= Last; }
    void Include(int64_t first, int64_t last) {
        First = std::min(First, first);
        Last = std::max(Last, last);
    }
    // Nothing pending in a text of Count paragraphs.
    void Clear(int64_t count) {
        First = count;
        Last = -1;
    }
    // Paragraphs A..B were replaced by paragraphs A..NewLast (Delta more
    // than before): the range follows the paragraphs, and covers the new
    // ones it reached into.
    void Replaced(int64_t a, int64_t b, int64_t delta, int64_t newLast) {
        if (First > a) First = First > b ? First + delta : a;
        if (Last > b) Last += delta;
        else if (Last >= a) Last = newLast;
    }
};

// What the background asks of the control it lays out for.
class TParaBackgroundSite {
public:
    // Drawing and layout are held back (an update lock).
    virtual bool BackgroundHeld() = 0;
    virtual bool BackgroundHasWindow() = 0;
    // Posts the message that runs the next slice; false when it could not.
    virtual bool PostBackgroundSlice() = 0;
    // Lays paragraph P out, measuring on Dc at Width (First: the first
    // of the slice), and asks for what it changed on the screen to be
    // drawn again.
    virtual void LayOutInBackground(TCanvas* dc, bool first, int width, int64_t p) = 0;
    // After a slice laid out paragraphs First..Last: the scroll bars and
    // the caret follow the lines (there were LinesBefore, and the widest
    // was OldWidest wide).
    virtual void LaidOutInBackground(int64_t first, int64_t last, int64_t linesBefore, int oldWidest) = 0;
    // The progress changed; told only when someone listens.
    virtual bool ProgressWanted() = 0;
    virtual void ProgressChanged() = 0;
    // Lets input and painting run; false when the control went meanwhile,
    // and nothing of it (the background included) may be touched.
    virtual bool LetEventsRun() = 0;
    // The program is closing: no more slices.
    virtual bool ProgramClosing() = 0;

protected:
    ~TParaBackgroundSite() = default;
};

class TParaBackground {
public:
    TParaBackground(const TParaText& text, const TParaLayout& layout, const TParaProps& props, TParaPainter& painter,
                    const TParaWidest& widest, TParaBackgroundSite& site)
        : FStore(text.Store()), FLayout(layout), FProps(props), FPainter(painter), FWidest(widest), FSite(site) {}

    TParaPendingRange& Pending() { return FPending; }
    const TParaPendingRange& Pending() const { return FPending; }

    // How far a long operation (layout, loading, saving) has come, 0 to
    // 100.
    int Progress() const { return FProgress; }
    void SetProgress(int percent) { FProgress = percent; }
    // Layout has reached paragraph P of Count: told at most every 300 ms.
    void ReportProgress(int64_t p, int64_t count);
    // Done: 100, told.
    void ReportDone();

    // Lays out what is pending as the update mode says: all of it now, a
    // slice now and the rest posted, or nothing until it is needed.
    void Start();
    // Posts a slice, unless one is posted already.
    void Post();
    // A slice: lays out for about 16 ms, then lets input and painting run
    // (when Posted) and posts what is left.
    void Slice(bool posted);
    // The posted slice's message arrived.
    void PostArrived() { FPosted = false; }

private:
    const TParagraphsList& FStore;
    const TParaLayout& FLayout;
    const TParaProps& FProps;
    TParaPainter& FPainter;
    const TParaWidest& FWidest;
    TParaBackgroundSite& FSite;
    TParaPendingRange FPending;
    bool FRunning = false;
    bool FPosted = false;
    uint64_t FProgressTick = 0;
    int FProgress = 100;
};
