// A read-only document (opened so from the open dialog, a file holding NUL
// bytes, a hex view) on the real main window, in this process: every
// command that changes text refuses it before it asks anything, as the
// editor's keys and mouse do; a replace over every open file passes it by;
// and closing a read-only document that holds changes asks about them.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "app/EditCommands.h"
#include "app/MainWindowFixture.h"
#include "app/ModalAnswers.h"
#include "app/tools/ascii_chart/AsciiChart.h"
#include "app/tools/character_map/CharGrid.h"
#include "app/tools/code_generation/cmnt.h"
#include "app/tools/code_generation/convertcom.h"
#include "app/tools/dialogs/findrepl.h"
#include "app/tools/html_tags/htmtag.h"
#include "app/tools/code_generation/prdure.h"
#include "app/tools/code_generation/unithead.h"
#include "components/controls/scrlist.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/WindowServices.h"

namespace {

const char* const UnitText = "unit Ro;\n// one\n\t'q'  \nb\na\n";

// A window that opens (it should not) is answered by the case's step, else
// with OK.
class ReadOnlyDocuments : public TAnsweredMainWindow {
protected:
    // Any modal window with no step of its own is answered with OK.
    ReadOnlyDocuments() : TAnsweredMainWindow(mrOk) {}
    void SetUp() override {
        TAnsweredMainWindow::SetUp();
        // Gives the AutoText menu an entry, which the "an AutoText item" case clicks as item 0; it
        // is written before StartShown, so it exists when the window starts.
        Write("data/brisko/Autotext.dci", "[be | begin end]\r\nbegin\r\nend;\r\n");
        // The file that mnuInsertFile's open dialog is answered with, so that command has
        // something to insert if it goes that far.
        Write("three.txt", "one\ntwo\nthree\n");
        StartShown();
    }
    // The unit opened as the open dialog's read-only box opens it.
    std::string OpenReadOnly(const std::string& name = "ro.pas") {
        const std::string file = Write(name, UnitText);
        // The second argument opens the unit read-only. EXPECT rather than ASSERT lets the caller
        // keep the returned path even if that fails.
        Form->OpenFile(file, true);
        EXPECT_TRUE(Ed().GetReadOnly());
        return file;
    }

};

// Each case opens its own read-only copy of the unit with a known selection. It runs one command
// and checks four things: the command threw the read-only message, the text and disk file are
// unchanged, nothing became modified, and no prompt was shown.
TEST_F(ReadOnlyDocuments, EveryCommandThatChangesTextRefusesIt) {
    struct Case {
        const char* Name;
        // Run by the menu item of that name, unless Run says otherwise.
        std::function<void(TFrmFmt&)> Run = nullptr;
        // What the command would ask (it should not get that far).
        const char* Answers = "";
        // Installed as Answers->Step, so it drives the dialog the command would open.
        std::function<void(TForm&)> Modal = nullptr;
        // The selection: from Start, Length characters (-1: all).
        int Start = 0;
        // With -1, the selection runs from Start to the end of the text.
        int Length = -1;
    };
    // Selects the HTML tag whose caption matches and then inserts it. If no caption matches, the
    // list keeps its current index.
    auto tag = [](const char* caption) {
        return [caption](TFrmFmt& f) {
            TFrmHTMLTags& w = f.Commands().Edit().HtmlTagsWindow();
            for (int i = 0; i < w.TagList->GetItemCount(); ++i)
                if (w.TagList->GetItem(i).GetCaption() == caption) w.TagList->SetItemIndex(i);
            w.InsertSelected();
        };
    };
    // For mnuRemoveQuotes, Start 17 and Length 3 select exactly 'q': the first line takes indexes
    // 0–8, "// one\n" takes 9–15, and the tab is at 16.
    const Case cases[] = {
        {"mnuUndo"},
        {"mnuRedo"},
        {"mnuCut"},
        {"popCut"},
        {"mnuPaste"},
        {"popPaste"},
        {"mnuDelete"},
        {"mnuUpperCase"},
        {"mnuLowerCase"},
        {"mnuCapitalise"},
        {"mnuTrimRight"},
        {"mnuTrimLeft"},
        {"mnuTrimBoth"},
        {"mnuNumberLines"},
        {"mnuSortAscending"},
        {"mnuSortDescending"},
        {"mnuBlockIndentIn"},
        {"mnuBlockIndentOut"},
        {"mnuCharIndentIn"},
        {"mnuCharIndentOut"},
        {"mnuQuoteString"},
        {"mnuRemoveQuotes", nullptr, "", nullptr, 17, 3},
        {"mnuReplace", nullptr, "", [](TForm& f) {
             // A cast to a reference throws std::bad_cast if another form opened instead.
             auto& d = dynamic_cast<TFrmReplaceStr&>(f);
             d.SetFindText("b");
             d.ComboBox1->SetText("X");
             // With prompting unchecked, Replace All would not ask about each match.
             d.Rpromt->SetChecked(false);
             d.BtnReplaceAll->Click();
         }},
        {"popReplace", nullptr, "", [](TForm& f) {
             auto& d = dynamic_cast<TFrmReplaceStr&>(f);
             d.SetFindText("b");
             d.ComboBox1->SetText("X");
             d.Rpromt->SetChecked(false);
             d.BtnReplaceAll->Click();
         }},
        {"mnuCodeTemplates",
         [](TFrmFmt& f) {
             f.MenuItem("mnuCodeTemplates")->Click();
             // The list is double-clicked only if the menu item showed it.
             if (f.ScrollListBox->GetVisible()) f.Commands().Insert().ScrollListBoxDblClick(nullptr);
         }},
        {"mnuComment"},
        {"mnuInsertFile", nullptr, "Open => "},
        {"mnuFunction", nullptr, "", [](TForm& f) {
             auto& d = dynamic_cast<TFrmPrdure&>(f);
             d.EdtName->SetText("Run");
             d.BtnInsert->Click();
         }},
        {"mnuLineBefore"},
        {"mnuLineAfter"},
        {"mnuSpecialChar", nullptr, "", [](TForm& f) { dynamic_cast<TFrmCharMap&>(f).BtnOK->Click(); }},
        {"mnuWhiteSpaces", nullptr, "Enter the number of spaces => 2"},
        {"mnuInsertAtColumn", nullptr, "of all lines => x"},
        {"mnuInsertBegin", nullptr, "of all lines => x"},
        {"mnuInsertEnd", nullptr, "of all lines => x"},
        {"mnuInsertBoth", nullptr, "of all lines => x"},
        {"mnuLongDate"},
        {"mnuShortDate"},
        {"mnuTime"},
        {"an AutoText item", [](TFrmFmt& f) { f.MenuItem("mnuAutoText")->GetItems(0)->Click(); }},
        {"the code templates' list",
         [](TFrmFmt& f) {
             // Picks the first template directly, bypassing the menu.
             f.ScrollListBox->SetItemIndex(0);
             f.Commands().Insert().ScrollListBoxDblClick(nullptr);
         }},
        {"the HTML tags window", tag("Bold")},
        {"the ASCII chart",
         [](TFrmFmt& f) {
             f.Commands().Tools().AsciiChartClick(nullptr);
             fmAsciiChart->SetCodes({65, 66});
             fmAsciiChart->InsertText();
         }},
        {"mnuStripComments", nullptr, "strip the => Yes"},
        {"mnuUncomment"},
        {"mnuConvertComments", nullptr, "", [](TForm& f) {
             auto& d = dynamic_cast<TFrmConvertCom&>(f);
             d.CbStart->SetText("(*");
             d.CbStop->SetText("*)");
             // Called with CbStop as the sender once both delimiters are set, before OK.
             d.BoxChange(d.CbStop);
             d.BtnOK->Click();
         }},
        {"mnuUnitHeader"},
        {"mnuCommentLines"},
        {"mnuConvertTabs", nullptr, "", nullptr, 0, 0},
        {"mnuFormatMessy"},
        {"mnuFormatCode"},
    };
    // Gives each case its own file name, ro0.pas, ro1.pas and so on.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string file = OpenReadOnly("ro" + std::to_string(n++) + ".pas");
        TCodeEdit& ed = Ed();
        // Something to undo and redo, from before the document was
        // read-only.
        ed.SetReadOnly(false);
        ed.SetSelStart(0);
        ed.SetSelText("u");
        ed.Undo();
        // Cleared so the later GetModified check reflects only the command under test.
        ed.SetModified(false);
        ed.SetReadOnly(true);
        // Gives the paste commands text to insert.
        ClipboardSetText("pasted", teUtf8);
        ed.SetSelStart(c.Start);
        // For example, Length -1 with Start 0 selects the whole text, GetCharCount characters.
        ed.SetSelLength(c.Length < 0 ? ed.GetCharCount() - c.Start : c.Length);
        const std::string before = Text();
        // Only the insert-file case's answer takes a path, the full path of three.txt.
        Script(std::string(c.Answers) + (std::string(c.Answers) == "Open => " ? Dir / "three.txt" : ""));
        Answers->Step = c.Modal;
        try {
            if (c.Run) c.Run(*Form);
            else Form->MenuItem(c.Name)->Click();
            // Reached only if the command returned normally, without refusing.
            ADD_FAILURE() << "not refused";
        } catch (const EAbort&) {
            // EAbort is a silent abort, but a refusal must carry its message.
            ADD_FAILURE() << "refused without saying why";
        } catch (const Exception& e) {
            EXPECT_STREQ(e.what(), "File is read only");
        }
        // Cleared so the close below, and later cases, do not reuse this step.
        Answers->Step = nullptr;
        EXPECT_EQ(Text(), before);
        EXPECT_FALSE(ed.GetModified());
        // Refused before it asked anything.
        EXPECT_EQ(Prompts(), "");
        // The file on disk still holds the original bytes.
        EXPECT_EQ(ReadFileBytes(file), UnitText);
        // Closes the tab. The document was left unmodified, so closing should not ask anything.
        Form->Commands().File().FileCloseClick(nullptr);
    }
}

