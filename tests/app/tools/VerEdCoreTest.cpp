// The version editor's fields, ini file and resource script against
// fixtures, its settings in the store, and runs of a fake resource compiler
// that records its arguments (the stand-in's runs: VerEdStandInTest.cpp).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "app/tools/version_editor/core/vered_core.h"
#include "platform/core/Classes.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Registry.h"
#include "platform/core/SysUtils.h"
#include "support/TempDir.h"
#include "tests/app/tools/VerEdFields.h"

namespace {

// Reads a fixture from the vered test data as raw bytes, so comparisons against it also check line
// ends.
std::string Fixture(const std::string& name) { return ReadFileBytes(std::string(BRISKO_TEST_DATA) + "/vered/" + name); }

void ExpectSameFields(const TVersionFields& a, const TVersionFields& b) {
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(a.FileVer[i], b.FileVer[i]) << i;
        EXPECT_EQ(a.ProdVer[i], b.ProdVer[i]) << i;
    }
    EXPECT_EQ(a.FileType, b.FileType);
    EXPECT_EQ(a.FileOS, b.FileOS);
    EXPECT_EQ(a.Language, b.Language);
    EXPECT_EQ(a.CharSet, b.CharSet);
    EXPECT_EQ(a.Debug, b.Debug);
    EXPECT_EQ(a.Prerelease, b.Prerelease);
    EXPECT_EQ(a.Private, b.Private);
    EXPECT_EQ(a.Special, b.Special);
    // Pointers to the twelve text members let one loop compare them all. A text field that is
    // missing from this array goes unchecked.
    const std::string TVersionFields::*texts[] = {
        &TVersionFields::Comments,         &TVersionFields::CompanyName,     &TVersionFields::FileDescription,
        &TVersionFields::FileVersion,      &TVersionFields::InternalName,    &TVersionFields::LegalCopyright,
        &TVersionFields::LegalTrademarks,  &TVersionFields::OriginalFilename, &TVersionFields::PrivateBuild,
        &TVersionFields::ProductName,      &TVersionFields::ProductVersion,  &TVersionFields::SpecialBuild};
    for (auto t : texts) EXPECT_EQ(a.*t, b.*t);
}

class VerEdCore : public ::testing::Test {
protected:
    // The project folder has a blank in its name, so every path built from it tests that such
    // paths stay whole.
    void SetUp() override {
        Dir.UseAsHome();
        RegistryStore::Reset();
        ForceDirectories(Project);
    }
    void TearDown() override { RegistryStore::Reset(); }

    // A fake compiler that writes its arguments, one a line, beside the
    // script it is given, and says something on its output.
    std::string FakeCompiler(const std::string& name, const std::string& extra = std::string()) {
        // The first loop of the script keeps the last argument, which is the script path. The
        // second writes every argument on its own line to "<script>.args". The script then prints
        // "compiled" and runs any extra lines, such as an exit code or a long sleep.
        const std::string path = Dir / name;
        ReplaceFileContents(path, "#!/bin/sh\n"
                                  "for a in \"$@\"; do last=\"$a\"; done\n"
                                  "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$last.args\"\n"
                                  "echo compiled\n" +
                                      extra);
        ::chmod(path.c_str(), 0755);
        return path;
    }
    // Reads back, one per line, the arguments the fake compiler recorded beside the given script.
    std::vector<std::string> ArgsOf(const std::string& script) {
        TStringList l;
        l.LoadFromFile(script + ".args");
        std::vector<std::string> args;
        for (int i = 0; i < l.GetCount(); ++i) args.push_back(l[i]);
        return args;
    }

    TTempDir Dir;
    const std::string Project = Dir / "my project";
    const std::string Ini = Project + "/VERSION.INI";
};

