#include "app/fmt.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/CommandLine.h"
#include "app/EditCommands.h"
#include "app/FileCommands.h"
#include "app/FileRoutineCommands.h"
#include "app/InsertCommands.h"
#include "app/ToolCommands.h"
#include "app/ViewCommands.h"
#include "app/option.h"
#include "app/result.h"
#include "app/tools/search_in_files/greppas.h"
#include "components/controls/scrlist.h"
#include "components/shell/assoc/DesktopAssociations.h"
#include "editor/CodeEdit.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Paths.h"
#include "platform/core/ScopeExit.h"
#include "platform/ui/Help.h"
#include "platform/ui/ScreenArea.h"
#include "platform/ui/SingleInstance.h"
#include "platform/ui/SystemMetrics.h"

uint32_t InstanceFindMessage = 0;

namespace {

const char* const MainCaption = "Zarad Erov Uvovazari";
// Where the favourite folders of the open and save dialogs are kept.
const char* const FavoritesKey = "\\Software\\Vorn\\Tadrix\\fav";

// The program's own files in the data folder, each by its name: removing
// the program never deletes by pattern.
const char* const OwnDataFiles[] = {"reswrds.txt", "Autotext.dci", "brisko.INI"};

}  // namespace

void InitFmtUnit() {
    InstanceFindMessage = RegisterWindowMessage("Editor: find previous instance");
    if (InstanceFindMessage == 0) throw Exception("Initialization failed");
}

// ---------------------------------------------------------------- settings

void TFrmFmt::ReadSettings(bool& setupWasTrue) {
    const int width = ReadFmtInteger(*Reg, "Width", 0, WindowSizeRange);
    const int height = ReadFmtInteger(*Reg, "Height", 0, WindowSizeRange);
    setupWasTrue = ReadFmtBoolean(*Reg, "Setup", true);
    Reg->WriteValue("Setup", TVariant(false));
    ReadFmtSettings(*Reg, FSettings);
    // What the settings apply to beyond their fields.
    if (TMenuItem* m = MenuItem("mnuMethodToolbar"); m && !FSettings.MethodToolbar && m->GetChecked())
        FCommands.View().ViewMethodToolbarClick(m);
    OD->SetFilter(FSettings.OpenFilter.empty() ? DefaultOpenFilter() : FSettings.OpenFilter);
    if (!FSettings.SaveFilter.empty()) SD->SetFilter(FSettings.SaveFilter);
    if (width > 100 && height > 100) {
        const int top = ReadFmtInteger(*Reg, "Top", 0, WindowPlaceRange);
        const int left = ReadFmtInteger(*Reg, "Left", 0, WindowPlaceRange);
        SetBounds(left, top, width, height);
        FStoredPlacement = true;
    }
    TVariant bg = Reg->ReadValue("bg");
    BackgroundText = bg.VarType() == varInteger ? bg.AsString() : std::string();
}

void TFrmFmt::WriteSettings() {
    TMenuItem* methods = MenuItem("mnuMethodToolbar");
    FSettings.MethodToolbar = methods ? methods->GetChecked() : true;
    // The built-in list is not stored: a later version may know more.
    FSettings.OpenFilter = OD->GetFilter() == DefaultOpenFilter() ? std::string() : OD->GetFilter();
    FSettings.SaveFilter = SD->GetFilter();
    // The next start reopens the file the user was in, at its caret: the
    // active tab's file when it is one on disk, else the file handled last
    // (at its caret when a tab holds it, else at its start).
    TDocSheet* reopened = ActiveSheet();
    if (reopened && reopened->OnDisk()) {
        FSettings.LastFile = reopened->FileName();
    } else {
        FSettings.LastFile = LastFile;
        reopened = FDocuments->ByFileName(LastFile);
    }
    WriteFmtSettings(*Reg, FSettings);
    // A minimized window keeps the size and place an earlier run wrote, and
    // its caret unless a tab tells the caret of the file written now.
    const bool minimized = GetWindowState() == wsMinimized;
    // A maximized one writes the place it is restored to, which the next
    // run opens at.
    if (!minimized) {
        const TRect normal = GetNormalBounds();
        Reg->WriteValue("Width", TVariant(normal.Width()));
        Reg->WriteValue("Height", TVariant(normal.Height()));
        Reg->WriteValue("Top", TVariant(normal.Top));
        Reg->WriteValue("Left", TVariant(normal.Left));
    }
    if (!minimized || reopened) {
        Reg->WriteValue("LineNo", TVariant(reopened ? int(reopened->Editor->GetSelLine()) : 0));
        Reg->WriteValue("LinePos", TVariant(reopened ? int(reopened->Editor->GetSelCol()) : 0));
    }
}

