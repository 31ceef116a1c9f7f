// The formatter: re-indents Object Pascal source line by line by block
// structure in one of three layouts for "begin", re-cases reserved words,
// boxes comments, spaces delimiters and applies the blank-line rules.
#pragma once

#include <string>
#include <string_view>

#include "engine/FormatHost.h"
#include "platform/core/Classes.h"

// Layouts of "begin" (the Format Style setting).
enum TFormatStyle : int { fsBeginsAsWritten = 0, fsBeginsOnNewLine = 1, fsBeginOnEOL = 2 };

// Sum of the character codes of S: the file kind of a lower-cased
// extension (".pas" 370, ".dpr" 372, ".inc" 360, ".int" 377, ".dfm" 357).
int ExtSum(std::string_view s);
// The backup name of a file: "~" put after the extension's dot and the
// extension cut to four characters (Unit1.pas: Unit1.~pa); "~" appended
// when there is no extension.
std::string BackupName(const std::string& fileName);

// Formats the named file: in batch mode the file on disk, in place beside a
// backup; otherwise the host's active editor text, whose whole text the
// result replaces (unsaved). Settings and messages go through the host.
// Returns true when it completes; file errors raise.
bool FormatSourceFile(const std::string& fileName);
// The two indenting variants (the Begin On EOL layout runs IndentSource).
bool IndentSource(const std::string& fileName);
bool IndentSourceBeginOnNewLine(const std::string& fileName);

// The line loop on a whole text: the result keeps the text's line-break
// kind and whether it ends with a break.
std::string FormatText(std::string_view text, const TFormatSettings& settings, const TStrings& resWords,
                       bool isProject, TFormatHost* host = nullptr);

// The line loop itself, with no file and no editor: formats Input into
// Output (cleared first) with Settings and the word list of the case mode.
// IsProject marks a project file (".dpr"). Messages and progress go to Host
// when it is given.
void FormatLines(const TStrings& input, TStrings& output, const TFormatSettings& settings,
                 const TStrings& resWords, bool isProject, TFormatHost* host = nullptr);