TEST_F(VerEdCore, NewFileMatchesItsFixtures) {
    TVersionFields f;
    // Loading a file that is missing keeps the defaults and creates nothing.
    LoadVersionIni(Ini, f);  // not there: the defaults
    EXPECT_FALSE(FileExists(Ini));
    SaveVersionIni(Ini, f);
    EXPECT_EQ(ReadFileBytes(Ini), Fixture("new.ini"));
    EXPECT_EQ(VersionScript(f), Fixture("new.rc"));
}

TEST_F(VerEdCore, FilledFileMatchesItsFixturesAndReadsBack) {
    const TVersionFields f = Filled();
    SaveVersionIni(Ini, f);
    EXPECT_EQ(ReadFileBytes(Ini), Fixture("filled.ini"));
    EXPECT_EQ(VersionScript(f), Fixture("filled.rc"));
    // Numbers come back as the values they were written as.
    TVersionFields expected = f;
    const char* fileVer[] = {"2", "0", "0", "3"};
    const char* prodVer[] = {"10", "9999", "0", "4"};
    for (int i = 0; i < 4; ++i) {
        expected.FileVer[i] = fileVer[i];
        expected.ProdVer[i] = prodVer[i];
    }
    TVersionFields back;
    LoadVersionIni(Ini, back);
    ExpectSameFields(back, expected);
    // Saving again over the file changes nothing.
    SaveVersionIni(Ini, back);
    EXPECT_EQ(ReadFileBytes(Ini), Fixture("filled.ini"));
}

TEST_F(VerEdCore, UnusableIniFile) {
    TVersionFields f;
    // The project path is a folder and cannot be read as an ini file, so loading it throws.
    EXPECT_THROW(LoadVersionIni(Project, f), Exception);
    ReplaceFileContents(Ini, "[VersionInformation]\nCompanyName=x\n");
    ::chmod(Ini.c_str(), 0);
    // The check runs only when the file really cannot be read.
    if (::access(Ini.c_str(), R_OK) != 0) {  // not as root, who reads anything
        EXPECT_THROW(LoadVersionIni(Ini, f), Exception);
    }
    ::chmod(Ini.c_str(), 0644);
    // Values that are no numbers read as the defaults.
    ReplaceFileContents(Ini, "[VersionInformation]\nFileVerMajor=abc\nFileOS=\nLanguage=12\nDebug=yes\n");
    // "abc" falls back to "1", an empty FileOS falls back to 4, "yes" is not a number so Debug
    // stays false, and the valid 12 is kept.
    LoadVersionIni(Ini, f);
    EXPECT_EQ(f.FileVer[0], "1");
    EXPECT_EQ(f.FileOS, 4);
    EXPECT_EQ(f.Language, 12);
    EXPECT_FALSE(f.Debug);
}

// Blanks around a number and leading zeros are allowed. Anything that is not a whole number from 0
// to 65535 gives 0, so "65536", "-1" and "1.2" all read as 0.
TEST_F(VerEdCore, NumberBoxes) {
    struct {
        const char* Box;
        int Value;
    } cases[] = {{"0", 0},     {"7", 7},   {"0010", 10}, {" 12 ", 12}, {"", 0},    {"  ", 0},
                 {"1.2", 0},   {"-1", 0},  {"x", 0},     {"65535", 65535}, {"65536", 0}, {"99999999999", 0}};
    for (const auto& c : cases) EXPECT_EQ(VersionNumberOf(c.Box), c.Value) << '"' << c.Box << '"';
}

