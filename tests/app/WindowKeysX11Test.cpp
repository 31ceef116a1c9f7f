// Where the keys go on a real X server (a private Xvfb, with no window
// manager and with one, openbox) after commands that pass through every tab
// or put a window beside the text: OK in the options dialog leaves the keys
// in the tab the user was in, and the results window that Format (F9)
// shows leaves the caret's line free while the text keeps the keys; a move
// of that window counts as the user's only once the desktop has answered
// the program's own placing of it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "app/EditorText.h"
#include "app/ProgramOnX11.h"
#include "app/fmt.h"
#include "app/option.h"
#include "app/result.h"
#include "editor/CodeEdit.h"
#include "platform/core/Registry.h"
#include "platform/ui/BitBtn.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/WindowServices.h"
#include "support/Eventually.h"
#include "tests/components/ChildProcess.h"
#include "tests/components/X11Desktop.h"

namespace {

// A press and release of the first button at a point of the screen; the
// pointer then goes to a corner, away from any window shown next.
void ClickAt(QPoint p) {
    X11MovePointer(p.x(), p.y());
    X11Button(true);
    ASSERT_TRUE(Eventually([] { return QApplication::mouseButtons() != Qt::NoButton; }));
    X11Button(false);
    ASSERT_TRUE(Eventually([] { return QApplication::mouseButtons() == Qt::NoButton; }));
    X11MovePointer(1023, 767);
}

QWidget* WidgetOf(TWinControl& control) { return static_cast<QWidget*>(control.GetHandle()); }

void OptionsOkOnX11() {
    TProgramOnX11 x11;
    ASSERT_TRUE(x11.Opened);
    const std::string a = x11.Write("a.pas", "unit a;\n");
    const std::string b = x11.Write("b.pas", "unit b;\n");
    TFrmFmt form(nullptr);
    QWidget* main = ShowOnX11(form);
    form.OpenFile(a);
    form.OpenFile(b);
    TCodeEdit& edA = *form.Documents().At(0)->Editor;
    TCodeEdit& edB = *form.Documents().At(1)->Editor;
    for (bool byClick : {false, true}) {
        SCOPED_TRACE(byClick ? "OK clicked" : "OK by Return");
        ASSERT_EQ(form.ActiveSheet(), form.Documents().At(1));
        ASSERT_TRUE(Eventually([&] { return main->isActiveWindow() && edB.Focused(); }));
        ASSERT_TRUE(KeysGoTo(main));
        // The dialog runs its own loop: it is answered from inside it, once
        // it has the keys; one that never gets them is not left waiting.
        bool pressed = false;
        int ticks = 0;
        QTimer answer;
        answer.setInterval(20);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            if (!FrmOpt || !FrmOpt->GetVisible()) return;
            QWidget* dialog = WidgetOf(*FrmOpt);
            if (!pressed && dialog->isActiveWindow() && dialog->windowHandle()->isExposed()) {
                pressed = true;
                if (byClick) {
                    QWidget* ok = WidgetOf(*FrmOpt->BtnOK);
                    ClickAt(ok->mapToGlobal(ok->rect().center()));
                } else {
                    X11Tap("Return");
                }
            }
            // Never answered, long after a busy machine would have.
            if (++ticks > 1500) FrmOpt->SetModalResult(mrCancel);
        });
        answer.start();
        // View > Options by its keys.
        X11Key("Alt_L", true);
        X11Tap("v");
        X11Key("Alt_L", false);
        X11Tap("o");
        ASSERT_TRUE(Eventually([&] { return pressed && !FrmOpt; })) << "the options dialog did not show or close";
        answer.stop();
        EXPECT_EQ(form.ActiveSheet(), form.Documents().At(1)) << "another tab is active";
        const std::string textA = EditorText(edA);
        EXPECT_TRUE(TypingReaches(edB)) << "the key did not reach b.pas";
        EXPECT_EQ(EditorText(edA), textA) << "the key landed in a.pas";
    }
}

