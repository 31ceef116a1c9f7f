// Dialogs: message and input boxes, and the open, save, font, colour and
// print dialogs, with the class library's properties and results.
//
// Every dialog can instead answer from a script (tests): each prompt is
// matched by its text against the script's rules and logged with the
// answer it got, and no window is shown.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Classes.h"
#include "platform/core/MessageBoxes.h"
#include "platform/ui/Graphics.h"

// Shows message boxes with the toolkit from now on (the program does this
// at start-up). Escape answers Cancel when the box has it, else No, else
// the only button.
void InstallDialogs();

// Message boxes and input boxes from a script. A script is text, one rule
// a line: "<fragment> => <answer>", blank lines and lines starting with "#"
// ignored; "\r", "\n", "\t" and "\\" in a fragment stand for those
// characters. A prompt takes the first rule whose fragment it contains that
// has not been used yet, else the last rule it matches again; with none it
// gets the safe answer (Cancel, else No, else OK for a message box; Cancel
// for any other dialog). Answers: a button name for message boxes (Yes, No,
// OK, Cancel, Abort, Retry, Ignore, All, NoToAll, YesToAll); for input
// boxes the text; for open dialogs the file name (several joined by "|");
// preceded by "[ReadOnly] " to tick the read-only box (see ofReadOnly);
// for save dialogs the file name; for font dialogs the font name; for
// colour dialogs the colour as a number (decimal, or "$"/"0x" hex); for
// print dialogs OK; for folder pickers the folder. "Cancel" cancels any
// dialog. Each prompt is appended
// to LogFile as "<kind>: <text> => <answer>" (kinds: message, input, open,
// save, font, color, print; line breaks in the text written as \r and \n).
// Returns false with Error set when the script cannot be read.
bool LoadDialogScript(const std::string& scriptFile, const std::string& logFile, std::string& error);
// The same from text (tests).
void SetDialogScript(const std::string& script, const std::string& logFile);
void ClearDialogScript();
bool DialogScriptActive();
// For dialogs of other units: the script's answer to a prompt of Kind (Safe
// when no rule matches), logged like the others. False, with Answer
// untouched, when no script is active.
bool ScriptedAnswer(const std::string& kind, const std::string& text, const std::string& safe, std::string& answer);

// The class library's input boxes. InputQuery returns false on Cancel and
// then leaves Value as it was.
bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value);
std::string InputBox(const std::string& caption, const std::string& prompt, const std::string& defaultValue);

// Message boxes with a fixed set of buttons (modal, no owner).
void ShowInfo(const std::string& text);
void ShowWarning(const std::string& text);
// Warns, then ends the current command silently.
[[noreturn]] void WarnAndAbort(const std::string& text);
// False only for an explicit No.
bool AskYesNo(const std::string& text);

class QCheckBox;
class QFileDialog;
class TFileDialogStrip;

class TCommonDialog : public TComponent {
public:
    explicit TCommonDialog(TComponent* owner) : TComponent(owner) {}
    // Shows the dialog; true on OK.
    virtual bool Execute() = 0;
    const std::string& GetTitle() const { return FTitle; }
    void SetTitle(const std::string& t) { FTitle = t; }

protected:
    std::string FTitle;
};

enum TOpenOption : unsigned {
    // The open dialog shows an "Open as read-only" box unless
    // ofHideReadOnly is set; the box starts as ofReadOnly says and, when the
    // dialog is answered, ofReadOnly says how the user left it.
    ofReadOnly = 0x1,
    ofOverwritePrompt = 0x2,
    ofHideReadOnly = 0x4,
    ofAllowMultiSelect = 0x200,
    ofPathMustExist = 0x800,
    ofFileMustExist = 0x1000,
    ofCreatePrompt = 0x2000,  // an open dialog also takes a new name, once the user agrees
};
using TOpenOptions = unsigned;

class TOpenDialog : public TCommonDialog {
public:
    explicit TOpenDialog(TComponent* owner);
    bool Execute() override;

    const std::string& GetFileName() const { return FFileName; }
    void SetFileName(const std::string& n) { FFileName = n; }
    // Every chosen file (one, unless several may be chosen).
    TStringList& GetFiles() { return FFiles; }
    // "description|mask;mask|description|mask..."
    const std::string& GetFilter() const { return FFilter; }
    void SetFilter(const std::string& f) { FFilter = f; }
    // 1-based index of the chosen filter.
    int GetFilterIndex() const { return FFilterIndex; }
    void SetFilterIndex(int i) { FFilterIndex = i; }
    const std::string& GetInitialDir() const { return FInitialDir; }
    void SetInitialDir(const std::string& d) { FInitialDir = d; }
    const std::string& GetDefaultExt() const { return FDefaultExt; }
    void SetDefaultExt(const std::string& e) { FDefaultExt = e; }
    TOpenOptions GetOptions() const { return FOptions; }
    void SetOptions(TOpenOptions o) { FOptions = o; }
    // A strip shown below the dialog's own controls (none when null; the
    // dialog does not own it). See platform/ui/FileDialogStrip.h.
    TFileDialogStrip* GetStrip() const { return FStrip; }
    void SetStrip(TFileDialogStrip* strip) { FStrip = strip; }

    // The description and mask pairs of a filter text.
    static std::vector<std::pair<std::string, std::string>> ParseFilter(const std::string& filter);

protected:
    bool Run(bool save);
    // The read-only box of an open dialog, when it is to be shown.
    QCheckBox* AddReadOnlyBox(QFileDialog& dialog);
    // Takes the box's mark off a scripted answer into ofReadOnly.
    void ReadOnlyAnswer(std::string& answer);
    std::string FFileName;
    TStringList FFiles;
    std::string FFilter;
    int FFilterIndex = 1;
    std::string FInitialDir;
    std::string FDefaultExt;
    TOpenOptions FOptions = ofHideReadOnly;
    TFileDialogStrip* FStrip = nullptr;
};

class TSaveDialog : public TOpenDialog {
public:
    explicit TSaveDialog(TComponent* owner) : TOpenDialog(owner) {}
    bool Execute() override;
};

class TFontDialog : public TCommonDialog {
public:
    explicit TFontDialog(TComponent* owner) : TCommonDialog(owner) {}
    bool Execute() override;
    TFont& GetFont() { return FFont; }
    void SetFont(const TFont& f) { FFont.Assign(f); }

private:
    TFont FFont;
};

class TColorDialog : public TCommonDialog {
public:
    explicit TColorDialog(TComponent* owner) : TCommonDialog(owner) {}
    bool Execute() override;
    TColor GetColor() const { return FColor; }
    void SetColor(TColor c) { FColor = c; }

private:
    TColor FColor = clBlack;
};

// Asks for the printer and its settings; the printer object that prints
// afterwards is the layer's shared one.
class TPrintDialog : public TCommonDialog {
public:
    explicit TPrintDialog(TComponent* owner) : TCommonDialog(owner) {}
    bool Execute() override;
    int GetCopies() const { return FCopies; }
    void SetCopies(int c) { FCopies = c; }

private:
    int FCopies = 1;
};
