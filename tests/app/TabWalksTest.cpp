// Commands that visit every tab on their way (the options dialog's OK, the
// background colour, Save All, the check for files changed elsewhere) leave
// the user in the tab they were in, with the keys in its editor.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <functional>
#include <utility>

#include "app/MainWindowFixture.h"
#include "app/option.h"
#include "platform/ui/BitBtn.h"
#include "platform/ui/ExtCtrls.h"
#include "support/Eventually.h"

namespace {

using TabWalks = TMainWindowFixture;

// Runs the Options command from the menu and presses OK once the dialog
// shows (it runs its own loop: it is answered from inside it).
void OptionsOk(TFrmFmt& form) {
    TTimer answer(nullptr);
    answer.SetInterval(5);
    answer.OnTimer = [](TObject*) {
        if (FrmOpt && FrmOpt->GetVisible()) FrmOpt->BtnOK->Click();
    };
    answer.SetEnabled(true);
    form.MenuItem("mnuOptions")->Click();
    answer.SetEnabled(false);
}

TEST_F(TabWalks, TheTabTheUserWasInKeepsTheKeys) {
    struct TCase {
        const char* Name;
        std::function<void()> Run;
    };
    const TCase cases[] = {
        {"Options, OK", [this] { OptionsOk(*Form); }},
        {"Background",
         [this] {
             Script("Color => 0x00FFFF");
             Form->MenuItem("mnuBackground")->Click();
         }},
        {"Save All", [this] { Form->MenuItem("mnuSaveAll")->Click(); }},
        {"files changed elsewhere",
         [this] {
             // Both other files changed: each is shown while it is asked about.
             for (const char* name : {"a.pas", "c.pas"}) {
                 const std::string file = Dir / name;
                 Write(name, "unit changed;\n");
                 const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
                 ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
             }
             Script("has been modified. Reload? => Yes\nhas been modified. Reload? => No");
             Form->CheckFilesChanged(nullptr);
             const std::string asked = Prompts();
             EXPECT_NE(asked.find("c.pas\\rhas been modified"), std::string::npos) << asked;
             EXPECT_NE(asked.find("a.pas\\rhas been modified"), std::string::npos) << asked;
         }},
    };
    StartShown();
    for (const char* name : {"a.pas", "b.pas", "c.pas"}) Form->OpenFile(Write(name, "unit x;\n"));
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // In the middle tab: neither the first nor the last.
        ASSERT_TRUE(Form->SelectTabByFileName(Dir / "b.pas"));
        ASSERT_TRUE(Eventually([&] { return Ed().Focused(); }));
        c.Run();
        EXPECT_EQ(Form->GetActiveFileName(), Dir / "b.pas");
        EXPECT_TRUE(Eventually([&] { return Ed().Focused(); }));
    }
}

}  // namespace
