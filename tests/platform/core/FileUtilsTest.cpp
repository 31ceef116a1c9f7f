#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "platform/core/FileUtils.h"
#include "platform/core/SysUtils.h"
#include "support/TempDir.h"

namespace {

mode_t ModeOf(const std::string& name) {
    struct stat st;
    return ::stat(name.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

bool IsLink(const std::string& name) {
    struct stat st;
    return ::lstat(name.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Runs Body in a child process without the power to ignore file modes (as
// an ordinary user when the tests run as root); true when it returned true.
bool AsOrdinaryUser(const std::function<bool()>& body) {
    pid_t pid = ::fork();
    if (pid == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
        bool ok = false;
        try {
            ok = body();
        } catch (...) {
        }
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(FileUtils, ReplaceFileContentsKeepsModeAndFollowsLinks) {
    TTempDir temp;
    const std::string file = temp / "unit.pas";
    ReplaceFileContents(file, "new file");
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(ModeOf(file), 0666 & ~mask);
    EXPECT_EQ(ReadFileBytes(file), "new file");

    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    ReplaceFileContents(file, std::string("bytes\0\r\n", 8));
    EXPECT_EQ(ModeOf(file), 0640u);
    EXPECT_EQ(ReadFileBytes(file), std::string("bytes\0\r\n", 8));

    // Through a chain of links into another folder: the links stay links.
    ASSERT_TRUE(ForceDirectories(temp / "elsewhere"));
    const std::string target = temp / "elsewhere/real.pas";
    ReplaceFileContents(target, "old");
    ASSERT_EQ(::symlink("elsewhere/real.pas", (temp / "hop").c_str()), 0);
    ASSERT_EQ(::symlink((temp / "hop").c_str(), (temp / "link.pas").c_str()), 0);
    ReplaceFileContents(temp / "link.pas", "through the link");
    EXPECT_TRUE(IsLink(temp / "link.pas"));
    EXPECT_TRUE(IsLink(temp / "hop"));
    EXPECT_EQ(ReadFileBytes(target), "through the link");
    EXPECT_EQ(ListFolder(temp / "elsewhere", false), (std::vector<std::string>{"real.pas"}));  // no temp left

    // A name as long as the file system allows can be replaced too.
    const std::string longName = temp / (std::string(250, 'n') + ".pas");
    ReplaceFileContents(longName, "first");
    ReplaceFileContents(longName, "second", longName + "~");
    EXPECT_EQ(ReadFileBytes(longName), "second");
}

TEST(FileUtils, ReplaceFileContentsKeepsABackupOfTheOldContents) {
    TTempDir temp;
    const std::string file = temp / "unit.pas", backup = temp / "unit.~pa";
    ReplaceFileContents(file, "one", backup);
    EXPECT_FALSE(FileExists(backup));  // nothing to keep yet
    ReplaceFileContents(file, "two", backup);
    EXPECT_EQ(ReadFileBytes(backup), "one");
    ReplaceFileContents(file, "three", backup);
    EXPECT_EQ(ReadFileBytes(backup), "two");
    EXPECT_EQ(ReadFileBytes(file), "three");
    ReplaceFileContents(file, "four", file);  // a backup that is the file itself is skipped
    EXPECT_EQ(ReadFileBytes(file), "four");
    EXPECT_EQ(ListFolder(temp.Path(), false), (std::vector<std::string>{"unit.pas", "unit.~pa"}));
}

TEST(FileUtils, ReplaceFileContentsLeavesTheFileAloneWhenItCannotFinish) {
    TTempDir temp;
    const std::string file = temp / "unit.pas";
    ReplaceFileContents(file, "original");

    // The backup cannot be made: its folder does not exist.
    EXPECT_THROW(ReplaceFileContents(file, "changed", temp / "missing/unit.~pa"), Exception);
    EXPECT_EQ(ReadFileBytes(file), "original");

    // The folder cannot be written, though the file itself could be.
    ASSERT_EQ(::chmod(temp.Path().c_str(), 0755), 0);
    ASSERT_TRUE(ForceDirectories(temp / "locked"));
    const std::string locked = temp / "locked/unit.pas";
    ReplaceFileContents(locked, "original");
    ASSERT_EQ(::chmod(locked.c_str(), 0666), 0);
    ASSERT_EQ(::chmod((temp / "locked").c_str(), 0555), 0);
    EXPECT_TRUE(AsOrdinaryUser([&] {
        try {
            ReplaceFileContents(locked, "changed");
        } catch (const EFCreateError&) {
            return true;
        }
        return false;
    }));
    ::chmod((temp / "locked").c_str(), 0755);
    EXPECT_EQ(ReadFileBytes(locked), "original");
    EXPECT_EQ(ListFolder(temp / "locked", false), (std::vector<std::string>{"unit.pas"}));

    // A folder where the file should be.
    ASSERT_TRUE(ForceDirectories(temp / "dir.pas"));
    EXPECT_THROW(ReplaceFileContents(temp / "dir.pas", "x"), EFCreateError);
    EXPECT_TRUE(DirectoryExists(temp / "dir.pas"));
}

TEST(FileUtils, NameParts) {
    struct Case {
        const char* Name;
        const char* Path;
        const char* Dir;
        const char* File;
        const char* Ext;
    } cases[] = {
        {"/src/unit.pas", "/src/", "/src", "unit.pas", ".pas"},
        {"unit.tar.gz", "", "", "unit.tar.gz", ".gz"},
        {"/a.b/unit", "/a.b/", "/a.b", "unit", ""},
        {"/src/.hidden", "/src/", "/src", ".hidden", ".hidden"},
        {"/src/dir/", "/src/dir/", "/src/dir", "", ""},
        {"/unit.pas", "/", "/", "unit.pas", ".pas"},
        {"unit.", "", "", "unit.", "."},
        {"", "", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(ExtractFilePath(c.Name), c.Path);
        EXPECT_EQ(ExtractFileDir(c.Name), c.Dir);
        EXPECT_EQ(ExtractFileName(c.Name), c.File);
        EXPECT_EQ(ExtractFileExt(c.Name), c.Ext);
    }
    struct ChangeCase {
        const char* Name;
        const char* Ext;
        const char* Result;
    } changes[] = {
        {"/src/unit.pas", ".bak", "/src/unit.bak"},
        {"/a.b/unit", ".pas", "/a.b/unit.pas"},
        {"unit.pas", "", "unit"},
        {"unit.tar.gz", ".zip", "unit.tar.zip"},
    };
    for (const auto& c : changes) EXPECT_EQ(ChangeFileExt(c.Name, c.Ext), c.Result) << c.Name;

    EXPECT_EQ(IncludeTrailingPathDelimiter("/src"), "/src/");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/src/"), "/src/");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/src//"), "/src");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/"), "/");
    EXPECT_EQ(ExpandFileName("/a/./b/../c"), "/a/c");
    EXPECT_EQ(ExpandFileName("/a/b/../../.."), "/");
    EXPECT_EQ(ExpandFileName("/a//b/"), "/a/b/");
    EXPECT_EQ(ExpandFileName("x/y"), IncludeTrailingPathDelimiter(GetCurrentDir()) + "x/y");
}

TEST(FileUtils, ForceDirectoriesCreatesEveryMissingFolder) {
    TTempDir temp;
    EXPECT_TRUE(ForceDirectories(temp / "a/b/c/"));
    EXPECT_TRUE(DirectoryExists(temp / "a/b/c"));
    EXPECT_TRUE(ForceDirectories(temp / "a/b"));  // already there
    ReplaceFileContents(temp / "file", "x");
    EXPECT_FALSE(ForceDirectories(temp / "file/sub"));  // through a file
    EXPECT_FALSE(ForceDirectories(temp / "file"));
    EXPECT_TRUE(FileExists(temp / "file"));
    EXPECT_FALSE(FileExists(temp / "a"));  // a folder is no file
}

}  // namespace
