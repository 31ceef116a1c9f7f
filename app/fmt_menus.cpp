// The main window's menus: every caption and shortcut of the main menu and
// of the editors' popup menu in one table each. An item is built once its
// command exists (a handler in the table); a submenu or menu with no built
// item is left out. A top menu's handler runs when it opens, and before a
// shortcut of one of its items fires: that is where items are enabled.
#include "app/fmt.h"

#include <vector>

namespace {

using THandler = void (TFrmFmt::*)(TObject*);

struct TMenuEntry {
    int Level;              // 0 a menu of the bar, 1 its item, 2 a submenu's item
    const char* Caption;
    const char* ShortCut;   // as ShortCutToText writes it
    const char* Name;       // for MenuItem(); may be empty
    THandler Handler;       // null: the command is not built yet
    bool Checked = false;
    int Tag = 0;
};

const TMenuEntry MainMenuTable[] = {
    {0, "&File", "", "mnuFile", &TFrmFmt::FileMenuOpen},
    {1, "&New", "Ctrl+N", "mnuNew", nullptr},
    {1, "&Open...", "Ctrl+O", "mnuOpen", &TFrmFmt::FileOpenClick},
    {1, "&Reload", "", "mnuReload", &TFrmFmt::FileReloadClick},
    {1, "&Save", "Ctrl+S", "mnuSave", &TFrmFmt::FileSaveClick},
    {1, "Save &As...", "", "mnuSaveAs", &TFrmFmt::FileSaveAsClick},
    {1, "Sa&ve All", "", "mnuSaveAll", &TFrmFmt::FileSaveAllClick},
    {1, "Se&nd...", "", "mnuSend", nullptr},
    {1, "&Close", "Ctrl+F4", "mnuClose", &TFrmFmt::FileCloseClick},
    {1, "Clos&e All", "", "mnuCloseAll", &TFrmFmt::FileCloseAllClick},
    {1, "&Print", "Ctrl+P", "mnuPrint", nullptr},
    {1, "E&xit", "Alt+F4", "mnuExit", &TFrmFmt::FileExitClick},

    {0, "&Edit", "", "mnuEdit", nullptr},
    {1, "Redo", "Shift+Ctrl+Z", "mnuRedo", nullptr},
    {1, "Und&o", "Ctrl+Z", "mnuUndo", nullptr},
    {1, "C&ut", "", "mnuCut", nullptr},
    {1, "&Copy", "", "mnuCopy", nullptr},
    {1, "&Paste", "", "mnuPaste", nullptr},
    {1, "&Delete", "Ctrl+Del", "mnuDelete", nullptr},
    {1, "Select &All", "Ctrl+A", "mnuSelectAll", nullptr},
    {1, "Code &Template", "", "mnuCodeTemplate", nullptr},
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

    {0, "&Search", "", "mnuSearch", nullptr},
    {1, "&Find...", "Ctrl+F", "mnuFind", nullptr},
    {1, "Find &Next", "F3", "mnuFindNext", nullptr},
    {1, "&Replace...", "Ctrl+R", "mnuReplace", nullptr},
    {1, "&Methods", "F2", "mnuMethods", nullptr},
    {1, "&Go to...", "Ctrl+G", "mnuGoto", nullptr},
    {1, "&Bookmarks", "", "mnuBookmarks", nullptr},
    {2, "&Set New Bookmark", "Ctrl+B", "mnuSetBookmark", nullptr},
    {1, "Match &Delimiter", "Ctrl+Alt+M", "mnuMatchDelimiter", &TFrmFmt::MatchDelimiterClick},

    {0, "&Insert", "", "mnuInsert", nullptr},
    {1, "&AutoText", "", "mnuAutoText", nullptr},
    {1, "&Code Templates", "Ctrl+J", "mnuCodeTemplates", nullptr},
    {1, "Co&mment", "Ctrl+M", "mnuComment", nullptr},
    {1, "&File...", "", "mnuInsertFile", nullptr},
    {1, "F&unction...", "F5", "mnuFunction", nullptr},
    {1, "Line &Before", "", "mnuLineBefore", nullptr},
    {1, "Line &After", "", "mnuLineAfter", nullptr},
    {1, "S&pecial Character", "", "mnuSpecialChar", nullptr},
    {1, "&White Spaces", "", "mnuWhiteSpaces", nullptr},
    {1, "Insert Text", "", "mnuInsertText", nullptr},
    {2, "At Current Column Position", "", "mnuInsertAtColumn", nullptr, false, 4},
    {2, "Begin of Line", "", "mnuInsertBegin", nullptr, false, 1},
    {2, "End of Line", "", "mnuInsertEnd", nullptr, false, 2},
    {2, "Both Begining and End of Line", "", "mnuInsertBoth", nullptr, false, 3},
    {1, "&Long Date", "", "mnuLongDate", nullptr},
    {1, "&Short Date", "", "mnuShortDate", nullptr},
    {1, "&Time", "", "mnuTime", nullptr},
    {1, "&HTML Tags", "Ctrl+H", "mnuHtmlTags", nullptr},

    {0, "&Comments", "", "mnuComments", nullptr},
    {1, "&Strip Comments", "", "mnuStripComments", &TFrmFmt::StripCommentsClick},
    {1, "&Uncomment", "", "mnuUncomment", &TFrmFmt::UncommentClick},
    {1, "Con&vert Comments...", "", "mnuConvertComments", nullptr},
    {1, "&Unit Header", "Shift+Ctrl+H", "mnuUnitHeader", nullptr},
    {1, "&Comment Selected Lines", "F6", "mnuCommentLines", &TFrmFmt::CommentLinesClick},

    {0, "&View", "", "mnuView", nullptr},
    {1, "&Toolbar", "", "mnuToolbar", &TFrmFmt::ViewToolbarClick, true},
    {1, "&Status Bar", "", "mnuStatusBar", &TFrmFmt::ViewStatusBarClick, true},
    {1, "Method Toolbar", "", "mnuMethodToolbar", &TFrmFmt::ViewMethodToolbarClick, true},
    {1, "&Background", "", "mnuBackground", nullptr},
    {1, "As &Hex", "", "mnuAsHex", &TFrmFmt::ViewAsHexClick},
    {1, "&Results...", "", "mnuResults", &TFrmFmt::ViewResultsClick},
    {1, "&Previous Page", "Ctrl+[", "mnuPreviousPage", &TFrmFmt::ViewPreviousPageClick},
    {1, "&Next Page", "Ctrl+]", "mnuNextPage", &TFrmFmt::ViewNextPageClick},
    {1, "&Options...", "", "mnuOptions", nullptr},

    {0, "F&ormat", "", "mnuFormat", &TFrmFmt::FormatMenuOpen},
    {1, "F&ont...", "", "mnuFont", nullptr},
    {1, "Convert &Tabs to Spaces", "Ctrl+T", "mnuConvertTabs", nullptr},
    {1, "Format &Messy Code", "", "mnuFormatMessy", &TFrmFmt::FormatMessyClick},
    {1, "&Format Delphi Code", "F9", "mnuFormatCode", &TFrmFmt::FormatCodeClick},
    {1, "&HTML Conversion", "", "mnuHtmlConversion", nullptr},
    {1, "&Syntax Check", "F4", "mnuSyntaxCheck", &TFrmFmt::SyntaxCheckClick},

    {0, "&Tools", "", "mnuTools", nullptr},
    {1, "Ascii Chart", "Ctrl+Alt+A", "mnuAsciiChart", nullptr},
    {1, "&Version Editor...", "", "mnuVersionEditor", nullptr},
    {1, "&Explorer", "Ctrl+E", "mnuExplorer", nullptr},

    {0, "File &Routines", "", "mnuFileRoutines", nullptr},
    {1, "&Copy...", "F8", "mnuFileCopy", nullptr},
    {1, "&Move...", "F7", "mnuFileMove", nullptr},
    {1, "&Delete...", "", "mnuFileDelete", nullptr},
    {1, "&Rename...", "", "mnuFileRename", nullptr},
    {1, "&Find File...", "", "mnuFindFile", nullptr},
    {1, "&Grep...", "Ctrl+I", "mnuGrep", nullptr},
    {1, "R&un...", "", "mnuRun", nullptr},
    {1, "Release C&opier...", "", "mnuReleaseCopier", nullptr},
    {1, "&Properties", "Alt+Enter", "mnuProperties", nullptr},

    {0, "&Help", "", "mnuHelp", nullptr},
    {1, "&Contents", "F1", "mnuHelpContents", nullptr},
    {1, "&Search from help on...", "", "mnuHelpSearch", nullptr},
    {1, "About Zarad Erov Uvovazari...", "", "mnuAbout", nullptr},
};

// In the popup the page keys are the other way round from the View menu's.
const TMenuEntry PopupMenuTable[] = {
    {1, "Close", "Ctrl+F4", "popClose", &TFrmFmt::FileCloseClick},
    {1, "&Open File at Cursor", "Ctrl+Enter", "popOpenAtCursor", &TFrmFmt::OpenFileAtCursorClick},
    {1, "&Next Page", "Ctrl+[", "popNextPage", &TFrmFmt::ViewNextPageClick},
    {1, "&Previous Page", "Ctrl+]", "popPreviousPage", &TFrmFmt::ViewPreviousPageClick},
    {1, "&Cut", "", "popCut", nullptr},
    {1, "&Copy", "", "popCopy", nullptr},
    {1, "&Paste", "", "popPaste", nullptr},
    {1, "&Find", "Ctrl+F", "popFind", nullptr},
    {1, "&Replace", "Ctrl+F3", "popReplace", nullptr},
    {1, "&Set Bookmark", "", "popSetBookmark", nullptr},
    {1, "&Go to...", "Ctrl+G", "popGoto", nullptr},
    {1, "Pr&operties", "", "popProperties", nullptr},
};

struct TNode {
    const TMenuEntry* Entry;
    std::vector<TNode> Children;
};

// The entries as a tree, each node under the nearest entry of a lower level.
std::vector<TNode> Tree(const TMenuEntry* begin, const TMenuEntry* end) {
    std::vector<TNode> out;
    for (const TMenuEntry* e = begin; e != end;) {
        const TMenuEntry* next = e + 1;
        while (next != end && next->Level > e->Level) ++next;
        out.push_back({e, Tree(e + 1, next)});
        e = next;
    }
    return out;
}

bool Built(const TNode& n) {
    if (n.Children.empty()) return n.Entry->Handler != nullptr;
    for (const TNode& c : n.Children)
        if (Built(c)) return true;
    return false;
}

}  // namespace

