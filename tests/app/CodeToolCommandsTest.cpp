// The code tools on the real main window, in this process: the AutoText
// menu and the pick list from the template file, adding the selection as a
// template, Convert Comments, Insert Comment, the new routine, the unit
// header (by its command and on the save road), the method navigator and
// the HTML conversion. The dialogs run their own loops: each is answered
// from inside it.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <utility>

#include "app/MainWindowFixture.h"
#include "app/ModalAnswers.h"
#include "app/tools/templates/autadd.h"
#include "app/tools/code_generation/cmnt.h"
#include "app/tools/code_generation/core/codegen_core.h"
#include "app/tools/code_generation/convertcom.h"
#include "app/tools/method_navigator/mnavexp.h"
#include "app/tools/code_generation/prdure.h"
#include "app/tools/code_generation/unithead.h"
#include "components/controls/scrlist.h"
#include "engine/CommentTools.h"
#include "engine/PasToHtml.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/WindowServices.h"

namespace {

// A window a test gives no step is cancelled.
class CodeTools : public TAnsweredMainWindow {
protected:
    // The template file the app reads, inside the temp folder the fixture uses as home.
    std::string TemplateFile() { return Dir / "data/brisko/Autotext.dci"; }
};

TEST_F(CodeTools, AutoTextMenuAndItsInsertion) {
    // "[nodesc]" has no "| description" and gets no menu item. The 26 numbered templates push the
    // menu past its direct limit.
    std::string file = "[blk | begin block]\r\nbegin\r\n  |\r\nend;\r\n[nodesc]\r\nx\r\n";
    for (int i = 0; i < 26; ++i) file += "[t" + std::to_string(i) + " | template " + std::to_string(i) + "]\r\n";
    Write("data/brisko/Autotext.dci", file);
    Start();
    TMenuItem* menu = Form->MenuItem("mnuAutoText");
    ASSERT_NE(menu, nullptr);
    // Of the 27 described templates, the first 24 go on the menu directly, and item 25
    // ("Additional") holds the other 3 (templates 23 to 25).
    ASSERT_EQ(menu->GetCount(), 25);
    EXPECT_EQ(menu->GetItems(0)->GetCaption(), "begin block");
    EXPECT_EQ(menu->GetItems(0)->Tag, 1);
    EXPECT_EQ(menu->GetItems(23)->GetCaption(), "template 22");
    EXPECT_EQ(menu->GetItems(23)->Tag, 29);
    TMenuItem* more = menu->GetItems(24);
    EXPECT_EQ(more->GetCaption(), "Additional");
    ASSERT_EQ(more->GetCount(), 3);
    EXPECT_EQ(more->GetItems(2)->GetCaption(), "template 25");

    // Inserted at the caret, the lines after the first at its column.
    Type("  \nnext");
    Ed().SetSelStart(2);
    menu->GetItems(0)->Click();
    EXPECT_EQ(Text(), "  begin\n    \n  end;\n  \nnext");
    EXPECT_EQ(Ed().GetSelLine(), 1);
    EXPECT_EQ(Ed().GetSelCol(), 4);
    EXPECT_EQ(Ed().GetSelLength(), 0);
}

TEST_F(CodeTools, PickListUnderTheCaret) {
    Write("data/brisko/Autotext.dci", "[w | while]\r\nwhile | do\r\n[b | begin]\r\nbegin|end;\r\n[a | zzz]\r\n");
    Start();
    TScrollListBox& list = *Form->ScrollListBox;
    EXPECT_FALSE(list.GetVisible());
    // "[a | zzz]" has no body but is still listed; items are sorted by description, so "begin",
    // "while", "zzz".
    EXPECT_EQ(list.GetItems().GetCount(), 3);
    EXPECT_EQ(list.GetItems()[0], "begin");  // sorted

    Form->Show();
    Type("a\nbc");
    Ed().SetSelStart(4);  // after "b"
    Form->Commands().Insert().CodeTemplatesClick(nullptr);
    EXPECT_TRUE(list.GetVisible());
    EXPECT_EQ(list.GetItemIndex(), 0);
    // Below the caret's line, right of the editor's left edge.
    const TPoint listAt = ClientToScreen(list, TPoint{0, 0});
    // The top of the caret's line in screen coordinates. The list must start between one and two
    // line heights (plus 4 pixels) below it.
    const TPoint lineAt = ClientToScreen(Ed(), TPoint{0, Ed().LineToY(1 - Ed().GetTopLine())});
    EXPECT_GE(listAt.Y, lineAt.Y + Ed().GetLineHeight());
    EXPECT_LE(listAt.Y, lineAt.Y + 2 * Ed().GetLineHeight() + 4);
    EXPECT_GT(listAt.X, ClientToScreen(Ed(), TPoint{0, 0}).X);

    list.SetItemIndex(1);  // "while"
    uint16_t key = VK_RETURN;
    // Return inserts the chosen template and zeroes the key, so the editor never sees it. The
    // template's line break puts "c" on a new line indented to the caret's column.
    Form->Commands().Insert().ScrollListBoxKeyDown(&list, key, 0);
    EXPECT_EQ(key, 0);
    EXPECT_FALSE(list.GetVisible());
    EXPECT_EQ(Text(), "a\nbwhile  do\n c");
    EXPECT_EQ(Ed().GetSelStart(), 10);  // where the "|" stood

    Form->Commands().Insert().CodeTemplatesClick(nullptr);
    // Escape hides the list and inserts nothing.
    key = VK_ESCAPE;
    Form->Commands().Insert().ScrollListBoxKeyDown(&list, key, 0);
    EXPECT_FALSE(list.GetVisible());
    EXPECT_EQ(Text(), "a\nbwhile  do\n c");
}

TEST_F(CodeTools, PickListNearTheWindowsEdgesStaysWhole) {
    Write("data/brisko/Autotext.dci", "[w | while]\r\nwhile | do\r\n[b | begin]\r\nbegin|end;\r\n");
    Start();
    Form->Show();
    std::string text;
    // 200 lines of 120 characters give lines below the visible area and a column far to the right,
    // so the list must be moved to stay inside the window.
    for (int i = 0; i < 200; ++i) text += std::string(120, 'x') + "\n";
    Type(text);
    Ed().SetSelStart(0);
    Ed().ScrollToLine(0);
    ASSERT_EQ(Ed().GetTopLine(), 0);
    TScrollListBox& list = *Form->ScrollListBox;
    const TRect area = Form->GetAlignArea();
    struct TCase {
        const char* Name;
        bool LastLine;  // the last line the editor shows, else its first
        int Column;
        bool Above;     // the list opens upwards, above the caret's line
    };
    const TCase cases[] = {
        {"top left", false, 0, false},
        {"bottom left", true, 0, true},
        {"bottom right", true, 110, true},
    };
    for (const TCase& c : cases) {
        // Either the first line the editor shows or the last, found from its top line and visible
        // line count.
        const int64_t line = Ed().GetTopLine() + (c.LastLine ? Ed().GetVisibleLines() - 1 : 0);
        Ed().SetSelStart(Ed().GetParagraphStart(line) + c.Column);
        ASSERT_EQ(Ed().GetSelLine(), line) << c.Name;
        Form->Commands().Insert().CodeTemplatesClick(nullptr);
        ASSERT_TRUE(list.GetVisible()) << c.Name;
        const TRect at = Bounds(list.GetLeft(), list.GetTop(), list.GetWidth(), list.GetHeight());
        EXPECT_GE(at.Top, area.Top) << c.Name;
        // The status bar is taken off the align area's bottom: a list reaching into it fails this
        // check.
        EXPECT_LE(at.Bottom, area.Bottom - Form->Stat->GetHeight()) << c.Name << ": over the status bar";
        EXPECT_GE(at.Left, area.Left) << c.Name;
        EXPECT_LE(at.Right, area.Right) << c.Name;
        // Beside the caret's line, never over it.
        const int lineTop = ScreenToClient(*Form, ClientToScreen(Ed(), TPoint{0, Ed().LineToY(line - Ed().GetTopLine())})).Y;
        if (c.Above)
            EXPECT_LE(at.Bottom, lineTop) << c.Name;
        else
            EXPECT_GE(at.Top, lineTop + Ed().GetLineHeight()) << c.Name;
        uint16_t key = VK_ESCAPE;
        Form->Commands().Insert().ScrollListBoxKeyDown(&list, key, 0);
    }
}

TEST_F(CodeTools, CodeTemplateAddsTheSelection) {
    Write("data/brisko/Autotext.dci", "[a | first]\r\nA\r\n");
    Start();
    Type("if x then\n  y;\n");
    Ed().SetSelStart(0);
    Ed().SetSelLength(16);
    // The dialog appends a "[name | description]" header and the selected lines to the template
    // file, in CRLF.
    Answer<TFrmAutAdd>([](TFrmAutAdd& d) {
        d.EdtName->SetText("ifx");
        d.EdtDescription->SetText("if x");
        d.BtnOK->Click();
    });
    Form->Commands().Insert().CodeTemplateClick(nullptr);
    EXPECT_EQ(ReadFileBytes(TemplateFile()), "[a | first]\r\nA\r\n[ifx | if x]\r\nif x then\r\n  y;\r\n");
    TMenuItem* menu = Form->MenuItem("mnuAutoText");
    ASSERT_EQ(menu->GetCount(), 2);
    EXPECT_EQ(menu->GetItems(1)->GetCaption(), "if x");
    // The pick list is reloaded too: one template before, two now.
    EXPECT_EQ(Form->ScrollListBox->GetItems().GetCount(), 2);

    // Cancelled: nothing is added.
    Form->Commands().Insert().CodeTemplateClick(nullptr);
    EXPECT_EQ(menu->GetCount(), 2);
    // The count includes the cancelled dialog, so the second command did show its window.
    EXPECT_EQ(Answers->Count, 2);
}

TEST_F(CodeTools, ConvertCommentsTheSelectionOrTheWholeText) {
    Start();
    struct Case {
        std::string Text;
        int64_t SelStart, SelLength;
        const char *Start, *Stop;
        std::string Expected;
    };
    const Case cases[] = {
        {"x; { one }\ny; // two", 0, 0, "(*", "*)", "x; (* one *)\ny; (* two*)"},
        {"x; (* one *) { two }", 0, 0, "{", "}", "x; { one } { two }"},
        {"a { one }\nb { two }", 0, 9, "(*", "*)", "a (* one *)\nb { two }"},
    };
    for (const Case& c : cases) {
        Type(c.Text);
        Ed().SetSelStart(c.SelStart);
        Ed().SetSelLength(c.SelLength);
        Answer<TFrmConvertCom>([&](TFrmConvertCom& d) {
            d.CbStart->SetText(c.Start);
            d.CbStop->SetText(c.Stop);
            // Called as the box's change handler would be after a user edit, before OK is pressed.
            d.BoxChange(d.CbStop);
            d.BtnOK->Click();
        });
        Form->Commands().Comments().ConvertCommentsClick(nullptr);
        EXPECT_EQ(Text(), c.Expected) << c.Text;
    }
    // The dialog is kept; Cancel changes nothing.
    TFrmConvertCom* kept = FrmConvertCom;
    Type("{ a }");
    Form->Commands().Comments().ConvertCommentsClick(nullptr);
    EXPECT_EQ(FrmConvertCom, kept);
    EXPECT_EQ(Text(), "{ a }");
}

TEST_F(CodeTools, InsertCommentReplacesTheSelectionOnce) {
    Start();
    Form->Settings().BorderChar = "";  // an empty setting boxes with "-"
    Type("x := 1;\nsome words\ny := 2;");
    // The selection is exactly "some words", which the dialog's memo must show.
    Ed().SetSelStart(9);
    Ed().SetSelLength(10);
    Answer<TFrmCmnt>([](TFrmCmnt& d) {
        EXPECT_EQ(d.Memo1->GetText(), "some words");
        d.BtnOK->Click();
    });
    Form->Commands().Insert().CommentClick(nullptr);
    // The box is one character wider than the text: "some words " is 11 characters, so the borders
    // have 11 dashes. A blank line goes above and below it.
    EXPECT_EQ(Text(), "x := 1;\n\n{-----------}\n{some words }\n{-----------}\n\ny := 2;");
    const std::string after = Text();
    Form->Commands().Insert().CommentClick(nullptr);  // cancelled
    EXPECT_EQ(Text(), after);
}

TEST_F(CodeTools, NewRoutineWithItsDeclarationOnParagraphsAndOneUndo) {
    Start();
    // A long line that the window wraps: it stays one line of the text.
    std::string remark = "{";
    for (int i = 0; i < 60; ++i) remark += " word";
    remark += " }";
    const std::string unit = "unit Unit1;\ninterface\ntype\n  TForm1 = class(TForm)\n  private\n  public\n  end;\n" +
                             remark + "\nimplementation\n\nend.";
    Form->Show();
    Type(unit);
    Ed().SetWordWrap(true);
    Ed().SetUpdateMode(umImmediate);
    Ed().HandleNeeded();
    Ed().ReformatAll();
    // Proves the wrap took effect, so positions below must count paragraphs and not display lines.
    ASSERT_GT(Ed().GetLineCount(), Ed().GetParagraphCount());
    Answer<TFrmPrdure>([](TFrmPrdure& d) {
        d.RgDeclaration->GetButtons(1)->Click();  // Public
        d.EdtName->SetText("TForm1.Run");
        d.BtnInsert->Click();
    });
    Form->Commands().Insert().FunctionClick(nullptr);
    // The declaration goes below "public" without the class prefix. The body follows
    // "implementation" after a dashed separator, with a three-space blank line inside begin and
    // end.
    EXPECT_EQ(Text(), "unit Unit1;\ninterface\ntype\n  TForm1 = class(TForm)\n  private\n  public\nProcedure Run;\n"
                      "  end;\n" + remark + "\nimplementation\n\n{" + std::string(78, '-') +
                          "}\nprocedure TForm1.Run;\nbegin\n   \nend;\n\nend.");
    // Paragraph 14 is that blank body line, and the caret sits after its three spaces.
    EXPECT_EQ(Ed().CaretPos().ParagraphIndex(), 14);
    EXPECT_EQ(Ed().GetSelStart() - Ed().GetParagraphStart(14), 3);
    // A single undo removes both the declaration and the body.
    Ed().Undo();
    EXPECT_EQ(Text(), unit);
}

TEST_F(CodeTools, UnitHeaderCommandReadsBackAndReplacesTheOldOne) {
    Start();
    Form->Settings().BorderChar = "=";
    TUnitHeader old;
    old.SubName = "Old";
    old.Author = {"Ann"};
    old.Revisions = {{"1.0", "2024-01-02", "Ann", "First"}};
    std::string text = "// stray line\n";
    // Builds the old header with "-" borders under a stray line, so the command must find the
    // header below other text.
    for (const std::string& l : UnitHeaderLines(old, '-')) text += l + "\n";
    text += "unit Lexer;\ninterface\nend.";
    Type(text);

    // Opening the menu updates which items are enabled.
    Form->MenuItem("mnuComments")->Click();
    EXPECT_TRUE(Form->MenuItem("mnuUnitHeader")->GetEnabled());
    TUnitHeader seen;
    Answer<TFrmHeader>([&](TFrmHeader& d) {
        seen = d.GetHeader();
        d.EdtSubName->SetText("Lexer");
        d.BtnOK->Click();
    });
    Form->Commands().Comments().UnitHeaderClick(nullptr);
    // The dialog is filled from the old header read back out of the text.
    EXPECT_EQ(seen, old);
    TUnitHeader now = old;
    now.SubName = "Lexer";
    std::string expected;
    for (const std::string& l : UnitHeaderLines(now, '=')) expected += l + "\n";
    // The stray line and the old header are both replaced by one header with "=" borders, taken
    // from the settings.
    EXPECT_EQ(Text(), expected + "unit Lexer;\ninterface\nend.");

    // Cancel: nothing changes, and the command ends silently.
    const std::string before = Text();
    // EAbort is the silent exception: the command ends without an error message.
    EXPECT_THROW(Form->Commands().Comments().UnitHeaderClick(nullptr), EAbort);
    EXPECT_EQ(Text(), before);

    // A text that names a unit without being one: nothing of it goes.
    Type("object Form1: TForm1\n  Caption = 'Units'\nend");
    Answer<TFrmHeader>([](TFrmHeader& d) { d.BtnOK->Click(); });
    // A form text is not a unit, so nothing is removed: the header goes on top with a blank line,
    // and the whole form text is kept below it.
    Form->Commands().Comments().UnitHeaderClick(nullptr);
    EXPECT_NE(Text().find("Subprogram Name:"), std::string::npos);
    EXPECT_TRUE(Text().ends_with("\n\nobject Form1: TForm1\n  Caption = 'Units'\nend"));
    Type("program P;\nbegin\nend.");
    Form->MenuItem("mnuComments")->Click();
    // A program is no unit, so the command is disabled.
    EXPECT_FALSE(Form->MenuItem("mnuUnitHeader")->GetEnabled());
}

TEST_F(CodeTools, UnitHeaderKeepsTheCompilerDirectivesAboveTheUnitLine) {
    // They are part of the program, not of an old header.
    Start();
    Type("{$mode objfpc}{$H+}\n{ License: old text }\n  (*$I defines.inc*)\nunit Lexer;\ninterface\nend.");
    Answer<TFrmHeader>([](TFrmHeader& d) { d.BtnOK->Click(); });
    Form->Commands().Comments().UnitHeaderClick(nullptr);
    std::string expected;
    for (const std::string& l : UnitHeaderLines(TUnitHeader(), '-')) expected += l + "\n";
    // The license comment goes as part of the old header, but both directive lines stay, in their
    // original layout.
    EXPECT_EQ(Text(), expected + "{$mode objfpc}{$H+}\n  (*$I defines.inc*)\nunit Lexer;\ninterface\nend.");
}

TEST_F(CodeTools, SavingWithDocumentPropertiesWritesTheHeader) {
    const std::string unit = Write("src/Lexer.pas", "unit Lexer;\ninterface\nimplementation\nend.\n");
    const std::string form = Write("src/Lexer.dfm", "object Form1: TForm1\n  Caption = 'Units'\nend\n");
    Start();
    // With document properties on, saving a unit first opens the header dialog.
    Form->Config().DocProp = true;
    Form->OpenFile(unit);
    Answer<TFrmHeader>([](TFrmHeader& d) {
        d.EdtSubName->SetText("Lexer");
        d.BtnOK->Click();
    });
    Form->Commands().File().FileSaveClick(nullptr);
    const std::string saved = ReadFileBytes(unit);
    // The saved file starts with the header's dashed border, and the unit follows after a blank
    // line.
    EXPECT_TRUE(saved.starts_with("{" + std::string(71, '-') + "}\n")) << saved;
    EXPECT_NE(saved.find("{           Subprogram Name:  Lexer "), std::string::npos);
    EXPECT_TRUE(saved.ends_with("\n\nunit Lexer;\ninterface\nimplementation\nend.\n"));
    EXPECT_EQ(Answers->Count, 1);

    // Cancel in the header: the save does not happen.
    Type("unit Lexer;\ninterface\nimplementation\nend.\n");
    EXPECT_THROW(Form->Commands().File().FileSaveClick(nullptr), EAbort);
    EXPECT_EQ(ReadFileBytes(unit), saved);
    EXPECT_EQ(Answers->Count, 2);

    // A form text is saved as it is, without a dialog.
    Form->OpenFile(form);
    Ed().SetSelStart(0);
    Ed().SetSelText(" ");
    Form->Commands().File().FileSaveClick(nullptr);
    EXPECT_EQ(ReadFileBytes(form), " object Form1: TForm1\n  Caption = 'Units'\nend\n");
    EXPECT_EQ(Answers->Count, 2);
}

TEST_F(CodeTools, MethodsOnUnitsOnly) {
    const std::string unit = Write("src/Unit1.pas", ReadFileBytes(BRISKO_TEST_DATA "/lister/Unit1.pas"));
    Start();
    Form->OpenFile(Write("notes.txt", "procedure X;\n"));
    Form->MenuItem("mnuSearch")->Click();
    // A .txt file is not a unit, so the method navigator is disabled even though the text holds a
    // procedure.
    EXPECT_FALSE(Form->MenuItem("mnuMethods")->GetEnabled());
    Form->OpenFile(unit);
    Form->MenuItem("mnuSearch")->Click();
    EXPECT_TRUE(Form->MenuItem("mnuMethods")->GetEnabled());
    Answer<TMNavExpDlg>([](TMNavExpDlg& d) {
        // Filtering on "outs" leaves the wanted method, and Enter jumps to it and closes the
        // dialog.
        d.cbFilter->SetText("outs");
        d.cbFilterChange(d.cbFilter);
        uint16_t enter = VK_RETURN;
        d.FormKeyDown(d.cbFilter, enter, 0);
    });
    Form->Commands().Edit().MethodsClick(nullptr);
    EXPECT_EQ(Form->GetCaretLine(), 61);
    EXPECT_EQ(Form->GetCaretColumn(), 5);  // "begin" is five long
}

TEST_F(CodeTools, HtmlConversionOpensAPageNotBoundToDisk) {
    const std::string source = "unit Demo;\ninterface\n{ note }\nconst S = 'x';\nimplementation\nend.\n";
    const std::string name = Write("src/Demo.pas", source);
    Start();
    Form->OpenFile(name);
    Answer<TForm>([](TForm& f) {
        EXPECT_EQ(f.GetCaption(), "HTML Conversion");
        f.SetModalResult(mrOk);
    });
    Form->Commands().Format().HtmlConversionClick(nullptr);
    ASSERT_EQ(Form->PgeCtrl->GetPageCount(), 2);
    EXPECT_EQ(Form->PgeCtrl->GetActivePageIndex(), 1);
    // The page takes the source's name with ".html" in place of ".pas", in the same folder.
    EXPECT_EQ(Form->GetActiveFileName(), Dir / "src/Demo.html");
    EXPECT_EQ(Form->LastFile, Dir / "src/Demo.html");
    EXPECT_EQ(Form->PgeCtrl->GetPages(1)->GetCaption(), "Demo.html");
    // The page is not bound to a file and is modified, so the user is asked where to save it.
    EXPECT_FALSE(Form->ActiveSheet()->Bound);
    EXPECT_TRUE(Ed().GetModified());
    // Builds the expected page independently: the source in CRLF with empty title and heading,
    // then compares the texts.
    TPasConversion page;
    page.SetDataString(StringReplace(source, "\n", "\r\n", rfReplaceAll));
    page.SetTitle("");
    page.SetHeading("");
    page.ConvertToHtml();
    EXPECT_EQ(Ed().GetText(), page.GetDataString());
    EXPECT_NE(Ed().GetText().find("<TITLE></TITLE>"), std::string::npos);

    // Saving asks where: the page never came from that name.
    Form->Commands().File().FileSaveClick(nullptr);
    // The save prompt was shown and not answered, so no file is written at the default name.
    EXPECT_NE(Prompts().find("save: "), std::string::npos);
    EXPECT_FALSE(FileExists(Dir / "src/Demo.html"));

    // A file without an extension is converted as text; Cancel makes no tab.
    Form->OpenFile(Write("README", "it's {not} Pascal\n"));
    Answer<TForm>([](TForm& f) { f.SetModalResult(mrOk); });
    Form->Commands().Format().HtmlConversionClick(nullptr);
    // With no extension, ".html" is appended to the whole name.
    EXPECT_EQ(Form->GetActiveFileName(), Dir / "README.html");
    EXPECT_NE(Ed().GetText().find("it's {not} Pascal"), std::string::npos);
    const int tabs = Form->PgeCtrl->GetPageCount();
    // No answer is given, so the dialog is cancelled and no tab is added.
    Form->Commands().Format().HtmlConversionClick(nullptr);
    EXPECT_EQ(Form->PgeCtrl->GetPageCount(), tabs);
}

}  // namespace
