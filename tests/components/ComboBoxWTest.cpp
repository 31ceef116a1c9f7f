// The history combo box: loading, adding, saving and its cap, type-ahead
// and Enter as Tab with real key events, the refresh entry, the hint panel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

#include "components/controls/xcombobx.h"
#include "platform/ui/Forms.h"
#include "support/TempDir.h"

namespace {

// Every history test passes this key to the combo box and reads it back through Stored; each
// value's name is the entry's position in the list, as the expected pairs such as "0=a" show.
const char* HistoryKey = "\\Software\\Vorn\\Tadrix\\Grep\\pattern\\";

// Each test gets its own home directory and an emptied registry store, so history written by one
// test cannot reach the next.
class ComboBoxW : public ::testing::Test {
protected:
    void SetUp() override {
        dir.UseAsHome();
        // Reset runs both before and after each test, so a test that fails halfway still leaves
        // nothing stored.
        RegistryStore::Reset();
        form.SetBounds(0, 0, 300, 200);
    }
    void TearDown() override { RegistryStore::Reset(); }

    // ASSERT_TRUE in this void helper returns from the helper only; the calling test goes on, and
    // its later expectations then report the failure.
    void Store(const std::vector<std::pair<std::string, std::string>>& values) {
        TRegistry r;
        ASSERT_TRUE(r.OpenKey(HistoryKey, true));
        for (auto& [name, value] : values) r.WriteString(name, value);
    }
    // The stored history as "name=value" pairs in the order they are kept.
    std::vector<std::string> Stored() {
        TRegistry r;
        std::vector<std::string> out;
        // A key that was never written gives an empty list, not a failure.
        if (!r.OpenKeyReadOnly(HistoryKey)) return out;
        TStringList names;
        r.GetValueNames(names);
        // The result keeps the order GetValueNames reports, which the tests expect to match the
        // position names "0", "1" and so on.
        for (int i = 0; i < names.GetCount(); ++i) out.push_back(names[i] + "=" + r.ReadString(names[i]));
        return out;
    }
    // A combo box as a form layout makes it: properties, then Loaded.
    TComboBoxW* Make(const std::string& key) {
        // The form is passed as owner; the tests never delete the combo box themselves.
        auto* c = new TComboBoxW(&form);
        c->BeginLoading();
        c->SetParent(&form);
        c->SetBounds(10, 10, 200, 24);
        // The key is set while loading is under way, so the history is read when EndLoading runs,
        // not as soon as the key is set.
        c->SetKey(key);
        c->EndLoading();
        return c;
    }
    // The handle wraps a QWidget; findChild reaches the QComboBox inside it, so key events go
    // where a real keystroke would land.
    QComboBox* Face(TComboBoxW* c) { return static_cast<QWidget*>(c->GetHandle())->findChild<QComboBox*>(); }
    void Type(TComboBoxW* c, const QString& text) {
        for (QChar ch : text) {
            // Enter is sent as Key_Return with no text; any other character is sent with key code
            // 0 and the character as its text, so the combo box sees only the text.
            int key = ch == QLatin1Char('\r') ? Qt::Key_Return : 0;
            QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, ch == QLatin1Char('\r') ? QString() : QString(ch));
            // sendEvent delivers synchronously, so each key is fully handled before the next one
            // is built.
            QApplication::sendEvent(Face(c), &e);
        }
    }
    std::vector<std::string> Items(TComboBoxW* c) {
        std::vector<std::string> v;
        for (int i = 0; i < c->GetItems().GetCount(); ++i) v.push_back(c->GetItems()[i]);
        return v;
    }

    TTempDir dir;
    TForm form{nullptr};
};

// "4" comes after a gap and still loads, but "26" lies past the 25-entry cap tested below and is
// left out.
TEST_F(ComboBoxW, LoadsTheStoredHistoryNewestFirst) {
    // "3" is missing: the entries after a gap still load.
    Store({{"0", "c"}, {"1", "b"}, {"2", "a"}, {"4", "z"}, {"26", "beyond"}});
    TComboBoxW* c = Make(HistoryKey);
    EXPECT_EQ(Items(c), (std::vector<std::string>{"c", "b", "a", "z"}));
    EXPECT_EQ(c->GetItemIndex(), 0);
    EXPECT_EQ(c->GetText(), "c");
}

TEST_F(ComboBoxW, SavingPutsTheTextOnTopKeepsOneCopyAndTheCap) {
    Store({{"0", "c"}, {"1", "b"}, {"2", "a"}});
    TComboBoxW* c = Make(HistoryKey);
    c->SetText("a");  // stands last: moves to the top, no second copy
    c->SaveHistory();
    EXPECT_EQ(Items(c), (std::vector<std::string>{"a", "c", "b"}));
    // Saving rewrites positions 0 to n-1 in the new order, not just the moved entry.
    EXPECT_EQ(Stored(), (std::vector<std::string>{"0=a", "1=c", "2=b"}));

    c->SetText("A");  // case counts: a second entry
    c->SaveHistory();
    EXPECT_EQ(Items(c), (std::vector<std::string>{"A", "a", "c", "b"}));

}

