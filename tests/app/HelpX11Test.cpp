// What only a real X server shows of the help window (a private Xvfb with
// no window manager): it takes the keyboard when it opens, and gives it
// back when Escape puts it away, to the main window's editor or to the
// modal dialog it was asked from.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <string>

#include "app/ProgramOnX11.h"
#include "app/EditCommands.h"
#include "app/fmt.h"
#include "app/tools/dialogs/findrepl.h"
#include "editor/CodeEdit.h"
#include "platform/core/Registry.h"
#include "platform/ui/Help.h"
#include "support/Eventually.h"
#include "support/TempDir.h"
#include "tests/components/ChildProcess.h"
#include "tests/components/X11Desktop.h"

namespace {

bool HelpActive() {
    const THelpWindowState s = GetHelpWindowState();
    return s.Visible && s.Active;
}

void OnX11() {
    TProgramOnX11 x11;
    ASSERT_TRUE(x11.Opened);
    SetHelpFile(BRISKO_BINARY_DIR "/Brisko.hlp");
    {
        TFrmFmt form(nullptr);
        QWidget* window = ShowOnX11(form);
        TCodeEdit& ed = form.ActiveEditor();
        ed.SetFocus();
        ASSERT_TRUE(Eventually([&] { return ed.Focused() && window->isActiveWindow(); }));
        ASSERT_TRUE(KeysGoTo(window));

        // From the main window: F1, then Escape; the editor types again.
        X11Tap("F1");
        EXPECT_TRUE(Eventually(HelpActive));
        X11Tap("Escape");
        EXPECT_TRUE(Eventually([&] { return !GetHelpWindowState().Visible && window->isActiveWindow() && ed.Focused(); }));
        EXPECT_TRUE(TypingReaches(ed));
        EXPECT_EQ(ed.GetText(), "q");

        // From the modal Find dialog: the help takes the keys, and gives
        // them back to the dialog, not to the window under it.
        TFrmFindStr& find = form.Commands().Edit().FindDialog();
        bool helped = false, typed = false;
        QTimer driver;
        int step = 0;
        QObject::connect(&driver, &QTimer::timeout, [&] {
            QWidget* dialog = static_cast<QWidget*>(find.GetHandle());
            switch (step) {
                case 0:
                    if (dialog->isVisible() && dialog->isActiveWindow()) {
                        X11Tap("F1");
                        ++step;
                    }
                    break;
                case 1:
                    if (HelpActive()) {
                        helped = true;
                        X11Tap("Escape");
                        ++step;
                    }
                    break;
                case 2:
                    if (!GetHelpWindowState().Visible && dialog->isActiveWindow()) {
                        X11Tap("z");
                        ++step;
                    }
                    break;
                case 3:
                    if (find.GetFindText().find('z') != std::string::npos) {
                        typed = true;
                        X11Tap("Escape");
                        ++step;
                    }
                    break;
                default: break;
            }
        });
        driver.start(20);
        // Gives up (closes the dialog) should a step never come, long after
        // a busy machine would have taken them all.
        QTimer giveUp;
        giveUp.setSingleShot(true);
        QObject::connect(&giveUp, &QTimer::timeout, [&] { find.SetModalResult(mrCancel); });
        giveUp.start(60000);
        form.Commands().Edit().Find();
        driver.stop();
        giveUp.stop();
        EXPECT_TRUE(helped) << "the help did not open from the dialog";
        EXPECT_TRUE(typed) << "the dialog did not get the keys back (step " << step << ")";
    }
    ResetHelp();
    SetHelpFile("");
}

}  // namespace

TEST(HelpOnX11, TheHelpWindowTakesTheKeysAndGivesThemBack) {
    if (ChildMode() == "x11") return OnX11();
    RunCurrentTestOnXvfb();
}
