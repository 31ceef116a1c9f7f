/*
 * Adds a strip of favourite folders to the open and save dialogs and keeps the list in FFavorites.
 * Execute attaches FStrip only for the length of one run. The strip's events copy FFavorites into
 * its Items when it is shown, edit Items while the dialog is open, and copy the non-empty Items
 * back when it closes. Each change that settles in FFavorites (closing, loading, SetFavorites)
 * goes on to the associated dialog with handOn false, so it is never passed back again.
 */
#include "components/shell/FavOpenDialog.h"

#include <algorithm>

#include "platform/core/FileUtils.h"

namespace {

// One trailing "/" goes; the root keeps its own.
std::string WithoutSeparator(std::string folder) {
    // Example: "/home/u/" becomes "/home/u", while "/" stays "/" because the size test leaves a
    // one-byte name alone.
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

int IndexOf(const std::vector<std::string>& list, const std::string& entry) {
    auto it = std::find(list.begin(), list.end(), entry);
    // Returns -1 when the entry is absent; the match is exact, so letter case counts.
    return it == list.end() ? -1 : int(it - list.begin());
}

}  // namespace

TFavOpenDialog::TFavOpenDialog(TComponent* owner) : TOpenDialog(owner) {
    FStrip.LabelCaption = "Favorites:";
    // The strip calls back into this dialog through these lambdas, which hold this; the strip is a
    // member, so it cannot outlive them.
    FStrip.ItemText = [this](const std::string& entry) { return EntryText(entry); };
    FStrip.OnShow = [this] { Shown(); };
    FStrip.OnFolderChange = [this](const std::string& folder) { FolderChanged(folder); };
    FStrip.OnAddClick = [this] { AddClicked(); };
    FStrip.OnSelect = [this](int index) { Chosen(index); };
    FStrip.OnClose = [this] { Closed(); };
}

// Releases the link to the associated dialog, so it no longer reports to a dialog that is being
// destroyed.
TFavOpenDialog::~TFavOpenDialog() { SetAssociated(nullptr); }

void TFavOpenDialog::SetShowFullPath(bool v) {
    FShowFullPath = v;
    // Refresh makes the strip ask EntryText again, so the new setting shows at once.
    FStrip.Refresh();
}

void TFavOpenDialog::SetAssociated(TFavOpenDialog* dialog) {
    if (dialog == this) return;
    // The free notification links both dialogs both ways: while the other
    // one still shares our list it must keep hearing of our end, or it
    // keeps a pointer to a dialog that is gone.
    if (FAssociated && FAssociated->FAssociated != this) FAssociated->RemoveFreeNotification(this);
    FAssociated = dialog;
    // The free notification lets Notification below clear FAssociated when that dialog is freed.
    if (FAssociated) FAssociated->FreeNotification(this);
}

void TFavOpenDialog::Notification(TComponent* component, TOperation operation) {
    TOpenDialog::Notification(component, operation);
    if (operation == opRemove && component == FAssociated) FAssociated = nullptr;
}

void TFavOpenDialog::AddFavorite(std::vector<std::string>& list, std::string folder, bool toTop) const {
    if (folder.empty()) return;
    folder = WithoutSeparator(folder);
    const int at = IndexOf(list, folder);
    // An existing copy is taken out first, so the folder ends up in the list once, at its new
    // place.
    if (at >= 0) list.erase(list.begin() + at);
    // A MaxCount of zero or below counts as one. Example with MaxCount 3 and {a, b, c}: adding d
    // to the top pops c and gives {d, a, b}.
    const size_t most = size_t(std::max(FMaxCount, 1));
    while (list.size() >= most) list.pop_back();
    list.insert(toTop ? list.begin() : list.end(), folder);
}

void TFavOpenDialog::SetFavoritesFrom(const TStrings& list, bool handOn) {
    std::vector<std::string> folders;
    // Only the first MaxCount entries are read; adding each one to the end keeps their order, and
    // a repeat moves to the end: {a, b, a} gives {b, a}.
    for (int i = 0; i < list.GetCount() && i < std::max(FMaxCount, 1); ++i) AddFavorite(folders, list[i], false);
    FFavorites.Clear();
    for (const std::string& f : folders) FFavorites.Add(f);
    // The receiver gets handOn false, so the list does not bounce between the two dialogs.
    if (handOn && FAssociated) FAssociated->SetFavoritesFrom(FFavorites, false);
}

std::string TFavOpenDialog::EntryText(const std::string& entry) const {
    const std::string withSeparator = entry.back() == '/' ? entry : entry + "/";
    // Full paths are shown with a trailing "/" once they have at least four characters; "/a/" is
    // shorter and falls back to the last name. Example: "/home/u" shows "u", or "/home/u/" with
    // ShowFullPath.
    if (FShowFullPath && withSeparator.size() >= 4) return withSeparator;
    const std::string name = ExtractFileName(WithoutSeparator(entry));
    // The root has no last name, so it shows as "/".
    return name.empty() ? withSeparator : name;
}

bool TFavOpenDialog::Execute() {
    if (FSetInitDirFrom1st && FFavorites.GetCount() > 0) SetInitialDir(FFavorites[0]);
    return RunWithStrip(false);
}

bool TFavSaveDialog::Execute() { return RunWithStrip(true); }

bool TFavOpenDialog::RunWithStrip(bool save) {
    SetStrip(&FStrip);
    // The guard detaches the strip when the run ends, even if Run leaves by an exception.
    struct TUnset {
        TOpenDialog& Dialog;
        ~TUnset() { Dialog.SetStrip(nullptr); }
    } unset{*this};
    return Run(save);
}

// ---------------------------------------------------------------- the strip's events

void TFavOpenDialog::Shown() {
    // The associated dialog's list is taken first, so a change made through it shows here.
    if (FAssociated) SetFavoritesFrom(FAssociated->FFavorites, false);
    // Row 0 is an empty entry, selected at the start, and the favourites follow it in order.
    FStrip.Items.assign(1, std::string());
    for (int i = 0; i < FFavorites.GetCount(); ++i) FStrip.Items.push_back(FFavorites[i]);
    FStrip.ItemIndex = 0;
}

void TFavOpenDialog::FolderChanged(const std::string& folder) {
    const int at = folder.empty() ? -1 : IndexOf(FStrip.Items, WithoutSeparator(folder));
    if (at >= 0) FStrip.ItemIndex = at;
    // The add button is offered only for a folder that is not yet in the strip.
    FStrip.AddEnabled = at < 0;
    FStrip.Refresh();
}

void TFavOpenDialog::AddClicked() {
    const std::string folder = WithoutSeparator(FStrip.Folder());
    if (folder.empty()) return;
    if (!FileExists(folder) && !DirectoryExists(folder) && !DirectoryExists(folder + "/")) return;
    // The folder goes to the top of the strip's rows and reaches FFavorites only when Closed
    // copies the rows back.
    AddFavorite(FStrip.Items, folder, true);
    FStrip.ItemIndex = 0;
    FStrip.AddEnabled = false;
    FStrip.Refresh();
}

void TFavOpenDialog::Chosen(int index) {
    if (index < 0 || index >= int(FStrip.Items.size())) return;
    const std::string entry = FStrip.Items[size_t(index)];
    // The empty first row and folders that no longer exist do nothing.
    if (entry.empty() || !DirectoryExists(entry)) return;
    FStrip.GoToFolder(entry);
    FStrip.Items.erase(FStrip.Items.begin() + index);
    FStrip.Items.insert(FStrip.Items.begin(), entry);
    FStrip.ItemIndex = 0;
    FStrip.AddEnabled = false;
    FStrip.Refresh();
}

void TFavOpenDialog::Closed() {
    // Empty rows are left out, including row 0 added by Shown.
    FFavorites.Clear();
    for (const std::string& entry : FStrip.Items)
        if (!entry.empty()) FFavorites.Add(entry);
    if (FAssociated) FAssociated->SetFavoritesFrom(FFavorites, false);
}

// ---------------------------------------------------------------- the store

void TFavOpenDialog::SaveFavorites(HKEY root, const std::string& key) {
    TRegistry reg;
    reg.SetRootKey(root);
    if (!reg.OpenKey(key, true)) return;
    int written = 0;
    for (int i = 0; i < FFavorites.GetCount(); ++i) {
        const std::string& folder = FFavorites[i];
        // Entries that are not existing folders are skipped and the rest are renumbered from "0",
        // so the stored names have no gaps.
        if (folder.empty() || !DirectoryExists(folder)) continue;
        reg.WriteString(std::to_string(written++), folder);
    }
    reg.WriteInteger("Count", written);
}

void TFavOpenDialog::LoadFavorites(HKEY root, const std::string& key) {
    TRegistry reg;
    reg.SetRootKey(root);
    // Without an integer "Count" the current list stays unchanged, but it is still handed to the
    // associated dialog below.
    if (reg.OpenKeyReadOnly(key) && reg.GetDataType("Count") == rdInteger) {
        const int count = reg.ReadInteger("Count");
        FFavorites.Clear();
        // "Count" only bounds the list: it ends at the first value missing,
        // so a damaged count cannot make the program read on and on.
        for (int i = 0; i < count; ++i) {
            const std::string name = std::to_string(i);
            if (!reg.ValueExists(name) || reg.GetDataType(name) != rdString) break;
            FFavorites.Add(reg.ReadString(name));
        }
    }
    if (FAssociated) FAssociated->SetFavoritesFrom(FFavorites, false);
}
