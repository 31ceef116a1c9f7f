// Scripted dialogs: how prompts find their rules, the safe answers when
// none matches, the log, and each dialog kind's answer. And the toolkit's
// open dialog itself, answered from inside its own loop: its read-only box
// and the columns of its file list; the font dialog, what it starts on and
// what it gives back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QThread>
#include <QTimer>
#include <QTreeView>

#include <fstream>
#include <functional>

#include "platform/core/FileUtils.h"
#include "platform/core/MessageBoxes.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "support/TempDir.h"

namespace {

struct ScriptFixture : ::testing::Test {
    TTempDir Dir;
    std::string LogFile = Dir / "prompts.log";
    void TearDown() override { ClearDialogScript(); }
    std::string LogText() { return FileExists(LogFile) ? ReadFileBytes(LogFile) : std::string(); }
};

TEST_F(ScriptFixture, RulesAreUsedInOrderThenTheLastMatchRepeats) {
    SetDialogScript(
        "# answers for two save prompts\n"
        "Save changes => Yes\n"
        "Save changes => No\n"
        "remove\\rZarad => Yes\n",
        LogFile);
    EXPECT_EQ(MessageDlg("Save changes to a.pas?", mtConfirmation, mbYesNoCancel), mrYes);
    EXPECT_EQ(MessageDlg("Save changes to b.pas?", mtConfirmation, mbYesNoCancel), mrNo);
    EXPECT_EQ(MessageDlg("Save changes to c.pas?", mtConfirmation, mbYesNoCancel), mrNo);
    EXPECT_EQ(MessageDlg("Are you sure you want to remove\rZarad Erov Uvovazari?", mtConfirmation, mbYesNo), mrYes);
    EXPECT_EQ(LogText(),
              "message: Save changes to a.pas? => Yes\n"
              "message: Save changes to b.pas? => No\n"
              "message: Save changes to c.pas? => No\n"
              "message: Are you sure you want to remove\\rZarad Erov Uvovazari? => Yes\n");
}

TEST_F(ScriptFixture, UnmatchedPromptsGetTheSafeAnswer) {
    SetDialogScript("", LogFile);
    struct Case {
        TMsgDlgButtons Buttons;
        int Expected;
    };
    const Case cases[] = {
        {mbYesNoCancel, mrCancel},
        {mbYesNo, mrNo},
        {mbOKCancel, mrCancel},
        {mbOK, mrOk},
        {mbAbort | mbRetry | mbIgnore, mrAbort},
    };
    for (const Case& c : cases) EXPECT_EQ(MessageDlg("anything", mtWarning, c.Buttons), c.Expected);
    std::string v = "kept";
    EXPECT_FALSE(InputQuery("Go to", "Line number:", v));
    EXPECT_EQ(v, "kept");
    EXPECT_EQ(InputBox("White Spaces", "Number of spaces:", "1"), "1");
    TOpenDialog od(nullptr);
    EXPECT_FALSE(od.Execute());
    EXPECT_NE(LogText().find("message: anything => Cancel [default]\n"), std::string::npos);
    EXPECT_NE(LogText().find("open: Open => Cancel [default]\n"), std::string::npos);
}

TEST_F(ScriptFixture, EachDialogKindTakesItsAnswer) {
    SetDialogScript(
        "Line number => 12\n"
        "Open => /tmp/a.pas|/tmp/b.pas\n"
        "Save As => /tmp/c.pas\n"
        "Font => DejaVu Sans Mono\n"
        "Color => $00FF00\n"
        "Print => OK\n",
        LogFile);
    std::string v;
    EXPECT_TRUE(InputQuery("Go to", "Line number:", v));
    EXPECT_EQ(v, "12");
    TOpenDialog od(nullptr);
    od.SetOptions(ofAllowMultiSelect);
    ASSERT_TRUE(od.Execute());
    EXPECT_EQ(od.GetFileName(), "/tmp/a.pas");
    EXPECT_EQ(od.GetFiles().GetCount(), 2);
    TSaveDialog sd(nullptr);
    ASSERT_TRUE(sd.Execute());
    EXPECT_EQ(sd.GetFileName(), "/tmp/c.pas");
    TFontDialog fd(nullptr);
    ASSERT_TRUE(fd.Execute());
    EXPECT_EQ(fd.GetFont().GetName(), "DejaVu Sans Mono");
    TColorDialog cd(nullptr);
    ASSERT_TRUE(cd.Execute());
    EXPECT_EQ(cd.GetColor(), 0x00FF00);
    TPrintDialog pd(nullptr);
    EXPECT_TRUE(pd.Execute());
}

TEST_F(ScriptFixture, AnOpenAnswerTicksTheReadOnlyBoxByItsMark) {
    SetDialogScript("Open => [ReadOnly] /tmp/a.pas\nOpen => /tmp/b.pas\n", LogFile);
    struct Case {
        TOpenOptions Before;
        bool ReadOnlyAfter;
    };
    // The box is there only when it is not hidden; a hidden one keeps the
    // flag as it was.
    const Case cases[] = {{0, true}, {ofReadOnly, false}, {ofHideReadOnly | ofReadOnly, true}};
    for (const Case& c : cases) {
        TOpenDialog od(nullptr);
        od.SetOptions(c.Before);
        ASSERT_TRUE(od.Execute());
        EXPECT_EQ(od.GetFileName().substr(0, 5), "/tmp/");
        EXPECT_EQ((od.GetOptions() & ofReadOnly) != 0, c.ReadOnlyAfter) << c.Before;
    }
    TOpenDialog fresh(nullptr);
    EXPECT_EQ(fresh.GetOptions(), TOpenOptions(ofHideReadOnly));
}

// Runs Act inside the open dialog's loop once it is shown, then answers it
// with Name chosen.
bool ExecuteAnswering(TOpenDialog& od, const std::string& name, const std::function<void(QFileDialog&)>& act) {
    GetApplication().Initialize();
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dlg) return;
        poll.stop();
        act(*dlg);
        // As typed into the name box.
        if (auto* edit = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) edit->setText(QString::fromStdString(name));
        QMetaObject::invokeMethod(dlg, "accept");
        // A dialog that did not take the answer is not left open.
        if (dlg->isVisible()) dlg->reject();
    });
    poll.start();
    return od.Execute();
}

