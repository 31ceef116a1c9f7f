// A dock's rows: what a layout makes of the tool windows' rows and
// positions, where a drop lands across the rows, and the placements that
// are refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/toolbars/DockConsts.h"
#include "platform/ui/StdCtrls.h"
#include "tests/components/DockSupport.h"

namespace {

// One tool window in a table case. Row and Pos are what it stores before the layout.
struct TBar {
    int Row;
    int Pos;
    int Length;  // window length along the dock (client + 4)
    // Client breadth across the dock. The window and its row band are this plus 4 thick, so 22
    // becomes 26; ThinRowsAreEightWide shows a breadth of 5 giving a row of 8.
    int Breadth = 22;
    bool FullSize = false;
    bool Floating = false;  // keeps its place on the dock while it floats
};

// The expected outcome for one docked bar after LayoutRows.
struct TPlaced {
    TRect Bounds;  // in the dock's client coordinates
    int Row;
    int Pos;       // the stored position after the layout
};

// Expected lists only the non-floating bars, in Bars order. Thickness is the dock's size across
// its rows.
struct TLayoutCase {
    const char* Name;
    TDockPosition Position;
    int DockLength;
    std::vector<TBar> Bars;
    bool Clip;
    // One size per row number, counting a reserved empty row as 0.
    std::vector<int> RowSizes;
    std::vector<TPlaced> Expected;  // for the bars that are on the dock
    int Thickness;
};

// Lets gtest print a failing case by its Name instead of its bytes.
void PrintTo(const TLayoutCase& c, std::ostream* os) { *os << c.Name; }

class DockLayout : public ::testing::TestWithParam<TLayoutCase> {};

TEST_P(DockLayout, RowsAndPositions) {
    const TLayoutCase& c = GetParam();
    const bool vertical = c.Position == dpLeft || c.Position == dpRight;
    // The form is sized so that the dock's length comes out as DockLength: a top or bottom dock
    // spans the form's width, a left or right dock its height.
    TDockedForm f(vertical ? 400 : c.DockLength, vertical ? c.DockLength : 300);
    TDock* dock = vertical ? (c.Position == dpLeft ? f.Left : f.Right) : (c.Position == dpTop ? f.Top : f.Bottom);
    std::vector<TFixedToolWindow*> bars;
    // Holds the layout back while bars are added one SetParent at a time; EndUpdate and the
    // explicit LayoutRows below then place them together.
    dock->BeginUpdate();
    for (const TBar& b : c.Bars) {
        // The client is Length-4, so the window's length along the dock is Length.
        auto* w = new TFixedToolWindow(&f.Form, b.Length - 4, b.Breadth);
        w->SetDockRow(b.Row);
        w->SetDockPos(b.Pos);
        w->SetFullSize(b.FullSize);
        w->SetParent(dock);
        // The bar is docked first so the dock records its row and position, then moved to the form
        // to float.
        if (b.Floating) w->SetParent(&f.Form);
        bars.push_back(w);
    }
    dock->EndUpdate();
    // With Clip true, a squeezed bar's position on screen also becomes its stored position.
    dock->LayoutRows(c.Clip);
    // A sanity check on the dock's size; it stops the test before per-bar checks run against a
    // dock of the wrong size.
    ASSERT_EQ(dock->GetHeight() == c.Thickness || dock->GetWidth() == c.Thickness, true)
        << c.Name << ": dock is " << dock->GetWidth() << "x" << dock->GetHeight();
    EXPECT_EQ(vertical ? dock->GetWidth() : dock->GetHeight(), c.Thickness) << c.Name;
    EXPECT_EQ(dock->GetRowSizes(), c.RowSizes) << c.Name;
    // k walks Expected, which skips floating bars, so it falls behind i after each one.
    size_t k = 0;
    for (size_t i = 0; i < bars.size(); ++i) {
        if (c.Bars[i].Floating) continue;
        ASSERT_LT(k, c.Expected.size());
        const TPlaced& e = c.Expected[k++];
        EXPECT_EQ(bars[i]->GetBoundsRect(), e.Bounds) << c.Name << " bar " << i;
        EXPECT_EQ(bars[i]->GetDockRow(), e.Row) << c.Name << " bar " << i;
        EXPECT_EQ(bars[i]->GetDockPos(), e.Pos) << c.Name << " bar " << i;
    }
}

// Worked numbers: in OverlapPushedRight the second bar asks for 50 but the first fills 0..100, so
// it lands at 100 and stores 100. In UnplacedGoesFirst the bar at -1 takes 0 and pushes the bar at
// 30 to 80. In the squeezed cases a 250 dock pulls the bar stored at 200 back to 150 so it ends at
// 250; only with Clip is 150 stored. In FullSizeTakesItsRowAlone the other bar drops to row 1,
// 16+4 thick, so 26+20=46. In FloatingBarKeepsItsRowReserved row 1 stays as a size-0 row.
const TLayoutCase kLayouts[] = {
    {"OverlapPushedRight", dpTop, 400, {{0, 0, 100}, {0, 50, 100}}, false, {22},
     {{Bounds(0, 0, 100, 26), 0, 0}, {Bounds(100, 0, 100, 26), 0, 100}}, 26},
    {"UnplacedGoesFirst", dpTop, 400, {{0, 30, 100}, {0, -1, 80}}, false, {22},
     {{Bounds(80, 0, 100, 26), 0, 80}, {Bounds(0, 0, 80, 26), 0, 0}}, 26},
    {"TooLongRunsPastEnd", dpTop, 150, {{0, 0, 100}, {0, 100, 100}}, false, {22},
     {{Bounds(0, 0, 100, 26), 0, 0}, {Bounds(100, 0, 100, 26), 0, 100}}, 26},
    {"SqueezedKeepsStoredPosition", dpTop, 250, {{0, 0, 100}, {0, 200, 100}}, false, {22},
     {{Bounds(0, 0, 100, 26), 0, 0}, {Bounds(150, 0, 100, 26), 0, 200}}, 26},
    {"SqueezedAndClippedStoresIt", dpTop, 250, {{0, 0, 100}, {0, 200, 100}}, true, {22},
     {{Bounds(0, 0, 100, 26), 0, 0}, {Bounds(150, 0, 100, 26), 0, 150}}, 26},
    {"FullSizeTakesItsRowAlone", dpTop, 300, {{0, 40, 100, 22, true}, {0, 10, 60, 16}}, false, {22, 16},
     {{Bounds(0, 0, 300, 26), 0, 0}, {Bounds(10, 26, 60, 20), 1, 10}}, 46},
    {"RowsStackOutward", dpBottom, 300, {{1, 0, 50, 30}, {0, 0, 50, 22}}, false, {22, 30},
     {{Bounds(0, 26, 50, 34), 1, 0}, {Bounds(0, 0, 50, 26), 0, 0}}, 60},
    {"BlankRowsClosedUp", dpTop, 300, {{0, 0, 50}, {3, 0, 50}}, false, {22, 22},
     {{Bounds(0, 0, 50, 26), 0, 0}, {Bounds(0, 26, 50, 26), 1, 0}}, 52},
    {"FloatingBarKeepsItsRowReserved", dpTop, 300, {{0, 0, 50}, {1, 0, 50, 22, false, true}, {2, 0, 50, 18}}, false,
     {22, 0, 18}, {{Bounds(0, 0, 50, 26), 0, 0}, {Bounds(0, 26, 50, 22), 2, 0}}, 48},
    {"ThinRowsAreEightWide", dpTop, 300, {{0, 0, 50, 5}}, false, {8}, {{Bounds(0, 0, 50, 12), 0, 0}}, 12},
    {"VerticalDock", dpLeft, 300, {{0, 0, 100}, {0, 1, 60}, {1, 20, 40, 10}}, false, {22, 10},
     {{Bounds(0, 0, 26, 100), 0, 0}, {Bounds(0, 100, 26, 60), 0, 100}, {Bounds(26, 20, 14, 40), 1, 20}}, 40},
};

// The case Name becomes the instance name, so every Name must be unique and a valid identifier.
INSTANTIATE_TEST_SUITE_P(Table, DockLayout, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.Name); });