TRect FrameOf(QWidget* window) {
    const TX11Window f = X11Frame(window->winId());
    return Bounds(f.X, f.Y, f.Width, f.Height);
}

// "a.pas": a unit whose one routine holds Statements lines.
std::string WriteUnit(TProgramOnX11& x11, int statements) {
    std::string source = "unit a;\ninterface\nimplementation\nprocedure X;\nbegin\n";
    for (int i = 0; i < statements; ++i) source += "x:=" + std::to_string(i) + ";\n";
    return x11.Write("a.pas", source + "end;\nend.\n");
}

// An IDE recorded in the settings whose compiler reports an error on line
// Line (from 1) of a.pas.
void RecordCompilerReportingLine(TProgramOnX11& x11, int line) {
    const std::string compiler =
        x11.Write("ide/Bin/DCC32.EXE", "#!/bin/sh\necho 'a.pas(" + std::to_string(line) + ") Error: x'\n");
    ::chmod(compiler.c_str(), 0755);
    TRegistry r;
    r.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(r.OpenKey("\\Software\\Borland\\Delphi\\5.0", true));
    r.WriteString("RootDir", x11.Dir / "ide");
}

// The caret's line across the editor, on the screen.
TRect CaretLineOf(TCodeEdit& ed) {
    const TPoint at = ClientToScreen(ed, TPoint{0, ed.GetCaretXY().Y});
    return Bounds(at.X, at.Y, ed.GetClientWidth(), ed.GetLineHeight());
}

