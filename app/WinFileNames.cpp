/*
 * Resolves a Windows-style path (backslashes, any letter case) to one that exists on a
 * case-sensitive file system, or to an empty string. The name is made absolute against a base
 * folder and tried as written. If it does not exist, the path is rebuilt part by part from the
 * root, and each part that does not exist is replaced by a folder entry equal to it without regard
 * to case. FindWindowsName lists folders afresh on each call. TWindowsNameFinder keeps the
 * listings in FFolders across calls, so it does not see later changes to a folder.
 */
#include "app/WinFileNames.h"

#include <dirent.h>
#include <sys/stat.h>

#include <vector>

#include "platform/core/FileUtils.h"
#include "platform/core/SysUtils.h"

namespace {

bool IsFolder(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const std::string& path, bool folder) { return folder ? IsFolder(path) : FileExists(path); }

// The entries of Folder, by their lower-cased names.
using TListing = std::map<std::string, std::vector<std::string>>;

// A folder that cannot be opened gives an empty listing, so no match is found in it. Names
// differing only in case, such as Readme and README, share one key.
TListing ListEntries(const std::string& folder) {
    TListing listing;
    DIR* d = ::opendir(folder.c_str());
    if (!d) return listing;
    while (struct dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        if (n != "." && n != "..") listing[LowerCase(n)].push_back(n);
    }
    ::closedir(d);
    return listing;
}

// The entry of a folder whose name equals Part without regard to case and
// whose kind fits (a folder when WantFolder, a file otherwise); empty when
// none.
std::string MatchEntry(const std::string& folder, const TListing& listing, const std::string& part, bool wantFolder) {
    auto it = listing.find(LowerCase(part));
    if (it == listing.end()) return std::string();
    std::string best;
    for (const std::string& n : it->second) {
        if (!Exists(IncludeTrailingPathDelimiter(folder) + n, wantFolder)) continue;
        // Among several case variants of the right kind, the lowest in byte order wins: README
        // before Readme, since capitals sort first.
        if (best.empty() || n < best) best = n;
    }
    return best;
}

// The lookup, listing folders through List.
template <typename L>
std::string LookUp(std::string_view name, const std::string& baseFolder, bool folder, L&& list) {
    std::string n = SlashedName(TrimView(name));
    if (n.empty()) return std::string();
    // Relative names are joined to the base folder, or to the current folder when none is given.
    if (n[0] != '/') n = IncludeTrailingPathDelimiter(baseFolder.empty() ? GetCurrentDir() : baseFolder) + n;
    const std::string full = ExpandFileName(n);
    // The common case: the name already exists as written, and no folder is listed.
    if (Exists(full, folder)) return full;

    // Part by part from the root: each part as written when it exists,
    // else its match in another letter case.
    std::vector<std::string> parts;
    // Splits after the leading slash and skips empty parts: /home/a/b.txt gives home, a, b.txt.
    size_t start = 1;
    while (start <= full.size()) {
        size_t slash = full.find('/', start);
        if (slash == std::string::npos) slash = full.size();
        if (slash > start) parts.push_back(full.substr(start, slash - start));
        start = slash + 1;
    }
    // Only the root gives no parts; it is reached here when a file was asked for, and yields
    // empty.
    if (parts.empty()) return std::string();
    std::string path = "/";
    for (size_t i = 0; i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        // Every part but the last must be a folder; the last is a folder only when one was asked
        // for.
        const bool wantFolder = !last || folder;
        std::string candidate = path + parts[i];
        if (!Exists(candidate, wantFolder)) {
            std::string match = MatchEntry(path, list(path), parts[i], wantFolder);
            if (match.empty()) return std::string();
            candidate = path + match;
        }
        path = last ? candidate : candidate + "/";
    }
    return path;
}

}  // namespace

std::string SlashedName(std::string_view name) {
    std::string out(name);
    // Only separators change: a\B.txt becomes a/B.txt, letter case untouched.
    for (char& c : out)
        if (c == '\\') c = '/';
    return out;
}

std::string FindWindowsName(std::string_view name, const std::string& baseFolder, bool folder) {
    return LookUp(name, baseFolder, folder, [](const std::string& dir) { return ListEntries(dir); });
}

std::string TWindowsNameFinder::Find(std::string_view name, const std::string& baseFolder, bool folder) {
    return LookUp(name, baseFolder, folder, [this](const std::string& dir) -> const TListing& {
        auto it = FFolders.find(dir);
        // A folder is listed once and kept under the path as passed, with its trailing slash; the
        // reference returned stays valid because later insertions into a std::map do not move
        // existing entries.
        if (it == FFolders.end()) it = FFolders.emplace(dir, ListEntries(dir)).first;
        return it->second;
    });
}
