// The command line as the program block reads it once: which parameters
// are files, which are names of nothing, where the caret goes and whether
// it asks for the uninstall.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "support/TempDir.h"

namespace {

struct TCase {
    const char* Name;
    std::vector<std::string> Params;  // "@x" is the file x in the test's folder
    std::vector<std::string> Files;   // likewise
    std::vector<std::string> Missing;
    int Line;
    int Column;
    bool Uninstall;
};

}  // namespace

TEST(CommandLine, ReadsFilesPlaceAndUninstall) {
    TTempDir dir;
    for (const char* name : {"unit1.pas", "unit2.pas"}) std::ofstream(dir / name) << "unit x;\n";
    auto resolve = [&](std::vector<std::string> names) {
        for (std::string& n : names)
            if (!n.empty() && n[0] == '@') n = dir / n.substr(1);
        return names;
    };
    const TCase cases[] = {
        {"none", {}, {}, {}, 0, 0, false},
        {"file, line and column", {"@unit1.pas", "/l", "12", "/c", "4"}, {"@unit1.pas"}, {}, 11, 3, false},
        {"options in any case", {"/L", "2", "/C", "3", "@unit2.pas"}, {"@unit2.pas"}, {}, 1, 2, false},
        {"a number that is none", {"/l", "x", "@unit1.pas"}, {"@unit1.pas"}, {}, -1, 0, false},
        {"/l last", {"@unit1.pas", "/l"}, {"@unit1.pas"}, {}, -1, 0, false},
        {"a missing name and a file", {"@missing.pas", "@unit1.pas"}, {"@unit1.pas"}, {"@missing.pas"}, 0, 0, false},
        {"files in order", {"@unit2.pas", "@unit1.pas"}, {"@unit2.pas", "@unit1.pas"}, {}, 0, 0, false},
        {"uninstall", {"/U"}, {}, {"/U"}, 0, 0, true},
        {"uninstall in lower case is a name", {"/u"}, {}, {"/u"}, 0, 0, false},
        {"uninstall not first", {"@unit1.pas", "/U"}, {"@unit1.pas"}, {"/U"}, 0, 0, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TCommandLine cl(resolve(c.Params));
        EXPECT_EQ(cl.Files, resolve(c.Files));
        EXPECT_EQ(cl.Missing, resolve(c.Missing));
        EXPECT_EQ(cl.Line, c.Line);
        EXPECT_EQ(cl.Column, c.Column);
        EXPECT_EQ(cl.Uninstall(), c.Uninstall);
        EXPECT_EQ(cl.Empty(), c.Params.empty());
    }
}
