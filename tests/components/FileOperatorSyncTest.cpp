// A move to another file system, watched at the system calls: the copy is
// on disk (each file and each folder that holds a new name flushed) before
// the source is deleted, so a crash in between never loses both. The test
// stands in for the second file system by making the move's rename fail as
// it fails across file systems.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <stdio.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "components/shell/FileOperator.h"
#include "platform/core/FileUtils.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "support/TempDir.h"

namespace {

struct TWatch {
    bool On = false;
    std::string OtherFileSystem;  // a rename out of here fails as across file systems
    std::vector<std::string> Events;
};
TWatch& Watch() {
    static TWatch watch;
    return watch;
}

template <class F>
F Real(const char* name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

std::string PathOf(int fd) {
    char buf[4096];
    const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), buf, sizeof buf);
    return n > 0 ? std::string(buf, size_t(n)) : "?";
}

}  // namespace

// The calls of the whole test program pass through here; only while the
// watch is on are they written down.
extern "C" int fsync(int fd) {
    static const auto real = Real<int (*)(int)>("fsync");
    if (Watch().On) Watch().Events.push_back("sync " + PathOf(fd));
    return real(fd);
}
extern "C" int unlink(const char* path) noexcept {
    static const auto real = Real<int (*)(const char*)>("unlink");
    if (Watch().On) Watch().Events.push_back("remove " + std::string(path));
    return real(path);
}
extern "C" int rmdir(const char* path) noexcept {
    static const auto real = Real<int (*)(const char*)>("rmdir");
    if (Watch().On) Watch().Events.push_back("remove " + std::string(path));
    return real(path);
}
extern "C" int rename(const char* from, const char* to) noexcept {
    static const auto real = Real<int (*)(const char*, const char*)>("rename");
    if (Watch().On && !Watch().OtherFileSystem.empty() && StartsStr(Watch().OtherFileSystem, from)) {
        errno = EXDEV;
        return -1;
    }
    if (Watch().On) Watch().Events.push_back("rename " + std::string(from) + " " + to);
    return real(from, to);
}

namespace {

TEST(FileOperatorSync, AMoveAcrossFileSystemsFlushesTheCopyBeforeTheSourceGoes) {
    TTempDir dir;
    dir.UseAsHome();
    SetDialogScript("", dir / "prompts.log");
    ForceDirectories(dir / "src/tree/sub");
    ForceDirectories(dir / "dst");
    for (const char* name : {"src/a.txt", "src/tree/t.txt", "src/tree/sub/u.txt"})
        std::ofstream(dir / name, std::ios::binary) << name;

    TFileOperator op;
    op.SetOperation(foMove);
    op.SetFlags(foNoConfirmation | foSilent);
    op.SetSourceFiles(dir / "src/a.txt;" + dir / "src/tree");
    op.SetDestFiles(dir / "dst");
    Watch() = {true, dir / "src/", {}};
    const bool moved = op.Execute();
    const std::vector<std::string> events = Watch().Events;
    Watch() = {};
    ClearDialogScript();
    ASSERT_TRUE(moved) << (FileExists(dir / "prompts.log") ? ReadFileBytes(dir / "prompts.log") : "");
    EXPECT_FALSE(FileExists(dir / "src/a.txt"));
    EXPECT_FALSE(DirectoryExists(dir / "src/tree"));
    EXPECT_EQ(ReadFileBytes(dir / "dst/tree/sub/u.txt"), "src/tree/sub/u.txt");

    // What must be on disk before each source item goes: the files (synced
    // under their temporary names, beside their targets) and the folders
    // that hold new names.
    const struct {
        const char* Source;
        std::vector<std::string> Synced;
    } items[] = {
        {"src/a.txt", {"file dst/a.txt", "folder dst"}},
        {"src/tree",
         {"file dst/tree/t.txt", "file dst/tree/sub/u.txt", "folder dst/tree/sub", "folder dst/tree", "folder dst"}},
    };
    auto isSync = [&](const std::string& event, const std::string& what) {
        const std::string path = dir / what.substr(what.find(' ') + 1);
        if (StartsStr("folder ", what)) return event == "sync " + path;
        // "dst/a.txt" is written as "dst/.a.txt.part..." and renamed.
        const std::string folder = ExtractFilePath(path), name = ExtractFileName(path);
        return StartsStr("sync " + folder, event) && event.find(name) != std::string::npos &&
               ExtractFilePath(event.substr(5)) == folder;
    };
    for (const auto& item : items) {
        SCOPED_TRACE(item.Source);
        size_t gone = 0;
        while (gone < events.size() && !StartsStr("remove " + dir / item.Source, events[gone])) ++gone;
        ASSERT_LT(gone, events.size()) << "the source was never deleted";
        for (const std::string& what : item.Synced) {
            bool synced = false;
            for (size_t i = 0; i < gone && !synced; ++i) synced = isSync(events[i], what);
            EXPECT_TRUE(synced) << what << " is not flushed before the source goes";
        }
    }
}

}  // namespace
