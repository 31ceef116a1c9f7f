/*
 * Turns the version editor's fields into a version-information resource script and compiles it.
 * The fields live in one ini section, read and written through a single key walk, EachKey, so both
 * directions share the same keys, order and defaults. The four-part versions are held as text and
 * are checked by VersionNumberOf whenever they go out as numbers. VersionScript renders the
 * fields; CompileVersionResource saves the ini, writes the script beside it and runs the resource
 * compiler that the file OS selects. Compiler paths and other options are kept in the registry
 * through ReadVerEdSettings and WriteVerEdSettings.
 */
#include "app/tools/version_editor/core/vered_core.h"

#include <chrono>
#include <thread>
#include <type_traits>

#include "platform/core/FileUtils.h"
#include "platform/core/IniFiles.h"
#include "platform/core/Process.h"
#include "platform/core/Registry.h"
#include "platform/core/SysUtils.h"

// The Language field and the ini's Language key hold indices into this table; Id goes into the
// script's string block name and Translation value. The ini default, index 8, is U.S. English.
const TVerEdLanguage VerEdLanguages[VerEdLanguageCount] = {
    {"Arabic", 0x0401},
    {"Bulgarian", 0x0402},
    {"Catalan", 0x0403},
    {"Traditional Chinese", 0x0404},
    {"Czech", 0x0405},
    {"Danish", 0x0406},
    {"German", 0x0407},
    {"Greek", 0x0408},
    {"U.S. English", 0x0409},
    {"Castilian Spanish", 0x040A},
    {"Finnish", 0x040B},
    {"French", 0x040C},
    {"Hebrew", 0x040D},
    {"Hungarian", 0x040E},
    {"Icelandic", 0x040F},
    {"Italian", 0x0410},
    {"Japanese", 0x0411},
    {"Korean", 0x0412},
    {"Dutch", 0x0413},
    {"Norwegian - Bokml", 0x0414},
    {"Swiss Italian", 0x0810},
    {"Belgian Dutch", 0x0813},
    {"Norwegian - Nynorsk", 0x0814},
    {"Polish", 0x0415},
    {"Brazilian Portuguese", 0x0416},
    {"Rhaeto-Romanic", 0x0417},
    {"Romanian", 0x0418},
    {"Russian", 0x0419},
    {"Croato-Serbian (Latin)", 0x041A},
    {"Slovak", 0x041B},
    {"Albanian", 0x041C},
    {"Swedish", 0x041D},
    {"Thai", 0x041E},
    {"Turkish", 0x041F},
    {"Urdu", 0x0420},
    {"Bahasa", 0x0421},
    {"Simplified Chinese", 0x0804},
    {"Swiss German", 0x0807},
    {"U.K. English", 0x0809},
    {"Mexican Spanish", 0x080A},
    {"Belgian French", 0x080C},
    {"Canadian French", 0x0C0C},
    {"Swiss French", 0x100C},
    {"Portuguese", 0x0816},
    {"Serbo-Croatian (Cyrillic)", 0x081A},
};

// Indexed by the CharSet field; the ini default, index 7, is Win, MultiLingual with code page
// 1252.
const TVerEdCharSet VerEdCharSets[VerEdCharSetCount] = {
    {"7 Bit ASCII ", 0},
    {"Win, Japan (Shift - JIS X-0208)", 932},
    {"Win, Korea (Shift - KSC 5601)", 949},
    {"Win, Taiwan (GB5)", 950},
    {"Unicode", 1200},
    {"Win, Latin-2 (Eastern European)", 1250},
    {"Win, Cyrillic", 1251},
    {"Win, MultiLingual", 1252},
    {"Win, Greek", 1253},
    {"Win, Turkish", 1254},
    {"Win, Hebrew ", 1255},
    {"Win, Arabic", 1256},
};

// Display names indexed as the FileOS field is; entry i pairs with FileOSNames[i], so both orders
// must stay in step, and UsesWin16Compiler tests these same indices.
const char* const VerEdFileOSs[VerEdFileOSCount] = {"Unknown", "DOS",       "NT",        "Win16",
                                                    "Win32",   "DOS_Win16", "DOS_Win32", "NT_Win32"};

