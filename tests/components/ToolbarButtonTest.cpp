// The toolbar button through real pointer events: hot tracking, pressing,
// dragging out and back, auto-repeat on the layer's timer, exclusive
// groups, drop-down menus placed by the dock's side, and its painting
// probed on images.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ControlEvents.h"
#include "components/toolbars/DockCommon.h"
#include "components/toolbars/ToolbarButtons.h"

namespace {

// Counts what a button does.
struct TTestButton : TToolbarButton {
    explicit TTestButton(TComponent* owner) : TToolbarButton(owner) {
        OnClick = [this](TObject*) { ++Clicks; };
        OnMouseEnter = [this](TObject*) { Log.push_back("enter"); };
        OnMouseExit = [this](TObject*) { Log.push_back("exit"); };
    }
    int Clicks = 0;
    int Paints = 0;
    std::vector<std::string> Log;

protected:
    void Paint() override {
        ++Paints;
        TToolbarButton::Paint();
    }
};

struct ToolbarButtons : ::testing::Test {
    TShownForm F{400, 200};

    TTestButton* Button(int left, int top = 20) {
        auto* b = Place<TTestButton>(F, left, top, 23, 22);
        b->Show();
        ProcessEvents();
        return b;
    }
    // A button that drops down a menu of Captions.
    TTestButton* MenuButton(std::initializer_list<const char*> captions) {
        auto* menu = new TPopupMenu(&F.Form);
        for (const char* caption : captions) {
            auto* item = new TMenuItem(menu);
            item->SetCaption(caption);
            menu->GetItems()->Add(item);
        }
        TTestButton* b = Button(200, 60);
        b->SetDropdownMenu(menu);
        return b;
    }
    QPoint Global(TWinControl& c, QPoint p) { return WidgetOf(c)->mapToGlobal(p); }
    // Moves the pointer (held buttons stay held).
    void PointAt(TWinControl& c, QPoint p) {
        QCursor::setPos(Global(c, p));
        ProcessEvents();
    }
    void PointAtForm(QPoint p) {
        QCursor::setPos(WidgetOf(F.Form)->mapToGlobal(p));
        ProcessEvents();
    }
    void Down(TWinControl& c, QPoint p, Qt::MouseButton b = Qt::LeftButton) {
        PointAt(c, p);
        Mouse(F, c, p, QEvent::MouseButtonPress, b, b);
    }
    void Up(TWinControl& c, QPoint p, Qt::MouseButton b = Qt::LeftButton) {
        Mouse(F, c, p, QEvent::MouseButtonRelease, b, Qt::NoButton);
    }
    void ClickOn(TWinControl& c, QPoint p = QPoint(10, 10)) {
        Down(c, p);
        Up(c, p);
    }
    void TearDown() override { QCursor::setPos(0, 0); }
};

std::unique_ptr<TBitmap> Solid(int w, int h, TColor c) {
    auto b = std::make_unique<TBitmap>(w, h);
    b->GetCanvas().GetBrush().SetColor(c);
    b->GetCanvas().FillRect(Rect(0, 0, w, h));
    return b;
}

std::unique_ptr<TBitmap> Shot(TWinControl& c) {
    auto b = std::make_unique<TBitmap>();
    c.PaintTo(*b);
    return b;
}

}  // namespace

