// Rules of the program's layout that the include roots cannot hold to,
// read from the sources themselves: the main window's header is included
// by the window's own files, the program block and the test hooks only
// (everyone else is handed the narrow workspace services), and the window
// includes nothing of the program block that makes it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The program's sources: every folder that builds a part of the program.
// Tests and benchmarks drive the window and stand outside.
const char* const ProgramFolders[] = {"app", "components", "editor", "engine", "platform"};

// The main window's own files.
const std::set<std::string> WindowFiles = {
    "app/fmt.h",       "app/fmt.cpp",         "app/fmt_tabs.cpp",  "app/fmt_menus.cpp",
    "app/fmt_bars.cpp", "app/fmt_results.cpp", "app/fmt_hosts.cpp",
};

// Each source of the program (a path from the source root) with the
// headers it includes by their path from the root.
std::vector<std::pair<std::string, std::vector<std::string>>> ProgramIncludes() {
    const fs::path root = BRISKO_SOURCE_DIR;
    const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<std::pair<std::string, std::vector<std::string>>> out;
    for (const char* folder : ProgramFolders) {
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(root / folder)) {
            const std::string ext = e.path().extension().string();
            if (!e.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
            std::vector<std::string> headers;
            std::ifstream in(e.path());
            std::smatch m;
            for (std::string line; std::getline(in, line);)
                if (std::regex_search(line, m, include)) headers.push_back(m[1]);
            out.push_back({fs::relative(e.path(), root).generic_string(), headers});
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

bool Includes(const std::vector<std::string>& headers, const std::string& header) {
    return std::find(headers.begin(), headers.end(), header) != headers.end();
}

}  // namespace

TEST(SourceRules, TheMainWindowsHeaderIsIncludedByItsOwnFilesTheProgramBlockAndTheTestHooksOnly) {
    std::set<std::string> allowed = WindowFiles;
    allowed.insert({"app/Program.cpp", "app/TestHooks.cpp"});
    const auto sources = ProgramIncludes();
    ASSERT_GT(sources.size(), 100u) << "the sources were not found under " << BRISKO_SOURCE_DIR;
    for (const auto& [file, headers] : sources)
        EXPECT_FALSE(Includes(headers, "app/fmt.h") && !allowed.count(file))
            << file << " includes the main window's header: hand it the workspace service it needs instead";
}

TEST(SourceRules, TheMainWindowIncludesNothingOfTheProgramBlock) {
    for (const auto& [file, headers] : ProgramIncludes())
        if (WindowFiles.count(file))
            EXPECT_FALSE(Includes(headers, "app/Program.h"))
                << file << " includes the program block, which makes the window: the command line comes in as an "
                           "object";
}