// Indexed as the FileType field is and in step with FileTypeNames; the ini default, index 1, is
// Application.
const char* const VerEdFileTypes[VerEdFileTypeCount] = {"Unknown", "Application", "DLL", "Static Library"};

namespace {

// The single ini section that holds every version key.
const char* const Section = "VersionInformation";
const char* const SettingsKey = "\\Software\\Vorn\\Tadrix\\VersionEd";
const char* const SettingsSection = "Options";
// Suffixes of the eight version keys, giving names such as FileVerMajor and ProdVerSubMinor.
const char* const VerKeys[4] = {"Major", "Minor", "SubMajor", "SubMinor"};

// Script constants for each FileOS index; VersionScript uses entry 0 for an index out of range.
const char* const FileOSNames[VerEdFileOSCount] = {
    "VOS_UNKNOWN",    "VOS_DOS",           "VOS_NT",           "VOS__WINDOWS16",
    "VOS__WINDOWS32", "VOS_DOS_WINDOWS16", "VOS_DOS_WINDOWS32", "VOS_NT_WINDOWS32",
};

const char* const FileTypeNames[VerEdFileTypeCount] = {"VFT_UNKNOWN", "VFT_APP", "VFT_DLL", "VFT_STATIC_LIB"};

// A text as one string of the script that the compiler reads back as it was
// typed: a quote doubled, a backslash written twice (a single one would
// start an escape: "C:\new" would hold a line break, and "a\" before the
// closing quote would run the string on).
std::string ScriptText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Each quote or backslash is written twice: He said "hi" in C:\x becomes He said ""hi"" in
        // C:\\x.
        if (c == '"' || c == '\\') out += c;
        out += c;
    }
    return out;
}

std::string VersionLine(const char* statement, const std::string (&boxes)[4]) {
    std::string line = statement;
    // Boxes that are empty or invalid give 0: boxes 1, 2, x and 70000 give FILEVERSION 1, 2, 0, 0.
    for (int i = 0; i < 4; ++i) line += (i ? ", " : " ") + IntToStr(VersionNumberOf(boxes[i]));
    return line;
}

}  // namespace

unsigned VerEdLanguageId(int index) {
    // Out of range gives 0x0409, the U.S. English Id in VerEdLanguages.
    return index >= 0 && index < VerEdLanguageCount ? VerEdLanguages[index].Id : 0x0409;
}

unsigned VerEdCodePage(int index) {
    // Out of range gives 1252, the code page of Win, MultiLingual.
    return index >= 0 && index < VerEdCharSetCount ? VerEdCharSets[index].CodePage : 1252;
}

int VersionNumberOf(const std::string& box) {
    const std::string text = Trim(box);
    // Accepts at most five characters after Trim, all ASCII digits, up to 65535; anything else is
    // 0. " 12 " gives 12, "-1" and "123456" give 0, and "70000" passes the length and digit checks
    // but fails the limit.
    if (text.empty() || text.size() > 5) return 0;
    for (char c : text)
        if (!IsAsciiDigit(uint8_t(c))) return 0;
    const int value = StrToInt(text);
    return value <= 0xFFFF ? value : 0;
}

// ---------------------------------------------------------------- the ini file