// The window is 96+4=100 long. The 250-wide dock squeezes b from 200 to 150, but b keeps the
// stored 200. Once the form widens to 400, the next layout puts b back at 200.
TEST(DockRows, WideningRestoresWhatASqueezeMoved) {
    TDockedForm f(250, 300);
    auto* a = new TFixedToolWindow(&f.Form, 96, 22);
    auto* b = new TFixedToolWindow(&f.Form, 96, 22);
    a->SetDockPos(0);
    a->SetParent(f.Top);
    b->SetDockPos(200);
    b->SetParent(f.Top);
    EXPECT_EQ(b->GetLeft(), 150);
    f.Form.SetBounds(100, 100, 400, 300);
    EXPECT_EQ(f.Top->GetWidth(), 400);
    EXPECT_EQ(b->GetLeft(), 200);
}

// An empty dock is 0 thick. SetFixAlign keeps it 1 pixel thick, as a height on top and as a width
// on the left.
TEST(DockRows, EmptyDockThickness) {
    TDockedForm f;
    f.Top->LayoutRows(false);
    EXPECT_EQ(f.Top->GetHeight(), 0);
    f.Top->SetFixAlign(true);
    EXPECT_EQ(f.Top->GetHeight(), 1);
    f.Left->SetFixAlign(true);
    EXPECT_EQ(f.Left->GetWidth(), 1);
}

