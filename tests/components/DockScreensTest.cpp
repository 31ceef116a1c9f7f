// Floating tool windows on a desktop of two screens side by side: A at
// (0, 0) 800 x 600 and B at (800, 0) 1024 x 768. The test runs in a child
// of this program whose off-screen platform is given both screens.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include <fstream>

#include "support/TempDir.h"
#include "tests/components/ChildProcess.h"
#include "tests/components/DockSupport.h"

namespace {

const TRect kA = Rect(0, 0, 800, 600);
const TRect kB = Rect(800, 0, 1824, 768);

void OnTwoScreens() {
    GetApplication().Initialize();
    ASSERT_EQ(QGuiApplication::screens().size(), 2) << "the platform did not take the screen layout";
    EXPECT_TRUE(MultipleMonitors());
    struct {
        TPoint At;
        TRect Area;
    } points[] = {{{10, 10}, kA}, {{900, 700}, kB}, {{-100, 50}, kA}, {{5000, 100}, kB}, {{810, 650}, kB}, {{790, 650}, kB}};
    for (auto& p : points) EXPECT_EQ(WorkAreaOfPoint(p.At), p.Area) << p.At.X << "," << p.At.Y;
    // A rectangle goes with the screen it overlaps most.
    EXPECT_EQ(WorkAreaOfRect(Rect(700, 10, 850, 50)), kA);
    EXPECT_EQ(WorkAreaOfRect(Rect(750, 10, 900, 50)), kB);
    EXPECT_EQ(WorkAreaOfRect(Rect(3000, 3000, 3010, 3010)), kB);

    TDockedForm f(640, 480, 100, 100);
    f.Show();
    auto* w = new TFixedToolWindow(&f.Form, 100, 30);
    w->SetFloatingPosition(TPoint{300, 300});
    w->SetParent(&f.Form);
    const int width = w->GetWidth(), height = w->GetHeight();
    struct {
        TPoint At;
        bool OnlyIfFullyOff;
        TPoint Expected;
    } moves[] = {
        {{1780, 740}, false, {1824 - width, 768 - height}},  // over B's right and bottom edges
        {{1780, 740}, true, {1780, 740}},                      // partly on B: stays
        {{720, 560}, false, {800 - width, 600 - height}},     // mostly on A
        {{4000, 4000}, true, {1824 - width, 768 - height}},   // off every screen: onto the nearest
        {{-500, -500}, true, {0, 0}},
        {{820, 650}, false, {820, 650}},                       // inside B (below A's bottom)
    };
    for (auto& m : moves) {
        w->SetBounds(m.At.X, m.At.Y, width, height);
        w->MoveOnScreen(m.OnlyIfFullyOff);
        EXPECT_EQ((TPoint{w->GetLeft(), w->GetTop()}), m.Expected) << m.At.X << "," << m.At.Y;
    }

    // Dragged below B, the pointer counts as on B's last row: the window
    // (108 x 53 floating, grabbed 10 pixels down its 34) lands there,
    // wholly on B.
    auto* bar = new TFixedToolWindow(&f.Form, 100, 30);
    bar->SetParent(f.Top);
    TDragScript(*bar).MoveTo(TPoint{1200, 900}).ReleaseAt(TPoint{1200, 900}).PressAt(TPoint{5, 10});
    ASSERT_FALSE(bar->GetDocked());
    EXPECT_EQ(GetWindowRect(*bar), Bounds(1200 - MulDiv(107, 5, 103), 768 - 53, 108, 53));
}

TEST(DockScreens, FloatingWindowsStayOnTheWorkAreaOfTheirScreen) {
    if (ChildMode() == "screens") return OnTwoScreens();
    TTempDir dir;
    const std::string config = dir / "screens.json";
    std::ofstream(config) << R"({ "screens": [
        { "name": "A", "x": 0, "y": 0, "width": 800, "height": 600, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1 },
        { "name": "B", "x": 800, "y": 0, "width": 1024, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1 } ] })";
    std::string output;
    int code = RunCurrentTestInChild("screens", {{"QT_QPA_PLATFORM", "offscreen:configfile=" + config}}, output);
    EXPECT_EQ(code, 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

}  // namespace
