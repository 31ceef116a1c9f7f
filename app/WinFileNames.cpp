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

// The entry of Folder whose name equals Part without regard to case and
// whose kind fits (a folder when WantFolder, a file otherwise); empty when
// none.
std::string MatchEntry(const std::string& folder, const std::string& part, bool wantFolder) {
    DIR* d = ::opendir(folder.c_str());
    if (!d) return std::string();
    std::vector<std::string> names;
    while (struct dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        if (n != "." && n != ".." && SameText(n, part)) names.push_back(n);
    }
    ::closedir(d);
    std::string best;
    for (const std::string& n : names) {
        if (!Exists(IncludeTrailingPathDelimiter(folder) + n, wantFolder)) continue;
        if (best.empty() || n < best) best = n;
    }
    return best;
}

}  // namespace

std::string SlashedName(std::string_view name) {
    std::string out(name);
    for (char& c : out)
        if (c == '\\') c = '/';
    return out;
}

std::string FindWindowsName(std::string_view name, const std::string& baseFolder, bool folder) {
    std::string n = SlashedName(TrimView(name));
    if (n.empty()) return std::string();
    if (n[0] != '/') n = IncludeTrailingPathDelimiter(baseFolder.empty() ? GetCurrentDir() : baseFolder) + n;
    const std::string full = ExpandFileName(n);
    if (Exists(full, folder)) return full;

    // Part by part from the root: each part as written when it exists,
    // else its match in another letter case.
    std::vector<std::string> parts;
    size_t start = 1;
    while (start <= full.size()) {
        size_t slash = full.find('/', start);
        if (slash == std::string::npos) slash = full.size();
        if (slash > start) parts.push_back(full.substr(start, slash - start));
        start = slash + 1;
    }
    if (parts.empty()) return std::string();
    std::string path = "/";
    for (size_t i = 0; i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        const bool wantFolder = !last || folder;
        std::string candidate = path + parts[i];
        if (!Exists(candidate, wantFolder)) {
            std::string match = MatchEntry(path, parts[i], wantFolder);
            if (match.empty()) return std::string();
            candidate = path + match;
        }
        path = last ? candidate : candidate + "/";
    }
    return path;
}
