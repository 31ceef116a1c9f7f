// Controls driven by real toolkit events on the offscreen platform: key
// translation, the order of mouse calls, messages, scroll bars, the window
// life cycle and the caret.
#include <gtest/gtest.h>

#include <QAbstractSlider>
#include <QApplication>
#include <QPointer>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/MessageBoxes.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DialogChars.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/WindowServices.h"

namespace {

std::string Hex(unsigned v) {
    char b[8];
    std::snprintf(b, sizeof b, "%02X", v);
    return b;
}

std::string Shift(TShiftState s) {
    std::string r;
    if (s & ssShift) r += " shift";
    if (s & ssCtrl) r += " ctrl";
    if (s & ssAlt) r += " alt";
    if (s & ssDouble) r += " double";
    return r;
}

// A control that writes down what reaches it.
class TRecorder : public TCustomControl {
public:
    explicit TRecorder(bool bars = false) : TCustomControl(nullptr), FBars(bars) { SetBounds(0, 0, 200, 100); }
    std::vector<std::string> Log;
    intptr_t DlgCode = 0;
    bool ThrowOnKey = false;

    QWidget* Widget() { return static_cast<QWidget*>(GetHandle()); }
    using TCustomControl::CreateWnd;

protected:
    void CreateParams(TCreateParams& p) override {
        TCustomControl::CreateParams(p);
        if (FBars) p.Style |= WS_VSCROLL | WS_HSCROLL;
    }
    void CreateWnd() override {
        Log.push_back("create");
        TCustomControl::CreateWnd();
    }
    void DestroyWnd() override {
        Log.push_back("destroy");
        TCustomControl::DestroyWnd();
    }
    void KeyDown(uint16_t& key, TShiftState s) override {
        if (ThrowOnKey) throw Exception("bad key");
        Log.push_back("down " + Hex(key) + Shift(s));
    }
    void KeyPress(char& key) override { Log.push_back("press " + std::to_string(static_cast<unsigned char>(key))); }
    void KeyPressText(std::string& text) override { Log.push_back("text " + text); }
    void KeyUp(uint16_t& key, TShiftState s) override { Log.push_back("up " + Hex(key) + Shift(s)); }
    void MouseDown(TMouseButton b, TShiftState s, int x, int y) override {
        Log.push_back("mdown " + std::to_string(b) + " " + std::to_string(x) + "," + std::to_string(y) + Shift(s));
    }
    void MouseUp(TMouseButton b, TShiftState, int x, int y) override {
        Log.push_back("mup " + std::to_string(b) + " " + std::to_string(x) + "," + std::to_string(y));
    }
    void Click() override { Log.push_back("click"); }
    void DblClick() override { Log.push_back("dblclick"); }
    void WndProc(TMessage& m) override {
        switch (m.Msg) {
            case WM_GETDLGCODE: m.Result = DlgCode; return;
            case WM_VSCROLL:
                Log.push_back("vscroll " + std::to_string(LoWord(m.WParam)) + " " + std::to_string(HiWord(m.WParam)));
                return;
            case WM_MOUSEWHEEL: Log.push_back("wheel " + std::to_string(SignedHiWord(m.WParam))); return;
            case WM_SIZE: Log.push_back("size " + std::to_string(LoWord(m.LParam))); return;
            default: break;
        }
        if (m.Msg >= WM_USER && m.Msg < WM_USER + 0x100) {
            Log.push_back("msg " + std::to_string(m.Msg - WM_USER) + " " + std::to_string(m.WParam));
            m.Result = 42;
            return;
        }
        TCustomControl::WndProc(m);
    }

private:
    bool FBars;
};

void Key(QWidget* w, int key, Qt::KeyboardModifiers mods, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QCoreApplication::sendEvent(w, &press);
    QCoreApplication::sendEvent(w, &release);
}

void Mouse(QWidget* w, QEvent::Type t, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent e(t, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

}  // namespace

TEST(Controls, KeysArriveAsKeyDownKeyPressKeyUp) {
    TRecorder c;
    c.DlgCode = DLGC_WANTTAB;
    QWidget* w = c.Widget();
    struct {
        int key;
        Qt::KeyboardModifiers mods;
        const char* text;
        std::vector<std::string> log;
    } cases[] = {
        {Qt::Key_A, Qt::NoModifier, "a", {"down 41", "press 97", "up 41"}},
        {Qt::Key_A, Qt::ShiftModifier, "A", {"down 41 shift", "press 65", "up 41 shift"}},
        {Qt::Key_A, Qt::ControlModifier, "\x01", {"down 41 ctrl", "press 1", "up 41 ctrl"}},
        {Qt::Key_Z, Qt::ControlModifier, "", {"down 5A ctrl", "press 26", "up 5A ctrl"}},
        {Qt::Key_1, Qt::ControlModifier, "1", {"down 31 ctrl", "up 31 ctrl"}},
        {Qt::Key_X, Qt::AltModifier, "x", {"down 58 alt", "up 58 alt"}},
        {Qt::Key_Return, Qt::NoModifier, "\r", {"down 0D", "press 13", "up 0D"}},
        {Qt::Key_Return, Qt::ControlModifier, "", {"down 0D ctrl", "press 10", "up 0D ctrl"}},
        {Qt::Key_Backspace, Qt::NoModifier, "\b", {"down 08", "press 8", "up 08"}},
        {Qt::Key_Backspace, Qt::ControlModifier, "", {"down 08 ctrl", "press 127", "up 08 ctrl"}},
        {Qt::Key_Tab, Qt::NoModifier, "\t", {"down 09", "press 9", "up 09"}},
        {Qt::Key_Escape, Qt::NoModifier, "\x1b", {"down 1B", "press 27", "up 1B"}},
        {Qt::Key_Delete, Qt::NoModifier, "\x7f", {"down 2E", "up 2E"}},
        {Qt::Key_Left, Qt::ShiftModifier, "", {"down 25 shift", "up 25 shift"}},
        {Qt::Key_PageDown, Qt::NoModifier, "", {"down 22", "up 22"}},
        {Qt::Key_F5, Qt::NoModifier, "", {"down 74", "up 74"}},
        {Qt::Key_Exclam, Qt::ShiftModifier, "!", {"down 31 shift", "press 33", "up 31 shift"}},
        {Qt::Key_BraceLeft, Qt::ShiftModifier, "{", {"down DB shift", "press 123", "up DB shift"}},
        {Qt::Key_Eacute, Qt::NoModifier, "\xC3\xA9", {"text \xC3\xA9"}},
    };
    for (const auto& k : cases) {
        c.Log.clear();
        Key(w, k.key, k.mods, QString::fromUtf8(k.text));
        EXPECT_EQ(c.Log, k.log) << k.text;
    }
}

TEST(Controls, ExceptionsFromHandlersGoToTheApplication) {
    TRecorder c;
    c.HandleNeeded();
    c.Log.clear();
    c.ThrowOnKey = true;
    std::vector<std::string> seen;
    GetApplication().OnException = [&](TObject*, const std::exception& e) { seen.push_back(e.what()); };
    Key(c.Widget(), Qt::Key_A, Qt::NoModifier, "a");
    GetApplication().OnException = nullptr;
    EXPECT_EQ(seen, (std::vector<std::string>{"bad key"}));
    // The character still comes, as the keyboard translation made it.
    EXPECT_EQ(c.Log, (std::vector<std::string>{"press 97", "up 41"}));
}

TEST(Controls, AnExceptionShownSaysWhatWentWrongAsASentence) {
    std::vector<std::string> shown;
    TMessageBoxProvider old = SetMessageBoxProvider([&](const TMessageBoxRequest& r) {
        shown.push_back(r.Text);
        return int(mrOk);
    });
    GetApplication().ShowException(std::runtime_error("Cannot open file \"a\". Is a directory"));
    GetApplication().ShowException(std::runtime_error("Done."));
    GetApplication().ShowException(std::bad_alloc());
    SetMessageBoxProvider(old);
    EXPECT_EQ(shown, (std::vector<std::string>{"Cannot open file \"a\". Is a directory.", "Done.", "Out of memory."}));
}

TEST(Controls, MouseCallsComeInTheClassicOrder) {
    TRecorder c;
    QWidget* w = c.Widget();
    c.Log.clear();
    QPoint at(10, 12);
    Mouse(w, QEvent::MouseButtonPress, at, Qt::LeftButton);
    Mouse(w, QEvent::MouseButtonRelease, at, Qt::NoButton);
    Mouse(w, QEvent::MouseButtonDblClick, at, Qt::LeftButton);
    Mouse(w, QEvent::MouseButtonRelease, at, Qt::NoButton);
    EXPECT_EQ(c.Log, (std::vector<std::string>{"mdown 0 10,12", "click", "mup 0 10,12", "dblclick",
                                               "mdown 0 10,12 double", "mup 0 10,12"}));
    c.Log.clear();
    for (int delta : {120, -240}) {
        QWheelEvent e(QPointF(at), w->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(w, &e);
    }
    EXPECT_EQ(c.Log, (std::vector<std::string>{"wheel 120", "wheel -240"}));
}

TEST(Controls, PostedMessagesComeLaterAndInOrder) {
    TRecorder c;
    EXPECT_FALSE(PostMessage(&c, WM_USER + 7, 1, 0));  // no window yet
    c.HandleNeeded();
    EXPECT_TRUE(PostMessage(&c, WM_USER + 7, 1, 0));
    EXPECT_TRUE(PostMessage(&c, WM_USER + 8, 2, 0));
    EXPECT_EQ(c.Perform(WM_USER + 1, 5), 42);
    EXPECT_EQ(c.Log, (std::vector<std::string>{"create", "msg 1 5"}));
    GetApplication().ProcessMessages();
    EXPECT_EQ(c.Log, (std::vector<std::string>{"create", "msg 1 5", "msg 7 1", "msg 8 2"}));
    // A message posted to a window that is then destroyed is dropped.
    PostMessage(&c, WM_USER + 9, 0, 0);
    c.DestroyHandle();
    GetApplication().ProcessMessages();
    EXPECT_EQ(c.Log.back(), "destroy");
    EXPECT_GE(GetTickCount64(), 1000u);
}

TEST(Controls, ScrollBarsShowTheirRangeAndReportActions) {
    TRecorder c(true);
    c.Show();
    ASSERT_EQ(c.GetClientWidth(), 200);  // both bars hidden: nothing to scroll
    c.Log.clear();
    c.SetScrollInfo(sbVertical, TScrollInfo{0, 100, 20, 95});
    EXPECT_TRUE(c.ScrollBarShown(sbVertical));
    EXPECT_EQ(c.GetScrollInfo(sbVertical).Pos, 81);  // the last page starts there
    EXPECT_LT(c.GetClientWidth(), 200);
    ASSERT_FALSE(c.Log.empty());
    EXPECT_EQ(c.Log.back(), "size " + std::to_string(c.GetClientWidth()));
    // The bar's buttons and page areas become scroll requests; the bar
    // shows what the control decides.
    QScrollBar* bar = nullptr;
    for (QScrollBar* b : c.Widget()->findChildren<QScrollBar*>())
        if (b->orientation() == Qt::Vertical) bar = b;
    ASSERT_NE(bar, nullptr);
    c.SetScrollPos(sbVertical, 10);
    c.Log.clear();
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(c.Log, (std::vector<std::string>{"vscroll 1 11", "vscroll 2 0"}));
    EXPECT_EQ(bar->value(), 10);
    // A page that covers the range hides the bar again.
    c.SetScrollInfo(sbVertical, TScrollInfo{0, 100, 101, 0});
    EXPECT_FALSE(c.ScrollBarShown(sbVertical));
    EXPECT_EQ(c.GetClientWidth(), 200);
}

TEST(Controls, WindowsAreMadeAgainAndTheCaretFollowsItsOwner) {
    TRecorder a, b;
    a.Show();
    b.Show();
    QWidget* first = a.Widget();
    a.RecreateWnd();
    EXPECT_TRUE(a.HandleAllocated());
    EXPECT_NE(a.Widget(), first);
    std::erase_if(a.Log, [](const std::string& s) { return s.rfind("size", 0) == 0; });
    EXPECT_EQ(a.Log, (std::vector<std::string>{"create", "destroy", "create"}));


    a.SetCursor(crHandPoint);
    EXPECT_EQ(a.Widget()->cursor().shape(), Qt::PointingHandCursor);
    a.RecreateWnd();
    EXPECT_EQ(a.Widget()->cursor().shape(), Qt::PointingHandCursor);

    a.CreateCaret(2, 10);
    EXPECT_TRUE(a.CaretOwned());
    EXPECT_FALSE(a.CaretVisible());  // made hidden
    a.ShowCaret();
    a.HideCaret();
    a.HideCaret();
    a.ShowCaret();
    EXPECT_FALSE(a.CaretVisible());  // hiding nests
    a.ShowCaret();
    EXPECT_TRUE(a.CaretVisible());
    a.SetCaretPos(5, 6);
    EXPECT_EQ(a.GetCaretPos(), (TPoint{5, 6}));
    b.CreateCaret(1, 1);  // there is one caret
    EXPECT_FALSE(a.CaretOwned());
    EXPECT_TRUE(b.CaretOwned());
    b.DestroyHandle();
    EXPECT_FALSE(b.CaretOwned());
}

TEST(Controls, AChildsWindowIsMadeOnceInsideItsParents) {
    // Asked for first, the innermost window makes its parents' windows,
    // which make their visible children's: the child's is not made again.
    TRecorder outer, middle, inner;
    middle.SetParent(&outer);
    inner.SetParent(&middle);
    inner.HandleNeeded();
    for (TRecorder* c : {&outer, &middle, &inner}) EXPECT_EQ(std::count(c->Log.begin(), c->Log.end(), "create"), 1);
    EXPECT_EQ(inner.Widget()->parentWidget(), middle.Widget());
    EXPECT_EQ(middle.Widget()->parentWidget(), outer.Widget());
    EXPECT_EQ(middle.Widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly), QList<QWidget*>{inner.Widget()});

    // A control with a toolkit face, freed later: nothing left in its
    // parent's window still speaks for it, and focusing what is left is
    // safe.
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto* panel = new TPanel(&form);
    panel->SetParent(&form);
    panel->SetBounds(0, 0, 300, 200);
    auto* edit = new TEdit(&form);
    edit->SetParent(panel);
    edit->HandleNeeded();
    form.Show();
    delete edit;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QList<QWidget*> left = static_cast<QWidget*>(form.GetHandle())->findChildren<QWidget*>();
    for (QWidget* w : left) ASSERT_EQ(FindControl(w), panel) << w->metaObject()->className();
    for (QWidget* w : left) {
        w->setFocus();
        QApplication::processEvents();
    }
}

TEST(Controls, AFreedControlLeavesNothingPointingAtIt) {
    // A parent that goes takes its children's windows with it at once; a
    // child that stays is not left with a window inside a dying one.
    auto* outer = new TRecorder();
    TRecorder inner;
    inner.SetParent(outer);
    QPointer<QWidget> innerWindow = inner.Widget();
    inner.Log.clear();
    delete outer;
    EXPECT_EQ(inner.GetParent(), nullptr);
    EXPECT_FALSE(inner.HandleAllocated());
    EXPECT_EQ(inner.Log, std::vector<std::string>{"destroy"});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(innerWindow.isNull());

    // The caret forgets the control that made it, with a window or
    // without: a control made later in the same place does not own it.
    alignas(TRecorder) unsigned char place[sizeof(TRecorder)];
    auto* first = new (place) TRecorder();
    first->CreateCaret(2, 10);
    first->~TRecorder();
    auto* second = new (place) TRecorder();
    EXPECT_FALSE(second->CaretOwned());
    second->~TRecorder();
}

TEST(Controls, AContainerLosingItsWindowDoesNotHandTheFocusAround) {
    // The focused control hears that it lost the focus; its neighbours,
    // losing their windows too, are not given it on the way.
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto* panel = new TPanel(&form);
    panel->SetParent(&form);
    panel->SetBounds(0, 0, 300, 100);
    std::vector<std::string> log;
    std::vector<TEdit*> edits;
    for (int i = 0; i < 3; ++i) {
        auto* e = new TEdit(&form);
        e->SetParent(panel);
        e->SetBounds(10, 10 + 30 * i, 100, 24);
        e->OnEnter = [&log, i](TObject*) { log.push_back("enter " + std::to_string(i)); };
        e->OnExit = [&log, i](TObject*) { log.push_back("exit " + std::to_string(i)); };
        edits.push_back(e);
    }
    auto* outside = new TEdit(&form);
    outside->SetParent(&form);
    outside->SetBounds(10, 120, 100, 24);
    outside->OnEnter = [&log](TObject*) { log.push_back("enter outside"); };
    form.Show();
    edits[0]->SetFocus();
    QApplication::processEvents();
    ASSERT_EQ(log, std::vector<std::string>{"enter 0"});
    log.clear();
    panel->DestroyHandle();
    QApplication::processEvents();
    EXPECT_EQ(log, (std::vector<std::string>{"exit 0", "enter outside"}));
    for (TEdit* e : edits) EXPECT_FALSE(e->HandleAllocated());
    for (TEdit* e : edits) e->OnEnter = e->OnExit = nullptr;
    outside->OnEnter = nullptr;
}

// A container that writes down the focus coming into it and going out.
class TFocusBox : public TCustomControl {
public:
    TFocusBox(TWinControl* parent, std::string name, std::vector<std::string>& log)
        : TCustomControl(nullptr), FName(std::move(name)), FLog(log) {
        SetParent(parent);
        SetBounds(0, 0, 150, 100);
    }
    std::function<void()> OnLeft;

protected:
    void WndProc(TMessage& m) override {
        if (m.Msg == CM_ENTER) FLog.push_back("enter " + FName);
        if (m.Msg == CM_EXIT) {
            FLog.push_back("exit " + FName);
            if (OnLeft) OnLeft();
        }
        TCustomControl::WndProc(m);
    }

private:
    std::string FName;
    std::vector<std::string>& FLog;
};

TEST(Controls, AContainerFreedWhileTheFocusLeavesHearsNoMore) {
    // The focus goes from an edit in "inner" (inside "outer") to one in
    // "right"; inner, told first, frees outer. Whatever comes to live where
    // outer was is not told outer's part.
    EnsureContainerFocusNotices();
    TForm form(nullptr);
    form.SetBounds(0, 0, 400, 200);
    std::vector<std::string> log;
    alignas(TFocusBox) unsigned char place[sizeof(TFocusBox)];
    auto* outer = new (place) TFocusBox(&form, "outer", log);
    auto* inner = new TFocusBox(outer, "inner", log);
    auto* right = new TFocusBox(&form, "right", log);
    right->SetLeft(200);
    auto* a = new TEdit(inner);
    a->SetParent(inner);
    auto* b = new TEdit(right);
    b->SetParent(right);
    form.Show();
    a->SetFocus();
    QApplication::processEvents();
    ASSERT_EQ(log, (std::vector<std::string>{"enter outer", "enter inner"}));
    log.clear();
    bool freed = false;
    inner->OnLeft = [&] {
        if (std::exchange(freed, true)) return;
        outer->~TFocusBox();
        new (place) TFocusBox(nullptr, "newcomer", log);
    };
    b->SetFocus();
    QApplication::processEvents();
    EXPECT_EQ(log, (std::vector<std::string>{"exit inner", "enter right"}));
    reinterpret_cast<TFocusBox*>(place)->~TFocusBox();
    delete inner;
    delete right;
}

// A form being freed takes the focus out of its controls as its window
// goes; by then the part of the form its controls' handlers belong to is
// gone, so the controls tell nobody.
TEST(Controls, ControlsOfAFormBeingFreedHearNoFocusChange) {
    std::vector<std::string> log;
    auto* form = new TForm(nullptr);
    form->SetBounds(0, 0, 300, 100);
    auto* edit = new TEdit(form);
    edit->SetParent(form);
    edit->OnEnter = [&](TObject*) { log.push_back("enter"); };
    edit->OnExit = [&](TObject*) { log.push_back("exit"); };
    form->Show();
    edit->SetFocus();
    QApplication::processEvents();
    ASSERT_EQ(log, std::vector<std::string>{"enter"});
    log.clear();
    delete form;
    QApplication::processEvents();
    EXPECT_EQ(log, std::vector<std::string>{});
}

TEST(Controls, AControlPutIntoAShownParentShowsAtOnce) {
    TRecorder parent;
    parent.Show();
    TRecorder child;
    child.SetParent(&parent);
    ASSERT_TRUE(child.HandleAllocated());
    EXPECT_TRUE(child.Widget()->isVisible());
    EXPECT_EQ(child.Widget()->parentWidget(), parent.Widget());

    // Into a parent not shown yet, it shows with the parent.
    TRecorder hidden;
    hidden.HandleNeeded();
    TRecorder later;
    later.SetParent(&hidden);
    ASSERT_TRUE(later.HandleAllocated());
    EXPECT_FALSE(later.Widget()->isVisible());
    hidden.Show();
    EXPECT_TRUE(later.Widget()->isVisible());
}

// A list box's entry is chosen by a click on it or by the arrow keys, and a
// double click on an entry finds it chosen; the focus alone chooses none.
TEST(Controls, AListBoxEntryIsChosenByMouseAndKeys) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 200, 200);
    auto* list = new TListBox(&form);
    list->SetParent(&form);
    list->SetBounds(0, 0, 200, 200);
    for (const char* s : {"one", "two", "three"}) list->GetItems().Add(s);
    std::vector<std::string> log;
    list->OnClick = [&](TObject*) { log.push_back("click " + std::to_string(list->GetItemIndex())); };
    list->OnDblClick = [&](TObject*) { log.push_back("dblclick " + std::to_string(list->GetItemIndex())); };
    form.Show();
    auto* l = static_cast<QWidget*>(list->GetHandle())->findChild<QListWidget*>();
    ASSERT_TRUE(l);
    l->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(list->GetItemIndex(), -1);

