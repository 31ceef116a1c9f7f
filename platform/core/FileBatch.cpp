#include "platform/core/FileBatch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <set>

#include "platform/core/FileInternal.h"
#include "platform/core/FileUtils.h"
#include "platform/core/ScopeExit.h"
#include "platform/core/SysUtils.h"

using namespace file_internal;

namespace {

std::function<void()>& StepHook() {
    static std::function<void()> hook;
    return hook;
}

void Step() {
    if (StepHook()) StepHook()();
}

// Brings a temporary file's data to disk.
void SyncFile(const std::string& name, const std::string& target) {
    int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    int err = fd < 0 ? errno : 0;
    if (fd >= 0 && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) err = errno;
    if (fd >= 0) ::close(fd);
    if (err) throw EWriteError("Cannot write file \"" + target + "\". " + ErrnoText(err));
}

// Each folder once.
void SyncFolders(const std::set<std::string>& folders) {
    for (const std::string& dir : folders) SyncFolder(dir);
}

}  // namespace

void TFileBatch::SetStepHook(std::function<void()> hook) { StepHook() = std::move(hook); }

TFileBatch::~TFileBatch() { Discard(); }

void TFileBatch::Discard() {
    for (const TEntry& e : FEntries) {
        if (!e.Temp.empty()) ::unlink(e.Temp.c_str());
        if (!e.BackupTemp.empty()) ::unlink(e.BackupTemp.c_str());
    }
    FEntries.clear();
}

void TFileBatch::Add(const std::string& fileName, std::string_view data, const std::string& backupName) {
    TEntry e;
    e.Target = ResolveSymlinks(fileName);
    struct stat st;
    const bool exists = StatOf(e.Target, st);
    if (exists && S_ISDIR(st.st_mode))
        throw EFCreateError("Cannot create file \"" + fileName + "\". " + ErrnoText(EISDIR));
    const mode_t mode = exists ? (st.st_mode & 07777) : DefaultMode();
    // The old text is read before anything is written: a file that cannot
    // be read stages nothing.
    std::string old;
    if (exists && !backupName.empty()) {
        const std::string backupTarget = ResolveSymlinks(backupName);
        struct stat bst;
        const bool sameFile = StatOf(backupTarget, bst) && bst.st_dev == st.st_dev && bst.st_ino == st.st_ino;
        if (!sameFile && ExpandFileName(backupTarget) != ExpandFileName(e.Target)) {
            e.Backup = backupTarget;
            old = ReadFileBytes(e.Target);
        }
    }
    e.Temp = WriteTempBeside(e.Target, data, mode, false, nullptr, false);
    TScopeExit removeTemp([&e] { ::unlink(e.Temp.c_str()); });
    Step();
    if (!e.Backup.empty()) {
        // The old bytes are copied, not linked or renamed: the backup is a
        // file of its own, and it can live in another folder than a linked
        // target.
        e.BackupTemp = WriteTempBeside(e.Backup, old, mode, true, &st, false);
        Step();
    }
    removeTemp.Dismiss();
    FEntries.push_back(std::move(e));
}

void TFileBatch::Commit() {
    // Whatever is not in place at the end is given up.
    TScopeExit discard([this] { Discard(); });
    for (const TEntry& e : FEntries) {
        SyncFile(e.Temp, e.Target);
        if (!e.BackupTemp.empty()) SyncFile(e.BackupTemp, e.Backup);
    }
    Step();
    // The backups are on disk before any file they keep is replaced.
    std::set<std::string> backupFolders;
    for (TEntry& e : FEntries) {
        if (e.BackupTemp.empty()) continue;
        RenameOrRaise(e.BackupTemp, e.Backup);
        e.BackupTemp.clear();
        backupFolders.insert(ExtractFileDir(e.Backup));
        Step();
    }
    SyncFolders(backupFolders);
    if (!backupFolders.empty()) Step();
    // The files put in place have their folders synced however the
    // renaming ends.
    std::set<std::string> folders;
    TScopeExit syncFolders([&folders] { SyncFolders(folders); });
    for (TEntry& e : FEntries) {
        RenameOrRaise(e.Temp, e.Target);
        e.Temp.clear();
        folders.insert(ExtractFileDir(e.Target));
        Step();
    }
}