// FileOS values 1 to 7 have their own names, and any other value, -1 and 8 included, gives
// VOS_UNKNOWN. Only 1, 3, 5 and 6 select the 16-bit compiler.
TEST_F(VerEdCore, ScriptLinesByListAndFlag) {
    struct {
        int FileOS;
        const char* Line;
    } os[] = {{-1, "FILEOS VOS_UNKNOWN"},      {0, "FILEOS VOS_UNKNOWN"},         {1, "FILEOS VOS_DOS"},
              {2, "FILEOS VOS_NT"},            {3, "FILEOS VOS__WINDOWS16"},      {4, "FILEOS VOS__WINDOWS32"},
              {5, "FILEOS VOS_DOS_WINDOWS16"}, {6, "FILEOS VOS_DOS_WINDOWS32"},   {7, "FILEOS VOS_NT_WINDOWS32"},
              {8, "FILEOS VOS_UNKNOWN"}};
    for (const auto& c : os) {
        TVersionFields f;
        f.FileOS = c.FileOS;
        // A CR LF on both sides makes the search match a whole line rather than a prefix of a
        // longer name.
        EXPECT_NE(VersionScript(f).find(std::string("\r\n") + c.Line + "\r\n"), std::string::npos) << c.FileOS;
        EXPECT_EQ(UsesWin16Compiler(c.FileOS), c.FileOS == 1 || c.FileOS == 3 || c.FileOS == 5 || c.FileOS == 6);
    }
    struct {
        int FileType;
        const char* Line;
    } types[] = {{-1, "FILETYPE VFT_UNKNOWN"}, {0, "FILETYPE VFT_UNKNOWN"}, {1, "FILETYPE VFT_APP"},
                 {2, "FILETYPE VFT_DLL"},      {3, "FILETYPE VFT_STATIC_LIB"}, {4, "FILETYPE VFT_UNKNOWN"}};
    for (const auto& c : types) {
        TVersionFields f;
        f.FileType = c.FileType;
        EXPECT_NE(VersionScript(f).find(std::string("\r\n") + c.Line + "\r\n"), std::string::npos) << c.FileType;
    }
    struct {
        bool Debug, Prerelease, Private, Special;
        const char* Flags;
    } flags[] = {{true, false, false, true, "VS_FF_DEBUG | VS_FF_SPECIALBUILD"},
                 {false, true, true, false, "VS_FF_PRERELEASE | VS_FF_PRIVATEBUILD"},
                 {true, true, true, true, "VS_FF_DEBUG | VS_FF_PRERELEASE | VS_FF_PRIVATEBUILD | VS_FF_SPECIALBUILD"}};
    for (const auto& c : flags) {
        TVersionFields f;
        f.Debug = c.Debug, f.Prerelease = c.Prerelease, f.Private = c.Private, f.Special = c.Special;
        const std::string script = VersionScript(f);
        // The mask line and the flags line carry the same set, joined by " | " in one fixed order.
        EXPECT_NE(script.find(std::string("\r\nFILEFLAGSMASK ") + c.Flags + "\r\nFILEFLAGS " + c.Flags + "\r\n"),
                  std::string::npos)
            << c.Flags;
        // The PrivateBuild and SpecialBuild strings appear only when their flag is set.
        EXPECT_EQ(script.find("PrivateBuild") != std::string::npos, c.Private);
        EXPECT_EQ(script.find("SpecialBuild") != std::string::npos, c.Special);
    }
    // Lists without a selection: U.S. English and Windows-1252.
    const std::string script = VersionScript(TVersionFields());
    EXPECT_NE(script.find("\t\tBLOCK \"040904E4\"\r\n"), std::string::npos);
    EXPECT_NE(script.find("\t\tVALUE \"Translation\", 1033, 1252\r\n"), std::string::npos);
    EXPECT_NE(script.find("FILEVERSION 0, 0, 0, 0\r\n"), std::string::npos);
    // The dot in the folder name "b.c" is not taken as an extension. A name without an extension
    // gets ".RC" added.
    EXPECT_EQ(VersionScriptName("/a/b.c/VERSION.INI"), "/a/b.c/VERSION.RC");
    EXPECT_EQ(VersionScriptName("/a/version"), "/a/version.RC");
}