    QWidget* v = l->viewport();
    const QPoint second = l->visualItemRect(l->item(1)).center();
    Mouse(v, QEvent::MouseButtonPress, second, Qt::LeftButton);
    Mouse(v, QEvent::MouseButtonRelease, second, Qt::NoButton);
    EXPECT_EQ(list->GetItemIndex(), 1);
    Mouse(v, QEvent::MouseButtonDblClick, second, Qt::LeftButton);
    Mouse(v, QEvent::MouseButtonRelease, second, Qt::NoButton);
    Key(l, Qt::Key_Down, Qt::NoModifier, QString());
    EXPECT_EQ(list->GetItemIndex(), 2);
    EXPECT_EQ(log, (std::vector<std::string>{"click 1", "dblclick 1", "click 2"}));
}

// A list box's rows follow its items through every kind of change: lines
// added one by one at the end (only added to the rows), and inserts,
// deletes, replacements, sorting and batches between them.
TEST(Controls, AListBoxShowsItsItemsThroughEveryChange) {
    TForm form(nullptr);
    auto* list = new TListBox(&form);
    list->SetParent(&form);
    auto* l = static_cast<QWidget*>(list->GetHandle())->findChild<QListWidget*>();
    ASSERT_TRUE(l);
    auto rows = [&] {
        std::vector<std::string> out;
        for (int i = 0; i < l->count(); ++i) out.push_back(l->item(i)->text().toStdString());
        return out;
    };
    auto items = [&] {
        std::vector<std::string> out;
        for (int i = 0; i < list->GetItems().GetCount(); ++i) out.push_back(list->GetItems()[i]);
        return out;
    };
    TStringList& it = list->GetItems();
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"adds", [&] { for (const char* s : {"a", "b", "c"}) it.Add(s); }},
        {"an insert at the top", [&] { it.Insert(0, "z"); }},
        {"an add after it", [&] { it.Add("d"); }},
        {"a delete", [&] { it.Delete(1); }},
        {"a replacement of the last", [&] { it.SetStrings(it.GetCount() - 1, "e"); }},
        {"an add of the same text", [&] { it.Add("e"); }},
        {"a batch", [&] { it.BeginUpdate(); it.Add("f"); it.Insert(1, "y"); it.EndUpdate(); }},
        {"an add after the batch", [&] { it.Add("g"); }},
        {"sorting", [&] { it.Sort(); }},
        {"an add after sorting", [&] { it.Add("a"); }},
        {"a clear and adds", [&] { it.Clear(); it.Add("h"); it.Add("i"); }},
    };
    for (const auto& [what, step] : steps) {
        step();
        EXPECT_EQ(rows(), items()) << what;
    }
}