TEST_F(ToolbarButtons, DefaultsAndWidthRules) {
    TToolbarButton b(nullptr);
    EXPECT_EQ(b.GetWidth(), 23);
    EXPECT_EQ(b.GetHeight(), 22);
    EXPECT_TRUE(b.GetFlat());
    EXPECT_TRUE(b.GetOpaque());
    EXPECT_EQ(b.GetDropdownArrowWidth(), 9);
    EXPECT_EQ(b.GetMargin(), -1);
    EXPECT_EQ(b.GetSpacing(), 4);
    EXPECT_EQ(b.GetRepeatDelay(), 400);
    EXPECT_EQ(b.GetRepeatInterval(), 100);
    EXPECT_EQ(b.GetImageIndex(), -1);
    EXPECT_EQ(b.GetVersion(), "Dock toolbar version 1.0");
    b.SetVersion("other");
    EXPECT_EQ(b.GetVersion(), "Dock toolbar version 1.0");
    // A split part widens the button; its arrow width never below 7.
    b.SetDropdownCombo(true);
    EXPECT_EQ(b.GetWidth(), 23 + 11);
    b.SetDropdownArrowWidth(3);
    EXPECT_EQ(b.GetDropdownArrowWidth(), 7);
    EXPECT_EQ(b.GetWidth(), 23 + 9);
    b.SetDropdownCombo(false);
    EXPECT_EQ(b.GetWidth(), 23);
    b.SetMargin(-5);
    EXPECT_EQ(b.GetMargin(), -1);
    TBitmap strip(16 * 5, 16);
    b.SetGlyph(&strip);
    EXPECT_EQ(b.GetNumGlyphs(), 5);
    for (auto [set, expected] : {std::pair{0, 1}, {7, 5}, {3, 3}}) {
        b.SetNumGlyphs(set);
        EXPECT_EQ(b.GetNumGlyphs(), expected) << set;
    }
}

TEST_F(ToolbarButtons, OneButtonIsHotAtATime) {
    TTestButton* a = Button(10);
    TTestButton* b = Button(40);
    PointAt(*a, QPoint(5, 5));
    EXPECT_EQ(TToolbarButton::HotButton(), a);
    EXPECT_EQ(a->GetState(), bdsHot);
    EXPECT_TRUE(a->GetMouseInControl());
    EXPECT_TRUE(TToolbarButton::HotTrackTimer()->GetEnabled());
    EXPECT_EQ(TToolbarButton::HotTrackTimer()->GetInterval(), 125);
    PointAt(*b, QPoint(5, 5));
    EXPECT_EQ(TToolbarButton::HotButton(), b);
    EXPECT_EQ(a->GetState(), bdsUp);
    EXPECT_EQ(a->Log, (std::vector<std::string>{"enter", "exit"}));
    // Off the buttons: the move over the form makes it leave.
    PointAtForm(QPoint(300, 150));
    EXPECT_EQ(TToolbarButton::HotButton(), nullptr);
    EXPECT_EQ(b->GetState(), bdsUp);
    EXPECT_FALSE(TToolbarButton::HotTrackTimer()->GetEnabled());
    // The timer finds the pointer gone without a move (the button moved
    // away from under it).
    PointAt(*b, QPoint(5, 5));
    ASSERT_EQ(TToolbarButton::HotButton(), b);
    b->SetLeft(200);
    ProcessEvents();
    TToolbarButton::HotTrackTimer()->OnTimer(TToolbarButton::HotTrackTimer());
    EXPECT_EQ(TToolbarButton::HotButton(), nullptr);
    EXPECT_EQ(b->Log.back(), "exit");
}

TEST_F(ToolbarButtons, TheProgramLosingTheFocusEndsHotTracking) {
    TTestButton* a = Button(10);
    auto activate = [](Qt::ApplicationState s) {
        QApplicationStateChangeEvent e(s);
        QCoreApplication::sendEvent(qApp, &e);
        ProcessEvents();
    };
    PointAt(*a, QPoint(5, 5));
    ASSERT_EQ(TToolbarButton::HotButton(), a);
    activate(Qt::ApplicationInactive);
    EXPECT_EQ(TToolbarButton::HotButton(), nullptr);
    // Inactive: the pointer does not make it hot ...
    PointAtForm(QPoint(300, 150));
    PointAt(*a, QPoint(6, 6));
    EXPECT_EQ(TToolbarButton::HotButton(), nullptr);
    // ... unless it shows its border anyway, and then it stays hot.
    a->SetShowBorderWhenInactive(true);
    PointAt(*a, QPoint(7, 7));
    EXPECT_EQ(TToolbarButton::HotButton(), a);
    activate(Qt::ApplicationInactive);
    EXPECT_EQ(TToolbarButton::HotButton(), a);
    activate(Qt::ApplicationActive);
}

