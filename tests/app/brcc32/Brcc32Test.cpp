// The resource compiler stand-in: its command line, the script made ready
// for windres, its messages, and real compiles into ".res" files whose
// version resource our own reader reads back.
#include <gtest/gtest.h>

#include "app/brcc32/Brcc32.h"
#include "components/shell/verinfo/VersionBlock.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Process.h"
#include "support/ResFile.h"
#include "support/TempDir.h"

namespace {

// Each row gives the arguments, whether parsing succeeds, and the Script, Output and Win16 it must
// yield. The output option takes its path either attached ("-fo/tmp/x.res") or as the next
// argument, in either letter case. "-r" and "-w32" are accepted and set nothing checked here,
// while "-31" sets Win16. Parsing fails for "-fo" with no path, for "-i", for no script, for two
// scripts and for an unknown option.
TEST(Brcc32, CommandLine) {
    struct {
        std::vector<std::string> Args;
        bool Ok;
        const char* Script;
        const char* Output;
        bool Win16;
    } cases[] = {
        {{"VERSION.RC"}, true, "VERSION.RC", "", false},
        {{"-r", "-w32", "/a b/v.rc"}, true, "/a b/v.rc", "", false},
        {{"-31", "v.rc"}, true, "v.rc", "", true},
        {{"-fo/tmp/x.res", "v.rc"}, true, "v.rc", "/tmp/x.res", false},
        {{"-FO", "x.res", "v.rc"}, true, "v.rc", "x.res", false},
        {{"-fo"}, false, "", "", false},
        {{"-i", "inc", "a.rc"}, false, "", "", false},
        {{}, false, "", "", false},
        {{"a.rc", "b.rc"}, false, "", "", false},
        {{"-x", "a.rc"}, false, "", "", false},
    };
    for (const auto& c : cases) {
        TBrccOptions o;
        std::string error;
        // The argument count and the error text in the failure message show which row broke.
        EXPECT_EQ(ParseBrccCommandLine(c.Args, o, error), c.Ok) << c.Args.size() << error;
        // A refused command line must come with a reason; the options it left behind are not
        // checked.
        if (!c.Ok) {
            EXPECT_NE(error, "");
            continue;
        }
        EXPECT_EQ(o.Script, c.Script);
        EXPECT_EQ(o.Output, c.Output);
        EXPECT_EQ(o.Win16, c.Win16);
    }
    // The table has no Verbose column, so "-V" is checked on its own.
    TBrccOptions o;
    std::string error;
    ASSERT_TRUE(ParseBrccCommandLine({"-V", "s.rc"}, o, error));
    EXPECT_TRUE(o.Verbose);
}

// Without an output path, the script's extension becomes ".RES" only when it was wholly upper
// case, so "Mixed.Rc" gives "Mixed.res". A name with no extension gets ".res" added, and the dot
// in "/p.d" does not count as one. A given output path is used as it is.
TEST(Brcc32, ResourceFileName) {
    struct {
        const char *Script, *Output, *Res;
    } cases[] = {
        {"/p/VERSION.RC", "", "/p/VERSION.RES"},
        {"/p/version.rc", "", "/p/version.res"},
        {"/p/Mixed.Rc", "", "/p/Mixed.res"},
        {"/p.d/script", "", "/p.d/script.res"},
        {"v.rc", "out/x.res", "out/x.res"},
    };
    for (const auto& c : cases) {
        TBrccOptions o;
        o.Script = c.Script;
        o.Output = c.Output;
        EXPECT_EQ(ResourceFileName(o), c.Res) << c.Script;
    }
}

// Only whole, case-matching constant names outside strings and comments become numbers:
// VOS__WINDOWS32 becomes 0x4, VFT_APP 0x1, VFT_DLL 0x2, VS_FF_DEBUG 0x1 and VS_FF_SPECIALBUILD
// 0x20. A string ends only at a lone quote, not at a doubled or backslashed one. A comment becomes
// as many blanks as it had characters, with its line breaks kept, so positions stay put: "//
// VFT_APP \"x" is 13 characters and gives 13 blanks. An unended comment blanks the rest of the
// text; an unended string is left alone.
TEST(Brcc32, ScriptMadeReadyForWindres) {
    auto Blanks = [](int n) { return std::string(n, ' '); };
    struct {
        std::string In, Out;
    } cases[] = {
        {"FILEOS VOS__WINDOWS32\r\nFILETYPE VFT_APP\r\n", "FILEOS 0x4\r\nFILETYPE 0x1\r\n"},
        {"FILEFLAGS VS_FF_DEBUG | VS_FF_SPECIALBUILD", "FILEFLAGS 0x1 | 0x20"},
        {"VFT_APPX VFT_APP_ vft_app 0xVFT_APP", "VFT_APPX VFT_APP_ vft_app 0xVFT_APP"},
        {"VALUE \"FileOS\", \"VOS_NT \"\"VFT_APP\"\" \\\" VFT_DLL\\000\" VFT_DLL",
         "VALUE \"FileOS\", \"VOS_NT \"\"VFT_APP\"\" \\\" VFT_DLL\\000\" 0x2"},
        {"a // VFT_APP \"x\nb", "a " + Blanks(13) + "\nb"},
        {"a /* VFT_APP\r\n \" */ VFT_DLL", "a " + Blanks(10) + "\r\n" + Blanks(5) + " 0x2"},
        {"a /* never ended\nVFT_APP", "a " + Blanks(14) + "\n" + Blanks(7)},
        {"\"unended VFT_APP", "\"unended VFT_APP"},
    };
    for (const auto& c : cases) EXPECT_EQ(PrepareScript(c.In), c.Out) << c.In;
}

// The windres prefix is cut and the temporary copy's path becomes the script's own, so "t:4:
// syntax error" becomes "/p/V.RC(4) Error: syntax error". The located line without the program
// prefix comes out as a Warning. A message with no line becomes "Error: ..." with the path still
// swapped, and unrelated text passes through unchanged.
TEST(Brcc32, MessagesInTheFormTheCallerReads) {
    const std::string w = "/usr/bin/x86_64-w64-mingw32-windres";
    const std::string t = "/tmp/brisko-brcc32-1/V.RC";
    struct {
        std::string In;
        const char* Out;
    } cases[] = {
        {w + ": " + t + ":4: syntax error", "/p/V.RC(4) Error: syntax error"},
        {t + ":10: use \"\" to put \" in a string", "/p/V.RC(10) Warning: use \"\" to put \" in a string"},
        {w + ": can't open icon file `a.ico': No such file", "Error: can't open icon file `a.ico': No such file"},
        {w + ": " + t + ": no resources", "Error: /p/V.RC: no resources"},
        {"something else", "something else"},
    };
    for (const auto& c : cases) EXPECT_EQ(RewriteResourceMessage(c.In, w, t, "/p/V.RC"), c.Out) << c.In;
}

// Runs the built program against windres on real files, and is skipped where windres is not found.
// Files go in a folder whose name has a blank, inside a fresh temporary folder.
class Brcc32Run : public ::testing::Test {
protected:
    void SetUp() override {
        if (WindresProgram().empty()) GTEST_SKIP() << "x86_64-w64-mingw32-windres is not installed";
        // Dir already exists; its subfolder is made here, before any test writes into it.
        ForceDirectories(Folder);
    }
    // Runs the program itself, as the version editor does.
    int Run(std::vector<std::string> args, std::string& out) {
        // The program's own path goes first, so args holds just what follows it on its command
        // line.
        args.insert(args.begin(), std::string(BRISKO_BINARY_DIR) + "/brisko-brcc32");
        return TProcess::Run(args, out);
    }
    // The version block of a compiled resource file; '' when it has none.
    static std::string VersionBlockOf(const std::string& resFile) {
        std::vector<res_file::TResource> resources;
        // An unparsable file gives "bad file", so it is told apart from a file with no version
        // resource.
        if (!res_file::Read(ReadFileBytes(resFile), resources)) return "bad file";
        for (const auto& r : resources)
            if (r.Type == 16) return r.Data;
        return std::string();
    }