namespace {

// A control that counts its paints and may do something from inside one.
class TPaintCounter : public TCustomControl {
public:
    explicit TPaintCounter(TWinControl* parent, int left) : TCustomControl(nullptr) {
        SetParent(parent);
        SetBounds(left, 0, 100, 100);
    }
    int Paints = 0;
    std::function<void()> WhilePainting;

protected:
    void Paint() override {
        ++Paints;
        if (WhilePainting) {
            auto run = std::move(WhilePainting);
            run();
        }
    }
};

}  // namespace

// Update and Repaint paint at once, but not from inside a paint or an edit
// (TPaintLater): a paint at once paints every invalid part of the window,
// and one inside a paint ends the window's paint under the outer one.
TEST(Controls, APaintAtOnceWaitsForTheEventLoopInsidePaintsAndEdits) {
    struct Case {
        const char* Name;
        bool AtOnce;
        // Asks Other to paint, from a state of its own.
        std::function<void(TPaintCounter& one, TPaintCounter& other)> Ask;
    };
    const Case cases[] = {
        {"from the event loop", true, [](TPaintCounter&, TPaintCounter& other) { other.Repaint(); }},
        {"from an edit", false,
         [](TPaintCounter&, TPaintCounter& other) {
             TPaintLater editing;
             other.Repaint();
         }},
        {"from another control's paint", false,
         [](TPaintCounter& one, TPaintCounter& other) {
             one.WhilePainting = [&] { other.Repaint(); };
             one.Repaint();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TForm form(nullptr);
        form.SetBounds(0, 0, 300, 200);
        TPaintCounter one(&form, 0), other(&form, 150);
        form.Show();
        QApplication::processEvents();
        const int before = other.Paints;
        c.Ask(one, other);
        EXPECT_EQ(other.Paints > before, c.AtOnce);
        EXPECT_FALSE(PaintingLater());
        // Asked of the event loop, the paint comes all the same.
        QApplication::processEvents();
        EXPECT_GT(other.Paints, before);
    }
}
