// The code tools' dialogs on a fake document: the insert-comment and
// Convert Comments dialogs, and the method navigator on a unit with
// classes, methods and plain routines (listing, filtering as typed, keys,
// reaching each entry, its history and its placement across showings).
#include <gtest/gtest.h>

#include "ScriptedHome.h"

#include <functional>
#include <utility>

#include "app/tools/shared/activetext.h"
#include "app/tools/templates/autadd.h"
#include "app/tools/code_generation/cmnt.h"
#include "app/tools/code_generation/convertcom.h"
#include "app/tools/html_tags/htmtag.h"
#include "app/tools/method_navigator/mnavexp.h"
#include "app/tools/method_navigator/core/mnavexp_core.h"
#include "app/tools/code_generation/prdure.h"
#include "app/tools/code_generation/unithead.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Registry.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/ScreenArea.h"
#include "platform/ui/TopLevelWindows.h"
#include "support/StringsOf.h"
#include "support/TempDir.h"

namespace {

// A document held as lines, with a caret.
class TFakeText : public TActiveText {
public:
    TStringList Lines;
    std::string Selection;
    // Both start at -1, a value no caret move writes here, so tests reset them to -1 and check
    // they stay there to show a tool left the caret alone.
    int CaretLine = -1, CaretColumn = -1;

