// The View menu: the toolbars and the status bar shown or hidden, the hex
// view, the results window and the page keys.
#include "app/MenuTable.h"
#include "app/fmt.h"
#include "app/option.h"
#include "app/result.h"
#include "editor/CodeEdit.h"
#include "platform/core/FileUtils.h"

const TMenuTable& ViewMenuTable() {
    static const TMenuTable table = {
        {0, "&View", "", "mnuView", nullptr},
        {1, "&Toolbar", "", "mnuToolbar", &TFrmFmt::ViewToolbarClick, true},
        {1, "&Status Bar", "", "mnuStatusBar", &TFrmFmt::ViewStatusBarClick, true},
        {1, "Method Toolbar", "", "mnuMethodToolbar", &TFrmFmt::ViewMethodToolbarClick, true},
        {1, "&Background", "", "mnuBackground", &TFrmFmt::ViewBackgroundClick},
        {1, "As &Hex", "", "mnuAsHex", &TFrmFmt::ViewAsHexClick},
        {1, "&Results...", "", "mnuResults", &TFrmFmt::ViewResultsClick},
        {1, "&Previous Page", "Ctrl+[", "mnuPreviousPage", &TFrmFmt::ViewPreviousPageClick},
        {1, "&Next Page", "Ctrl+]", "mnuNextPage", &TFrmFmt::ViewNextPageClick},
        {1, "&Options...", "", "mnuOptions", &TFrmFmt::ViewOptionsClick},
    };
    return table;
}

void TFrmFmt::ViewToolbarClick(TObject*) {
    TMenuItem* m = MenuItem("mnuToolbar");
    if (!m) return;
    // The check is flipped first and the bar's visibility then follows it, so item and bar cannot
    // disagree; a missing item changes nothing.
    m->SetChecked(!m->GetChecked());
    MainToolbar->SetVisible(m->GetChecked());
}

void TFrmFmt::ViewStatusBarClick(TObject*) {
    TMenuItem* m = MenuItem("mnuStatusBar");
    if (!m) return;
    m->SetChecked(!m->GetChecked());
    Stat->SetVisible(m->GetChecked());
}

void TFrmFmt::ViewMethodToolbarClick(TObject*) {
    TMenuItem* m = MenuItem("mnuMethodToolbar");
    if (!m) return;
    m->SetChecked(!m->GetChecked());
    MthBar->SetVisible(m->GetChecked());
}

void TFrmFmt::ViewBackgroundClick(TObject*) {
    // Cancel leaves every editor and the stored colour as they are.
    TCodeEdit& active = ActiveEditor();
    ColorDialog1->SetColor(active.GetColor());
    if (!ColorDialog1->Execute()) return;
    // White is the system's window colour, which follows its scheme.
    const TColor chosen = ColorDialog1->GetColor();
    // Any colour that is white in RGB becomes clWindow, so 0xFFFFFF and a white system colour are
    // stored alike.
    const TColor colour = ColorToRGB(chosen) == TColor(0xFFFFFF) ? clWindow : chosen;
    for (int i = FDocuments->Count() - 1; i >= 0; --i) {
        TDocSheet* doc = FDocuments->At(i);
        // Each sheet is activated before its editor is recoloured, then ActiveSheetChanged brings
        // the window up to date with the active sheet.
        FDocuments->Activate(doc);
        doc->Editor->SetColor(colour);
    }
    ActiveSheetChanged();
    BackgroundText = IntToStr(int(colour));
    Reg->SetKey(FmtSettingsKey);
    Reg->SetRootKey(hkCurrentUser);
    // The stored value is the active editor's colour in RGB, so clWindow is saved as the RGB value
    // it has now.
    Reg->WriteValue("bg", TVariant(int(ColorToRGB(ActiveEditor().GetColor()))));
}

void TFrmFmt::ViewAsHexClick(TObject*) {
    const std::string name = GetActiveFileName();
    // Remembered even when the file is not on disk and no hex tab opens.
    LastFile = name;
    if (!OnDisk(name)) {
        ShowMessage("You need to save the file before hex viewing can work");
        return;
    }
    NewTab(ChangeFileExt(name, ".hex"));
    // The sheet NewTab just made is the newest; it is marked read-only as a hex view before the
    // dump is loaded into it.
    TDocSheet* sheet = FDocuments->Newest();
    sheet->HexView = true;
    sheet->Editor->LoadHexView(name);
    ActiveSheetChanged();
}

void TFrmFmt::ViewResultsClick(TObject*) { NeedResults().Show(); }

void TFrmFmt::ViewPreviousPageClick(TObject*) {
    PgeCtrl->SelectNextPage(false);
    ActiveSheetChanged();
}

void TFrmFmt::ViewNextPageClick(TObject*) {
    PgeCtrl->SelectNextPage(true);
    ActiveSheetChanged();
}

void TFrmFmt::ViewOptionsClick(TObject*) {
    const std::unique_ptr<TOptionsHost> host = MainWindowOptions(*this);
    // The host is made for this dialog only and outlives it, since the dialog keeps a reference to
    // it.
    TFrmOpt dialog(this, *host);
    dialog.Execute();
}
