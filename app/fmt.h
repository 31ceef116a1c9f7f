// The main window: its components, its settings under the current user's
// "Software\Vorn\Tadrix\" key, its life from creation to closing, the
// first-run registration with the shell, the uninstall command, and the
// receiving side of the single-instance hand-off.
//
// The window's parts live in several files: fmt.cpp (creation, settings,
// lifecycle, registration, uninstall, messages), fmt_menus.cpp (the menus
// and the view commands), fmt_tabs.cpp (tabs, documents and the file
// commands), fmt_format.cpp (the formatter's host, the format and code-tool
// commands, the syntax check), fmt_results.cpp (the results list and its
// window).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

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

class TCodeEdit;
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
    // The editor of the active tab; with no tab, an "Untitled.txt" tab is
    // made first.
    TCodeEdit* ActiveEditor();
    // The active tab's file name; '' without a tab (none is made).
    std::string GetActiveFileName() const;
    void SetActiveFileName(const std::string& fileName);
    // Makes and activates a tab with a new, empty editor ("Untitled.txt"
    // for an empty name).
    void NewTab(const std::string& fileName);
    // Activates the first tab whose file is FileName; false when none is.
    bool SelectTabByFileName(const std::string& fileName);
    // Opens FileName in a tab of its own (or selects the tab that has it)
    // and brings the window forward; raises when the file cannot be read
    // (the new tab stays, holding nothing).
    void OpenFile(const std::string& fileName);
    // Loads FileName into the active editor again.
    void ReloadIntoEditor(const std::string& fileName);
    // Writes the active editor to its file.
    void SaveFile();
    // "Save changes to %s?" for the active tab when it is modified: Yes
    // saves, No goes on, Cancel (or cancelling the save) raises the silent
    // abort.
    void AskSaveActive();
    // The same for every tab, the last first.
    void AskSaveAll();
    // Puts the caret at the start of the 0-based Line (below 0: the first,
    // beyond the text: the last) and shows it.
    void GotoLine(int line);
    // Moves the caret Count characters right, within its line.
    void MoveCaretRight(int count);
    // The length of the active text's 0-based Line (0 outside the text).
    int ActiveLineLength(int line);
    int ActiveCaretLine();
    void UpdateCaretStatus();
    // The active document is a file on disk: bound to its name, which
    // exists.
    bool ActiveFileOnDisk() const;
    void DropFiles(TObject* sender, const std::vector<std::string>& files);
    // The Format and Save commands as "/f" runs them on the active file;
    // false when the file was not formatted and saved.
    bool FormatActiveAndSave();

    // The Save and Save As commands on the active tab: false when the
    // Save As dialog was cancelled.
    bool SaveActive();
    bool SaveActiveAs();

    // File commands.
    void FileMenuOpen(TObject* sender);
    void FileOpenClick(TObject* sender);
    void FileReloadClick(TObject* sender);
    void FileSaveClick(TObject* sender);
    void FileSaveAsClick(TObject* sender);
    void FileSaveAllClick(TObject* sender);
    void FileCloseClick(TObject* sender);
    void FileCloseAllClick(TObject* sender);
    void ViewAsHexClick(TObject* sender);
    void MarkCleanClick(TObject* sender);
    void OpenFileAtCursorClick(TObject* sender);
    // The application's activation: files changed by another program are
    // offered for reloading.
    void CheckFilesChanged(TObject* sender);

    // The editors' events and the tab change.
    void EditorChange(TObject* sender);
    void EditorSelMove(TObject* sender);
    void EditorContext(TObject* sender, int16_t context, int64_t startOffset, int64_t stopOffset);
    void EditorKeyDown(TObject* sender, uint16_t& key, TShiftState shift);

    // ---- format and code-tool commands (fmt_format.cpp)
    void FormatMenuOpen(TObject* sender);
    // The Format command; false when it stopped before formatting the
    // active file.
    bool FormatActiveFile();
    void FormatCodeClick(TObject* sender);
    void FormatMessyClick(TObject* sender);
    void StripCommentsClick(TObject* sender);
    void UncommentClick(TObject* sender);
    void CommentLinesClick(TObject* sender);
    void SyntaxCheckClick(TObject* sender);
    void MatchDelimiterClick(TObject* sender);
    // A compiler run of the syntax check is going.
    bool SyntaxCheckRunning() const;

    // ---- what the formatter reaches (fmt.cpp, fmt_format.cpp)
    void ProgressShow(int64_t max) override;
    void ProgressPosition(int64_t position) override;
    void ProgressHide() override;
    void SetStatusText(const std::string& text) override;
    std::string GetEditorText() override;
    void SetEditorLines(const TStrings& lines) override;
    int GetCaretLine() override;
    int64_t GetCaretOffset() override;
    void SetCaret(int line, int column) override;
    void RunFormatCommand() override;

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
    // The editor of a tab, and the tab a sheet serial names (null when it
    // was closed).
    static TCodeEdit* EditorOf(TTabSheet* sheet);
    TDocSheet* SheetBySerial(uint64_t serial) const;
    // Puts Editor's caret at the start of a line and shows it.
    void GotoLineIn(TCodeEdit& editor, int line);
    // Marks the lines of the compiler's errors in the sheet checked.
    void SyntaxCheckDone(uint64_t serial);
    void ActiveSheetChanged();
    std::map<std::string, TMenuItem*> FMenuItems;
    bool FCheckingFiles = false;
};

// The one main window.
extern TFrmFmt* FrmFmt;

// The program's own name and full path (the running executable).
std::string ProgramFileName();
std::string ProgramFullPath();
