// Forms: alignment of controls, the close protocol, Enter-as-Tab focus
// moves, the window state, a window kept above another, and the standard
// controls a form is made of.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QWidget>
#include <QWindow>

#include <functional>

#include "platform/core/MessageBoxes.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/KeyInput.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "support/KeyPress.h"


namespace {

// GetHandle gives a void pointer that, for these controls, is their top-level QWidget.
QWidget* Window(TWinControl& c) { return static_cast<QWidget*>(c.GetHandle()); }

// One key press per character, with key code 0 and only the text set; sendEvent delivers it at
// once, so the text is in place on return.
void TypeInto(QWidget* w, const QString& text) {
    for (QChar ch : text) {
        QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &e);
    }
}

// Bounds takes left, top, width and height; Rect takes left, top, right and bottom. With a 640x434
// form and a 19-pixel status bar, the bar spans 415 to 434, and the side and client controls stop
// at 415.
TEST(Forms, AlignedControlsShareTheAreaBelowTheMenu) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 640, 434);
    auto* top = new TPanel(&form);
    auto* left = new TPanel(&form);
    auto* status = new TStatusBar(&form);  // bottom by default
    auto* pages = new TPageControl(&form);
    // The owner passed to the constructor does not place a control; SetParent does.
    for (TControl* c : std::initializer_list<TControl*>{top, left, status, pages}) c->SetParent(&form);
    top->SetHeight(30);
    left->SetWidth(100);
    SetAlign(top, alTop);
    SetAlign(left, alLeft);
    SetAlign(pages, alClient);
    auto* menu = new TMainMenu(&form);
    auto* file = new TMenuItem(&form);
    file->SetCaption("&File");
    menu->GetItems()->Add(file);
    form.SetMenu(menu);
    form.Show();
    QApplication::processEvents();

    // The menu's height depends on the style, so it is read back from the top of the align area
    // rather than assumed.
    int menuHeight = form.GetAlignArea().Top;
    EXPECT_GT(menuHeight, 0);
    EXPECT_EQ(top->GetBoundsRect(), Bounds(0, menuHeight, 640, 30));
    EXPECT_EQ(status->GetBoundsRect(), Bounds(0, 434 - 19, 640, 19));
    EXPECT_EQ(left->GetBoundsRect(), Rect(0, menuHeight + 30, 100, 434 - 19));
    EXPECT_EQ(pages->GetBoundsRect(), Rect(100, menuHeight + 30, 640, 434 - 19));

    // Hiding an edge control gives its room to the client control; so does
    // a resized window.
    status->SetVisible(false);
    // With the status bar hidden, the client control runs down to the form's bottom edge at 434.
    EXPECT_EQ(pages->GetBoundsRect().Bottom, 434);
    form.SetBounds(0, 0, 500, 300);
    // The status bar is still hidden, so after the resize the client control ends at the new
    // 500x300 corner.
    EXPECT_EQ(pages->GetBoundsRect(), Rect(100, menuHeight + 30, 500, 300));
}

TEST(Forms, CloseAsksFirstAndAnAbortKeepsTheWindowOpen) {
    TForm form(nullptr);
    TForm other(nullptr);  // not the main form: closing only hides it
    SetMainForm(&form);
    int queries = 0;
    bool allow = false;
    TCloseAction action = caHide;
    // First Close: the query answers no, queries becomes 1 and the window stays shown.
    other.OnCloseQuery = [&](TObject*, bool& canClose) {
        ++queries;
        canClose = allow;
    };
    other.OnClose = [&](TObject*, TCloseAction& a) { a = action; };
    other.Show();
    other.Close();
    EXPECT_TRUE(other.GetVisible());

    allow = true;
    // Second Close: the query allows it (queries 2), but caNone from OnClose still keeps the
    // window shown.
    action = caNone;
    other.Close();
    EXPECT_TRUE(other.GetVisible());

    // The window's own close button takes the same road; Cancel in a save
    // prompt raises the silent abort there.
    int boxes = 0;
    // The provider counts any message box shown; the comma expression returns mrOk. A silent abort
    // must show none, so boxes stays 0.
    TMessageBoxProvider old = SetMessageBoxProvider([&](const TMessageBoxRequest&) { return ++boxes, int(mrOk); });
    // This handler does not count queries, so from here on queries stays at 2.
    other.OnCloseQuery = [&](TObject*, bool&) { Abort(); };
    QCloseEvent e;
    QApplication::sendEvent(Window(other), &e);
    EXPECT_TRUE(other.GetVisible());
    EXPECT_EQ(boxes, 0);
    SetMessageBoxProvider(old);

    other.OnCloseQuery = nullptr;
    action = caHide;
    // With no query handler and caHide, the form other than the main form is hidden.
    other.Close();
    EXPECT_FALSE(other.GetVisible());
    EXPECT_EQ(queries, 2);
}