// ---------------------------------------------------------------- creation

TFrmFmt::TFrmFmt(TComponent* owner, const TCommandLine& commandLine) : TForm(owner), FCommandLine(commandLine) {
    SetMainForm(this);
    TScopeExit unset([this] {
        // A window that never got going (the uninstall command among
        // others) leaves the stored recent files as they are.
        if (MRUFileList1) MRUFileList1->SetAutoSave(false);
    });
    MakeComponents();
    MakeCommands();
    BuildMenus();
    MRUFileList1->SetFileMenu(MenuItem("mnuFile"));
    MRUFileList1->Loaded();
    FormCreate();
    unset.Release();
}

TFrmFmt::~TFrmFmt() {
    FormDestroy();
    // The tabs go while the documents they tell of their changes still
    // exist: a tab never shown makes its editor's window as another goes.
    ClosingTab = true;
    while (PgeCtrl && PgeCtrl->GetPageCount() > 0) delete PgeCtrl->GetPages(PgeCtrl->GetPageCount() - 1);
    // The results window outlives the list it shows (it goes with the
    // window's components).
    if (FrmResults) {
        FrmResults->OnHide = nullptr;
        FrmResults->ShowList(nullptr);
    }
}

void TFrmFmt::MakeComponents() {
    SetName("FrmFmt");
    SetCaption(MainCaption);
    SetBounds(GetLeft(), GetTop(), 640, 434);
    GetFont().SetName("MS Sans Serif");

    MakeBars();

    PgeCtrl = new TPageControl(this);
    PgeCtrl->SetName("PgeCtrl");
    PgeCtrl->SetParent(this);
    SetAlign(PgeCtrl, alClient);
    PgeCtrl->OnChange = [this](TObject*) { ActiveSheetChanged(); };

    MainMenu1 = new TMainMenu(this);
    PopupMenu1 = new TPopupMenu(this);
    PrintDialog = new TPrintDialog(this);
    FontDialog1 = new TFontDialog(this);
    ColorDialog1 = new TColorDialog(this);
    Reg = new TRegistryEnhanced(this);
    OD = new TFavOpenDialog(this);
    SD = new TFavSaveDialog(this);
    for (TFavOpenDialog* d : std::initializer_list<TFavOpenDialog*>{OD, SD}) {
        d->SetMaxCount(10);
        d->SetLabelCaption("Favorites:");
    }
    OD->SetAssociated(SD);
    SD->SetAssociated(OD);
    MRUFileList1 = new TMRUFileList(this);
    MRUFileList1->SetMaximum(7);
    MRUFileList1->SetUseSubmenu(true);
    MRUFileList1->SetSubmenuName("Reopen");
    MRUFileList1->SetAutoSaveName("\\Software\\Vorn\\Tadrix");
    MRUFileList1->SetAutoSaveKey("MRU Items");
    MRUFileList1->OnMRUItemClick = [this](TObject* s, const std::string& name) {
        FCommands.File().MRUFileList1MRUItemClick(s, name);
    };
    FileOperator1 = new TFileOperator(this);
    FileOperator1->SetProgressTitle("File Operation");
    FResWords = new THold(this);
    LoadBuiltInReservedWords(FResWords->GetHolder());
    FResWords->SetRightMargin(132);
    Brk = new TBrkApart(this);
    Brk->SetAllowEmptyString(true);
    AppEvents = new TApplicationEvents(this);

    ScrollListBox = new TScrollListBox(this);
    ScrollListBox->SetName("ScrollListBox");
    ScrollListBox->SetParent(this);
    ScrollListBox->SetVisible(false);
    ScrollListBox->SetSorted(true);
    ScrollListBox->SetBounds(0, 0, 200, 150);

    FDocuments = std::make_unique<TDocumentList>(*PgeCtrl);
    FHost = std::make_unique<TFormatterHost>(*Prog, *Stat, FResults);

    OnShow = [this](TObject* s) { FormShow(s); };
    OnActivate = [this](TObject* s) { FormActivate(s); };
    OnCloseQuery = [this](TObject* s, bool& c) { FormCloseQuery(s, c); };
    OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
}