TEST_F(ToolbarButtons, PressDragOutAndBackReleaseToClick) {
    TTestButton* a = Button(10);
    Down(*a, QPoint(5, 5));
    EXPECT_EQ(a->GetState(), bdsDown);
    PointAt(*a, QPoint(40, 5));  // out, the button held
    EXPECT_EQ(a->GetState(), bdsUp);
    PointAt(*a, QPoint(6, 6));
    EXPECT_EQ(a->GetState(), bdsDown);
    EXPECT_EQ(a->Clicks, 0);
    Up(*a, QPoint(6, 6));
    EXPECT_EQ(a->Clicks, 1);
    EXPECT_EQ(a->GetState(), bdsUp);
    // Released outside: no click.
    Down(*a, QPoint(5, 5));
    PointAt(*a, QPoint(5, 40));
    Up(*a, QPoint(5, 40));
    EXPECT_EQ(a->Clicks, 1);
    EXPECT_EQ(a->GetState(), bdsUp);
    // Other buttons and disabled buttons do not click.
    Down(*a, QPoint(5, 5), Qt::RightButton);
    Up(*a, QPoint(5, 5), Qt::RightButton);
    a->SetEnabled(false);
    EXPECT_EQ(a->GetState(), bdsDisabled);
    ClickOn(*a);
    EXPECT_EQ(a->Clicks, 1);
    a->SetEnabled(true);
    EXPECT_EQ(a->GetState(), bdsUp);
}

TEST_F(ToolbarButtons, RepeatingClicksAfterTheDelayThenEveryInterval) {
    TTestButton* a = Button(10);
    a->SetRepeating(true);
    a->SetRepeatDelay(300);
    a->SetRepeatInterval(50);
    Down(*a, QPoint(5, 5));
    EXPECT_EQ(a->Clicks, 1);  // at once
    TTimer* t = a->GetRepeatTimer();
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->GetEnabled());
    EXPECT_EQ(t->GetInterval(), 300);
    t->OnTimer(t);
    EXPECT_EQ(a->Clicks, 2);
    EXPECT_EQ(t->GetInterval(), 50);
    t->OnTimer(t);
    EXPECT_EQ(a->Clicks, 3);
    // Outside it pauses; back inside it goes on.
    PointAt(*a, QPoint(60, 5));
    t->OnTimer(t);
    EXPECT_EQ(a->Clicks, 3);
    EXPECT_FALSE(t->GetEnabled());
    PointAt(*a, QPoint(5, 5));
    EXPECT_TRUE(t->GetEnabled());
    t->OnTimer(t);
    EXPECT_EQ(a->Clicks, 4);
    // The release ends it without a click of its own.
    Up(*a, QPoint(5, 5));
    EXPECT_EQ(a->GetRepeatTimer(), nullptr);
    EXPECT_EQ(a->Clicks, 4);
}