TEST(Forms, NextControlMessageMovesTheFocusInTabOrder) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto* a = new TEdit(&form);
    auto* b = new TComboBox(&form);
    a->SetParent(&form);
    b->SetParent(&form);
    a->SetBounds(10, 10, 100, 24);
    b->SetBounds(10, 40, 100, 24);
    form.Show();
    a->SetFocus();
    QApplication::processEvents();
    EXPECT_EQ(form.GetActiveControl(), a);
    // PostMessage only queues the request; the focus moves once processEvents runs.
    PostMessage(&form, WM_NEXTDLGCTL, 0, 0);
    QApplication::processEvents();
    EXPECT_EQ(form.GetActiveControl(), b);
    EXPECT_TRUE(b->Focused());
}

TEST(Forms, KeysTheProgramSendsMeetTheShortcutsThenTheFocusedControl) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    edit->SetBounds(10, 10, 200, 24);
    auto* menu = new TMainMenu(&form);
    auto* item = new TMenuItem(&form);
    item->SetCaption("&New");
    item->SetShortCut(TextToShortCut("Ctrl+N"));
    int clicks = 0;
    item->OnClick = [&](TObject*) { ++clicks; };
    menu->GetItems()->Add(item);
    form.SetMenu(menu);
    form.Show();
    edit->SetFocus();
    QApplication::processEvents();

    // The braces land in the edit as typed, while the tab moves the focus on and so never reaches
    // the text.
    TypeText("Hi {You}\t");
    EXPECT_EQ(edit->GetText(), "Hi {You}");  // the tab went to the next control
    // The menu item claims Ctrl+N, so the edit never sees it and its text stays the same.
    EXPECT_EQ(SendKey(TextToShortCut("Ctrl+N")), koShortCut);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(edit->GetText(), "Hi {You}");
    // Home goes to the focused edit and moves its caret to the start; the X that follows proves
    // it, landing in front of "Hi".
    EXPECT_EQ(SendKey(TextToShortCut("Home")), koControl);
    EXPECT_EQ(SendKey(TextToShortCut("Shift+X")), koControl);
    EXPECT_EQ(edit->GetText(), "XHi {You}");
    // No shortcut and no control takes F12.
    EXPECT_EQ(SendKey(TextToShortCut("F12")), koIgnored);
    item->SetEnabled(false);
    // A disabled item no longer claims its shortcut, and its handler does not run.
    EXPECT_NE(SendKey(TextToShortCut("Ctrl+N")), koShortCut);
    EXPECT_EQ(clicks, 1);
}

TEST(Forms, WindowStateAndCaption) {
    TForm form(nullptr);
    form.SetCaption("Zarad Erov Uvovazari");
    form.SetWindowState(wsMinimized);  // before the window exists
    form.Show();
    QApplication::processEvents();
    EXPECT_EQ(Window(form)->windowTitle(), "Zarad Erov Uvovazari");
    // A state set before the window exists is applied when Show creates it.
    EXPECT_EQ(form.GetWindowState(), wsMinimized);
    form.SetWindowState(wsNormal);
    EXPECT_EQ(form.GetWindowState(), wsNormal);
}

