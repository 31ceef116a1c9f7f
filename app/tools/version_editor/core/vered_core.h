// What the version-resource editor edits and does, without its window: the
// fields of a version resource, kept in an ini file ("VERSION.INI",
// section "VersionInformation"), the resource script (".RC") written from
// them, the editor's own settings in the store, and the run of the
// resource compiler on the script. The window binds its boxes, lists and
// check boxes to TVersionFields and calls these routines.
#pragma once

#include <functional>
#include <string>
#include <vector>

// The fields as the window's controls hold them: the number boxes' texts
// as typed, the lists' item indices (-1 for no selection), the check boxes,
// and the string boxes' texts. A new window starts with boxes of "0" and
// lists without a selection; loading a file gives every field its value.
struct TVersionFields {
    // Major, minor, sub-major, sub-minor.
    std::string FileVer[4] = {"0", "0", "0", "0"};
    std::string ProdVer[4] = {"0", "0", "0", "0"};
    int FileType = -1;  // VerEdFileTypes
    int FileOS = -1;    // VerEdFileOSs
    int Language = -1;  // VerEdLanguages
    int CharSet = -1;   // VerEdCharSets
    bool Debug = false;
    bool Prerelease = false;
    bool Private = false;  // enables PrivateBuild
    bool Special = false;  // enables SpecialBuild

    std::string Comments;
    std::string CompanyName;
    std::string FileDescription;
    std::string FileVersion;  // the text form
    std::string InternalName;
    std::string LegalCopyright;
    std::string LegalTrademarks;
    std::string OriginalFilename;
    std::string PrivateBuild;
    std::string ProductName;
    std::string ProductVersion;  // the text form
    std::string SpecialBuild;
};

// The lists' items: what the list shows and what the script writes for it.
struct TVerEdLanguage {
    const char* Name;
    unsigned Id;  // the language identifier
};
struct TVerEdCharSet {
    const char* Name;
    unsigned CodePage;
};
inline constexpr int VerEdLanguageCount = 45;
inline constexpr int VerEdCharSetCount = 12;
inline constexpr int VerEdFileOSCount = 8;
inline constexpr int VerEdFileTypeCount = 4;
extern const TVerEdLanguage VerEdLanguages[VerEdLanguageCount];
extern const TVerEdCharSet VerEdCharSets[VerEdCharSetCount];
extern const char* const VerEdFileOSs[VerEdFileOSCount];      // "Unknown", "DOS", ... "NT_Win32"
extern const char* const VerEdFileTypes[VerEdFileTypeCount];  // "Unknown", "Application", "DLL", "Static Library"

// The language identifier and code page of the chosen items: 0409 and 1252
// when nothing (or no item) is chosen.
unsigned VerEdLanguageId(int index);
unsigned VerEdCodePage(int index);

// The value a number box stands for: its digits, or 0 when it is empty or
// holds anything that is no number from 0 to 65535.
int VersionNumberOf(const std::string& box);

// Loads an ini file into Fields; a file that does not exist (or lacks a
// key) gives the defaults: 1.0.0.1, Win32, Application, U.S. English,
// Windows-1252, no flags, empty texts. Raises Exception when the file
// cannot be read; the window then warns "Unable to open: " + the name.
void LoadVersionIni(const std::string& fileName, TVersionFields& fields);
// Saves Fields to the ini file's section "VersionInformation", its 28 keys
// in their order: texts as they are, numbers as the boxes' values, list
// indices, flags as 1 or 0. Raises EIniFileException when it cannot.
void SaveVersionIni(const std::string& fileName, const TVersionFields& fields);

// The resource script with the VERSIONINFO resource, lines ended by CR LF.
// Every text is one string of the script that compiles to the text as it
// was typed: double quotes are doubled and backslashes written twice.
std::string VersionScript(const TVersionFields& fields);
// The script's file: the ini file's name with the extension ".RC".
std::string VersionScriptName(const std::string& iniFileName);
// The kinds of "File OS:" whose resources the 16-bit compiler makes: DOS,
// Win16, DOS_Win16 and DOS_Win32.
bool UsesWin16Compiler(int fileOS);

// The editor's own settings, under the current user's
// "\Software\Vorn\Tadrix\VersionEd", section "Options".
struct TVerEdSettings {
    std::string LastFileOpened;
    std::string Path32;
    std::string Path16;
    bool DeleteRC = false;
    bool ShowCompile = false;
    bool DontOpenLastFile = false;
    bool CloseOnCompile = false;
    bool SaveSettingsOnClose = false;
    int OpenPage = 1;  // 1 Fixed File Info, 2 String File Info, 3 Options
};
// Reads the settings. An empty 32-bit path becomes IdeCompiler (the IDE's
// resource compiler, or its stand-in, as the IDE set-up finds them; '' for
// none); an empty 16-bit path becomes the 32-bit path + " -31", except for
// StandIn, which makes no 16-bit resources.
TVerEdSettings ReadVerEdSettings(const std::string& ideCompiler, const std::string& standIn);
void WriteVerEdSettings(const TVerEdSettings& settings);

// The resource compiler's command line: Path as one program when it names
// an existing file, otherwise its words split as a shell splits them (so
// "brcc32 -31" and "'/my tools/brcc32'" work) without running a shell, and
// the script as one more argument.
std::vector<std::string> ResourceCompilerCommand(const std::string& path, const std::string& script);

struct TCompileRun {
    int ExitCode = 0;
    bool Cancelled = false;
    std::string Output;  // what the compiler wrote
};

// Runs the compiler on Script and waits for it. Each time a little output
// came or a short while passed, KeepWaiting (when given) is called, so the
// window can repaint and offer to cancel; when it returns false the
// compiler is ended. Raises EFCreateError "Unable to run resource
// compiler!" when the compiler cannot be started.
TCompileRun RunResourceCompiler(const std::string& path, const std::string& script,
                                const std::function<bool()>& keepWaiting = nullptr);

// "&Compile" on the current file IniFileName: saves the fields to it,
// writes the script beside it, runs the 32- or 16-bit compiler by the kind
// of "File OS:", and deletes the script afterwards when the settings say
// so. When the compiler cannot be started the ini file and the script are
// already written.
TCompileRun CompileVersionResource(const std::string& iniFileName, const TVersionFields& fields,
                                   const TVerEdSettings& settings,
                                   const std::function<bool()>& keepWaiting = nullptr);
