// The main window's results window: made on first use, owned by the window,
// showing the window's one results list.
#include "app/fmt.h"
#include "app/result.h"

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
