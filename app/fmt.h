// The main window: its components, its settings under the current user's
// "Software\Vorn\Tadrix\" key, its life from creation to closing, the
// first-run registration with the shell, the uninstall command, and the
// receiving side of the single-instance hand-off.
//
// The window's parts live in several files: fmt.cpp (creation, settings,
// lifecycle, registration, uninstall, messages), fmt_menus.cpp (the menus
// and the view commands), fmt_tabs.cpp (tabs and documents), fmt_results.cpp
// (the results list and its window).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "components/shell/RegistryEnhanced.h"
#include "engine/BrkApart.h"
#include "engine/FormatHost.h"
#include "engine/ParsPas.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

// The window's settings that are not the formatter's (those live in the
// format host's settings: indent, layout, case mode, comment and blank-line
// rules). Defaults are the values a first run starts with.
struct TFmtConfig {
    bool AutoIndent = true;
    bool DisInsertKey = false;
    bool DragnDropEdit = true;
    bool FTabToSpace = true;
    std::string MResFontName = "Courier New";
    bool ShowFilePathOnTab = false;
    int MaxFileLength = 0;
    bool AutoBack = false;
    std::string BMPFileName;
    bool DocProp = false;
    int ReopenFileMax = 7;
    bool UnixSave = false;
};

// The registered message a starting instance sends to find a running one.
extern uint32_t InstanceFindMessage;
// Registers InstanceFindMessage; raises "Initialization failed" when the
// registration fails. Runs before the program block.
void InitFmtUnit();

// Thrown to end the program from inside the window's creation (the
// uninstall command ends the process whatever the answer).
struct EHalt {
    int ExitCode = 0;
};

class TDocSheet;
class TFrmResults;

class TFrmFmt : public TForm, public TFormatHost {
public:
    explicit TFrmFmt(TComponent* owner);
    ~TFrmFmt() override;

    // ---- components
    TStatusBar* Stat = nullptr;
    TProgressBar* Prog = nullptr;
    TPageControl* PgeCtrl = nullptr;
    TMainMenu* MainMenu1 = nullptr;
    TPopupMenu* PopupMenu1 = nullptr;
    TPrintDialog* PrintDialog = nullptr;
    TFontDialog* FontDialog1 = nullptr;
    TColorDialog* ColorDialog1 = nullptr;
    TRegistryEnhanced* Reg = nullptr;
    TOpenDialog* OD = nullptr;
    TSaveDialog* SD = nullptr;
    TBrkApart* Brk = nullptr;
    TApplicationEvents* AppEvents = nullptr;

    // ---- state
    TFmtConfig Cfg;
    std::unique_ptr<TStringList> TemplateNames;
    bool ResultsPrepared = false;
    bool HtmlTagsOpen = false;
    bool FindFilesOpen = false;
    std::string BackgroundText;
    TDocSheet* NewSheet = nullptr;
    bool FormatAndExit = false;
    std::string LastFile;
    bool ClosingTab = false;
    int CaretLine = 0;
    int CaretColumn = 0;
    std::string CommentStart;
    std::string CommentStop;
    std::unique_ptr<TMethodList> MethodList;
    // The check mark the Insert menu's "Code Templates" item keeps.
    bool CodeTemplatesChecked = false;
    // What the program returns when the message loop ends.
    int ExitCode = 0;

    // ---- lifecycle
    void FormCreate();
    void FormShow(TObject* sender);
    void FormActivate(TObject* sender);
    void FormCloseQuery(TObject* sender, bool& canClose);
    void FormClose(TObject* sender, TCloseAction& action);
    void FormDestroy();
    // Copies the application's hint into the first status panel.
    void ShowHint(TObject* sender);
    void RegisterShellEntries();
    void DoUninstall();

    // ---- messages from other instances
    void DefaultHandler(TMessage& message) override;
    void WndProc(TMessage& message) override;
    void WMRestoreInstance();

    // ---- menus (fmt_menus.cpp)
    void BuildMenus();
    // The menu item of a name given in the menu table (null when the item
    // is not built).
    TMenuItem* MenuItem(const std::string& name) const;
    void ViewToolbarClick(TObject* sender);
    void ViewStatusBarClick(TObject* sender);
    void ViewMethodToolbarClick(TObject* sender);
    void ViewPreviousPageClick(TObject* sender);
    void ViewNextPageClick(TObject* sender);
    void FileExitClick(TObject* sender);

    // ---- tabs and documents (fmt_tabs.cpp)
    TDocSheet* ActiveSheet() const;
    std::string GetActiveFileName() const;
    void NewTab(const std::string& fileName);
    // Opens FileName in a tab of its own (or selects the tab that has it)
    // and brings the window forward; raises when the file cannot be read.
    void OpenFile(const std::string& fileName);
    // Puts the caret at the start of the 0-based Line, kept within the text.
    void GotoLine(int line);
    // Moves the caret Count characters right, within its line.
    void MoveCaretRight(int count);
    // The length of the active text's 0-based Line (0 outside the text).
    int ActiveLineLength(int line) const;
    int ActiveCaretLine() const;
    void UpdateCaretStatus();
    void DropFiles(TObject* sender, const std::vector<std::string>& files);
    // The Save and Format commands as "/f" runs them on the active file;
    // false when the file was not formatted and saved.
    bool FormatActiveAndSave();

    // ---- what the formatter reaches (fmt.cpp)
    void ProgressShow(int64_t max) override;
    void ProgressPosition(int64_t position) override;
    void ProgressHide() override;
    void SetStatusText(const std::string& text) override;

    // ---- the results list (fmt_results.cpp): the window shows it once it
    // exists, and the list the formatter host keeps always holds the same
    // lines.
    void AddResult(const std::string& line) override;
    void ClearResults() override;
    void RefreshResults() override;
    // The results window, made when there is none yet.
    TFrmResults& NeedResults();
    void ViewResultsClick(TObject* sender);

    // ---- settings (fmt.cpp)
    void ReadSettings(bool& setupWasTrue);
    void WriteSettings();

private:
    void MakeComponents();
    std::map<std::string, TMenuItem*> FMenuItems;
};

// The one main window.
extern TFrmFmt* FrmFmt;

// The program's own name and full path (the running executable).
std::string ProgramFileName();
std::string ProgramFullPath();
