// The main window's services as its commands, the program block, the tool
// windows, the results window and the options dialog reach them: small
// interfaces of one duty each, which the main window implements. Whoever
// needs one is handed it; nothing reaches for the window itself.
#pragma once

#include <string>

class TCodeEdit;
class TDocSheet;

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
};
