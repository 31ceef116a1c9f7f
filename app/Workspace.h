// The main window's services as its commands, the program block, the tool
// windows, the results window and the options dialog reach them: small
// interfaces of one duty each, which the main window implements. Whoever
// needs one is handed it; nothing reaches for the window itself.
#pragma once

#include <cstdint>
#include <string>

class TCodeEdit;
class TDocSheet;
class TDocumentList;
class TFormatHost;
class TFrmResults;
class TMenuItem;
class TResultsList;

// The document of the active tab: its editor, its file and its caret.
class TActiveDocument {
public:
    virtual ~TActiveDocument() = default;
    // The editor of the active tab; with no tab, an "Untitled.txt" tab is
    // made first.
    virtual TCodeEdit& ActiveEditor() = 0;
    // The active tab's document; null without tabs (none is made).
    virtual TDocSheet* ActiveSheet() const = 0;
    // The active tab's file name; '' without a tab (none is made).
    virtual std::string GetActiveFileName() const = 0;
    // The active document is a file on disk: bound to its name, which
    // exists.
    virtual bool ActiveFileOnDisk() const = 0;
    // Puts the caret at the start of the 0-based Line (below 0: the first,
    // beyond the text: the last), shows it and tells it in the status bar.
    virtual void GotoLine(int line) = 0;
    // Moves the caret Count characters right, within its line.
    virtual void MoveCaretRight(int count) = 0;
    // The length of the active text's 0-based Line (0 outside the text).
    virtual int ActiveLineLength(int line) = 0;
    virtual int ActiveCaretLine() = 0;
    // The caret's line and column in the status bar.
    virtual void UpdateCaretStatus() = 0;
    // Gives the active tab's editor the keyboard focus (when the window is
    // shown).
    virtual void FocusActiveEditor() = 0;
    // A command changed the active document's text or state (modified,
    // read-only) where its editor tells nobody: the status bar and the
    // toolbar follow.
    virtual void ActiveDocumentChanged() = 0;
    // A message about the active text in the status bar's first panel.
    virtual void ShowStatusMessage(const std::string& text) = 0;
};

// The documents: the tabs, and the files they are bound to.
class TDocuments {
public:
    virtual ~TDocuments() = default;
    virtual TDocumentList& Documents() = 0;
    // Makes Doc the active tab, and the window follows it (status bar,
    // keyboard focus).
    virtual void ActivateDocument(TDocSheet* doc) = 0;
    // The tab after (Forward) or before the active one, round the end.
    virtual void SelectNextPage(bool forward) = 0;
    // Makes and activates a tab with a new, empty editor ("Untitled.txt"
    // for an empty name).
    virtual void NewTab(const std::string& fileName) = 0;
    // Activates the first tab whose file is FileName; false when none is.
    virtual bool SelectTabByFileName(const std::string& fileName) = 0;
    // Activates the tab of the document Serial again, when another became
    // active meanwhile (a file another start handed over opens while a
    // dialog waits); false when that tab is gone.
    virtual bool ReturnToSheet(uint64_t serial) = 0;
    // Opens FileName in a tab of its own (or selects the tab that has it)
    // and brings the window forward; raises when the file cannot be read
    // (the new tab stays, holding nothing).
    virtual void OpenFile(const std::string& fileName, bool readOnly = false) = 0;
    // Loads FileName into the active editor again.
    virtual void ReloadIntoEditor(const std::string& fileName) = 0;
    // The Save and Save As commands on the active tab: false when the Save
    // As dialog was cancelled (or the user kept a file another program
    // changed).
    virtual bool SaveActive() = 0;
    virtual bool SaveActiveAs() = 0;
    // Closes the active tab after the save question (AskSaveActive; its
    // Cancel raises the silent abort and the tab stays).
    virtual void CloseActive() = 0;
    // The active document's file was moved or renamed to FileName: the
    // document, its tab and its time stamp follow.
    virtual void ActiveFileMoved(const std::string& fileName) = 0;
    // The last file name handled: tool windows set it before they open a
    // file, and it is stored at the close.
    virtual void SetLastFile(const std::string& fileName) = 0;
};

// The questions the window asks before a text is given up or changed.
class TPrompts {
public:
    virtual ~TPrompts() = default;
    // "Save changes to %s?" for the active tab when it is modified: Yes
    // saves, No goes on, Cancel (or cancelling the save) raises the silent
    // abort.
    virtual void AskSaveActive() = 0;
    // The same, asking also when the text is about to change
    // (PendingChange) though the editor holds no unsaved edit.
    virtual void AskSaveChanges(bool pendingChange) = 0;
    // The same for every tab, the last first; then the tab that was active
    // is again.
    virtual void AskSaveAll() = 0;
};

// The results: the one list the formatter, the syntax check and the results
// window share, its window, and the formatter's host that writes to them.
class TResults {
public:
    virtual ~TResults() = default;
    virtual TResultsList& ResultList() = 0;
    // The results window, made when there is none yet.
    virtual TFrmResults& NeedResults() = 0;
    // Shows the results window (made when needed) beside the text, which
    // keeps the keys: where it leaves the active text's caret line free,
    // unless the user has put it somewhere since.
    virtual void ShowResults() = 0;
    // The results window, when it shows where the program put it, moves
    // again to leave the caret line free: a command moved the caret after
    // showing it.
    virtual void KeepCaretLineFree() = 0;
    // The formatting engine's host: progress bar, status text, results.
    virtual TFormatHost& FormatHost() = 0;
};

// The window's menu items by the names the menu tables give them.
class TMenuItems {
public:
    virtual ~TMenuItems() = default;
    // Null when the item is not built.
    virtual TMenuItem* MenuItem(const std::string& name) const = 0;
    // Enables or disables an item, as a menu's opening does; an item whose
    // command is not there stays disabled.
    virtual void EnableItem(const std::string& name, bool enabled) = 0;
};
