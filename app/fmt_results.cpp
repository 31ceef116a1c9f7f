// The main window's results list. The formatter reaches it through the
// host's results calls; the results window shows it. The host's own list
// always holds what the window shows, so whatever reads the results sees
// one list whether or not the window was ever made.
#include "app/fmt.h"
#include "app/result.h"

void TFrmFmt::AddResult(const std::string& line) {
    TFormatHost::AddResult(line);
    if (FrmResults) FrmResults->FmRes->GetItems().Add(line);
}

void TFrmFmt::ClearResults() {
    TFormatHost::ClearResults();
    if (FrmResults) FrmResults->FmRes->GetItems().Clear();
}

void TFrmFmt::RefreshResults() {
    if (FrmResults) FrmResults->FmRes->Update();
}

TFrmResults& TFrmFmt::NeedResults() {
    if (!FrmResults) {
        // Owned by the main window: it goes (ending any compiler run) when
        // the program ends.
        FrmResults = new TFrmResults(this);
        FrmResults->FmRes->GetItems().Assign(Results());
        FrmResults->OnListChange = [this](TObject*) {
            if (FrmResults) Results().Assign(FrmResults->FmRes->GetItems());
        };
    }
    return *FrmResults;
}

void TFrmFmt::ViewResultsClick(TObject*) { NeedResults().Show(); }
