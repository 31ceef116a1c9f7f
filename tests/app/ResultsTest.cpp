// The results window with the real main window: the line forms a
// double-click reads, the results list shared with the formatter host and
// the "&Results..." command, and the compiler runner with fake compilers
// (shell scripts) driven from the event loop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <memory>

#include "app/bfl.h"
#include "app/fmt.h"
#include "app/Document.h"
#include "app/result.h"
#include "app/synglb.h"
#include "editor/CodeEdit.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Registry.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/WindowServices.h"
#include "support/KeyPress.h"
#include "support/TempDir.h"

namespace {

// Each test gets its own temporary folder as home, an empty registry store, a dialog script that
// logs every prompt to prompts.log in that folder, and a new main window. Teardown undoes this in
// reverse order.
class Results : public ::testing::Test {
protected:
    void SetUp() override {
        Dir.UseAsHome();
        RegistryStore::Reset();
        SetDialogScript("", Dir / "prompts.log");
        Form = std::make_unique<TFrmFmt>(nullptr);
    }
    void TearDown() override {
        // The form goes first, while the dialog script and the registry store are still set up for
        // anything it does on the way out. In the test that resets Form itself, this reset does
        // nothing.
        Form.reset();
        ClearDialogScript();
        RegistryStore::Reset();
    }

    // Parent folders are made first, so names such as "p/sub/Other.pas" work. Binary mode writes
    // "\n" exactly as given. With Executable set, mode 0755 lets the runner start the file as a
    // fake compiler. Returns the full path.
    std::string Write(const std::string& name, const std::string& text, bool executable = false) {
        const std::string path = Dir / name;
        ForceDirectories(ExtractFilePath(path));
        std::ofstream(path, std::ios::binary) << text;
        if (executable) ::chmod(path.c_str(), 0755);
        return path;
    }
    // Reads the lines of the results window's list, in order. FrmResults must already exist, made
    // by NeedResults or by the command.
    std::vector<std::string> Items() {
        std::vector<std::string> out;
        const TStrings& items = FrmResults->FmRes->GetItems();
        for (int i = 0; i < items.GetCount(); ++i) out.push_back(items[i]);
        return out;
    }
    // Reads the form's own result list. Tests compare it with Items to show that the window and
    // the host see one list.
    std::vector<std::string> HostResults() {
        std::vector<std::string> out;
        for (int i = 0; i < Form->ResultList().Lines().GetCount(); ++i) out.push_back(Form->ResultList().Lines()[i]);
        return out;
    }
    // Lets the event loop run until Done holds (or a generous limit passes).
    static bool Pump(const std::function<bool()>& done) {
        // Makes up to 30000 rounds of message processing, each followed by a 1 ms sleep, so it
        // waits at least about 30 seconds before giving up.
        for (int i = 0; i < 30000 && !done(); ++i) {
            GetApplication().ProcessMessages();
            ::usleep(1000);
        }
        // Done is asked once more, so a condition that came true in the last round still counts.
        return done();
    }
    // Runs Argv through the results window to its end; the exit code.
    int RunToEnd(const std::vector<std::string>& argv) {
        // Starts at -100, so a run whose callback never fires shows up as a wrong exit code.
        int code = -100;
        bool ended = false;
        EXPECT_TRUE(FrmResults->RunCaptured(argv, [&](int c) {
            code = c;
            ended = true;
        }));
        // The run still counts as running straight after it starts. Its end is seen only while the
        // event loop is pumped.
        EXPECT_TRUE(FrmResults->Running());
        EXPECT_TRUE(Pump([&] { return ended; }));
        EXPECT_FALSE(FrmResults->Running());
        return code;
    }

