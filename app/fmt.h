// The main window: the form that owns the program's components, its
// documents and its commands. It implements the workspace services
// (Workspace.h: the active document, the documents, the save questions,
// the results, the menu items), makes a command object for each menu over
// the few of them it needs (Commands.h) and builds its menus from the menu
// tables, each row bound to a command (MenuTable.h). Besides, it keeps its
// life from creation to closing, its settings, the first-run registration
// with the shell, the uninstall command and the receiving side of the
// single-instance hand-off.
//
// Nothing but the program block, the test hooks and the window's own files
// includes this header (tests/app/SourceRulesTest.cpp holds to it): the
// rest of the program is handed the narrow services. The window's duties
// live apart: the documents (Document.h: a tab, its editor, its file
// binding and time stamp, and the list of them), the settings
// (Settings.h), the formatter's host (FormatterHost.h, an adapter onto the
// progress bar, the status bar and the results list), the results list
// (ResultsList.h, shown by the results window of result.h), the command
// line (CommandLine.h). The window's own code is in fmt.cpp (creation,
// settings, lifecycle, registration, uninstall, messages), fmt_tabs.cpp
// (the services of the active document and the documents, the save
// questions, the editors' events and the status bar's upkeep),
// fmt_menus.cpp (building the menus, the popup menu's table),
// fmt_bars.cpp (the status bar, the docks, the main toolbar and the method
// toolbar), fmt_results.cpp (the results window) and fmt_hosts.cpp (the
// command objects, and the window as the host of the edit commands and of
// the options dialog).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Commands.h"
#include "app/Document.h"
#include "app/FormatterHost.h"
#include "app/ResultsList.h"
#include "app/Settings.h"
#include "app/Workspace.h"
#include "components/controls/newpan.h"
#include "components/shell/FavOpenDialog.h"
#include "components/shell/FileOperator.h"
#include "components/shell/MRUList.h"
#include "components/shell/RegistryEnhanced.h"
#include "components/toolbars/Toolbars.h"
#include "engine/ParsPas.h"
#include "engine/hold.h"
#include "platform/core/BrkApart.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

// Posted by the window to itself when it showed the results window: placed
// again once the command that showed it has moved the caret.
inline constexpr uint32_t WM_PLACERESULTS = WM_USER + 0x130;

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
class TFrmResults;
class TImageList;
class TToolbarButton;
class TEditHost;
class TOptionsHost;
class TScrollListBox;

