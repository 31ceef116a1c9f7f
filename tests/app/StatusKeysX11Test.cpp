// What only a real X server shows of the status bar (a private Xvfb): the
// Caps panel follows the Caps Lock key as the server keeps it.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <memory>

#include "app/ProgramOnX11.h"
#include "app/fmt.h"
#include "editor/CodeEdit.h"
#include "platform/core/Registry.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/KeyState.h"
#include "support/Eventually.h"
#include "support/TempDir.h"
#include "tests/components/ChildProcess.h"
#include "tests/components/X11Desktop.h"

namespace {

void OnX11() {
    TProgramOnX11 x11;
    ASSERT_TRUE(x11.Opened);
    SetDialogScript("", x11.Dir / "prompts.log");
    {
        TFrmFmt form(nullptr);
        ShowOnX11(form);
        TCodeEdit& ed = form.ActiveEditor();
        ed.SetFocus();
        ASSERT_TRUE(Eventually([&] { return ed.Focused(); }));
        auto caps = [&] { return form.Stat->GetPanel(5).GetText(); };
        EXPECT_FALSE(CapsLockOn());
        EXPECT_EQ(caps(), "");
        for (const char* expected : {"Caps", ""}) {
            X11Key("Caps_Lock", true);
            X11Key("Caps_Lock", false);
            EXPECT_TRUE(Eventually([&] { return caps() == expected; })) << "the panel says '" << caps() << "'";
            EXPECT_EQ(CapsLockOn(), *expected != 0);
        }
    }
    ClearDialogScript();
}

}  // namespace

TEST(StatusKeysOnX11, TheCapsPanelFollowsCapsLock) {
    if (ChildMode() == "x11") return OnX11();
    RunCurrentTestOnXvfb();
}
