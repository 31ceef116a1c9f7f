#include "platform/ui/Trash.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/core/FileUtils.h"
#include "platform/core/Paths.h"
#include "platform/core/SysUtils.h"

namespace {

// A trash's record of an entry is its name with this ending, and a name may
// have 255 bytes: longer names are shortened in the trash (the record keeps
// the whole one).
const char* const InfoEnding = ".trashinfo";
const size_t MaxTrashName = 255 - std::strlen(InfoEnding);

std::string Parent(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == 0 || slash == std::string::npos ? std::string("/") : path.substr(0, slash);
}

bool IsFolderNotLink(const std::string& path, struct stat& st) {
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A folder of the trash, made for the user alone when it is missing.
bool MakeFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0700) == 0) return true;
    struct stat st;
    return errno == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

struct TTrashPlace {
    std::string Folder;  // holds files/ and info/
    std::string Top;     // for a trash of another file system: the paths in its records are below this
};

// The mount point of the file system Path (on Device) lies on.
std::string TopFolder(const std::string& path, dev_t device) {
    std::string dir = Parent(path);
    while (dir != "/") {
        struct stat st;
        const std::string up = Parent(dir);
        if (::stat(up.c_str(), &st) != 0 || st.st_dev != device) break;
        dir = up;
    }
    return dir;
}

// The trash a file on Device goes to; false with Error set when it has
// none the user may use.
bool TrashFor(const std::string& path, dev_t device, TTrashPlace& place, std::string& error) {
    const std::string data = UserDataHome();
    if (data.empty() || !ForceDirectories(data)) {
        error = "There is no folder for the trash.";
        return false;
    }
    struct stat st;
    if (::stat(data.c_str(), &st) == 0 && st.st_dev == device) {
        const std::string home = data + "Trash";
        if (!MakeFolder(home) || !MakeFolder(home + "/files") || !MakeFolder(home + "/info")) {
            error = "The trash folder " + home + " cannot be made: " + std::strerror(errno);
            return false;
        }
        // A trash folder that leads to another file system could only copy.
        if (::stat((home + "/files").c_str(), &st) == 0 && st.st_dev == device) {
            place = {home, ""};
            return true;
        }
    }
    const std::string top = TopFolder(path, device);
    const std::string uid = std::to_string(::getuid());
    const std::string prefix = top == "/" ? std::string() : top;
    // The administrator's shared trash, a sticky folder, with a folder per
    // user; else one of the user's own at the top of the file system.
    const std::string shared = prefix + "/.Trash";
    if (IsFolderNotLink(shared, st) && (st.st_mode & S_ISVTX)) {
        const std::string mine = shared + "/" + uid;
        if (MakeFolder(mine) && IsFolderNotLink(mine, st) && st.st_uid == ::getuid() && MakeFolder(mine + "/files") &&
            MakeFolder(mine + "/info")) {
            place = {mine, top};
            return true;
        }
    }
    const std::string own = prefix + "/.Trash-" + uid;
    if (MakeFolder(own) && IsFolderNotLink(own, st) && st.st_uid == ::getuid() && MakeFolder(own + "/files") &&
        MakeFolder(own + "/info")) {
        place = {own, top};
        return true;
    }
    error = "The file system of " + path + " has no trash that can take it.";
    return false;
}

// Name cut to Limit bytes, never inside a UTF-8 character.
std::string Cut(const std::string& name, size_t limit) {
    if (name.size() <= limit) return name;
    size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
    return name.substr(0, end);
}

// The name of the N-th try: "a.pas", "a (2).pas", "a (3).pas" and so on.
std::string Candidate(const std::string& name, int n) {
    const size_t dot = name.find_last_of('.');
    const bool hasExt = dot != std::string::npos && dot > 0 && name.size() - dot <= 16;
    std::string stem = hasExt ? name.substr(0, dot) : name;
    std::string ext = hasExt ? name.substr(dot) : std::string();
    const std::string mark = n == 1 ? std::string() : " (" + std::to_string(n) + ")";
    if (stem.size() + mark.size() + ext.size() > MaxTrashName) {
        if (ext.size() + mark.size() >= MaxTrashName) ext.clear();
        stem = Cut(stem, MaxTrashName - mark.size() - ext.size());
    }
    return stem + mark + ext;
}

std::string DeletionDate() {
    const time_t now = std::time(nullptr);
    struct tm t;
    char text[32] = {};
    if (::localtime_r(&now, &t)) std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &t);
    return text;
}

bool WriteAll(int fd, const std::string& data) {
    for (size_t done = 0; done < data.size();) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

}  // namespace

std::string TrashInfoPath(const std::string& path) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : path) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~' || c == '/') {
            out.push_back(ch);
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

bool MoveToTrash(const std::string& fileName, std::string& error) {
    const std::string path = ExcludeTrailingPathDelimiter(ExpandFileName(fileName));
    struct stat st;
    if (path.empty() || path == "/" || ::lstat(path.c_str(), &st) != 0) {
        error = std::strerror(path.empty() || path == "/" ? EINVAL : errno);
        return false;
    }
    TTrashPlace place;
    if (!TrashFor(path, st.st_dev, place, error)) return false;
    if (StartsStr(IncludeTrailingPathDelimiter(place.Folder), path) || path == place.Folder) {
        error = "It is the trash itself.";
        return false;
    }
    const std::string recorded = place.Top.empty() ? path : path.substr(place.Top == "/" ? 1 : place.Top.size() + 1);
    const std::string record = "[Trash Info]\nPath=" + TrashInfoPath(recorded) + "\nDeletionDate=" + DeletionDate() + "\n";
    const std::string name = ExtractFileName(path);
    for (int n = 1; n < 10000; ++n) {
        const std::string entry = Candidate(name, n);
        const std::string info = place.Folder + "/info/" + entry + InfoEnding;
        const std::string target = place.Folder + "/files/" + entry;
        // The record is made first, and only where none is: it reserves the
        // name against another program trashing a file of the same name.
        const int fd = ::open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            error = "The trash cannot record it: " + std::string(std::strerror(errno));
            return false;
        }
        struct stat there;
        if (::lstat(target.c_str(), &there) == 0) {
            // A file without a record: left alone, and the name passed by.
            ::close(fd);
            ::unlink(info.c_str());
            continue;
        }
        const bool written = WriteAll(fd, record);
        const int writeError = errno;
        if (::close(fd) != 0 || !written) {
            error = "The trash cannot record it: " + std::string(std::strerror(written ? errno : writeError));
            ::unlink(info.c_str());
            return false;
        }
        if (::rename(path.c_str(), target.c_str()) != 0) {
            error = std::strerror(errno);
            ::unlink(info.c_str());
            return false;
        }
        return true;
    }
    error = "The trash holds too many entries of that name.";
    return false;
}
