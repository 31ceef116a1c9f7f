// Starting other programs from the editor: the IDE's transfer tools (with
// their parameter macros), a command line typed into the Run prompt, the
// desktop's file manager on a folder and its mail program with the text in
// a new message. Every program gets an argument list and runs detached; no
// shell ever reads a command line. Where the desktop's helpers (xdg-open,
// xdg-email) are missing, a message says so.
#pragma once

#include <functional>
#include <string>
#include <vector>

class TMenuItem;
class TObject;

// ---------------------------------------------------------------- transfer tools

// One tool of the IDE's Tools menu, as the store keeps it ("Title"i,
// "Path"i, "Params"i under "\Software\Borland\Delphi\<version>\Transfer").
struct TTransferTool {
    std::string Title;
    std::string Path;
    std::string Params;
};

// The tools of the newest IDE that has any: the first of the 5.0, 4.0, 3.0
// and 2.0 keys whose "Count" is not 0. Missing values read as ''. The menu
// and the runs read the same list.
std::vector<TTransferTool> ReadTransferTools();

// Appends a separator and one item per tool to Menu (caption the title,
// Tag its index), each running OnClick; nothing when there are no tools.
void BuildTransferToolsMenu(TMenuItem* menu, const std::function<void(TObject* sender)>& onClick);

// What the macros of a tool's parameters stand for and what they ask of
// the main window.
struct TTransferContext {
    std::string FileName;  // $EDNAME, and $NAME, $EXT, $PATH from it
    int Row = 1;           // $ROW: the caret's line, from 1
    int Column = 1;        // $COL
    std::string CurToken;  // $CURTOKEN: the word at the caret
    std::function<void()> SaveAll;  // $SAVEALL
    std::function<void()> Save;     // $SAVE
};

// A tool's program and arguments.
struct TTransferRun {
    std::vector<std::string> Argv;  // empty: the tool has no path
    std::string Folder;             // the tool's own folder ('' when there is none)
};

// The macros replaced in the tool's parameters: $EDNAME, $ROW, $COL, $NAME,
// $EXT, $PATH, $CURTOKEN by their values, "$PROMPT(default)" by what the
// user answers "Enter command-line parameters" (the parameters are shown
// then), $SAVEALL and $SAVE run and removed, $PARAMS and $EXENAME removed.
// The result is split into arguments as a shell splits words, except that
// a macro's value stays within its argument whatever it holds (a file name
// with blanks or quotes arrives whole).
TTransferRun ExpandTransferTool(const TTransferTool& tool, TTransferContext& context);

// Expands and starts the tool; a tool without a path does nothing. A
// program that cannot start is reported in a message box (false).
bool RunTransferTool(const TTransferTool& tool, TTransferContext& context);

// ---------------------------------------------------------------- Run, file manager, mail

// "R&un...": asks for a command line (the last one typed offered again)
// and starts it.
void RunCommandPrompt();
// Starts a command line, its words split as a shell splits them; false,
// after a message, when it cannot start.
bool StartCommandLine(const std::string& line);

// "&Explorer": the desktop's file manager on the folder of FileName (the
// home folder when the name has no folder that exists).
void ExploreFolder(const std::string& fileName);

// "Se&nd...": the desktop's mail program with a new message whose body is
// the document's text. A text that does not fit in the body
// (FitsInMailBody) is attached instead: the document's file when the
// document is that file unchanged, else its text written to a file of its
// name in a folder of the program's own.
void SendFileByMail(const std::string& documentName, bool onDisk, bool modified, const std::string& text);
// Whether Text can go in a message's body on the mail program's command
// line: it holds no NUL byte and, percent-encoded as in a mailto: URL, has
// at most MaxMailBodyEncoded bytes.
inline constexpr size_t MaxMailBodyEncoded = 96 * 1024;
bool FitsInMailBody(const std::string& text);
