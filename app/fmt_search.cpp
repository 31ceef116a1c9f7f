// The Search menu.
#include "app/EditCommands.h"
#include "app/MenuTable.h"
#include "app/fmt.h"
#include "app/synglb.h"
#include "app/tools/shared/activetext.h"
#include "app/tools/method_navigator/mnavexp.h"
#include "editor/CodeEdit.h"
#include "platform/core/FileUtils.h"

// Replace is wrapped in ChangingText so the click first checks that the document is writable.
// Bookmarks has no handler, but it stays enabled because its child has one.
const TMenuTable& SearchMenuTable() {
    static const TMenuTable table = {
        {0, "&Search", "", "mnuSearch", &TFrmFmt::SearchMenuOpen},
        {1, "&Find...", "Ctrl+F", "mnuFind", &TEditCommands::Find},
        {1, "Find &Next", "F3", "mnuFindNext", &TEditCommands::FindNext},
        {1, "&Replace...", "Ctrl+R", "mnuReplace", ChangingText(&TEditCommands::Replace)},
        {1, "&Methods", "F2", "mnuMethods", &TFrmFmt::MethodsClick},
        {1, "&Go to...", "Ctrl+G", "mnuGoto", &TEditCommands::GoTo},
        {1, "&Bookmarks", "", "mnuBookmarks", nullptr},
        {2, "&Set New Bookmark", "Ctrl+B", "mnuSetBookmark", &TFrmFmt::SetBookmarkClick},
        {1, "Match &Delimiter", "Ctrl+Alt+M", "mnuMatchDelimiter", &TFrmFmt::MatchDelimiterClick},
    };
    return table;
}

// The status text changes only when MatchDelimiter returns a message; the caret panels are
// refreshed either way.
void TFrmFmt::MatchDelimiterClick(TObject*) {
    const std::string message = MatchDelimiter(ActiveEditor());
    if (!message.empty()) Stat->GetPanel(0).SetText(message);
    UpdateCaretStatus();
}

void TFrmFmt::SearchMenuOpen(TObject*) {
    // Methods stays enabled only for names that IsMethodListFile accepts.
    EnableItem("mnuMethods", IsMethodListFile(GetActiveFileName()));
}

void TFrmFmt::MethodsClick(TObject*) {
    // The unique_ptr keeps the text alive for the whole navigator call.
    std::unique_ptr<TActiveText> text = EditorText(ActiveEditor());
    ShowMethodNavigator(*text);
    UpdateCaretStatus();
}

void TFrmFmt::SetBookmarkClick(TObject*) {
    // Nothing happens if the Bookmarks item was never built.
    if (TMenuItem* m = MenuItem("mnuBookmarks")) EditCommands().SetNewBookmark(*m);
}
