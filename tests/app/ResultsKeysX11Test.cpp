// The keyboard after Format (F9) on a real X server (a private Xvfb), with
// no window manager and with one (openbox): the results window shows above
// the main window without taking the keys from the text, Escape closes it,
// and a question asked while it is the active window has the keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <fstream>
#include <string>

#include "app/ProgramOnX11.h"
#include "app/FileCommands.h"
#include "app/ViewCommands.h"
#include "app/fmt.h"
#include "app/result.h"
#include "editor/CodeEdit.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Registry.h"
#include "platform/ui/Dialogs.h"
#include "app/EditorText.h"
#include "support/Eventually.h"
#include "support/TempDir.h"
#include "tests/components/ChildProcess.h"
#include "tests/components/X11Desktop.h"

namespace {

// A click in the middle of a window; the pointer then goes to a corner,
// away from any window shown next.
void ClickInto(QWidget* w) {
    const TX11Window at = X11Window(w->winId());
    X11MovePointer(at.X + at.Width / 2, at.Y + at.Height / 3);
    X11Button(true);
    ASSERT_TRUE(Eventually([] { return QApplication::mouseButtons() != Qt::NoButton; }));
    X11Button(false);
    ASSERT_TRUE(Eventually([] { return QApplication::mouseButtons() == Qt::NoButton; }));
    X11MovePointer(1023, 767);
}

// Answers the next question with Alt+N from inside its own loop, as a
// person would type it once it shows; a question the keys do not reach is
// not left waiting for them.
class TAltN {
public:
    TAltN() {
        FTimer.setInterval(20);
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            if (!Asked && box->windowHandle() && box->windowHandle()->isExposed()) {
                Asked = true;
                X11Key("Alt_L", true);
                X11Tap("n");
                X11Key("Alt_L", false);
            }
            // Never answered, long after a busy machine would have.
            if (Asked && ++FTicks > 1500) box->reject();
        });
        FTimer.start();
    }
    bool Asked = false;

private:
    QTimer FTimer;
    int FTicks = 0;
};

void OnX11() {
    TProgramOnX11 x11;
    ASSERT_TRUE(x11.Opened);
    const TTempDir& dir = x11.Dir;
    // The toolkit's own message boxes: the question is answered by its key.
    ClearDialogScript();
    InstallDialogs();
    const std::string unit = dir / "a.pas";
    const std::string source = "unit a;\ninterface\nimplementation\nprocedure X;\nbegin\nx:=1;\nend;\nend.\n";
    std::ofstream(unit, std::ios::binary) << source;
    {
        TFrmFmt form(nullptr);
        QWidget* main = ShowOnX11(form);
        form.OpenFile(unit);
        TCodeEdit& ed = form.ActiveEditor();
        ed.SetFocus();
        ASSERT_TRUE(Eventually([&] { return ed.Focused() && main->isActiveWindow(); }));
        ASSERT_TRUE(KeysGoTo(main));

        // F9 on a changed text asks to save it first (No), formats and shows
        // the results beside the text.
        X11Tap("End");
        X11Tap("z");
        ASSERT_TRUE(Eventually([&] { return ed.GetModified(); }));
        {
            TAltN no;
            X11Tap("F9");
            ASSERT_TRUE(Eventually([&] { return FrmResults && FrmResults->GetVisible(); }));
            EXPECT_TRUE(no.Asked);
        }
        EXPECT_NE(EditorText(ed).find("x := 1;"), std::string::npos);
        QWidget* results = static_cast<QWidget*>(FrmResults->GetHandle());
        ASSERT_TRUE(Eventually([&] { return results->windowHandle()->isExposed(); }));
        EXPECT_TRUE(Eventually([&] { return main->isActiveWindow() && ed.Focused(); }))
            << "active: " << (QApplication::activeWindow() == results ? "the results" : "another or none");
        EXPECT_TRUE(TypingReaches(ed)) << "the key after F9 was lost";
        EXPECT_TRUE(Eventually([&] { return X11StackedAbove(results->winId(), main->winId()); }))
            << "the results window is behind the main window";

        // Clicked, the results window has the keys; Escape closes it and
        // gives them back to the text.
        ClickInto(results);
        ASSERT_TRUE(Eventually([&] { return results->isActiveWindow(); }));
        X11Tap("Escape");
        EXPECT_TRUE(Eventually([&] { return !FrmResults->GetVisible(); })) << "Escape left the results window open";
        EXPECT_TRUE(Eventually([&] { return main->isActiveWindow() && ed.Focused(); }));
        EXPECT_TRUE(TypingReaches(ed)) << "the key after Escape was lost";

        // A save question asked while the results window is active is the
        // active window: Alt+N answers it (the tab closes unsaved).
        form.Commands().View().ViewResultsClick(nullptr);
        ASSERT_TRUE(Eventually([&] { return results->windowHandle()->isExposed(); }));
        ClickInto(results);
        ASSERT_TRUE(Eventually([&] { return results->isActiveWindow(); }));
        ASSERT_TRUE(ed.GetModified());
        bool answered = false;
        TAltN no;
        QTimer::singleShot(0, [&] {
            form.Commands().File().FileCloseClick(nullptr);
            answered = true;
        });
        ASSERT_TRUE(Eventually([&] { return answered; }));
        EXPECT_TRUE(no.Asked);
        EXPECT_EQ(form.PgeCtrl->GetPageCount(), 0) << "Alt+N did not answer the question";
        EXPECT_EQ(ReadFileBytes(unit), source);
    }
}

}  // namespace

TEST(ResultsKeysOnX11, TheTextKeepsTheKeysAfterFormatWithoutAWindowManager) {
    if (ChildMode() == "x11") return OnX11();
    RunCurrentTestOnXvfb();
}

TEST(ResultsKeysOnX11, TheTextKeepsTheKeysAfterFormatWithAWindowManager) {
    if (ChildMode() == "x11") return OnX11();
    RunCurrentTestOnXvfb({.Layout = {}, .WindowManager = true});
}