TEST(StdControls, ComboBoxKeepsTextItemsAndSelectionInBytes) {
    TForm form(nullptr);
    auto* c = new TComboBox(&form);
    c->SetParent(&form);
    c->SetBounds(0, 0, 200, 24);
    c->GetItems().Add("alpha");
    c->GetItems().Add("b\xC3\xA9ta");  // UTF-8
    c->SetItemIndex(1);
    int changes = 0;
    c->OnChange = [&](TObject*) { ++changes; };
    form.Show();  // the window comes after the state
    QApplication::processEvents();
    // The widget the user sees is a QComboBox inside the control's own window.
    auto* face = static_cast<QWidget*>(c->GetHandle())->findChild<QComboBox*>();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->count(), 2);
    EXPECT_EQ(face->currentText(), QString::fromUtf8("b\xC3\xA9ta"));
    EXPECT_EQ(c->GetText(), "b\xC3\xA9ta");

    c->SetSelStart(3);  // after the two bytes of the accented letter
    c->SetSelLength(2);
    // Byte offset 3 is character 2: one byte for "b" and two for the accented letter.
    EXPECT_EQ(face->lineEdit()->selectionStart(), 2);
    EXPECT_EQ(c->GetSelText(), "ta");
    EXPECT_EQ(changes, 0);  // the program's own changes are no change

    // Like the index set above, a change made by the program raises no OnChange.
    c->SetText("");
    c->SetFocus();
    QApplication::processEvents();
    // Each typed character is one change, so two in all; "xy" matches no item, so no item is
    // selected.
    TypeInto(face, "xy");
    EXPECT_EQ(c->GetText(), "xy");
    EXPECT_EQ(c->GetItemIndex(), -1);
    EXPECT_EQ(changes, 2);

    // Clearing the items empties the widget too and leaves no item selected.
    c->GetItems().Clear();
    EXPECT_EQ(face->count(), 0);
    EXPECT_EQ(c->GetItemIndex(), -1);
}

TEST(StdControls, PageControlPagesWrapAndReportChanges) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 400, 300);
    auto* pc = new TPageControl(&form);
    pc->SetParent(&form);
    SetAlign(pc, alClient);
    TTabSheet* sheets[3];
    for (int i = 0; i < 3; ++i) {
        sheets[i] = new TTabSheet(&form);
        sheets[i]->SetCaption("p" + std::to_string(i));
        sheets[i]->SetPageControl(pc);
    }
    form.Show();
    QApplication::processEvents();
    int changes = 0;
    // Attached after Show, so the first page's activation while opening is not counted.
    pc->OnChange = [&](TObject*) { ++changes; };
    EXPECT_EQ(pc->GetActivePage(), sheets[0]);
    EXPECT_TRUE(sheets[0]->GetVisible());
    EXPECT_FALSE(sheets[1]->GetVisible());
    // The active sheet fills the page control's page area.
    EXPECT_EQ(sheets[0]->GetBoundsRect(), pc->GetPageRect());

    pc->SelectNextPage(false);  // wraps to the last
    EXPECT_EQ(pc->GetActivePage(), sheets[2]);
    pc->SelectNextPage(true);  // and back to the first
    EXPECT_EQ(pc->GetActivePageIndex(), 0);
    // Both moves by SelectNextPage count as changes.
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(sheets[2]->GetVisible());

    pc->SetActivePage(sheets[1]);  // the program's own choice: no event
    EXPECT_EQ(changes, 2);
    delete sheets[1];  // closing the active page shows its neighbour
    EXPECT_EQ(pc->GetPageCount(), 2);
    // The neighbour that takes over is the page after the deleted one, now at index 1.
    EXPECT_EQ(pc->GetActivePage(), sheets[2]);
    EXPECT_TRUE(sheets[2]->GetVisible());
}

