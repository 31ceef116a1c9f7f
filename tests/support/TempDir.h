// A fresh temporary folder per test, with the XDG folders and HOME pointed
// into it so that no test sees the user's (or another test's) files.
#pragma once

#include <cstdlib>
#include <string>

#include "platform/core/FileUtils.h"

class TTempDir {
public:
    TTempDir() {
        char tmpl[] = "/tmp/brisko-test-XXXXXX";
        const char* d = ::mkdtemp(tmpl);
        FPath = d ? d : "/tmp";
    }
    ~TTempDir() {
        std::string cmd = "rm -rf '" + FPath + "'";
        if (FPath.rfind("/tmp/brisko-test-", 0) == 0) (void)std::system(cmd.c_str());
    }
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;

    const std::string& Path() const { return FPath; }
    std::string operator/(const std::string& name) const { return FPath + "/" + name; }

    // Points HOME and the XDG folders into this folder.
    void UseAsHome() const {
        ::setenv("HOME", FPath.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (FPath + "/config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (FPath + "/data").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", FPath.c_str(), 1);
    }

private:
    std::string FPath;
};