    TTempDir Dir;
    std::unique_ptr<TFrmFmt> Form;
};

TEST_F(Results, DoubleClickGoesToTheLineALineNames) {
    std::string text;
    for (int i = 1; i <= 60; ++i) text += "line " + std::to_string(i) + "\n";
    Form->OpenFile(Write("unit1.pas", text));
    TFrmResults& w = Form->NeedResults();
    struct Case {
        std::string Item;
        int Caret;   // 0-based line afterwards; 5 = not moved
        bool Closes;
    };
    const Case cases[] = {
        {"Possible error on line 12", 11, true},
        {"/src/unit1.pas(40) Error: Undeclared identifier", 39, true},
        {"Possible error on line 7 in unit1.pas(40)", 0, true},  // read as the formatter's form: no number
        {"Possible error on line abc", 0, true},         // no number: the first line
        {"unit1.pas(x) Hint: text", 0, true},
        {"unit1.pas completed", 5, false},
        {"a ( without its partner", 5, false},
        {"a ) before ( the other", 5, false},
    };
    for (const Case& c : cases) {
        Form->GotoLine(5);
        // This brings the form's caret line to 5 as well, so both the editor's selection and the
        // form's caret line are checked against the same start.
        Form->UpdateCaretStatus();
        w.FmRes->GetItems().Clear();
        w.FmRes->GetItems().Add(c.Item);
        // The window is shown before each double-click, so Closes is measured as the window being
        // hidden afterwards.
        w.Show();
        w.FmRes->SetItemIndex(0);
        w.FmResDblClick(w.FmRes);
        EXPECT_EQ(Form->ActiveSheet()->Editor->GetSelLine(), c.Caret) << c.Item;
        EXPECT_EQ(Form->GetCaretLine(), c.Caret) << c.Item;
        EXPECT_EQ(w.GetVisible(), !c.Closes) << c.Item;
    }
    // Nothing selected: nothing happens.
    Form->GotoLine(5);
    w.Show();
    // Index -1 is no selection at all.
    w.FmRes->SetItemIndex(-1);
    w.FmResDblClick(w.FmRes);
    EXPECT_EQ(Form->ActiveSheet()->Editor->GetSelLine(), 5);
    EXPECT_TRUE(w.GetVisible());
}

// The project is opened again before each case, so the active file starts as proj.dpr. A file name
// in an item is looked for relative to the checked file's folder ("p") or taken in full. An item
// with no name takes its file from the first " completed" line after it.
TEST_F(Results, ALineOfAnotherFileGoesToThatFile) {
    std::string text;
    for (int i = 1; i <= 30; ++i) text += "line " + std::to_string(i) + "\n";
    const std::string project = Write("p/proj.dpr", text);
    const std::string unit = Write("p/Unit2.pas", text);
    const std::string other = Write("p/sub/Other.pas", text);
    Form->OpenFile(project);
    TFrmResults& w = Form->NeedResults();
    struct Case {
        std::vector<std::string> Items;  // the first is double-clicked
        std::string File;                // the active file afterwards
        int Caret;
    };
    const Case cases[] = {
        // A compiler's message on a unit the checked file uses, named
        // relative to the checked file's folder, or in full.
        {{"Unit2.pas(7) Error: Identifier not found \"y\""}, unit, 6},
        {{other + "(9) Error: Identifier not found \"y\""}, other, 8},
        // A batch run: a unit's messages come before its " completed".
        {{"Possible error on line 12", unit + " completed", project + " completed"}, unit, 11},
        {{"Possible error on line 4", project + " completed"}, project, 3},
        // A name that names no file: the active file, as before.
        {{"Gone.pas(5) Error: text"}, project, 4},
    };
    for (const Case& c : cases) {
        Form->OpenFile(project);
        Form->GotoLine(20);
        w.FmRes->GetItems().Clear();
        for (const std::string& item : c.Items) w.FmRes->GetItems().Add(item);
        w.Show();
        w.FmRes->SetItemIndex(0);
        w.FmResDblClick(w.FmRes);
        EXPECT_EQ(Form->GetActiveFileName(), c.File) << c.Items[0];
        EXPECT_EQ(Form->ActiveSheet()->Editor->GetSelLine(), c.Caret) << c.Items[0];
    }
    // Three pages, not more, show that a file already open is switched to rather than opened a
    // second time.
    EXPECT_EQ(Form->PgeCtrl->GetPageCount(), 3);  // each file opened once
}

TEST_F(Results, EnterOnALineGoesWhereADoubleClickDoes) {
    std::string text;
    for (int i = 1; i <= 20; ++i) text += "line " + std::to_string(i) + "\n";
    Form->OpenFile(Write("unit1.pas", text));
    TFrmResults& w = Form->NeedResults();
    w.FmRes->GetItems().Clear();
    w.FmRes->GetItems().Add("Possible error on line 12");
    w.Show();
    w.FmRes->SetItemIndex(0);
    // The list gets the focus, and events are processed, so the Return key reaches the list rather
    // than another control.
    w.FmRes->SetFocus();
    QApplication::processEvents();
    PressKey(w, Qt::Key_Return, "\r");
    EXPECT_EQ(Form->ActiveSheet()->Editor->GetSelLine(), 11);
    EXPECT_FALSE(w.GetVisible());
}

// FrmResults stays null until the command makes the window. Lines the form added before that
// appear in the new window.
TEST_F(Results, OneListForTheHostAndTheWindow) {
    Form->ResultList().Add("before the window");
    EXPECT_EQ(FrmResults, nullptr);
    TMenuItem* command = Form->MenuItem("mnuResults");
    ASSERT_NE(command, nullptr);
    command->Click();
    ASSERT_NE(FrmResults, nullptr);
    EXPECT_TRUE(FrmResults->GetVisible());
    EXPECT_EQ(FrmResults->GetCaption(), "Format Results");
    EXPECT_EQ(Items(), std::vector<std::string>{"before the window"});

    Form->ResultList().Add("Possible error on line 3");
    // The two views are compared after Refresh.
    Form->ResultList().Refresh();
    EXPECT_EQ(Items(), HostResults());
    EXPECT_EQ(Items().size(), 2u);
    // This button empties the host's list as well as the window's. Clearing the host's list also
    // empties the window.
    FrmResults->BitBtnw1->Click();
    EXPECT_TRUE(Items().empty());
    EXPECT_TRUE(HostResults().empty());
    Form->ResultList().Add("x");
    Form->ResultList().Clear();
    EXPECT_TRUE(Items().empty());
    EXPECT_TRUE(HostResults().empty());

    // Kept: the command shows the same window again.
    TFrmResults* first = FrmResults;
    // Close only hides the window, so the command shows the same object again rather than making a
    // new one.
    FrmResults->BtnClose->Click();
    EXPECT_FALSE(FrmResults->GetVisible());
    command->Click();
    EXPECT_EQ(FrmResults, first);
    EXPECT_TRUE(FrmResults->GetVisible());
    // The buttons stay in the middle of the bottom panel.
    FrmResults->SetBounds(FrmResults->GetLeft(), FrmResults->GetTop(), 600, 300);
    // Centred means equal margins: a panel 200 wide inside a bottom panel 590 wide must have Left
    // 195.
    EXPECT_EQ(FrmResults->Panel1->GetLeft() * 2 + FrmResults->Panel1->GetWidth(), FrmResults->Pan->GetWidth());
    // Escape closes it, from its list too.
    FrmResults->FmRes->SetFocus();
    QApplication::processEvents();
    PressKey(*FrmResults, Qt::Key_Escape, QStringLiteral("\x1b"));
    EXPECT_FALSE(FrmResults->GetVisible());
}

TEST_F(Results, RunnerShowsEverythingTheCompilerWrote) {
    // The fake compiler prints its argument count and its first argument in brackets. It then
    // prints a line ending in CR LF and a line holding a NUL byte, writes to stderr, prints a last
    // line with no line break, and exits with 3. The expected list shows the CR and the NUL
    // dropped, stderr merged in, the unterminated line kept, and the earlier "old" line gone.
    const std::string script = Write("fake-dcc32",
                                     "#!/bin/sh\n"
                                     "printf 'args=%s\\n' \"$#\"\n"
                                     "printf '[%s]\\n' \"$1\"\n"
                                     "printf 'unit1.pas(12) Error: Undeclared identifier\\r\\n'\n"
                                     "printf 'a\\000b\\n'\n"
                                     "echo to-stderr >&2\n"
                                     "printf 'no break at the end'\n"
                                     "exit 3\n",
                                     true);
    Form->NeedResults();
    Form->ResultList().Add("old");
    // One argument, however it looks: no shell ever reads it.
    const std::string file = Dir / "my unit's $(touch made).pas";
    EXPECT_EQ(RunToEnd({script, file}), 3);
    const std::vector<std::string> expected = {"args=1", "[" + file + "]", "unit1.pas(12) Error: Undeclared identifier",
                                               "ab", "to-stderr", "no break at the end"};
    EXPECT_EQ(Items(), expected);
    EXPECT_EQ(HostResults(), expected);
    EXPECT_FALSE(FileExists(Dir / "made"));
    EXPECT_FALSE(FileExists(file));

    // A second run after the first has ended is fine; silence empties the list.
    const std::string silent = Write("silent", "#!/bin/sh\nexit 0\n", true);
    // Each run empties the list before it starts, so a run that prints nothing leaves the list
    // empty.
    EXPECT_EQ(RunToEnd({silent}), 0);
    EXPECT_TRUE(Items().empty());
}

// The script prints 30000 numbered lines, then one line of 200000 "x" characters, so 30001 items
// must arrive. This checks that no line is lost, split or merged across pipe reads.
TEST_F(Results, LongOutputArrivesWhole) {
    const std::string script =
        Write("long", "#!/bin/sh\nseq 1 30000\nhead -c 200000 /dev/zero | tr '\\000' x\necho\n", true);
    Form->NeedResults();
    EXPECT_EQ(RunToEnd({script}), 0);
    std::vector<std::string> items = Items();
    ASSERT_EQ(items.size(), 30001u);
    for (int i = 0; i < 30000; ++i)
        if (items[size_t(i)] != std::to_string(i + 1)) FAIL() << "line " << i << ": " << items[size_t(i)];
    EXPECT_EQ(items.back(), std::string(200000, 'x'));
}

// The script writes "out", closes stdout and stderr, marks this with "$1.closed", then waits for
// "$1" before exiting with 5. The runner must wait for the exit without blocking. If message
// processing blocked on the child, Write("go") would never be reached and the test would hang.
TEST_F(Results, AChildThatClosesItsOutputEarlyIsWaitedForWithoutBlocking) {
    // The child goes on until the test, which runs the event loop, lets it.
    const std::string script =
        Write("early",
              "#!/bin/sh\n"
              "echo out\n"
              "exec >&- 2>&-\n"
              ": > \"$1.closed\"\n"
              "while [ ! -e \"$1\" ]; do sleep 0.01; done\n"
              "exit 5\n",
              true);
    TFrmResults& w = Form->NeedResults();
    int code = -1;
    ASSERT_TRUE(w.RunCaptured({script, Dir / "go"}, [&](int c) { code = c; }));
    ASSERT_TRUE(Pump([&] { return FileExists(Dir / "go.closed"); }));
    // The closed output is seen now; the child is still there.
    for (int i = 0; i < 20; ++i) {
        GetApplication().ProcessMessages();
        ::usleep(1000);
    }
    EXPECT_TRUE(w.Running());
    Write("go", "");
    EXPECT_TRUE(Pump([&] { return !w.Running(); }));
    EXPECT_EQ(code, 5);
    EXPECT_EQ(Items(), std::vector<std::string>{"out"});
}

TEST_F(Results, AProgramThatDoesNotStartIsReportedInTheList) {
    TFrmResults& w = Form->NeedResults();
    bool called = false;
    // Starting fails at once. The error text goes into the list shared with the host, and the
    // callback is never called, not even after later message processing.
    EXPECT_FALSE(w.RunCaptured({Dir / "Bin/DCC32.EXE", "unit1.pas"}, [&](int) { called = true; }));
    EXPECT_FALSE(w.Running());
    const std::string expected = "Error launching process: Program not found: " + Dir / "Bin/DCC32.EXE";
    EXPECT_EQ(Items(), std::vector<std::string>{expected});
    EXPECT_EQ(HostResults(), Items());
    GetApplication().ProcessMessages();
    EXPECT_FALSE(called);
}

TEST_F(Results, ASecondRunIsRefusedAndTheChildEndsWithTheProgram) {
    // The script writes its own pid and then execs sleep, so the pid file names the sleeping
    // process itself.
    const std::string script = Write("slow", "#!/bin/sh\necho $$ > \"$1\"\nexec sleep 60\n", true);
    const std::string pidFile = Dir / "pid";
    TFrmResults& w = Form->NeedResults();
    Form->ResultList().Add("kept");
    bool called = false;
    ASSERT_TRUE(w.RunCaptured({script, pidFile}, [&](int) { called = true; }));
    // The file can exist before the number is written into it, so the test also waits for
    // non-empty contents.
    ASSERT_TRUE(Pump([&] { return FileExists(pidFile) && !Trim(ReadFileBytes(pidFile)).empty(); }));
    const pid_t pid = pid_t(StrToInt(Trim(ReadFileBytes(pidFile))));
    // Signal 0 only checks that the process exists.
    EXPECT_EQ(::kill(pid, 0), 0);

    // While a run is going, a second start is refused. It adds no error line, and its script never
    // runs, so pid2 is never written.
    EXPECT_FALSE(w.RunCaptured({script, Dir / "pid2"}));
    EXPECT_TRUE(w.Running());
    EXPECT_EQ(Items(), std::vector<std::string>{"kept"});

    // The program ends: the main window takes the results window with it.
    Form.reset();
    EXPECT_EQ(FrmResults, nullptr);
    // kill succeeds on a child that has ended but was not waited for. ESRCH therefore shows the
    // child was ended and also reaped when the form went away.
    EXPECT_EQ(::kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
    GetApplication().ProcessMessages();
    EXPECT_FALSE(called);
    EXPECT_FALSE(FileExists(Dir / "pid2"));
}

TEST_F(Results, CompilerStandInReportsTheLineADoubleClickFinds) {
    if (FreePascalCompiler().empty()) GTEST_SKIP() << "fpc is not installed";
    const std::string unit = Write("src/Unit1.pas",
                                   "unit Unit1;\ninterface\nimplementation\nprocedure P;\nbegin\n"
                                   "  Undeclared := 1;\n"  // line 6
                                   "end;\nend.\n");
    Form->OpenFile(unit);
    TFrmResults& w = Form->NeedResults();
    RunToEnd({BRISKO_BINARY_DIR "/brisko-dcc32", unit});
    int error = -1;
    for (int i = 0; i < w.FmRes->GetItems().GetCount() && error < 0; ++i)
        if (ContainsText(w.FmRes->GetItems()[i], "Error:")) error = i;
    ASSERT_GE(error, 0);
    EXPECT_TRUE(StartsStr("Unit1.pas(6) Error:", w.FmRes->GetItems()[error])) << w.FmRes->GetItems()[error];
    w.FmRes->SetItemIndex(error);
    w.FmResDblClick(w.FmRes);
    EXPECT_EQ(Form->ActiveSheet()->Editor->GetSelLine(), 5);
    // The src folder still holds only the unit after the compile.
    EXPECT_EQ(ListFolder(Dir / "src", false), std::vector<std::string>{"Unit1.pas"});  // nothing written beside it
}

// ResultsPlace takes the window size, the main window, the screen area, the text rectangle and the
// caret line to keep clear. Each case also checks that the result never overlaps that line.
TEST(ResultsPlace, BesideUnderOrOverTheMainWindowElseOverTheHalfOfTheTextAwayFromTheCaretLine) {
    const TSize size{443, 327};
    const TRect screen = Bounds(0, 0, 1024, 768);
    const TRect centred = Bounds(192, 167, 640, 434);  // 192 on either side, 167 under and over
    const TRect whole = Bounds(0, 0, 1024, 768);        // maximized
    // The text's part of a main window: under its menu and toolbar, above
    // its status bar, left of the scroll bar.
    auto text = [](const TRect& main) { return Rect(main.Left + 2, main.Top + 90, main.Right - 18, main.Bottom - 22); };
    struct TCase {
        const char* Name;
        TRect Main, Area, Keep, Place;
    };
    // For "room on the left only", the right side leaves 4 pixels, so the window goes left at
    // 520-443=77. Top 500 plus 327 would pass 768, so it is pulled up to 441. With no caret line
    // on a centred main window, neither side has 443 pixels, so it goes under at y=601. It is cut
    // to the 167 pixels there, and right-aligned at 192+640-443=389.
    const TCase cases[] = {
        {"room on the right", Bounds(0, 0, 500, 400), screen, Bounds(4, 350, 492, 16), Bounds(500, 0, 443, 327)},
        {"room on the left only", Bounds(520, 500, 500, 400), screen, Bounds(524, 550, 492, 16),
         Bounds(77, 441, 443, 327)},
        // Under it, made as short as the room there, rather than over the
        // text.
        {"no caret line", centred, screen, TRect{}, Bounds(389, 601, 443, 167)},
        {"caret line near the top", centred, screen, Bounds(196, 230, 632, 16), Bounds(389, 601, 443, 167)},
        {"caret line near the bottom", centred, screen, Bounds(196, 560, 632, 16), Bounds(389, 601, 443, 167)},
        {"more room over it than under", Bounds(192, 367, 640, 300), screen, TRect{}, Bounds(389, 40, 443, 327)},
        {"a narrower room beside it is larger", Bounds(300, 100, 424, 600), screen, TRect{},
         Bounds(724, 100, 300, 327)},
        // Over the text, in the half away from the caret's line, off the
        // menu, the toolbar and the status bar.
        {"rooms too small to hold it: over the text", Bounds(100, 100, 824, 600), screen, Bounds(104, 560, 816, 16),
         Bounds(463, 190, 443, 327)},
        {"maximized, no caret line", whole, screen, TRect{}, Bounds(563, 419, 443, 327)},
        {"maximized, caret line high", whole, screen, Bounds(0, 300, 1024, 16), Bounds(563, 419, 443, 327)},
        {"maximized, caret line low", whole, screen, Bounds(0, 600, 1024, 16), Bounds(563, 90, 443, 327)},
        {"maximized, caret line on the last line", whole, screen, Bounds(0, 730, 1024, 16), Bounds(563, 90, 443, 327)},
        {"room under it", Bounds(0, 0, 1024, 400), screen, Bounds(0, 100, 1024, 16), Bounds(581, 400, 443, 327)},
        {"a short text: as tall as the room under the line", Bounds(0, 0, 1024, 620), screen,
         Bounds(0, 300, 1024, 16), Bounds(563, 316, 443, 282)},
        {"a text too short for either half: the larger side of the line", Bounds(0, 0, 1024, 400),
         Bounds(0, 0, 1024, 400), Bounds(0, 226, 1024, 16), Bounds(563, 0, 443, 226)},
        {"a second screen", Bounds(1100, 50, 1024, 700), Bounds(1024, 0, 1280, 1024), Bounds(1100, 700, 1024, 16),
         Bounds(1681, 750, 443, 274)},
    };
    for (const TCase& c : cases) {
        const TRect r = ResultsPlace(size, c.Main, c.Area, text(c.Main), c.Keep);
        EXPECT_EQ(r, c.Place) << c.Name << ": " << r.Left << "," << r.Top << " " << r.Width() << "x" << r.Height();
        EXPECT_TRUE(IntersectRect(r, c.Keep).IsEmpty()) << c.Name;
    }
    // Without a text (no tab), the main window stands for it.
    EXPECT_EQ(ResultsPlace(size, whole, screen, TRect{}, TRect{}), Bounds(581, 441, 443, 327));
}

// Shown by the program, the window leaves the caret's line free; once the
// user has moved it, it stays where they put it.
TEST_F(Results, ShownBesideTheTextUntilTheUserPutsItElsewhere) {
    Form->Show();
    std::string text;
    for (int i = 0; i < 200; ++i) text += "line " + std::to_string(i) + "\n";
    Form->OpenFile(Write("a.pas", text));
    TCodeEdit& ed = Form->ActiveEditor();
    QApplication::processEvents();
    QWidget* results = nullptr;
    auto frame = [&] { return results->frameGeometry(); };
    auto caretLine = [&] {
        const TPoint at = ClientToScreen(ed, TPoint{0, ed.GetCaretXY().Y});
        return QRect(at.X, at.Y, ed.GetClientWidth(), ed.GetLineHeight());
    };
    // The caret is tried on the first line and on the second-last visible line, so both halves of
    // the text are exercised.
    for (int line : {0, ed.GetVisibleLines() - 2}) {
        Form->GotoLine(line);
        Form->ShowResults();
        QApplication::processEvents();
        results = static_cast<QWidget*>(FrmResults->GetHandle());
        ASSERT_TRUE(FrmResults->GetVisible());
        EXPECT_FALSE(frame().intersects(caretLine())) << "line " << line;
        EXPECT_FALSE(FrmResults->PlacedByUser());
    }
    const QRect placed = frame();
    // Moved by the user (through the desktop), closed, shown again: kept.
    results->move(3, 5);
    QApplication::processEvents();
    EXPECT_TRUE(FrmResults->PlacedByUser());
    const QRect chosen = frame();
    FrmResults->BtnClose->Click();
    Form->GotoLine(0);
    Form->ShowResults();
    QApplication::processEvents();
    EXPECT_EQ(frame(), chosen);
    EXPECT_NE(frame(), placed);
}

// The batch list is built from the active tab's project, which lists unit1.pas in its uses clause.
TEST_F(Results, BatchListOfTheActiveTab) {
    Write("p/unit1.pas", "unit unit1;\n");
    const std::string project = Write("p/proj.dpr", "program proj;\nuses\n  unit1 in 'unit1.pas';\nbegin\nend.\n");
    Form->OpenFile(project);
    std::unique_ptr<TBatchProject> active = ActiveBatchProject(*Form, *Form, *Form);
    TFrmBFL bfl(nullptr, *active);
    EXPECT_EQ(Form->LastFile, project);
    ASSERT_EQ(bfl.LstFiles->GetItems().GetCount(), 1);
    EXPECT_EQ(bfl.LstFiles->GetItems()[0], "unit1.pas");
    // The marker line changes the project, so the window asks to save it.
    SetDialogScript("Save As => " + Dir / "p/proj.BFL" + "\nSave changes to " + project + "? => Yes",
                    Dir / "prompts.log");
    // Saving the list writes the BFL file with CR LF line ends and inserts the marker line at the
    // top of the project. That changes the project, so the scripted "Yes" saves it, and the editor
    // is no longer modified afterwards.
    bfl.SaveBatchCompileList1Click(nullptr);
    EXPECT_EQ(Form->ActiveSheet()->Editor->GetParagraphStrings()[0], " // BFM " + Dir / "p/proj.BFL //");
    EXPECT_EQ(Form->ActiveSheet()->Editor->GetParagraphStrings()[1], "program proj;");
    EXPECT_EQ(ReadFileBytes(Dir / "p/proj.BFL"), "unit1.pas\r\n");
    EXPECT_EQ(ReadFileBytes(project),
              " // BFM " + Dir / "p/proj.BFL //\nprogram proj;\nuses\n  unit1 in 'unit1.pas';\nbegin\nend.\n");
    EXPECT_FALSE(Form->ActiveEditor().GetModified());
}

}  // namespace
