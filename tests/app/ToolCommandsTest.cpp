// The tool commands on the real main window, in this process: File > New
// from each template, the ASCII chart inserting into the active tab, the
// version editor made and freed, the IDE's transfer tools in the Tools
// menu run on the active file, Run, the file manager and the mail program
// with fake programs that record their arguments.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>

#include "app/Document.h"
#include "app/MainWindowFixture.h"
#include "app/fmt.h"
#include "app/tools/ascii_chart/AsciiChart.h"
#include "app/tools/file_routines/FileAttr.h"
#include "app/tools/find_files/findfile.h"
#include "app/tools/dialogs/NewFile.h"
#include "app/tools/version_editor/vered.h"
#include "editor/CodeEdit.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Registry.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/LocaleSettings.h"
#include "support/Eventually.h"
#include "support/FakePrograms.h"
#include "support/KeyPress.h"
#include "support/TempDir.h"

namespace {

using Args = std::vector<std::string>;

class ToolCommands : public TMainWindowFixture {
protected:
    TFrmFmt& Open() {
        Start();
        return *Form;
    }
    std::string Fake(const std::string& name, int code = 0) { return Fakes.Make(name, code); }
    Args ArgsOf(const std::string& name) { return Fakes.ArgsOf(name); }
    // Runs Command while Answer acts on the modal window Shown() returns,
    // once it shows.
    void WhileModal(const std::function<TForm*()>& shown, const std::function<void(TForm&)>& answer,
                    const std::function<void()>& command) {
        TTimer timer(nullptr);
        timer.SetInterval(5);
        bool answered = false;
        timer.OnTimer = [&](TObject*) {
            TForm* f = shown();
            if (!f || !f->GetVisible()) return;
            timer.SetEnabled(false);
            answered = true;
            answer(*f);
        };
        timer.SetEnabled(true);
        command();
        timer.SetEnabled(false);
        EXPECT_TRUE(answered);
    }
    // The active text, breaks as CR LF.
    std::string Buf() { return Ed().GetTextBuf(); }