class TFrmFmt : public TForm,
                public TActiveDocument,
                public TDocuments,
                public TPrompts,
                public TResults,
                public TMenuItems {
public:
    // The window of a start with that command line (its creation acts on
    // "/U"; the program block opens the files it names).
    explicit TFrmFmt(TComponent* owner, const TCommandLine& commandLine = TCommandLine());
    ~TFrmFmt() override;

    // ---- components (the engine's host, the tool windows and the options
    // dialog reach these)
    TAStatusBar* Stat = nullptr;
    TProgressBar* Prog = nullptr;
    // The docks on the four edges; the top one holds the main toolbar and
    // the method toolbar with its list of the unit's methods.
    TDock* TopDock = nullptr;
    TDock* Dock1 = nullptr;
    TDock* Dock2 = nullptr;
    TDock* Dock3 = nullptr;
    TToolbar* MainToolbar = nullptr;
    TToolbar* MthBar = nullptr;
    TComboBox* cbFilter = nullptr;
    TImageList* ToolImages = nullptr;
    TPageControl* PgeCtrl = nullptr;
    TMainMenu* MainMenu1 = nullptr;
    TPopupMenu* PopupMenu1 = nullptr;
    TPrintDialog* PrintDialog = nullptr;
    TFontDialog* FontDialog1 = nullptr;
    TColorDialog* ColorDialog1 = nullptr;
    TRegistryEnhanced* Reg = nullptr;
    // The open and save dialogs share their favourite folders.
    TFavOpenDialog* OD = nullptr;
    TFavSaveDialog* SD = nullptr;
    // The recent files: the File menu's "Reopen" submenu.
    TMRUFileList* MRUFileList1 = nullptr;
    TFileOperator* FileOperator1 = nullptr;
    TBrkApart* Brk = nullptr;
    TApplicationEvents* AppEvents = nullptr;
    // The code templates' pick list, hidden until Ctrl+J; sorted (the
    // Insert commands fill it and take its keys).
    TScrollListBox* ScrollListBox = nullptr;

    // The last file name handled; tool windows set it before they open a
    // file, and it is stored at the close.
    std::string LastFile;

    // ---- settings (fmt.cpp)
    // The formatter's settings and reserved words, and the window's others.
    TFormatSettings& Settings() { return FSettings.Format; }
    THold& ResWords() { return *FResWords; }
    TFmtConfig& Config() { return FSettings.Cfg; }
    void ReadSettings(bool& setupWasTrue);
    void WriteSettings();

    // ---- lifecycle (fmt.cpp)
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

    // ---- messages from other instances (fmt.cpp)
    void DefaultHandler(TMessage& message) override;
    void WndProc(TMessage& message) override;
    void WMRestoreInstance();

    // ---- the active document, the documents and the save questions
    // (fmt_tabs.cpp; Workspace.h says what each service does)
    TCodeEdit& ActiveEditor() override;
    TDocSheet* ActiveSheet() const override { return FDocuments->Active(); }
    std::string GetActiveFileName() const override;
    bool ActiveFileOnDisk() const override;
    void GotoLine(int line) override;
    void MoveCaretRight(int count) override;
    int ActiveLineLength(int line) override;
    int ActiveCaretLine() override;
    void UpdateCaretStatus() override;
    // Typed keys go to the text, and the page keys act the same whatever
    // was focused before.
    void FocusActiveEditor() override;
    void ActiveDocumentChanged() override;
    void ShowStatusMessage(const std::string& text) override;

    TDocumentList& Documents() override { return *FDocuments; }
    void ActivateDocument(TDocSheet* doc) override;
    void SelectNextPage(bool forward) override;
    void NewTab(const std::string& fileName) override;
    bool SelectTabByFileName(const std::string& fileName) override;
    bool ReturnToSheet(uint64_t serial) override;
    void OpenFile(const std::string& fileName, bool readOnly = false) override;
    void ReloadIntoEditor(const std::string& fileName) override;
    bool SaveActive() override;
    bool SaveActiveAs() override;
    void CloseActive() override;
    void ActiveFileMoved(const std::string& fileName) override;
    void SetLastFile(const std::string& fileName) override { LastFile = fileName; }

    void AskSaveActive() override;
    void AskSaveChanges(bool pendingChange) override;
    void AskSaveAll() override;

    // Names the active document anew (nothing on disk changes).
    void SetActiveFileName(const std::string& fileName);
    // Writes the active editor to its file. When another program changed
    // the file since the document read or wrote it, asks first; false when
    // the user keeps that file (nothing is written, the text stays).
    bool SaveFile();
    // Every tab's caption again, after the settings for captions changed.
    void UpdateTabCaptions();
    // The caret's line and column (from 0) at the last status update.
    int GetCaretLine() const { return CaretLine; }
    int GetCaretColumn() const { return CaretColumn; }
    void DropFiles(TObject* sender, const std::vector<std::string>& files);
    // The application's activation: files changed by another program are
    // offered for reloading.
    void CheckFilesChanged(TObject* sender);
    // The editors' events and the tab change.
    void EditorChange(TObject* sender);
    void EditorSelMove(TObject* sender);
    void EditorContext(TObject* sender, int16_t context, int64_t startOffset, int64_t stopOffset);
    void EditorKeyDown(TObject* sender, uint16_t& key, TShiftState shift);
    // The jump between a routine's declaration and its implementation.
    void JumpDeclImpl();

    // ---- menus (fmt_menus.cpp)
    void BuildMenus();
    // The menu items by the names the menu tables give them.
    TMenuItem* MenuItem(const std::string& name) const override;
    void EnableItem(const std::string& name, bool enabled) override;
    // The popup menu's enabling, when it opens.
    void PopupMenuOpen(TObject* sender);

    // ---- toolbars and status bar (fmt_bars.cpp)
    // The main toolbar's button that runs the menu item of that name (null
    // when there is none).
    TToolbarButton* ToolButton(const std::string& menuItemName) const;
    // Each toolbar button enabled when its command is there, then as the
    // selection and the active file say.
    void EnableToolButtons();
    // The toolbar buttons the selection and the active file enable.
    void UpdateToolButtons();
    // Whether the menu item of that name has its command.
    bool HasCommand(const std::string& menuItemName) const;
    // The panels of the lock keys: Caps, and Ins or Ovr.
    void UpdateKeyPanels();
    // The method toolbar's list: filled with the unit's methods when it is
    // entered, and the caret taken to the one chosen.
    void cbFilterEnter(TObject* sender);
    void cbFilterChange(TObject* sender);

    // ---- the commands, an object a menu (fmt_hosts.cpp makes them)
    TCommandSet& Commands() { return FCommands; }

    // ---- the results (fmt_results.cpp): the one list the formatter, the
    // syntax check and the results window share; the window shows it once
    // it exists.
    TResultsList& ResultList() override { return FResults; }
    TFrmResults& NeedResults() override;
    void ShowResults() override;
    void KeepCaretLineFree() override;
    TFormatterHost& FormatHost() override { return *FHost; }

private:
    void MakeComponents();
    // The command objects, over the window's services.
    void MakeCommands();
    // The status bar, the docks and their toolbars (before the tabs: the
    // client area takes what the edges leave).
    void MakeBars();
    void MakeMainToolbar();
    void MakeMethodToolbar();
    // Puts the whole window, frame and title bar included, on the screen:
    // centred on the primary screen at the first start, else pulled onto a
    // present screen when its stored place is on none.
    void PlaceOnScreen();
    // Prepares a new tab's editor as the settings say.
    void SetUpEditor(TCodeEdit& editor, const std::string& fileName);
    // Puts Editor's caret at the start of a line and shows it.
    void GotoLineIn(TCodeEdit& editor, int line);
    void ActiveSheetChanged();

    // What this start's command line says.
    const TCommandLine FCommandLine;
    TFmtSettings FSettings;
    THold* FResWords = nullptr;  // owned (a component of the window)
    std::unique_ptr<TDocumentList> FDocuments;
    TResultsList FResults;
    std::unique_ptr<TFormatterHost> FHost;
    // What the edit commands reach of this window.
    std::unique_ptr<TEditHost> FEditHost;
    // What the options dialog reaches of this window.
    std::unique_ptr<TOptionsHost> FOptionsHost;
    // The commands, over the hosts above and the window's services.
    TCommandSet FCommands;
    std::map<std::string, TMenuItem*> FMenuItems;
    std::map<std::string, TToolbarButton*> FToolButtons;

    // The HTML-tag and find-files tool windows exist.
    bool HtmlTagsOpen = false;
    bool FindFilesOpen = false;
    // The "bg" value as text: not empty when a background colour is stored.
    std::string BackgroundText;
    // The bounds came from the store; the window was put on the screen.
    bool FStoredPlacement = false;
    bool FPlaced = false;
    // Set while a tab is being closed; while files are checked for changes.
    bool ClosingTab = false;
    bool FCheckingFiles = false;
    // The active editor's caret at the last status update.
    int CaretLine = 0;
    int CaretColumn = 0;
    // The lister of the active unit's classes and methods.
    std::unique_ptr<TMethodList> MethodList;
    // The tab whose routines the method toolbar's list holds (0: none).
    uint64_t FMethodListSheet = 0;
    // Empties the method toolbar's list when it holds another tab's
    // routines than the active one's.
    void MethodListFollowsSheet();
    void ClearMethodList();
    // Puts the results window where it leaves the active text's caret line
    // free, unless the user has placed it.
    void PlaceResults();
};

// The main window as the options dialog's host.
std::unique_ptr<TOptionsHost> MainWindowOptions(TFrmFmt& form);


