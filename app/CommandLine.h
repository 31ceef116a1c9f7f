// The command line, read once by the program block and handed to the main
// window: the files it names, the caret's place, whether it asks to remove
// the program's settings; and what a second start hands the running one.
#pragma once

#include <string>
#include <vector>

class TActiveDocument;

class TCommandLine {
public:
    // No parameters: the window of a start without any (and of tests).
    TCommandLine() = default;
    // Reads Params (the parameters after the program's own name): options
    // and the numbers after "/l" and "/c" are never file names; every
    // other parameter is a file when one of that name exists, else a
    // missing name.
    explicit TCommandLine(std::vector<std::string> params);

    const std::vector<std::string>& Params() const { return FParams; }
    bool Empty() const { return FParams.empty(); }
    // The first parameter is exactly "/U" (letter case counts): remove the
    // program's settings and end.
    bool Uninstall() const;

    // The named files that exist, made absolute, in order.
    std::vector<std::string> Files;
    // The other names, as given.
    std::vector<std::string> Missing;
    // The caret's line and column from 0 ("/l 1" is line 0; a number that
    // is not one reads as 0, so "/l x" is line -1: no place).
    int Line = 0;
    int Column = 0;

private:
    std::vector<std::string> FParams;
};

// The program's own full path (the running executable) and its name.
std::string ProgramFullPath();
std::string ProgramFileName();

// A parameter as a line or column number: its integer value, 0 when it is
// not one.
int ParamNumber(const std::string& text);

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

// Puts the caret of the active document where the command line says: on
// Line (from 0; none when 0 or less, the last line beyond the text), then
// Column characters to the right, no further than the line's end.
void PlaceStartCaret(TActiveDocument& document, int line, int column);
