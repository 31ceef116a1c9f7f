/*
 * Builds the Tools menu table and carries out its items through the window, active document, menus
 * and file commands handed to the constructor. The ASCII chart gets a callback rather than an
 * editor, so each time it calls back it reaches whichever editor is active then. Transfer tools
 * are added to the Tools menu by BuildTransferToolsMenu; each click rereads the tool list and
 * picks the tool by the item's Tag.
 */
#include "app/ToolCommands.h"

#include "app/FileCommands.h"
#include "app/MenuTable.h"
#include "app/Workspace.h"
#include "app/tools/ascii_chart/AsciiChart.h"
#include "app/tools/launchers/Launchers.h"
#include "app/tools/version_editor/vered.h"
#include "editor/CodeEdit.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"

const TMenuTable& ToolsMenuTable() {
    static const TMenuTable table = {
        {0, "&Tools", "", "mnuTools", nullptr},
        {1, "Ascii Chart", "Ctrl+Alt+A", "mnuAsciiChart", &TToolCommands::AsciiChartClick},
        {1, "&Version Editor...", "", "mnuVersionEditor", &TToolCommands::VersionEditorClick},
        {1, "&Explorer", "Ctrl+E", "mnuExplorer", &TToolCommands::ExplorerClick},
    };
    return table;
}

TToolCommands::TToolCommands(TForm& window, TActiveDocument& active, TMenuItems& menus, TFileCommands& file)
    : FWindow(window), FActive(active), FMenus(menus), FFile(file) {}

void TToolCommands::AsciiChartClick(TObject*) {
    ShowAsciiChart(&FWindow, [this]() -> TParaMemo* { return &FActive.ActiveEditor(); });
}

void TToolCommands::VersionEditorClick(TObject*) { ShowVersionEditor(&FWindow); }

void TToolCommands::ExplorerClick(TObject*) { ExploreFolder(FActive.GetActiveFileName()); }

void TToolCommands::BuildTransferToolsMenu() {
    ::BuildTransferToolsMenu(FMenus.MenuItem("mnuTools"), [this](TObject* s) { TransferToolClick(s); });
}

void TToolCommands::TransferToolClick(TObject* sender) {
    auto* item = dynamic_cast<TMenuItem*>(sender);
    const std::vector<TTransferTool> tools = ReadTransferTools();
    // The list is read again on every click, so an item whose Tag no longer indexes it does
    // nothing.
    if (!item || item->Tag < 0 || item->Tag >= int(tools.size())) return;
    TCodeEdit& ed = FActive.ActiveEditor();
    TTransferContext context;
    context.FileName = FActive.GetActiveFileName();
    context.Row = int(ed.GetSelLine()) + 1;
    context.Column = int(ed.GetSelCol()) + 1;
    context.CurToken = ed.WordAtCaret();
    context.SaveAll = [this] { FFile.FileSaveAllClick(nullptr); };
    context.Save = [this] { FFile.FileSaveClick(nullptr); };
    RunTransferTool(tools[size_t(item->Tag)], context);
}
