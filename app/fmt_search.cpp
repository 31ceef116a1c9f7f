// The Search menu.
#include "app/MenuTable.h"
#include "app/fmt.h"
#include "app/synglb.h"
#include "editor/CodeEdit.h"
#include "platform/core/FileUtils.h"

const TMenuTable& SearchMenuTable() {
    static const TMenuTable table = {
        {0, "&Search", "", "mnuSearch", &TFrmFmt::SearchMenuOpen},
        {1, "&Find...", "Ctrl+F", "mnuFind", nullptr},
        {1, "Find &Next", "F3", "mnuFindNext", nullptr},
        {1, "&Replace...", "Ctrl+R", "mnuReplace", nullptr},
        {1, "&Methods", "F2", "mnuMethods", nullptr},
        {1, "&Go to...", "Ctrl+G", "mnuGoto", nullptr},
        {1, "&Bookmarks", "", "mnuBookmarks", nullptr},
        {2, "&Set New Bookmark", "Ctrl+B", "mnuSetBookmark", nullptr},
        {1, "Match &Delimiter", "Ctrl+Alt+M", "mnuMatchDelimiter", &TFrmFmt::MatchDelimiterClick},
    };
    return table;
}

void TFrmFmt::SearchMenuOpen(TObject*) {
    // The method navigator lists the routines of a unit's source.
    const std::string ext = LowerCase(ExtractFileExt(GetActiveFileName()));
    EnableItem("mnuMethods", ext == ".pas" || ext == ".inc" || ext == ".int");
}

void TFrmFmt::MatchDelimiterClick(TObject*) {
    const std::string message = MatchDelimiter(*ActiveEditor());
    if (!message.empty()) Stat->GetPanel(0).SetText(message);
    UpdateCaretStatus();
}
