// What only a real X server shows of the status bar (a private Xvfb): the
// Caps panel follows the Caps Lock key as the server keeps it.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <memory>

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
    std::string why;
    ASSERT_TRUE(X11Open(why)) << why;
    TTempDir dir;
    dir.UseAsHome();
    RegistryStore::Reset();
    SetDialogScript("", dir / "prompts.log");
    GetApplication().Initialize();
    ASSERT_EQ(QGuiApplication::platformName().toStdString(), "xcb");
    {
        TFrmFmt form(nullptr);
        form.Show();
        QWidget* window = static_cast<QWidget*>(form.GetHandle());
        ASSERT_TRUE(Eventually([&] { return window->windowHandle()->isExposed(); }));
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
    RegistryStore::Reset();
    X11Close();
}

}  // namespace

TEST(StatusKeysOnX11, TheCapsPanelFollowsCapsLock) {
    if (ChildMode() == "x11") return OnX11();
    RunCurrentTestOnXvfb();
}
