// The Edit menu.
#include "app/EditCommands.h"
#include "app/InsertCommands.h"
#include "app/MenuTable.h"
#include "app/fmt.h"
#include "editor/CodeEdit.h"
#include "platform/ui/Screen.h"

// Rows give level, caption, shortcut, item name and handler; level-2 rows sit under the level-1
// row above them, whose handler is null. Handlers that alter the text go through ChangingText,
// while Copy, Select All, Code Template, Word Wrap and Mark Clean are bound directly.
const TMenuTable& EditMenuTable() {
    static const TMenuTable table = {
        {0, "&Edit", "", "mnuEdit", &TFrmFmt::EditMenuOpen},
        {1, "Redo", "Shift+Ctrl+Z", "mnuRedo", ChangingText(&TEditCommands::Redo)},
        {1, "Und&o", "Ctrl+Z", "mnuUndo", ChangingText(&TEditCommands::Undo)},
        {1, "C&ut", "", "mnuCut", ChangingText(&TEditCommands::Cut)},
        {1, "&Copy", "", "mnuCopy", &TEditCommands::Copy},
        {1, "&Paste", "", "mnuPaste", ChangingText(&TEditCommands::Paste)},
        {1, "&Delete", "Ctrl+Del", "mnuDelete", ChangingText(&TEditCommands::Delete)},
        {1, "Select &All", "Ctrl+A", "mnuSelectAll", &TEditCommands::SelectAll},
        {1, "Code &Template", "", "mnuCodeTemplate", &TInsertCommands::CodeTemplateClick},
        {1, "C&hange Case", "", "mnuChangeCase", nullptr},
        {2, "&Upper Case", "Ctrl+U", "mnuUpperCase", ChangingText(&TEditCommands::UpperCase)},
        {2, "Lower Case", "Ctrl+L", "mnuLowerCase", ChangingText(&TEditCommands::LowerCase)},
        {2, "Capitalise", "", "mnuCapitalise", ChangingText(&TEditCommands::Capitalise)},
        {1, "&Trim", "", "mnuTrim", nullptr},
        {2, "Trim &Right Spaces", "", "mnuTrimRight", ChangingText(&TEditCommands::TrimRight)},
        {2, "Trim &Left Spaces", "", "mnuTrimLeft", ChangingText(&TEditCommands::TrimLeft)},
        {2, "Trim &Both", "", "mnuTrimBoth", ChangingText(&TEditCommands::TrimBoth)},
        {1, "&Number Lines", "", "mnuNumberLines", ChangingText(&TEditCommands::NumberLines)},
        {1, "Sort File", "", "mnuSortFile", nullptr},
        {2, "Ascending", "", "mnuSortAscending", ChangingText(&TEditCommands::SortAscending)},
        {2, "Descending", "", "mnuSortDescending", ChangingText(&TEditCommands::SortDescending)},
        {1, "&Word Wrap", "", "mnuWordWrap", &TFrmFmt::WordWrapClick},
        {1, "Block Indent", "", "mnuBlockIndent", nullptr},
        {2, "&Indent", "Shift+Ctrl+I", "mnuBlockIndentIn", ChangingText(&TEditCommands::BlockIndent)},
        {2, "&Unindent", "Shift+Ctrl+U", "mnuBlockIndentOut", ChangingText(&TEditCommands::BlockUnindent)},
        {1, "Character Indent", "", "mnuCharIndent", nullptr},
        {2, "&Indent", "Shift+Ctrl+1", "mnuCharIndentIn", ChangingText(&TEditCommands::CharacterIndent)},
        {2, "&Unindent", "Shift+Ctrl+0", "mnuCharIndentOut", ChangingText(&TEditCommands::CharacterUnindent)},
        {1, "&Quote String", "", "mnuQuoteString", ChangingText(&TEditCommands::QuoteString)},
        {1, "&Remove Quotes", "", "mnuRemoveQuotes", ChangingText(&TEditCommands::RemoveQuotes)},
        {1, "&Mark Clean", "", "mnuMarkClean", &TFrmFmt::MarkCleanClick},
    };
    return table;
}

// This beeps and then clears the modified flag. It also empties status panel 3, which FileNewClick
// empties too when it clears the flag. Refreshing the toolbar then turns Save off, because that
// button follows GetModified.
void TFrmFmt::MarkCleanClick(TObject*) {
    Beep();
    ActiveEditor().SetModified(false);
    Stat->GetPanel(3).SetText("");
    UpdateToolButtons();
}


void TFrmFmt::EditMenuOpen(TObject*) {
    // The state is asked for each time the menu opens, so the items follow the active tab and its
    // current selection.
    const TEditMenuState state = EditCommands().EditMenuOpen();
    EnableItem("mnuUndo", state.Undo);
    EnableItem("mnuRedo", state.Redo);
    // Code Template is enabled only together with a selection, just like Cut, Copy and Delete.
    for (const char* name : {"mnuCut", "mnuCopy", "mnuDelete", "mnuCodeTemplate"}) EnableItem(name, state.Selection);
    EnableItem("mnuRemoveQuotes", state.RemoveQuotes);
    // Each tab wraps or not on its own: the check shows the active one's.
    if (TMenuItem* m = MenuItem("mnuWordWrap")) m->SetChecked(ActiveEditor().GetWordWrap());
}

void TFrmFmt::WordWrapClick(TObject*) {
    // The menu item itself is passed to WordWrap so its check mark can follow the toggle; if the
    // item is not found, nothing is done.
    if (TMenuItem* m = MenuItem("mnuWordWrap")) EditCommands().WordWrap(*m);
}
