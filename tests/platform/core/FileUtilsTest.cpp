#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>

#include "platform/core/Classes.h"
#include "platform/core/FileUtils.h"
#include "platform/core/SysUtils.h"
#include "support/Child.h"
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

    // A folder where the file should be.
    ASSERT_TRUE(ForceDirectories(temp / "dir.pas"));
    EXPECT_THROW(ReplaceFileContents(temp / "dir.pas", "x"), EFCreateError);
    EXPECT_TRUE(DirectoryExists(temp / "dir.pas"));
}

// How a file is replaced, from what is known about it.
TEST(FileUtils, ReplaceRoadFollowsTheFilesProtectionAndIdentity) {
    struct Case {
        bool Exists, Writable, FolderWritable, OtherLinks, OwnerKept;
        TReplaceRoad Road;
    } cases[] = {
        {false, false, false, false, false, rrRename},  // a new file (its folder decides)
        {true, true, true, false, true, rrRename},
        {true, false, true, false, true, rrRefused},    // write-protected
        {true, false, false, true, false, rrRefused},
        {true, true, true, true, true, rrInPlace},      // other names of it stay
        {true, true, true, false, false, rrInPlace},    // someone else's: the owner stays
        {true, true, false, false, true, rrInPlace},    // a folder that cannot be written
    };
    for (const auto& c : cases) {
        TReplaceFacts f;
        f.Exists = c.Exists;
        f.Writable = c.Writable;
        f.FolderWritable = c.FolderWritable;
        f.OtherLinks = c.OtherLinks;
        f.OwnerKept = c.OwnerKept;
        EXPECT_EQ(ReplaceRoad(f), c.Road) << c.Exists << c.Writable << c.FolderWritable << c.OtherLinks
                                          << c.OwnerKept;
    }
}

// A folder an ordinary user's child may use: writable by everyone, with
// the data folder (where copies of old contents may go) inside it.
struct TSharedFolder {
    TTempDir Temp;
    TSharedFolder() : OldDataHome(GetEnvironmentVariable("XDG_DATA_HOME")) {
        ::chmod(Temp.Path().c_str(), 0777);
        ::setenv("XDG_DATA_HOME", (Temp / "data").c_str(), 1);
    }
    ~TSharedFolder() {
        if (OldDataHome.empty()) ::unsetenv("XDG_DATA_HOME");
        else ::setenv("XDG_DATA_HOME", OldDataHome.c_str(), 1);
    }
    const std::string OldDataHome;
    std::string operator/(const std::string& name) const { return Temp / name; }
    // The folder's entries files, those in its folders too.
    std::vector<std::string> Files(const std::string& sub = "") const {
        std::vector<std::string> all;
        const std::string dir = Temp / sub;
        for (const auto& f : ListFolder(dir, false)) all.push_back(sub + f);
        for (const auto& d : ListFolder(dir, true))
            for (const auto& f : Files(sub + d + "/")) all.push_back(f);
        return all;
    }
};

struct stat StatOf(const std::string& name) {
    struct stat st{};
    ::stat(name.c_str(), &st);
    return st;
}

TEST(FileUtils, AWriteProtectedFileIsNotReplaced) {
    TSharedFolder dir;
    const std::string file = dir / "unit.pas";
    ReplaceFileContents(file, "original");
    // A mode that lets nobody write: refused, even with every power.
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    EXPECT_THROW(ReplaceFileContents(file, "changed", dir / "unit.~pa"), EFileProtected);
    EXPECT_EQ(ReadFileBytes(file), "original");
    EXPECT_EQ(dir.Files(), (std::vector<std::string>{"unit.pas"}));
    EXPECT_EQ(ReplaceFactsOf(file).Writable, false);
    // Someone else's file that this user may only read.
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file away";
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    EXPECT_TRUE(AsOrdinaryUser([&] {
        try {
            ReplaceFileContents(file, "changed");
        } catch (const EFileProtected& e) {
            return std::string(e.what()) == "Cannot save \"" + file + "\": the file is write-protected.";
        }
        return false;
    }));
    EXPECT_EQ(ReadFileBytes(file), "original");
    EXPECT_EQ(dir.Files(), (std::vector<std::string>{"unit.pas"}));
}