TEST_F(VerEdCore, Lists) {
    EXPECT_STREQ(VerEdLanguages[8].Name, "U.S. English");
    EXPECT_STREQ(VerEdLanguages[19].Name, "Norwegian - Bokml");
    EXPECT_EQ(VerEdLanguageId(20), 0x0810u);  // Swiss Italian
    EXPECT_EQ(VerEdLanguageId(44), 0x081Au);
    EXPECT_EQ(VerEdLanguageId(45), 0x0409u);
    EXPECT_STREQ(VerEdCharSets[0].Name, "7 Bit ASCII ");
    EXPECT_EQ(VerEdCodePage(0), 0u);
    EXPECT_EQ(VerEdCodePage(11), 1256u);
    // An index of -1, meaning no selection, gives 1252, the same code page the script uses by
    // default.
    EXPECT_EQ(VerEdCodePage(-1), 1252u);
    EXPECT_STREQ(VerEdFileOSs[6], "DOS_Win32");
    EXPECT_STREQ(VerEdFileTypes[3], "Static Library");
    // Every identifier is one the block name can hold in four digits.
    for (const auto& l : VerEdLanguages) EXPECT_LE(l.Id, 0xFFFFu) << l.Name;
}

// The stored settings, and the compiler a path never stored falls back
// to: the one given (the IDE's), with " -31" for 16-bit resources unless
// it is the stand-in, which makes none.
TEST_F(VerEdCore, SettingsTakeTheCompilerTheyAreGiven) {
    const std::string standIn = Dir / "brisko-brcc32";
    const std::string ide = Dir / "Delphi/Bin/BRCC32.EXE";
    // An empty store gives page 1, no last file, and every option switched off.
    TVerEdSettings s = ReadVerEdSettings("", standIn);
    EXPECT_EQ(s.LastFileOpened, "");
    EXPECT_EQ(s.OpenPage, 1);
    EXPECT_FALSE(s.DeleteRC || s.ShowCompile || s.DontOpenLastFile || s.CloseOnCompile || s.SaveSettingsOnClose);
    struct {
        const char* Stored32;
        const char* Stored16;
        std::string Given;
        std::string Path32;
        std::string Path16;
    } cases[] = {
        {"", "", "", "", ""},  // no compiler anywhere
        {"", "", standIn, standIn, ""},
        {"", "", ide, ide, ide + " -31"},
        {"/opt/rc", "", ide, "/opt/rc", "/opt/rc -31"},
        {"/opt/rc", "/opt/rc16 -x", ide, "/opt/rc", "/opt/rc16 -x"},
        {"", "/opt/rc16 -x", standIn, standIn, "/opt/rc16 -x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Stored32) + "|" + c.Stored16 + "|" + c.Given);
        TVerEdSettings w;
        w.Path32 = c.Stored32;
        w.Path16 = c.Stored16;
        WriteVerEdSettings(w);
        s = ReadVerEdSettings(c.Given, standIn);
        EXPECT_EQ(s.Path32, c.Path32);
        EXPECT_EQ(s.Path16, c.Path16);
    }

    // Round trip of the other settings: only those set here read back as set.
    TVerEdSettings w;
    w.LastFileOpened = Ini;
    w.Path32 = "/opt/rc";
    w.DeleteRC = w.CloseOnCompile = true;
    w.OpenPage = 3;
    WriteVerEdSettings(w);
    s = ReadVerEdSettings(ide, standIn);
    EXPECT_EQ(s.LastFileOpened, Ini);
    EXPECT_TRUE(s.DeleteRC && s.CloseOnCompile);
    EXPECT_FALSE(s.ShowCompile || s.DontOpenLastFile || s.SaveSettingsOnClose);
    EXPECT_EQ(s.OpenPage, 3);
}

// An unquoted path with blanks stays one argument. A quoted path is taken whole and what follows
// is split on blanks. An empty command leaves just the script.
TEST_F(VerEdCore, CompilerCommandLine) {
    const std::string spaced = FakeCompiler("rc with blanks");
    using Args = std::vector<std::string>;
    EXPECT_EQ(ResourceCompilerCommand(spaced, "/p q/V.RC"), (Args{spaced, "/p q/V.RC"}));
    EXPECT_EQ(ResourceCompilerCommand("brcc32 -31", "/p q/V.RC"), (Args{"brcc32", "-31", "/p q/V.RC"}));
    EXPECT_EQ(ResourceCompilerCommand("'" + spaced + "' -31", "s"), (Args{spaced, "-31", "s"}));
    EXPECT_EQ(ResourceCompilerCommand("", "s"), (Args{"s"}));
}

// Compiling saves the ini file and the script first, then runs the 32-bit compiler by default and
// captures its output.
TEST_F(VerEdCore, CompileRunsTheCompilerByTheKindOfFile) {
    TVerEdSettings s;
    s.Path32 = FakeCompiler("rc32");
    // The " -31" here arrives as its own argument ahead of the script.
    s.Path16 = FakeCompiler("rc16") + " -31";
    TVersionFields f = Filled();
    const std::string script = Project + "/VERSION.RC";

    TCompileRun run = CompileVersionResource(Ini, f, s);
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_FALSE(run.Cancelled);
    EXPECT_EQ(run.Output, "compiled\n");
    EXPECT_EQ(ReadFileBytes(Ini), Fixture("filled.ini"));
    EXPECT_EQ(ReadFileBytes(script), Fixture("filled.rc"));
    EXPECT_EQ(ArgsOf(script), (std::vector<std::string>{script}));  // one argument, blank and all

    // FileOS 6 is one of the values for which UsesWin16Compiler is true, so Path16 is run.
    f.FileOS = 6;  // DOS_Win32: the 16-bit compiler
    s.DeleteRC = true;
    CompileVersionResource(Ini, f, s);
    EXPECT_EQ(ArgsOf(script), (std::vector<std::string>{"-31", script}));
    // With DeleteRC set, the script is removed after the run.
    EXPECT_FALSE(FileExists(script));
}

// An empty path and a missing file both raise EFCreateError with the same message, after both
// files have already been written.
TEST_F(VerEdCore, CompilerThatCannotRun) {
    for (const std::string& path : {std::string(), Dir / "missing/brcc32.exe"}) {
        TVerEdSettings s;
        s.Path32 = path;
        s.DeleteRC = true;
        try {
            CompileVersionResource(Ini, Filled(), s);
            ADD_FAILURE() << "no exception for " << path;
        } catch (const EFCreateError& e) {
            EXPECT_EQ(e.Message(), "Unable to run resource compiler!");
        }
        // Both files were written first.
        EXPECT_EQ(ReadFileBytes(Ini), Fixture("filled.ini"));
        EXPECT_EQ(ReadFileBytes(Project + "/VERSION.RC"), Fixture("filled.rc"));
    }
}

TEST_F(VerEdCore, WaitRepaintsAndCanBeCancelled) {
    // The compiler hangs; the wait asks its caller whether to go on, and
    // the second answer ends it.
    const std::string hanging = FakeCompiler("hanging", "exec sleep 600\n");
    int asked = 0;
    // The callback returns true to keep waiting. Its second call returns false, which ends the
    // wait and marks the run cancelled.
    const TCompileRun run = RunResourceCompiler(hanging, Project + "/V.RC", [&] { return ++asked < 2; });
    EXPECT_TRUE(run.Cancelled);
    EXPECT_EQ(asked, 2);
    // A compiler that is cancelled does not report success.
    EXPECT_NE(run.ExitCode, 0);
    // A compiler that ends by itself is waited for to its end.
    asked = 0;
    // The quick compiler's "exit 3" comes back as the exit code, and its output is still captured.
    const TCompileRun done = RunResourceCompiler(FakeCompiler("quick", "exit 3\n"), Project + "/V.RC", [&] {
        ++asked;
        return true;
    });
    EXPECT_FALSE(done.Cancelled);
    EXPECT_EQ(done.ExitCode, 3);
    EXPECT_EQ(done.Output, "compiled\n");
}

}  // namespace
