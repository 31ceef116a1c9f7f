#include "app/tools/search_in_files/core/FileFind.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <set>
#include <utility>

#include "platform/core/FileUtils.h"

// The folders on the way from the start folder down to where the walk
// stands (device and inode), so that a folder mounted inside itself is not
// entered again.
struct TFileFind::TVisit {
    std::set<std::pair<dev_t, ino_t>> Path;
};

namespace {

// The entries of an open folder that the walk may look at: regular files
// (also through a link) and folders that are not links; sorted by name with
// letter case ignored (then by the exact bytes, so the order is stable).
bool ReadFolder(int fd, std::vector<std::pair<std::string, bool>>& out) {
    DIR* d = ::fdopendir(fd);
    if (!d) {
        ::close(fd);
        return false;
    }
    while (struct dirent* e = ::readdir(d)) {
        const char* n = e->d_name;
        if (n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0'))) continue;
        unsigned char type = e->d_type;
        if (type == DT_UNKNOWN || type == DT_LNK) {
            struct stat st;
            if (::fstatat(::dirfd(d), n, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
            if (S_ISLNK(st.st_mode)) {
                // A link counts as the file it ends at; a link to a folder
                // is not followed.
                if (::fstatat(::dirfd(d), n, &st, 0) != 0 || !S_ISREG(st.st_mode)) continue;
                type = DT_REG;
            } else {
                type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
            }
        }
        if (type == DT_DIR) out.emplace_back(n, true);
        else if (type == DT_REG) out.emplace_back(n, false);
    }
    ::closedir(d);
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        const int c = CompareText(a.first, b.first);
        return c != 0 ? c < 0 : a.first < b.first;
    });
    return true;
}

bool Hidden(const std::string& name) { return !name.empty() && name[0] == '.'; }

bool MaskMatches(const std::string& name, const std::string& mask) {
    if (mask == "*.*" || mask == "*") return true;
    return WildMatch(name, mask, false);
}

}  // namespace

TFileFind::TFileFind(TComponent* owner) : TComponent(owner) {
    FBrk.SetBreakString(";");
    FMatch.SetSourceIsFile(true);
}

std::string TFileFind::GetStartDir() const { return JoinSemicolons(FStartDirs); }

void TFileFind::SetStartDir(const std::string& dirs) {
    FBrk.SetBaseString(dirs);
    FBrk.Split();
    FStartDirs.Clear();
    for (int i = 0; i < FBrk.GetStringList().GetCount(); ++i) {
        std::string d = FBrk.GetStringList()[i];
        if (d.size() > 1 && d.back() == '/') d.pop_back();
        FStartDirs.Add(d);
    }
}

std::string TFileFind::GetFilePattern() const { return JoinSemicolons(FMasks); }

void TFileFind::SetFilePattern(const std::string& masks) {
    FBrk.SetBaseString(masks);
    FBrk.Split();
    FMasks.Assign(FBrk.GetStringList());
}

void TFileFind::SetFilesFound(const TStrings& list) {
    FFilesFound.Assign(list);
    FFoundItems.clear();
    for (int i = 0; i < list.GetCount(); ++i) FFoundItems.push_back({list[i], 0, ""});
}

void TFileFind::Search() {
    FFilesFound.Clear();
    FFoundItems.clear();
    FUnreadable.Clear();
    // Cleared once: a Stop pressed while a result was being shown must not
    // be lost when the walk moves on to the next folder or mask.
    StopSearch = false;
    FMatch.SetCaseSensitive(FMatchCaseSensitive);
    FMatch.SetPattern(FMatchString);
    for (int i = 0; i < FStartDirs.GetCount(); ++i) {
        const std::string dir = ExpandFileName(FStartDirs[i]);
        const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            throw EFileFindChDir("Cannot enter folder \"" + FStartDirs[i] + "\". " + std::strerror(errno));
        ::close(fd);
        for (int m = 0; m < FMasks.GetCount(); ++m) {
            TVisit visit;
            SearchDirectory(dir, FMasks[m], visit);
        }
    }
}

void TFileFind::SearchDirectory(const std::string& dir, const std::string& mask, TVisit& visit) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        if (fd >= 0) ::close(fd);
        FUnreadable.Add(dir);
        return;
    }
    const auto id = std::make_pair(st.st_dev, st.st_ino);
    if (!visit.Path.insert(id).second) {
        ::close(fd);
        return;
    }
    std::vector<std::pair<std::string, bool>> entries;
    if (!ReadFolder(fd, entries)) {
        FUnreadable.Add(dir);
        visit.Path.erase(id);
        return;
    }
    const std::string prefix = dir.back() == '/' ? dir : dir + "/";
    for (const auto& [name, folder] : entries) {
        if (folder || Hidden(name) || !MaskMatches(name, mask)) continue;
        const std::string fullName = prefix + name;
        if (OnProgress && OnProgress(fullName)) StopSearch = true;
        if (OnSearchEvent) OnSearchEvent(this, fullName);
        if (StopSearch) throw EFileFind("");
        try {
            Examine(fullName);
        } catch (const EOutOfResources&) {
            throw EFileFindOutOfResources("Too much files.");
        } catch (const std::bad_alloc&) {
            throw EFileFindOutOfResources("Too much files.");
        }
    }
    if (FRecursive)
        for (const auto& [name, folder] : entries)
            if (folder && !Hidden(name)) SearchDirectory(prefix + name, mask, visit);
    visit.Path.erase(id);
}

void TFileFind::Examine(const std::string& fullName) {
    if (FMatchEnabled && !FMatchString.empty()) {
        // The name goes to the matcher whole: a ";" in it is part of the
        // name, not a separator of two files.
        FMatch.SetSourceFile(fullName);
        bool found;
        try {
            found = FMatch.Execute();
        } catch (const EStreamError&) {
            FMatch.ClearResults();
            FUnreadable.Add(fullName);
            return;
        }
        if (!found) return;
        for (const TMatchHit& hit : FMatch.GetHits()) {
            FFilesFound.Add(fullName + "   (" + std::to_string(hit.Line) + ");  " + hit.Text);
            FFoundItems.push_back({fullName, hit.Line, hit.Text});
        }
        FMatch.ClearResults();
        if (OnFoundItem) OnFoundItem(this);
        return;
    }
    FFilesFound.Add(fullName);
    FFoundItems.push_back({fullName, 0, ""});
    if (OnFoundItem) OnFoundItem(this);
}
