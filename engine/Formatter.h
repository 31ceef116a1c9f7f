// The formatter: re-indents Object Pascal source line by line by block
// structure in one of three layouts for "begin", re-cases reserved words,
// boxes comments, spaces delimiters and applies the blank-line rules.
#pragma once

#include <string>
#include <string_view>

#include "engine/FormatHost.h"
#include "engine/hold.h"
#include "platform/core/Classes.h"

// Layouts of "begin" (the Format Style setting).
enum TFormatStyle : int { fsBeginsAsWritten = 0, fsBeginsOnNewLine = 1, fsBeginOnEOL = 2 };

// Sum of the character codes of S: the file kind of a lower-cased
// extension (".pas" 370, ".dpr" 372, ".inc" 360, ".int" 377, ".dfm" 357).
int ExtSum(std::string_view s);

// The text road: formats Text, the contents of FileName (which names it in
// the messages; the extension ".dpr" marks a project), with Settings, and
// returns the result. In the custom case mode the word list is read from
// "reswrds.txt" into ResWords first (and stays there for later runs). Host,
// when given, shows the progress and gets the messages ("Possible error on
// line N", then FileName + " completed", only with ShowResults).
std::string FormatSource(std::string_view text, const std::string& fileName, const TFormatSettings& settings,
                         THold& resWords, TFormatHost* host = nullptr);

// The file road (batch mode): formats the named file on disk in place, its
// old text kept under its backup name, as FormatSource would format its
// text; a file that is no Pascal source or no text is left alone, as
// FormatSourceFiles leaves it. Returns true when it completes; a file that
// cannot be read or written raises and leaves the file as it was.
bool FormatSourceFile(const std::string& fileName, const TFormatSettings& settings, THold& resWords,
                      TFormatHost* host = nullptr);

// The file road for the units of a project, in list order, as one batch:
// each new text and each backup goes to disk before any file is replaced,
// and their syncs are shared, so that a crash at any moment leaves every
// file either whole-old or whole-new beside its backup (a file that saving
// writes in place or refuses goes that way at once; see TFileBatch). Each
// file's messages go to Host once it is in place. Two kinds of file are
// left byte for byte and without a backup: one whose name is no Pascal
// source's (IsPascalSourceName; it is not even read), and one that is no
// text (it holds a NUL byte, which no editor writes back as it was; other
// control codes are text and are kept as they are). NotPascalMessage or
// NotTextMessage says so in its place among the messages, and the name is
// added to NotPascal or NotText when that is given. A file that cannot be
// read or written raises, after the files before it were put in place.
void FormatSourceFiles(const TStrings& fileNames, const TFormatSettings& settings, THold& resWords,
                       TFormatHost* host = nullptr, TStrings* notText = nullptr, TStrings* notPascal = nullptr);

// Whether the file road formats a file of this name: a unit (".pas") or a
// project (".dpr"), the extension in any letter case, as names written on
// Windows may have it. A symbolic link must lead to such a file too (the
// file at the end of its chain is the one written).
bool IsPascalSourceName(const std::string& fileName);

// The message for a file the formatter leaves alone because it is no text.
std::string NotTextMessage(const std::string& fileName);
// The message for a file the formatter leaves alone because it is no
// Pascal source.
std::string NotPascalMessage(const std::string& fileName);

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
