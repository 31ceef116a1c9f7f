// The code tools in the real program: the HTML conversion of a unit opens
// the page in a tab of its own that is not bound to a file, so saving it
// asks where.
#include "app/ProgramFixture.h"
#include "engine/PasToHtml.h"

namespace {

class CodeToolsProgram : public TProgramFixture {};

TEST_F(CodeToolsProgram, HtmlConversionOpensThePageInANewTab) {
    const std::string source = "unit Demo;\r\ninterface\r\n{ note }\r\nconst S = 'x';\r\nimplementation\r\nend.\r\n";
    const std::string pas = Write("src/Demo.pas", source);
    // The page is not saved when the program closes.
    Write("answers.txt", "Save changes to => No\n");
    auto run = Start({pas});
    Send(*run, "modal ok");
    // The command runs after its answer, in the prompt's own loop.
    Send(*run, "menu F&ormat|&HTML Conversion");
    TState s = WaitFor(*run, [](TState& s) { return s["tabs"] == "2"; });
    EXPECT_EQ(s["tabs"], "2");
    EXPECT_EQ(s["activeTab"], "1");
    EXPECT_EQ(s["tab.1"], "Demo.html|" + Dir / "src/Demo.html");
    EXPECT_EQ(s["tabFlags.1"], "modified");
    TPasConversion page;
    page.SetDataString(source);
    page.SetTitle("");
    page.SetHeading("");
    page.ConvertToHtml();
    // The dump joins the paragraphs with LF.
    EXPECT_EQ(Unescaped(s["text"]), StringReplace(page.GetDataString(), "\r\n", "\n", rfReplaceAll));

    Send(*run, "key Ctrl+S");
    EXPECT_NE(Prompts().find("save: "), std::string::npos) << Prompts();
    EXPECT_FALSE(FileExists(Dir / "src/Demo.html"));
    EXPECT_EQ(Close(*run), 0);
    EXPECT_EQ(ReadFileBytes(pas), source);
}

}  // namespace