TEST(Dialogs, OpenDialogShowsItsReadOnlyBoxAndEveryColumnWhole) {
    ClearDialogScript();
    // The toolkit's file dialog keeps its state in the configuration folder:
    // a home of its own, apart from the folder it lists.
    TTempDir home;
    home.UseAsHome();
    TTempDir dir;
    std::ofstream(dir / "a_unit_whose_name_is_longer_than_the_name_column_would_be.pas") << "unit a;";
    std::ofstream(dir / "b.pas") << "unit b;";
    ForceDirectories(dir / "sub");
    struct Case {
        TOpenOptions Options;
        bool Shown;
        bool Ticked;  // as it opens
        bool Click;
        bool ReadOnlyAfter;
    };
    const Case cases[] = {
        {ofHideReadOnly, false, false, false, false},
        {0, true, false, true, true},
        {ofReadOnly, true, true, true, false},
        {ofReadOnly, true, true, false, true},
    };
    for (const Case& c : cases) {
        TOpenDialog od(nullptr);
        od.SetFilter("Delphi Files|*.pas;*.dpr|All Files|*");
        od.SetInitialDir(dir.Path());
        od.SetOptions(c.Options);
        bool shown = false, ticked = false, whole = false;
        const bool ok = ExecuteAnswering(od, dir / "b.pas", [&](QFileDialog& dlg) {
            if (auto* box = dlg.findChild<QCheckBox*>(QStringLiteral("readOnlyBox"))) {
                shown = box->isVisible();
                ticked = box->isChecked();
                if (c.Click) box->click();
            }
            // Once the folder is read and laid out, every column is wider than
            // its widest entry's text.
            auto* list = dlg.findChild<QTreeView*>(QStringLiteral("treeView"));
            if (!list) return;
            auto wholeNow = [list] {
                const QAbstractItemModel& model = *list->model();
                bool all = model.rowCount(list->rootIndex()) == 3;
                for (int row = 0; row < model.rowCount(list->rootIndex()); ++row)
                    for (int column = 0; column < list->header()->count(); ++column) {
                        const QString text = model.index(row, column, list->rootIndex()).data().toString();
                        all = all && (list->header()->isSectionHidden(column) ||
                                      list->header()->sectionSize(column) > list->fontMetrics().horizontalAdvance(text));
                    }
                return all;
            };
            // The folder is read by a thread of the toolkit's: waited for.
            for (int i = 0; i < 2000 && !wholeNow(); ++i) {
                QApplication::processEvents();
                QThread::msleep(5);
            }
            whole = wholeNow();
        });
        ASSERT_TRUE(ok) << c.Options;
        EXPECT_EQ(od.GetFileName(), dir / "b.pas");
        EXPECT_EQ(shown, c.Shown) << c.Options;
        EXPECT_EQ(ticked, c.Ticked) << c.Options;
        EXPECT_EQ((od.GetOptions() & ofReadOnly) != 0, c.ReadOnlyAfter) << c.Options << " " << c.Click;
        EXPECT_TRUE(whole) << c.Options;
    }
}

