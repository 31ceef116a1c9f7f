// The main window's menus: the bar built from the tables of its menus (in
// the files of their commands), and the editors' popup menu, whose items
// run commands of several menus; each item bound to its command object.
#include "app/EditCommands.h"
#include "app/FileCommands.h"
#include "app/FileRoutineCommands.h"
#include "app/MenuTable.h"
#include "app/ViewCommands.h"
#include "app/fmt.h"
#include "editor/CodeEdit.h"
#include "platform/core/FileUtils.h"

// In the popup the page keys are the other way round from the View menu's.
const TMenuTable& PopupMenuTable() {
    static const TMenuTable table = {
        {1, "Close", "Ctrl+F4", "popClose", &TFileCommands::FileCloseClick},
        {1, "&Open File at Cursor", "Ctrl+Enter", "popOpenAtCursor", &TFileCommands::OpenFileAtCursorClick},
        {1, "&Next Page", "Ctrl+[", "popNextPage", &TViewCommands::ViewNextPageClick},
        {1, "&Previous Page", "Ctrl+]", "popPreviousPage", &TViewCommands::ViewPreviousPageClick},
        {1, "&Cut", "", "popCut", ChangingText(&TEditCommands::Cut)},
        {1, "&Copy", "", "popCopy", &TEditCommands::Copy},
        {1, "&Paste", "", "popPaste", ChangingText(&TEditCommands::Paste)},
        {1, "&Find", "Ctrl+F", "popFind", &TEditCommands::Find},
        {1, "&Replace", "Ctrl+F3", "popReplace", ChangingText(&TEditCommands::Replace)},
        {1, "&Set Bookmark", "", "popSetBookmark", &TEditCommands::SetBookmarkClick},
        {1, "&Go to...", "Ctrl+G", "popGoto", &TEditCommands::GoTo},
        {1, "Pr&operties", "", "popProperties", &TFileRoutineCommands::FilePropertiesClick},
    };
    return table;
}

namespace {

// The bar's menus, in order.
TMenuTable MainMenuTable() {
    TMenuTable all;
    for (const TMenuTable* t : {&FileMenuTable(), &EditMenuTable(), &SearchMenuTable(), &InsertMenuTable(),
                                &CommentsMenuTable(), &ViewMenuTable(), &FormatMenuTable(), &ToolsMenuTable(),
                                &FileRoutinesMenuTable(), &HelpMenuTable()})
        all.insert(all.end(), t->begin(), t->end());
    return all;
}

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

std::vector<TNode> Tree(const TMenuTable& table) { return Tree(table.data(), table.data() + table.size()); }

// Whether an item has its command (a submenu: one of its items has).
bool Built(const TNode& n) {
    if (n.Children.empty()) return bool(n.Entry->Handler);
    for (const TNode& c : n.Children)
        if (Built(c)) return true;
    return false;
}

void Build(TFrmFmt& form, TMenuItem* parent, const std::vector<TNode>& nodes, std::map<std::string, TMenuItem*>& names) {
    for (const TNode& n : nodes) {
        const TMenuEntry& e = *n.Entry;
        auto* item = new TMenuItem(&form);
        item->SetName(e.Name);
        item->SetCaption(e.Caption);
        item->SetShortCut(TextToShortCut(e.ShortCut));
        item->SetChecked(e.Checked);
        item->Tag = e.Tag;
        // The whole menu shows; an item whose command is not there is
        // disabled, its shortcut with it.
        item->SetEnabled(Built(n));
        TFrmFmt* f = &form;
        // One guard for every item that changes text, before the command
        // asks anything: a read-only document keeps its text.
        if (TMenuCommand command = e.Handler)
            item->OnClick = [f, command](TObject* sender) {
                if (command.ChangesText) CheckWritable(f->ActiveEditor());
                command.Run(f->Commands(), sender);
            };
        parent->Add(item);
        if (*e.Name) names[e.Name] = item;
        Build(form, item, n.Children, names);
    }
}

}  // namespace

void TFrmFmt::BuildMenus() {
    Build(*this, MainMenu1->GetItems(), Tree(MainMenuTable()), FMenuItems);
    Build(*this, PopupMenu1->GetItems(), Tree(PopupMenuTable()), FMenuItems);
    PopupMenu1->OnPopup = [this](TObject* s) { PopupMenuOpen(s); };
    SetMenu(MainMenu1);
    EnableToolButtons();
}

TMenuItem* TFrmFmt::MenuItem(const std::string& name) const {
    auto it = FMenuItems.find(name);
    return it == FMenuItems.end() ? nullptr : it->second;
}

void TFrmFmt::EnableItem(const std::string& name, bool enabled) {
    TMenuItem* m = MenuItem(name);
    if (m) m->SetEnabled(enabled && (HasCommand(name) || m->GetCount() > 0));
}

void TFrmFmt::PopupMenuOpen(TObject*) {
    const bool selection = ActiveEditor().GetSelLength() != 0;
    EnableItem("popCut", selection);
    EnableItem("popCopy", selection);
    EnableItem("popProperties", OnDisk(GetActiveFileName()));
}