void TFrmFmt::FormCreate() {
    if (FCommandLine.Uninstall()) {
        // The list must not write back the recent files just removed.
        MRUFileList1->SetAutoSave(false);
        DoUninstall();
        throw EHalt{0};
    }
    HtmlTagsOpen = false;
    FindFilesOpen = false;
    Config().UnixSave = false;
    try {
        WriteReservedWordFileIfMissing();
    } catch (const std::exception& e) {
        // The built-in words still serve; the file comes back next time.
        std::fprintf(stderr, "brisko: %s\n", e.what());
    }
    SetAcceptFiles(true);
    OnDropFiles = [this](TObject* s, const std::vector<std::string>& files) { DropFiles(s, files); };
    bool setup = false;
    ReadSettings(setup);
    MRUFileList1->SetMaximum(Config().ReopenFileMax & 0xFF);
    FCommands.Tools().BuildTransferToolsMenu();
    LastFile.clear();
    try {
        FCommands.Insert().BuildAutoTextMenu();
    } catch (const std::exception& e) {
        // An unreadable template file leaves the menu empty; the program starts.
        std::fprintf(stderr, "brisko: %s\n", e.what());
    }
    MethodList = std::make_unique<TMethodList>();
    if (setup) RegisterShellEntries();
    OD->LoadFavorites(HKEY_CURRENT_USER, FavoritesKey);
}

void TFrmFmt::FormShow(TObject*) {
    // The desktop tells the frame once the window is made: now is when the
    // whole of it can be put on the screen.
    if (!FPlaced) {
        FPlaced = true;
        PlaceOnScreen();
    }
    // Files opened before the window was shown could not take the focus,
    // nor show their caret's line (a start with /l, the reopened file).
    FocusActiveEditor();
    if (TDocSheet* s = ActiveSheet()) s->Editor->ScrollInView();
}

namespace {

// Frame moved into Area by the least distance, and made no larger than it.
TRect FitInto(const TRect& frame, const TRect& area) {
    const int width = std::min(frame.Width(), area.Width());
    const int height = std::min(frame.Height(), area.Height());
    return Bounds(std::clamp(frame.Left, area.Left, area.Right - width),
                  std::clamp(frame.Top, area.Top, area.Bottom - height), width, height);
}

}  // namespace

void TFrmFmt::PlaceOnScreen() {
    if (GetWindowState() != wsNormal) return;
    // The window with its frame and title bar: all of it goes on a screen,
    // so that it can be seen and dragged.
    const TRect e = GetFrameExtents();
    TRect frame = Rect(GetLeft() - e.Left, GetTop() - e.Top, GetLeft() + GetWidth() + e.Right,
                       GetTop() + GetHeight() + e.Bottom);
    if (FStoredPlacement) {
        // Where it was left, unless that was on a screen that is gone (or
        // is more than the screen it is on now holds).
        frame = FitInto(frame, MonitorWorkAreaFromRect(frame));
    } else {
        // The first start: in the middle of the primary screen.
        const TRect area = ScreenWorkArea();
        frame = FitInto(Bounds(area.Left + (area.Width() - frame.Width()) / 2,
                               area.Top + (area.Height() - frame.Height()) / 2, frame.Width(), frame.Height()),
                        area);
    }
    SetBounds(frame.Left + e.Left, frame.Top + e.Top, frame.Width() - e.Left - e.Right,
              frame.Height() - e.Top - e.Bottom);
}

void TFrmFmt::FormActivate(TObject*) {
    AppEvents->OnHint = [this](TObject* s) { ShowHint(s); };
    // Back from a dialog or another window: the keys go to the text, unless
    // a control of the window's own was chosen (the tabs are none: a tab
    // whose editor was hidden leaves them the focus).
    TWinControl* focused = GetActiveControl();
    if (!focused || focused == PgeCtrl || dynamic_cast<TTabSheet*>(focused)) FocusActiveEditor();
}

void TFrmFmt::ShowHint(TObject*) {
    if (Stat->GetPanelCount() > 0) Stat->GetPanel(0).SetText(GetApplicationHint());
}

void TFrmFmt::FormCloseQuery(TObject*, bool& canClose) {
    // A search in files runs on this window's events: it is stopped first,
    // and the window closes once it has ended.
    if (TFrmGrep* grep = FCommands.FileRoutines().FrmGrep; grep && grep->Searching()) {
        canClose = false;
        grep->StopSearchThen([this] { Close(); });
        return;
    }
    // Cancel in any prompt keeps the window open.
    try {
        AskSaveAll();
        canClose = true;
    } catch (const EAbort&) {
        canClose = false;
    }
}

void TFrmFmt::FormClose(TObject*, TCloseAction&) {
    MethodList.reset();
    AppEvents->OnActivate = nullptr;
    AppEvents->OnHint = nullptr;
    OD->SaveFavorites(HKEY_CURRENT_USER, FavoritesKey);
    WriteSettings();
}

void TFrmFmt::FormDestroy() {
    if (AppEvents) {
        AppEvents->OnActivate = nullptr;
        AppEvents->OnHint = nullptr;
    }
}

// ---------------------------------------------------------------- shell entries and removal