TEST_F(ToolbarButtons, ExclusiveGroups) {
    TTestButton* a = Button(10);
    TTestButton* b = Button(40);
    TTestButton* c = Button(70);
    TTestButton* other = Button(100);
    for (TToolbarButton* x : {a, b, c}) x->SetGroupIndex(1);
    other->SetDown(true);  // no group: never down
    EXPECT_FALSE(other->GetDown());
    ClickOn(*a);
    EXPECT_TRUE(a->GetDown());
    ClickOn(*b);
    EXPECT_TRUE(b->GetDown());
    EXPECT_FALSE(a->GetDown());
    EXPECT_EQ(a->GetState(), bdsUp);
    // The only down button of a group without AllowAllUp stays down.
    ClickOn(*b);
    EXPECT_TRUE(b->GetDown());
    b->SetDown(false);
    EXPECT_TRUE(b->GetDown());
    PointAtForm(QPoint(300, 150));
    EXPECT_EQ(b->GetState(), bdsExclusive);
    // AllowAllUp set on one holds for the group.
    c->SetAllowAllUp(true);
    EXPECT_TRUE(a->GetAllowAllUp());
    EXPECT_TRUE(b->GetAllowAllUp());
    ClickOn(*b);
    EXPECT_FALSE(b->GetDown());
    for (TToolbarButton* x : {a, b, c}) EXPECT_FALSE(x->GetDown());
    c->SetDown(true);
    a->SetDown(true);
    EXPECT_FALSE(c->GetDown());
    EXPECT_EQ(a->Clicks, 1);
    EXPECT_EQ(b->Clicks, 3);
}

namespace {

int gDockPosition = 4;
int FakeDockPosition(TControl*) { return gDockPosition; }

}  // namespace

TEST_F(ToolbarButtons, MenusOpenOnTheSideTheDockCallsFor) {
    TTestButton* b = MenuButton({"First entry", "Second"});
    TPopupMenu* menu = b->GetDropdownMenu();
    int dropdowns = 0;
    b->OnDropdown = [&](TObject*, bool& show, bool&) {
        ++dropdowns;
        EXPECT_TRUE(show);
    };
    const QPoint topLeft = Global(*b, QPoint(0, 0));
    TDockPositionQuery saved = DockPositionQuery;
    struct {
        TDockPositionQuery query;
        int position;
        std::function<bool(QRect)> placed;
    } cases[] = {
        {nullptr, 4, [&](QRect r) { return r.topLeft() == topLeft + QPoint(0, 22); }},
        {FakeDockPosition, 0, [&](QRect r) { return r.topLeft() == topLeft + QPoint(0, 22); }},
        {FakeDockPosition, 1, [&](QRect r) { return r.topLeft() == topLeft + QPoint(0, 22); }},
        {FakeDockPosition, 2, [&](QRect r) { return r.topLeft() == topLeft + QPoint(23, 0); }},
        {FakeDockPosition, 3, [&](QRect r) { return r.topRight() + QPoint(1, 0) == topLeft; }},
        {FakeDockPosition, 4, [&](QRect r) { return r.topLeft() == topLeft + QPoint(0, 22); }},
    };
    for (auto& c : cases) {
        DockPositionQuery = c.query;
        gDockPosition = c.position;
        QRect shown;
        WhenMenuShows([&](QMenu* m) {
            shown = m->geometry();
            m->close();
        });
        ClickOn(*b);
        EXPECT_TRUE(c.placed(shown)) << c.position << ": " << shown.x() << "," << shown.y() << " " << shown.width();
        EXPECT_EQ(menu->GetPopupComponent(), b);
        EXPECT_EQ(menu->GetAlignment(), paLeft);
    }
    DockPositionQuery = saved;
    // A plain drop-down button fires its click before the menu.
    EXPECT_EQ(b->Clicks, 6);
    EXPECT_EQ(dropdowns, 6);
}