void ResultsBesideTheTextOnX11() {
    TProgramOnX11 x11;
    ASSERT_TRUE(x11.Opened);
    const std::string unit = WriteUnit(x11, 60);
    TFrmFmt form(nullptr);
    QWidget* main = ShowOnX11(form);
    form.OpenFile(unit);
    TCodeEdit& ed = form.ActiveEditor();
    struct TCase {
        const char* Name;
        // The main window's bounds; empty: where it opened (in the middle
        // of the screen, with no room beside it).
        TRect Main;
        // The caret's line from the top of the view, or from its bottom
        // when negative.
        int Line;
    };
    const TCase cases[] = {
        {"the caret near the top", TRect{}, 2},
        {"the caret near the bottom", TRect{}, -2},
        {"room beside the main window", Bounds(20, 40, 480, 600), -2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        if (!c.Main.IsEmpty()) {
            const QRect bounds(c.Main.Left, c.Main.Top, c.Main.Width(), c.Main.Height());
            form.SetBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
            ASSERT_TRUE(Eventually([&] { return main->geometry() == bounds; }));
        }
        form.GotoLine(int(ed.GetTopLine()) + (c.Line >= 0 ? c.Line : ed.GetVisibleLines() + c.Line));
        ed.SetFocus();
        ASSERT_TRUE(Eventually([&] { return main->isActiveWindow() && ed.Focused(); }));
        ASSERT_TRUE(KeysGoTo(main));
        X11Tap("F9");
        ASSERT_TRUE(Eventually([&] { return FrmResults && FrmResults->GetVisible(); }));
        QWidget* results = WidgetOf(*FrmResults);
        ASSERT_TRUE(Eventually([&] { return results->windowHandle()->isExposed(); }));
        const TRect line = CaretLineOf(ed);
        auto free = [&] {
            const TRect frame = FrameOf(results);
            return ::testing::AssertionResult(IntersectRect(frame, line).IsEmpty())
                   << "the results window (" << frame.Left << "," << frame.Top << " " << frame.Width() << "x"
                   << frame.Height() << ") covers the caret's line (at " << line.Top << ")";
        };
        EXPECT_TRUE(Eventually([&] { return bool(free()); }));
        EXPECT_TRUE(Eventually([&] { return main->isActiveWindow() && ed.Focused(); }));
        const std::string before = EditorText(ed);
        EXPECT_TRUE(TypingReaches(ed)) << "the key after F9 was lost";
        X11Tap("BackSpace");
        ASSERT_TRUE(Eventually([&] { return EditorText(ed) == before; }));
        // Still there once the keys went through.
        EXPECT_TRUE(free());
        if (!c.Main.IsEmpty()) {
            EXPECT_GE(FrameOf(results).Left, FrameOf(main).Right) << "not beside the main window";
        }
        // The next F9 formats without asking to save first.
        ed.SetModified(false);
        FrmResults->Close();
    }
}

// The syntax check shows the results window when it starts and puts the
// caret on the first error's line when the compiler is done: the window
// moves off that line then.
void FirstErrorLineFreeOnX11() {
    TProgramOnX11 x11;
    ASSERT_TRUE(x11.Opened);
    const std::string unit = WriteUnit(x11, 60);
    RecordCompilerReportingLine(x11, 62);
    TFrmFmt form(nullptr);
    QWidget* main = ShowOnX11(form);
    form.OpenFile(unit);
    TCodeEdit& ed = form.ActiveEditor();
    form.GotoLine(0);
    ed.SetFocus();
    ASSERT_TRUE(Eventually([&] { return main->isActiveWindow() && ed.Focused(); }));
    ASSERT_TRUE(KeysGoTo(main));
    X11Tap("F4");
    ASSERT_TRUE(Eventually([&] { return FrmResults && FrmResults->GetVisible() && !FrmResults->Running(); }));
    ASSERT_TRUE(Eventually([&] { return ed.GetSelLine() == 61; })) << "the caret is not on the error's line";
    QWidget* results = WidgetOf(*FrmResults);
    const TRect line = CaretLineOf(ed);
    EXPECT_TRUE(Eventually([&] { return IntersectRect(FrameOf(results), line).IsEmpty(); }))
        << "the results window covers the first error's line (at " << line.Top << ")";
    EXPECT_TRUE(Eventually([&] { return main->isActiveWindow() && ed.Focused(); }));
}

// With the main window maximized under a window manager there is no room
// beside it: the results window stands over the text, in the half away from
// the caret's line and off the status bar, the first time it shows (before
// the desktop has ever framed it) and every time after.
void FirstErrorLineFreeMaximizedOnX11() {
    TProgramOnX11 x11;
    ASSERT_TRUE(x11.Opened);
    const std::string unit = WriteUnit(x11, 120);
    TFrmFmt form(nullptr);
    QWidget* main = ShowOnX11(form);
    form.SetWindowState(wsMaximized);
    ASSERT_TRUE(Eventually([&] { return main->isMaximized() && main->width() >= 1000; }));
    form.OpenFile(unit);
    TCodeEdit& ed = form.ActiveEditor();
    QWidget* status = WidgetOf(*form.Stat);
    // The error is reported on a line near the bottom of the view, while the
    // caret stands at the top.
    ASSERT_TRUE(Eventually([&] { return ed.GetVisibleLines() > 20; }));
    const int errorLine = ed.GetVisibleLines() - 2;  // from 1
    RecordCompilerReportingLine(x11, errorLine);
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        form.GotoLine(run == 1 ? errorLine - 1 : 0);
        ed.SetFocus();
        ASSERT_TRUE(Eventually([&] { return main->isActiveWindow() && ed.Focused(); }));
        ASSERT_TRUE(KeysGoTo(main));
        X11Tap("F4");
        ASSERT_TRUE(Eventually([&] { return FrmResults && FrmResults->GetVisible() && !FrmResults->Running(); }));
        ASSERT_TRUE(Eventually([&] { return ed.GetSelLine() == errorLine - 1; }))
            << "the caret is not on the error's line";
        QWidget* results = WidgetOf(*FrmResults);
        ASSERT_TRUE(Eventually([&] { return results->windowHandle()->isExposed(); }));
        const TRect line = CaretLineOf(ed);
        const QPoint barAt = status->mapToGlobal(QPoint(0, 0));
        const TRect bar = Bounds(barAt.x(), barAt.y(), status->width(), status->height());
        auto clear = [&] {
            const TRect frame = FrameOf(results);
            if (!IntersectRect(frame, line).IsEmpty())
                return ::testing::AssertionFailure() << "the results window (" << frame.Left << "," << frame.Top << " "
                                                     << frame.Width() << "x" << frame.Height()
                                                     << ") covers the caret's line (at " << line.Top << ")";
            if (!IntersectRect(frame, bar).IsEmpty())
                return ::testing::AssertionFailure() << "the results window (" << frame.Top << " to " << frame.Bottom
                                                     << ") covers the status bar (at " << bar.Top << ")";
            return ::testing::AssertionSuccess();
        };
        // Where the desktop has put it in answer to the program's last
        // placing (the one for the caret's move to the error).
        ASSERT_TRUE(Eventually([&] { return FrmResults->GetPlacingAnswered(); }));
        EXPECT_TRUE(clear());
        EXPECT_FALSE(FrmResults->PlacedByUser()) << "the desktop's framing counted as the user's move";
        EXPECT_TRUE(Eventually([&] { return main->isActiveWindow() && ed.Focused(); }));
        const std::string before = EditorText(ed);
        EXPECT_TRUE(TypingReaches(ed)) << "the key after F4 was lost";
        X11Tap("BackSpace");
        ASSERT_TRUE(Eventually([&] { return EditorText(ed) == before; }));
        ed.SetModified(false);
        FrmResults->Close();
    }
}

