// Menus: shortcut texts, the class library's shortcut rules (parents'
// handlers first, disabled items ignore their keys, the focused control's
// popup before the main menu) with real key events, and menu opening.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include "platform/core/MessageBoxes.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

namespace {

TEST(Menus, ShortCutTextRoundTrip) {
    struct Case {
        uint16_t Key;
        TShiftState Shift;
        const char* Text;
    };
    const Case cases[] = {
        {'N', ssCtrl, "Ctrl+N"},          {'Z', ssShift | ssCtrl, "Shift+Ctrl+Z"}, {VK_F1 + 3, ssCtrl, "Ctrl+F4"},
        {VK_F1 + 3, ssAlt, "Alt+F4"},     {VK_F1 + 2, 0, "F3"},                    {VK_DELETE, ssCtrl, "Ctrl+Del"},
        {'M', ssCtrl | ssAlt, "Ctrl+Alt+M"}, {VK_OEM_4, ssCtrl, "Ctrl+["},         {VK_OEM_6, ssCtrl, "Ctrl+]"},
        {VK_RETURN, ssCtrl, "Ctrl+Enter"}, {VK_RETURN, ssAlt, "Alt+Enter"},         {'1', ssShift | ssCtrl, "Shift+Ctrl+1"},
        {'0', ssShift | ssCtrl, "Shift+Ctrl+0"},
    };
    for (const Case& c : cases) {
        TShortCut sc = ShortCut(c.Key, c.Shift);
        EXPECT_EQ(ShortCutToText(sc), c.Text);
        EXPECT_EQ(TextToShortCut(c.Text), sc) << c.Text;
    }
    EXPECT_EQ(ShortCutToText(scNone), "");
    EXPECT_EQ(TextToShortCut("Ctrl+Nonsense"), scNone);
    EXPECT_EQ(StripHotkey("Sa&ve && Quit"), "Save & Quit");
}

// A form with an edit box and a main menu "&File" > "&Save" (Ctrl+S),
// "&Close" (Ctrl+F4), and a popup on the edit box with its own Ctrl+F4.
struct MenuFixture : ::testing::Test {
    TForm Form{nullptr};
    TEdit* Edit = new TEdit(&Form);
    TMainMenu* Menu = new TMainMenu(&Form);
    TMenuItem* File = new TMenuItem(&Form);
    TMenuItem* Save = new TMenuItem(&Form);
    TMenuItem* Close = new TMenuItem(&Form);
    TPopupMenu* Popup = new TPopupMenu(&Form);
    TMenuItem* PopupClose = new TMenuItem(&Form);
    std::vector<std::string> Log;

    void SetUp() override {
        Form.SetBounds(0, 0, 400, 300);
        Edit->SetParent(&Form);
        Edit->SetBounds(10, 40, 200, 24);
        File->SetCaption("&File");
        Save->SetCaption("&Save");
        Save->SetShortCut(ShortCut('S', ssCtrl));
        Close->SetCaption("&Close");
        Close->SetShortCut(ShortCut(VK_F1 + 3, ssCtrl));
        PopupClose->SetCaption("Close");
        PopupClose->SetShortCut(ShortCut(VK_F1 + 3, ssCtrl));
        Menu->GetItems()->Add(File);
        File->Add(Save);
        File->Add(Close);
        Popup->GetItems()->Add(PopupClose);
        File->OnClick = [this](TObject*) { Log.push_back("File"); };
        Save->OnClick = [this](TObject*) { Log.push_back("Save"); };
        Close->OnClick = [this](TObject*) { Log.push_back("Close"); };
        PopupClose->OnClick = [this](TObject*) { Log.push_back("PopupClose"); };
        Form.SetMenu(Menu);
        Form.Show();
        QApplication::processEvents();
    }