    TFakePrograms Fakes{Dir.Path()};
};

TEST_F(ToolCommands, FileNewMakesADocumentFromATemplate) {
    TFrmFmt& f = Open();
    f.Settings().BorderChar = "*";
    struct Case {
        int Kind;
        const char* Tab;
        const char* Begins;
        bool Keywords;
    };
    const Case cases[] = {
        {nfLibrary, "Program1.dpr", "library Project1;\r\n\r\n\r\nuses\r\n    SysUtils, Classes;", true},
        {nfProject, "Program1.dpr", "program Project1;", true},
        {nfUnit, "unit1.pas", "{*****", true},
        {nfTextFile, "Untitled.txt", "", false},
        {nfHomePage, "index.html", "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML 3.0//EN\" \"html.dtd\">\"\r\n<HTML>", false},
        {nfBasModule, "module1.bas", "Option Explicit\r\n", true},
        {nfSql, "script.sql", "", true},
    };
    for (const Case& c : cases) {
        const int tabs = f.Documents().Count();
        // Picked (as the list tells a pick of the user's), then the dialog
        // closed with Escape: the pick still counts, the unit's too.
        WhileModal([] { return FrmNewFile; },
                   [&](TForm&) {
                       FrmNewFile->ListView1->SetItemIndex(c.Kind);
                       FrmNewFile->ListView1->OnClick(FrmNewFile->ListView1);
                       FrmNewFile->SetModalResult(mrCancel);
                   },
                   [&] { f.MenuItem("mnuNew")->Click(); });
        ASSERT_EQ(f.Documents().Count(), tabs + 1) << c.Tab;
        EXPECT_EQ(f.GetActiveFileName(), c.Tab);
        EXPECT_EQ(f.ActiveSheet()->GetCaption(), c.Tab);
        EXPECT_TRUE(StartsStr(c.Begins, Buf())) << c.Tab << ": " << Buf();
        EXPECT_EQ(Buf(), NewFileText(c.Kind, "*"));
        EXPECT_FALSE(Ed().GetModified());
        EXPECT_EQ(Ed().GetSelStart(), 0);
        EXPECT_EQ(Ed().GetApplyKeyWords(), c.Keywords) << c.Tab;
        EXPECT_EQ(f.LastFile, c.Tab);
        EXPECT_FALSE(f.ActiveFileOnDisk());
    }
    // The unit: its header drawn with the border character, then the unit.
    const std::string unit = NewFileText(nfUnit, "*");
    EXPECT_NE(unit.find("{" + std::string(71, '*') + "}\r\n{" + std::string(71, ' ') + "}\r\n{           Subprogram Name:"),
              std::string::npos);
    EXPECT_NE(unit.find("}\r\n\r\nunit unit1;\r\n\r\ninterface"), std::string::npos);
    EXPECT_TRUE(EndsStr("implementation\r\n\r\n\r\nend.", unit));
    EXPECT_EQ(NewFileText(nfUnit, "").substr(0, 3), "{--");

    // Nothing picked: nothing made.
    const int tabs = f.Documents().Count();
    WhileModal([] { return FrmNewFile; }, [](TForm& d) { d.SetModalResult(mrCancel); },
               [&] { f.MenuItem("mnuNew")->Click(); });
    EXPECT_EQ(f.Documents().Count(), tabs);
}

// The dialog opens with the first kind chosen: Return makes a unit at
// once, while Escape, with nothing picked, still makes nothing.
TEST_F(ToolCommands, FileNewOpensWithTheUnitChosen) {
    TFrmFmt& f = Open();
    f.Show();
    struct Case {
        int Key;
        const char* Text;
        int Tabs;
    };
    for (const Case& c : {Case{Qt::Key_Return, "\r", 1}, Case{Qt::Key_Escape, "\x1b", 0}}) {
        SCOPED_TRACE(c.Text[0] == '\r' ? "Return" : "Escape");
        const int tabs = f.Documents().Count();
        // The window has the keys again after the last dialog.
        ASSERT_TRUE(Eventually([&] { return QApplication::activeWindow() == static_cast<QWidget*>(f.GetHandle()); }));
        // The key goes in once the dialog has the keyboard; a dialog the
        // key did not close is not left waiting.
        bool pressed = false;
        int ticks = 0;
        TTimer answer(nullptr);
        answer.SetInterval(5);
        answer.OnTimer = [&](TObject*) {
            if (!FrmNewFile || !FrmNewFile->GetVisible()) return;
            QWidget* focus = QApplication::focusWidget();
            if (!pressed && focus && focus->window() == static_cast<QWidget*>(FrmNewFile->GetHandle())) {
                pressed = true;
                EXPECT_EQ(FrmNewFile->ListView1->GetItemIndex(), nfUnit);
                PressKey(*FrmNewFile, c.Key, c.Text);
            } else if (++ticks > 2000) {
                ADD_FAILURE() << "the dialog is still open";
                FrmNewFile->SetModalResult(mrCancel);
            }
        };
        answer.SetEnabled(true);
        f.MenuItem("mnuNew")->Click();
        answer.SetEnabled(false);
        ASSERT_TRUE(pressed);
        ASSERT_EQ(f.Documents().Count(), tabs + c.Tabs);
        if (c.Tabs) {
            EXPECT_EQ(Buf(), NewFileText(nfUnit, f.Settings().BorderChar));
        }
    }
}

TEST_F(ToolCommands, AsciiChartInsertsIntoTheActiveTab) {
    TFrmFmt& f = Open();
    f.NewTab("");
    Ed().SetTextBuf("s := ;");
    Ed().SetSelStart(5);
    f.MenuItem("mnuAsciiChart")->Click();
    ASSERT_NE(fmAsciiChart, nullptr);
    EXPECT_TRUE(fmAsciiChart->GetVisible());
    fmAsciiChart->SetCodes({13, 10});
    uint16_t enter = VK_RETURN;
    fmAsciiChart->FormKeyDown(nullptr, enter, 0);
    EXPECT_EQ(Buf(), "s := #13#10;");
    EXPECT_FALSE(fmAsciiChart->GetVisible());
    // The same window comes back.
    TfmAsciiChart* chart = fmAsciiChart;
    f.MenuItem("mnuAsciiChart")->Click();
    EXPECT_EQ(fmAsciiChart, chart);
    Form.reset();
    EXPECT_EQ(fmAsciiChart, nullptr);  // gone with the main window
}

TEST_F(ToolCommands, VersionEditorIsMadeForOneUse) {
    TFrmFmt& f = Open();
    WhileModal([] { return FrmVerEd; },
               [](TForm& w) {
                   auto& v = static_cast<TFrmVerEd&>(w);
                   v.PageControl1->SetActivePageIndex(2);
                   v.BtnClose->Click();
               },
               [&] { f.MenuItem("mnuVersionEditor")->Click(); });
    EXPECT_EQ(FrmVerEd, nullptr);
    RegistryStore::Reset();
    EXPECT_EQ(ReadVerEdSettings().OpenPage, 3);
}

TEST_F(ToolCommands, TransferToolsRunOnTheActiveFile) {
    const std::string tool = Fake("my tool");
    {
        TRegistry r;
        ASSERT_TRUE(r.OpenKey("\\Software\\Borland\\Delphi\\3.0\\Transfer", true));
        r.WriteInteger("Count", 2);
        r.WriteString("Title0", "Lister");
        r.WriteString("Path0", "/nowhere/lister");
        r.WriteString("Title1", "My Tool");
        r.WriteString("Path1", tool);
        r.WriteString("Params1", "$SAVE$EDNAME $ROW $COL '$CURTOKEN'");
        r.CloseKey();
        RegistryStore::Reset();
    }
    const std::string file = Write("my dir/it's \"odd\".pas", "unit A;\ninterface\nconst Alpha = 1;\n");
    TFrmFmt& f = Open();
    TMenuItem* tools = f.MenuItem("mnuTools");
    ASSERT_EQ(tools->GetCount(), 3 + 3);
    EXPECT_TRUE(tools->GetItems(3)->IsLine());
    EXPECT_EQ(tools->GetItems(4)->GetCaption(), "Lister");
    EXPECT_EQ(tools->GetItems(5)->GetCaption(), "My Tool");

    f.OpenFile(file);
    f.GotoLine(2);
    Ed().SetSelCol(6);
    Ed().SetSelText("x");  // modified: $SAVE writes it first
    f.GotoLine(2);
    Ed().SetSelCol(6);
    tools->GetItems(5)->Click();
    EXPECT_EQ(ArgsOf("my tool"), (Args{file, "3", "7", "xAlpha"}));
    EXPECT_FALSE(Ed().GetModified());
    EXPECT_EQ(ReadFileBytes(file), "unit A;\ninterface\nconst xAlpha = 1;\n");
    // A tool that cannot start is named.
    tools->GetItems(4)->Click();
    EXPECT_EQ(Prompts(), "message: Program not found: /nowhere/lister => OK [default]\n");
}

TEST_F(ToolCommands, RunExplorerAndSendFromTheMenus) {
    Fake("rec");
    Fake("xdg-open");
    Fake("xdg-email");
    const std::string file = Write("docs/a b.txt", "text\n");
    TFrmFmt& f = Open();
    f.OpenFile(file);
    Script("Type the command line => rec \"it's\" two\\ words\n");
    f.MenuItem("mnuRun")->Click();
    EXPECT_EQ(ArgsOf("rec"), (Args{"it's", "two words"}));
    f.MenuItem("mnuExplorer")->Click();
    EXPECT_EQ(ArgsOf("xdg-open"), Args{Dir / "docs"});
    // The text in the message's body (the fake writes an argument a line,
    // so the body's final line break shows as an empty line).
    f.MenuItem("mnuSend")->Click();
    EXPECT_EQ(ArgsOf("xdg-email"), (Args{"--utf8", "--body", "text", ""}));
    // Edited: what the editor holds, with the file's own line breaks.
    Ed().SetSelText("more ");
    f.MenuItem("mnuSend")->Click();
    EXPECT_EQ(ArgsOf("xdg-email"), (Args{"--utf8", "--body", "more text", ""}));
}

TEST_F(ToolCommands, PropertiesShowTheFileAndItsDocument) {
    const TLocaleSettings saved = LocaleSettings();
    SetLocaleSettings(TLocaleSettings{});
    const std::string file = Write("docs/big.pas", "unit big;\n" + std::string(1490, 'x'));
    TFrmFmt& f = Open();
    f.OpenFile(file);
    f.GotoLine(1);
    Ed().SetSelCol(3);
    std::map<std::string, std::string> shown;
    WhileModal([] { return FileAttrForm; },
               [&](TForm& w) {
                   auto& d = static_cast<TFileAttrForm&>(w);
                   shown = {{"caption", d.GetCaption()},     {"size", d.LblSize->GetCaption()},
                            {"name", d.LblName->GetCaption()}, {"words", d.LblWords->GetCaption()},
                            {"lines", d.LblLines->GetCaption()}, {"line", d.LblCurrentLine->GetCaption()},
                            {"column", d.LblCurrentColumn->GetCaption()},
                            {"position", d.LblCurrentPosition->GetCaption()}};
                   d.BtnCancel->Click();
               },
               [&] { f.MenuItem("mnuProperties")->Click(); });
    EXPECT_EQ(shown["caption"], "big.pas Properties");
    EXPECT_EQ(shown["size"], "1.46 KB (1,500 bytes)");
    EXPECT_EQ(shown["name"], "big.pas");
    EXPECT_EQ(shown["words"], "3");
    EXPECT_EQ(shown["lines"], "2");
    EXPECT_EQ(shown["line"], "2");
    EXPECT_EQ(shown["column"], "4");
    EXPECT_EQ(shown["position"], "15");  // "unit big;" and its break, then three characters
    EXPECT_EQ(f.LastFile, file);
    SetLocaleSettings(saved);
}

TEST_F(ToolCommands, FindFileOpensTheChosenFile) {
    const std::string file = Write("found/it.pas", "unit it;\n");
    TFrmFmt& f = Open();
    WhileModal([&] { return static_cast<TForm*>(f.Commands().FileRoutines().FrmFind); },
               [&](TForm&) {
                   f.Commands().FileRoutines().FrmFind->ChosenFile = file;
                   f.Commands().FileRoutines().FrmFind->SetModalResult(mrOk);
               },
               [&] { f.MenuItem("mnuFindFile")->Click(); });
    EXPECT_EQ(f.GetActiveFileName(), file);
    EXPECT_EQ(f.LastFile, file);
    TFrmFind* window = f.Commands().FileRoutines().FrmFind;
    WhileModal([&] { return static_cast<TForm*>(f.Commands().FileRoutines().FrmFind); }, [](TForm& w) { w.SetModalResult(mrCancel); },
               [&] { f.MenuItem("mnuFindFile")->Click(); });
    EXPECT_EQ(f.Commands().FileRoutines().FrmFind, window);  // kept for the next use
}

}  // namespace