// Whether the process Pid is stopped (by a signal).
bool ProcessStopped(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const size_t name = line.rfind(')');
    return name != std::string::npos && name + 2 < line.size() && line[name + 2] == 'T';
}

// Holds the window manager (of process Pid) still while it lives, so that
// it answers nothing the program asks meanwhile; nothing without one. It is
// stopped between two of its tasks: once it has caught up with everything
// it was told before, and has let go of the server (one stopped while it
// has the server to itself would stop everyone, the program too).
class THeldWindowManager {
public:
    explicit THeldWindowManager(pid_t pid) : FPid(pid) {
        if (!pid) return;
        if (!WindowManagerCaughtUp()) return;
        X11Sync();
        ::kill(pid, SIGSTOP);
        // The stop comes as soon as the system schedules it.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!(FHeld = ProcessStopped(pid)) && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
    }
    ~THeldWindowManager() {
        if (FPid) ::kill(FPid, SIGCONT);
    }
    // Whether it is held (or there is none to hold).
    bool Held() const { return !FPid || FHeld; }

private:
    pid_t FPid;
    bool FHeld = false;
};

// The program puts the results window elsewhere twice while the window
// manager has yet to answer (it is held still meanwhile): the window, still
// where it stood before, is where the program's own request left it, not
// the user's doing; and it ends where the program put it last. Once the
// desktop has answered, a move the program did not ask for is the user's,
// and stays theirs when the window shows again.
void ProgramOrUserPlacingOnX11() {
    TProgramOnX11 x11;
    ASSERT_TRUE(x11.Opened);
    TFrmResults results(nullptr);
    results.PlaceFrame(Bounds(40, 60, 420, 300));
    QWidget* window = ShowOnX11(results);
    ASSERT_TRUE(Eventually([&] { return results.GetPlacingAnswered(); }));
    EXPECT_FALSE(results.PlacedByUser()) << "shown where the program put it";
    auto inside = [&] {
        const TX11Window w = X11Window(window->winId());
        return Bounds(w.X, w.Y, w.Width, w.Height);
    };
    auto asked = [&] { return Bounds(results.GetLeft(), results.GetTop(), results.GetWidth(), results.GetHeight()); };
    const pid_t manager = WindowManagerPid();
    {
        THeldWindowManager held(manager);
        ASSERT_TRUE(held.Held()) << "the window manager did not stop";
        for (const TRect& frame : {Bounds(500, 100, 440, 320), Bounds(300, 380, 400, 280)}) {
            results.PlaceFrame(frame);
            EXPECT_FALSE(results.PlacedByUser()) << "the program's own placing, unanswered, counted as the user's";
            // Nobody stands between: the server has put it there already.
            if (!manager) {
                EXPECT_EQ(inside(), asked());
            }
        }
        if (manager) {
            EXPECT_FALSE(results.GetPlacingAnswered()) << "answered by a window manager held still";
        }
    }
    ASSERT_TRUE(Eventually([&] { return results.GetPlacingAnswered(); }));
    EXPECT_FALSE(results.PlacedByUser());
    EXPECT_EQ(inside(), asked()) << "not where the program put it last";

    // The user drags it elsewhere.
    const TRect placed = inside();
    X11MoveAsUser(window->winId(), placed.Left - 250, placed.Top - 300);
    ASSERT_TRUE(WindowManagerCaughtUp());
    ASSERT_EQ(inside(), Bounds(placed.Left - 250, placed.Top - 300, placed.Width(), placed.Height()))
        << "the window did not move";
    EXPECT_TRUE(results.PlacedByUser()) << "the user's move did not count";
    // Closed and shown again (as the next command shows it), still theirs,
    // also while the window manager has yet to show it.
    results.Close();
    ASSERT_TRUE(Eventually([&] { return !X11Window(window->winId()).Mapped; }));
    {
        THeldWindowManager held(manager);
        ASSERT_TRUE(held.Held()) << "the window manager did not stop";
        results.Show();
        EXPECT_TRUE(results.PlacedByUser()) << "showing the window again took the user's place from them";
    }
    ASSERT_TRUE(Eventually([&] { return window->windowHandle()->isExposed() && results.GetPlacingAnswered(); }));
    EXPECT_TRUE(results.PlacedByUser()) << "the window shown again took the user's place from them";
}

}  // namespace