namespace {

enum TKeyKind { kText, kNumber, kIndex, kFlag };

// Walks the ini file's keys in the order they are written, each with its
// field and the default it reads as: Visit(kind, key, field, default).
template <class Fields, class Visit>
void EachKey(Fields& f, Visit visit) {
    // A version read from a file that lacks its keys is 1, 0, 0, 1.
    const int verDefaults[4] = {1, 0, 0, 1};
    visit(kText, "Comments", f.Comments, 0);
    visit(kText, "CompanyName", f.CompanyName, 0);
    visit(kText, "Copyright", f.LegalCopyright, 0);
    visit(kText, "FileDesc", f.FileDescription, 0);
    visit(kText, "FileVerText", f.FileVersion, 0);
    for (int i = 0; i < 4; ++i) visit(kNumber, std::string("FileVer") + VerKeys[i], f.FileVer[i], verDefaults[i]);
    visit(kText, "InternalName", f.InternalName, 0);
    visit(kText, "LegalTrademarks", f.LegalTrademarks, 0);
    visit(kText, "OriginalFilename", f.OriginalFilename, 0);
    visit(kText, "PrivateBuild", f.PrivateBuild, 0);
    visit(kText, "ProdName", f.ProductName, 0);
    visit(kText, "ProdVerText", f.ProductVersion, 0);
    visit(kText, "SpecialBuild", f.SpecialBuild, 0);
    for (int i = 0; i < 4; ++i) visit(kNumber, std::string("ProdVer") + VerKeys[i], f.ProdVer[i], verDefaults[i]);
    // These index defaults select Win32 (4), Application (1), U.S. English (8) and Win,
    // MultiLingual (7) from the tables above.
    visit(kIndex, "FileOS", f.FileOS, 4);
    visit(kIndex, "FileType", f.FileType, 1);
    visit(kIndex, "Language", f.Language, 8);
    visit(kIndex, "CharSet", f.CharSet, 7);
    // Flags pass 0 as their default, but LoadVersionIni reads every flag with false regardless.
    visit(kFlag, "Debug", f.Debug, 0);
    visit(kFlag, "Prerelease", f.Prerelease, 0);
    visit(kFlag, "Private", f.Private, 0);
    visit(kFlag, "Special", f.Special, 0);
}

}  // namespace

void LoadVersionIni(const std::string& fileName, TVersionFields& fields) {
    // The ini routines read what they cannot open as empty; a file that is
    // there but cannot be read is a failure to report.
    if (DirectoryExists(fileName)) throw EFOpenError("Cannot open file \"" + fileName + "\"");
    if (FileExists(fileName)) ReadFileBytes(fileName);
    TIniFile ini(fileName);
    // The branch is chosen by the field's type: bool and int fields are read directly. A string
    // field with kind kNumber is read as an integer and turned into text, so a missing
    // FileVerMajor fills its box with "1"; any other string reads as text with an empty default.
    EachKey(fields, [&](TKeyKind kind, const std::string& key, auto& field, int def) {
        using T = std::decay_t<decltype(field)>;
        if constexpr (std::is_same_v<T, bool>) field = ini.ReadBool(Section, key, false);
        else if constexpr (std::is_same_v<T, int>) field = ini.ReadInteger(Section, key, def);
        else if (kind == kNumber) field = IntToStr(ini.ReadInteger(Section, key, def));
        else field = ini.ReadString(Section, key, "");
    });
}

void SaveVersionIni(const std::string& fileName, const TVersionFields& fields) {
    TIniFile ini(fileName);
    EachKey(fields, [&](TKeyKind kind, const std::string& key, const auto& field, int) {
        using T = std::decay_t<decltype(field)>;
        if constexpr (std::is_same_v<T, bool>) ini.WriteBool(Section, key, field);
        else if constexpr (std::is_same_v<T, int>) ini.WriteInteger(Section, key, field);
        else if (kind == kNumber) ini.WriteInteger(Section, key, VersionNumberOf(field));
        else ini.WriteString(Section, key, field);
    });
}

// ---------------------------------------------------------------- the script

