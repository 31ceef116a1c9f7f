// The entry boxes through real key and focus events: the filter on typed
// characters, Enter as Tab, completion from the possible values, the
// required check on leaving, status hints and the focus colour from the
// settings.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPalette>

#include <memory>
#include <string>
#include <vector>

#include "ControlEvents.h"
#include "components/controls/Editbox.h"
#include "components/controls/Ednew.h"
#include "platform/core/MessageBoxes.h"
#include "platform/core/Registry.h"
#include "platform/ui/BitBtn.h"
#include "platform/ui/Screen.h"
#include "support/TempDir.h"

namespace {

// Fixture for the entry-box tests: each test gets a shown form, a temporary home and an empty
// settings store, and message boxes are recorded instead of shown.
class EntryBoxes : public ::testing::Test {
protected:
    // Each test starts from an empty store, so settings written by one test, such as the focus
    // colour, cannot reach the next. The provider records each box's text and checks that it is a
    // warning with only OK. It answers OK, so nothing waits for a user.
    void SetUp() override {
        Dir.UseAsHome();
        RegistryStore::Reset();
        Old = SetMessageBoxProvider([this](const TMessageBoxRequest& r) {
            Boxes.push_back(r.Text);
            EXPECT_EQ(r.Type, mtWarning);
            EXPECT_EQ(r.Buttons, TMsgDlgButtons(mbOK));
            return int(mrOk);
        });
    }
    // The provider's lambda captures this, so the earlier provider must be back in place before
    // the fixture goes.
    void TearDown() override {
        SetMessageBoxProvider(Old);
        RegistryStore::Reset();
    }

    // Every control goes at x 10 and is 24 high on the shown form. The global Place is named with
    // :: because this member has the same name.
    template <class T>
    T* Place(int top, int width = 150) {
        return ::Place<T>(Form, 10, top, width, 24);
    }
    // Focus is asked for and then events are handled, so the boxes' focus handlers (required
    // check, status hint, colour, alignment) have run before the test looks.
    void Focus(TWinControl& c) {
        c.SetFocus();
        ProcessEvents();
    }
    // The line edit inside the box's widget, where palette and alignment take effect.
    QLineEdit* Face(TEdit& e) { return WidgetOf(e)->findChild<QLineEdit*>(); }
    // For example, with text "beta", start 1 and length 3, this gives "eta".
    std::string Selected(TEdit& e) { return e.GetText().substr(size_t(e.GetSelStart()), size_t(e.GetSelLength())); }

    TTempDir Dir;
    // The provider in force before SetUp, put back by TearDown.
    TMessageBoxProvider Old;
    // Texts of the captured message boxes, in the order they were raised.
    std::vector<std::string> Boxes;
    // Declared last, so it is destroyed before the other members.
    TShownForm Form;
};

// The box kinds behind one interface.
std::unique_ptr<TEntryBox> Make(bool editBox) {
    // A box with no owner or parent, for checks that need no events; the caller owns it through
    // the pointer.
    if (editBox) return std::make_unique<TEditBox>(nullptr);
    return std::make_unique<TTextBox>(nullptr);
}

}  // namespace

// Each case runs on both box kinds with a fresh box. Beeps count the refused characters. For
// example, "12.5-x" under the numbers filter "0123456789.-" keeps "12.5-" and beeps once for x.
// "ABC" against "abc" refuses all three.
TEST_F(EntryBoxes, TypedCharactersAgainstEachFilter) {
    struct {
        const char* allowed;  // null: NumbersOnly
        const char* typed;
        const char* text;
        int beeps;
    } cases[] = {
        {nullptr, "12.5-x", "12.5-", 1},
        {nullptr, "4a4", "44", 1},        // "4" passes as any digit, never unfiltered
        {"0123", "1234", "123", 1},       // a filter without "4" refuses it
        {"abc", "abcd", "abc", 1},
        {"abc", "ABC", "", 3},            // the letters as given
        {"[all]", "any Text4", "any Text4", 0},
        {"", "free", "free", 0},
    };
    for (bool editBox : {false, true}) {
        for (auto& c : cases) {
            // The cast gives both branches of the conditional one type.
            auto* box = editBox ? static_cast<TEntryBox*>(Place<TEditBox>(10)) : Place<TTextBox>(10);
            if (c.allowed) box->SetAllowedChar(c.allowed);
            else box->SetNumbersOnly(true);
            Focus(*box);
            // Only beeps from this case's typing are counted, whatever came before.
            int before = GetBeepCount();
            Type(Form, c.typed);
            EXPECT_EQ(box->GetText(), c.text) << editBox << " " << (c.allowed ? c.allowed : "numbers") << " " << c.typed;
            EXPECT_EQ(GetBeepCount() - before, c.beeps) << c.typed;
            // Deleted so that the next case's box is the only one on the form.
            delete box;
        }
    }
}