TEST(StdControls, TabGoesFromAPageControlsTabsToItsPageThenOn) {
    // The page's controls come after the tabs in the keyboard's order, as
    // the eye reads them, whatever order the windows were made in.
    TForm form(nullptr);
    form.SetBounds(0, 0, 400, 300);
    auto* pc = new TPageControl(&form);
    pc->SetParent(&form);
    pc->SetBounds(0, 0, 400, 250);
    auto* page = new TTabSheet(&form);
    page->SetCaption("p");
    page->SetPageControl(pc);
    auto* edit = new TEdit(&form);
    edit->SetParent(page);
    edit->SetBounds(10, 10, 100, 24);
    auto* button = new TButton(&form);
    button->SetParent(&form);
    button->SetBounds(10, 260, 75, 25);
    form.Show();
    pc->SetFocus();
    QApplication::processEvents();
    // Sends Tab to whatever holds the focus now, then lets the focus change settle before the next
    // check.
    auto tab = [] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, "\t");
        QApplication::sendEvent(QApplication::focusWidget(), &press);
        QApplication::processEvents();
    };
    ASSERT_TRUE(pc->Focused());
    tab();
    EXPECT_TRUE(edit->Focused());
    tab();
    EXPECT_TRUE(button->Focused());
    tab();
    // From the last control the order wraps back to the page control.
    EXPECT_TRUE(pc->Focused());
}

TEST(StdControls, TabLeavesAMemo) {
    // A dialog's multi-line text box keeps no tab characters: Tab moves on
    // to the next control, as in every other box of the dialog.
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto* memo = new TMemo(&form);
    memo->SetParent(&form);
    memo->SetBounds(10, 10, 200, 100);
    memo->SetText("text");
    auto* button = new TButton(&form);
    button->SetParent(&form);
    button->SetBounds(10, 120, 75, 25);
    form.Show();
    memo->SetFocus();
    QApplication::processEvents();
    ASSERT_TRUE(memo->Focused());
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, "\t");
    QApplication::sendEvent(QApplication::focusWidget(), &press);
    QApplication::processEvents();
    EXPECT_TRUE(button->Focused());
    // The memo's text is unchanged, so no tab character went into it.
    EXPECT_EQ(memo->GetText(), "text");
}

TEST(StdControls, StatusBarPanelsAndAProgressBarOverTheFirst) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 640, 200);
    auto* bar = new TStatusBar(&form);
    bar->SetParent(&form);
    // The widths add up to 625, short of the form's 640, so the last panel is stretched to the
    // edge.
    const int widths[] = {265, 50, 50, 80, 80, 50, 50};
    for (int w : widths) bar->AddPanel().SetWidth(w);
    bar->GetPanel(1).SetText("12");
    auto* prog = new TProgressBar(bar);
    prog->SetParent(bar);
    TRect p0 = bar->PanelRect(0);
    prog->SetBounds(p0.Left + 2, p0.Top + 2, 254, 13);
    prog->SetVisible(false);
    form.Show();
    QApplication::processEvents();
    // Panel 1 starts where panel 0's 265 pixels end and is 50 wide; the bar is 19 high.
    EXPECT_EQ(bar->PanelRect(1), Rect(265, 0, 315, 19));
    EXPECT_EQ(bar->PanelRect(6).Right, 640);  // the last runs to the edge
    EXPECT_EQ(bar->GetPanel(1).GetText(), "12");
    // Seven panels means indexes 0 to 6; 7 throws.
    EXPECT_THROW(bar->GetPanel(7), EListError);
    prog->SetMax(100);
    prog->SetStep(1);
    prog->StepIt();
    prog->StepBy(200);
    // StepIt gives 1; StepBy(200) would give 201 but stops at Max, 100.
    EXPECT_EQ(prog->GetPosition(), 100);
}

