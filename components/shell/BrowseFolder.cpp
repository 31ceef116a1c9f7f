/*
 * Drives the folder picker for TBrowseDirectoryDlg and supplies its helpers: shell flag bits, root
 * folders, and status text shortened to fit. Execute hands RunFolderPicker a setup whose callbacks
 * reach DoInitialized, DoSelChanged and DoValidateFailed. DoInitialized stores the open window in
 * FWindow, and setters pass their values on to it only while it is set. FSelectedItem keeps the
 * last existing path, which MoveToSelection falls back to.
 */
#include "components/shell/BrowseFolder.h"

#include "platform/core/FileUtils.h"

namespace {

// One entry per TRootID in the enum's order, because RootFolderIdentifier indexes this table by
// the enum value.
const int rootIdentifiers[] = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x10,
    0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0xFEFE,
};

struct TFlagBit {
    TBrowseFlag Flag;
    unsigned Bit;
};

// Option bits and shell bits differ (bfAncestors, 1 << 2, is 0x0008), so each is translated pair
// by pair.
const TFlagBit flagBits[] = {
    {bfDirectoriesOnly, 0x0001}, {bfDomainOnly, 0x0002},   {bfAncestors, 0x0008}, {bfComputers, 0x1000},
    {bfPrinters, 0x2000},        {bfIncludeFiles, 0x4000}, {bfEditBox, 0x0010},
};

constexpr unsigned BIF_STATUSTEXT = 0x0004;
constexpr unsigned BIF_VALIDATE = 0x0020;

// One step of shortening the folder part of a path: its first folder goes
// behind the ".../" marker (a marker already in front is kept, not taken
// for a folder). When nothing shorter is left, the folder part is empty, so
// shortening always ends.
std::string ShortenFolder(const std::string& folder) {
    // The root alone has nothing to shorten; going on would give the longer "/.../".
    if (folder == "/") return "";
    const std::string lead = folder[0] == '/' ? "/" : "";
    std::string rest = folder.substr(lead.size());
    if (rest.rfind(".../", 0) == 0) rest.erase(0, 4);
    const size_t slash = rest.find('/');
    rest = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
    const std::string shorter = lead + ".../" + rest;
    // Trace from "/a/b/": "/.../b/", then "/.../"; one more step gives "/.../" again, so the empty
    // string is returned.
    return shorter == folder ? std::string() : shorter;
}

}  // namespace

int RootFolderIdentifier(TRootID root) { return rootIdentifiers[root]; }

unsigned BrowseFlagBits(TBrowseFlags options, bool statusLine) {
    unsigned bits = 0;
    for (const TFlagBit& f : flagBits)
        if (options & f.Flag) bits |= f.Bit;
    if (options & bfEditBox) bits |= BIF_VALIDATE;
    if (statusLine) bits |= BIF_STATUSTEXT;
    return bits;
}

std::string RootFolder(TRootID root) {
    std::string folder;
    switch (root) {
        case idPersonal: folder = StandardFolder(sfDocuments); break;
        case idDesktopDirectory: folder = StandardFolder(sfDesktop); break;
        case idAppData: folder = StandardFolder(sfConfig); break;
        case idTemplates: folder = StandardFolder(sfTemplates); break;
        case idFonts: folder = StandardFolder(sfFonts); break;
        default: break;
    }
    return !folder.empty() && DirectoryExists(folder) ? folder : "/";
}

std::string FitStatusText(const std::string& text, int width, const std::function<int(const std::string&)>& measure) {
    if (text.empty() || measure(text) <= width) return text;
    if (DirectoryExists(text)) {
        std::string folder = ExtractFilePath(text);
        const std::string name = ExtractFileName(text);
        while (!folder.empty() && measure(folder + name) > width)
            folder = folder == "/.../" ? ".../" : ShortenFolder(folder);
        return folder + name;
    }
    std::string cut = text;
    // Drops one character per round, measuring with the "..." added; if every character goes,
    // "..." alone is returned.
    while (!cut.empty() && measure(cut + "...") > width) {
        // Whole characters: the bytes that continue a UTF-8 sequence go
        // with the byte that starts it.
        while (!cut.empty() && (static_cast<unsigned char>(cut.back()) & 0xC0) == 0x80) cut.pop_back();
        if (!cut.empty()) cut.pop_back();
    }
    return cut + "...";
}

// ---------------------------------------------------------------- the picker

TBrowseDirectoryDlg::TBrowseDirectoryDlg(TComponent* owner) : TComponent(owner) {
    FParent = dynamic_cast<TWinControl*>(owner);
}

// While the picker is open the window holds the caption; otherwise the stored one is returned,
// which DoInitialized applies.
std::string TBrowseDirectoryDlg::GetCaption() const { return FWindow ? FWindow->GetCaption() : FCaption; }

void TBrowseDirectoryDlg::SetCaption(const std::string& caption) {
    if (FWindow) FWindow->SetCaption(caption);
    else FCaption = caption;
}