std::string VersionScript(const TVersionFields& f) {
    std::string out;
    auto line = [&](const std::string& s) { out += s + "\r\n"; };
    line("1 VERSIONINFO");
    line(VersionLine("FILEVERSION", f.FileVer));
    line(VersionLine("PRODUCTVERSION", f.ProdVer));
    std::string flags;
    // Checked flags are joined by " | "; Debug and Private give VS_FF_DEBUG | VS_FF_PRIVATEBUILD.
    // With none checked, neither FILEFLAGSMASK nor FILEFLAGS is written.
    const std::pair<bool, const char*> checked[] = {{f.Debug, "VS_FF_DEBUG"},
                                                    {f.Prerelease, "VS_FF_PRERELEASE"},
                                                    {f.Private, "VS_FF_PRIVATEBUILD"},
                                                    {f.Special, "VS_FF_SPECIALBUILD"}};
    for (const auto& [on, name] : checked)
        if (on) flags += (flags.empty() ? "" : " | ") + std::string(name);
    if (!flags.empty()) {
        line("FILEFLAGSMASK " + flags);
        line("FILEFLAGS " + flags);
    }
    line(std::string("FILEOS ") + FileOSNames[f.FileOS > 0 && f.FileOS < VerEdFileOSCount ? f.FileOS : 0]);
    line(std::string("FILETYPE ") + FileTypeNames[f.FileType > 0 && f.FileType < VerEdFileTypeCount ? f.FileType : 0]);
    line("BEGIN");
    line("\tBLOCK \"StringFileInfo\"");
    line("\tBEGIN");
    const unsigned language = VerEdLanguageId(f.Language), codePage = VerEdCodePage(f.CharSet);
    // The block name is the language and the code page as four hex digits each: 0x0409 and 1252
    // give 040904E4.
    line("\t\tBLOCK \"" + IntToHex(language, 4) + IntToHex(codePage, 4) + "\"");
    line("\t\tBEGIN");
    auto value = [&](const char* name, const std::string& text) {
        // Each value's text passes through ScriptText and ends with the characters \000 just
        // before its closing quote.
        line("\t\t\tVALUE \"" + std::string(name) + "\", \"" + ScriptText(text) + "\\000\"");
    };
    // Comments, LegalCopyright and LegalTrademarks are left out when empty; PrivateBuild and
    // SpecialBuild are written only when their flag is checked, even with empty text, and are
    // omitted otherwise.
    if (!f.Comments.empty()) value("Comments", f.Comments);
    value("CompanyName", f.CompanyName);
    value("FileDescription", f.FileDescription);
    value("FileVersion", f.FileVersion);
    value("InternalName", f.InternalName);
    if (!f.LegalCopyright.empty()) value("LegalCopyright", f.LegalCopyright);
    if (!f.LegalTrademarks.empty()) value("LegalTrademarks", f.LegalTrademarks);
    value("OriginalFilename", f.OriginalFilename);
    if (f.Private) value("PrivateBuild", f.PrivateBuild);
    value("ProductName", f.ProductName);
    value("ProductVersion", f.ProductVersion);
    if (f.Special) value("SpecialBuild", f.SpecialBuild);
    line("\t\tEND");
    line("\tEND");
    line("\tBLOCK \"VarFileInfo\"");
    line("\tBEGIN");
    // The same pair in decimal: 0x0409 and 1252 give 1033, 1252.
    line("\t\tVALUE \"Translation\", " + IntToStr(language) + ", " + IntToStr(codePage));
    line("\tEND");
    line("END");
    return out;
}

// "x.ini" gives "x.RC", so every compile of the same ini writes the same script file.
std::string VersionScriptName(const std::string& iniFileName) { return ChangeFileExt(iniFileName, ".RC"); }

// Indices 1, 3, 5 and 6 are DOS, Win16, DOS_Win16 and DOS_Win32 in VerEdFileOSs; those compile
// with Path16, and all others with Path32.
bool UsesWin16Compiler(int fileOS) { return fileOS == 1 || fileOS == 3 || fileOS == 5 || fileOS == 6; }

// ---------------------------------------------------------------- settings

TVerEdSettings ReadVerEdSettings(const std::string& ideCompiler, const std::string& standIn) {
    TRegIniFile reg(SettingsKey);
    TVerEdSettings s;
    s.LastFileOpened = reg.ReadString(SettingsSection, "LastFileOpened", "");
    s.Path32 = reg.ReadString(SettingsSection, "Path32", "");
    s.Path16 = reg.ReadString(SettingsSection, "Path16", "");
    s.DeleteRC = reg.ReadBool(SettingsSection, "DeleteRC", false);
    s.ShowCompile = reg.ReadBool(SettingsSection, "ShowCompile", false);
    s.DontOpenLastFile = reg.ReadBool(SettingsSection, "DontOpenLastFile", false);
    s.CloseOnCompile = reg.ReadBool(SettingsSection, "CloseOnCompile", false);
    s.SaveSettingsOnClose = reg.ReadBool(SettingsSection, "SaveSettingsOnClose", false);
    s.OpenPage = reg.ReadInteger(SettingsSection, "OpenPage", 1);
    // An empty Path32 takes the IDE compiler path passed in, and that path can then feed Path16
    // below.
    if (s.Path32.empty()) s.Path32 = ideCompiler;
    // The stand-in takes the IDE compiler's place for 32-bit resources
    // only: with it there is no 16-bit compiler.
    if (s.Path16.empty() && !s.Path32.empty() && s.Path32 != standIn) s.Path16 = s.Path32 + " -31";
    return s;
}

