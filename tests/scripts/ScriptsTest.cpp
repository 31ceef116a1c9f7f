// The set-up, test and run scripts, each run from a copy of the scripts
// folder with stand-ins for the system's tools on the PATH (the package
// query, apt-get, sudo, id, cmake, ctest), which record how they were
// called: what the scripts say and do for a user who is not root, and that
// the build's and the test runner's progress reach the person waiting.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/ProgramRun.h"
#include "platform/core/FileUtils.h"
#include "support/TempDir.h"

namespace {

class Scripts : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* script : {"setup", "test", "run"}) {
            const std::string to = Dir / ("root/scripts/" + std::string(script));
            Put(to, ReadFileBytes(BRISKO_SOURCE_DIR "/scripts/" + std::string(script)));
        }
        ForceDirectories(Dir / "bin");
    }

    void Put(const std::string& path, const std::string& text, bool executable = true) {
        ForceDirectories(ExtractFilePath(path));
        std::ofstream(path, std::ios::binary) << text;
        if (executable) ::chmod(path.c_str(), 0755);
    }
    // A stand-in tool on the PATH: a shell script.
    void Tool(const std::string& name, const std::string& body) { Put(Dir / ("bin/" + name), "#!/bin/bash\n" + body); }
    // A real tool, linked onto the stand-ins' PATH.
    void Real(const std::string& name) { ::symlink(("/usr/bin/" + name).c_str(), (Dir / ("bin/" + name)).c_str()); }

    // Packages the package query calls missing; every other one installed.
    void Packages(const std::string& missing) {
        Tool("dpkg-query", "for p in " + missing +
                               "; do [ \"${@: -1}\" = \"$p\" ] && exit 1; done\n"
                               "printf 'install ok installed'\n");
        Tool("apt-get", "echo \"apt-get $*\" >> " + Dir / "calls" + "\n");
    }
    void User(int uid) { Tool("id", "[ \"$1\" = -u ] && echo " + std::to_string(uid) + " || /usr/bin/id \"$@\"\n"); }
    void Sudo() { Tool("sudo", "echo \"sudo $*\" >> " + Dir / "calls" + "\n\"$@\"\n"); }
    // cmake and ctest that print progress as the real ones do: one line a
    // step, many steps.
    void BuildTools() {
        Tool("cmake",
             "if [ \"$1\" = --build ]; then\n"
             "  echo \"cmake $*\" >> " + Dir / "calls" + "\n"
             "  for i in $(seq 1 100); do echo \"[$i/100] Building CXX object o$i.o\"; done\n"
             "  printf '#!/bin/bash\\necho \"brisko ran: $*\"\\n' > \"$2/brisko\"; chmod +x \"$2/brisko\"\n"
             "else\n"
             "  while [ $# -gt 0 ]; do [ \"$1\" = -B ] && mkdir -p \"$2\"; shift; done\n"
             "fi\n");
        Tool("ctest", "for i in $(seq 1 100); do echo \"$i/100 Test #$i: t$i ... Passed\"; done\n");
    }

    // Runs a script of the copy with the stand-ins first on the PATH (and,
    // when Alone, nothing else but the few real tools linked there).
    int Run(const std::string& script, const std::vector<std::string>& args, bool alone = false) {
        std::map<std::string, std::string> env = {{"PATH", alone ? Dir / "bin" : Dir / "bin" + ":/usr/bin:/bin"}};
        TProgramRun run("/bin/bash", [&] {
            std::vector<std::string> a{Dir / ("root/scripts/" + script)};
            a.insert(a.end(), args.begin(), args.end());
            return a;
        }(), env, Dir.Path());
        const int code = run.Wait(60000);
        Out = run.Stderr();
        // Standard output, read to its end.
        while (auto line = run.ReadLine(100)) Out += *line + "\n";
        return code;
    }
    std::string Calls() { return FileExists(Dir / "calls") ? ReadFileBytes(Dir / "calls") : ""; }
    bool Said(const std::string& text) { return Out.find(text) != std::string::npos; }

    TTempDir Dir;
    std::string Out;
};

TEST_F(Scripts, SetupSaysWhatItNeedsAndEndsWithItsStatus) {
    struct TCase {
        const char* Name;
        int Uid;
        bool HasSudo;
        const char* Missing;
        bool Succeeds;
        std::vector<const char*> Says;
        const char* Calls;  // what sudo and apt-get were asked, in order
    };
    const TCase cases[] = {
        {"nothing missing", 1000, false, "", true, {"setup: all", "installed"}, ""},
        {"a user without sudo", 1000, false, "qt6-tools-dev", false,
         {"qt6-tools-dev", "root", "sudo", "setup: FAILED"}, ""},
        {"a user with sudo", 1000, true, "qt6-tools-dev", true, {"qt6-tools-dev", "sudo", "setup: installed 1"},
         "sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q\n"
         "apt-get update -q\n"
         "sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends qt6-tools-dev\n"
         "apt-get install -y -q --no-install-recommends qt6-tools-dev\n"},
        {"root", 0, false, "xvfb", true, {"xvfb", "setup: installed 1"},
         "apt-get update -q\napt-get install -y -q --no-install-recommends xvfb\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ::unlink((Dir / "calls").c_str());
        ::unlink((Dir / "bin/sudo").c_str());
        for (const char* real : {"bash", "grep", "env"})
            if (!FileExists(Dir / ("bin/" + std::string(real)))) Real(real);
        User(c.Uid);
        Packages(c.Missing);
        if (c.HasSudo) Sudo();
        const int code = Run("setup", {}, true);
        EXPECT_EQ(code == 0, c.Succeeds) << code << "\n" << Out;
        for (const char* text : c.Says) EXPECT_TRUE(Said(text)) << "missing \"" << text << "\" in:\n" << Out;
        EXPECT_FALSE(Said("command not found")) << Out;
        EXPECT_EQ(Calls(), c.Calls);
    }
}

// The build's progress lines and the test runner's reach the output as
// they come, not only the last few at the end; the run script builds every
// program the running program may start.
TEST_F(Scripts, TestAndRunShowTheBuildsAndTheTestRunnersProgress) {
    Packages("");
    BuildTools();
    ASSERT_EQ(Run("test", {}), 0) << Out;
    for (const char* line : {"[1/100] Building", "[100/100] Building", "1/100 Test #1:", "100/100 Test #100:"})
        EXPECT_TRUE(Said(line)) << "scripts/test does not show \"" << line << "\":\n" << Out.substr(0, 3000);

    ::unlink((Dir / "calls").c_str());
    ASSERT_EQ(Run("run", {"a.pas", "/l", "3"}), 0) << Out;
    EXPECT_TRUE(Said("[1/100] Building")) << Out.substr(0, 3000);
    EXPECT_TRUE(Said("brisko ran: a.pas /l 3")) << Out;
    // The words cmake --build was given.
    std::vector<std::string> words;
    const std::string build = Calls();
    for (size_t at = 0; at < build.size();) {
        const size_t end = std::min(build.find_first_of(" \n", at), build.size());
        if (end > at) words.push_back(build.substr(at, end - at));
        at = end + 1;
    }
    for (const char* target : {"brisko", "brisko-dcc32", "brisko-brcc32"})
        EXPECT_NE(std::find(words.begin(), words.end(), target), words.end())
            << target << " is not built by scripts/run: " << build;
}

}  // namespace