void TBrowseDirectoryDlg::SetFitStatusText(bool v) {
    if (v == FFitStatusText) return;
    FFitStatusText = v;
    if (FWindow) SendStatusText();
}

void TBrowseDirectoryDlg::SetSelection(const std::string& selection) {
    FSelection = selection;
    // An existing folder "/tmp" becomes "/tmp/"; files and missing paths are kept as given.
    if (!FSelection.empty() && FSelection.back() != '/' && DirectoryExists(FSelection)) FSelection += '/';
    if (FWindow) MoveToSelection();
}

void TBrowseDirectoryDlg::SetStatusText(const std::string& text) {
    if (text == FStatusText) return;
    FStatusText = text;
    if (FWindow) SendStatusText();
}

void TBrowseDirectoryDlg::SetEnableOKButton(bool v) {
    FEnableOKButton = v;
    if (FWindow) FWindow->EnableOK(v);
}

void TBrowseDirectoryDlg::SendStatusText() {
    // Fitting measures with the window's text width against its status width, so it needs the open
    // window.
    std::string text = FStatusText;
    if (FFitStatusText && !text.empty())
        text = FitStatusText(text, FWindow->StatusWidth(), [this](const std::string& s) { return FWindow->TextWidth(s); });
    FWindow->SetStatusText(text);
}

void TBrowseDirectoryDlg::MoveToSelection() {
    if (FSelection.empty()) {
        // With no selection, the tree goes back to the last chosen item, which becomes the
        // selection again.
        if (FSelectedItem.empty()) return;
        FSelection = FSelectedItem;
        FWindow->SetSelection(FSelectedItem);
        return;
    }
    std::string path = FSelection;
    if (path.size() > 1 && path.back() == '/') path.pop_back();
    // Only an existing path is remembered, but the tree moves to the path either way.
    if (DirectoryExists(path) || FileExists(path)) FSelectedItem = path;
    FWindow->SetSelection(path);
}

bool TBrowseDirectoryDlg::Execute() {
    FDisplayName.clear();
    TFolderPickerSetup setup;
    setup.Title = FTitle;
    setup.Prompt = !FTitle.empty() ? FTitle : !FStatusText.empty() ? FStatusText : "Browse for Folder";
    setup.Root = RootFolder(FRoot);
    setup.IncludeFiles = (FOptions & bfIncludeFiles) != 0;
    setup.EditBox = (FOptions & bfEditBox) != 0;
    // The status bit is set just when the second argument is true, so a status line appears for a
    // status text or for a selection shown in it.
    setup.StatusLine = (BrowseFlagBits(FOptions, !FStatusText.empty() || FShowSelectionInStatus) & BIF_STATUSTEXT) != 0;
    setup.OnInitialized = [this](TFolderPickerWindow& w) { DoInitialized(w); };
    setup.OnSelChanged = [this](TFolderPickerWindow& w, const std::string& path) { DoSelChanged(w, path); };
    setup.OnValidateFailed = [this](TFolderPickerWindow&, const std::string& typed) {
        bool cancel = false;
        DoValidateFailed(typed, cancel);
        return !cancel;
    };
    std::string chosen;
    bool ok = false;
    try {
        ok = RunFolderPicker(setup, chosen);
    } catch (...) {
        FWindow = nullptr;
        throw;
    }
    FWindow = nullptr;
    FImageIndex = -1;
    // Cancelling clears both the selection and the remembered item, so the next Execute opens with
    // neither.
    if (!ok) {
        FSelection.clear();
        FSelectedItem.clear();
        return false;
    }
    // The display name is the chosen path's last name, or the whole path when that name is empty.
    FDisplayName = ExtractFileName(chosen).empty() ? chosen : ExtractFileName(chosen);
    FSelection = chosen;
    FSelectedItem = chosen;
    return true;
}

void TBrowseDirectoryDlg::DoInitialized(TFolderPickerWindow& window) {
    FWindow = &window;
    if (FCenter) {
        const TRect b = window.GetBounds(), s = window.GetScreenRect();
        // A 400-wide window on a 1920-wide screen at Left 0 goes to x 760.
        window.MoveTo(s.Left + (s.Width() - b.Width()) / 2, s.Top + (s.Height() - b.Height()) / 2);
    }
    window.EnableOK(FEnableOKButton);
    if (!FStatusText.empty()) SendStatusText();
    if (!FSelection.empty() || !FSelectedItem.empty()) MoveToSelection();
    if (!FCaption.empty()) window.SetCaption(FCaption);
    if (OnCreate) OnCreate(this);
}

void TBrowseDirectoryDlg::DoSelChanged(TFolderPickerWindow&, const std::string& path) {
    // Nothing to do unless the status follows the selection or a handler is set; the status
    // changes before OnSelChanged runs.
    if (!FShowSelectionInStatus && !OnSelChanged) return;
    if (FShowSelectionInStatus) SetStatusText(path);
    if (OnSelChanged) OnSelChanged(this, path);
}

void TBrowseDirectoryDlg::DoValidateFailed(const std::string& path, bool& cancel) {
    if (OnValidateFailed) OnValidateFailed(this, path, cancel);
}