    // A file in the folder, whose name has a blank.
    std::string In(const std::string& name) const { return Folder + "/" + name; }

    // Dir must stay declared before Folder: members are built in declaration order, and Folder is
    // made from Dir's path.
    TTempDir Dir;
    const std::string Folder = Dir / "my resources";
};

// VERSION.RC compiles with exit code 0 and no output, and VERSION.RES appears beside it. Its bytes
// must equal what BuildVersionBlock lays out for the same values. A doubled quote reads as one
// quote, the trailing "\\000" is not part of any value, and "\\000" alone gives an empty value.
TEST_F(Brcc32Run, CompilesTheVersionResourceTheReaderReads) {
    // Written as the version editor writes it: CR LF, tabs, the constants'
    // names, quotes doubled in a value, text beyond ASCII.
    const std::string script = In("VERSION.RC");
    ReplaceFileContents(script,
                        "1 VERSIONINFO\r\n"
                        "FILEVERSION 1, 2, 3, 4\r\n"
                        "PRODUCTVERSION 5, 6, 7, 8\r\n"
                        "FILEFLAGSMASK VS_FF_DEBUG | VS_FF_SPECIALBUILD\r\n"
                        "FILEFLAGS VS_FF_DEBUG | VS_FF_SPECIALBUILD\r\n"
                        "FILEOS VOS__WINDOWS32\r\n"
                        "FILETYPE VFT_DLL\r\n"
                        "BEGIN\r\n"
                        "\tBLOCK \"StringFileInfo\"\r\n"
                        "\tBEGIN\r\n"
                        "\t\tBLOCK \"040704E4\"\r\n"
                        "\t\tBEGIN\r\n"
                        "\t\t\tVALUE \"CompanyName\", \"Vorn \"\"Werkzeuge\"\" Müller\\000\"\r\n"
                        "\t\t\tVALUE \"FileDescription\", \"\\000\"\r\n"
                        "\t\t\tVALUE \"SpecialBuild\", \"nightly\\000\"\r\n"
                        "\t\tEND\r\n"
                        "\tEND\r\n"
                        "\tBLOCK \"VarFileInfo\"\r\n"
                        "\tBEGIN\r\n"
                        "\t\tVALUE \"Translation\", 1031, 1252\r\n"
                        "\tEND\r\n"
                        "END\r\n");
    std::string out;
    ASSERT_EQ(Run({script}, out), 0) << out;
    EXPECT_EQ(out, "");
    const std::string block = VersionBlockOf(In("VERSION.RES"));
    ASSERT_TRUE(IsVersionBlock(block));
    // Our writer lays the same contents out byte for byte as windres.
    TVersionBlockContents same;
    // FILEVERSION 1, 2, 3, 4 packs two numbers per word: 1 << 16 | 2 and 3 << 16 | 4.
    same.Fixed.FileVersionMS = 0x00010002;
    same.Fixed.FileVersionLS = 0x00030004;
    same.Fixed.ProductVersionMS = 0x00050006;
    same.Fixed.ProductVersionLS = 0x00070008;
    same.Fixed.FileFlagsMask = same.Fixed.FileFlags = VS_FF_DEBUG | VS_FF_SPECIALBUILD;
    // These are the numbers PrepareScript puts in place of VOS__WINDOWS32 and VFT_DLL.
    same.Fixed.FileOS = 4;
    same.Fixed.FileType = 2;
    same.Tables.push_back(
        {"040704E4", {{"CompanyName", "Vorn \"Werkzeuge\" Müller"}, {"FileDescription", ""}, {"SpecialBuild", "nightly"}}});
    // Language 1031 is 0x0407 in the low half, and code page 1252 goes in the high half.
    same.Translations = {0x0407 | 1252u << 16};
    EXPECT_EQ(block, BuildVersionBlock(same));
}

// A script that is wrong on its fourth line fails, and the error is placed at that line under the
// script's own path, not the temporary copy's. The earlier bad.res keeps its contents, and nothing
// else is left in the folder.
TEST_F(Brcc32Run, ErrorsOnTheirLinesAndTheOldResultKept) {
    const std::string script = In("bad.rc");
    ReplaceFileContents(script, "// a comment\n1 VERSIONINFO\nBEGIN\n  nonsense here\nEND\n");
    ReplaceFileContents(In("bad.res"), "old");
    std::string out;
    EXPECT_NE(Run({"-r", script}, out), 0);
    EXPECT_NE(out.find(script + "(4) Error: "), std::string::npos) << out;
    EXPECT_EQ(ReadFileBytes(In("bad.res")), "old");
    EXPECT_EQ(ListFolder(Folder, false), (std::vector<std::string>{"bad.rc", "bad.res"}));
}

// A 16-bit request and a missing script both end with exit code 1 and a reason; an unknown option
// ends with 2. With "-fo", the result goes only to the given path, and no v.res appears beside the
// script.
TEST_F(Brcc32Run, RefusalsAndTheOutputOption) {
    const std::string script = In("v.rc");
    ReplaceFileContents(script, "1 VERSIONINFO\nFILEVERSION 1,0,0,0\nBEGIN\nEND\n");
    std::string out;
    EXPECT_EQ(Run({"-31", script}, out), 1);
    EXPECT_NE(out.find("16-bit"), std::string::npos) << out;
    EXPECT_EQ(Run({In("missing.rc")}, out), 1);
    EXPECT_NE(out.find("Cannot open file"), std::string::npos) << out;
    EXPECT_EQ(Run({"-bogus", script}, out), 2);
    EXPECT_EQ(Run({"-fo", Dir / "elsewhere.res", script}, out), 0) << out;
    EXPECT_TRUE(IsVersionBlock(VersionBlockOf(Dir / "elsewhere.res")));
    EXPECT_FALSE(FileExists(In("v.res")));
}

}  // namespace
