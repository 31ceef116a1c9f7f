// TFavOpenDialog and TFavSaveDialog: the open and save dialogs with a strip
// of favourite folders below their own controls: a drop-down list that
// moves the dialog to the chosen folder, and a button that adds the
// dialog's current folder. The owner keeps the list in the registry
// (LoadFavorites, SaveFavorites: "Count" and the values "0", "1", ...);
// two dialogs can share one list (Associated).
//
// Folders are kept without a trailing "/" (the root keeps its own) and
// compare with their letter case, as the file system does.
#pragma once

#include <string>

#include "platform/core/Registry.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FileDialogStrip.h"

class TFavOpenDialog : public TOpenDialog {
public:
    explicit TFavOpenDialog(TComponent* owner);
    ~TFavOpenDialog() override;

    bool Execute() override;

    int GetMaxCount() const { return FMaxCount; }
    void SetMaxCount(int n) { FMaxCount = n; }
    bool GetShowFullPath() const { return FShowFullPath; }
    void SetShowFullPath(bool v);
    bool GetSetInitDirFrom1st() const { return FSetInitDirFrom1st; }
    void SetSetInitDirFrom1st(bool v) { FSetInitDirFrom1st = v; }
    const TStringList& GetFavorites() const { return FFavorites; }
    // Takes at most MaxCount folders of the list, and hands them on to the
    // associated dialog.
    void SetFavorites(const TStrings& list) { SetFavoritesFrom(list, true); }
    TFavOpenDialog* GetAssociated() const { return FAssociated; }
    void SetAssociated(TFavOpenDialog* dialog);
    const std::string& GetComboHint() const { return FStrip.ComboHint; }
    void SetComboHint(const std::string& hint) { FStrip.ComboHint = hint; }
    const std::string& GetButtonHint() const { return FStrip.ButtonHint; }
    void SetButtonHint(const std::string& hint) { FStrip.ButtonHint = hint; }
    const std::string& GetLabelCaption() const { return FStrip.LabelCaption; }
    void SetLabelCaption(const std::string& caption) { FStrip.LabelCaption = caption; }

    // Written: the favourites that are existing folders, as "0", "1", ...
    // and their number as "Count" (values beyond it are left alone).
    void SaveFavorites(HKEY root, const std::string& key);
    // Read: "0" up to "Count" - 1, as stored, up to the first one missing.
    void LoadFavorites(HKEY root, const std::string& key);

    // The strip, for its owner's events (and tests).
    TFileDialogStrip& GetStrip() { return FStrip; }

protected:
    void Notification(TComponent* component, TOperation operation) override;
    // Runs the dialog with the strip; Save picks the save dialog.
    bool RunWithStrip(bool save);

private:
    void SetFavoritesFrom(const TStrings& list, bool handOn);
    // Adds Folder to List (to the top or the end), once, keeping at most
    // MaxCount entries.
    void AddFavorite(std::vector<std::string>& list, std::string folder, bool toTop) const;
    std::string EntryText(const std::string& entry) const;
    void Shown();
    void FolderChanged(const std::string& folder);
    void AddClicked();
    void Chosen(int index);
    void Closed();

    TFileDialogStrip FStrip;
    int FMaxCount = 10;
    bool FShowFullPath = false;
    bool FSetInitDirFrom1st = false;
    TStringList FFavorites;
    TFavOpenDialog* FAssociated = nullptr;
};

class TFavSaveDialog : public TFavOpenDialog {
public:
    explicit TFavSaveDialog(TComponent* owner) : TFavOpenDialog(owner) {}
    bool Execute() override;
};