// A progress bar that moves paints from the event loop, never at once: it
// moves from inside edits and paints (an editor's layout reports its
// progress there), where a paint of the window must not start.
TEST(StdControls, AProgressBarThatMovesPaintsFromTheEventLoop) {
    // Counts paint events of any QProgressBar in the application; returning false lets every event
    // go through.
    struct TBarPaints : QObject {
        int Count = 0;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Paint && qobject_cast<QProgressBar*>(o)) ++Count;
            return false;
        }
    };
    struct Case {
        const char* Name;
        std::function<void(TProgressBar&)> Move;
        int Position;
    };
    // Each case starts at 40 with a step of 10: SetPosition gives 60, StepIt 50, a maximum of 20
    // pulls the position down to 20, and a minimum of 45 raises it to 45.
    const Case cases[] = {
        {"a new position", [](TProgressBar& p) { p.SetPosition(60); }, 60},
        {"a step", [](TProgressBar& p) { p.StepIt(); }, 50},
        {"a maximum below the position", [](TProgressBar& p) { p.SetMax(20); }, 20},
        {"a minimum above the position", [](TProgressBar& p) { p.SetMin(45); }, 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TForm form(nullptr);
        form.SetBounds(0, 0, 300, 100);
        auto* prog = new TProgressBar(&form);
        prog->SetParent(&form);
        prog->SetBounds(10, 10, 200, 16);
        prog->SetStep(10);
        prog->SetPosition(40);
        form.Show();
        QApplication::processEvents();
        auto* face = static_cast<QWidget*>(prog->GetHandle())->findChild<QProgressBar*>();
        ASSERT_NE(face, nullptr);
        TBarPaints paints;
        // Installed after the form has shown and painted, so only paints caused by the move are
        // counted.
        qApp->installEventFilter(&paints);
        c.Move(*prog);
        // The position has changed, yet nothing has been painted: the repaint waits for the event
        // loop.
        EXPECT_EQ(paints.Count, 0);
        EXPECT_EQ(prog->GetPosition(), c.Position);
        QApplication::processEvents();
        qApp->removeEventFilter(&paints);
        // After processEvents the paint has run and the widget shows the new value.
        EXPECT_GT(paints.Count, 0);
        EXPECT_EQ(face->value(), c.Position);
    }
}

}  // namespace

TEST(StdControls, DefaultAndCancelButtonsAnswerEnterAndEscape) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    edit->SetBounds(10, 10, 100, 24);
    auto* ok = new TButton(&form);
    ok->SetParent(&form);
    ok->SetModalResult(mrOk);
    ok->SetDefault(true);
    auto* cancel = new TButton(&form);
    cancel->SetParent(&form);
    cancel->SetModalResult(mrCancel);
    cancel->SetCancel(true);
    form.Show();
    edit->SetFocus();
    QApplication::processEvents();
    // Resets the form's modal result before each press so that every result comes from that key
    // alone.
    auto key = [&](int k, const QString& text) {
        form.SetModalResult(mrNone);
        PressKey(form, k, text);
        return form.GetModalResult();
    };
    // Enter in an edit reaches the default button and Escape the cancel button.
    EXPECT_EQ(key(Qt::Key_Return, "\r"), mrOk);
    EXPECT_EQ(key(Qt::Key_Escape, "\x1b"), mrCancel);
    // A disabled button hears neither.
    ok->SetEnabled(false);
    // Disabled, the default button leaves the result at mrNone.
    EXPECT_EQ(key(Qt::Key_Return, "\r"), mrNone);
    ok->SetEnabled(true);
    cancel->SetCancel(false);
    // With no cancel button left, Escape sets no result.
    EXPECT_EQ(key(Qt::Key_Escape, "\x1b"), mrNone);
}

namespace {

// A control that takes every key, as a multi-line editor does.
class TAllKeys : public TCustomControl {
public:
    // Without FTabStop the control could not be focused.
    explicit TAllKeys(TComponent* owner) : TCustomControl(owner) { FTabStop = true; }
    std::vector<uint16_t> Keys;
    void WndProc(TMessage& m) override {
        if (m.Msg == WM_GETDLGCODE) {
            // Answering WM_GETDLGCODE this way tells the form that the control takes every key and
            // character itself, Enter and Escape included.
            m.Result = DLGC_WANTALLKEYS | DLGC_WANTCHARS;
            return;
        }
        TCustomControl::WndProc(m);
    }

protected:
    // Records each key before the base class handles it.
    void KeyDown(uint16_t& key, TShiftState shift) override {
        Keys.push_back(key);
        TCustomControl::KeyDown(key, shift);
    }
};

}  // namespace

