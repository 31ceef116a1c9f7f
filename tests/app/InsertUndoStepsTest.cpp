// Every insert into the text, by a key, a menu command, a dialog or a tool
// window of the real main window, is one step for Undo of its own: "abc "
// typed before it and "xy" typed after it are steps of their own, and Ctrl+Z
// takes back one at a time. The dialogs run their own loops: each is
// answered from inside it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

#include "app/MainWindowFixture.h"
#include "app/ModalAnswers.h"
#include "app/tools/ascii_chart/AsciiChart.h"
#include "app/tools/character_map/CharGrid.h"
#include "app/tools/code_generation/cmnt.h"
#include "app/tools/code_generation/prdure.h"
#include "app/tools/html_tags/htmtag.h"
#include "components/controls/scrlist.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Grids.h"

namespace {

class InsertUndoSteps : public TAnsweredMainWindow {
protected:
    void SetUp() override {
        TAnsweredMainWindow::SetUp();
        // The AutoText file is written before StartShown, so its one template "be" is there when
        // the main window starts; the AutoText and Ctrl+J cases draw on it.
        Write("data/brisko/Autotext.dci", "[be | begin end]\r\nbegin\r\n  |\r\nend;\r\n");
        StartShown();
    }
    // Letters and blanks typed as keys into the active editor.
    void TypeKeys(const std::string& text) {
        for (char c : text) {
            // Space maps to Key_Space and a lowercase letter to its offset from Key_A, so 'c'
            // gives Key_A + 2, which is Key_C. Only lowercase letters and blanks map correctly,
            // and they are all that the cases type.
            const int key = c == ' ' ? int(Qt::Key_Space) : int(Qt::Key_A) + (c - 'a');
            Press(key, Qt::NoModifier, QString(QChar(c)), true);
        }
    }
};

struct TCase {
    const char* Name;
    // The text the editor starts with, and the caret in it.
    const char* Before;
    // SetSelStart puts the caret at this offset into Before before "abc " is typed, so the typing
    // and the insert land there.
    int64_t Caret;
    std::function<void()> Insert;
};

TEST_F(InsertUndoSteps, EachInsertIsAStepOfItsOwnBetweenRunsOfTyping) {
    // The two-line file that the Insert > File case opens, through the scripted answer to the Open
    // prompt.
    const std::string file = Write("three.txt", "one\ntwo\n");
    const TCase cases[] = {
        {"Ctrl+J, then Return on a template", "", 0,
         [this] {
             Press(Qt::Key_J, Qt::ControlModifier, {}, true);
             TScrollListBox& list = *Form->ScrollListBox;
             ASSERT_TRUE(list.GetVisible());
             // Return goes straight to the template list's widget, so the list picks its
             // highlighted template instead of the key reaching the editor.
             QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
             QApplication::sendEvent(static_cast<QWidget*>(list.GetHandle()), &enter);
             QApplication::processEvents();
         }},
        {"an AutoText item", "", 0, [this] { Form->MenuItem("mnuAutoText")->GetItems(0)->Click(); }},
        {"Insert > File", "", 0,
         [this, &file] {
             Script("Open => " + file);
             Form->MenuItem("mnuInsertFile")->Click();
         }},
        {"Insert > Function", "unit U;\r\ninterface\r\nimplementation\r\n\r\nend.", 38,
         [this] {
             // Answer registers the reply before the Click, because the Click runs the dialog's
             // own modal loop and does not return until the dialog closes.
             Answer<TFrmPrdure>([](TFrmPrdure& d) {
                 d.EdtName->SetText("Run");
                 d.BtnInsert->Click();
             });
             Form->MenuItem("mnuFunction")->Click();
         }},
        {"Insert > Comment", "", 0,
         [this] {
             Answer<TFrmCmnt>([](TFrmCmnt& d) {
                 d.Memo1->SetText("note");
                 d.BtnOK->Click();
             });
             Form->MenuItem("mnuComment")->Click();
         }},
        {"Insert > Line Before", "", 0, [this] { Form->MenuItem("mnuLineBefore")->Click(); }},
        {"Insert > Line After", "", 0, [this] { Form->MenuItem("mnuLineAfter")->Click(); }},
        {"Insert > Special Character", "", 0,
         [this] {
             Answer<TFrmCharMap>([](TFrmCharMap& d) {
                 int col = 0, row = 0;
                 // CharMapCell fills col and row with the grid cell that holds 'q', so OK inserts
                 // that character.
                 CharMapCell('q', col, row);
                 d.StringGrid1->SetCol(col);
                 d.StringGrid1->SetRow(row);
                 d.BtnOK->Click();
             });
             Form->MenuItem("mnuSpecialChar")->Click();
         }},
        {"Insert > White Spaces", "", 0,
         [this] {
             Script("Enter the number of spaces => 2");
             Form->MenuItem("mnuWhiteSpaces")->Click();
         }},
        {"Insert > Insert Text > At Current Column Position", "", 0,
         [this] {
             Script("To current column position of all lines => #");
             Form->MenuItem("mnuInsertAtColumn")->Click();
         }},
        {"Insert > Long Date", "", 0, [this] { Form->MenuItem("mnuLongDate")->Click(); }},
        {"Insert > Time", "", 0, [this] { Form->MenuItem("mnuTime")->Click(); }},
        {"the HTML tags window", "", 0,
         [this] {
             Form->MenuItem("mnuHtmlTags")->Click();
             TFrmHTMLTags& tags = Form->Commands().Edit().HtmlTagsWindow();
             tags.TagList->SetItemIndex(0);
             tags.InsertSelected();
         }},
        {"the ASCII chart", "", 0,
         [this] {
             Form->MenuItem("mnuAsciiChart")->Click();
             ASSERT_NE(fmAsciiChart, nullptr);
             fmAsciiChart->SetCodes({65});
             // FormKeyDown takes the key by reference, so it needs a variable.
             uint16_t enter = VK_RETURN;
             fmAsciiChart->FormKeyDown(nullptr, enter, 0);
         }},
        {"Ctrl+V", "", 0,
         [this] {
             ClipboardSetText("pasted", teUtf8);
             Press(Qt::Key_V, Qt::ControlModifier, {}, true);
         }},
        {"Comment Selected Lines", "", 0, [this] { Form->MenuItem("mnuCommentLines")->Click(); }},
        {"Edit > Indent by a character", "", 0,
         [this] { Form->MenuItem("mnuCharIndentIn")->Click(); }},
    };
    // Each case gets a fresh tab and ClearUndo, so the undo stack holds only the typing, the
    // insert and the typing. CanUndo being false after three Ctrl+Z shows the insert made no extra
    // steps.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Form->NewTab("");
        TCodeEdit& ed = Ed();
        ed.SetTextBuf(c.Before);
        ed.ClearUndo();
        ed.SetSelStart(c.Caret);
        TypeKeys("abc ");
        const std::string typed = Text();
        c.Insert();
        const std::string inserted = Text();
        // Each phase must change the text; if one did not, the Undo comparisons below could pass
        // with a step missing.
        ASSERT_NE(inserted, typed);
        TypeKeys("xy");
        ASSERT_NE(Text(), inserted);
        // Ctrl+Z is pressed three times, each taking back one step in reverse order. The last
        // expected text is Before with its CRLFs turned to LF, the form Text() reports.
        for (const std::string& back : {inserted, typed, StringReplace(c.Before, "\r\n", "\n", rfReplaceAll)}) {
            Press(Qt::Key_Z, Qt::ControlModifier, {}, true);
            EXPECT_EQ(Text(), back);
        }
        EXPECT_FALSE(ed.CanUndo());
        // Clears the modified flag of the changed tab before the next case opens another.
        ed.SetModified(false);
    }
}

}  // namespace
