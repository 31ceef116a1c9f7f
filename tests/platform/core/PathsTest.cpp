/*
 * Checks how the folder functions choose their locations from the XDG environment variables under
 * a temporary home, and how DataFile seeds a per-user copy from a file placed beside the test
 * program. Each table case resets the home, sets or clears one variable, then compares the folder
 * that its function returns. The seeding test ships a file through ShippedFile, then inspects what
 * DataFile leaves in the data folder, and finally repeats the lookup under a second home where
 * nothing is shipped.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>

#include "platform/core/FileUtils.h"
#include "platform/core/Paths.h"
#include "support/TempDir.h"

namespace {

// A null value clears the variable, so a table entry can test the unset case as well as an empty
// string.
void SetOrUnset(const char* var, const char* value) {
    if (value) ::setenv(var, value, 1);
    else ::unsetenv(var);
}

TEST(Paths, XdgVariablesDecideTheFolders) {
    TTempDir temp;
    temp.UseAsHome();
    const std::string home = temp.Path();
    // ownSlash checks that a trailing slash in the variable gives no doubled separator: both
    // spellings expect own + "/brisko/".
    const std::string own = home + "/own", ownSlash = own + "/", missing = home + "/missing";
    struct Case {
        const char* Var;
        const char* Value;
        // Folder is a std::function so that one table can drive ConfigFolder, DataFolder and
        // RuntimeFolder alike.
        std::function<std::string()> Folder;
        std::string Expected;
    } cases[] = {
        {"XDG_CONFIG_HOME", own.c_str(), ConfigFolder, own + "/brisko/"},
        {"XDG_CONFIG_HOME", ownSlash.c_str(), ConfigFolder, own + "/brisko/"},
        {"XDG_CONFIG_HOME", "", ConfigFolder, home + "/.config/brisko/"},
        {"XDG_CONFIG_HOME", "relative/config", ConfigFolder, home + "/.config/brisko/"},  // only absolute counts
        {"XDG_CONFIG_HOME", nullptr, ConfigFolder, home + "/.config/brisko/"},
        {"XDG_DATA_HOME", own.c_str(), DataFolder, own + "/brisko/"},
        {"XDG_DATA_HOME", "relative/data", DataFolder, home + "/.local/share/brisko/"},
        {"XDG_DATA_HOME", nullptr, DataFolder, home + "/.local/share/brisko/"},
        {"XDG_RUNTIME_DIR", home.c_str(), RuntimeFolder, home + "/"},
        {"XDG_RUNTIME_DIR", missing.c_str(), RuntimeFolder, "/tmp/"},
        {"XDG_RUNTIME_DIR", nullptr, RuntimeFolder, "/tmp/"},
    };
    // The runtime cases show an existing folder used with a slash added, while both a missing
    // folder and an unset variable fall back to "/tmp/".
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Var) + "=" + (c.Value ? c.Value : "(unset)"));
        // Every case starts again from UseAsHome and then changes only its own variable, so one
        // case's setting does not carry into the next.
        temp.UseAsHome();
        SetOrUnset(c.Var, c.Value);
        EXPECT_EQ(c.Folder(), c.Expected);
    }
    temp.UseAsHome();
    EXPECT_EQ(HomeFolder(), home);
    // ProgramFolder ends in a separator, so appending the test binary's name gives the path of a
    // file that exists.
    EXPECT_TRUE(FileExists(ProgramFolder() + "test_platform_core"));
}

// A file shipped beside the program, removed again however the test ends.
class ShippedFile {
public:
    ShippedFile(const std::string& name, const std::string& text) : FPath(ProgramFolder() + name) {
        ReplaceFileContents(FPath, text);
    }
    ~ShippedFile() { DeleteFile(FPath); }

private:
    std::string FPath;
};

TEST(Paths, DataFileIsSeededFromTheCopyBesideTheProgram) {
    TTempDir temp;
    temp.UseAsHome();
    // The process id in the name keeps concurrent runs of the test binary, which share the program
    // folder, from writing the same shipped file.
    const std::string name = "paths-test-seed-" + std::to_string(::getpid()) + ".txt";
    {
        ShippedFile shipped(name, "shipped words\n");
        const std::string path = DataFile(name);
        EXPECT_EQ(path, DataFolder() + name);
        EXPECT_EQ(ReadFileBytes(path), "shipped words\n");
        // The user's copy is never replaced by the shipped one again.
        ReplaceFileContents(path, "my words\n");
        EXPECT_EQ(ReadFileBytes(DataFile(name)), "my words\n");
    }
    // Nothing shipped and nothing yet in the data folder: the name, no file.
    TTempDir other;
    other.UseAsHome();
    const std::string path = DataFile(name);
    // The expected path implies that UseAsHome points the data folder at <home>/data.
    EXPECT_EQ(path, other.Path() + "/data/brisko/" + name);
    EXPECT_FALSE(FileExists(path));
    // DataFile creates the data folder even when it has no file to put there.
    EXPECT_TRUE(DirectoryExists(DataFolder()));
}

}  // namespace
