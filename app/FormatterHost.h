// The main window as the formatting engine's host: an adapter that shows a
// run's progress on the window's progress bar, its status text in the
// first panel of the status bar, and adds its messages to the results list.
#pragma once

#include <cstdint>
#include <string>

#include "engine/FormatHost.h"

class TProgressBar;
class TStatusBar;
class TResultsList;

class TFormatterHost : public TFormatHost {
public:
    TFormatterHost(TProgressBar& bar, TStatusBar& status, TResultsList& results);

    void ProgressShow(int64_t max) override;
    void ProgressPosition(int64_t position) override;
    void ProgressHide() override;
    void SetStatusText(const std::string& text) override;
    void AddResult(const std::string& line) override;
    void ClearResults() override;
    void RefreshResults() override;

private:
    TProgressBar& FBar;
    TStatusBar& FStatus;
    TResultsList& FResults;
    // The bar is painted again only when its filled part grows by a step.
    int64_t FStep = 1;
    int64_t FShown = -1;
};