// A numbers-only box: Backspace and a paste of letters are not filtered, but a typed non-ASCII
// character is, and Escape behaves differently under the two filters.
TEST_F(EntryBoxes, ControlKeysPassTheFilterAndEscapeIsFilteredUndo) {
    auto* box = Place<TTextBox>(10);
    box->SetNumbersOnly(true);
    Focus(*box);
    Type(Form, "123");
    // Backspace, and a paste of anything, go straight to the box.
    Key(Form, Qt::Key_Backspace, Qt::NoModifier, "\b");
    EXPECT_EQ(box->GetText(), "12");
    QApplication::clipboard()->setText("ab");
    Key(Form, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->GetText(), "12ab");
    // Characters beyond ASCII are filtered as well.
    int before = GetBeepCount();
    // The key is injected with code 0 and only the text, which is how a character beyond ASCII
    // arrives.
    qt_handleKeyEvent(Form.Window(), QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8("é"));
    ProcessEvents();
    EXPECT_EQ(box->GetText(), "12ab");
    EXPECT_EQ(GetBeepCount() - before, 1);
    // Escape: a filter without character 26 only beeps.
    Key(Form, Qt::Key_Escape, Qt::NoModifier, "\x1b");
    EXPECT_EQ(box->GetText(), "12ab");
    // The count runs from before "é", so 2 means Escape beeped once and changed nothing.
    EXPECT_EQ(GetBeepCount() - before, 2);
    // With every character allowed it takes the last edit back.
    box->SetNumbersOnly(false);
    EXPECT_EQ(box->GetAllowedChar(), "[ALL]");
    Type(Form, "z");
    Key(Form, Qt::Key_Escape, Qt::NoModifier, "\x1b");
    EXPECT_EQ(box->GetText(), "12ab");
    // The z is undone and the count is still 2, so this Escape did not beep.
    EXPECT_EQ(GetBeepCount() - before, 2);
}

TEST_F(EntryBoxes, NumbersOnlySwitchesTheFilter) {
    TTextBox box(nullptr);
    EXPECT_EQ(box.GetAllowedChar(), "[ALL]");
    box.SetNumbersOnly(true);
    EXPECT_EQ(box.GetAllowedChar(), "0123456789.-");
    box.SetNumbersOnly(false);
    EXPECT_EQ(box.GetAllowedChar(), "[ALL]");
    box.SetAllowedChar("xyz");
    // The filter is "xyz" here, not the numbers filter, so switching numbers off leaves it as it
    // is.
    box.SetNumbersOnly(false);
    EXPECT_EQ(box.GetAllowedChar(), "xyz");
}

