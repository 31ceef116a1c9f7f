// The search in files end to end, on the real program: Ctrl+I, a search
// over a copy of a Free Pascal source folder, the list of hits, opening a
// hit at its line with the text found selected, the result text in a new
// tab and a jump from one of its lines; closing the program while a search
// runs.
#include <filesystem>

#include "app/ProgramFixture.h"
#include "platform/core/BrkApart.h"
#include "support/FpcSources.h"

namespace {

class GrepProgram : public TProgramFixture {
protected:
    // The search window's "Search Subdirectories" as the store keeps it.
    void SearchSubdirectories() {
        TRegistry r;
        ASSERT_TRUE(r.OpenKey(std::string(SettingsKey) + "\\Grep", true));
        r.WriteString("Subdirectories", "Y");
        r.CloseKey();
        RegistryStore::Reset();
    }
};

// The fields of a list row: name, line, text, folder.
std::vector<std::string> Cells(const std::string& row) {
    TBrkApart brk;
    brk.SetBreakString("|");
    brk.SetAllowEmptyString(true);
    brk.SetBaseString(row);
    brk.Split();
    return brk.GetStringList().TakeStrings();
}

TEST_F(GrepProgram, SearchOpenAHitAndTheResultTab) {
    const std::string fpc = FreePascalSources();
    if (fpc.empty()) GTEST_SKIP() << "the Free Pascal sources are not installed";
    const std::string tree = Dir / "objpas";
    std::filesystem::copy(fpc + "rtl/objpas", tree, std::filesystem::copy_options::recursive);
    SearchSubdirectories();
    Write("answers.txt", "Save changes to tstringl.gsr => No\n");
    auto run = Start({});
    Send(*run, "key Ctrl+I");
    TState s = Dump(*run);
    ASSERT_EQ(s["grep"], "visible");
    Send(*run, "grep " + tree + "|*.pp;*.inc|tstringlist");
    s = WaitFor(*run, [](TState& st) { return st["grep.searching"] == "no" && EndsStr("found", st["grep.panel.0"]); });
    const int rows = std::stoi(s["grep.rows"]);
    ASSERT_GT(rows, 3);
    EXPECT_EQ(s["grep.panel.0"], std::to_string(rows) + " item(s) found");
    // Each row names a file of the tree and a line of it that holds the text.
    for (int i = 0; i < rows; ++i) {
        const std::vector<std::string> c = Cells(Unescaped(s["grep.row." + std::to_string(i)]));
        ASSERT_EQ(c.size(), 4u);
        EXPECT_TRUE(StartsStr(tree + "/", c[3])) << c[3];
        EXPECT_EQ(ExtractFileName(c[3]), c[0]);
        std::vector<std::string> lines;
        SplitLines(ReadFileBytes(c[3]), lines);
        const size_t n = std::stoul(c[1]);
        ASSERT_LE(n, lines.size());
        EXPECT_EQ(Trim(lines[n - 1].substr(0, 255)), c[2]);
        EXPECT_NE(PosText("tstringlist", c[2]), 0);
    }

    // A hit opens at its line, the text found selected in its own case.
    const std::vector<std::string> hit = Cells(Unescaped(s["grep.row.1"]));
    Send(*run, "grepopen 1");
    // (Opening handles pending events on its way: a state asked for then
    // may come before the caret is placed.)
    s = WaitFor(*run, [](TState& st) { return st["grep"] == "hidden"; });
    EXPECT_EQ(s["grep"], "hidden");
    EXPECT_EQ(s["lastFile"], hit[3]);
    EXPECT_EQ(s["tab.1"], hit[0] + "|" + hit[3]);
    EXPECT_EQ(s["caret"].substr(0, s["caret"].find(',')), std::to_string(std::stoi(hit[1]) - 1));
    EXPECT_TRUE(SameText(s["selection"], "tstringlist"));
    EXPECT_EQ(s["selection"].substr(0, 1), "T");

    // The list as a result text in a tab of its own, and a jump from it.
    Send(*run, "key Ctrl+I");
    Send(*run, "grepresults");
    s = Dump(*run);
    EXPECT_EQ(s["tab.2"], "tstringl.gsr|tstringl.gsr");
    std::vector<std::string> gsr;
    SplitLines(Unescaped(s["text"]), gsr);
    ASSERT_EQ(int(gsr.size()), rows);
    const std::vector<std::string> first = Cells(Unescaped(s["grep.row.0"]));
    EXPECT_TRUE(StartsStr("<<" + first[3] + ">>", gsr[0])) << gsr[0];
    Send(*run, "link 0");
    s = Dump(*run);
    EXPECT_EQ(s["tab." + s["activeTab"]], first[0] + "|" + first[3]);
    EXPECT_EQ(s["caret"], std::to_string(std::stoi(first[1]) - 1) + ",0");
    EXPECT_EQ(Close(*run), 0);
    EXPECT_EQ(Prompts().find("[default]"), std::string::npos) << Prompts();
}

TEST_F(GrepProgram, AHitWhoseFileIsGoneIsSaid) {
    // The file of a hit was deleted after the search: a click on its row or
    // on its name in the result text says so instead of doing nothing.
    const std::string gone = Write("t/gone.pas", "begin\n  needle;\nend.\n");
    Write("answers.txt", "Save changes to needle.gsr => No\n");
    auto run = Start({});
    Send(*run, "key Ctrl+I");
    Send(*run, "grep " + (Dir / "t") + "|*.pas|needle");
    TState s = WaitFor(*run, [](TState& st) { return st["grep.searching"] == "no" && st["grep.rows"] == "1"; });
    ASSERT_EQ(s["grep.rows"], "1");
    Send(*run, "grepresults");
    ASSERT_TRUE(DeleteFile(gone));
    Send(*run, "link 0");
    Send(*run, "key Ctrl+I");
    Send(*run, "grepopen 0");
    s = WaitFor(*run, [](TState& st) { return st["grep"] == "hidden"; });
    EXPECT_EQ(s["tab." + s["activeTab"]], "needle.gsr|needle.gsr");
    EXPECT_EQ(Close(*run), 0);
    const std::string said = "message: " + gone + "\\rdoesn't exist. => OK [default]\n";
    EXPECT_EQ(Prompts().substr(0, 2 * said.size()), said + said) << Prompts();
}

TEST_F(GrepProgram, ClosingTheProgramWhileASearchRuns) {
    const std::string fpc = FreePascalSources();
    if (fpc.empty()) GTEST_SKIP() << "the Free Pascal sources are not installed";
    SearchSubdirectories();
    auto run = Start({});
    Send(*run, "key Ctrl+I");
    // The whole tree takes a while; the close comes while it runs, stops
    // it, and the program ends once the search has.
    Send(*run, "grep " + fpc + "|*|TStringList");
    run->WriteLine("close");
    EXPECT_EQ(run->ReadLine().value_or("(no answer)"), "ok");
    EXPECT_EQ(run->Wait(30000), 0);
    TState s = ReadState();
    EXPECT_EQ(s["grep.searching"], "no");
    EXPECT_EQ(s["grep.rows"], "0");                 // stopped: nothing listed
    EXPECT_EQ(s["grep.panel.0"].back(), '.') << s["grep.panel.0"] << " / " << s["grep.panel.1"];  // as the search left it
    EXPECT_EQ(Prompts().find("Start Directory is not valid"), std::string::npos);
    EXPECT_NE(Setting("Width"), "(none)");          // the settings were written at the close
}

}  // namespace