namespace {

void Build(TFrmFmt& form, TMenuItem* parent, const std::vector<TNode>& nodes, std::map<std::string, TMenuItem*>& names) {
    for (const TNode& n : nodes) {
        if (!Built(n)) continue;
        const TMenuEntry& e = *n.Entry;
        auto* item = new TMenuItem(&form);
        item->SetName(e.Name);
        item->SetCaption(e.Caption);
        item->SetShortCut(TextToShortCut(e.ShortCut));
        item->SetChecked(e.Checked);
        item->Tag = e.Tag;
        if (e.Handler) {
            THandler h = e.Handler;
            TFrmFmt* f = &form;
            item->OnClick = [f, h](TObject* sender) { (f->*h)(sender); };
        }
        parent->Add(item);
        if (*e.Name) names[e.Name] = item;
        Build(form, item, n.Children, names);
    }
}

}  // namespace

void TFrmFmt::BuildMenus() {
    Build(*this, MainMenu1->GetItems(), Tree(std::begin(MainMenuTable), std::end(MainMenuTable)), FMenuItems);
    Build(*this, PopupMenu1->GetItems(), Tree(std::begin(PopupMenuTable), std::end(PopupMenuTable)), FMenuItems);
    SetMenu(MainMenu1);
}

TMenuItem* TFrmFmt::MenuItem(const std::string& name) const {
    auto it = FMenuItems.find(name);
    return it == FMenuItems.end() ? nullptr : it->second;
}

// ---------------------------------------------------------------- view and file commands

void TFrmFmt::ViewToolbarClick(TObject*) {
    // The main toolbar follows this check mark once it exists.
    if (TMenuItem* m = MenuItem("mnuToolbar")) m->SetChecked(!m->GetChecked());
}

void TFrmFmt::ViewStatusBarClick(TObject*) {
    TMenuItem* m = MenuItem("mnuStatusBar");
    if (!m) return;
    m->SetChecked(!m->GetChecked());
    Stat->SetVisible(m->GetChecked());
}

void TFrmFmt::ViewMethodToolbarClick(TObject*) {
    // The method toolbar follows this check mark once it exists.
    if (TMenuItem* m = MenuItem("mnuMethodToolbar")) m->SetChecked(!m->GetChecked());
}

void TFrmFmt::ViewPreviousPageClick(TObject*) {
    PgeCtrl->SelectNextPage(false);
    ActiveSheetChanged();
}

void TFrmFmt::ViewNextPageClick(TObject*) {
    PgeCtrl->SelectNextPage(true);
    ActiveSheetChanged();
}

void TFrmFmt::FileExitClick(TObject*) { Close(); }