    void GetLines(TStrings& lines) override { lines.Assign(Lines); }
    std::string GetSelText() override { return Selection; }
    // The whole text is replaced and then the caret moved through SetCaret, so one write by a tool
    // shows up in both Lines and the caret fields.
    void SetLines(const TStrings& lines, int caretLine, int caretColumn) override {
        Lines.Assign(lines);
        SetCaret(caretLine, caretColumn);
    }
    void SetCaret(int line, int column) override {
        CaretLine = line;
        CaretColumn = column;
    }
};


// Tests compare Prompts() with the expected log of messages shown, one "message: … => OK
// [default]" line per message in order of appearance, so an empty log means no message was raised.
class Dialogs : public TScriptedHome {
protected:
    // Runs Step once inside the next modal loop.
    void AnswerModal(std::function<void(TForm&)> step) {
        // The timer polls every 5 ms. A tick does nothing until a modal form exists and a step is
        // pending, so it is safe to arm this before the call that opens the dialog.
        FStep = std::move(step);
        FAnswer.SetInterval(5);
        FAnswer.OnTimer = [this](TObject*) {
            // std::exchange empties FStep before the step runs, so the step runs at most once even
            // though the timer stays enabled and keeps firing afterwards.
            if (TForm* f = GetModalForm(); f && FStep) std::exchange(FStep, nullptr)(*f);
        };
        FAnswer.SetEnabled(true);
    }

private:
    // No owner is given, so the fixture's own lifetime bounds the timer.
    TTimer FAnswer{nullptr};
    std::function<void(TForm&)> FStep;
};

TEST_F(Dialogs, InsertCommentBoxesTheSelection) {
    TFrmCmnt dlg(nullptr, "first\r\nsecond line here", '*');
    EXPECT_EQ(dlg.GetCaption(), "Insert Comment");
    EXPECT_FALSE(dlg.Memo1->GetWordWrap());
    dlg.FormShow(&dlg);
    EXPECT_EQ(StringsOf(dlg.Memo1->GetLines()), (std::vector<std::string>{"first", "second line here"}));
    dlg.BtnOK->Click();
    EXPECT_EQ(dlg.GetModalResult(), mrOk);
    // The box is as wide as the longest line plus one: "second line here" has 16 characters, so
    // each row holds 17 cells and the border 17 fill characters, with CRLF before and after every
    // row.
    EXPECT_EQ(dlg.CommentText(),
              "\r\n{*****************}\r\n{first            }\r\n{second line here }\r\n{*****************}\r\n");

    // Without a selection the memo starts empty; a short word is boxed 11 wide.
    TFrmCmnt empty(nullptr, "", '-');
    empty.FormShow(&empty);
    EXPECT_EQ(empty.Memo1->GetLines().GetCount(), 0);
    empty.Memo1->SetText("Hi");
    // The handler is called directly instead of through a button click; it still builds
    // CommentText. "Hi" plus one space would be 3 cells, so the 11 here is a floor, not the line
    // length.
    empty.BtnOKClick(nullptr);
    EXPECT_EQ(empty.CommentText(), "\r\n{-----------}\r\n{Hi         }\r\n{-----------}\r\n");
}

TEST_F(Dialogs, ConvertCommentsOffersBothPairsAndWantsBoth) {
    TFrmConvertCom dlg(nullptr);
    EXPECT_EQ(dlg.GetCaption(), "Convert Comments");
    EXPECT_EQ(StringsOf(dlg.CbStart->GetItems()), (std::vector<std::string>{"{", "(*"}));
    EXPECT_EQ(StringsOf(dlg.CbStop->GetItems()), (std::vector<std::string>{"}", "*)"}));
    // Its boxes keep no history: nothing is ever written over the settings.
    EXPECT_EQ(dlg.CbStart->GetKey(), "");
    EXPECT_EQ(dlg.CbStop->GetKey(), "");
    // The test calls BoxChange itself after each SetText, as the handler that re-evaluates the OK
    // button; a stop marker alone leaves it disabled.
    EXPECT_FALSE(dlg.BtnOK->GetEnabled());
    dlg.CbStop->SetText("*)");
    dlg.BoxChange(dlg.CbStop);
    EXPECT_FALSE(dlg.BtnOK->GetEnabled());
    dlg.CbStart->SetText("(*");
    dlg.BoxChange(dlg.CbStart);
    EXPECT_TRUE(dlg.BtnOK->GetEnabled());
    EXPECT_EQ(dlg.GetCommentStart(), "(*");
    EXPECT_EQ(dlg.GetCommentStop(), "*)");
    // Clearing either box disables OK again.
    dlg.CbStart->SetText("");
    dlg.BoxChange(dlg.CbStart);
    EXPECT_FALSE(dlg.BtnOK->GetEnabled());
}

TEST_F(Dialogs, HeaderTakesDefaultsForWhatIsEmptyAndKeepsNewOnes) {
    {
        // The block ends the TRegistry object's life before the dialog is built and reads the
        // defaults.
        TRegistry r;
        ASSERT_TRUE(r.OpenKey(TFrmHeader::DefaultsKey, true));
        r.WriteString("Program", "Brisko");
        // The stored Author value holds CRLF-separated text, which the header returns as one entry
        // per line.
        r.WriteString("Author", "Jane Doe\r\njane@example.org");
        r.WriteString("Language", "Object Pascal");
    }
    TFrmHeader dlg(nullptr);
    EXPECT_EQ(dlg.GetCaption(), "Header");
    EXPECT_EQ(dlg.GrdRevision->GetColumns()[0].GetTitle().GetCaption(), "v#");
    EXPECT_EQ(dlg.GrdRevision->GetColumns()[3].GetTitle().GetCaption(), "Description");
    EXPECT_EQ(dlg.GrdRevision->GetColWidths(2), 141);

    // What a unit's header held, and nothing of an earlier one.
    dlg.EdtLanguage->SetText("from before");
    TUnitHeader read;
    read.SubName = "Lexer";
    read.Revisions = {{"1.0", "2024-01-02", "Ann", "First"}, {"1.1", "", "", "Second"}};
    dlg.SetHeader(read);
    dlg.Show();
    // Processing messages after Show lets the showing code run, which fills the fields SetHeader
    // left empty from the defaults.
    GetApplication().ProcessMessages();
    EXPECT_FALSE(dlg.BtnDefaults->GetEnabled());
    TUnitHeader expected = read;
    // The stored "Program" value lands in Purpose; the key name and the field name differ.
    expected.Purpose = "Brisko";
    expected.Language = "Object Pascal";
    expected.Author = {"Jane Doe", "jane@example.org"};
    EXPECT_EQ(dlg.GetHeader(), expected);
    EXPECT_EQ(dlg.GetActiveControl(), dlg.GrdRevision);

    dlg.Hide();
    dlg.EdtProgram->SetText("Other");
    EXPECT_TRUE(dlg.BtnDefaults->GetEnabled());
    dlg.MemDescription->SetText("Splits words.");
    // Defaults saves every field, including SubName "Lexer" from the read header, disables itself
    // again and leaves the modal result at mrNone, so the dialog stays open.
    dlg.BtnDefaults->Click();
    EXPECT_FALSE(dlg.BtnDefaults->GetEnabled());
    EXPECT_EQ(dlg.GetModalResult(), mrNone);
    // The values are then read back through a new TRegistry, so they must have been stored by the
    // Defaults button.
    RegistryStore::Reset();
    TRegistry r;
    ASSERT_TRUE(r.OpenKeyReadOnly(TFrmHeader::DefaultsKey));
    EXPECT_EQ(r.ReadString("SubName"), "Lexer");
    EXPECT_EQ(r.ReadString("Program"), "Other");
    EXPECT_EQ(r.ReadString("Description"), "Splits words.");

    // Without a name the focus starts on the name.
    {
        TRegistry w;
        ASSERT_TRUE(w.OpenKey(TFrmHeader::DefaultsKey, true));
        // Removing SubName makes the next dialog start without a name.
        w.DeleteValue("SubName");
    }
    TFrmHeader unnamed(nullptr);
    unnamed.Show();
    GetApplication().ProcessMessages();
    EXPECT_EQ(unnamed.GetActiveControl(), unnamed.EdtSubName);
    // With no revisions, the grid still holds one row of four empty cells.
    EXPECT_EQ(unnamed.GetHeader().Revisions, (std::vector<std::vector<std::string>>{{"", "", "", ""}}));
}

TEST_F(Dialogs, NewRoutineForTheFormClass) {
    TFakeText text;
    text.Lines.SetText("unit Unit1;\ninterface\ntype\n  TForm1 = class(TForm)\n  private\n    { Private declarations }\n"
                       "  public\n    { Public declarations }\n  end;\n\nimplementation\n\nend.\n");
    TFrmPrdure dlg(nullptr, text);
    EXPECT_EQ(dlg.GetCaption(), "New Function / Procedure");
    // The kind label starts as "Procedure", becomes lowercase "function" when the second type
    // button is chosen, and shows "Function" after the insert.
    EXPECT_EQ(dlg.LblKind->GetCaption(), "Procedure");
    EXPECT_EQ(dlg.RgType->GetItemIndex(), 0);
    EXPECT_EQ(dlg.RgDeclaration->GetItemIndex(), 0);
    dlg.RgType->GetButtons(1)->Click();
    EXPECT_EQ(dlg.LblKind->GetCaption(), "function");

    // Private: the form class's name goes into the empty name box.
    dlg.RgDeclaration->GetButtons(2)->Click();
    EXPECT_EQ(dlg.GetClassPrefix(), "TForm1.");
    EXPECT_EQ(dlg.EdtName->GetText(), "TForm1.");
    dlg.EdtName->SetText("TForm1.Count: Integer");
    // Leaving the name box appends the closing semicolon.
    dlg.EdtNameExit(dlg.EdtName);
    EXPECT_EQ(dlg.EdtName->GetText(), "TForm1.Count: Integer;");
    dlg.MemComment->SetText("Counts");
    dlg.BtnInsert->Click();
    EXPECT_EQ(dlg.GetModalResult(), mrOk);
    EXPECT_EQ(dlg.LblKind->GetCaption(), "Function");
    EXPECT_EQ(text.Lines[4], "  private");
    // The declaration goes right after "  private". It uses the label's "Function" and drops the
    // "TForm1." prefix.
    EXPECT_EQ(text.Lines[5], "Function Count: Integer;");
    // The comment box is 80 characters wide: the brace, the 6 characters of "Counts", 72 spaces
    // and the closing brace.
    EXPECT_EQ(text.Lines[14], "{Counts" + std::string(72, ' ') + "}");
    // The implementation heading keeps the class prefix and uses lowercase "function".
    EXPECT_EQ(text.Lines[15], "function TForm1.Count: Integer;");
    EXPECT_EQ(text.CaretLine, 17);
    EXPECT_EQ(text.Lines[17], "   ");
    EXPECT_EQ(text.CaretColumn, 3);
    EXPECT_EQ(Prompts(), "");
}

TEST_F(Dialogs, NewRoutineRefusals) {
    TFakeText text;
    text.Lines.SetText("program P;\nbegin\nend.\n");
    const std::string before = text.Lines.GetText();
    TFrmPrdure dlg(nullptr, text);
    // No form class: declarations can only be global.
    dlg.RgDeclaration->GetButtons(1)->Click();
    EXPECT_EQ(dlg.RgDeclaration->GetItemIndex(), 0);
    EXPECT_EQ(dlg.EdtName->GetText(), "");
    // An empty name box, left or not, is refused.
    for (const char* name : {"", ";", "  "}) {
        dlg.EdtName->SetText(name);
        dlg.EdtNameExit(dlg.EdtName);
        dlg.SetModalResult(mrNone);
        dlg.BtnInsert->Click();
        EXPECT_EQ(dlg.GetModalResult(), mrOk) << name;
        EXPECT_EQ(text.Lines.GetText(), before) << name;
    }
    // The first message comes from the refused declaration button, then one message for each of
    // the three names.
    EXPECT_EQ(Prompts(), "message: Declaration can only be global => OK [default]\n"
                         "message: All areas must be filled before continuing => OK [default]\n"
                         "message: All areas must be filled before continuing => OK [default]\n"
                         "message: All areas must be filled before continuing => OK [default]\n");
    EXPECT_EQ(text.CaretLine, -1);
}

TEST_F(Dialogs, NewRoutineWithoutAnEndLineIsSaid) {
    // A text with no "end." line has no place for the routine: the user is
    // told so instead of the typed routine vanishing without a word.
    TFakeText text;
    text.Lines.SetText("unit U;\ninterface\nimplementation\n");
    const std::string before = text.Lines.GetText();
    TFrmPrdure dlg(nullptr, text);
    // The name is inserted without EdtNameExit, so the refusal here comes only from the missing
    // "end." line.
    dlg.EdtName->SetText("DoIt");
    dlg.BtnInsert->Click();
    EXPECT_EQ(text.Lines.GetText(), before);
    EXPECT_EQ(text.CaretLine, -1);
    EXPECT_EQ(Prompts(), "message: The text has no \"end.\" line to put the routine before => OK [default]\n");
}

TEST_F(Dialogs, AddTemplateWantsBothBoxes) {
    TFrmAutAdd dlg(nullptr);
    EXPECT_EQ(dlg.GetCaption(), "Add Code Template");
    // The name box is marked required, and the OK click checks both boxes.
    EXPECT_TRUE(dlg.EdtName->GetRequired());
    dlg.EdtDescription->SetText("while loop");
    dlg.BtnOK->Click();
    // mrNone keeps the dialog open. The name is checked before the description, so each failed
    // click gives one message for the first empty box.
    EXPECT_EQ(dlg.GetModalResult(), mrNone);
    dlg.EdtName->SetText("wh");
    dlg.EdtDescription->SetText("");
    dlg.BtnOK->Click();
    EXPECT_EQ(dlg.GetModalResult(), mrNone);
    dlg.EdtDescription->SetText("while loop");
    dlg.BtnOK->Click();
    EXPECT_EQ(dlg.GetModalResult(), mrOk);
    EXPECT_EQ(Prompts(), "message: Shortcut name is required => OK [default]\n"
                         "message: Description is required => OK [default]\n");
}

TEST_F(Dialogs, HtmlTitlePromptHandsBackItsTextsEitherWay) {
    std::string title = "Delphi Example", heading = "Delphi Example Code";
    // The step presses OK without touching the boxes, so both strings come back exactly as passed
    // in.
    AnswerModal([](TForm& f) {
        EXPECT_EQ(f.GetCaption(), "HTML Conversion");
        f.SetModalResult(mrOk);
    });
    EXPECT_TRUE(AskHtmlTitle(title, heading));
    EXPECT_EQ(title, "Delphi Example");
    EXPECT_EQ(heading, "Delphi Example Code");

    AnswerModal([](TForm& f) {
        // The edit boxes are gathered in control order: the first takes the title and the second
        // the heading.
        std::vector<TEditBox*> boxes;
        for (int i = 0; i < f.GetControlCount(); ++i)
            if (auto* b = dynamic_cast<TEditBox*>(f.GetControls(i))) boxes.push_back(b);
        ASSERT_EQ(boxes.size(), 2u);
        boxes[0]->SetText("My page");
        boxes[1]->SetText("Unit1.pas");
        // Even on Cancel the typed texts are handed back; only the return value shows the cancel.
        f.SetModalResult(mrCancel);
    });
    EXPECT_FALSE(AskHtmlTitle(title, heading));
    EXPECT_EQ(title, "My page");
    EXPECT_EQ(heading, "Unit1.pas");
}

// ---------------------------------------------------------------- the method navigator

class Navigator : public Dialogs {
protected:
    void SetUp() override {
        Dialogs::SetUp();
        // Each test starts from a fresh copy of the sample unit, so caret and text changes do not
        // carry across tests.
        Text.Lines.LoadFromFile(BRISKO_TEST_DATA "/lister/Unit1.pas");
    }
    void Type(TMNavExpDlg& dlg, const std::string& keys) {
        for (char c : keys) {
            char k = c;
            // A zeroed key shows the list consumed the character and passed it on to the filter;
            // '\b' acts as backspace there.
            dlg.lbMethodsKeyPress(dlg.lbMethods, k);
            EXPECT_EQ(k, 0);
        }
    }
    // This mirrors form-level key preview: FormKeyDown sees the key first, and only a key it
    // leaves non-zero reaches the filter box's own handler.
    void Key(TMNavExpDlg& dlg, TObject* sender, uint16_t key, TShiftState shift = 0) {
        if (sender == dlg.cbFilter) {
            dlg.FormKeyDown(sender, key, shift);
            if (key) dlg.cbFilterKeyDown(sender, key, shift);
        } else {
            dlg.FormKeyDown(sender, key, shift);
        }
    }
    std::string Selected(TMNavExpDlg& dlg) {
        const int i = dlg.lbMethods->GetItemIndex();
        // "(none)" stands for ItemIndex -1, so an empty list can be compared like any selection.
        return i < 0 ? "(none)" : dlg.lbMethods->GetItems()[i];
    }
    TFakeText Text;
};

TEST_F(Navigator, ListsFiltersAsTypedAndStepsWithKeys) {
    TMNavExpDlg dlg(nullptr, Text);
    EXPECT_EQ(dlg.GetCaption(), "Method Navigator");
    // "implementation" is listed as an entry of its own, after the plain routines.
    EXPECT_EQ(StringsOf(dlg.lbMethods->GetItems()),
              (std::vector<std::string>{"EUnitError", "TForm1", "TForm1.Button1Click", "TForm1.buttonCount",
                                        "TForm1.Create", "TForm1.Destroy", "TTabbed", "TTabbed.Tabbed", "Outside",
                                        "NoBody", "Missing", "implementation"}));
    EXPECT_EQ(Selected(dlg), "EUnitError");

    // Characters typed in the list go to the filter.
    Type(dlg, "tform1.");
    EXPECT_EQ(dlg.cbFilter->GetText(), "tform1.");
    // The match ignores case. TForm1 itself drops out because it lacks the typed dot.
    EXPECT_EQ(StringsOf(dlg.lbMethods->GetItems()),
              (std::vector<std::string>{"TForm1.Button1Click", "TForm1.buttonCount", "TForm1.Create", "TForm1.Destroy"}));
    // With four entries, PageDown reaches the last one and PageUp the first, and the arrows stop
    // at both ends instead of wrapping.
    const std::pair<uint16_t, const char*> steps[] = {
        {VK_NEXT, "TForm1.Destroy"},    {VK_DOWN, "TForm1.Destroy"},       // already the last
        {VK_UP, "TForm1.Create"},       {VK_PRIOR, "TForm1.Button1Click"},
        {VK_UP, "TForm1.Button1Click"},  // already the first
        {VK_DOWN, "TForm1.buttonCount"},
    };
    for (const auto& [key, selected] : steps) {
        Key(dlg, dlg.cbFilter, key);
        EXPECT_EQ(Selected(dlg), selected) << key;
    }
    // A held Shift leaves the keys to the box.
    uint16_t key = VK_DOWN;
    dlg.cbFilterKeyDown(dlg.cbFilter, key, ssShift);
    // The key is left untouched, so the box handles Shift+Down itself.
    EXPECT_EQ(key, VK_DOWN);

    // The selection keeps its index while the list is long enough.
    Type(dlg, "c");
    // Only one entry is left, so the earlier index 1 no longer exists and the single entry is
    // selected.
    EXPECT_EQ(StringsOf(dlg.lbMethods->GetItems()), (std::vector<std::string>{"TForm1.Create"}));
    EXPECT_EQ(Selected(dlg), "TForm1.Create");
    // Eight backspaces clear "tform1.c" before the "o" is typed.
    Type(dlg, "\b\b\b\b\b\b\b\bo");
    EXPECT_EQ(dlg.cbFilter->GetText(), "o");
    // Only "Outside" matches "o", though the TForm1 entries contain an o, so the filter is not a
    // plain substring match.
    EXPECT_EQ(StringsOf(dlg.lbMethods->GetItems()), (std::vector<std::string>{"Outside"}));
    Type(dlg, "x");
    EXPECT_EQ(dlg.lbMethods->GetItems().GetCount(), 0);
    EXPECT_EQ(Selected(dlg), "(none)");
    key = VK_NEXT;
    // PageDown on an empty list keeps the selection at none instead of failing.
    dlg.cbFilterKeyDown(dlg.cbFilter, key, 0);
    EXPECT_EQ(Selected(dlg), "(none)");
}

TEST_F(Navigator, ReachesEachEntryTwoLinesUpAndFourColumnsOn) {
    struct Case {
        const char* Filter;
        int Line, Column;  // LocateMethod's position less 2 lines, plus 4 columns
    };
    const Case cases[] = {
        {"TForm1.Create", 34, 7}, {"tform1.buttonc", 52, 7}, {"TTabbed.t", 56, 11},
        {"out", 61, 7},           {"TForm1", 11, 16},        {"impl", 30, 5},
    };
    for (const Case& c : cases) {
        // Each case builds its own dialog, so the history check at the end sees only that case's
        // filter.
        TMNavExpDlg dlg(nullptr, Text);
        dlg.cbFilter->SetText(c.Filter);
        dlg.cbFilterChange(dlg.cbFilter);
        // The caret is reset so the check proves this Enter moved it.
        Text.CaretLine = Text.CaretColumn = -1;
        uint16_t enter = VK_RETURN;
        // Enter sent through the form handler is consumed (zeroed), opens the entry and closes
        // with mrOk.
        dlg.FormKeyDown(dlg.lbMethods, enter, 0);
        EXPECT_EQ(enter, 0);
        EXPECT_EQ(dlg.GetModalResult(), mrOk) << c.Filter;
        EXPECT_EQ(Text.CaretLine, c.Line) << c.Filter;
        EXPECT_EQ(Text.CaretColumn, c.Column) << c.Filter;
        // The filter that was used goes to the front of the filter history.
        EXPECT_EQ(dlg.cbFilter->GetItems()[0], c.Filter);
    }

    // An entry with no body closes the window and leaves the caret.
    TMNavExpDlg dlg(nullptr, Text);
    dlg.cbFilter->SetText("Missing");
    dlg.cbFilterChange(dlg.cbFilter);
    Text.CaretLine = -1;
    dlg.lbMethodsDblClick(dlg.lbMethods);
    EXPECT_EQ(dlg.GetModalResult(), mrOk);
    EXPECT_EQ(Text.CaretLine, -1);
    // An entry that cannot be reached adds nothing to the history.
    EXPECT_EQ(dlg.cbFilter->GetItems().GetCount(), 0);
}

TEST_F(Navigator, HistoryAndPlacementAcrossShowings) {
    {
        TRegistry r;
        ASSERT_TRUE(r.OpenKey(NavigatorKey, true));
        // Twenty stored entries, old0 to old19, followed by an empty cbFilter20.
        for (int i = 0; i < 20; ++i) r.WriteString("cbFilter" + std::to_string(i), "old" + std::to_string(i));
        r.WriteString("cbFilter20", "");
    }
    const TRect screen = ScreenWorkArea();
    {
        TMNavExpDlg dlg(nullptr, Text);
        EXPECT_EQ(dlg.cbFilter->GetItems().GetCount(), 20);
        EXPECT_EQ(dlg.cbFilter->GetText(), "");
        dlg.cbFilter->SetText("TTabbed");
        dlg.cbFilterChange(dlg.cbFilter);
        // OpenSelected reaches TTabbed and records it. FormClose then saves the history and the
        // bounds just set.
        dlg.OpenSelected();
        dlg.SetBounds(screen.Left + 10, screen.Top + 20, 400, 300);
        dlg.FormClose();
    }
    RegistryStore::Reset();
    {
        TRegistry r;
        ASSERT_TRUE(r.OpenKeyReadOnly(NavigatorKey));
        EXPECT_EQ(r.ReadString("cbFilter0"), "TTabbed");
        EXPECT_EQ(r.ReadString("cbFilter15"), "old14");
        // The saved history has 16 entries: the new one followed by old0 to old14, so old15 to
        // old19 are dropped.
        EXPECT_EQ(r.ReadString("cbFilter16"), "");
        // The leading backslash opens the placement key from the root rather than below the key
        // already open.
        ASSERT_TRUE(r.OpenKeyReadOnly("\\" + std::string(PlacementKey)));
        // The placement is stored as top, left, height and width, separated by spaces.
        EXPECT_EQ(r.ReadString("MNavExpDlgFormPlacement"), std::to_string(screen.Top + 20) + " " +
                                                              std::to_string(screen.Left + 10) + " 300 400");
    }
    {
        TMNavExpDlg dlg(nullptr, Text);
        EXPECT_EQ(dlg.cbFilter->GetItems().GetCount(), 16);
        EXPECT_EQ(dlg.GetLeft(), screen.Left + 10);
        EXPECT_EQ(dlg.GetTop(), screen.Top + 20);
        EXPECT_EQ(dlg.GetWidth(), 400);
        EXPECT_EQ(dlg.GetHeight(), 300);
    }
    // A placement from a screen that is gone comes back onto this one; a
    // malformed one is ignored.
    WritePlacement(PlacementKey, NavigatorFormName, {screen.Bottom + 500, screen.Right + 900, 300, 400});
    {
        TMNavExpDlg dlg(nullptr, Text);
        EXPECT_EQ(dlg.GetLeft(), screen.Right - 400);
        EXPECT_EQ(dlg.GetTop(), screen.Bottom - 300);
    }
    {
        TRegistry r;
        ASSERT_TRUE(r.OpenKey(PlacementKey, true));
        // "big" is not a number, so the whole placement is ignored and the window opens centred at
        // its 320 by 360 default size.
        r.WriteString("MNavExpDlgFormPlacement", "10 20 big 400");
    }
    TMNavExpDlg fresh(nullptr, Text);
    const TRect centred = ScreenCentredBounds(320, 360);
    EXPECT_EQ(fresh.GetLeft(), centred.Left);
    EXPECT_EQ(fresh.GetWidth(), 320);
}

TEST_F(Navigator, ShownModallyEscapeClosesAndStayOnTopToggles) {
    // The navigator runs its own loop: it is answered from inside it.
    TTimer answer(nullptr);
    answer.SetInterval(5);
    std::function<void(TMNavExpDlg&)> step;
    answer.OnTimer = [&](TObject*) {
        auto* dlg = dynamic_cast<TMNavExpDlg*>(GetModalForm());
        if (dlg && step) std::exchange(step, nullptr)(*dlg);
    };
    answer.SetEnabled(true);
    bool wasOnTop = false;
    step = [&](TMNavExpDlg& dlg) {
        // The three clicks turn Stay on Top on, off and on again. wasOnTop holds only if the
        // window state and the check mark agreed after both of the first two clicks.
        dlg.StayOnTop1->Click();
        wasOnTop = IsWindowTopmost(dlg) && dlg.StayOnTop1->GetChecked();
        dlg.StayOnTop1->Click();
        wasOnTop = wasOnTop && !IsWindowTopmost(dlg) && !dlg.StayOnTop1->GetChecked();
        dlg.StayOnTop1->Click();
        uint16_t escape = VK_ESCAPE;
        // Escape closes the loop, so ShowMethodNavigator returns with the caret unmoved and no
        // modal form left.
        dlg.FormKeyDown(dlg.cbFilter, escape, 0);
    };
    Text.CaretLine = -1;
    ShowMethodNavigator(Text);
    EXPECT_TRUE(wasOnTop);
    EXPECT_EQ(Text.CaretLine, -1);
    EXPECT_EQ(GetModalForm(), nullptr);

    step = [&](TMNavExpDlg& dlg) {
        dlg.cbFilter->SetText(".b");
        dlg.cbFilterChange(dlg.cbFilter);
        dlg.lbMethodsDblClick(dlg.lbMethods);
    };
    ShowMethodNavigator(Text);
    // The timer is stopped once both modal runs are done.
    answer.SetEnabled(false);
    EXPECT_EQ(Text.CaretLine, 47);
    RegistryStore::Reset();
    TRegistry r;
    ASSERT_TRUE(r.OpenKeyReadOnly(NavigatorKey));
    EXPECT_EQ(r.ReadString("cbFilter0"), ".b");
    // The saved history holds ".b" alone.
    EXPECT_EQ(r.ReadString("cbFilter1"), "");
}

// ---------------------------------------------------------------- the method toolbar's list

TEST_F(Navigator, MethodToolbarListsAndReachesThePositionItself) {
    // The extensions pas, inc and int are accepted in any case; a bare "pas" and a trailing ".bak"
    // are not.
    for (const char* name : {"a.pas", "B.PAS", "c.inc", "d.Int"}) EXPECT_TRUE(IsMethodListFile(name)) << name;
    for (const char* name : {"a.dpr", "a.txt", "pas", "a.pas.bak"}) EXPECT_FALSE(IsMethodListFile(name)) << name;
    TMethodList methods;
    TStringList items;
    // The list holds the same 12 names as the navigator, each with its TMethod entry as the item's
    // object.
    FillMethodList(methods, Text, items);
    ASSERT_EQ(items.GetCount(), 12);
    EXPECT_EQ(items[3], "TForm1.buttonCount");
    auto* entry = dynamic_cast<TMethod*>(items.GetObjects(3));
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(GoToMethod(methods, *entry, Text));
    EXPECT_EQ(Text.CaretLine, 53);
    EXPECT_EQ(Text.CaretColumn, 2);
    Text.CaretLine = -1;
    // Entry 10 is "Missing". It has no body, so GoToMethod returns false and leaves the caret
    // alone.
    EXPECT_FALSE(GoToMethod(methods, *dynamic_cast<TMethod*>(items.GetObjects(10)), Text));  // "Missing"
    EXPECT_EQ(Text.CaretLine, -1);
}

}  // namespace