void TFrmFmt::RegisterShellEntries() {
    const std::string exe = ProgramFullPath();
    const std::string quoted = "\"" + exe + "\"";
    const std::string name = ProgramFileName();
    auto write = [](HKEY root, const std::string& key, const std::vector<std::pair<std::string, std::string>>& values) {
        try {
            TRegistry r;
            r.SetRootKey(root);
            if (!r.OpenKey(key, true)) return;
            for (auto& [valueName, value] : values) r.WriteString(valueName, value);
            r.CloseKey();
        } catch (const std::exception&) {
            // Registration is a convenience; a failure is not reported.
        }
    };
    for (const char* kind : {"delphiunit", "delphiproject", "delphiform"})
        write(HKEY_CLASSES_ROOT, std::string("\\") + kind + "\\shell\\Edit\\command\\", {{"", quoted + " \"%1\""}});
    write(HKEY_LOCAL_MACHINE, "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\" + name + "\\",
          {{"", quoted}, {"Path", ProgramFolder()}});
    write(HKEY_LOCAL_MACHINE, "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + name + "\\",
          {{"DisplayName", MainCaption}, {"UninstallString", quoted + " /U"}});
    // The desktop reads none of the keys above: its file managers offer
    // the program for the same file types through its desktop entry, which
    // lists them without making the program their default.
    try {
        TDesktopAssociations().RegisterEditor(
            exe, {{".pas", "Delphi unit"}, {".dpr", "Delphi project"}, {".dfm", "Delphi form"}});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brisko: %s\n", e.what());
    }
}

void TFrmFmt::DoUninstall() {
    if (MessageDlg("Are you sure you want to remove\rZarad Erov Uvovazari?", mtConfirmation, mbYesNo) == mrNo) return;
    const std::string name = ProgramFileName();
    auto remove = [](HKEY root, const std::string& parent, const std::string& key) {
        try {
            TRegistry r;
            r.SetRootKey(root);
            if (r.OpenKey(parent, false)) r.DeleteKey(key);
            r.CloseKey();
        } catch (const std::exception&) {
        }
    };
    remove(HKEY_LOCAL_MACHINE, "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall", name);
    remove(HKEY_LOCAL_MACHINE, "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths", name);
    for (const char* kind : {"delphiunit", "delphiproject", "delphiform"})
        remove(HKEY_CLASSES_ROOT, std::string("\\") + kind + "\\shell", "Edit");
    remove(HKEY_CURRENT_USER, "\\Software\\Vorn\\Tadrix", "MRU Items");
    remove(HKEY_CURRENT_USER, "\\Software\\Vorn", "Tadrix");
    try {
        TDesktopAssociations().UnregisterEditor(ProgramFullPath());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brisko: %s\n", e.what());
    }
    // The program's own files, each by name; never the program itself and
    // never a file of the IDE's.
    const std::string folder = DataFolder();
    for (const char* file : OwnDataFiles)
        if (FileExists(folder + file)) DeleteFile(folder + file);
    RemoveHelpCopy();
    ::rmdir(ExcludeTrailingPathDelimiter(folder).c_str());  // only when it is empty now
}

// ---------------------------------------------------------------- messages from other instances

void TFrmFmt::WndProc(TMessage& message) {
    if (message.Msg == WM_RESTOREINSTANCE) {
        WMRestoreInstance();
        return;
    }
    if (message.Msg == WM_PLACERESULTS) {
        KeepCaretLineFree();
        return;
    }
    TForm::WndProc(message);
}

void TFrmFmt::DefaultHandler(TMessage& message) {
    if (message.Msg == InstanceFindMessage && InstanceFindMessage != 0) {
        message.Result = InstanceReply;
        return;
    }
    if (message.Msg == WM_OPENFILEATOM) {
        // The name ends at its NUL; the caret's place, when the sender gave
        // one, follows it.
        std::string name;
        int line = 0, column = 0;
        ReadHandOffPayload(GlobalGetAtomName(ATOM(message.WParam & 0xFFFF)), name, line, column);
        WMRestoreInstance();
        // A name that is no file makes no tab: a sender naming missing
        // files by the thousand leaves the tabs as they were.
        if (!FileExists(name)) {
            const int err = DirectoryExists(name) ? EISDIR : ENOENT;
            throw Exception("Error opening " + name + " - Cannot open file \"" + name + "\". " + std::strerror(err));
        }
        try {
            OpenFile(name);
        } catch (const std::exception& e) {
            throw Exception("Error opening " + name + " - " + e.what());
        }
        PlaceStartCaret(*this, line, column);
        return;
    }
    TForm::DefaultHandler(message);
}

void TFrmFmt::WMRestoreInstance() {
    if (IsApplicationIconic()) RestoreApplication();
    else SetVisible(true);
}