TEST(FileUtils, AFileWithOtherNamesKeepsThem) {
    TSharedFolder dir;
    const std::string file = dir / "unit.pas";
    const std::string other = dir / "other.pas";
    ReplaceFileContents(file, "original");
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    ASSERT_EQ(::link(file.c_str(), other.c_str()), 0);
    const ino_t inode = StatOf(file).st_ino;
    ReplaceFileContents(file, "a longer text than before");
    ReplaceFileContents(other, "short", dir / "unit.~pa");
    EXPECT_EQ(StatOf(file).st_ino, inode);
    EXPECT_EQ(StatOf(file).st_nlink, 2u);
    EXPECT_EQ(StatOf(file).st_mode & 07777, 0640u);
    EXPECT_EQ(ReadFileBytes(file), "short");
    EXPECT_EQ(ReadFileBytes(dir / "unit.~pa"), "a longer text than before");
    // No copy of the old text is left behind.
    EXPECT_EQ(dir.Files(), (std::vector<std::string>{"other.pas", "unit.pas", "unit.~pa"}));
}

TEST(FileUtils, SomeoneElsesFileKeepsItsOwnerAndGroup) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file away";
    TSharedFolder dir;
    const std::string file = dir / "unit.pas";
    ReplaceFileContents(file, "original");
    // Root gives the new file the old owner and group.
    ASSERT_EQ(::chown(file.c_str(), 4242, 4343), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0664), 0);
    ReplaceFileContents(file, "by root");
    EXPECT_EQ(StatOf(file).st_uid, 4242u);
    EXPECT_EQ(StatOf(file).st_gid, 4343u);
    EXPECT_EQ(StatOf(file).st_mode & 07777, 0664u);
    EXPECT_EQ(ReadFileBytes(file), "by root");
    // An ordinary user who may write it through its group cannot give it
    // away: it is written in place and stays the owner's.
    ASSERT_EQ(::chown(file.c_str(), 4242, NoGroup), 0);
    const ino_t inode = StatOf(file).st_ino;
    EXPECT_TRUE(AsOrdinaryUser([&] {
        ReplaceFileContents(file, "by a member of the group, longer");
        return true;
    }));
    EXPECT_EQ(ReadFileBytes(file), "by a member of the group, longer");
    EXPECT_EQ(StatOf(file).st_uid, 4242u);
    EXPECT_EQ(StatOf(file).st_gid, NoGroup);
    EXPECT_EQ(StatOf(file).st_ino, inode);
    EXPECT_EQ(dir.Files(), (std::vector<std::string>{"unit.pas"}));
}

TEST(FileUtils, AWritableFileInAFolderThatIsNotIsStillSaved) {
    TSharedFolder dir;
    ASSERT_TRUE(ForceDirectories(dir / "locked"));
    const std::string file = dir / "locked/unit.pas";
    ReplaceFileContents(file, "original");
    ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
    ASSERT_EQ(::chmod((dir / "locked").c_str(), 0555), 0);
    EXPECT_TRUE(AsOrdinaryUser([&] {
        ReplaceFileContents(file, "changed");
        // A backup cannot be made there: nothing changes.
        try {
            ReplaceFileContents(file, "changed again", dir / "locked/unit.~pa");
        } catch (const EFCreateError&) {
            return true;
        }
        return false;
    }));
    ::chmod((dir / "locked").c_str(), 0755);
    EXPECT_EQ(ReadFileBytes(file), "changed");
    // The copy of the old text kept meanwhile is gone.
    EXPECT_EQ(dir.Files(), (std::vector<std::string>{"locked/unit.pas"}));
}

TEST(FileUtils, AFailureWhileWritingInPlaceLeavesTheOldTextWhole) {
    // The disk fills up half way: a child with a small limit on file sizes
    // writes a linked file, which is written in place.
    TSharedFolder dir;
    const std::string file = dir / "unit.pas";
    const std::string old(600, 'o');
    ReplaceFileContents(file, old);
    ASSERT_EQ(::link(file.c_str(), (dir / "other.pas").c_str()), 0);
    EXPECT_EQ(WithFileSizeLimit(1000,
                                [&] {
                                    try {
                                        ReplaceFileContents(file, std::string(5000, 'n'));
                                    } catch (const EWriteError& e) {
                                        return std::string(e.what()).find("kept in") == std::string::npos ? 3 : 4;
                                    }
                                    return 0;
                                }),
              3);
    EXPECT_EQ(ReadFileBytes(file), old);
    EXPECT_EQ(StatOf(file).st_nlink, 2u);
    EXPECT_EQ(dir.Files(), (std::vector<std::string>{"other.pas", "unit.pas"}));
}

