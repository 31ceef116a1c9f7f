// What only a real X server shows of the main window's keys (a private Xvfb
// with no window manager, so nobody but the program hands the activation on):
// when one of its tool windows or dialogs closes, the keys typed next reach
// the active tab's editor.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <string>

#include "app/ProgramOnX11.h"
#include "app/EditCommands.h"
#include "app/FileRoutineCommands.h"
#include "app/ToolCommands.h"
#include "app/ViewCommands.h"
#include "app/fmt.h"
#include "app/result.h"
#include "editor/CodeEdit.h"
#include "platform/core/Registry.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/TopLevelWindows.h"
#include "support/Eventually.h"
#include "support/TempDir.h"
#include "tests/components/ChildProcess.h"
#include "tests/components/X11Desktop.h"

namespace {

struct TCase {
    const char* Name;
    std::function<void(TFrmFmt&)> Open;
    // Closed by Escape, else as by its title bar's close button.
    bool ByEscape;
};

void OnX11() {
    TProgramOnX11 x11;
    ASSERT_TRUE(x11.Opened);
    const TCase cases[] = {
        {"the ASCII chart", [](TFrmFmt& f) { f.Commands().Tools().AsciiChartClick(nullptr); }, true},
        {"the HTML tags window", [](TFrmFmt& f) { f.Commands().Edit().ShowHtmlTags(); }, true},
        {"the search-in-files window", [](TFrmFmt& f) { f.Commands().FileRoutines().GrepClick(nullptr); }, false},
        // Shown beside the text without the keys: activated as a click on
        // it would.
        {"the results window",
         [](TFrmFmt& f) {
             f.Commands().View().ViewResultsClick(nullptr);
             ActivateWindow(*FrmResults);
         },
         false},
        {"the method navigator", [](TFrmFmt& f) { f.Commands().Edit().MethodsClick(nullptr); }, true},
        {"the find-files window", [](TFrmFmt& f) { f.Commands().FileRoutines().FindFileClick(nullptr); }, false},
        {"the Go to dialog", [](TFrmFmt& f) { f.Commands().Edit().GoTo(); }, true},
        {"the Find dialog", [](TFrmFmt& f) { f.Commands().Edit().Find(); }, true},
    };
    {
        TFrmFmt form(nullptr);
        QWidget* window = ShowOnX11(form);
        TCodeEdit& ed = form.ActiveEditor();
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.Name);
            ed.SetFocus();
            ASSERT_TRUE(Eventually([&] { return ed.Focused() && window->isActiveWindow(); }));
            ASSERT_TRUE(KeysGoTo(window));
            // Some are deleted once closed.
            QPointer<QWidget> other;
            bool closed = false;
            // Modal ones run their own loop: they are closed from a timer.
            QTimer closer;
            QObject::connect(&closer, &QTimer::timeout, [&] {
                QWidget* active = QApplication::activeWindow();
                if (closed || !active || active == window) return;
                other = active;
                closed = true;
                if (c.ByEscape)
                    X11Tap("Escape");
                else
                    active->close();
            });
            closer.start(50);
            QTimer::singleShot(0, [&] { c.Open(form); });
            ASSERT_TRUE(Eventually([&] { return closed && (!other || !other->isVisible()); }));
            closer.stop();
            EXPECT_TRUE(Eventually([&] { return window->isActiveWindow() && ed.Focused(); }))
                << "active: " << (QApplication::activeWindow() ? "some window" : "none");
            EXPECT_TRUE(TypingReaches(ed));
        }
    }
}

}  // namespace

TEST(FocusReturnOnX11, TheEditorHasTheKeysAfterAWindowOfTheProgramCloses) {
    if (ChildMode() == "x11") return OnX11();
    RunCurrentTestOnXvfb();
}
