#include <gtest/gtest.h>

#include "app/dcc32/Dcc32.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Process.h"
#include "support/TempDir.h"

namespace {

// The column is dropped, and a Fatal with a real message becomes an Error. The stop summary stays
// Fatal, so it is not taken for an error on its own line. Text with no location, with a location
// that is not numeric, or empty text passes through unchanged.
TEST(Dcc32, RewritesMessagesAsTheSyntaxCheckReadsThem) {
    struct {
        const char *In, *Out;
    } cases[] = {
        {"Bad.pas(7,3) Error: Identifier not found \"x\"", "Bad.pas(7) Error: Identifier not found \"x\""},
        {"Bad.pas(10,4) Fatal: Syntax error, \";\" expected", "Bad.pas(10) Error: Syntax error, \";\" expected"},
        {"u.pas(3,1) Warning: unreachable code", "u.pas(3) Warning: unreachable code"},
        // Where the compiler stopped after the errors it reported: no error
        // of that line.
        {"u.pas(6,15) Fatal: There were 1 errors compiling module, stopping",
         "u.pas(6) Fatal: There were 1 errors compiling module, stopping"},
        {"Fatal: Compilation aborted", "Fatal: Compilation aborted"},
        {"Copyright (c) 1993-2021 by Florian Klaempfl", "Copyright (c) 1993-2021 by Florian Klaempfl"},
        {"a(b,c) Error: x", "a(b,c) Error: x"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(RewriteMessage(c.In), c.Out) << c.In;
}

class Dcc32Run : public ::testing::Test {
protected:
    void SetUp() override {
        compiler = FindOnPath("fpc");
        if (compiler.empty()) GTEST_SKIP() << "fpc is not installed";
    }
    std::string compiler;
    TTempDir dir;
};

TEST_F(Dcc32Run, ReportsErrorsOnTheRightLinesAndWritesNothingBeside) {
    const std::string file = dir / "Bad.pas";
    ReplaceFileContents(file, "unit Bad;\ninterface\nprocedure P;\nimplementation\nprocedure P;\nbegin\n"
                              "  x := 1;\nend;\nend.\n");
    std::string out;
    // The program itself, as the syntax check runs it.
    EXPECT_NE(TProcess::Run({std::string(BRISKO_BINARY_DIR) + "/brisko-dcc32", file}, out), 0);
    EXPECT_NE(out.find("Bad.pas(7) Error: Identifier not found \"x\""), std::string::npos) << out;
    EXPECT_EQ(ListFolder(dir.Path(), false), (std::vector<std::string>{"Bad.pas"}));
}

TEST_F(Dcc32Run, AnErrorInTheInterfaceIsTheOnlyErrorReported) {
    // The compiler stops at "implementation" (line 5) and says so.
    ReplaceFileContents(dir / "Itf.pas", "unit Itf;\ninterface\nprocedure P(a: TNope);\n\nimplementation\n"
                                         "procedure P(a: TNope);\nbegin\nend;\nend.\n");
    std::string out;
    EXPECT_NE(CheckSyntax(compiler, dir / "Itf.pas", out), 0);
    EXPECT_NE(out.find("Itf.pas(3) Error: Identifier not found \"TNope\""), std::string::npos) << out;
    EXPECT_EQ(out.find("Itf.pas(5) Error"), std::string::npos) << out;
}

// Main finds Helper in its own folder and passes with 0, and the check leaves only the two
// sources.
TEST_F(Dcc32Run, CleanUnitPassesAndUsesUnitsBesideIt) {
    ReplaceFileContents(dir / "Helper.pas", "unit Helper;\ninterface\nconst K = 1;\nimplementation\nend.\n");
    ReplaceFileContents(dir / "Main.pas",
                        "unit Main;\ninterface\nuses Helper;\nfunction F: Integer;\nimplementation\n"
                        "function F: Integer;\nbegin\n  Result := K;\nend;\nend.\n");
    std::string out;
    EXPECT_EQ(CheckSyntax(compiler, dir / "Main.pas", out), 0) << out;
    EXPECT_EQ(out.find("Error"), std::string::npos) << out;
    EXPECT_EQ(ListFolder(dir.Path(), false), (std::vector<std::string>{"Helper.pas", "Main.pas"}));
}

TEST_F(Dcc32Run, MissingFile) {
    std::string out;
    EXPECT_EQ(CheckSyntax(compiler, dir / "none.pas", out), 1);
    EXPECT_NE(out.find("Cannot open file"), std::string::npos);
}

}  // namespace
