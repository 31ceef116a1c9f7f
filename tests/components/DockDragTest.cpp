// The user's hand on tool windows, with mouse and key events as the
// toolkit delivers them: dragging between docks and floating places with
// the outline shown, Ctrl and Esc, double clicks, the close button,
// sizing a floating toolbar, and what a floating window does when its
// form or the program changes state.
#include <gtest/gtest.h>

#include "platform/ui/CaptureLoop.h"
#include "platform/ui/DragOutline.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TopLevelWindows.h"
#include "platform/ui/WindowHooks.h"
#include "tests/components/DockSupport.h"

namespace {

TPoint ScreenOf(TWinControl& c, TPoint window) {
    TRect r = GetWindowRect(c);
    return TPoint{r.Left + window.X, r.Top + window.Y};
}

TRect OutlineNow() {
    const TDragOutline* o = VisibleDragOutline();
    return o ? o->GetRect() : TRect{};
}

int OutlineThickness() {
    const TDragOutline* o = VisibleDragOutline();
    return o ? o->GetThickness().cx : 0;
}

// A form at (100, 100), 640 x 480, with a toolbar "bb|b" on its top dock.
class DockDrag : public ::testing::Test {
protected:
    void SetUp() override {
        f.Show();
        bar = new TToolbar(&f.Form);
        bar->SetCaption("Main");
        for (int i = 0; i < 4; ++i) {
            TControl* c = i == 2 ? static_cast<TControl*>(new TToolbarSep(&f.Form)) : new TCustomControl(&f.Form);
            if (i != 2) c->SetBounds(0, 0, 23, 22);
            c->SetParent(bar);
        }
        bar->SetParent(f.Top);
        GetApplication().ProcessMessages();
    }
    // Drags the toolbar by its handle to a screen point and drops it.
    void DragTo(TPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        TDragScript(*bar).MoveTo(to, mods).ReleaseAt(to).PressAt(kHandle, mods);
    }
    TDockedForm f;
    TToolbar* bar = nullptr;
    // On the drag handle: 5 pixels into the window, 10 down.
    static constexpr TPoint kHandle{5, 10};
};

TEST_F(DockDrag, TopToLeftDockLaysOutVertically) {
    ASSERT_EQ((TPoint{bar->GetWidth(), bar->GetHeight()}), (TPoint{88, 26}));
    TRect left = GetWindowRect(*f.Left);
    ASSERT_EQ(left.Width(), 0);
    TPoint to{left.Left - 10, left.Top + 200};
    // The outline: the size on the left dock (client 23 x 72 and the frame
    // of a side dock), placed so the grab point keeps its proportion.
    const TRect expected = Bounds(to.X - MulDiv(26, 5, 87), to.Y - MulDiv(84, 10, 25), 27, 85);
    TDragScript(*bar)
        .MoveTo(to)
        .Then([&] {
            EXPECT_EQ(OutlineNow(), expected);
            EXPECT_EQ(OutlineThickness(), 1);
        })
        .ReleaseAt(to)
        .PressAt(kHandle);
    EXPECT_EQ(VisibleDragOutline(), nullptr);
    EXPECT_EQ(bar->GetDockedTo(), f.Left);
    EXPECT_EQ(bar->GetLastDock(), f.Left);
    EXPECT_EQ((TPoint{bar->GetClientWidth(), bar->GetClientHeight()}), (TPoint{23, 72}));
    EXPECT_EQ(f.Left->GetWidth(), 27);
    EXPECT_EQ(f.Top->GetHeight(), 0);
    EXPECT_EQ(bar->GetDockRow(), 0);
    // Where the outline was on the dock (which moved up with the top dock
    // emptied).
    EXPECT_EQ(bar->GetDockPos(), expected.Top - left.Top);
    EXPECT_EQ(bar->GetTop(), bar->GetDockPos());
}

TEST_F(DockDrag, FloatsWithASmallCaptionAndDoubleClickDocksItBack) {
    const TPoint to{400, 330};
    const TRect expected = Bounds(to.X - MulDiv(90, 5, 87), to.Y - MulDiv(47, 10, 25), 91, 48);
    TDragScript(*bar)
        .MoveTo(to)
        .Then([&] {
            EXPECT_EQ(OutlineNow(), expected);
            EXPECT_EQ(OutlineThickness(), 4);
        })
        .ReleaseAt(to)
        .PressAt(kHandle);
    ASSERT_FALSE(bar->GetDocked());
    EXPECT_EQ(bar->GetDockedTo(), nullptr);
    EXPECT_EQ(bar->GetBoundsRect(), expected);
    EXPECT_EQ(bar->GetFloatingPosition(), (TPoint{expected.Left, expected.Top}));
    EXPECT_EQ(f.Top->GetHeight(), 0);
    // A top-level tool window of its own, owned by the form, on screen
    // where the outline was.
    EXPECT_TRUE(IsToolWindow(*bar));
    EXPECT_EQ(GetWindowOwner(*bar), &f.Form);
    EXPECT_TRUE(WidgetOf(*bar)->isWindow());
    EXPECT_TRUE(WidgetOf(*bar)->isVisible());
    EXPECT_EQ(GetWindowRect(*bar), expected);
    EXPECT_EQ(bar->FrameWidths(nullptr), Rect(4, 4 + 15, 4, 4));
    EXPECT_EQ((TPoint{bar->GetClientWidth(), bar->GetClientHeight()}), (TPoint{83, 25}));
    EXPECT_EQ(ParentFormOf(bar), &f.Form);

    // A double click on the caption docks it where it was.
    QMouseEvent* dbl = MouseAt(*bar, QEvent::MouseButtonDblClick, TPoint{20, 8}, Qt::LeftButton);
    QApplication::sendEvent(WidgetOf(*bar), dbl);
    delete dbl;
    GetApplication().ProcessMessages();
    EXPECT_EQ(bar->GetDockedTo(), f.Top);
    EXPECT_FALSE(WidgetOf(*bar)->isWindow());
    EXPECT_EQ(bar->GetBoundsRect(), Bounds(0, 0, 88, 26));
    EXPECT_EQ(f.Top->GetHeight(), 26);
}

bool Inside(const TRect& r, const TRect& area) {
    return r.Left >= area.Left && r.Top >= area.Top && r.Right <= area.Right && r.Bottom <= area.Bottom;
}

TEST_F(DockDrag, DroppedNearAScreenEdgeItFloatsWhollyOnTheScreen) {
    const TRect area = WorkAreaOfPoint(TPoint{400, 330});
    // Grabbed on its handle, near its left end, and dropped where the
    // window (91 x 48) would stand over an edge of the screen.
    struct {
        const char* Edge;
        TPoint To;
        TRect Expected;
    } drops[] = {
        {"right", {area.Right - 5, 300}, Bounds(area.Right - 91, 300 - MulDiv(47, 10, 25), 91, 48)},
        {"bottom", {300, area.Bottom - 1}, Bounds(300 - MulDiv(90, 5, 87), area.Bottom - 48, 91, 48)},
        {"left", {area.Left + 2, 300}, Bounds(area.Left, 300 - MulDiv(47, 10, 25), 91, 48)},
        {"top", {300, area.Top + 3}, Bounds(300 - MulDiv(90, 5, 87), area.Top, 91, 48)},
        {"past the corner", {area.Right + 200, area.Bottom + 200}, Bounds(area.Right - 91, area.Bottom - 48, 91, 48)},
    };
    for (const auto& d : drops) {
        bar->SetDockedTo(f.Top);
        GetApplication().ProcessMessages();
        TRect shown;
        TDragScript(*bar).MoveTo(d.To).Then([&] { shown = OutlineNow(); }).ReleaseAt(d.To).PressAt(kHandle);
        ASSERT_FALSE(bar->GetDocked()) << d.Edge;
        // Its caption and close button within reach, where the outline
        // showed it.
        EXPECT_EQ(shown, d.Expected) << d.Edge;
        EXPECT_EQ(GetWindowRect(*bar), d.Expected) << d.Edge;
        EXPECT_TRUE(Inside(GetWindowRect(*bar), area)) << d.Edge;
    }
}

TEST_F(DockDrag, CtrlKeepsItFromDocking) {
    TRect left = GetWindowRect(*f.Left);
    TPoint near{left.Left - 5, left.Top + 200};
    TDragScript(*bar)
        .MoveTo(near)
        .Then([] { EXPECT_EQ(OutlineThickness(), 1); })
        .Key(Qt::Key_Control, true, Qt::ControlModifier)
        .Then([] { EXPECT_EQ(OutlineThickness(), 4); })
        .Key(Qt::Key_Control, false)
        .Then([] { EXPECT_EQ(OutlineThickness(), 1); })
        .Key(Qt::Key_Control, true, Qt::ControlModifier)
        .ReleaseAt(near)
        .PressAt(kHandle);
    EXPECT_FALSE(bar->GetDocked());
    // Held from the start, it never docks either.
    bar->SetDockedTo(f.Top);
    GetApplication().ProcessMessages();
    TDragScript(*bar).MoveTo(near, Qt::ControlModifier).ReleaseAt(near).PressAt(kHandle, Qt::ControlModifier);
    EXPECT_FALSE(bar->GetDocked());
}

TEST_F(DockDrag, EscapeLeavesItWhereItWas) {
    const TRect before = GetWindowRect(*bar);
    TRect left = GetWindowRect(*f.Left);
    TPoint to{left.Left, left.Top + 100};
    TDragScript(*bar)
        .MoveTo(to)
        .Then([] { EXPECT_NE(VisibleDragOutline(), nullptr); })
        .Key(Qt::Key_Escape, true)
        .ReleaseAt(to)  // after the loop: an ordinary release
        .PressAt(kHandle);
    EXPECT_EQ(VisibleDragOutline(), nullptr);
    EXPECT_EQ(bar->GetDockedTo(), f.Top);
    EXPECT_EQ(GetWindowRect(*bar), before);
    EXPECT_FALSE(CaptureLoopRunning());
}

TEST_F(DockDrag, DropBetweenRowsOpensANewRow) {
    auto* first = new TFixedToolWindow(&f.Form, 100, 22);
    first->SetDockPos(300);
    first->SetParent(f.Top);
    auto* second = new TFixedToolWindow(&f.Form, 100, 22);
    second->SetDockRow(1);
    second->SetParent(f.Top);
    ASSERT_EQ(f.Top->GetHeight(), 52);
    // Grabbed at its vertical middle, dropped with its centre on the
    // boundary between rows 0 and 1.
    TRect top = GetWindowRect(*f.Top);
    TPoint to{top.Left + 150, top.Top + 26};
    TDragScript(*bar).MoveTo(to).ReleaseAt(to).PressAt(TPoint{5, 13});
    EXPECT_EQ(first->GetDockRow(), 0);
    EXPECT_EQ(bar->GetDockRow(), 1);
    EXPECT_EQ(second->GetDockRow(), 2);
    EXPECT_EQ(bar->GetTop(), 26);
    EXPECT_EQ(f.Top->GetHeight(), 78);
}

TEST_F(DockDrag, CannotFloatShowsNoOutlineOffTheDocks) {
    bar->SetDockMode(dmCannotFloat);
    const TRect before = GetWindowRect(*bar);
    TPoint away{400, 330};
    TDragScript(*bar)
        .MoveTo(away)
        .Then([] {
            EXPECT_EQ(VisibleDragOutline(), nullptr);
            EXPECT_EQ(GetScreenCursor(), crNo);
        })
        .ReleaseAt(away)
        .PressAt(kHandle);
    EXPECT_EQ(GetScreenCursor(), crDefault);
    EXPECT_EQ(bar->GetDockedTo(), f.Top);
    EXPECT_EQ(GetWindowRect(*bar), before);
}

TEST_F(DockDrag, PressOnASeparatorMovesTheToolbar) {
    TControl* sep = bar->GetOrderList()[2];
    TPoint to{400, 330};
    TDragScript(*static_cast<TWinControl*>(sep)).MoveTo(to).ReleaseAt(to).PressAt(TPoint{2, 5});
    EXPECT_FALSE(bar->GetDocked());
}

TEST_F(DockDrag, CloseButtonAsksThenHides) {
    DragTo(TPoint{400, 330});
    ASSERT_FALSE(bar->GetDocked());
    std::vector<std::string> heard;
    bool allow = false;
    bar->OnCloseQuery = [&](TObject*, bool& canClose) {
        heard.push_back("query");
        canClose = allow;
    };
    bar->OnClose = [&](TObject*) { heard.push_back("close"); };
    // The close button ends the caption: 14 pixels square at its right.
    const TPoint button{80, 10};
    ASSERT_EQ(bar->HitTest(button), HTCLOSE);
    auto click = [&](TPoint releaseAt) {
        TDragScript(*bar)
            .Then([&] { EXPECT_TRUE(bar->GetCloseButtonDown()); })
            .MoveTo(ScreenOf(*bar, TPoint{30, 10}))
            .Then([&] { EXPECT_FALSE(bar->GetCloseButtonDown()); })
            .MoveTo(ScreenOf(*bar, releaseAt))
            .ReleaseAt(ScreenOf(*bar, releaseAt))
            .PressAt(button);
    };
    click(TPoint{30, 10});  // released off the button: nothing
    EXPECT_TRUE(heard.empty());
    click(button);  // vetoed
    EXPECT_EQ(heard, (std::vector<std::string>{"query"}));
    EXPECT_TRUE(bar->GetVisible());
    allow = true;
    click(button);
    EXPECT_EQ(heard, (std::vector<std::string>{"query", "query", "close"}));
    EXPECT_FALSE(bar->GetVisible());
    EXPECT_FALSE(WidgetOf(*bar)->isVisible());
    EXPECT_FALSE(bar->GetCloseButtonDown());
}

// Where presses land on a floating tool window that sizes from its corners
// too (window 58 x 43: frame 4, caption 15; corners 18 long).
TEST(ToolWindowHitTest, FramePartsOfAFloatingWindow) {
    TDockedForm f;
    f.Show();
    auto* w = new TFixedToolWindow(&f.Form, 50, 20);
    w->SetParent(&f.Form);
    ASSERT_EQ((TPoint{w->GetWidth(), w->GetHeight()}), (TPoint{58, 43}));
    struct {
        TPoint At;
        intptr_t Hit;
    } cases[] = {
        {{20, 25}, HTCLIENT}, {{10, 8}, HTCLIENT},     {{50, 8}, HTCLOSE},       {{1, 22}, HTLEFT},
        {{56, 22}, HTRIGHT},  {{20, 1}, HTTOP},        {{20, 41}, HTBOTTOM},     {{1, 1}, HTTOPLEFT},
        {{1, 20}, HTLEFT},    {{1, 40}, HTBOTTOMLEFT}, {{57, 1}, HTTOPRIGHT},    {{57, 42}, HTBOTTOMRIGHT},
        {{45, 1}, HTTOPRIGHT}, {{20, 18}, HTNOWHERE},
    };
    for (auto& c : cases) EXPECT_EQ(w->HitTest(c.At), c.Hit) << c.At.X << "," << c.At.Y;
    w->SetCloseButton(false);
    EXPECT_EQ(w->HitTest(TPoint{50, 8}), HTCLIENT);
    // Docked, the frame is a handle to drag by, and the close button when
    // the handle carries one.
    w->SetDragHandleStyle(dhDouble);
    w->SetParent(f.Top);
    EXPECT_EQ(w->HitTest(TPoint{5, 5}), HTCLIENT);
    w->SetCloseButtonWhenDocked(true);
    EXPECT_EQ(w->FrameWidths(f.Top).Left, 16);
    EXPECT_EQ(w->HitTest(TPoint{6, 6}), HTCLOSE);
    EXPECT_EQ(w->HitTest(TPoint{6, 20}), HTCLIENT);
}

// A tool window whose contents take whatever size it is given, down to 30
// by 10.
class TFreeToolWindow : public TFixedToolWindow {
public:
    using TFixedToolWindow::TFixedToolWindow;
    void GetMinimumSize(int& w, int& h) override {
        w = 30;
        h = 10;
    }
    void OrderControls(bool, TDockType, TDock*, TPoint& size) override { size = TPoint{GetClientWidth(), GetClientHeight()}; }
};

TEST(ToolWindowSizing, PinnedAtTheMinimumSize) {
    TDockedForm f;
    f.Show();
    auto* w = new TFreeToolWindow(&f.Form, 50, 20);
    w->SetFloatingPosition(TPoint{300, 300});
    w->SetParent(&f.Form);
    w->SetBounds(300, 300, 158, 143);
    GetApplication().ProcessMessages();
    const TRect before = w->GetBoundsRect();
    // The left edge dragged past the right one stops at the minimum.
    TPoint far{before.Right + 100, before.Top + 50};
    TDragScript(*w).MoveTo(far).ReleaseAt(far).PressAt(TPoint{1, 50});
    const TRect pinned = Rect(before.Right - 38, before.Top, before.Right, before.Bottom);
    EXPECT_EQ(w->GetBoundsRect(), pinned);
    // The bottom-right corner both ways; then Esc keeps the size it had.
    TPoint corner = ScreenOf(*w, TPoint{w->GetWidth() - 1, w->GetHeight() - 1});
    TDragScript(*w)
        .MoveTo(TPoint{corner.X + 20, corner.Y - 200})
        .Then([&] { EXPECT_EQ(OutlineNow(), Rect(pinned.Left, pinned.Top, pinned.Right + 20, pinned.Top + 33)); })
        .Key(Qt::Key_Escape, true)
        .PressAt(TPoint{w->GetWidth() - 1, w->GetHeight() - 1});
    EXPECT_EQ(w->GetBoundsRect(), pinned);
}

// Three buttons float in lines of two and one (62 x 70 with the frame);
// the right edge snaps to the one-line width (85) and back.
TEST(ToolbarSizing, SnapsToTheWrappedSizes) {
    TDockedForm f;
    f.Show();
    auto* bar = new TToolbar(&f.Form);
    for (int i = 0; i < 3; ++i) {
        auto* b = new TCustomControl(&f.Form);
        b->SetBounds(0, 0, 23, 22);
        b->SetParent(bar);
    }
    bar->FloatRightX = 54;
    bar->SetFloatingPosition(TPoint{300, 200});
    bar->SetParent(&f.Form);
    GetApplication().ProcessMessages();
    ASSERT_EQ(bar->GetBoundsRect(), Bounds(300, 200, 62, 70));
    const TPoint edge{61, 40};
    ASSERT_EQ(bar->HitTest(edge), HTRIGHT);
    // Pressed on the last column (61 from the left): up to 12 pixels past
    // the width (62) nothing changes.
    auto at = [&](int dx) { return TPoint{300 + 61 + dx, 240}; };
    TDragScript(*bar)
        .MoveTo(at(1))
        .Then([] { EXPECT_EQ(OutlineNow(), Bounds(300, 200, 62, 70)); })
        .MoveTo(at(13))
        .Then([] { EXPECT_EQ(OutlineNow(), Bounds(300, 200, 62, 70)); })
        .MoveTo(at(14))
        .Then([] { EXPECT_EQ(OutlineNow(), Bounds(300, 200, 85, 48)); })
        .MoveTo(at(40))
        .Then([] { EXPECT_EQ(OutlineNow(), Bounds(300, 200, 85, 48)); })
        .ReleaseAt(at(40))
        .PressAt(edge);
    EXPECT_EQ(bar->FloatRightX, 0);
    EXPECT_EQ(bar->GetBoundsRect(), Bounds(300, 200, 85, 48));
    // Inwards: the widest size the pointer still holds, down to the
    // narrowest.
    auto from = [&](int dx) { return TPoint{300 + 84 + dx, 220}; };
    TDragScript(*bar)
        .MoveTo(from(-5))
        .Then([] { EXPECT_EQ(OutlineNow(), Bounds(300, 200, 85, 48)); })
        .MoveTo(from(-20))
        .Then([] { EXPECT_EQ(OutlineNow(), Bounds(300, 200, 62, 70)); })
        .MoveTo(from(-60))
        .Then([] { EXPECT_EQ(OutlineNow(), Bounds(300, 200, 39, 92)); })
        .ReleaseAt(from(-60))
        .PressAt(TPoint{84, 20});
    EXPECT_EQ(bar->FloatRightX, 31);
    EXPECT_EQ(bar->GetBoundsRect(), Bounds(300, 200, 39, 92));
    EXPECT_EQ(bar->GetOrderList()[2]->GetBoundsRect(), Bounds(4, 46, 23, 22));
}

// ---------------------------------------------------------------- floating state

class FloatingState : public ::testing::Test {
protected:
    void SetUp() override {
        f.Show();
        bar = new TFixedToolWindow(&f.Form, 50, 20);
        bar->SetFloatingPosition(TPoint{300, 300});
        bar->SetParent(&f.Form);
        GetApplication().ProcessMessages();
    }
    void TearDown() override { SetApplicationState(Qt::ApplicationActive); }
    static void SetApplicationState(Qt::ApplicationState state) {
        QApplicationStateChangeEvent e(state);
        QCoreApplication::sendEvent(qApp, &e);
    }
    bool Shown() { return WidgetOf(*bar)->isVisible(); }
    TDockedForm f;
    TFixedToolWindow* bar = nullptr;
};

TEST_F(FloatingState, HiddenWithTheFormMinimizedAndShownAgain) {
    ASSERT_TRUE(Shown());
    f.Form.SetWindowState(wsMinimized);
    GetApplication().ProcessMessages();
    EXPECT_FALSE(Shown());
    f.Form.SetWindowState(wsNormal);
    GetApplication().ProcessMessages();
    EXPECT_TRUE(Shown());
    f.Form.Hide();
    EXPECT_FALSE(Shown());
    // Above every form, it stays whatever its form does.
    bar->SetFloatingMode(fmOnTopOfAllForms);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(GetWindowOwner(*bar), nullptr);
    EXPECT_TRUE(IsWindowTopmost(*bar));
}

TEST_F(FloatingState, InactiveProgramHidesItOrGraysItsCaption) {
    SetApplicationState(Qt::ApplicationInactive);
    EXPECT_FALSE(Shown());
    SetApplicationState(Qt::ApplicationActive);
    EXPECT_TRUE(Shown());
    bar->SetHideWhenInactive(false);
    SetApplicationState(Qt::ApplicationInactive);
    EXPECT_TRUE(Shown());
    EXPECT_TRUE(bar->GetInactiveCaption());
    SetApplicationState(Qt::ApplicationActive);
    EXPECT_FALSE(bar->GetInactiveCaption());
}

TEST_F(FloatingState, VisibleFollowsTheProperty) {
    std::vector<bool> heard;
    bar->OnVisibleChanged = [&](TObject*) { heard.push_back(bar->GetVisible()); };
    bar->SetVisible(false);
    EXPECT_FALSE(Shown());
    bar->SetVisible(true);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
}

TEST_F(FloatingState, FormGoingTakesItsWindowsOffIt) {
    auto* extra = new TForm(nullptr);
    extra->SetBounds(0, 0, 100, 100);
    extra->Show();
    bar->SetParent(extra);
    EXPECT_EQ(GetWindowOwner(*bar), extra);
    EXPECT_EQ(ParentFormOf(bar), extra);
    auto* other = new TFixedToolWindow(nullptr, 40, 20);
    other->SetFloatingMode(fmOnTopOfAllForms);
    other->SetParent(extra);
    delete extra;
    // Above its form, it goes off it (placed nowhere); above all forms, it
    // stays and forgets the form.
    EXPECT_EQ(bar->GetParent(), nullptr);
    EXPECT_NE(other->GetParent(), nullptr);
    EXPECT_EQ(ParentFormOf(other), nullptr);
    EXPECT_TRUE(WidgetOf(*other)->isVisible());
    delete other;
}

TEST_F(FloatingState, OrderOfEventsWhenItDocks) {
    std::vector<std::string> heard;
    bar->OnDockChanging = [&](TObject*) { heard.push_back("changing"); };
    bar->OnDockChangingEx = [&](TObject*, TDock* d) { heard.push_back(d == f.Left ? "changingEx left" : "changingEx ?"); };
    bar->OnRecreating = [&](TObject*) { heard.push_back("recreating"); };
    bar->OnDockChangingHidden = [&](TObject*, TDock*) {
        heard.push_back(WidgetOf(*bar)->isVisible() ? "hidden? no" : "changingHidden");
    };
    bar->OnMove = [&](TObject*) { heard.push_back("move"); };
    bar->OnRecreated = [&](TObject*) { heard.push_back("recreated"); };
    bar->OnDockChanged = [&](TObject*) { heard.push_back("changed"); };
    bar->SetDockedTo(f.Left);
    EXPECT_EQ(heard, (std::vector<std::string>{"changing", "changingEx left", "recreating", "changingHidden", "move",
                                               "recreated", "changed"}));
}

}  // namespace
