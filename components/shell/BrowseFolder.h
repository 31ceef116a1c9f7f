// TBrowseDirectoryDlg: the folder picker with a selectable root, option
// flags, a status line (that may follow the selection and is shortened to
// fit), an initial selection, centring and events.
//
// Roots name the shell's special folders. Those that are folders here
// start the tree at the user's folder of that kind (documents, desktop,
// configuration, templates, fonts); the others (network, printers, the
// recycle bin, the control panel, the start menu and the like) start it at
// "/". Options that only the shell's namespace knows (computers, printers,
// domains) are kept and passed on but change nothing.
#pragma once

#include <functional>
#include <string>

#include "platform/core/Classes.h"
#include "platform/ui/Controls.h"
#include "platform/ui/FolderPicker.h"

enum TRootID {
    idDesktop,
    idInternet,
    idPrograms,
    idControlPanel,
    idPrinters,
    idPersonal,
    idFavorites,
    idStartup,
    idRecent,
    idSendTo,
    idRecycleBin,
    idStartMenu,
    idDesktopDirectory,
    idDrives,
    idNetwork,
    idNetHood,
    idFonts,
    idTemplates,
    idCommonStartMenu,
    idCommonPrograms,
    idCommonStartup,
    idCommonDesktopDirectory,
    idAppData,
    idPrintHood,
    idDesktopExpanded,
};

enum TBrowseFlag : unsigned {
    bfDirectoriesOnly = 1 << 0,
    bfDomainOnly = 1 << 1,
    bfAncestors = 1 << 2,
    bfComputers = 1 << 3,
    bfPrinters = 1 << 4,
    bfIncludeFiles = 1 << 5,
    bfEditBox = 1 << 6,
};
using TBrowseFlags = unsigned;

// The shell's folder identifier of a root, and the browse flag bits of the
// options (with the validation bit for an edit box and the status bit when
// a status line is wanted).
int RootFolderIdentifier(TRootID root);
unsigned BrowseFlagBits(TBrowseFlags options, bool statusLine);
// The folder a root starts the tree at.
std::string RootFolder(TRootID root);

// Shortens a status text to Width as the picker does: a folder's path loses
// leading folders behind ".../" (the last folder's name stays), any other
// text loses characters at its end behind "...".
std::string FitStatusText(const std::string& text, int width, const std::function<int(const std::string&)>& measure);

using TBDSelChangedEvent = std::function<void(TObject* sender, const std::string& newSel)>;
using TBDValidateFailedEvent = std::function<void(TObject* sender, const std::string& path, bool& cancel)>;

class TBrowseDirectoryDlg : public TComponent {
public:
    explicit TBrowseDirectoryDlg(TComponent* owner = nullptr);

    // Shows the picker; true with the chosen folder in Selection, false (and
    // Selection empty) when it was cancelled.
    bool Execute();

    // Read and written on the open dialog while it is open.
    std::string GetCaption() const;
    void SetCaption(const std::string& caption);
    TWinControl* GetParent() const { return FParent; }
    void SetParent(TWinControl* parent) { FParent = parent; }
    bool GetShowSelectionInStatus() const { return FShowSelectionInStatus; }
    void SetShowSelectionInStatus(bool v) { FShowSelectionInStatus = v; }
    bool GetFitStatusText() const { return FFitStatusText; }
    void SetFitStatusText(bool v);
    const std::string& GetTitle() const { return FTitle; }
    void SetTitle(const std::string& title) { FTitle = title; }
    TRootID GetRoot() const { return FRoot; }
    void SetRoot(TRootID root) { FRoot = root; }
    TBrowseFlags GetOptions() const { return FOptions; }
    void SetOptions(TBrowseFlags options) { FOptions = options; }
    // A folder that exists gets a trailing "/"; while open, the tree moves
    // to it.
    const std::string& GetSelection() const { return FSelection; }
    void SetSelection(const std::string& selection);
    bool GetCenter() const { return FCenter; }
    void SetCenter(bool v) { FCenter = v; }
    const std::string& GetStatusText() const { return FStatusText; }
    void SetStatusText(const std::string& text);
    bool GetEnableOKButton() const { return FEnableOKButton; }
    void SetEnableOKButton(bool v);
    int GetImageIndex() const { return FImageIndex; }
    const std::string& GetDisplayName() const { return FDisplayName; }
    std::string GetVersion() const { return "TBrowseDirectoryDlg v1.0"; }
    void SetVersion(const std::string&) {}

    TBDSelChangedEvent OnSelChanged;
    TNotifyEvent OnCreate;
    TBDValidateFailedEvent OnValidateFailed;

protected:
    virtual void DoInitialized(TFolderPickerWindow& window);
    virtual void DoSelChanged(TFolderPickerWindow& window, const std::string& path);
    virtual void DoValidateFailed(const std::string& path, bool& cancel);

private:
    void MoveToSelection();
    void SendStatusText();

    std::string FCaption;
    TWinControl* FParent = nullptr;
    bool FShowSelectionInStatus = false;
    bool FFitStatusText = true;
    std::string FTitle;
    TRootID FRoot = idDesktop;
    TBrowseFlags FOptions = 0;
    std::string FSelection;
    bool FCenter = true;
    std::string FStatusText;
    bool FEnableOKButton = true;
    int FImageIndex = -1;
    std::string FDisplayName;
    // The folder last chosen (the shell's item of the selection).
    std::string FSelectedItem;
    TFolderPickerWindow* FWindow = nullptr;
};
