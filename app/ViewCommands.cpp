/*
 * Builds the View menu table and carries out its items by forwarding to the window's parts handed
 * to the constructor. The bars' visibility lives in the menu items' check marks. The background
 * colour goes to every open tab's editor and to the registry. The hex view opens a new tab.
 * Results, page stepping and the options dialog are plain calls on their owners.
 */
#include "app/ViewCommands.h"

#include "app/Document.h"
#include "app/MenuTable.h"
#include "app/Settings.h"
#include "app/Workspace.h"
#include "app/option.h"
#include "app/result.h"
#include "components/shell/RegistryEnhanced.h"
#include "editor/CodeEdit.h"
#include "platform/core/FileUtils.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"

const TMenuTable& ViewMenuTable() {
    static const TMenuTable table = {
        {0, "&View", "", "mnuView", nullptr},
        {1, "&Toolbar", "", "mnuToolbar", &TViewCommands::ViewToolbarClick, true},
        {1, "&Status Bar", "", "mnuStatusBar", &TViewCommands::ViewStatusBarClick, true},
        {1, "Method Toolbar", "", "mnuMethodToolbar", &TViewCommands::ViewMethodToolbarClick, true},
        {1, "&Background", "", "mnuBackground", &TViewCommands::ViewBackgroundClick},
        {1, "As &Hex", "", "mnuAsHex", &TViewCommands::ViewAsHexClick},
        {1, "&Results...", "", "mnuResults", &TViewCommands::ViewResultsClick},
        {1, "&Previous Page", "Ctrl+[", "mnuPreviousPage", &TViewCommands::ViewPreviousPageClick},
        {1, "&Next Page", "Ctrl+]", "mnuNextPage", &TViewCommands::ViewNextPageClick},
        {1, "&Options...", "", "mnuOptions", &TViewCommands::ViewOptionsClick},
    };
    return table;
}

TViewCommands::TViewCommands(TForm& window, TActiveDocument& active, TDocuments& documents, TResults& results,
                             TMenuItems& menus, TViewBars bars, TColorDialog& colorDialog, TRegistryEnhanced& registry,
                             TOptionsHost& options)
    : FWindow(window),
      FActive(active),
      FDocuments(documents),
      FResults(results),
      FMenus(menus),
      FBars(bars),
      FColorDialog(colorDialog),
      FRegistry(registry),
      FOptions(options) {}

// The check mark is flipped first and the bar then follows it, so the menu and the bar stay in
// step; an unknown item name leaves the bar as it is.
void TViewCommands::ToggleBar(const char* item, TControl& bar) {
    TMenuItem* m = FMenus.MenuItem(item);
    if (!m) return;
    m->SetChecked(!m->GetChecked());
    bar.SetVisible(m->GetChecked());
}

void TViewCommands::ViewToolbarClick(TObject*) { ToggleBar("mnuToolbar", FBars.MainToolbar); }

void TViewCommands::ViewStatusBarClick(TObject*) { ToggleBar("mnuStatusBar", FBars.StatusBar); }

void TViewCommands::ViewMethodToolbarClick(TObject*) { ToggleBar("mnuMethodToolbar", FBars.MethodToolbar); }

void TViewCommands::ViewBackgroundClick(TObject*) {
    // Cancel leaves every editor and the stored colour as they are.
    TCodeEdit& active = FActive.ActiveEditor();
    FColorDialog.SetColor(active.GetColor());
    if (!FColorDialog.Execute()) return;
    // White is the system's window colour, which follows its scheme.
    const TColor chosen = FColorDialog.GetColor();
    // The comparison is made on ColorToRGB, so a system colour that resolves to white is also
    // turned into clWindow.
    const TColor colour = ColorToRGB(chosen) == TColor(0xFFFFFF) ? clWindow : chosen;
    TDocumentList& docs = FDocuments.Documents();
    TDocSheet* was = docs.Active();
    // Each tab is activated before its editor gets the colour, back to front, which leaves tab 0
    // active at the end; hence the restore below.
    for (int i = docs.Count() - 1; i >= 0; --i) {
        TDocSheet* doc = docs.At(i);
        docs.Activate(doc);
        doc->Editor->SetColor(colour);
    }
    // The user goes on typing in the tab they were in.
    FDocuments.ActivateDocument(was ? was : docs.Active());
    // New tabs read the colour from the store.
    FRegistry.SetKey(FmtSettingsKey);
    FRegistry.SetRootKey(hkCurrentUser);
    // The colour is read back from the editor as RGB, so a choice of clWindow is stored as its
    // current RGB value, not as the system colour.
    FRegistry.WriteValue("bg", TVariant(int(ColorToRGB(FActive.ActiveEditor().GetColor()))));
}

void TViewCommands::ViewAsHexClick(TObject*) {
    const std::string name = FActive.GetActiveFileName();
    // The name is recorded even when the file is not on disk.
    FDocuments.SetLastFile(name);
    if (!OnDisk(name)) {
        ShowMessage("You need to save the file before hex viewing can work");
        return;
    }
    // The tab is named after the file with a .hex extension, so main.cpp opens as main.hex; the
    // sheet is then taken as the newest document.
    FDocuments.NewTab(ChangeFileExt(name, ".hex"));
    TDocSheet* sheet = FDocuments.Documents().Newest();
    sheet->HexView = true;
    sheet->Editor->LoadHexView(name);
    FDocuments.ActivateDocument(sheet);
}

void TViewCommands::ViewResultsClick(TObject*) { FResults.ShowResults(); }

void TViewCommands::ViewPreviousPageClick(TObject*) { FDocuments.SelectNextPage(false); }

void TViewCommands::ViewNextPageClick(TObject*) { FDocuments.SelectNextPage(true); }

void TViewCommands::ViewOptionsClick(TObject*) {
    // A modal dialog on the stack, owned by the window; it is gone when this method returns.
    TFrmOpt dialog(&FWindow, FOptions);
    dialog.Execute();
}