// Only a regular file is read: a pipe without a writer would never answer,
// a device such as /dev/zero never ends. Each read runs in a child that a
// timer ends, so that a read that hangs fails the test.
TEST(FileUtils, OnlyARegularFileIsRead) {
    TTempDir dir;
    const std::string fifo = dir / "pipe.pas";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string socket = dir / "socket.pas";
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, socket.c_str(), sizeof addr.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    const std::string device = dir / "null.pas";
    ASSERT_EQ(::symlink("/dev/null", device.c_str()), 0);
    const std::string plain = dir / "unit.pas";
    ReplaceFileContents(plain, "unit u;\n");

    const std::function<std::string(const std::string&)> readers[] = {
        [](const std::string& name) { return ReadFileBytes(name); },
        [](const std::string& name) {
            TFileStream file(name, fmOpenRead | fmShareDenyNone);
            std::string text(size_t(file.GetSize()), '\0');
            file.ReadBuffer(text.data(), int64_t(text.size()));
            return text;
        },
    };
    const struct {
        std::string Name;
        std::string Why;  // "" for a file that is read
    } cases[] = {
        {fifo, "It is a device, a pipe or a socket, not a file"},
        {socket, "It is a device, a pipe or a socket, not a file"},
        {device, "It is a device, a pipe or a socket, not a file"},
        {dir.Path(), "Is a directory"},
        {plain, ""},
    };
    for (const auto& read : readers)
        for (const auto& c : cases) {
            // 0: refused with the reason, or read whole; 1: read; 2: another error.
            const int code = InChild(
                [&] {
                    try {
                        return read(c.Name) == (c.Why.empty() ? "unit u;\n" : "x") ? 0 : 1;
                    } catch (const EFOpenError& e) {
                        return std::string(e.what()) == "Cannot open file \"" + c.Name + "\". " + c.Why ? 0 : 2;
                    }
                },
                [] {
                    ::alarm(5);
                    return true;
                });
            EXPECT_EQ(code, 0) << c.Name << (code == 128 + SIGALRM ? ": never returned" : "");
        }
    ::close(fd);
}

TEST(FileUtils, WhatIsNoText) {
    const std::string tail(BinaryProbeSize, 'x');
    const struct {
        const char* Name;
        std::string Bytes;
        bool BinaryHead, Nul;
    } cases[] = {
        {"text", "unit u;\r\n\tx := 'é';\n", false, false},
        {"empty", "", false, false},
        {"control codes 6 and up", "\x06\x07\x1b[0m\x7f\xff", false, false},
        {"a NUL at the start", std::string("\0x", 2), true, true},
        {"a byte below 6", "unit \x05u;", true, false},
        {"an executable's head", std::string("\x7f" "ELF\x02\x01\x01\0", 8), true, true},
        {"UTF-16", std::string("u\0n\0i\0t\0", 8), true, true},
        {"a NUL past the probe", tail + std::string("\0", 1), false, true},
        {"a byte below 6 past the probe", tail + "\x01", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsBinaryHead(c.Bytes), c.BinaryHead) << c.Name;
        EXPECT_EQ(HoldsNul(c.Bytes), c.Nul) << c.Name;
    }
}

