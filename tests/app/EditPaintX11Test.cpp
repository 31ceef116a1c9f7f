// What only a real X server shows of editing (a private Xvfb): a command
// that puts several lines into the text paints no window while the edit
// runs. Its background layout shows the status bar's progress bar for a
// moment; a toolkit bar that repaints itself at once there painted the
// whole window, the editor half-way through its edit included, and a paint
// started inside that paint ended the window's paint under the first one,
// which took the program down.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QProgressBar>
#include <QWidget>
#include <QWindow>

#include <fstream>
#include <functional>
#include <string>

#include "app/ProgramOnX11.h"
#include "app/EditCommands.h"
#include "app/fmt.h"
#include "components/controls/scrlist.h"
#include "editor/CodeEdit.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Registry.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"
#include "app/EditorText.h"
#include "support/Eventually.h"
#include "support/TempDir.h"
#include "tests/components/ChildProcess.h"
#include "tests/components/X11Desktop.h"

namespace {

// Watches the program's events while an edit runs: from the moment it is
// started (or its Return key arrives) to the editor's change event, which
// ends the edit. An event the toolkit delivers meanwhile was sent from
// inside the edit, not from the event loop.
class TEditWatch : public QObject {
public:
    bool ArmedForReturn = false;
    bool Editing = false;
    int Paints = 0;
    bool BarShown = false;

    bool eventFilter(QObject* o, QEvent* e) override {
        if (ArmedForReturn && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Return) {
            ArmedForReturn = false;
            Editing = true;
        }
        if (Editing && o->isWidgetType()) {
            if (e->type() == QEvent::Paint) ++Paints;
            if (e->type() == QEvent::Show && qobject_cast<QProgressBar*>(o)) BarShown = true;
        }
        return false;
    }
};

struct TCase {
    const char* Name;
    // Starts the command; the watch is armed as it needs to be.
    std::function<void(TFrmFmt&, TEditWatch&)> Run;
    const char* Inserted;
};

void OnX11() {
    TProgramOnX11 x11;
    ASSERT_TRUE(x11.Opened);
    const TTempDir& dir = x11.Dir;
    x11.Write("data/brisko/Autotext.dci", "[be | begin end]\r\nbegin\r\n  x := 1;\r\nend;\r\n");
    x11.Write("three.txt", "one\ntwo\nthree\n");
    const TCase cases[] = {
        {"Insert > File",
         [&](TFrmFmt& f, TEditWatch& w) {
             SetDialogScript("Open => " + (dir / "three.txt"), dir / "prompts.log");
             w.Editing = true;
             f.MenuItem("mnuInsertFile")->Click();
         },
         "one\ntwo\nthree\n"},
        {"an AutoText item",
         [](TFrmFmt& f, TEditWatch& w) {
             w.Editing = true;
             f.MenuItem("mnuAutoText")->GetItems(0)->Click();
         },
         "begin\n  x := 1;\nend;\n"},
        {"Ctrl+J, then Return",
         [](TFrmFmt& f, TEditWatch& w) {
             X11Key("Control_L", true);
             X11Tap("j");
             X11Key("Control_L", false);
             ASSERT_TRUE(Eventually([&] { return f.ScrollListBox->GetVisible() && f.ScrollListBox->Focused(); }));
             w.ArmedForReturn = true;
             X11Tap("Return");
         },
         "begin\n  x := 1;\nend;\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TFrmFmt form(nullptr);
        QWidget* window = ShowOnX11(form);
        TCodeEdit& ed = form.ActiveEditor();
        ed.SetTextBuf("first\r\nsecond\r\n");
        ed.SetSelLine(1);
        ed.SetFocus();
        ASSERT_TRUE(Eventually([&] { return ed.Focused() && window->isActiveWindow(); }));
        ASSERT_TRUE(KeysGoTo(window));
        // The editor reports the progress of its layout at most every
        // 300 ms: after a pause with nothing left to lay out, the edit's
        // layout reports it again, and the bar shows. The pause is the
        // behaviour itself (the editor counts time, no event marks its
        // end), so the test lets that much time pass.
        ASSERT_TRUE(Eventually([&] { return !ed.BackgroundPending(); }));
        QElapsedTimer pause;
        pause.start();
        while (pause.elapsed() <= 400) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

        TEditWatch watch;
        TNotifyEvent change = ed.OnChange;
        ed.OnChange = [&](TObject* s) {
            watch.Editing = false;
            if (change) change(s);
        };
        qApp->installEventFilter(&watch);
        c.Run(form, watch);
        ASSERT_TRUE(Eventually([&] { return EditorText(ed) == std::string("first\n") + c.Inserted + "second\n"; }))
            << EditorText(ed);
        qApp->removeEventFilter(&watch);
        ed.OnChange = change;
        EXPECT_TRUE(watch.BarShown) << "the edit's layout did not show the progress bar";
        EXPECT_EQ(watch.Paints, 0) << "windows were painted while the edit ran";
        // The window paints the new lines from the event loop.
        for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ed.SetModified(false);
    }
    ClearDialogScript();
}

}  // namespace

TEST(EditsOnX11, PuttingInSeveralLinesPaintsNothingWhileTheEditRuns) {
    if (ChildMode() == "x11") return OnX11();
    RunCurrentTestOnXvfb();
}
