/*
 * Computes the program's folders from environment variables, the password database and
 * /proc/self/exe, each one ending in "/". The config and data folders share XdgHome, which takes
 * the variable only when it holds an absolute path and otherwise builds a folder under the home
 * folder. DataFile ties these together: it creates the data folder and seeds a missing file there
 * from the copy beside the executable.
 */
#include "platform/core/Paths.h"

#include <pwd.h>
#include <unistd.h>

#include <climits>
#include <vector>

#include "platform/core/FileUtils.h"
#include "platform/core/SysUtils.h"

namespace {
std::string XdgHome(const char* var, const char* fallback) {
    std::string base = GetEnvironmentVariable(var);
    // An unset, empty or relative value such as "cfg" falls back; with HOME=/home/u this gives
    // "/home/u/.config/".
    if (base.empty() || base[0] != '/') base = IncludeTrailingPathDelimiter(HomeFolder()) + fallback;
    return IncludeTrailingPathDelimiter(base);
}
}  // namespace

std::string HomeFolder() {
    std::string home = GetEnvironmentVariable("HOME");
    if (!home.empty()) return home;
    // An empty HOME falls back to the password entry of the real user id, then to "/".
    if (struct passwd* pw = ::getpwuid(::getuid())) return pw->pw_dir ? pw->pw_dir : "/";
    return "/";
}

std::string ProgramFolder() {
    std::vector<char> buf(PATH_MAX + 1);
    // One byte is kept back because readlink adds no NUL; the string is built from the returned
    // length n instead.
    ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0) return IncludeTrailingPathDelimiter(GetCurrentDir());
    return ExtractFilePath(std::string(buf.data(), size_t(n)));
}

std::string UserConfigHome() { return XdgHome("XDG_CONFIG_HOME", ".config"); }

std::string UserDataHome() { return XdgHome("XDG_DATA_HOME", ".local/share"); }

std::string ConfigFolder() { return UserConfigHome() + "brisko/"; }

std::string DataFolder() { return UserDataHome() + "brisko/"; }

std::string RuntimeFolder() {
    std::string dir = GetEnvironmentVariable("XDG_RUNTIME_DIR");
    if (dir.empty() || !DirectoryExists(dir)) dir = "/tmp";
    return IncludeTrailingPathDelimiter(dir);
}

std::string DataFile(const std::string& name) {
    const std::string folder = DataFolder();
    ForceDirectories(folder);
    const std::string path = folder + name;
    if (!FileExists(path)) {
        const std::string shipped = ProgramFolder() + name;
        if (FileExists(shipped)) {
            try {
                ReplaceFileContents(path, ReadFileBytes(shipped));
            } catch (const Exception&) {
                // The caller reports the missing file when it needs it.
            }
        }
    }
    return path;
}
