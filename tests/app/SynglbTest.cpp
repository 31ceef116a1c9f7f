// The IDE set-up reader against a registry store in a temporary folder,
// the library path and the tree search on real folders, the highlight
// values' store format, path shortening and filter lookup.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "app/WinFileNames.h"
#include "app/synglb.h"
#include "components/shell/RegistryEnhanced.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Paths.h"
#include "platform/core/Registry.h"
#include "support/TempDir.h"

namespace {

const char* const D5 = "\\Software\\Borland\\Delphi\\5.0";
const char* const D4 = "\\Software\\Borland\\Delphi\\4.0";
const char* const D3 = "\\Software\\Borland\\Delphi\\3.0";
const char* const D2 = "\\Software\\Borland\\Delphi\\2.0";
const char* const CB1 = "\\Software\\Borland\\C++Builder\\1.0";

// Keeps an environment variable as it was.
class TEnvGuard {
public:
    explicit TEnvGuard(const char* name) : FName(name) {
        const char* v = std::getenv(name);
        FHad = v != nullptr;
        if (v) FValue = v;
    }
    ~TEnvGuard() {
        if (FHad) ::setenv(FName.c_str(), FValue.c_str(), 1);
        else ::unsetenv(FName.c_str());
    }

private:
    std::string FName, FValue;
    bool FHad = false;
};

class IdeSetUp : public ::testing::Test {
protected:
    void SetUp() override {
        Dir.UseAsHome();
        RegistryStore::Reset();
    }
    void TearDown() override { RegistryStore::Reset(); }