// b's row 2 is forced to 0. Its position 50 falls inside a's 0..100, so it moves to 100, and the
// single row makes the dock 26 high.
TEST(DockRows, LimitToOneRowPutsAllOnRowZero) {
    TDockedForm f;
    f.Top->LimitToOneRow = true;
    auto* a = new TFixedToolWindow(&f.Form, 96, 22);
    auto* b = new TFixedToolWindow(&f.Form, 96, 22);
    b->SetDockRow(2);
    b->SetDockPos(50);
    a->SetParent(f.Top);
    b->SetParent(f.Top);
    EXPECT_EQ(b->GetDockRow(), 0);
    EXPECT_EQ(f.Top->GetHeight(), 26);
    EXPECT_EQ(b->GetLeft(), 100);
}

// Inside BeginUpdate, one RemoveBlankRows call moves row 3 down by one, to 2. The layout run by
// EndUpdate then closes the rest of the gap, to row 1.
TEST(DockRows, BlankRowsCloseUpOneNumberAtATime) {
    TDockedForm f;
    auto* a = new TFixedToolWindow(&f.Form, 46, 22);
    auto* b = new TFixedToolWindow(&f.Form, 46, 22);
    b->SetDockRow(3);
    f.Top->BeginUpdate();
    a->SetParent(f.Top);
    b->SetParent(f.Top);
    f.Top->RemoveBlankRows();
    EXPECT_EQ(b->GetDockRow(), 2);
    f.Top->EndUpdate();  // the layout held back meanwhile
    EXPECT_EQ(b->GetDockRow(), 1);
}

// SetDockRow clamps -3 to 0. A row number below 0 reports size 0, and row 0 reports the bar's
// breadth of 22.
TEST(DockRows, NegativeRowIsRowZero) {
    TDockedForm f;
    auto* a = new TFixedToolWindow(&f.Form, 46, 22);
    a->SetDockRow(-3);
    EXPECT_EQ(a->GetDockRow(), 0);
    a->SetParent(f.Top);
    EXPECT_EQ(f.Top->GetRowSize(-1, nullptr), 0);
    EXPECT_EQ(f.Top->GetRowSize(0, nullptr), 22);
    EXPECT_EQ(a->GetTop(), 0);
}

// Rows of 22 and 30: bands 0..26 and 26..60; five pixels either side of
// each boundary (and at the dock's start) open a new row.
TEST(DockRows, InsertPointAcrossTheRows) {
    TDockedForm f;
    auto* a = new TFixedToolWindow(&f.Form, 46, 22);
    auto* b = new TFixedToolWindow(&f.Form, 46, 30);
    b->SetDockRow(1);
    a->SetParent(f.Top);
    b->SetParent(f.Top);
    struct {
        int Pos, Row;
        bool NewRow;
    } cases[] = {{0, 0, true},  {4, 0, true},  {5, 0, false}, {20, 0, false}, {21, 1, true}, {30, 1, true},
                 {31, 1, false}, {54, 1, false}, {55, 2, true}, {64, 2, true},  {65, 2, false}, {500, 2, false}};
    for (auto& c : cases) {
        // newRow starts as the opposite of the expected value, so the check proves that
        // GetRowInsertPoint writes it.
        bool newRow = !c.NewRow;
        // For example, 21 is within five of the 26 boundary, so a new row opens at 1, while 31
        // lies inside row 1's band and joins that row.
        EXPECT_EQ(f.Top->GetRowInsertPoint(c.Pos, newRow), c.Row) << c.Pos;
        EXPECT_EQ(newRow, c.NewRow) << c.Pos;
    }
    struct {
        int Pos, Row;
    } rows[] = {{0, 0}, {25, 0}, {26, 1}, {59, 1}, {60, 2}, {900, 2}};
    // Past the last band, GetRowOf gives the next row number, 2.
    for (auto& r : rows) EXPECT_EQ(f.Top->GetRowOf(r.Pos), r.Row) << r.Pos;
}

