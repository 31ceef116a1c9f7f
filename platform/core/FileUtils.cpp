#include "platform/core/FileUtils.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <random>

#include "platform/core/FileInternal.h"
#include "platform/core/Paths.h"
#include "platform/core/ScopeExit.h"
#include "platform/core/SysUtils.h"

namespace file_internal {

std::string ErrnoText(int err) { return std::strerror(err); }

bool StatOf(const std::string& name, struct stat& st) { return ::stat(name.c_str(), &st) == 0; }

// Writes all of Data to Fd, retrying short writes.
bool WriteAll(int fd, std::string_view data) {
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= size_t(n);
    }
    return true;
}

std::string RandomSuffix() {
    static thread_local std::mt19937_64 rng{std::random_device{}() ^ uint64_t(::getpid())};
    static const char chars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string s;
    for (size_t i = 0; i < TempRandomLength; ++i) s.push_back(chars[rng() % 36]);
    return s;
}

// Writes all of Data to Fd from offset 0, retrying short writes.
bool WriteAllAt(int fd, std::string_view data) {
    const char* p = data.data();
    size_t left = data.size();
    off_t at = 0;
    while (left > 0) {
        ssize_t n = ::pwrite(fd, p, left, at);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        at += n;
        left -= size_t(n);
    }
    return true;
}

// Whether the file's contents reached the disk (a file system that cannot
// flush has nothing to flush).
bool Flushed(int fd) { return ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS; }

bool MayAccess(const std::string& name, int how) {
    return ::faccessat(AT_FDCWD, name.empty() ? "." : name.c_str(), how, AT_EACCESS) == 0;
}

bool InGroup(gid_t gid) {
    if (gid == ::getegid()) return true;
    const int n = ::getgroups(0, nullptr);
    if (n <= 0) return false;
    std::vector<gid_t> groups(static_cast<size_t>(n));
    const int got = ::getgroups(n, groups.data());
    return got > 0 && std::find(groups.begin(), groups.begin() + got, gid) != groups.begin() + got;
}

std::string TempNamePrefix(const std::string& target) {
    // The temporary name has to fit the file system's limit on a name even
    // when the target's own name is close to it.
    std::string base = ExtractFileName(target);
    const size_t room = NAME_MAX - std::string_view("..").size() - TempSuffix.size() - TempRandomLength;
    if (base.size() > room) base.resize(room);
    return "." + base + ".";
}

std::string WriteTempBeside(const std::string& target, std::string_view data, mode_t mode, bool keepTimes,
                            const struct stat* times, const struct stat* owner, bool sync) {
    const std::string dir = ExtractFilePath(target);
    const std::string prefix = TempNamePrefix(target);
    std::string tmp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        tmp = dir + prefix + RandomSuffix() + std::string(TempSuffix);
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        int err = errno;
        throw EFCreateError("Cannot create file \"" + target + "\". " + ErrnoText(err));
    }
    bool ok = WriteAll(fd, data);
    int err = ok ? 0 : errno;
    if (ok && owner) {
        struct stat now;
        if (::fstat(fd, &now) == 0 && (now.st_uid != owner->st_uid || now.st_gid != owner->st_gid) &&
            ::fchown(fd, owner->st_uid, owner->st_gid) != 0) {
            ::close(fd);
            ::unlink(tmp.c_str());
            return std::string();
        }
    }
    if (ok && ::fchmod(fd, mode) != 0) {
        // A file system without modes is no reason to fail.
    }
    if (ok && sync && !Flushed(fd)) {
        ok = false;
        err = errno;
    }
    // Unsynced: the write-back starts now, so that the sync that follows
    // later finds little left to do.
    if (ok && !sync) ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    if (ok && keepTimes && times) {
        struct timespec ts[2] = {times->st_atim, times->st_mtim};
        ::futimens(fd, ts);
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        throw EWriteError("Cannot write file \"" + target + "\". " + ErrnoText(err));
    }
    return tmp;
}

void RenameOrRaise(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) {
        int err = errno;
        throw EInOutError("Cannot rename \"" + from + "\" to \"" + to + "\". " + ErrnoText(err));
    }
}

mode_t DefaultMode() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