    std::string Touch(const std::string& name, const std::string& text = "x") {
        const std::string path = Dir / name;
        ForceDirectories(ExtractFilePath(path));
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    void Store(HKEY root, const std::string& key, const std::string& name, const std::string& value) {
        TRegistry r;
        r.SetRootKey(root);
        ASSERT_TRUE(r.OpenKey(key, true));
        r.WriteString(name, value);
        r.CloseKey();
    }
    // A folder name as Windows would have written it.
    static std::string Backslashed(std::string s) {
        for (char& c : s)
            if (c == '/') c = '\\';
        return s;
    }

    TTempDir Dir;
    TEnvGuard Path{"PATH"};
    TEnvGuard Fpc{"BRISKO_FPC"};
    TEnvGuard Windres{"BRISKO_WINDRES"};
};

TEST_F(IdeSetUp, CompilerFoundInTheNewestIdeThatHasIt) {
    // Delphi 5 is recorded but its compiler is gone; Delphi 4 has one,
    // written on disk in another letter case than the tool's name.
    Store(HKEY_LOCAL_MACHINE, D5, "RootDir", Backslashed(Dir / "d5"));
    Store(HKEY_LOCAL_MACHINE, D4, "RootDir", Backslashed(Dir / "D4"));
    Store(HKEY_LOCAL_MACHINE, D3, "RootDir", Dir / "d3");
    const std::string d4 = Touch("D4/bin/dcc32.exe");
    Touch("d3/Bin/DCC32.EXE");
    EXPECT_EQ(GetIdeRootDir(), Backslashed(Dir / "d5"));
    EXPECT_EQ(GetCompilerPath(), d4);
    // No resource compiler anywhere: the last candidate, which callers
    // find missing.
    EXPECT_EQ(GetResourceCompilerPath(), Dir / "d3/Bin/BRCC32.EXE");
    Store(HKEY_LOCAL_MACHINE, CB1, "RootDir", Dir / "cb");
    EXPECT_EQ(GetResourceCompilerPath(), Dir / "cb/Bin/BRCC32.EXE");  // taken without a test
}

TEST_F(IdeSetUp, StandInOnlyWhenNoIdeIsRecordedAndFreePascalIsThere) {
    ::unsetenv("BRISKO_FPC");
    const std::string fakeFpc = Touch("tools/fpc", "#!/bin/sh\n");
    ::chmod(fakeFpc.c_str(), 0755);
    ForceDirectories(Dir / "empty");

    ::setenv("PATH", (Dir / "empty").c_str(), 1);
    EXPECT_EQ(GetCompilerPath(), "");  // neither: the command warns

    ::setenv("PATH", (Dir / "tools").c_str(), 1);
    EXPECT_EQ(GetCompilerPath(), ProgramFolder() + "brisko-dcc32");
    EXPECT_EQ(CompilerStandIn(), ProgramFolder() + "brisko-dcc32");
    EXPECT_EQ(GetResourceCompilerPath(), "");

    // A recorded IDE is used even when its compiler is missing.
    Store(HKEY_LOCAL_MACHINE, D2, "RootDir", Dir / "d2");
    EXPECT_EQ(GetCompilerPath(), Dir / "d2/Bin/DCC32.EXE");
}

TEST_F(IdeSetUp, ResourceCompilerStandInOnlyWhenNoIdeIsRecordedAndWindresIsThere) {
    ::unsetenv("BRISKO_WINDRES");
    const std::string fake = Touch("tools/x86_64-w64-mingw32-windres", "#!/bin/sh\n");
    ::chmod(fake.c_str(), 0755);
    ForceDirectories(Dir / "empty");

    ::setenv("PATH", (Dir / "empty").c_str(), 1);
    EXPECT_EQ(GetResourceCompilerPath(), "");
    ::setenv("PATH", (Dir / "tools").c_str(), 1);
    EXPECT_EQ(GetResourceCompilerPath(), ProgramFolder() + "brisko-brcc32");
    EXPECT_EQ(ResourceCompilerStandIn(), ProgramFolder() + "brisko-brcc32");
    // A recorded IDE is used even when its compiler is missing.
    Store(HKEY_LOCAL_MACHINE, D3, "RootDir", Dir / "d3");
    EXPECT_EQ(GetResourceCompilerPath(), Dir / "d3/Bin/BRCC32.EXE");
}

TEST_F(IdeSetUp, LibraryPathOfTheNewestIdeThatHasOne) {
    EXPECT_EQ(GetIdeLibraryPath(), "");
    Store(HKEY_CURRENT_USER, std::string(D3) + "\\Library", "SearchPath", "d3lib");
    EXPECT_EQ(GetIdeLibraryPath(), "d3lib");
    Store(HKEY_CURRENT_USER, std::string(D4) + "\\Library", "Browsing Path", "b1;b2");
    EXPECT_EQ(GetIdeLibraryPath(), "d3lib");  // browsing alone does not count
    Store(HKEY_CURRENT_USER, std::string(D4) + "\\Library", "Search Path", "s1");
    EXPECT_EQ(GetIdeLibraryPath(), "b1;b2;s1");
    Store(HKEY_CURRENT_USER, std::string(D5) + "\\Library", "Search Path", "d5lib");
    EXPECT_EQ(GetIdeLibraryPath(), "d5lib");
}

TEST_F(IdeSetUp, FindOnLibraryPath) {
    Store(HKEY_LOCAL_MACHINE, D5, "RootDir", Backslashed(Dir / "Delphi"));
    Store(HKEY_CURRENT_USER, std::string(D5) + "\\Library", "Search Path",
          "$(delphi)\\Lib;" + Backslashed(Dir / "first") + ";;" + Dir / "second");
    Touch("first/Both.pas");
    const std::string inSecond = Touch("second/both.pas");
    const std::string inRoot = Touch("Delphi/lib/SysUtils.pas");
    const std::string local = Touch("project/Local.pas");
    struct Case {
        std::string Name, Expected;
    };
    const Case cases[] = {
        {"Both", inSecond},          // the last entry is tried first
        {"first.pas", "first.pas"},  // nothing found: unchanged
        {"sysutils", inRoot},        // through the root folder's macro
        {"local", local},            // as it stands, from the base folder
        {"", ""},
    };
    for (const Case& c : cases) {
        std::string name = c.Name;
        FindOnLibraryPath(name, Dir / "project");
        EXPECT_EQ(name, c.Expected) << c.Name;
    }
}

TEST_F(IdeSetUp, SearchFileInTreeTakesTheLastHitAndFollowsNoFolderLinks) {
    Touch("tree/x.pas");
    Touch("tree/a/X.pas");
    const std::string last = Touch("tree/b/c/x.PAS");
    Touch("elsewhere/x.pas");
    ::symlink((Dir / "tree").c_str(), (Dir / "tree/b/loop").c_str());     // a loop
    ::symlink((Dir / "elsewhere").c_str(), (Dir / "tree/zz").c_str());  // would be last
    ForceDirectories(Dir / "tree/b/c/d/x.pas");  // a folder is no hit
    const std::string cwd = GetCurrentDir();
    int idles = 0;
    EXPECT_EQ(SearchFileInTree(Dir / "tree", "x.pas", [&] { ++idles; }), last);
    EXPECT_EQ(idles, 3);  // once per hit
    EXPECT_EQ(SearchFileInTree(Dir / "tree/", "missing.pas"), "");
    EXPECT_EQ(SearchFileInTree(Dir / "nowhere", "x.pas"), "");
    EXPECT_EQ(GetCurrentDir(), cwd);

    EXPECT_EQ(SearchTreeStartFolder(), HomeFolder());
    Store(HKEY_LOCAL_MACHINE, D4, "RootDir", Backslashed(Dir / "TREE"));
    EXPECT_EQ(SearchTreeStartFolder(), Dir / "tree");
}

TEST_F(IdeSetUp, WindowsNamesFoundInAnotherLetterCase) {
    Touch("p/Units/Sub.pas");
    Touch("p/units.pas");
    Touch("p/Case.pas");
    Touch("p/case.pas");
    struct Case {
        std::string Name;
        bool Folder;
        std::string Expected;  // below Dir; "" for none
    };
    const Case cases[] = {
        {"units\\sub.pas", false, "p/Units/Sub.pas"},
        {"UNITS", true, "p/Units"},
        {"units", false, ""},               // a folder is no file
        {"Units\\..\\UNITS.PAS", false, "p/units.pas"},
        {"case.pas", false, "p/case.pas"},  // the exact name wins
        {"CASE.PAS", false, "p/Case.pas"},  // else the first in name order
        {"gone.pas", false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindWindowsName(c.Name, Dir / "p", c.Folder), c.Expected.empty() ? "" : Dir / c.Expected) << c.Name;
    EXPECT_EQ(FindWindowsName(Backslashed(Dir / "P/units/SUB.PAS")), Dir / "p/Units/Sub.pas");

    // ".." after a link goes up from where the link leads, as the system
    // goes; the rest of the name is still found in any letter case.
    Touch("p/Found.pas");
    Touch("q/inner/x");
    Touch("q/Found.pas");
    ASSERT_EQ(::symlink((Dir / "q/inner").c_str(), (Dir / "p/lnk").c_str()), 0);
    char* q = ::realpath((Dir / "q").c_str(), nullptr);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(FindWindowsName("lnk\\..\\FOUND.PAS", Dir / "p"), std::string(q) + "/Found.pas");
    std::free(q);
}

TEST_F(IdeSetUp, HighlightValuesReadSavedAndReset) {
    Store(HKEY_CURRENT_USER, "\\Software\\Vorn\\Tadrix", "CommentStyle", "bu");  // lower case sets nothing
    Store(HKEY_CURRENT_USER, "\\Software\\Vorn\\Tadrix", "ReservedStyle", "xBxU");
    {
        TRegistry r;
        ASSERT_TRUE(r.OpenKey("\\Software\\Vorn\\Tadrix", true));
        r.WriteInteger("NumberColor", 123);
        r.WriteString("StringColor", "not a colour");
    }
    TRegistryEnhanced reg;
    ReadHighlightSettings(reg);
    EXPECT_EQ(CommentStyle, 0);
    EXPECT_EQ(ReservedStyle, fsBold | fsUnderline);
    EXPECT_EQ(NumberColor, 123);
    EXPECT_EQ(StringColor, 32768);  // unusable: the default
    EXPECT_EQ(CommentColor, 0x800000);
    EXPECT_EQ(TextStyle, 0);

    SaveHighlightSettings(reg);
    RegistryStore::Reset();
    TRegistry r;
    ASSERT_TRUE(r.OpenKeyReadOnly("\\Software\\Vorn\\Tadrix"));
    EXPECT_EQ(r.ReadString("ReservedStyle"), "UB");
    EXPECT_EQ(r.ReadString("CommentStyle"), "");
    EXPECT_EQ(r.ReadInteger("StringColor"), 32768);
    EXPECT_EQ(r.ReadInteger("CommentColor"), 0x800000);
    r.CloseKey();

    ResetHighlightSettings();
    EXPECT_EQ(NumberColor, 0);  // red when first read, black after a reset
    EXPECT_EQ(CommentStyle, fsItalic);
    EXPECT_EQ(ReservedStyle, fsBold);
    EXPECT_EQ(StyleToLetters(fsBold | fsItalic | fsUnderline), "UIB");
    RegistryStore::Reset();
    ReadHighlightSettings(reg);  // what was saved comes back
    EXPECT_EQ(ReservedStyle, fsBold | fsUnderline);
    EXPECT_EQ(NumberColor, 123);
}

TEST(ShortenPath, DropsFoldersFromTheFront) {
    const std::string p = "/alpha/beta/gamma/file.pas";  // 26 characters
    struct Case {
        std::string Path;
        int Max;
        std::string Expected;
    };
    const Case cases[] = {
        {p, 26, p},
        {p, 25, "/.../beta/gamma/file.pas"},
        {p, 20, "/.../gamma/file.pas"},
        {p, 18, "/.../file.pas"},
        {p, 12, ".../file.pas"},
        {p, 11, "file.pas"},
        {p, 0, "file.pas"},                       // the name itself stays whole
        {"alpha/beta/file.pas", 15, ".../file.pas"},  // relative: no leading "/"
        {"/x/file.pas", 5, "file.pas"},
        {"/file.pas", 3, "file.pas"},
        {"file.pas", 3, "file.pas"},
    };
    for (const Case& c : cases) EXPECT_EQ(ShortenPath(c.Path, c.Max), c.Expected) << c.Path << " " << c.Max;
}

TEST(FilterIndexOf, CountsDescriptionsOnly) {
    const std::string filter = "Delphi Files|*.pas;*.dpr|Text File|*.txt|C Source|*.c;*.h";
    struct Case {
        std::string Name, Filter;
        int Expected;
    };
    const Case cases[] = {
        {"Delphi Files", filter, 1}, {"text file", filter, 2}, {"C SOURCE", filter, 3},
        {"*.txt", filter, -1},       {"HTML", filter, -1},     {"Text File", "", -1},
        {"Text File", "Text File", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(FilterIndexOf(c.Name, c.Filter), c.Expected) << c.Name << " in " << c.Filter;
}

}  // namespace
