/*
 * Keeps the recent-file names in FList, newest first, and mirrors them as TMRUMenuItem entries in
 * the File menu: every change to the list ends in RebuildMenu, which removes all items this list
 * made and inserts fresh ones. Clicks pass through ItemClick, which raises FClickDepth so that
 * RemoveItems detaches replaced items into FRetired instead of freeing them while a handler may
 * still be running. SaveToRegistry and LoadFromRegistry keep the names in one registry section.
 */
#include "components/shell/MRUList.h"

#include <algorithm>

#include "platform/core/Registry.h"

namespace {

// A name as menu text: "&" would mark the next letter as the accelerator.
std::string MenuText(const std::string& name) {
    std::string out;
    for (char c : name) {
        // Each "&" is doubled, so "R&D.txt" becomes "R&&D.txt" and the menu shows a single "&"
        // with no accelerator.
        if (c == '&') out += '&';
        out += c;
    }
    return out;
}

int IndexOfName(const TStringList& list, const std::string& name) {
    for (int i = 0; i < list.GetCount(); ++i)
        if (list[i] == name) return i;
    return -1;
}

}  // namespace

TMRUMenuItem::TMRUMenuItem(TMRUFileList* list, int position) : TMenuItem(nullptr), FList(list), FPosition(position) {}

TMRUFileList::TMRUFileList(TComponent* owner) : TComponent(owner) {}

TMRUFileList::~TMRUFileList() {
    if (FAutoSave) {
        try {
            SaveToRegistry();
        } catch (const std::exception&) {
            // The store reports what it could not write; the list goes anyway.
        }
    }
    FClickDepth = 0;
    RemoveItems();
    if (FFileMenu) FFileMenu->RemoveFreeNotification(this);
}

void TMRUFileList::SetMaximum(int maximum) {
    maximum = std::clamp(maximum, 0, 255);
    if (maximum == FMaximum) return;
    const bool lower = maximum < FMaximum;
    FMaximum = maximum;
    // Raising the maximum keeps every name; lowering it trims from the end, the oldest, so five
    // names and a new maximum of 3 leave the first three, and the menu is rebuilt.
    if (!lower) return;
    while (FList.GetCount() > FMaximum) FList.Delete(FList.GetCount() - 1);
    RebuildMenu();
}

void TMRUFileList::SetUseSubmenu(bool v) {
    if (v == FUseSubmenu) return;
    FUseSubmenu = v;
    RebuildMenu();
}

void TMRUFileList::SetInsertSeparator(bool v) {
    if (v == FInsertSeparator) return;
    FInsertSeparator = v;
    RebuildMenu();
}

void TMRUFileList::SetSubmenuName(const std::string& name) {
    if (name == FSubmenuName) return;
    FSubmenuName = name;
    if (FUseSubmenu) RebuildMenu();
}

void TMRUFileList::SetFileMenu(TMenuItem* menu) {
    if (menu == FFileMenu) return;
    RemoveItems();
    if (FFileMenu) FFileMenu->RemoveFreeNotification(this);
    FFileMenu = menu;
    if (FFileMenu) FFileMenu->FreeNotification(this);
    RebuildMenu();
}

void TMRUFileList::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation == opRemove && component == FFileMenu) FFileMenu = nullptr;
}

void TMRUFileList::AddFile(int position, const std::string& fileName) {
    const int at = IndexOfName(FList, fileName);
    if (at >= 0) {
        // A listed name moves to the top whatever Position says; the count does not change, so
        // nothing is trimmed.
        FList.Move(at, 0);
    } else {
        // Position is clamped, so -1 inserts at the top and a large value appends; the tail beyond
        // Maximum is then cut, which drops the new name itself when it was appended to a full
        // list.
        FList.Insert(std::clamp(position, 0, FList.GetCount()), fileName);
        while (FList.GetCount() > FMaximum) FList.Delete(FList.GetCount() - 1);
    }
    RebuildMenu();
}

void TMRUFileList::ReplaceFile(const std::string& oldName, const std::string& newName) {
    const int at = IndexOfName(FList, oldName);
    if (at < 0) return;
    FList.SetStrings(at, newName);
    RebuildMenu();
}