// Enter moves focus on like Tab. The edit box asks AfterEnterKey, and a false allowExit keeps
// focus where it is. The first Enter, from the text box, comes before the handler is set, so asked
// counts only the veto and the allow.
TEST_F(EntryBoxes, EnterMovesOnUnlessTheEditBoxVetoes) {
    auto* text = Place<TTextBox>(10);
    auto* edit = Place<TEditBox>(40);
    auto* last = Place<TTextBox>(70);
    Focus(*text);
    Key(Form, Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_TRUE(edit->Focused());
    bool allow = false;
    int asked = 0;
    edit->AfterEnterKey = [&](TObject*, bool& allowExit) {
        ++asked;
        allowExit = allow;
    };
    Key(Form, Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_TRUE(edit->Focused());
    allow = true;
    Key(Form, Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_TRUE(last->Focused());
    EXPECT_EQ(asked, 2);
}

TEST_F(EntryBoxes, TypingCompletesFromThePossibleValues) {
    for (bool editBox : {false, true}) {
        SCOPED_TRACE(editBox ? "edit box" : "text box");
        auto* box = editBox ? static_cast<TEntryBox*>(Place<TEditBox>(10)) : Place<TTextBox>(10);
        // Stored sorted with the duplicate "alpha" dropped; "beta" sorts before "Betamax", as the
        // next check shows.
        TStringList values{"beta", "alpha", "Betamax", "alpha"};
        box->SetPossibleValues(values);
        EXPECT_EQ(box->GetPossibleValues().GetCommaText(), "alpha,beta,Betamax");
        Focus(*box);
        // The entry's spelling takes the place of what was typed.
        Type(Form, "B");
        EXPECT_EQ(box->GetText(), "beta");
        EXPECT_EQ(Selected(*box), "eta");
        // Delete removes the completed part; nothing completes it again.
        Key(Form, Qt::Key_Delete);
        EXPECT_EQ(box->GetText(), "b");
        // Moving the caret does not complete either.
        Key(Form, Qt::Key_Left);
        Key(Form, Qt::Key_End);
        EXPECT_EQ(box->GetText(), "b");
        // "betam" begins only "Betamax", which replaces it and selects "ax".
        Type(Form, "etam");
        EXPECT_EQ(box->GetText(), "Betamax");
        EXPECT_EQ(Selected(*box), "ax");
        // Backspace does not complete again either.
        Key(Form, Qt::Key_Backspace, Qt::NoModifier, "\b");
        EXPECT_EQ(box->GetText(), "Betam");
        // No entry begins so: the text stays.
        Type(Form, "q");
        EXPECT_EQ(box->GetText(), "Betamq");
        // An entry just as long as the text: the text box takes its
        // spelling, the edit box leaves the text as typed.
        box->SetText("");
        Type(Form, "ALPHA");
        // Trace for the edit box: while shorter letters were typed, the completions gave them the
        // entry's spelling "alph". The fifth letter makes the text as long as "alpha", so the
        // typed "A" stays.
        EXPECT_EQ(box->GetText(), editBox ? "alphA" : "alpha");
        delete box;
    }
}

// A required, empty box loses focus to a button. Only bitmap buttons are looked at, and the two
// kinds let go for different captions. The text box lets go for "E&xit" and "Exit now", the edit
// box for "&Exit" but not "E&xit".
TEST_F(EntryBoxes, ARequiredBoxMayOnlyBeLeftEmptyThroughCancelOrExit) {
    struct {
        bool editBox;
        bool bitmapButton;
        const char* caption;
        bool warned;
    } cases[] = {
        {false, true, "&Cancel", false}, {false, true, "E&xit", false}, {false, true, "Exit now", false},
        {false, true, "&OK", true},      {false, false, "&Cancel", true},  // only bitmap buttons count
        {true, true, "&Cancel", false},  {true, true, "&Exit", false},  {true, true, "E&xit", true},
        {true, true, "&Apply", true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.editBox ? "edit box, " : "text box, ") + c.caption);
        auto* box = c.editBox ? static_cast<TEntryBox*>(Place<TEditBox>(10)) : Place<TTextBox>(10);
        box->SetRequired(true);
        TWinControl* target;
        if (c.bitmapButton) {
            auto* b = Place<TBitBtn>(50, 80);
            b->SetCaption(c.caption);
            target = b;
        } else {
            auto* b = Place<TButton>(50, 80);
            b->SetCaption(c.caption);
            target = b;
        }
        Focus(*box);
        Boxes.clear();
        Focus(*target);
        EXPECT_EQ(Boxes.size(), c.warned ? 1u : 0u);
        if (c.warned) { EXPECT_EQ(Boxes[0], "Value is required. Field cannot be left blank"); }
        // A warning keeps focus in the box, and no warning lets focus reach the button.
        EXPECT_EQ(box->Focused(), c.warned);
        // The button goes first, so the box never gives focus to a freed control.
        delete target;
        delete box;
    }
}

TEST_F(EntryBoxes, RequiredMessagesAndWhenNoCheckIsMade) {
    auto* text = Place<TTextBox>(10);
    auto* edit = Place<TEditBox>(40);
    auto* other = Place<TTextBox>(70);
    text->SetRequired(true);
    text->SetRequiredTextMsg("Name a unit");
    Focus(*text);
    Focus(*other);
    // The set message takes the place of the standard one.
    EXPECT_EQ(Boxes, (std::vector<std::string>{"Name a unit"}));
    EXPECT_TRUE(text->Focused());
    text->SetText("unit1");
    // "NOMSG": refused without a word.
    edit->SetRequired(true);
    edit->SetRequiredTextMsg("NOMSG");
    Focus(*edit);
    Boxes.clear();
    Focus(*other);
    EXPECT_TRUE(Boxes.empty());
    EXPECT_TRUE(edit->Focused());
    // Two required empty boxes: leaving one for the other checks once.
    other->SetRequired(true);
    // The edit box refuses, silently, to let go, so the other box never gets focus and makes no
    // check of its own.
    Focus(*other);
    EXPECT_TRUE(Boxes.empty());
    EXPECT_TRUE(edit->Focused());
    // Text in it, or read-only: it may be left.
    edit->SetText("x");
    Focus(*other);
    EXPECT_TRUE(other->Focused());
    text->SetReadOnly(true);
    Focus(*text);
    Boxes.clear();
    other->SetText("y");
    Focus(*other);
    // The text box is read-only, and leaving it raises nothing.
    EXPECT_TRUE(Boxes.empty());
}

// A status hint shows on the panel while its box has focus. For the edit box it comes from the
// part of the hint after "|".
TEST_F(EntryBoxes, StatusHintsWhileFocused) {
    auto* status = Place<TPanel>(200, 300);
    auto* text = Place<TTextBox>(10);
    auto* edit = Place<TEditBox>(40);
    text->SetStatusHint("Type a name");
    text->SetStatusbar(status);
    EXPECT_TRUE(text->GetShowHint());
    edit->SetHint("|The title of the page");
    edit->SetStatusbar(status);
    EXPECT_TRUE(edit->GetStatusHintOn());
    Focus(*text);
    EXPECT_EQ(status->GetCaption(), "Type a name");
    Focus(*edit);
    EXPECT_EQ(status->GetCaption(), "The title of the page");
    Focus(*text);
    EXPECT_EQ(status->GetCaption(), "Type a name");
    edit->SetStatusbar(nullptr);
    EXPECT_FALSE(edit->GetStatusHintOn());
    // A panel that goes away is forgotten.
    delete status;
    EXPECT_EQ(text->GetStatusbar(), nullptr);
    // Focus changes after the panel is gone must not touch it; this only passes if the box has
    // forgotten the panel.
    Focus(*edit);
    Focus(*text);
}

// With no OnOff value the stored colour is used. "N" turns it off, and with no colour stored the
// box stays clWindow.
TEST_F(EntryBoxes, FocusColourComesFromTheSettings) {
    struct {
        const char* onOff;  // null: not stored
        bool storeColour;
        bool coloured;
    } cases[] = {{nullptr, true, true}, {"Y", true, true}, {"N", true, false}, {nullptr, false, false}};
    for (auto& c : cases) {
        RegistryStore::Reset();
        {
            TRegistry r;
            ASSERT_TRUE(r.OpenKey(TEditBox::FocusKey, true));
            if (c.onOff) r.WriteString("OnOff", c.onOff);
            if (c.storeColour) r.WriteInteger("FColour", clAqua);
        }
        auto* edit = Place<TEditBox>(10);
        auto* other = Place<TTextBox>(40);
        SCOPED_TRACE(c.onOff ? c.onOff : "none");
        Focus(*edit);
        TColor want = c.coloured ? clAqua : clWindow;
        EXPECT_EQ(edit->GetColor(), want);
        // The colour must reach the line edit's Base palette, not only GetColor.
        EXPECT_EQ(Face(*edit)->palette().color(QPalette::Base), QColor(GetRValue(ColorToRGB(want)), GetGValue(ColorToRGB(want)), GetBValue(ColorToRGB(want))));
        Focus(*other);
        EXPECT_EQ(edit->GetColor(), clWindow);
        delete edit;
        delete other;
    }
}

// A right-aligned edit box shows its text at the left while focused and goes back on losing focus.
// GetAlignment still reports the stored value.
TEST_F(EntryBoxes, EditBoxTextStandsAtTheLeftWhileFocused) {
    auto* edit = Place<TEditBox>(10);
    auto* other = Place<TTextBox>(40);
    edit->SetAlignment(taRightJustify);
    EXPECT_TRUE(Face(*edit)->alignment() & Qt::AlignRight);
    Focus(*edit);
    EXPECT_TRUE(Face(*edit)->alignment() & Qt::AlignLeft);
    Focus(*other);
    EXPECT_TRUE(Face(*edit)->alignment() & Qt::AlignRight);
    EXPECT_EQ(edit->GetAlignment(), taRightJustify);
    edit->SetAlignment(taCenter);
    EXPECT_TRUE(Face(*edit)->alignment() & Qt::AlignHCenter);
}

// Disabling sets a silver background with grey text, and enabling again gives back the window
// colours.
TEST_F(EntryBoxes, DisabledBoxesAreGrey) {
    for (bool editBox : {false, true}) {
        std::unique_ptr<TEntryBox> box = Make(editBox);
        box->SetEnabled(false);
        EXPECT_EQ(box->GetColor(), clSilver);
        EXPECT_EQ(box->GetFont().GetColor(), clGray);
        box->SetEnabled(true);
        EXPECT_EQ(box->GetColor(), clWindow);
        EXPECT_EQ(box->GetFont().GetColor(), clWindowText);
    }
}
