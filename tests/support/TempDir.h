// A fresh temporary folder per test, with the XDG folders and HOME pointed
// into it so that no test sees the user's (or another test's) files.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/FileUtils.h"

class TTempDir {
public:
    TTempDir() {
        char tmpl[] = "/tmp/brisko-test-XXXXXX";
        const char* d = ::mkdtemp(tmpl);
        FPath = d ? d : "/tmp";
    }
    ~TTempDir() {
        // The folders the next test sees are those it saw before: left
        // pointing here, the toolkit (or the program) would make this folder
        // again once it is gone, and leave it behind.
        for (auto it = FSaved.rbegin(); it != FSaved.rend(); ++it) {
            if (it->second) ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else ::unsetenv(it->first.c_str());
        }
        std::string cmd = "rm -rf '" + FPath + "'";
        if (FPath.rfind("/tmp/brisko-test-", 0) == 0) (void)std::system(cmd.c_str());
    }
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;

    const std::string& Path() const { return FPath; }
    std::string operator/(const std::string& name) const { return FPath + "/" + name; }

    // Points HOME and the XDG folders into this folder, until it is gone.
    void UseAsHome() const {
        SetEnv("HOME", FPath);
        SetEnv("XDG_CONFIG_HOME", FPath + "/config");
        SetEnv("XDG_DATA_HOME", FPath + "/data");
        SetEnv("XDG_RUNTIME_DIR", FPath);
    }
    // Sets an environment variable until this folder is gone.
    void SetEnv(const std::string& name, const std::string& value) const {
        bool saved = false;
        for (const auto& s : FSaved) saved = saved || s.first == name;
        if (!saved) {
            const char* old = std::getenv(name.c_str());
            FSaved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        }
        ::setenv(name.c_str(), value.c_str(), 1);
    }

private:
    std::string FPath;
    mutable std::vector<std::pair<std::string, std::optional<std::string>>> FSaved;
};