void TMRUFileList::RemoveItems() {
    // Items retired during an earlier click are freed only here, by the first call made while no
    // click runs.
    if (FClickDepth == 0) FRetired.clear();
    if (!FFileMenu) return;
    // The list's items sit in the File menu, or in its parent when the File
    // menu had no items of its own; both are looked through, so none is
    // missed when that choice has changed since.
    for (TMenuItem* menu : {FFileMenu, FFileMenu->GetParent()}) {
        if (!menu) continue;
        for (int i = menu->GetCount() - 1; i >= 0; --i) {
            auto* item = dynamic_cast<TMRUMenuItem*>(menu->GetItems(i));
            if (!item || item->GetList() != this) continue;
            // Inside a click the item is only detached and parked in FRetired, because deleting it
            // could free the item whose handler is still running.
            if (FClickDepth > 0) {
                menu->Delete(i);
                FRetired.emplace_back(item);
            } else {
                delete item;
            }
        }
    }
}

void TMRUFileList::RebuildMenu() {
    if (!FFileMenu) return;
    RemoveItems();
    if (FList.GetCount() == 0) return;
    TMenuItem* target = FFileMenu;
    int position = 0;
    // A File menu with items of its own gets the names appended at its end; an empty one has them
    // inserted into its parent just before the File menu item.
    if (FFileMenu->GetCount() > 0) {
        position = FFileMenu->GetCount();
    } else if (FFileMenu->GetParent()) {
        target = FFileMenu->GetParent();
        position = target->IndexOf(FFileMenu);
    }
    // With a submenu the insertion point moves up two items: a File menu of six items gets the
    // separator at 4 and the submenu at 5, with its last two items after them.
    if (FUseSubmenu && position > 2) position -= 2;
    if (FInsertSeparator) {
        auto* line = new TMRUMenuItem(this, 0);
        line->SetCaption("-");
        target->Insert(position++, line);
    }
    if (FUseSubmenu) {
        auto* sub = new TMRUMenuItem(this, 0);
        sub->SetCaption("&" + FSubmenuName);
        target->Insert(position, sub);
        target = sub;
        position = 0;
    }
    for (int i = 0; i < FList.GetCount(); ++i) {
        auto* item = new TMRUMenuItem(this, i + 1);
        item->SetCaption("&" + std::to_string(i + 1) + " " + MenuText(FList[i]));
        item->OnClick = [this](TObject* sender) { ItemClick(sender); };
        target->Insert(position++, item);
    }
}

void TMRUFileList::ItemClick(TObject* sender) {
    auto* item = dynamic_cast<TMRUMenuItem*>(sender);
    if (!OnMRUItemClick || !item) return;
    const int index = item->GetPosition() - 1;
    if (index < 0 || index >= FList.GetCount()) return;
    // The name is copied before the list changes, since the Delete below would remove it.
    const std::string name = FList[index];
    // The clicked item must outlive its click: whatever the handler does
    // to the list, the items it replaces are only freed afterwards.
    struct TClick {
        int& Depth;
        explicit TClick(int& d) : Depth(d) { ++Depth; }
        ~TClick() { --Depth; }
    } click(FClickDepth);
    // With RemoveOnClick the name leaves the list before the handler runs, so a handler that adds
    // it again puts it back at the top; the rebuild afterwards still runs inside the click, so the
    // items it replaces go to FRetired.
    if (FRemoveOnClick) FList.Delete(index);
    OnMRUItemClick(sender, name);
    if (FRemoveOnClick) RebuildMenu();
}

bool TMRUFileList::LoadFromRegistry() {
    if (FAutoSaveName.empty() || FAutoSaveKey.empty()) return false;
    TRegIniFile ini(FAutoSaveName);
    TStringList values;
    ini.ReadSectionValues(FAutoSaveKey, values);
    // The list is replaced, not merged: each stored line such as "F0=name" gives the text after
    // its first "=", in the order the section returns them.
    FList.Clear();
    for (int i = 0; i < values.GetCount(); ++i) {
        const std::string& line = values[i];
        const size_t eq = line.find('=');
        FList.Add(eq == std::string::npos ? line : line.substr(eq + 1));
    }
    RebuildMenu();
    return true;
}

bool TMRUFileList::SaveToRegistry() {
    if (FAutoSaveName.empty() || FAutoSaveKey.empty()) return false;
    TRegIniFile ini(FAutoSaveName);
    // Erasing the section first removes entries a longer earlier list left behind, such as F4
    // after the list shrank to three names.
    ini.EraseSection(FAutoSaveKey);
    for (int i = 0; i < FList.GetCount(); ++i) ini.WriteString(FAutoSaveKey, "F" + std::to_string(i), FList[i]);
    return true;
}

void TMRUFileList::Loaded() {
    if (FAutoSave) LoadFromRegistry();
}