TEST_F(ToolbarButtons, PressingTheButtonWhileItsMenuIsOpenOnlyClosesIt) {
    TTestButton* b = MenuButton({"Entry"});
    bool removeClicks = true;
    int dropdowns = 0;
    b->OnDropdown = [&](TObject*, bool&, bool& remove) {
        ++dropdowns;
        remove = removeClicks;
    };
    // The press that closes the menu is marked not to be passed on.
    bool passedOn = true;
    // The press that opened the menu ends, then the button is pressed
    // again.
    auto pressOnButton = [&](QMenu* m) {
        Mouse(F, *b, QPoint(8, 8), QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
        Mouse(F, *b, QPoint(8, 8), QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
        passedOn = !m->testAttribute(Qt::WA_NoMouseReplay);
    };
    WhenMenuShows(pressOnButton);
    Down(*b, QPoint(8, 8));
    Up(*b, QPoint(8, 8));
    EXPECT_EQ(dropdowns, 1);
    EXPECT_FALSE(passedOn);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    // A press elsewhere is passed on.
    WhenMenuShows([&](QMenu* m) {
        Mouse(F, *b, QPoint(8, 8), QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
        Mouse(F, F.Form, QPoint(300, 150), QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
        passedOn = !m->testAttribute(Qt::WA_NoMouseReplay);
    });
    Down(*b, QPoint(8, 8));
    Mouse(F, F.Form, QPoint(300, 150), QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(passedOn);
    // So is every press when the handler keeps the clicks.
    removeClicks = false;
    WhenMenuShows(pressOnButton);
    Down(*b, QPoint(8, 8));
    Up(*b, QPoint(8, 8));
    EXPECT_TRUE(passedOn);
    EXPECT_EQ(dropdowns, 3);
}

TEST_F(ToolbarButtons, SplitButtonsClickOnTheMainPartAndDropDownOnTheArrow) {
    TTestButton* b = MenuButton({"Entry"});
    b->SetDropdownCombo(true);
    ASSERT_EQ(b->GetWidth(), 34);
    int dropdowns = 0;
    b->OnDropdown = [&](TObject*, bool&, bool&) { ++dropdowns; };
    ClickOn(*b, QPoint(10, 10));
    EXPECT_EQ(b->Clicks, 1);
    EXPECT_EQ(dropdowns, 0);
    WhenMenuShows([](QMenu* m) { m->close(); });
    ClickOn(*b, QPoint(34 - 11, 10));  // the arrow part: its leftmost pixel
    EXPECT_EQ(dropdowns, 1);
    EXPECT_EQ(b->Clicks, 1);
    // A menu the handler withholds is not shown.
    b->OnDropdown = [&](TObject*, bool& show, bool&) {
        ++dropdowns;
        show = false;
    };
    ClickOn(*b, QPoint(30, 10));
    EXPECT_EQ(dropdowns, 2);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_F(ToolbarButtons, RaisedOneGlyphButtonsRepaintNeitherOnEnterNorOnLeave) {
    TTestButton* flat = Button(10);
    TTestButton* raised = Button(40);
    raised->SetFlat(false);
    auto g = Solid(16, 16, clRed);
    raised->SetGlyph(g.get());
    flat->SetGlyph(g.get());
    ProcessEvents();
    PointAtForm(QPoint(300, 150));
    int flatPaints = flat->Paints, raisedPaints = raised->Paints;
    PointAt(*raised, QPoint(5, 5));
    PointAtForm(QPoint(300, 150));
    EXPECT_EQ(raised->Paints, raisedPaints);
    PointAt(*flat, QPoint(5, 5));
    PointAtForm(QPoint(300, 150));
    EXPECT_GT(flat->Paints, flatPaints);
    // With a hot image in its strip a raised button does repaint.
    auto five = Solid(80, 16, clRed);
    raised->SetGlyph(five.get());
    ProcessEvents();
    raisedPaints = raised->Paints;
    PointAt(*raised, QPoint(5, 5));
    EXPECT_GT(raised->Paints, raisedPaints);
}

TEST_F(ToolbarButtons, PaintingFlatRaisedDownAndDisabled) {
    TTestButton* b = Button(10);
    // A glyph of four colours in its quarters, so offsets show.
    TBitmap g(16, 16);
    g.GetCanvas().GetBrush().SetColor(clRed);
    g.GetCanvas().FillRect(Rect(0, 0, 16, 16));
    g.GetCanvas().GetBrush().SetColor(clBlue);
    g.GetCanvas().FillRect(Rect(8, 8, 16, 16));
    g.GetCanvas().SetPixel(0, 15, clLime);  // key
    b->SetGlyph(&g);
    const TColor face = ColorToRGB(clBtnFace), light = ColorToRGB(clBtnHighlight), shadow = ColorToRGB(clBtnShadow);
    // The glyph is centred: (23 - 2 - 16 + 1) / 2 = 3 from the inside.
    auto glyphAt = [&](TBitmap& s, int dx) { return std::pair{s.GetCanvas().GetPixel(4 + dx, 4 + dx), s.GetCanvas().GetPixel(12 + dx, 12 + dx)}; };
    // Flat and not hot: no border.
    PointAtForm(QPoint(300, 150));
    auto s = Shot(*b);
    EXPECT_EQ(s->GetCanvas().GetPixel(0, 0), face);
    EXPECT_EQ(s->GetCanvas().GetPixel(22, 21), face);
    EXPECT_EQ(glyphAt(*s, 0), (std::pair{clRed, clBlue}));
    // Hot: a raised line.
    PointAt(*b, QPoint(20, 20));
    s = Shot(*b);
    EXPECT_EQ(s->GetCanvas().GetPixel(0, 0), light);
    EXPECT_EQ(s->GetCanvas().GetPixel(22, 21), shadow);
    // Pressed: a sunken line and the contents a pixel down and right.
    Mouse(F, *b, QPoint(20, 20), QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    s = Shot(*b);
    EXPECT_EQ(s->GetCanvas().GetPixel(0, 0), shadow);
    EXPECT_EQ(s->GetCanvas().GetPixel(22, 21), light);
    EXPECT_EQ(s->GetCanvas().GetPixel(12, 12), clRed);
    EXPECT_EQ(glyphAt(*s, 1), (std::pair{clRed, clBlue}));
    Up(*b, QPoint(20, 20));
    // Latched down in a group, the pointer away: the dithered face.
    b->SetGroupIndex(1);
    b->SetDown(true);
    PointAtForm(QPoint(300, 150));
    s = Shot(*b);
    EXPECT_EQ(b->GetState(), bdsExclusive);
    EXPECT_EQ(s->GetCanvas().GetPixel(2, 2), light);
    EXPECT_EQ(s->GetCanvas().GetPixel(3, 2), face);
    b->SetHighlightWhenDown(false);
    s = Shot(*b);
    EXPECT_EQ(s->GetCanvas().GetPixel(2, 2), face);
    b->SetAllowAllUp(true);
    b->SetDown(false);
    // Raised: the two-ring edge always.
    b->SetFlat(false);
    s = Shot(*b);
    EXPECT_EQ(s->GetCanvas().GetPixel(0, 0), ColorToRGB(cl3DLight));
    EXPECT_EQ(s->GetCanvas().GetPixel(1, 1), light);
    EXPECT_EQ(s->GetCanvas().GetPixel(22, 21), ColorToRGB(cl3DDkShadow));
    EXPECT_EQ(s->GetCanvas().GetPixel(21, 20), shadow);
    EXPECT_EQ(glyphAt(*s, 0), (std::pair{clRed, clBlue}));
    // Disabled: the embossed glyph in shadow.
    b->SetEnabled(false);
    s = Shot(*b);
    EXPECT_EQ(glyphAt(*s, 0), (std::pair{shadow, shadow}));
}

TEST_F(ToolbarButtons, CaptionArrowAndAccelerator) {
    TTestButton* b = Button(10);
    b->SetBounds(10, 20, 80, 22);
    b->SetCaption("&Run");
    b->SetDropdownAlways(true);
    b->SetColor(clWhite);
    auto s = Shot(*b);
    // The caption in the middle, the arrow after it: dark pixels in both.
    auto dark = [&](TBitmap& shot, TRect r) {
        int n = 0;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x) n += GetRValue(shot.GetCanvas().GetPixel(x, y)) < 90;
        return n;
    };
    TBitmap probe(1, 1);
    probe.GetCanvas().SetFont(b->GetFont());
    const int textWidth = probe.GetCanvas().TextWidth("Run");
    // Inside the one-pixel frame: margin, text, arrow (no glyph, no spacing).
    const int textLeft = 1 + (78 - (textWidth + 9) + 1) / 2;
    EXPECT_GT(dark(*s, Rect(textLeft, 0, textLeft + textWidth, 22)), 10);
    EXPECT_EQ(dark(*s, Rect(1, 0, textLeft - 1, 22)), 0);
    const int arrowX = textLeft + textWidth + 1 + 9 / 2;
    EXPECT_EQ(dark(*s, Rect(arrowX - 2, 0, arrowX + 3, 22)) >= 9, true);
    // Alt and the accelerator click it; not when it shows its glyph only.
    Key(F, Qt::Key_R, Qt::AltModifier, "r");
    EXPECT_EQ(b->Clicks, 1);
    b->SetDisplayMode(dmGlyphOnly);
    Key(F, Qt::Key_R, Qt::AltModifier, "r");
    EXPECT_EQ(b->Clicks, 1);
    // Escape clicks a cancel button.
    b->SetCancel(true);
    Key(F, Qt::Key_Escape);
    EXPECT_EQ(b->Clicks, 2);
}

TEST(ToolbarButtonOnADock, MenusOpenAwayFromTheEdgeTheToolbarIsDockedTo) {
    TDockedForm f(640, 480, 100, 100);
    struct {
        TDock* dock;
        bool rightAligned;  // the menu's right edge at the button's left
        TPoint at;          // else its top-left, from the button's
    } cases[] = {{f.Top, false, {0, 22}}, {f.Left, false, {23, 0}}, {f.Right, true, {0, 0}}, {f.Bottom, false, {0, 22}}};
    auto* menu = new TPopupMenu(&f.Form);
    auto* item = new TMenuItem(menu);
    item->SetCaption("Entry");
    menu->GetItems()->Add(item);
    auto* bar = new TToolbar(&f.Form);
    auto* b = new TToolbarButton(&f.Form);
    b->SetDropdownMenu(menu);
    b->SetParent(bar);
    bar->SetParent(f.Top);
    f.Show();
    ASSERT_NE(DockPositionQuery, nullptr);
    for (auto& c : cases) {
        bar->SetDockedTo(c.dock);
        ProcessEvents();
        const QPoint origin = WidgetOf(*b)->mapToGlobal(QPoint(0, 0));
        QRect shown;
        WhenMenuShows([&](QMenu* m) {
            shown = m->geometry();
            m->close();
        });
        std::unique_ptr<QMouseEvent> press(MouseAt(*b, QEvent::MouseButtonPress, TPoint{5, 5}, Qt::LeftButton));
        QApplication::sendEvent(WidgetOf(*b), press.get());
        std::unique_ptr<QMouseEvent> release(MouseAt(*b, QEvent::MouseButtonRelease, TPoint{5, 5}, Qt::NoButton));
        QApplication::sendEvent(WidgetOf(*b), release.get());
        ProcessEvents();
        ASSERT_FALSE(shown.isNull());
        if (c.rightAligned) EXPECT_EQ(shown.x() + shown.width(), origin.x());
        else EXPECT_EQ(shown.topLeft(), origin + QPoint(c.at.X, c.at.Y));
        EXPECT_EQ(shown.y(), origin.y() + c.at.Y);
    }
}

TEST_F(ToolbarButtons, AButtonItsOwnClickFreesIsLeftAlone) {
    TTestButton* a = Button(10);
    a->SetGroupIndex(3);
    bool freed = false;
    a->OnClick = [&](TObject*) {
        freed = true;
        delete a;
    };
    ClickOn(*a);
    EXPECT_TRUE(freed);
    EXPECT_EQ(TToolbarButton::HotButton(), nullptr);
    PointAtForm(QPoint(300, 150));
}