TEST_F(ReadOnlyDocuments, AReplaceOverEveryOpenFilePassesItBy) {
    const std::string writable = Write("w.pas", UnitText);
    // Opening an already open file again makes its tab active.
    Form->OpenFile(writable);
    OpenReadOnly();
    Form->OpenFile(writable);  // the writable one is active again
    Answers->Step = [](TForm& f) {
        auto& d = dynamic_cast<TFrmReplaceStr&>(f);
        d.SetFindText("b");
        d.ComboBox1->SetText("X");
        d.Rpromt->SetChecked(false);
        // Widens Replace All to every open tab, which includes the read-only one.
        d.Origin->SetItemIndex(foAllOpenFiles);
        d.BtnReplaceAll->Click();
    };
    Form->MenuItem("mnuReplace")->Click();
    Form->SelectTabByFileName(writable);
    // Only the line "b" matched, so it alone became "X".
    EXPECT_EQ(Text(), "unit Ro;\n// one\n\t'q'  \nX\na\n");
    Form->SelectTabByFileName(Dir / "ro.pas");
    // The read-only copy still holds "b" and was not marked modified.
    EXPECT_EQ(Text(), "unit Ro;\n// one\n\t'q'  \nb\na\n");
    EXPECT_FALSE(Ed().GetModified());
}