// A file too large for memory: the read fails, and its file is not left
// open (each such attempt would otherwise keep a descriptor for good).
TEST(FileUtils, AReadThatRunsOutOfMemoryClosesItsFile) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more memory than the limit allows";
#else
    TTempDir dir;
    const std::string big = dir / "big.pas";
    ReplaceFileContents(big, "unit big;\n");
    if (::truncate(big.c_str(), off_t(4) << 30) != 0) GTEST_SKIP() << "no 4 GiB sparse file here";
    auto openFiles = [] {
        int n = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
        return n;
    };
    // 0: refused and closed; 1: read; 2: left open.
    const int code = InChild(
        [&] {
            const int before = openFiles();
            try {
                ReadFileBytes(big);
                return 1;
            } catch (const std::bad_alloc&) {
            }
            return openFiles() == before ? 0 : 2;
        },
        [] {
            const rlimit limit{rlim_t(1) << 30, rlim_t(1) << 30};
            return ::setrlimit(RLIMIT_AS, &limit) == 0;
        });
    EXPECT_EQ(code, 0);
#endif
}

TEST(FileUtils, BackupName) {
    struct {
        const char *Name, *Backup;
    } cases[] = {{"Unit1.pas", "Unit1.~pa"}, {"Project1.dpr", "Project1.~dp"}, {"a.c", "a.~c"},
                 {"/x/noext", "/x/noext~"}, {"/x.d/noext", "/x.d/noext~"}, {"a.~~~", "a.~~~"}};
    for (const auto& c : cases) EXPECT_EQ(BackupName(c.Name), c.Backup);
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

// ".." after a symbolic link to a folder leads to the parent of the folder
// the link points at, as the system resolves it: the expanded name opens
// the same file as the name given. Links not followed by ".." and the last
// part stay as written; folders that do not exist yet fold by text.
TEST(FileUtils, ExpandFileNameGoesUpWhereTheSystemGoes) {
    TTempDir temp;
    ASSERT_TRUE(ForceDirectories(temp / "other/dir/sub"));
    ASSERT_TRUE(ForceDirectories(temp / "real"));
    ReplaceFileContents(temp / "u.pas", "here");
    ReplaceFileContents(temp / "other/u.pas", "there");
    ReplaceFileContents(temp / "other/dir/u.pas", "in dir");
    ASSERT_EQ(::symlink((temp / "other/dir").c_str(), (temp / "ln").c_str()), 0);
    ASSERT_EQ(::symlink("other/dir", (temp / "rel").c_str()), 0);  // relative to its own folder
    ASSERT_EQ(::symlink("ln", (temp / "ln2").c_str()), 0);          // a link to the link
    ASSERT_EQ(::symlink("ln/sub", (temp / "deep").c_str()), 0);
    char real[PATH_MAX];
    ASSERT_NE(::realpath(temp.Path().c_str(), real), nullptr);
    const std::string t = temp.Path(), r = real;
    const struct {
        std::string Given, Expanded;
    } cases[] = {
        {t + "/ln/../u.pas", r + "/other/u.pas"},
        {t + "/rel/../u.pas", r + "/other/u.pas"},
        {t + "/ln2/../u.pas", r + "/other/u.pas"},
        {t + "//ln/./../u.pas", r + "/other/u.pas"},
        {t + "/deep/../../u.pas", r + "/other/u.pas"},
        {t + "/ln/../dir/../../u.pas", r + "/u.pas"},
        {t + "/ln/u.pas", t + "/ln/u.pas"},                  // no "..": the link as written
        {t + "/ln/sub/../u.pas", t + "/ln/u.pas"},          // up from a real folder
        {t + "/real/../u.pas", t + "/u.pas"},
        {t + "/missing/../u.pas", t + "/u.pas"},            // not there yet: by text
        {t + "/ln/missing/new/../../u.pas", t + "/ln/u.pas"},
        {t + "/ln/..", r + "/other"},
        {t + "/ln/../", r + "/other/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Given);
        const std::string expanded = ExpandFileName(c.Given);
        EXPECT_EQ(expanded, c.Expanded);
        struct stat given, got;
        if (::stat(c.Given.c_str(), &given) == 0) {
            ASSERT_EQ(::stat(expanded.c_str(), &got), 0);
            EXPECT_TRUE(given.st_dev == got.st_dev && given.st_ino == got.st_ino);
        }
    }
    // A relative name, against the current folder.
    EXPECT_EQ(InChild([&] {
                  if (::chdir(t.c_str()) != 0) return 1;
                  return ExpandFileName("ln/../u.pas") == r + "/other/u.pas" && ExpandFileName("u.pas") == r + "/u.pas"
                             ? 0
                             : 2;
              }),
              0);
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
