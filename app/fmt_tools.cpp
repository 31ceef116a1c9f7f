// The Tools menu: the ASCII chart, the version editor, the file manager
// and the IDE's transfer tools.
#include "app/MenuTable.h"
#include "app/FileCommands.h"
#include "app/fmt.h"
#include "app/tools/ascii_chart/AsciiChart.h"
#include "app/tools/launchers/Launchers.h"
#include "app/tools/version_editor/vered.h"
#include "editor/CodeEdit.h"

// Each row gives the menu level (0 for the menu itself, 1 for its items), the caption, the
// shortcut, the item's name and the handler a click runs.
const TMenuTable& ToolsMenuTable() {
    static const TMenuTable table = {
        {0, "&Tools", "", "mnuTools", nullptr},
        {1, "Ascii Chart", "Ctrl+Alt+A", "mnuAsciiChart", &TFrmFmt::AsciiChartClick},
        {1, "&Version Editor...", "", "mnuVersionEditor", &TFrmFmt::VersionEditorClick},
        {1, "&Explorer", "Ctrl+E", "mnuExplorer", &TFrmFmt::ExplorerClick},
    };
    return table;
}

void TFrmFmt::AsciiChartClick(TObject*) {
    // The chart is given a function rather than an editor, so it reaches whichever editor is
    // active when it needs one.
    ShowAsciiChart(this, [this]() -> TParaMemo* { return &ActiveEditor(); });
}

void TFrmFmt::VersionEditorClick(TObject*) { ShowVersionEditor(this); }

void TFrmFmt::ExplorerClick(TObject*) { ExploreFolder(GetActiveFileName()); }

void TFrmFmt::BuildTransferToolsMenu() {
    ::BuildTransferToolsMenu(MenuItem("mnuTools"), [this](TObject* s) { TransferToolClick(s); });
}

void TFrmFmt::TransferToolClick(TObject* sender) {
    auto* item = dynamic_cast<TMenuItem*>(sender);
    // The tools are read again on every click, and the item's Tag indexes into that list; a
    // missing item or a Tag out of range runs nothing.
    const std::vector<TTransferTool> tools = ReadTransferTools();
    if (!item || item->Tag < 0 || item->Tag >= int(tools.size())) return;
    TCodeEdit& ed = ActiveEditor();
    TTransferContext context;
    context.FileName = GetActiveFileName();
    context.Row = int(ed.GetSelLine()) + 1;
    context.Column = int(ed.GetSelCol()) + 1;
    context.CurToken = ed.WordAtCaret();
    // Saving is handed over as callbacks, so the tool saves only if it asks to before it runs.
    context.SaveAll = [this] { Commands().File().FileSaveAllClick(nullptr); };
    context.Save = [this] { Commands().File().FileSaveClick(nullptr); };
    RunTransferTool(tools[size_t(item->Tag)], context);
}
