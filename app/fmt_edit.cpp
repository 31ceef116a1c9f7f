// The Edit menu.
#include "app/MenuTable.h"
#include "app/fmt.h"
#include "app/tools/autadd.h"
#include "app/tools/autotext.h"
#include "editor/CodeEdit.h"
#include "platform/ui/Screen.h"

const TMenuTable& EditMenuTable() {
    static const TMenuTable table = {
        {0, "&Edit", "", "mnuEdit", nullptr},
        {1, "Redo", "Shift+Ctrl+Z", "mnuRedo", nullptr},
        {1, "Und&o", "Ctrl+Z", "mnuUndo", nullptr},
        {1, "C&ut", "", "mnuCut", nullptr},
        {1, "&Copy", "", "mnuCopy", nullptr},
        {1, "&Paste", "", "mnuPaste", nullptr},
        {1, "&Delete", "Ctrl+Del", "mnuDelete", nullptr},
        {1, "Select &All", "Ctrl+A", "mnuSelectAll", nullptr},
        {1, "Code &Template", "", "mnuCodeTemplate", &TFrmFmt::CodeTemplateClick},
        {1, "C&hange Case", "", "mnuChangeCase", nullptr},
        {2, "&Upper Case", "Ctrl+U", "mnuUpperCase", nullptr},
        {2, "Lower Case", "Ctrl+L", "mnuLowerCase", nullptr},
        {2, "Capitalise", "", "mnuCapitalise", nullptr},
        {1, "&Trim", "", "mnuTrim", nullptr},
        {2, "Trim &Right Spaces", "", "mnuTrimRight", nullptr},
        {2, "Trim &Left Spaces", "", "mnuTrimLeft", nullptr},
        {2, "Trim &Both", "", "mnuTrimBoth", nullptr},
        {1, "&Number Lines", "", "mnuNumberLines", nullptr},
        {1, "Sort File", "", "mnuSortFile", nullptr},
        {2, "Ascending", "", "mnuSortAscending", nullptr},
        {2, "Descending", "", "mnuSortDescending", nullptr},
        {1, "&Word Wrap", "", "mnuWordWrap", nullptr},
        {1, "Block Indent", "", "mnuBlockIndent", nullptr},
        {2, "&Indent", "Shift+Ctrl+I", "mnuBlockIndentIn", nullptr},
        {2, "&Unindent", "Shift+Ctrl+U", "mnuBlockIndentOut", nullptr},
        {1, "Character Indent", "", "mnuCharIndent", nullptr},
        {2, "&Indent", "Shift+Ctrl+1", "mnuCharIndentIn", nullptr},
        {2, "&Unindent", "Shift+Ctrl+0", "mnuCharIndentOut", nullptr},
        {1, "&Quote String", "", "mnuQuoteString", nullptr},
        {1, "&Remove Quotes", "", "mnuRemoveQuotes", nullptr},
        {1, "&Mark Clean", "", "mnuMarkClean", &TFrmFmt::MarkCleanClick},
    };
    return table;
}

void TFrmFmt::MarkCleanClick(TObject*) {
    Beep();
    ActiveEditor()->SetModified(false);
    Stat->GetPanel(3).SetText("");
}

void TFrmFmt::CodeTemplateClick(TObject*) {
    const std::string code = ActiveEditor()->GetSelText();
    TFrmAutAdd dlg(this);
    if (dlg.ShowModal() != mrOk) return;
    TAutoText templates;
    templates.AddWithCode(dlg.EdtName->GetText(), dlg.EdtDescription->GetText(), code);
    BuildAutoTextMenu();
}