void SyncFolder(const std::string& dir) {
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace file_internal

using namespace file_internal;

bool FileExists(const std::string& fileName) {
    struct stat st;
    return !fileName.empty() && StatOf(fileName, st) && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const std::string& dirName) {
    struct stat st;
    return !dirName.empty() && StatOf(dirName, st) && S_ISDIR(st.st_mode);
}

bool ForceDirectories(const std::string& dirName) {
    std::string dir = ExcludeTrailingPathDelimiter(dirName);
    if (dir.empty() || DirectoryExists(dir)) return true;
    std::string parent = ExtractFileDir(dir);
    if (!parent.empty() && parent != dir && !ForceDirectories(parent)) return false;
    return ::mkdir(dir.c_str(), 0777) == 0 || (errno == EEXIST && DirectoryExists(dir));
}

bool DeleteFile(const std::string& fileName) { return ::unlink(fileName.c_str()) == 0; }

bool RenameFile(const std::string& oldName, const std::string& newName) {
    RenameOrRaise(oldName, newName);
    return true;
}

std::string ExtractFilePath(std::string_view fileName) {
    size_t p = fileName.rfind(PathDelim);
    return p == std::string_view::npos ? std::string() : std::string(fileName.substr(0, p + 1));
}

std::string ExtractFileDir(std::string_view fileName) {
    size_t p = fileName.rfind(PathDelim);
    if (p == std::string_view::npos) return std::string();
    if (p == 0) return "/";
    return std::string(fileName.substr(0, p));
}

std::string ExtractFileName(std::string_view fileName) {
    size_t p = fileName.rfind(PathDelim);
    return std::string(p == std::string_view::npos ? fileName : fileName.substr(p + 1));
}

std::string ExtractFileExt(std::string_view fileName) {
    size_t slash = fileName.rfind(PathDelim);
    size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return std::string();
    return std::string(fileName.substr(dot));
}

std::string ChangeFileExt(std::string_view fileName, std::string_view extension) {
    std::string ext = ExtractFileExt(fileName);
    return std::string(fileName.substr(0, fileName.size() - ext.size())) + std::string(extension);
}

std::string IncludeTrailingPathDelimiter(std::string_view s) {
    std::string r(s);
    if (r.empty() || r.back() != PathDelim) r.push_back(PathDelim);
    return r;
}

std::string ExcludeTrailingPathDelimiter(std::string_view s) {
    std::string r(s);
    while (r.size() > 1 && r.back() == PathDelim) r.pop_back();
    return r;
}

namespace {

std::string JoinParts(const std::vector<std::string>& parts) {
    std::string r;
    for (const auto& p : parts) r += "/" + p;
    return r.empty() ? std::string("/") : r;
}

std::vector<std::string> SplitParts(std::string_view path) {
    std::vector<std::string> parts;
    size_t i = 0;
    while (i <= path.size()) {
        size_t j = path.find(PathDelim, i);
        if (j == std::string_view::npos) j = path.size();
        if (j > i) parts.emplace_back(path.substr(i, j - i));
        i = j + 1;
    }
    return parts;
}

}  // namespace

std::string ExpandFileName(std::string_view fileName) {
    std::string path(fileName);
    if (path.empty() || path[0] != PathDelim) path = IncludeTrailingPathDelimiter(GetCurrentDir()) + path;
    std::vector<std::string> parts;
    for (std::string& part : SplitParts(path)) {
        if (part == ".") continue;
        if (part != "..") {
            parts.push_back(std::move(part));
            continue;
        }
        if (parts.empty()) continue;
        // The system goes up from the folder a link leads to, not back to
        // the folder the link stands in: the name must open the file the
        // system opens. A folder that is no link goes up to the name before
        // it, and one that does not exist yet (a name to save under) can
        // only be folded by text.
        const std::string here = JoinParts(parts);
        struct stat st;
        if (::lstat(here.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
            if (char* real = ::realpath(here.c_str(), nullptr)) {
                if (StatOf(real, st) && S_ISDIR(st.st_mode)) parts = SplitParts(real);
                std::free(real);
            }
        }
        if (!parts.empty()) parts.pop_back();
    }
    std::string r = JoinParts(parts);
    if (path.size() > 1 && path.back() == PathDelim && r != "/") r.push_back(PathDelim);
    return r;
}

std::string ResolveSymlinks(const std::string& fileName) {
    std::string name = fileName;
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st;
        if (::lstat(name.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return name;
        std::vector<char> buf(size_t(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
        ssize_t n = ::readlink(name.c_str(), buf.data(), buf.size() - 1);
        if (n < 0) return name;
        std::string target(buf.data(), size_t(n));
        name = (!target.empty() && target[0] == PathDelim) ? target : ExtractFilePath(name) + target;
    }
    return name;
}

int64_t FileAge(const std::string& fileName) {
    struct stat st;
    if (!StatOf(fileName, st)) return -1;
    return int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

int64_t FileSizeOf(const std::string& fileName) {
    struct stat st;
    return StatOf(fileName, st) ? int64_t(st.st_size) : -1;
}

bool FileIsReadOnly(const std::string& fileName) { return ::access(fileName.c_str(), W_OK) != 0; }

int file_internal::OpenToRead(const std::string& fileName, struct stat& st) {
    // Not blocking, so that opening a pipe without a writer returns.
    const char* const notAFile = "It is a device, a pipe or a socket, not a file";
    int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int err = errno;
        // A socket cannot be opened at all.
        const bool socket = err == ENXIO && ::stat(fileName.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
        throw EFOpenError("Cannot open file \"" + fileName + "\". " + (socket ? notAFile : ErrnoText(err)));
    }
    std::string why;
    if (::fstat(fd, &st) != 0) why = ErrnoText(errno);
    else if (S_ISDIR(st.st_mode)) why = ErrnoText(EISDIR);
    else if (!S_ISREG(st.st_mode)) why = notAFile;
    if (!why.empty()) {
        ::close(fd);
        throw EFOpenError("Cannot open file \"" + fileName + "\". " + why);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool IsBinaryHead(std::string_view head) {
    const size_t n = std::min(head.size(), BinaryProbeSize);
    for (size_t i = 0; i < n; ++i)
        if (static_cast<unsigned char>(head[i]) < 6) return true;
    return false;
}

bool HoldsNul(std::string_view bytes) { return bytes.find('\0') != std::string_view::npos; }

std::string ReadFileBytes(const std::string& fileName) {
    struct stat st;
    const int fd = OpenToRead(fileName, st);
    // Closed however the read ends: memory for a large file may run out.
    TScopeExit closeFile([fd] { ::close(fd); });
    std::string data;
    if (st.st_size > 0) data.reserve(size_t(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw EFOpenError("Cannot read file \"" + fileName + "\". " + ErrnoText(errno));
        }
        if (n == 0) break;
        data.append(buf, size_t(n));
    }
    return data;
}

namespace {

// Keeps the old contents of Target (stat St) under BackupName, unless that
// names Target itself; returns the backup's name, "" when none was made.
std::string KeepBackup(const std::string& target, const struct stat& st, const std::string& backupName,
                       const std::string& old) {
    if (backupName.empty()) return std::string();
    const std::string backupTarget = ResolveSymlinks(backupName);
    struct stat bst;
    const bool sameFile = StatOf(backupTarget, bst) && bst.st_dev == st.st_dev && bst.st_ino == st.st_ino;
    if (sameFile || ExpandFileName(backupTarget) == ExpandFileName(target)) return std::string();
    // The old bytes are copied, not renamed, so the backup can live in
    // another folder than a linked target and the file keeps its inode.
    const std::string btmp = WriteTempBeside(backupTarget, old, st.st_mode & 07777, true, &st);
    TScopeExit removeTemp([&] { ::unlink(btmp.c_str()); });
    RenameOrRaise(btmp, backupTarget);
    removeTemp.Release();
    return backupTarget;
}

// A copy of the old contents while a file is written in place: beside it,
// or in the program's data folder when its folder cannot be written.
std::string KeepSafeCopy(const std::string& fileName, const std::string& target, const struct stat& st,
                         const std::string& old) {
    const std::string dir = ExtractFileDir(target);
    try {
        if (MayAccess(dir, W_OK | X_OK)) return WriteTempBeside(target, old, st.st_mode & 07777, true, &st);
        std::string kept = DataFolder() + "kept/";
        if (!ForceDirectories(kept) || !MayAccess(kept, W_OK | X_OK)) kept = RuntimeFolder();
        return WriteTempBeside(kept + ExtractFileName(target), old, 0600, true, &st);
    } catch (const Exception& e) {
        throw EFCreateError("Cannot write file \"" + fileName +
                            "\": no copy of its old contents could be kept. " + e.what());
    }
}

// Writes Data over the file itself, so that it keeps its inode, links,
// owner and group: its old contents are first kept on disk (in the backup,
// or in a copy removed afterwards), room for the new text is reserved, and
// a write that fails puts the old contents back.
void WriteInPlace(const std::string& fileName, const std::string& target, const struct stat& st,
                  std::string_view data, const std::string& backupName) {
    const std::string old = ReadFileBytes(target);
    std::string kept = KeepBackup(target, st, backupName, old);
    std::string safeCopy;
    if (kept.empty()) kept = safeCopy = KeepSafeCopy(fileName, target, st, old);
    auto dropSafeCopy = [&] {
        if (!safeCopy.empty()) ::unlink(safeCopy.c_str());
    };
    const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        dropSafeCopy();
        throw EFCreateError("Cannot write file \"" + fileName + "\". " + ErrnoText(err));
    }
    // A full disk shows here, before the file is touched (where the file
    // system can tell).
    if (data.size() > old.size() && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, off_t(data.size())) != 0 &&
        errno != EOPNOTSUPP && errno != ENOSYS && errno != EINVAL) {
        const int err = errno;
        ::close(fd);
        dropSafeCopy();
        throw EWriteError("Cannot write file \"" + fileName + "\". " + ErrnoText(err));
    }
    if (WriteAllAt(fd, data) && ::ftruncate(fd, off_t(data.size())) == 0 && Flushed(fd)) {
        if (::close(fd) == 0) {
            dropSafeCopy();
            return;
        }
        const int err = errno;
        throw EWriteError("Cannot write file \"" + fileName + "\". " + ErrnoText(err) +
                          ". Its old contents are kept in \"" + kept + "\".");
    }
    const int err = errno;
    const bool restored = WriteAllAt(fd, old) && ::ftruncate(fd, off_t(old.size())) == 0 && Flushed(fd);
    ::close(fd);
    if (restored) {
        dropSafeCopy();
        throw EWriteError("Cannot write file \"" + fileName + "\". " + ErrnoText(err));
    }
    throw EWriteError("Cannot write file \"" + fileName + "\". " + ErrnoText(err) +
                      ". Its old contents are kept in \"" + kept + "\".");
}

TReplaceFacts FactsOf(const std::string& target, const struct stat& st) {
    TReplaceFacts f;
    f.Exists = true;
    // A mode that lets nobody write is a protection even this process's
    // powers do not override.
    f.Writable = (st.st_mode & 0222) != 0 && MayAccess(target, W_OK);
    f.FolderWritable = MayAccess(ExtractFileDir(target), W_OK | X_OK);
    f.OtherLinks = st.st_nlink > 1;
    const uid_t me = ::geteuid();
    f.OwnerKept = me == 0 || (st.st_uid == me && InGroup(st.st_gid));
    return f;
}

}  // namespace

TReplaceRoad ReplaceRoad(const TReplaceFacts& f) {
    if (!f.Exists) return rrRename;
    if (!f.Writable) return rrRefused;
    if (f.OtherLinks || !f.OwnerKept || !f.FolderWritable) return rrInPlace;
    return rrRename;
}

TReplaceFacts ReplaceFactsOf(const std::string& fileName) {
    const std::string target = ResolveSymlinks(fileName);
    struct stat st;
    return StatOf(target, st) ? FactsOf(target, st) : TReplaceFacts();
}

void ReplaceFileContents(const std::string& fileName, std::string_view data, const std::string& backupName) {
    const std::string target = ResolveSymlinks(fileName);
    struct stat st;
    const bool exists = StatOf(target, st);
    if (exists && S_ISDIR(st.st_mode))
        throw EFCreateError("Cannot create file \"" + fileName + "\". " + ErrnoText(EISDIR));
    switch (exists ? ReplaceRoad(FactsOf(target, st)) : rrRename) {
    case rrRefused:
        throw EFileProtected("Cannot save \"" + fileName + "\": the file is write-protected.");
    case rrInPlace:
        WriteInPlace(fileName, target, st, data, backupName);
        return;
    case rrRename:
        break;
    }
    const mode_t mode = exists ? (st.st_mode & 07777) : DefaultMode();
    // The new text goes to disk first, so that a full disk or a failed
    // write changes nothing, not even the backup.
    const std::string tmp = WriteTempBeside(target, data, mode, false, nullptr, exists ? &st : nullptr);
    if (tmp.empty()) {  // the owner or group could not be given after all
        WriteInPlace(fileName, target, st, data, backupName);
        return;
    }
    TScopeExit removeTemp([&] { ::unlink(tmp.c_str()); });
    if (exists && !backupName.empty()) KeepBackup(target, st, backupName, ReadFileBytes(target));
    RenameOrRaise(tmp, target);
    removeTemp.Release();
    SyncFolder(ExtractFileDir(target));
}

std::vector<std::string> ListFolder(const std::string& dir, bool folders) {
    std::vector<std::string> names;
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return names;
    const std::string base = IncludeTrailingPathDelimiter(dir);
    while (struct dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        if (n == "." || n == "..") continue;
        struct stat st;
        bool isDir = ::lstat((base + n).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        if (isDir == folders) names.push_back(n);
    }
    ::closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

std::string GetCurrentDir() {
    std::vector<char> buf(PATH_MAX);
    if (::getcwd(buf.data(), buf.size())) return std::string(buf.data());
    return "/";
}

std::string GetEnvironmentVariable(const std::string& name) {
    const char* v = std::getenv(name.c_str());
    return v ? std::string(v) : std::string();
}

std::string BackupName(const std::string& fileName) {
    const std::string ext = ExtractFileExt(fileName);
    const std::string base = fileName.substr(0, fileName.size() - ext.size());
    if (ext.empty()) return fileName + "~";
    return base + ("." + ("~" + ext.substr(1))).substr(0, 4);
}
