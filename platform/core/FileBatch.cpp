#include "platform/core/FileBatch.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <exception>
#include <mutex>
#include <set>
#include <thread>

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

// Syncs many files at once: a file system commits the syncs that wait at
// the same time together, where one after the other each would wait for a
// commit of its own. Raises the first failure.
void SyncFiles(const std::vector<std::pair<std::string, std::string>>& files) {
    std::atomic<size_t> next{0};
    std::mutex lock;
    std::exception_ptr failure;
    auto work = [&] {
        for (size_t i; (i = next++) < files.size();) {
            try {
                SyncFile(files[i].first, files[i].second);
            } catch (...) {
                std::lock_guard<std::mutex> guard(lock);
                if (!failure) failure = std::current_exception();
            }
        }
    };
    std::vector<std::thread> workers;
    for (size_t k = 1; k < std::min<size_t>(files.size(), 16); ++k) workers.emplace_back(work);
    work();
    for (std::thread& t : workers) t.join();
    if (failure) std::rethrow_exception(failure);
}

// Each folder once.
void SyncFolders(const std::set<std::string>& folders) {
    for (const std::string& dir : folders) SyncFolder(dir);
}

// Whether Name is one of a temporary's names, for a file whose temporaries
// start with Prefix.
bool IsTempName(std::string_view name, std::string_view prefix) {
    if (name.size() != prefix.size() + TempRandomLength + TempSuffix.size()) return false;
    if (name.substr(0, prefix.size()) != prefix || name.substr(name.size() - TempSuffix.size()) != TempSuffix)
        return false;
    for (char c : name.substr(prefix.size(), TempRandomLength))
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

// The names in Dir (with its trailing "/") that look like temporaries:
// hidden, ending in the suffix.
std::vector<std::string> TempLikeNames(const std::string& dir) {
    std::vector<std::string> names;
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return names;
    while (const dirent* e = ::readdir(d)) {
        const std::string_view n = e->d_name;
        if (n.size() > TempRandomLength + TempSuffix.size() + 2 && n[0] == '.' &&
            n.substr(n.size() - TempSuffix.size()) == TempSuffix)
            names.emplace_back(n);
    }
    ::closedir(d);
    return names;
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

void TFileBatch::RemoveStaleTemporaries(const std::string& target) {
    const std::string dir = ExtractFilePath(target);
    auto folder = FFolderTemps.find(dir);
    if (folder == FFolderTemps.end()) folder = FFolderTemps.emplace(dir, TempLikeNames(dir)).first;
    const std::string prefix = TempNamePrefix(target);
    for (const std::string& name : folder->second) {
        if (!IsTempName(name, prefix)) continue;
        const std::string full = dir + name;
        struct stat st;
        if (::lstat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) ::unlink(full.c_str());
    }
}

void TFileBatch::Add(const std::string& fileName, std::string_view data, const std::string& backupName) {
    TEntry e;
    e.Target = ResolveSymlinks(fileName);
    RemoveStaleTemporaries(e.Target);
    if (!backupName.empty()) RemoveStaleTemporaries(ResolveSymlinks(backupName));
    struct stat st;
    const bool exists = StatOf(e.Target, st);
    if (exists && S_ISDIR(st.st_mode))
        throw EFCreateError("Cannot create file \"" + fileName + "\". " + ErrnoText(EISDIR));
    // A file whose protection or identity a new file would not keep is
    // replaced (or refused) at once, as one file is saved.
    if (exists && ReplaceRoad(ReplaceFactsOf(fileName)) != rrRename) {
        ReplaceFileContents(fileName, data, backupName);
        return;
    }
    const mode_t mode = exists ? (st.st_mode & 07777) : DefaultMode();
    if (exists && !backupName.empty()) {
        const std::string backupTarget = ResolveSymlinks(backupName);
        struct stat bst;
        const bool sameFile = StatOf(backupTarget, bst) && bst.st_dev == st.st_dev && bst.st_ino == st.st_ino;
        if (!sameFile && ExpandFileName(backupTarget) != ExpandFileName(e.Target)) e.Backup = backupTarget;
    }
    e.Temp = WriteTempBeside(e.Target, data, mode, false, nullptr, exists ? &st : nullptr, false);
    if (e.Temp.empty()) {  // the owner or group could not be given after all
        ReplaceFileContents(fileName, data, backupName);
        return;
    }
    TScopeExit removeTemp([&e] { ::unlink(e.Temp.c_str()); });
    Step();
    if (!e.Backup.empty()) {
        // The old bytes are copied, not linked: a second name of the old
        // file, left behind by a crash before the new text is in place,
        // would make the file look linked, and a later save in place would
        // change its backup too.
        e.BackupTemp = WriteTempBeside(e.Backup, ReadFileBytes(e.Target), mode, true, &st, nullptr, false);
        Step();
    }
    removeTemp.Release();
    FEntries.push_back(std::move(e));
}

void TFileBatch::Commit() {
    // Whatever is not in place at the end is given up.
    TScopeExit discard([this] { Discard(); });
    std::vector<std::pair<std::string, std::string>> written;
    for (const TEntry& e : FEntries) {
        written.emplace_back(e.Temp, e.Target);
        if (!e.BackupTemp.empty()) written.emplace_back(e.BackupTemp, e.Backup);
    }
    SyncFiles(written);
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
