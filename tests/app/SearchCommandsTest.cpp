// Find, Find Next and Replace through their dialogs, answered from the
// test: each option, the "Cannot find" message, every open tab, the
// replace prompt's answers, one Undo for a replace-all, and the texts the
// dialogs remember across a new start.
#include <functional>

#include "EditHostFixture.h"
#include "app/tools/dialogs/findrepl.h"
#include "components/shell/RegistryEnhanced.h"

namespace {

// Answers the next showing of a dialog: Act sets its controls and returns
// the button that closes it, which is clicked.
class TAnswer {
public:
    TAnswer(TForm& form, std::function<TButton*()> act)
        : FForm(form), FPrevious(form.OnShow), FAct(std::move(act)) {
        form.OnShow = [this](TObject* s) {
            if (FPrevious) FPrevious(s);
            if (!FAct) return;
            const std::function<TButton*()> act = FAct;
            FAct = nullptr;
            act()->Click();
        };
    }
    ~TAnswer() { FForm.OnShow = FPrevious; }
    TAnswer(const TAnswer&) = delete;
    TAnswer& operator=(const TAnswer&) = delete;

private:
    TForm& FForm;
    TNotifyEvent FPrevious;
    std::function<TButton*()> FAct;
};

struct TFindChoice {
    const char* Text = nullptr;  // null: as the dialog has it
    bool MatchCase = false;
    bool WholeWords = false;
    int Direction = fdForward;
    int Origin = foFromCursor;
};

struct TReplaceChoice {
    const char* Find = nullptr;
    const char* With = "";
    bool Prompt = false;
    int Origin = foFromCursor;
    int Direction = fdForward;
    bool WholeWords = false;
};

class SearchCommands : public EditFixture {
protected:
    void Find(const TFindChoice& c, int button = mrOk) {
        TFrmFindStr& d = Cmds->FindDialog();
        TAnswer answer(d, [&] {
            if (c.Text) d.FindText->SetText(c.Text);
            d.fdMatchCase->SetChecked(c.MatchCase);
            d.fdWholeWords->SetChecked(c.WholeWords);
            d.Direction->SetItemIndex(c.Direction);
            d.Origin->SetItemIndex(c.Origin);
            return button == mrOk ? d.BtnOK : d.BtnCancel;
        });
        Cmds->Find();
    }
    void Replace(const TReplaceChoice& c, int button) {
        TFrmReplaceStr& d = Cmds->ReplaceDialog();
        TAnswer answer(d, [&] {
            if (c.Find) d.FindText->SetText(c.Find);
            d.ComboBox1->SetText(c.With);
            d.Rpromt->SetChecked(c.Prompt);
            d.fdWholeWords->SetChecked(c.WholeWords);
            d.Direction->SetItemIndex(c.Direction);
            d.Origin->SetItemIndex(c.Origin);
            return button == mrOk ? d.BtnOK : button == mrAll ? d.BtnReplaceAll : d.BtnCancel;
        });
        Cmds->Replace();
    }
    // Message boxes nobody scripted an answer for are answered OK.
    std::string Message(const std::string& text) { return "message: " + CannotFindMessage(text) + " => OK [default]\n"; }
};

const char* const Sample = "Alpha beta ALPHA alphabet\nalpha";

TEST_F(SearchCommands, FindWithEachOption) {
    struct {
        const char* Name;
        const char* Before;
        TFindChoice Choice;
        const char* After;
        bool NotFound;
    } cases[] = {
        {"forward from the caret, case ignored", "Alpha |beta ALPHA alphabet\nalpha", {"alpha"},
         "Alpha beta |ALPHA^ alphabet\nalpha", false},
        {"match case", "|Alpha beta ALPHA alphabet\nalpha", {"ALPHA", true}, "Alpha beta |ALPHA^ alphabet\nalpha",
         false},
        {"whole words skip a longer word", "Alpha beta ALPHA| alphabet\nalpha", {"alpha", false, true},
         "Alpha beta ALPHA alphabet\n|alpha^", false},
        {"backward", "Alpha beta ALPHA alphabet\nalpha|", {"alpha", true, false, fdBackward},
         "Alpha beta ALPHA alphabet\n|alpha^", false},
        {"the entire scope starts at the top", "Alpha beta ALPHA alphabet\nalpha|",
         {"alpha", false, false, fdForward, foEntireScope}, "|Alpha^ beta ALPHA alphabet\nalpha", false},
        {"the entire scope backward starts at the end", "|Alpha beta ALPHA alphabet\nalpha",
         {"ALPHA", true, false, fdBackward, foEntireScope}, "Alpha beta |ALPHA^ alphabet\nalpha", false},
        {"not found: the selection goes", "Alpha ^beta| ALPHA alphabet\nalpha", {"zeta"},
         "Alpha beta| ALPHA alphabet\nalpha", true},
        {"the selection is what is found", "^ALPHA| beta ALPHA alphabet\nalpha", {},
         "ALPHA beta |ALPHA^ alphabet\nalpha", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ::unlink((Dir / "prompts.log").c_str());
        Put(c.Before);
        Find(c.Choice);
        EXPECT_EQ(Marked(), c.After);
        EXPECT_EQ(Prompts(), c.NotFound ? Message(c.Choice.Text) : "");
    }
    // Cancel, or an empty text, searches nothing.
    Put("|alpha");
    Find({"alpha"}, mrCancel);
    Find({""});
    EXPECT_EQ(Marked(), "|alpha");
    EXPECT_EQ(Prompts(), "");
}

TEST_F(SearchCommands, FindAndFindNextOverAllOpenFiles) {
    Put("one two");
    Put(Host->AddPage(), "three |four");
    Put(Host->AddPage(), "two |three");
    Host->ActivatePage(1);
    // Find starts at the first tab, from its start.
    Find({"two", false, false, fdForward, foAllOpenFiles});
    EXPECT_EQ(Host->Active, 0);
    EXPECT_EQ(Marked(), "one |two^");
    // Find Next searches on from the caret, then the next tabs from their
    // starts.
    Cmds->FindNext();
    EXPECT_EQ(Host->Active, 2);
    EXPECT_EQ(Marked(), "|two^ three");
    EXPECT_EQ(Prompts(), "");
    // No hit anywhere: it ends on the last tab, with the message.
    Host->ActivatePage(0);
    Find({"zeta", false, false, fdForward, foAllOpenFiles});
    EXPECT_EQ(Host->Active, 2);
    EXPECT_EQ(Ed().GetSelLength(), 0);
    EXPECT_EQ(Prompts(), Message("zeta"));
}

TEST_F(SearchCommands, FindNextTakesTheSelectionOrTheDialogsText) {
    Put("|ab x ab y AB");
    Find({"ab", true});
    EXPECT_EQ(Marked(), "|ab^ x ab y AB");
    Cmds->FindNext();
    EXPECT_EQ(Marked(), "ab x |ab^ y AB");
    // "AB" is no match: the selection goes, the caret stays.
    Cmds->FindNext();
    EXPECT_EQ(Marked(), "ab x |ab y AB");
    EXPECT_EQ(Prompts(), Message("ab"));
    // A selection is searched for instead, with the dialog's options.
    Put("^x| ab x");
    Cmds->FindNext();
    EXPECT_EQ(Marked(), "x ab |x^");
    // Without a selection or a text nothing happens.
    EditFixture::TearDown();
    ::unlink((Dir / "prompts.log").c_str());
    EditFixture::SetUp();
    Put("a|b");
    Cmds->FindNext();
    EXPECT_EQ(Marked(), "a|b");
    EXPECT_EQ(Prompts(), "");
}

TEST_F(SearchCommands, ReplaceAnswersThePrompt) {
    struct {
        const char* Answers;
        const char* After;
    } cases[] = {
        {"Replace this => Yes", "X| a a"},
        {"Replace this => No", "|a^ a a"},
        {"Replace this => All", "X X X|"},
        {"Replace this => Cancel", "|a^ a a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Answers);
        Script(c.Answers);
        Put("|a a a");
        Replace({"a", "X", true}, mrOk);
        EXPECT_EQ(Marked(), c.After);
        if (Plain(c.After) != "a a a") {
            Ed().Undo();
            EXPECT_EQ(PlainText(), "a a a");
        }
    }
    EXPECT_NE(Prompts().find("message: Replace this occurrence of 'a'? => Yes"), std::string::npos);
}

TEST_F(SearchCommands, ReplaceAllIsOneStepForUndo) {
    std::string text;
    for (int i = 0; i < 300; ++i) text += "cat dog catalogue\n";
    Put(text + "|");
    Replace({"cat", "lion", false, foEntireScope, fdForward, true}, mrAll);
    const std::string replaced = PlainText();
    EXPECT_EQ(replaced.substr(0, 36), "lion dog catalogue\nlion dog catalogu");
    EXPECT_EQ(replaced.find("cat "), std::string::npos);
    Ed().Undo();
    EXPECT_EQ(PlainText(), text);
    EXPECT_FALSE(Ed().CanUndo());
    // The caret at the first place changed, nothing selected: a key typed
    // next replaces nothing.
    EXPECT_EQ(Ed().GetSelStart(), 0);
    EXPECT_EQ(Ed().GetSelLength(), 0);
    Ed().Redo();
    EXPECT_EQ(PlainText(), replaced);
    EXPECT_EQ(Ed().GetSelStart(), 0);
    EXPECT_EQ(Ed().GetSelLength(), 0);
    // Each match answered in the prompt: the same.
    Script("Replace this => Yes\nReplace this => No\nReplace this => Yes");
    Put("|x a a a");
    Replace({"a", "bb", true, foEntireScope}, mrAll);
    EXPECT_EQ(PlainText(), "x bb a bb");
    Ed().Undo();
    EXPECT_EQ(Marked(), "x |a a a");
    Ed().Redo();
    EXPECT_EQ(Marked(), "x |bb a bb");
    // Replacing once starts where the caret is.
    Put("a |b b");
    Replace({"b", "c"}, mrOk);
    EXPECT_EQ(Marked(), "a c| b");
}

TEST_F(SearchCommands, ReplaceAllInEveryOpenFile) {
    Put("x1 x2");
    Put(Host->AddPage(), "y x");
    Put(Host->AddPage(), "none");
    // The user goes on in the tab they were in, not in the last one
    // replaced in.
    Host->ActivatePage(1);
    Replace({"x", "Z", false, foAllOpenFiles}, mrAll);
    EXPECT_EQ(Host->Active, 1);
    EXPECT_EQ(Plain(Marked(*Host->Editors[0])), "Z1 Z2");
    EXPECT_EQ(Plain(Marked(*Host->Editors[1])), "y Z");
    // Each file is one step for Undo.
    Host->Editors[0]->Undo();
    EXPECT_EQ(Plain(Marked(*Host->Editors[0])), "x1 x2");
    // The last tab has no "x": the editor says so.
    EXPECT_NE(Prompts().find("Cannot find \"x\"."), std::string::npos);
}

TEST_F(SearchCommands, CancelInThePromptEndsAReplaceOverEveryOpenFile) {
    // Cancel ends the whole command: the files after the one it was
    // answered in are neither asked about nor changed.
    Script("Replace this => Cancel");
    Put("x1");
    Put(Host->AddPage(), "x2");
    Put(Host->AddPage(), "x3");
    Replace({"x", "Z", true, foAllOpenFiles}, mrAll);
    EXPECT_EQ(Host->Active, 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Plain(Marked(*Host->Editors[size_t(i)])), "x" + std::to_string(i + 1));
    EXPECT_EQ(Prompts(), "message: Replace this occurrence of 'x'? => Cancel\n");
}

TEST_F(SearchCommands, TheDialogsRememberTheirTextsAcrossAStart) {
    Put("|abc def");
    Find({"abc"});
    Find({"def"});
    Find({"abc"});
    Replace({"old", "new"}, mrOk);
    Replace({"old2", "new2"}, mrCancel);
    Cmds.reset();  // the program ends
    {
        TRegistryEnhanced reg(nullptr);
        reg.SetKey(FindHistoryKey);
        EXPECT_EQ(reg.ReadValue("0").AsString(), "def");
        EXPECT_EQ(reg.ReadValue("1").AsString(), "abc");
        EXPECT_TRUE(reg.ReadValue("2").IsEmpty());
    }
    Cmds = std::make_unique<TEditCommands>(&Host->Form, *Host);
    TStringList& found = Cmds->FindDialog().FindText->GetItems();
    ASSERT_EQ(found.GetCount(), 2);
    EXPECT_EQ(found[0], "def");
    TFrmReplaceStr& r = Cmds->ReplaceDialog();
    ASSERT_EQ(r.FindText->GetItems().GetCount(), 2);
    EXPECT_EQ(r.FindText->GetItems()[0], "old2");
    EXPECT_EQ(r.FindText->GetItems()[1], "old");
    EXPECT_EQ(r.ComboBox1->GetItems()[0], "new2");
    EXPECT_EQ(r.GetFindText(), "old2");
    // A selection of more than 100 characters gives its first 100.
    Put("^" + std::string(150, 'q') + "|");
    Replace({nullptr, "w"}, mrCancel);
    EXPECT_EQ(r.GetFindText(), std::string(100, 'q'));
}

TEST_F(SearchCommands, EnterAndEscapeInTheDialogs) {
    TFrmFindStr& f = Cmds->FindDialog();
    f.Show();
    QApplication::processEvents();
    ASSERT_TRUE(f.FindText->Focused());
    PressKey(f, Qt::Key_Return, "\r");
    EXPECT_EQ(f.GetModalResult(), mrOk);
    f.SetModalResult(mrNone);
    PressKey(f, Qt::Key_Escape, "\x1b");
    EXPECT_EQ(f.GetModalResult(), mrCancel);
    // Enter on the OK button itself is ignored.
    f.SetModalResult(mrNone);
    f.BtnOK->SetFocus();
    QApplication::processEvents();
    PressKey(f, Qt::Key_Return, "\r");
    EXPECT_EQ(f.GetModalResult(), mrNone);
    f.Hide();

    // In the replace dialog Enter moves on from the text to find.
    TFrmReplaceStr& r = Cmds->ReplaceDialog();
    r.Show();
    QApplication::processEvents();
    ASSERT_TRUE(r.FindText->Focused());
    PressKey(r, Qt::Key_Return, "\r");
    EXPECT_EQ(r.GetModalResult(), mrNone);
    EXPECT_TRUE(r.ComboBox1->Focused());
    PressKey(r, Qt::Key_Escape, "\x1b");
    EXPECT_EQ(r.GetModalResult(), mrCancel);
    r.Hide();
}

}  // namespace