TEST_F(ComboBoxW, FullHistoryDropsItsOldestEntry) {
    std::vector<std::pair<std::string, std::string>> full;
    // Name i holds "t" + (24 - i): "0" is t24, the newest, and "24" is t0, the oldest.
    for (int i = 0; i < 25; ++i) full.push_back({std::to_string(i), "t" + std::to_string(24 - i)});
    Store(full);
    TComboBoxW* c = Make(HistoryKey);
    ASSERT_EQ(c->GetItems().GetCount(), 25);
    c->SetText("new");
    c->SaveHistory();
    EXPECT_EQ(c->GetItems().GetCount(), 25);
    EXPECT_EQ(c->GetItems()[0], "new");
    EXPECT_EQ(c->GetItems()[24], "t1");  // t0, the oldest, is gone
    std::vector<std::string> stored = Stored();
    ASSERT_EQ(stored.size(), 25u);
    EXPECT_EQ(stored[0], "0=new");
    // The old entries each move down one place: name 1 holds t24, and name 24 holds t1.
    for (int i = 1; i < 25; ++i) EXPECT_EQ(stored[size_t(i)], std::to_string(i) + "=t" + std::to_string(25 - i));
}

TEST_F(ComboBoxW, EmptyKeyIsAPlainComboBox) {
    Store({{"0", "c"}});
    // With an empty key nothing is loaded, and SaveHistory leaves the stored "0=c" untouched.
    TComboBoxW* c = Make("");
    EXPECT_EQ(c->GetItems().GetCount(), 0);
    c->SetText("x");
    c->SaveHistory();
    EXPECT_EQ(Stored(), (std::vector<std::string>{"0=c"}));
}

TEST_F(ComboBoxW, TypeAheadCompletesFromTheListIgnoringCase) {
    Store({{"0", "zeta"}, {"1", "ABC"}, {"2", "abd"}});
    TComboBoxW* c = Make(HistoryKey);
    c->SetShowMatchText(true);
    c->SetText("");
    // The form has to be shown and the combo box focused, with events processed, before key events
    // reach the edit field.
    form.Show();
    c->SetFocus();
    QApplication::processEvents();
    Type(c, "ab");
    // "ab" matches "ABC" and "abd" when case is ignored; the first in list order wins, and the
    // selection covers only the completed "C" (start 2, length 1).
    EXPECT_EQ(c->GetText(), "ABC");
    EXPECT_EQ(c->GetSelStart(), 2);
    EXPECT_EQ(c->GetSelLength(), 1);
    // Completed keys were swallowed: nothing was typed by hand.
    EXPECT_FALSE(c->GetModified());
    Type(c, "x");  // no entry begins with "abx"
    // "x" replaces the selected "C"; the "AB" that completion supplied stays as it was.
    EXPECT_EQ(c->GetText(), "ABx");
    EXPECT_TRUE(c->GetModified());
    EXPECT_TRUE(c->GetNotSaved());
}

TEST_F(ComboBoxW, EnterMovesToTheNextControlAndNeverReachesTheText) {
    TComboBoxW* c = Make("");
    // A second control gives Enter somewhere to move the focus to.
    auto* next = new TEdit(&form);
    next->SetParent(&form);
    next->SetBounds(10, 50, 100, 24);
    int afterEnter = 0;
    c->AfterEnterKey = [&](TObject*) { ++afterEnter; };
    form.Show();
    c->SetFocus();
    QApplication::processEvents();
    Type(c, "ab\r");
    QApplication::processEvents();  // the focus move is posted
    EXPECT_EQ(afterEnter, 1);
    EXPECT_EQ(c->GetText(), "ab");
    // Enter added nothing to the list: no key is set and AddInToList is off.
    EXPECT_EQ(c->GetItems().GetCount(), 0);
    EXPECT_TRUE(next->Focused());
}

TEST_F(ComboBoxW, HintPanelRefreshEntryAndAddingOnLeaving) {
    TComboBoxW* c = Make("");
    auto* panel = new TPanel(&form);
    auto* next = new TEdit(&form);
    next->SetParent(&form);
    next->SetBounds(10, 50, 100, 24);
    c->SetStatusBar(panel);
    c->SetStatusBarHint("Files to search");
    c->SetAddInToList(true);
    int refreshes = 0;
    c->OnRefresh = [&](TObject*) { ++refreshes; };
    form.Show();
    c->SetFocus();
    QApplication::processEvents();
    // The hint reaches the panel as soon as the combo box takes the focus, and it is cleared again
    // when the focus leaves.
    EXPECT_EQ(panel->GetCaption(), "Files to search");
    // The entry is typed one character at a time, yet OnRefresh fires exactly once.
    Type(c, "<Refresh>");
    EXPECT_EQ(refreshes, 1);
    c->SetText("*.pas");
    next->SetFocus();
    QApplication::processEvents();
    EXPECT_EQ(panel->GetCaption(), "");
    // With AddInToList on, leaving the control puts its text into the list.
    EXPECT_EQ(Items(c), (std::vector<std::string>{"*.pas"}));
    delete panel;  // the combo box forgets it
    EXPECT_EQ(c->GetStatusBar(), nullptr);
    // Focusing the combo box again after the panel is gone runs the hint path with no panel set.
    c->SetFocus();
    QApplication::processEvents();
}

}  // namespace