TEST_F(ReadOnlyDocuments, ClosingOneThatHoldsChangesAsks) {
    // Its file went away: the text stays, marked modified.
    const std::string file = OpenReadOnly();
    // std::remove returns 0 once the file is gone.
    ASSERT_EQ(std::remove(file.c_str()), 0);
    Script("has been deleted => OK");
    // The check notices the deleted file, and its message is answered with OK.
    Form->CheckFilesChanged(nullptr);
    ASSERT_TRUE(Ed().GetModified());
    ASSERT_TRUE(Ed().GetReadOnly());

    // Cancel keeps the tab; Yes saves it under another name.
    Script("Save changes to => Cancel");
    // Cancelling the save question aborts the close with EAbort, and the tab stays.
    EXPECT_THROW(Form->Commands().File().FileCloseClick(nullptr), EAbort);
    EXPECT_EQ(Form->PgeCtrl->GetPageCount(), 1);
    const std::string other = Dir / "kept.pas";
    // Yes leads to the Save As dialog, which is answered with the new path.
    Script("Save changes to => Yes\nSave As => " + other);
    Form->Commands().File().FileCloseClick(nullptr);
    EXPECT_EQ(Form->PgeCtrl->GetPageCount(), 0);
    // The saved text's unit header follows the new file name.
    EXPECT_EQ(ReadFileBytes(other), "unit kept;\n// one\n\t'q'  \nb\na\n");
    // The question names the original, deleted path.
    EXPECT_NE(Prompts().find("Save changes to " + file + "? => Yes"), std::string::npos) << Prompts();
}

}  // namespace
