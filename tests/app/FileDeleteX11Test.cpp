// File Routines > Delete... on a real X server (a private Xvfb without a
// window manager), answered with the keyboard as a person would: the
// question comes alone and has the keys, no progress window covers it,
// Return says Yes, and the file lies in the user's trash afterwards; the
// same name deleted again is a second entry beside the first.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <fstream>
#include <string>

#include "app/ProgramOnX11.h"
#include "app/FileRoutineCommands.h"
#include "app/fmt.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Registry.h"
#include "platform/ui/Dialogs.h"
#include "support/Eventually.h"
#include "support/TempDir.h"
#include "tests/components/ChildProcess.h"
#include "tests/components/X11Desktop.h"

namespace {

void OnX11() {
    TProgramOnX11 x11;
    ASSERT_TRUE(x11.Opened);
    const TTempDir& dir = x11.Dir;
    // The toolkit's own message boxes, as the program shows them.
    InstallDialogs();
    ForceDirectories(dir / "work");
    const std::string file = dir / "work/x.pas";
    {
        TFrmFmt form(nullptr);
        QWidget* window = ShowOnX11(form);
        for (const char* text : {"first", "second"}) {
            SCOPED_TRACE(text);
            std::ofstream(file, std::ios::binary) << text;
            form.OpenFile(file);
            // The command runs the question's own loop: what the test does
            // meanwhile, it does from a timer inside that loop.
            bool ended = false;
            QPointer<QMessageBox> box;
            QElapsedTimer seen, tapped;
            QTimer watcher;
            QObject::connect(&watcher, &QTimer::timeout, [&] {
                if (!seen.isValid()) {
                    box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                    if (box && box->isActiveWindow()) seen.start();
                    return;
                }
                // Longer than a progress window waits before it shows itself
                // (half a second): that no window comes over the question in
                // that time is what is looked at, so the time itself must
                // pass; no event stands for it.
                if (!tapped.isValid() && seen.elapsed() > 1500) {
                    EXPECT_NE(box->text().indexOf("x.pas"), -1) << box->text().toStdString();
                    EXPECT_EQ(QApplication::activeModalWidget(), box.data());
                    EXPECT_TRUE(box && box->isActiveWindow());
                    for (QWidget* w : QApplication::topLevelWidgets())
                        if (w->isVisible() && w != window && w != box && (w->windowType() != Qt::ToolTip))
                            ADD_FAILURE() << "a window over the question: \"" << w->windowTitle().toStdString() << "\"";
                    X11Tap("Return");
                    tapped.start();
                } else if (tapped.isValid() && tapped.elapsed() > 30000) {
                    // Not answered (long after a busy machine would have):
                    // the windows are closed so the test ends.
                    ADD_FAILURE() << "Return did not answer the question";
                    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
                }
            });
            watcher.start(50);
            QTimer::singleShot(0, [&] {
                form.Commands().FileRoutines().FileDeleteClick(nullptr);
                ended = true;
            });
            QElapsedTimer clock;
            clock.start();
            while (!ended && clock.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            watcher.stop();
            ASSERT_TRUE(ended);
            EXPECT_TRUE(seen.isValid()) << "no question";
            EXPECT_FALSE(FileExists(file));
        }
    }
    EXPECT_EQ(ReadFileBytes(dir / "data/Trash/files/x.pas"), "first");
    EXPECT_EQ(ReadFileBytes(dir / "data/Trash/files/x (2).pas"), "second");
    for (const char* record : {"x.pas", "x (2).pas"}) {
        const std::string info = dir / ("data/Trash/info/" + std::string(record) + ".trashinfo");
        ASSERT_TRUE(FileExists(info)) << record;
        EXPECT_NE(ReadFileBytes(info).find("\nPath=" + file + "\n"), std::string::npos) << ReadFileBytes(info);
    }
    SetMessageBoxProvider(nullptr);
}

}  // namespace

TEST(FileDeleteOnX11, TheQuestionComesAloneAndYesMovesTheFileToTheTrash) {
    if (ChildMode() == "x11") return OnX11();
    RunCurrentTestOnXvfb();
}