TEST(StdControls, AControlThatTakesEveryKeyKeepsEnterAndEscape) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto* editor = new TAllKeys(&form);
    editor->SetParent(&form);
    editor->SetBounds(10, 10, 200, 100);
    auto* ok = new TButton(&form);
    ok->SetParent(&form);
    ok->SetModalResult(mrOk);
    ok->SetDefault(true);
    auto* cancel = new TButton(&form);
    cancel->SetParent(&form);
    cancel->SetModalResult(mrCancel);
    cancel->SetCancel(true);
    form.Show();
    editor->SetFocus();
    QApplication::processEvents();
    // The editor takes both keys, so neither button answers and the modal result stays mrNone.
    for (auto [k, text] : {std::pair{Qt::Key_Return, "\r"}, std::pair{Qt::Key_Escape, "\x1b"}}) PressKey(form, k, text);
    EXPECT_EQ(form.GetModalResult(), mrNone);
    EXPECT_EQ(editor->Keys, (std::vector<uint16_t>{VK_RETURN, VK_ESCAPE}));
}

TEST(Forms, DialogFrameKeepsItsSizeAndAToolWindowStaysOnTop) {
    TForm form(nullptr);
    form.SetFormBorderStyle(bsDialog);
    form.SetFormStyle(fsStayOnTop);
    form.SetBounds(20, 20, 322, 182);
    form.Show();
    QApplication::processEvents();
    QWidget* w = Window(form);
    // A dialog frame pins both the minimum and the maximum to the bounds, so the window cannot be
    // resized.
    EXPECT_EQ(w->minimumSize(), QSize(322, 182));
    EXPECT_EQ(w->maximumSize(), QSize(322, 182));
    EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
    // Changing a QWidget's window flags hides it; the form must show it again, so visibility is
    // checked after each change.
    EXPECT_TRUE(w->isVisible());
    form.SetBounds(20, 20, 300, 150);
    // New bounds move the pinned size with them.
    EXPECT_EQ(w->maximumSize(), QSize(300, 150));
    form.SetFormBorderStyle(bsSizeable);
    form.SetFormStyle(fsNormal);
    // A sizeable frame lifts the limit again.
    EXPECT_EQ(w->minimumSize(), QSize(0, 0));
    EXPECT_FALSE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(w->isVisible());
}

TEST(Forms, AWindowAboveAnotherOutlivesItAndKeepsItsPlace) {
    // Created on the heap so that it can be deleted partway through the test.
    auto* main = new TForm(nullptr);
    main->SetBounds(10, 10, 400, 300);
    main->Show();
    TForm beside(nullptr);
    beside.SetBounds(50, 60, 200, 100);
    beside.SetPopupParent(main);
    beside.Show();
    QApplication::processEvents();
    QWidget* w = Window(beside);
    // The toolkit keeps a window above the one it is a dialog of.
    EXPECT_EQ(w->parentWidget(), Window(*main));
    EXPECT_TRUE(w->isWindow());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->geometry().topLeft(), QPoint(50, 60));
    // The other window goes first: this one stays, on its own.
    delete main;
    QApplication::processEvents();
    // Deleting the popup parent clears the link; the form keeps its own window (the same widget,
    // no new handle), now with no parent, still shown and in the same place.
    EXPECT_EQ(beside.GetPopupParent(), nullptr);
    ASSERT_TRUE(beside.HandleAllocated());
    EXPECT_EQ(Window(beside), w);
    EXPECT_EQ(w->parentWidget(), nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->geometry().topLeft(), QPoint(50, 60));
}
