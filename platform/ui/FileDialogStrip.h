// A strip an open or save dialog can carry below its own controls: a
// label, a drop-down list of folders and a button (the favourite folders).
// Its owner fills what it shows and hears what the user does; while the
// dialog is open the owner can ask for the dialog's folder and send the
// dialog to another one.
//
// While dialogs answer from a script the dialog is not shown, but the
// strip still hears that it was shown (with the dialog's first folder) and
// that it closed.
#pragma once

#include <functional>
#include <string>
#include <vector>

class TFileDialogStrip {
public:
    TFileDialogStrip() = default;
    ~TFileDialogStrip();
    TFileDialogStrip(const TFileDialogStrip&) = delete;
    TFileDialogStrip& operator=(const TFileDialogStrip&) = delete;

    // What the strip shows; Refresh shows changes while it is open.
    std::string LabelCaption;
    std::string ComboHint;
    std::string ButtonHint;
    std::vector<std::string> Items;
    int ItemIndex = -1;
    bool AddEnabled = false;
    // The text shown for an entry (the entry itself when unset); entries
    // that are no existing folder show as such.
    std::function<std::string(const std::string& entry)> ItemText;

    std::function<void()> OnShow;
    std::function<void(const std::string& folder)> OnFolderChange;
    std::function<void()> OnAddClick;
    std::function<void(int index)> OnSelect;
    std::function<void()> OnClose;

    // While the dialog is open (otherwise '' and nothing).
    bool IsOpen() const { return FSite != nullptr; }
    std::string Folder() const;
    // Shows Folder in the dialog, keeping the file name typed so far.
    void GoToFolder(const std::string& folder);
    void Refresh();

    struct TSite;
    TSite* FSite = nullptr;
};
