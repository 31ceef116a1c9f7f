// Real Object Pascal text to test against: the Free Pascal sources that the
// setup script installs (Debian's fpc-source).
#pragma once

#include <filesystem>
#include <string>

// The folder of the installed sources, with a trailing "/"; '' when they
// are not installed (a test then skips).
inline std::string FreePascalSources() {
    static const std::string root = [] {
        const std::filesystem::path base = "/usr/share/fpcsrc";
        std::error_code ec;
        if (!std::filesystem::is_directory(base, ec)) return std::string();
        // The one version installed (the newest, should there be several).
        std::string best;
        for (const auto& e : std::filesystem::directory_iterator(base, ec))
            if (e.is_directory(ec) && e.path().filename().string() > best) best = e.path().filename().string();
        return best.empty() ? std::string() : (base / best).string() + "/";
    }();
    return root;
}
