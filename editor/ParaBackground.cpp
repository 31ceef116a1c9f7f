// Laying out in the background, a slice at a time.
#include "editor/ParaBackground.h"

#include <chrono>
#include <optional>

#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"

namespace {

// How long a background slice lays out.
constexpr std::chrono::milliseconds kSliceLayout{16};

}  // namespace

void TParaBackground::ReportProgress(int64_t p, int64_t count) {
    if (!FSite.ProgressWanted() || GetTickCount64() - FProgressTick <= 300) return;
    FProgress = count > 0 ? int(p * 100 / count) : 0;
    if (FProgress >= 100) FProgress = 99;
    FSite.ProgressChanged();
    FProgressTick = GetTickCount64();
}

void TParaBackground::ReportDone() {
    FProgress = 100;
    if (FSite.ProgressWanted()) FSite.ProgressChanged();
}

void TParaBackground::Post() {
    if (FPosted || !FSite.BackgroundHasWindow()) return;
    FPosted = FSite.PostBackgroundSlice();
}

void TParaBackground::Start() {
    if (!FPending.Any() || FSite.BackgroundHeld()) return;
    switch (FProps.UpdateMode) {
        case umImmediate:
            while (FPending.Any() && FPending.First < FStore.Count()) Slice(false);
            break;
        case umBackground:
            if (!FRunning) Slice(false);
            else Post();
            break;
        case umOnNeed: break;
    }
}

void TParaBackground::Slice(bool posted) {
    if (FSite.BackgroundHeld()) return;
    FRunning = true;
    // Its progress reports run in the middle of layout, often of an edit's;
    // the events let through at its end paint as they like.
    std::optional<TPaintLater> laying(std::in_place);
    const int64_t count = FStore.Count();
    if (FPending.First < count && FPending.Any()) {
        // A slice may take 25 ms: it lays out for 16 and keeps the rest for
        // what follows it (scroll bars, the caret) and for a machine busy
        // with other work, whose scheduler may hold it up for a while.
        using Clock = std::chrono::steady_clock;
        const Clock::time_point deadline = Clock::now() + kSliceLayout;
        int width;
        TCanvas* dc = FPainter.MeasureCanvas(width);
        const int64_t linesBefore = FLayout.LineCount();
        const int oldWidest = FWidest.Width;
        int64_t firstDone = -1, lastDone = -1;
        bool first = true;
        // The clock is read every few paragraphs, or after a long one.
        int64_t sinceCheck = 0;
        auto timeLeft = [&] {
            if (sinceCheck < 1024) return true;
            sinceCheck = 0;
            return Clock::now() < deadline;
        };
        while (FPending.Any() && FPending.First < count && timeLeft()) {
            sinceCheck += 512;
            const int64_t p = FPending.First;
            ReportProgress(p, count);
            if (!FLayout.Formatted(p)) {
                FSite.LayOutInBackground(dc, first, width, p);
                sinceCheck += FStore.Length(p);
                first = false;
                if (firstDone < 0) firstDone = p;
                lastDone = p;
            }
            ++FPending.First;
            // The work follows text that is not laid out yet.
            if (!FPending.Any() && FPending.First < count && !FLayout.Formatted(FPending.First)) ++FPending.Last;
        }
        if (firstDone >= 0) FSite.LaidOutInBackground(firstDone, lastDone, linesBefore, oldWidest);
    }
    if (!FPending.Any() || FPending.First >= count) {
        FRunning = false;
        FPending.Clear(count);
        ReportDone();
        return;
    }
    if (FProps.UpdateMode != umBackground || !FSite.BackgroundHasWindow()) {
        FRunning = false;
        return;
    }
    if (posted) {
        // Input and painting go first; the control may be gone after.
        laying.reset();
        if (!FSite.LetEventsRun()) return;
        if (FSite.ProgramClosing() || FProps.UpdateMode != umBackground || !FSite.BackgroundHasWindow()) {
            FRunning = false;
            return;
        }
    }
    // A slice run directly (after an edit, a mode change) must also leave
    // its continuation behind, or the rest would never be laid out.
    Post();
}
