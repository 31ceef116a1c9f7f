// The main window's results window: made on first use, owned by the window,
// showing the window's one results list, and placed beside the text when
// the program shows it.
#include "app/fmt.h"
#include "app/result.h"
#include "editor/CodeEdit.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WindowServices.h"

TFrmResults& TFrmFmt::NeedResults() {
    if (!FrmResults) {
        // Owned by the main window: it goes (ending any compiler run) when
        // the program ends.
        FrmResults = new TFrmResults(this, this, this);
        FrmResults->ShowList(&FResults);
        // Closed, it hands the keys back to the text.
        FrmResults->OnHide = [this](TObject*) { FocusActiveEditor(); };
    }
    return *FrmResults;
}

void TFrmFmt::ShowResults() {
    NeedResults();
    PlaceResults();
    FrmResults->Show();
    // The command that shows it may move the caret yet (Format puts it back
    // on its line of the new text): the place is checked again once the
    // command has ended.
    PostMessage(this, WM_PLACERESULTS, 0, 0);
}

void TFrmFmt::KeepCaretLineFree() {
    if (FrmResults && FrmResults->GetVisible()) PlaceResults();
}

void TFrmFmt::PlaceResults() {
    if (!FrmResults || FrmResults->PlacedByUser()) return;
    const TRect e = GetFrameExtents();
    const TRect main = Rect(GetLeft() - e.Left, GetTop() - e.Top, GetLeft() + GetWidth() + e.Right,
                            GetTop() + GetHeight() + e.Bottom);
    // The active text on the screen, and the caret's line across it as far
    // as it shows.
    TRect view, keep;
    if (TDocSheet* s = ActiveSheet(); s && s->Editor->HandleAllocated() && s->Editor->GetVisible()) {
        TCodeEdit& ed = *s->Editor;
        const TPoint origin = ClientToScreen(ed, TPoint{0, 0});
        view = Bounds(origin.X, origin.Y, ed.GetClientWidth(), ed.GetClientHeight());
        const TRect line = Bounds(origin.X, origin.Y + ed.GetCaretXY().Y, ed.GetClientWidth(), ed.GetLineHeight());
        keep = IntersectRect(line, view);
    }
    const TRect area = MonitorWorkAreaFromRect(main);
    FrmResults->PlaceFrame(ResultsPlace(FrmResults->WantedFrameSize(), main, area, view, keep));
}
