// The real program driven from the keyboard: keys and typed text go to the
// focused control as the toolkit delivers them, so these tests see where
// the keyboard focus is after each change of tab, dialog and window, and
// what Undo takes back of each edit made by keys, and where Tab takes the
// caret with the stored indent width.
#include <gtest/gtest.h>

#include "app/ProgramFixture.h"
#include "support/PascalText.h"

namespace {

using KeyboardRoad = TProgramFixture;

// A unit whose surplus "end;" the formatter reports on line 11.
const std::string SurplusEnd =
    "unit u;\ninterface\nimplementation\nprocedure P;\nbegin\n  if x then\n  begin\n    y;\n  end;\n  end;\n"
    "end;\nend.\n";

TEST_F(KeyboardRoad, TheActiveEditorHasTheKeysAfterEveryChangeOfTabDialogAndWindow) {
    const std::string a = Write("a.pas", "unit a;\n");
    const std::string b = Write("b.pas", "unit b;\n");
    const std::string p = Write("p.dpr", "program p;\nuses\n  a in 'a.pas';\nbegin\nend.\n");
    const std::string u = Write("u.pas", SurplusEnd);
    const std::string d = Write("d.pas", "unit d;\n");
    Write("answers.txt", "Open => " + d + "\nSave changes to => No\n");
    auto run = Start({a, b, p, u});
    struct Step {
        std::vector<std::string> Commands;
        std::string Active;  // the active tab's file afterwards
    };
    const Step steps[] = {
        {{}, u},                               // start-up
        {{"key Ctrl+]"}, p},                   // the page keys go the same way each time
        {{"key Ctrl+]"}, b},
        {{"key Ctrl+["}, p},
        {{"tab 0"}, a},                        // a click on a tab
        {{"key Ctrl+O"}, d},                   // a file opened
        {{"key Ctrl+F4"}, u},                  // a tab closed: the last one is active
        {{"key F9", "result 0"}, u},           // the results window, closed by a double-click
        {{"tab 2", "modal cancel", "key F9"}, p},  // a modal dialog closed
    };
    int n = 0;
    for (const Step& step : steps) {
        for (const std::string& c : step.Commands) Send(*run, c);
        // What is typed lands in the active tab's text.
        const std::string mark = "{" + std::to_string(++n) + "}";
        Send(*run, "type " + mark);
        TState s = Dump(*run);
        const std::string what = step.Commands.empty() ? "start-up" : step.Commands.back();
        EXPECT_EQ(s["focus"], "editor") << what;
        EXPECT_EQ(s["tab." + s["activeTab"]].substr(s["tab." + s["activeTab"]].find('|') + 1), step.Active) << what;
        EXPECT_NE(Unescaped(s["text"]).find(mark), std::string::npos) << what << ": " << s["text"];
    }
    run->WriteLine("quit");
    EXPECT_EQ(run->Wait(), 0);
}

TEST_F(KeyboardRoad, KeysNoMenuTakesGoToTheFocusedControl) {
    const std::string a = Write("a.pas", "unit a;\nend.\n");
    auto run = Start({a});
    struct Case {
        std::string Command;
        std::string Reply;
        std::string Text;
        std::string Caret;
    };
    const Case cases[] = {
        {"key Down", "ok", "unit a;\nend.\n", "1,0"},
        {"key End", "ok", "unit a;\nend.\n", "1,4"},
        {"type \\n{ x }", "ok", "unit a;\nend.\n{ x }\n", "2,5"},
        {"key BkSp", "ok", "unit a;\nend.\n{ x \n", "2,4"},
        {"key Ctrl+Z", "ok", "unit a;\nend.\n{ x }\n", "2,5"},
        {"key F12", "error unhandled F12", "unit a;\nend.\n{ x }\n", "2,5"},
        {"key Ctrl+Home", "ok", "unit a;\nend.\n{ x }\n", "0,0"},
        {"type é", "ok", "éunit a;\nend.\n{ x }\n", "0,2"},
    };
    for (const Case& c : cases) {
        run->WriteLine(c.Command);
        EXPECT_EQ(run->ReadLine().value_or("(no answer)"), c.Reply) << c.Command;
        TState s = Dump(*run);
        EXPECT_EQ(Unescaped(s["text"]), c.Text) << c.Command;
        EXPECT_EQ(s["caret"], c.Caret) << c.Command;
    }
    run->WriteLine("quit");
    EXPECT_EQ(run->Wait(), 0);
}

TEST_F(KeyboardRoad, TabGoesToTheNextIndentStepOrUnderTheNextWordAbove) {
    // A new text with the stored indent width (3) and tabs turned to blanks.
    auto run = Start({});
    struct Case {
        std::string Command;
        std::string Text;
        std::string Caret;
    };
    const Case cases[] = {
        {"key Tab", "   ", "0,3"},
        {"type x", "   x", "0,4"},
        {"key Tab", "   x  ", "0,6"},
        {"key Tab", "   x     ", "0,9"},
        {"type \\n", "   x     \n   ", "1,3"},
        // Under a line that reaches past the caret: past that line's word.
        {"key Tab", "   x     \n         ", "1,9"},
    };
    for (const Case& c : cases) {
        Send(*run, c.Command);
        TState s = Dump(*run);
        EXPECT_EQ(Unescaped(s["text"]), c.Text) << c.Command;
        EXPECT_EQ(s["caret"], c.Caret) << c.Command;
    }
    run->WriteLine("quit");
    EXPECT_EQ(run->Wait(), 0);
}

TEST_F(KeyboardRoad, UndoTakesBackEachEditOfTheKeyboardWhole) {
    // Far beyond the undo space an editor starts with.
    const std::string source = PascalUnit(100 * 1000);
    const std::string unit = Write("big.pas", source);
    Write("answers.txt", "Save changes to => No\n");
    // The results window would take the keys after a format.
    Seed({{"ShowResults", "0"}});
    auto run = Start({unit});
    struct Case {
        const char* Edit;
        std::vector<std::string> Commands;
        std::string Changed;  // the text after the edit
    };
    const Case cases[] = {
        {"format", {"key F9"}, FormattedAsStored(source)},
        {"paste", {"key Ctrl+Home", "key Shift+Ctrl+End", "key Ctrl+C", "key Ctrl+End", "key Ctrl+V"},
         source + source},
        {"select all, delete", {"key Ctrl+Home", "key Shift+Ctrl+End", "key Del"}, ""},
        {"typing over a selection", {"key Ctrl+Home", "key Shift+Ctrl+End", "type x"}, "x"},
    };
    for (const Case& c : cases) {
        for (const std::string& command : c.Commands) Send(*run, command);
        TState s = Dump(*run);
        EXPECT_TRUE(Unescaped(s["text"]) == c.Changed) << c.Edit << ": " << s["text"].substr(0, 200);
        EXPECT_EQ(s["focus"], "editor") << c.Edit;
        Send(*run, "key Ctrl+Z");
        s = Dump(*run);
        EXPECT_TRUE(Unescaped(s["text"]) == source) << c.Edit << ": " << s["text"].substr(0, 200);
    }
    run->WriteLine("quit");
    EXPECT_EQ(run->Wait(), 0);
}

}  // namespace