    // Sends a key press the way the toolkit delivers it: to the focus
    // widget, or to the window when nothing has the focus.
    bool Press(int key, Qt::KeyboardModifiers mods) {
        QWidget* target = QApplication::focusWidget();
        if (!target) target = static_cast<QWidget*>(Form.GetHandle());
        QKeyEvent e(QEvent::KeyPress, key, mods);
        QApplication::sendEvent(target, &e);
        return e.isAccepted();
    }
};

TEST_F(MenuFixture, ShortCutRunsTheParentsHandlerFirst) {
    Press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(Log, (std::vector<std::string>{"File", "Save"}));
}

TEST_F(MenuFixture, DisabledItemIgnoresItsShortCutEvenWhenTheParentDisablesIt) {
    // The parent's handler is where the program enables its items.
    File->OnClick = [this](TObject*) {
        Log.push_back("File");
        Save->SetEnabled(false);
    };
    Press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(Log, (std::vector<std::string>{"File"}));
    Log.clear();
    File->SetEnabled(false);
    Press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(Log.empty());
}

TEST_F(MenuFixture, ADisabledItemsKeyNeverReachesTheFocusedControl) {
    // Ctrl+Del is the edit box's own "delete the next word" too; while the
    // item that has it is disabled the key does nothing at all.
    auto* del = new TMenuItem(&Form);
    del->SetCaption("&Delete");
    del->SetShortCut(TextToShortCut("Ctrl+Del"));
    del->OnClick = [this](TObject*) { Log.push_back("Delete"); };
    File->Add(del);
    auto* popupDel = new TMenuItem(&Form);
    popupDel->SetCaption("Delete");
    popupDel->SetShortCut(TextToShortCut("Ctrl+Del"));
    popupDel->OnClick = [this](TObject*) { Log.push_back("PopupDelete"); };
    Popup->GetItems()->Add(popupDel);
    struct TCase {
        const char* Name;
        bool WithPopup, ItemEnabled, ParentEnabled, PopupItemEnabled;
        std::vector<std::string> Log;
    };
    const TCase cases[] = {
        {"the item disabled", false, false, true, true, {"File"}},
        {"its menu disabled", false, true, false, true, {}},
        {"the item enabled", false, true, true, true, {"File", "Delete"}},
        // The focused control's popup has the key first, disabled or not.
        {"the popup's item disabled", true, true, true, false, {}},
    };
    for (const TCase& c : cases) {
        SetPopupMenu(Edit, c.WithPopup ? Popup : nullptr);
        del->SetEnabled(c.ItemEnabled);
        File->SetEnabled(c.ParentEnabled);
        popupDel->SetEnabled(c.PopupItemEnabled);
        Edit->SetText("one two");
        Edit->SetSelStart(0);
        Edit->SetFocus();
        QApplication::processEvents();
        Log.clear();
        EXPECT_TRUE(Press(Qt::Key_Delete, Qt::ControlModifier)) << c.Name;
        EXPECT_EQ(Edit->GetText(), "one two") << c.Name;
        EXPECT_EQ(Log, c.Log) << c.Name;
    }
    // A key no item has is the edit box's.
    SetPopupMenu(Edit, nullptr);
    del->SetShortCut(scNone);
    Press(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(Edit->GetText(), "two");
}

TEST_F(MenuFixture, FocusedControlsPopupComesBeforeTheMainMenu) {
    SetPopupMenu(Edit, Popup);
    Edit->SetFocus();
    QApplication::processEvents();
    Press(Qt::Key_F4, Qt::ControlModifier);
    EXPECT_EQ(Log, (std::vector<std::string>{"PopupClose"}));

    // Without the focus in the edit box, the main menu has the key.
    Log.clear();
    SetPopupMenu(Edit, nullptr);
    Press(Qt::Key_F4, Qt::ControlModifier);
    EXPECT_EQ(Log, (std::vector<std::string>{"File", "Close"}));
}

TEST_F(MenuFixture, ShiftedDigitIsMatchedOnItsKey) {
    TMenuItem* indent = new TMenuItem(&Form);
    indent->SetCaption("&Indent");
    indent->SetShortCut(TextToShortCut("Shift+Ctrl+1"));
    indent->OnClick = [this](TObject*) { Log.push_back("Indent"); };
    File->Add(indent);
    // A US keyboard reports Shift+1 as "!".
    Press(Qt::Key_Exclam, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Log, (std::vector<std::string>{"File", "Indent"}));
}

TEST_F(MenuFixture, OpeningAMenuRunsItsHandlerAndItemsKeepTheirCheckMark) {
    auto* bar = static_cast<QWidget*>(Form.GetHandle())->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->actions().size(), 1);
    QAction* fileAction = bar->actions()[0];
    EXPECT_EQ(fileAction->text(), "&File");
    QMenu* fileMenu = fileAction->menu();
    ASSERT_NE(fileMenu, nullptr);
    Q_EMIT fileMenu->aboutToShow();
    EXPECT_EQ(Log, (std::vector<std::string>{"File"}));

    ASSERT_EQ(fileMenu->actions().size(), 2);
    EXPECT_EQ(fileMenu->actions()[0]->text(), "&Save\tCtrl+S");
    // The item's own state rules over the toolkit's toggling.
    Save->SetChecked(true);
    fileMenu->actions()[0]->trigger();
    EXPECT_TRUE(fileMenu->actions()[0]->isChecked());
    EXPECT_EQ(Log.back(), "Save");

    Save->SetEnabled(false);
    EXPECT_FALSE(fileMenu->actions()[0]->isEnabled());
    Save->SetVisible(false);
    EXPECT_FALSE(fileMenu->actions()[0]->isVisible());

    // A "-" is a plain line, not a section titled "-".
    auto* line = new TMenuItem(&Form);
    line->SetCaption("-");
    File->Insert(1, line);
    ASSERT_EQ(fileMenu->actions().size(), 3);
    EXPECT_TRUE(fileMenu->actions()[1]->isSeparator());
    EXPECT_EQ(fileMenu->actions()[1]->text(), "");
}

TEST_F(MenuFixture, CommandErrorsAreShownAndAnAbortIsSilent) {
    std::vector<std::string> shown;
    TMessageBoxProvider old = SetMessageBoxProvider([&](const TMessageBoxRequest& r) {
        shown.push_back(r.Text);
        return int(mrOk);
    });
    Save->OnClick = [](TObject*) { throw Exception("Disk full"); };
    Close->OnClick = [](TObject*) { Abort(); };
    Press(Qt::Key_S, Qt::ControlModifier);
    Press(Qt::Key_F4, Qt::ControlModifier);
    SetMessageBoxProvider(old);
    EXPECT_EQ(shown, (std::vector<std::string>{"Disk full."}));
}

TEST(Menus, ItemsFreeTheirSubItemsAndLeaveTheirParent) {
    TMenuItem root(nullptr);
    auto* a = new TMenuItem(nullptr);
    auto* b = new TMenuItem(nullptr);
    root.Add(a);
    a->Add(b);
    EXPECT_EQ(b->GetParent(), a);
    EXPECT_EQ(root.Find("a"), nullptr);
    a->SetCaption("&Alpha");
    EXPECT_EQ(root.Find("alpha"), a);
    EXPECT_THROW(root.Add(b), EInvalidOperation);
    delete a;  // takes b with it
    EXPECT_EQ(root.GetCount(), 0);
}

TEST(Menus, APopupMenuForgetsAFreedControl) {
    TPopupMenu menu(nullptr);
    auto* a = new TPanel(nullptr);
    auto* b = new TPanel(nullptr);
    menu.SetPopupComponent(a);
    menu.SetNoReplayFor(a);
    menu.SetNoReplayFor(nullptr);  // still the control the menu was shown for
    delete a;
    EXPECT_EQ(menu.GetPopupComponent(), nullptr);
    menu.SetPopupComponent(b);
    {
        TPopupMenu shortLived(nullptr);
        shortLived.SetPopupComponent(b);
    }
    delete b;
    EXPECT_EQ(menu.GetPopupComponent(), nullptr);
}

}  // namespace
