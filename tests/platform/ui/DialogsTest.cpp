// Scripted dialogs: how prompts find their rules, the safe answers when
// none matches, the log, and each dialog kind's answer.
#include <gtest/gtest.h>

#include "platform/core/FileUtils.h"
#include "platform/core/MessageBoxes.h"
#include "platform/ui/Dialogs.h"
#include "support/TempDir.h"

namespace {

struct ScriptFixture : ::testing::Test {
    TTempDir Dir;
    std::string LogFile = Dir / "prompts.log";
    void TearDown() override { ClearDialogScript(); }
    std::string LogText() { return FileExists(LogFile) ? ReadFileBytes(LogFile) : std::string(); }
};

TEST_F(ScriptFixture, RulesAreUsedInOrderThenTheLastMatchRepeats) {
    SetDialogScript(
        "# answers for two save prompts\n"
        "Save changes => Yes\n"
        "Save changes => No\n"
        "remove\\rZarad => Yes\n",
        LogFile);
    EXPECT_EQ(MessageDlg("Save changes to a.pas?", mtConfirmation, mbYesNoCancel), mrYes);
    EXPECT_EQ(MessageDlg("Save changes to b.pas?", mtConfirmation, mbYesNoCancel), mrNo);
    EXPECT_EQ(MessageDlg("Save changes to c.pas?", mtConfirmation, mbYesNoCancel), mrNo);
    EXPECT_EQ(MessageDlg("Are you sure you want to remove\rZarad Erov Uvovazari?", mtConfirmation, mbYesNo), mrYes);
    EXPECT_EQ(LogText(),
              "message: Save changes to a.pas? => Yes\n"
              "message: Save changes to b.pas? => No\n"
              "message: Save changes to c.pas? => No\n"
              "message: Are you sure you want to remove\\rZarad Erov Uvovazari? => Yes\n");
}

TEST_F(ScriptFixture, UnmatchedPromptsGetTheSafeAnswer) {
    SetDialogScript("", LogFile);
    struct Case {
        TMsgDlgButtons Buttons;
        int Expected;
    };
    const Case cases[] = {
        {mbYesNoCancel, mrCancel},
        {mbYesNo, mrNo},
        {mbOKCancel, mrCancel},
        {mbOK, mrOk},
        {mbAbort | mbRetry | mbIgnore, mrAbort},
    };
    for (const Case& c : cases) EXPECT_EQ(MessageDlg("anything", mtWarning, c.Buttons), c.Expected);
    std::string v = "kept";
    EXPECT_FALSE(InputQuery("Go to", "Line number:", v));
    EXPECT_EQ(v, "kept");
    EXPECT_EQ(InputBox("White Spaces", "Number of spaces:", "1"), "1");
    TOpenDialog od(nullptr);
    EXPECT_FALSE(od.Execute());
    EXPECT_NE(LogText().find("message: anything => Cancel [default]\n"), std::string::npos);
    EXPECT_NE(LogText().find("open: Open => Cancel [default]\n"), std::string::npos);
}

TEST_F(ScriptFixture, EachDialogKindTakesItsAnswer) {
    SetDialogScript(
        "Line number => 12\n"
        "Open => /tmp/a.pas|/tmp/b.pas\n"
        "Save As => /tmp/c.pas\n"
        "Font => DejaVu Sans Mono\n"
        "Color => $00FF00\n"
        "Print => OK\n",
        LogFile);
    std::string v;
    EXPECT_TRUE(InputQuery("Go to", "Line number:", v));
    EXPECT_EQ(v, "12");
    TOpenDialog od(nullptr);
    od.SetOptions(ofAllowMultiSelect);
    ASSERT_TRUE(od.Execute());
    EXPECT_EQ(od.GetFileName(), "/tmp/a.pas");
    EXPECT_EQ(od.GetFiles().GetCount(), 2);
    TSaveDialog sd(nullptr);
    ASSERT_TRUE(sd.Execute());
    EXPECT_EQ(sd.GetFileName(), "/tmp/c.pas");
    TFontDialog fd(nullptr);
    ASSERT_TRUE(fd.Execute());
    EXPECT_EQ(fd.GetFont().GetName(), "DejaVu Sans Mono");
    TColorDialog cd(nullptr);
    ASSERT_TRUE(cd.Execute());
    EXPECT_EQ(cd.GetColor(), 0x00FF00);
    TPrintDialog pd(nullptr);
    EXPECT_TRUE(pd.Execute());
}

TEST(Dialogs, FilterTextSplitsIntoPairs) {
    auto f = TOpenDialog::ParseFilter("Delphi Files|*.pas;*.dpr|Text File|*.txt|dangling");
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0], (std::pair<std::string, std::string>{"Delphi Files", "*.pas;*.dpr"}));
    EXPECT_EQ(f[1].second, "*.txt");
    EXPECT_TRUE(TOpenDialog::ParseFilter("").empty());
}

TEST(Dialogs, MissingScriptFileIsReported) {
    std::string error;
    EXPECT_FALSE(LoadDialogScript("/nonexistent/answers.txt", "", error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(DialogScriptActive());
}

}  // namespace
