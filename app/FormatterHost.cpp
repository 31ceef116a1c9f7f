#include "app/FormatterHost.h"

#include <algorithm>
#include <climits>

#include "app/ResultsList.h"
#include "platform/ui/ComCtrls.h"

TFormatterHost::TFormatterHost(TProgressBar& bar, TStatusBar& status, TResultsList& results)
    : FBar(bar), FStatus(status), FResults(results) {}

void TFormatterHost::ProgressShow(int64_t max) {
    FBar.SetMax(int(std::clamp<int64_t>(max, 1, INT_MAX)));
    FBar.SetPosition(0);
    FBar.SetVisible(true);
    FBar.Update();
    // A step is a pixel of the bar: a run over millions of lines paints it
    // a few hundred times, not once for every few lines.
    FStep = std::max<int64_t>(1, FBar.GetMax() / std::max(1, FBar.GetWidth()));
    FShown = 0;
}

void TFormatterHost::ProgressPosition(int64_t position) {
    const int64_t p = std::clamp<int64_t>(position, 0, FBar.GetMax());
    if (p / FStep == FShown / FStep && p >= FShown) return;
    FShown = p;
    FBar.SetPosition(int(p));
    FBar.Update();
}

void TFormatterHost::ProgressHide() { FBar.SetVisible(false); }

void TFormatterHost::SetStatusText(const std::string& text) {
    FStatus.GetPanel(0).SetText(text);
    FStatus.Update();
}

void TFormatterHost::AddResult(const std::string& line) { FResults.Add(line); }

void TFormatterHost::ClearResults() { FResults.Clear(); }

void TFormatterHost::RefreshResults() { FResults.Refresh(); }
