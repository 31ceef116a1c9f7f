// Programs that stand in for the tools and desktop helpers the program
// starts: each writes the arguments it got, one a line, where the test
// reads them back once it has run. While the object lives, PATH holds only
// their folder, so the real helpers of the machine are not found.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Classes.h"
#include "platform/core/FileUtils.h"
#include "platform/ui/Application.h"

class TFakePrograms {
public:
    // The programs live in Dir + "/bin"; what they got goes to Dir.
    explicit TFakePrograms(std::string dir)
        : FDir(std::move(dir)), FOldPath(GetEnvironmentVariable("PATH")) {
        ForceDirectories(Bin());
        ::setenv("PATH", Bin().c_str(), 1);
    }
    ~TFakePrograms() { ::setenv("PATH", FOldPath.c_str(), 1); }
    TFakePrograms(const TFakePrograms&) = delete;
    TFakePrograms& operator=(const TFakePrograms&) = delete;

    std::string Bin() const { return FDir + "/bin"; }

    // A program Name that ends with Code; its full name.
    std::string Make(const std::string& name, int code = 0) const {
        const std::string path = Bin() + "/" + name, out = FDir + "/" + name;
        ReplaceFileContents(path, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + out +
                                      ".part'\n/bin/mv '" + out + ".part' '" + out + ".args'\nexit " +
                                      IntToStr(code) + "\n");
        ::chmod(path.c_str(), 0755);
        return path;
    }

    // Lets the event loop run until Done holds (or a generous limit passes).
    static bool Pump(const std::function<bool()>& done) {
        for (int i = 0; i < 20000 && !done(); ++i) {
            GetApplication().ProcessMessages();
            ::usleep(1000);
        }
        return done();
    }

    // The arguments Name got, once it has run (and forgets them).
    std::vector<std::string> ArgsOf(const std::string& name) const {
        const std::string file = FDir + "/" + name + ".args";
        EXPECT_TRUE(Pump([&] { return FileExists(file); })) << name << " did not run";
        std::vector<std::string> args;
        if (!FileExists(file)) return args;
        TStringList lines;
        lines.LoadFromFile(file);
        for (int i = 0; i < lines.GetCount(); ++i) args.push_back(lines[i]);
        DeleteFile(file);
        return args;
    }
    bool Ran(const std::string& name) const { return FileExists(FDir + "/" + name + ".args"); }

private:
    std::string FDir;
    std::string FOldPath;
};
