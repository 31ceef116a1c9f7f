// TMRUFileList: the most recently used file names, shown as numbered items
// of a menu ("&1 name", "&2 name", ...), optionally in a submenu behind a
// separator, and kept in the registry between runs (HKEY_CURRENT_USER
// \AutoSaveName\AutoSaveKey, values "F0", "F1", ... with "F0" the newest).
//
// File names compare with their letter case, as the file system does. A
// "&" in a name shows as itself in the menu. An item clicked in the menu
// stays alive until its click has been handled, even when the handler
// changes the list (the menu is rebuilt from a fresh set of items, and the
// clicked one is freed afterwards).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Classes.h"
#include "platform/ui/Menus.h"

class TMRUFileList;

// Every item the list puts into a menu; Position is its name's place in the
// list from 1 (0 for the separator and the submenu).
class TMRUMenuItem : public TMenuItem {
public:
    TMRUMenuItem(TMRUFileList* list, int position);
    TMRUFileList* GetList() const { return FList; }
    int GetPosition() const { return FPosition; }

private:
    TMRUFileList* FList;
    int FPosition;
};

using TMRUClick = std::function<void(TObject* sender, const std::string& aFilename)>;

class TMRUFileList : public TComponent {
public:
    explicit TMRUFileList(TComponent* owner = nullptr);
    // Saves the list when AutoSave is on.
    ~TMRUFileList() override;

    int GetMaximum() const { return FMaximum; }
    // Lowering it drops the oldest names beyond it.
    void SetMaximum(int maximum);
    bool GetRemoveOnClick() const { return FRemoveOnClick; }
    void SetRemoveOnClick(bool v) { FRemoveOnClick = v; }
    bool GetUseSubmenu() const { return FUseSubmenu; }
    void SetUseSubmenu(bool v);
    bool GetInsertSeparator() const { return FInsertSeparator; }
    void SetInsertSeparator(bool v);
    const std::string& GetSubmenuName() const { return FSubmenuName; }
    void SetSubmenuName(const std::string& name);
    TMenuItem* GetFileMenu() const { return FFileMenu; }
    void SetFileMenu(TMenuItem* menu);
    bool GetAutoSave() const { return FAutoSave; }
    void SetAutoSave(bool v) { FAutoSave = v; }
    const std::string& GetAutoSaveName() const { return FAutoSaveName; }
    void SetAutoSaveName(const std::string& name) { FAutoSaveName = name; }
    const std::string& GetAutoSaveKey() const { return FAutoSaveKey; }
    void SetAutoSaveKey(const std::string& key) { FAutoSaveKey = key; }
    // The names, newest first.
    const TStringList& GetList() const { return FList; }

    // A name already listed moves to the top; a new one goes in at
    // Position and the oldest beyond Maximum are dropped.
    void AddFile(int position, const std::string& fileName);
    // The old name, when listed, gives way to the new one in its place.
    void ReplaceFile(const std::string& oldName, const std::string& newName);
    virtual void RebuildMenu();
    // False (and nothing done) unless AutoSaveName and AutoSaveKey are set.
    bool LoadFromRegistry();
    bool SaveToRegistry();
    // Its owner has set it up: with AutoSave, the stored names are loaded.
    void Loaded();

    TMRUClick OnMRUItemClick;

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    void ItemClick(TObject* sender);
    void RemoveItems();

    int FMaximum = 5;
    bool FRemoveOnClick = true;
    bool FUseSubmenu = false;
    bool FInsertSeparator = true;
    std::string FSubmenuName = "Reopen";
    TMenuItem* FFileMenu = nullptr;
    TStringList FList;
    bool FAutoSave = true;
    std::string FAutoSaveName = "\\Software\\My Application";
    std::string FAutoSaveKey = "MRU Items";
    // Items taken out of the menu while an item's click runs; freed once
    // no click runs.
    std::vector<std::unique_ptr<TMenuItem>> FRetired;
    int FClickDepth = 0;
};