TEST(WindowKeysOnX11, ResultsWindowIsTheUsersOnceTheDesktopHasAnsweredTheProgramWithAWindowManager) {
    if (ChildMode() == "x11") return ProgramOrUserPlacingOnX11();
    RunCurrentTestOnXvfb({.Layout = {}, .WindowManager = true});
}

TEST(WindowKeysOnX11, ResultsWindowIsTheUsersOnceTheDesktopHasAnsweredTheProgram) {
    if (ChildMode() == "x11") return ProgramOrUserPlacingOnX11();
    RunCurrentTestOnXvfb();
}

TEST(WindowKeysOnX11, ResultsWindowLeavesTheFirstErrorsLineFreeInAMaximizedWindow) {
    if (ChildMode() == "x11") return FirstErrorLineFreeMaximizedOnX11();
    RunCurrentTestOnXvfb({.Layout = {}, .WindowManager = true});
}

TEST(WindowKeysOnX11, ResultsWindowLeavesTheFirstErrorsLineFree) {
    if (ChildMode() == "x11") return FirstErrorLineFreeOnX11();
    RunCurrentTestOnXvfb();
}

TEST(WindowKeysOnX11, ResultsWindowLeavesTheCaretLineFree) {
    if (ChildMode() == "x11") return ResultsBesideTheTextOnX11();
    RunCurrentTestOnXvfb();
}

TEST(WindowKeysOnX11, ResultsWindowLeavesTheCaretLineFreeWithAWindowManager) {
    if (ChildMode() == "x11") return ResultsBesideTheTextOnX11();
    RunCurrentTestOnXvfb({.Layout = {}, .WindowManager = true});
}

TEST(WindowKeysOnX11, OptionsOkLeavesTheKeysInTheTabTheUserWasIn) {
    if (ChildMode() == "x11") return OptionsOkOnX11();
    RunCurrentTestOnXvfb();
}

TEST(WindowKeysOnX11, OptionsOkLeavesTheKeysInTheTabTheUserWasInWithAWindowManager) {
    if (ChildMode() == "x11") return OptionsOkOnX11();
    RunCurrentTestOnXvfb({.Layout = {}, .WindowManager = true});
}