// Writes back every key that ReadVerEdSettings reads, so paths filled in there from its arguments
// are stored just as typed ones are.
void WriteVerEdSettings(const TVerEdSettings& s) {
    TRegIniFile reg(SettingsKey);
    reg.WriteString(SettingsSection, "LastFileOpened", s.LastFileOpened);
    reg.WriteString(SettingsSection, "Path32", s.Path32);
    reg.WriteString(SettingsSection, "Path16", s.Path16);
    reg.WriteBool(SettingsSection, "DeleteRC", s.DeleteRC);
    reg.WriteBool(SettingsSection, "ShowCompile", s.ShowCompile);
    reg.WriteBool(SettingsSection, "DontOpenLastFile", s.DontOpenLastFile);
    reg.WriteBool(SettingsSection, "CloseOnCompile", s.CloseOnCompile);
    reg.WriteBool(SettingsSection, "SaveSettingsOnClose", s.SaveSettingsOnClose);
    reg.WriteInteger(SettingsSection, "OpenPage", s.OpenPage);
}

// ---------------------------------------------------------------- compiling

std::vector<std::string> ResourceCompilerCommand(const std::string& path, const std::string& script) {
    // A path naming an existing file is taken whole as the program, spaces included; otherwise it
    // is split as a command line, so "C:\bin\rc.exe -31" becomes the program plus its -31 option.
    // The script always comes last.
    std::vector<std::string> argv = FileExists(path) ? std::vector<std::string>{path} : SplitCommandLine(path);
    argv.push_back(script);
    return argv;
}

TCompileRun RunResourceCompiler(const std::string& path, const std::string& script,
                                const std::function<bool()>& keepWaiting) {
    const std::vector<std::string> argv = ResourceCompilerCommand(path, script);
    TProcess process;
    std::string error;
    // Fewer than two arguments means the path yielded no program word; that case is reported in
    // the same way as a failed start.
    if (argv.size() < 2 || !process.Start(argv, error)) throw EFCreateError("Unable to run resource compiler!");
    TCompileRun run;
    // Polls the process: each pass drains the output so far. The loop ends once ReadAvailable
    // returns false and the process is no longer running, or when keepWaiting returns false, which
    // kills the process and marks the run cancelled. An empty keepWaiting waits until the end.
    for (;;) {
        const bool open = process.ReadAvailable(run.Output);
        if (!open && !process.Running()) break;
        if (keepWaiting && !keepWaiting()) {
            process.Kill();
            run.Cancelled = true;
            break;
        }
        // A compiler may close its output before it ends.
        if (open) process.WaitForOutput(50);
        else std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Finish adds the remaining output and gives the exit code, after a kill as well.
    run.ExitCode = process.Finish(run.Output);
    return run;
}

TCompileRun CompileVersionResource(const std::string& iniFileName, const TVersionFields& fields,
                                   const TVerEdSettings& settings, const std::function<bool()>& keepWaiting) {
    // The ini is saved first, so it holds exactly what was compiled, and the script takes its name
    // and folder from it.
    SaveVersionIni(iniFileName, fields);
    const std::string script = VersionScriptName(iniFileName);
    ReplaceFileContents(script, VersionScript(fields));
    const TCompileRun run =
        RunResourceCompiler(UsesWin16Compiler(fields.FileOS) ? settings.Path16 : settings.Path32, script, keepWaiting);
    // If the compiler cannot be started, the exception leaves the script in place even with
    // DeleteRC set; otherwise the script is deleted after the run, whether cancelled or not.
    if (settings.DeleteRC) DeleteFile(script);
    return run;
}
