// Routines the main window, the options dialog, the template store and the
// version editor share: finding an installed Delphi or C++Builder through
// the registry store (root folder, library path, command-line and resource
// compilers), the highlight colours and styles the editors take, shortening
// paths for tab captions, searching a folder tree for a file, and finding a
// filter in a file dialog's filter text.
//
// The IDE's values were written on Windows: a folder or file name read from
// them is found here with "\" read as "/" and, when the exact name does
// not exist, without regard to letter case (app/WinFileNames.h).
#pragma once

#include <functional>
#include <string>

#include "platform/ui/Graphics.h"

class TCodeEdit;
class THold;
class TRegistryEnhanced;

// ---------------------------------------------------------------- the IDE

// The first non-empty "RootDir" of the IDE keys (Delphi 5.0 down to 2.0,
// then C++Builder 1.0) of the local machine; '' when none is recorded.
std::string GetIdeRootDir();

// The command-line compiler: the newest IDE whose "RootDir" holds
// "\Bin\DCC32.EXE" (an existing file, as a name of this system), else
// C++Builder's, else the last candidate. With no IDE recorded at all, the
// compiler stand-in shipped beside the program when the Free Pascal
// compiler is installed. May be empty or name a missing file: callers test
// it.
std::string GetCompilerPath();
// The resource compiler ("\Bin\BRCC32.EXE"), by the same rule; with no
// IDE recorded at all, its stand-in shipped beside the program when MinGW's
// windres is installed.
std::string GetResourceCompilerPath();
// The stand-in for the IDE's command-line compiler: brisko-dcc32 in the
// program's folder.
std::string CompilerStandIn();
// The stand-in for the IDE's resource compiler: brisko-brcc32 in the
// program's folder.
std::string ResourceCompilerStandIn();
// The Free Pascal compiler the stand-in would run: BRISKO_FPC, or fpc on
// PATH; empty when neither is there.
std::string FreePascalCompiler();

// The IDE's library search path, entries separated by ";"; '' when none.
std::string GetIdeLibraryPath();

// Resolves a unit name to an existing file: ".pas" is added to a name
// without "."; the name as it stands (relative names from BaseFolder, the
// current folder when empty), else the library path's entries from the
// last to the first ("$(DELPHI)" standing for the IDE's root folder). When
// found, FileName becomes the file's full name; otherwise it is left as it
// was.
void FindOnLibraryPath(std::string& fileName, const std::string& baseFolder = std::string());

// Searches the tree under StartFolder for a regular file named FileName
// (letter case ignored, as the IDE's file system did; an exact match wins
// within a folder). The walk is depth first, a folder's own files before
// its subfolders (in name order), and the last hit in that order is the
// result; '' when none or when StartFolder is no folder. The walk uses
// absolute names and never changes the current folder, does not follow
// symbolic links to folders, and stays on StartFolder's file system. Idle,
// when given, runs at every hit and now and then on the way, so a caller
// can keep its window alive.
std::string SearchFileInTree(const std::string& startFolder, const std::string& fileName,
                             const std::function<void()>& idle = nullptr);
// Where a tree search starts: the IDE's root folder when it exists here,
// else the user's home folder.
std::string SearchTreeStartFolder();

// ---------------------------------------------------------------- highlighting

// The highlight colours (Windows colour values) and styles every Pascal
// editor takes; process-wide. They start at the values a first read gives
// when the store holds none.
extern TColor CommentColor;
extern TColor ResWordColor;
extern TColor NumberColor;
extern TColor StringColor;
extern TColor TextColor;
extern TFontStyles CommentStyle;
extern TFontStyles ReservedStyle;
extern TFontStyles IntegerStyle;
extern TFontStyles StringStyle;
extern TFontStyles TextStyle;

// A style as the store writes it: "U", "I", "B" for underline, italic and
// bold, in that order ('' for none).
std::string StyleToLetters(TFontStyles style);
// A stored style: each upper-case letter present anywhere sets its style.
TFontStyles LettersToStyle(const std::string& letters);

// Reads the ten values under the current user's "\Software\Vorn\Tadrix\"
// through Reg (which is left at that key), with the first-read defaults
// where a value is missing or unusable.
void ReadHighlightSettings(TRegistryEnhanced& reg);
// Writes the ten values there: colours as integers, styles as letters.
void SaveHighlightSettings(TRegistryEnhanced& reg);
// The values the options dialog's reset gives (numbers black).
void ResetHighlightSettings();

// Reads the values (ReadHighlightSettings) and gives Editor Object Pascal
// highlighting from them: reserved words of ResWords, digits, comments and
// strings. The rules go into the editor's own Object Pascal set-up, so that
// choosing the set-up by a file's extension (before or after this) keeps
// the user's colours and styles.
void LoadHighlightSettings(TCodeEdit& editor, TRegistryEnhanced& reg, THold& resWords);
// The same from the current values, without reading the store, with rules
// shared by every editor that shows a sample of them.
void ApplyHighlightSample(TCodeEdit& editor, THold& resWords);

// ---------------------------------------------------------------- delimiters

// Selects the partner of the bracket or quote just after the caret, or of
// the block keyword at the caret ("begin", "try", "case", "type" and their
// "end"). Returns '' or a message for the status bar: "Delimiter - ) -
// Not found.", "Matching end Not found.", "Matching Begin, Try, Type or
// Case Not found." or "Invalild delimiter - " and the key.
std::string MatchDelimiter(TCodeEdit& editor);

// ---------------------------------------------------------------- small helpers

// Path shortened for display to at most MaxLength characters where it can
// be: folders are dropped from the front one at a time and stand as
// "/.../" ("/a/b/c/file.pas" gives "/.../b/c/file.pas", "/.../c/file.pas",
// "/.../file.pas", ".../file.pas", "file.pas"). The file name itself is
// never cut.
std::string ShortenPath(const std::string& path, int maxLength);

// The 1-based index of the filter whose description equals FilterName
// (case ignored) in a dialog's "description|mask|description|mask" text;
// -1 when none.
int FilterIndexOf(const std::string& filterName, const std::string& filter);