// The top and bottom lines add 1 pixel each, so the non-client height is 2 and the dock is 26+2=28
// high. The left line gives a width of 1, leaving 639 of the 640-pixel dock.
TEST(DockRows, BoundLinesTakeTheirPixels) {
    TDockedForm f;
    f.Top->SetBoundLines(SetBit(blTop) | SetBit(blBottom) | SetBit(blLeft));
    auto* a = new TFixedToolWindow(&f.Form, 46, 22);
    a->SetParent(f.Top);
    EXPECT_EQ(f.Top->GetNonClientHeight(), 2);
    EXPECT_EQ(f.Top->GetNonClientWidth(), 1);
    EXPECT_EQ(f.Top->GetHeight(), 28);
    EXPECT_EQ(f.Top->InnerLength(), 639);
    f.Show();
    EXPECT_EQ(GetClientOrigin(*f.Top).Y, 1);
    // The window sits below the top line.
    EXPECT_EQ(GetWindowRect(*a).Top, GetWindowRect(*f.Top).Top + 1);
}

// The handler sits only on f.Top. It hears the bar docking, the bar hiding, the bar showing again,
// and the bar leaving for f.Left. A hidden bar leaves the top dock 0 high.
TEST(DockRows, InsertRemoveEventsFollowVisibility) {
    TDockedForm f;
    std::vector<std::string> heard;
    f.Top->OnInsertRemoveBar = [&](TObject*, bool inserting, TCustomToolWindow*) {
        heard.push_back(inserting ? "in" : "out");
    };
    auto* a = new TFixedToolWindow(&f.Form, 46, 22);
    a->SetParent(f.Top);
    a->SetVisible(false);
    EXPECT_EQ(f.Top->GetHeight(), 0);
    a->SetVisible(true);
    a->SetParent(f.Left);
    EXPECT_EQ((std::vector<std::string>{"in", "out", "in", "out"}), heard);
    EXPECT_EQ(f.Left->GetWidth(), 26);
}

// Each case must throw EInvalidOperation with exactly its message. The checks after the loop show
// that a refused call changes no parent, position or alignment.
TEST(DockPlacement, RefusedPlacesLeaveEverythingAsItWas) {
    TDockedForm f;
    auto* bar = new TFixedToolWindow(&f.Form, 46, 22);
    bar->SetParent(f.Top);
    auto* panel = new TPanel(&f.Form);
    panel->SetParent(&f.Form);
    auto* extra = new TDock(&f.Form);
    auto* sep = new TToolbarSep(&f.Form);
    auto* toolbar = new TToolbar(&f.Form);
    struct {
        const char* Name;
        std::function<void()> Do;
        const char* Message;
    } cases[] = {
        {"dock in a tool window", [&] { extra->SetParent(bar); }, STB97DockParentNotAllowed},
        {"dock in a dock", [&] { extra->SetParent(f.Left); }, STB97DockParentNotAllowed},
        {"position of a dock with controls", [&] { f.Top->SetPosition(dpLeft); }, STB97DockCannotChangePosition},
        {"tool window on a panel", [&] { bar->SetParent(panel); }, STB97ToolwinParentNotAllowed},
        {"separator on a form", [&] { sep->SetParent(&f.Form); }, STB97SepParentNotAllowed},
        {"separator on a dock", [&] { sep->SetParent(f.Top); }, STB97SepParentNotAllowed},
        {"floating without a form", [&] { toolbar->SetDockedTo(nullptr); }, "Control '' has no parent window"},
    };
    for (auto& c : cases) {
        try {
            c.Do();
            // Reached only when the call returned without throwing.
            ADD_FAILURE() << c.Name << ": not refused";
        } catch (const EInvalidOperation& e) {
            EXPECT_STREQ(e.what(), c.Message) << c.Name;
        }
    }
    EXPECT_EQ(extra->GetParent(), nullptr);
    EXPECT_EQ(sep->GetParent(), nullptr);
    EXPECT_EQ(bar->GetParent(), f.Top);
    EXPECT_EQ(f.Top->GetPosition(), dpTop);
    EXPECT_EQ(GetAlign(f.Top), alTop);
    // A separator does go on a toolbar, and an empty dock changes sides.
    sep->SetParent(toolbar);
    EXPECT_EQ(sep->GetParent(), toolbar);
    extra->SetPosition(dpRight);
    EXPECT_EQ(GetAlign(extra), alRight);
}

}  // namespace
