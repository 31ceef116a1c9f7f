// The program block: single instance, command line, the main window and
// the message loop.
#pragma once

#include <string>
#include <vector>

// The command line: ParamStr(0) is the program, 1 .. ParamCount() its
// parameters; a number beyond the last gives "".
void SetProgramParams(std::vector<std::string> params);
int ParamCount();
std::string ParamStr(int index);

// A parameter as a line or column number: its integer value, 0 when it is
// not one.
int ParamNumber(const std::string& text);
// Why a name on the command line opens no file ("does not exist", "is a
// folder, not a file").
const char* NotAFileReason(const std::string& name);

// The help file the program names ("Brisko.hlp").
const std::string& ApplicationHelpFile();

// Runs the program with these parameters and returns its exit status.
int RunProgram(const std::vector<std::string>& params);

// The name handed to a running instance: a relative file name made
// absolute against this process's folder; options and absolute names as
// they are.
std::string HandOffName(const std::string& param);

// What a second start hands over: the file's name, then, each after a NUL
// (which no file name holds), the caret's line and column from 0 as
// numbers. The running instance reads the name up to the first NUL, as a
// name always was, and the place after it.
std::string HandOffPayload(const std::string& name, int line, int column);
// Line and column are 0 where the payload has none.
void ReadHandOffPayload(const std::string& payload, std::string& name, int& line, int& column);

class TFrmFmt;
// Puts the caret of the active tab where the command line says: on Line
// (from 0; none when 0 or less, the last line beyond the text), then
// Column characters to the right, no further than the line's end.
void PlaceStartCaret(TFrmFmt& form, int line, int column);
