// The move loop and a floating tool window on a real X server (a private
// Xvfb): the pointer and keys come through the server, the loop holds
// them with real grabs, and the floating window is a top-level X window
// owned by its form, where the outline showed it.
#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <vector>

#include "platform/core/Process.h"
#include "platform/ui/CaptureLoop.h"
#include "platform/ui/DragOutline.h"
#include "platform/ui/TopLevelWindows.h"
#include "support/Eventually.h"
#include "tests/components/ChildProcess.h"
#include "tests/components/DockSupport.h"
#include "tests/components/X11Desktop.h"

namespace {

// Handles events until Done says so or a generous limit passes.
bool WaitUntil(const std::function<bool()>& done) { return Eventually(done); }

// Steps run from a timer, each once the one before has taken effect, so
// that they go on inside the loops the steps themselves start.
class TSteps {
public:
    TSteps& Do(std::function<void()> action, std::function<bool()> until) {
        FSteps.push_back({std::move(action), std::move(until)});
        return *this;
    }
    bool Run() {
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [this] { Tick(); });
        timer.start(10);
        return WaitUntil([this] { return FNext == FSteps.size(); });
    }
    size_t Reached() const { return FNext; }

private:
    void Tick() {
        while (FNext < FSteps.size()) {
            if (!FStarted) {
                FSteps[FNext].first();
                FStarted = true;
            }
            if (!FSteps[FNext].second()) return;
            ++FNext;
            FStarted = false;
        }
    }
    std::vector<std::pair<std::function<void()>, std::function<bool()>>> FSteps;
    size_t FNext = 0;
    bool FStarted = false;
};

TPoint Screen(TWinControl& c, TPoint window) {
    TRect r = GetWindowRect(c);
    return TPoint{r.Left + window.X, r.Top + window.Y};
}

bool PointerAt(TPoint p) { return QCursor::pos() == QPoint(p.X, p.Y); }

bool OutlineIs(const TRect& r) {
    const TDragOutline* o = VisibleDragOutline();
    return o && o->GetRect() == r;
}

// Presses at From, moves to To in a few steps (waiting for Shown there,
// when given), then releases or presses Escape.
TSteps Drag(TPoint from, TPoint to, std::function<bool()> shown, bool escape = false) {
    TSteps s;
    s.Do([=] { X11MovePointer(from.X, from.Y); }, [=] { return PointerAt(from); });
    s.Do([] { X11Button(true); }, [] { return CaptureLoopRunning(); });
    for (int i = 1; i <= 4; ++i) {
        TPoint p{from.X + (to.X - from.X) * i / 4, from.Y + (to.Y - from.Y) * i / 4};
        s.Do([=] { X11MovePointer(p.X, p.Y); }, [=] { return PointerAt(p); });
    }
    if (shown) s.Do([] {}, shown);
    if (escape) {
        s.Do([] { X11Key("Escape", true); }, [] { return !CaptureLoopRunning(); });
        s.Do([] { X11Key("Escape", false); }, [] { return true; });
    }
    s.Do([] { X11Button(false); }, [] { return !CaptureLoopRunning(); });
    return s;
}

void OnX11() {
    std::string why;
    ASSERT_TRUE(X11Open(why)) << why;
    GetApplication().Initialize();
    ASSERT_EQ(QGuiApplication::platformName().toStdString(), "xcb");

    TDockedForm f(640, 480, 100, 100);
    auto* bar = new TToolbar(&f.Form);
    bar->SetCaption("Main");
    for (int i = 0; i < 3; ++i) {
        auto* b = new TCustomControl(&f.Form);
        b->SetBounds(0, 0, 23, 22);
        b->SetParent(bar);
    }
    bar->SetParent(f.Top);
    f.Show();
    ASSERT_TRUE(WaitUntil([&] { return IsWindowActive(f.Form) && WidgetOf(f.Form)->windowHandle()->isExposed(); }))
        << "the form was never shown and activated";
    ASSERT_EQ(GetWindowRect(f.Form), Bounds(100, 100, 640, 480));

    // Docked (82 x 26: handle 9) to floating (77 x 25 client, 85 x 48).
    const TPoint to{400, 330};
    const TRect floating = Bounds(to.X - MulDiv(84, 5, 81), to.Y - MulDiv(47, 10, 25), 85, 48);
    TSteps first = Drag(Screen(*bar, TPoint{5, 10}), to, [=] { return OutlineIs(floating); });
    ASSERT_TRUE(first.Run()) << "stopped at step " << first.Reached();
    ASSERT_FALSE(bar->GetDocked());
    EXPECT_EQ(bar->GetBoundsRect(), floating);
    QWidget* w = WidgetOf(*bar);
    ASSERT_TRUE(w->isWindow());
    TX11Window x;
    ASSERT_TRUE(WaitUntil([&] { return (x = X11Window(w->winId())).Mapped; })) << "the floating window never appeared";
    EXPECT_TRUE(x.TopLevel);
    EXPECT_EQ((TRect{x.X, x.Y, x.X + x.Width, x.Y + x.Height}), floating);
    EXPECT_EQ(x.TransientFor, WidgetOf(f.Form)->winId());
    EXPECT_EQ(VisibleDragOutline(), nullptr);

    // Escape in the middle of a drag leaves it where it is.
    TRect left = GetWindowRect(*f.Left);
    TSteps second = Drag(Screen(*bar, TPoint{20, 8}), TPoint{left.Left - 10, left.Top + 150},
                         [] { return VisibleDragOutline() && VisibleDragOutline()->GetThickness().cx == 1; }, true);
    ASSERT_TRUE(second.Run()) << "stopped at step " << second.Reached();
    EXPECT_FALSE(bar->GetDocked());
    EXPECT_EQ(X11Window(w->winId()).X, floating.Left);

    // Dragged by its caption onto the left dock it docks there: a child
    // of the form again.
    TSteps third = Drag(Screen(*bar, TPoint{20, 8}), TPoint{left.Left - 10, left.Top + 150}, nullptr);
    ASSERT_TRUE(third.Run()) << "stopped at step " << third.Reached();
    EXPECT_EQ(bar->GetDockedTo(), f.Left);
    EXPECT_FALSE(WidgetOf(*bar)->isWindow());
    EXPECT_EQ(f.Left->GetWidth(), 27);
    X11Close();
}

TEST(DockOnX11, ToolbarDraggedToAFloatingPlaceIsATopLevelWindowThere) {
    if (ChildMode() == "x11") return OnX11();
    RunCurrentTestOnXvfb();
}

}  // namespace