// The file types the dialog offers read as the filter names them, with the
// masks in brackets once: added where the name does not end with them.
TEST(Dialogs, FileTypesShowTheirMasksOnce) {
    ClearDialogScript();
    TTempDir home;
    home.UseAsHome();
    TTempDir dir;
    std::ofstream(dir / "a.ini") << "[a]";
    TOpenDialog od(nullptr);
    od.SetFilter("Ini Files (*.ini)|*.ini|All Files (*.*)|*.*|Delphi Files|*.pas;*.dpr|Units (*.pas)|*.pas;*.inc|"
                 "Upper (*.PAS)|*.pas|Projects (*.dpr;*.dpk)|*.dpr;*.dpk");
    od.SetInitialDir(dir.Path());
    QStringList types;
    ASSERT_TRUE(ExecuteAnswering(od, dir / "a.ini", [&](QFileDialog& dlg) { types = dlg.nameFilters(); }));
    EXPECT_EQ(types.join(" | ").toStdString(),
              "Ini Files (*.ini) | All Files (*.*) | Delphi Files (*.pas *.dpr) | Units (*.pas) (*.pas *.inc) | "
              "Upper (*.PAS) (*.pas) | Projects (*.dpr *.dpk)");
}

// The toolkit's font dialog, answered from inside its loop once shown: what
// it starts on, then what is chosen in it before OK.
TEST(Dialogs, FontDialogStartsOnTheFaceShownAndKeepsWhatIsLeftAlone) {
    ClearDialogScript();
    GetApplication().Initialize();
    struct TCase {
        const char* Name;
        std::function<void(QFont&)> Change;  // null: OK at once
        const char* FontName;
        int Size;
        TFontStyles Style;
    };
    const TCase cases[] = {
        {"nothing changed", nullptr, "Courier New", 10, 0},
        {"a size", [](QFont& f) { f.setPointSize(14); }, "Courier New", 14, 0},
        {"bold",
         [](QFont& f) {
             f.setStyleName({});
             f.setBold(true);
         },
         "Courier New", 10, fsBold},
        {"a family", [](QFont& f) { f.setFamily(QStringLiteral("DejaVu Serif")); }, "DejaVu Serif", 10, 0},
    };
    for (const TCase& c : cases) {
        TFontDialog dialog(nullptr);
        TFont font;
        font.SetName("Courier New");
        font.SetSize(10);
        font.SetColor(clNavy);
        dialog.SetFont(font);
        QFont started;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dlg = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
            if (!dlg) return;
            poll.stop();
            started = dlg->currentFont();
            if (c.Change) {
                QFont chosen = started;
                c.Change(chosen);
                dlg->setCurrentFont(chosen);
            }
            dlg->accept();
        });
        poll.start();
        ASSERT_TRUE(dialog.Execute()) << c.Name;
        // The editor's face: "Courier New" or the fixed-pitch face standing
        // in for it, never the dialog's first family.
        EXPECT_TRUE(QFontInfo(started).fixedPitch()) << c.Name << ": " << started.family().toStdString();
        EXPECT_EQ(started.pointSize(), 10) << c.Name;
        EXPECT_EQ(dialog.GetFont().GetName(), c.FontName) << c.Name;
        EXPECT_EQ(dialog.GetFont().GetSize(), c.Size) << c.Name;
        EXPECT_EQ(dialog.GetFont().GetStyle(), c.Style) << c.Name;
        EXPECT_EQ(dialog.GetFont().GetColor(), clNavy) << c.Name;
    }
}

TEST(Dialogs, FilterTextSplitsIntoPairs) {
    auto f = TOpenDialog::ParseFilter("Delphi Files|*.pas;*.dpr|Text File|*.txt|dangling");
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0], (std::pair<std::string, std::string>{"Delphi Files", "*.pas;*.dpr"}));
    EXPECT_EQ(f[1].second, "*.txt");
    EXPECT_TRUE(TOpenDialog::ParseFilter("").empty());
}

TEST(Dialogs, MissingScriptFileIsReported) {
    std::string error;
    EXPECT_FALSE(LoadDialogScript("/nonexistent/answers.txt", "", error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(DialogScriptActive());
}

TEST(Dialogs, MessageBoxesAnswerAsTheClassLibraryDid) {
    std::vector<TMessageBoxRequest> seen;
    int answer = mrYes;
    auto old = SetMessageBoxProvider([&](const TMessageBoxRequest& r) {
        seen.push_back(r);
        return answer;
    });
    ShowInfo("info");
    ShowWarning("warn");
    EXPECT_TRUE(AskYesNo("sure?"));
    answer = mrNo;
    EXPECT_FALSE(AskYesNo("sure?"));
    answer = mrCancel;  // the box closed any other way counts as Yes
    EXPECT_TRUE(AskYesNo("sure?"));
    answer = mrOk;
    EXPECT_THROW(WarnAndAbort("stop"), EAbort);
    SetMessageBoxProvider(old);
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen[0].Type, mtInformation);
    EXPECT_EQ(seen[1].Type, mtWarning);
    EXPECT_EQ(seen[2].Type, mtConfirmation);
    EXPECT_EQ(seen[2].Buttons, unsigned(mbYes | mbNo));
    EXPECT_EQ(seen[5].Text, "stop");
    EXPECT_EQ(seen[5].Type, mtWarning);
}

}  // namespace
