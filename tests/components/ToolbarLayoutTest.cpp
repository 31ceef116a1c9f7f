// A toolbar's layout of its controls: one row docked, one column on a side
// dock, wrapped lines while floating (with the separators between the
// lines), the sizes a floating toolbar snaps to, and its separators.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/components/DockSupport.h"

namespace {

// A control of a fixed size, as a button or a combo box is to the toolbar.
class TBox : public TCustomControl {
public:
    TBox(TComponent* owner, int w, int h) : TCustomControl(owner) { SetBounds(0, 0, w, h); }
};

// 'b' a 23x22 button, 'c' a 100x20 combo box, '|' a separator, '_' a
// blank separator.
std::vector<TControl*> Fill(TToolbar* bar, const std::string& items) {
    std::vector<TControl*> controls;
    for (char k : items) {
        TControl* c;
        if (k == '|' || k == '_') {
            auto* s = new TToolbarSep(bar->GetOwner());
            s->SetBlank(k == '_');
            c = s;
        } else {
            c = new TBox(bar->GetOwner(), k == 'c' ? 100 : 23, k == 'c' ? 20 : 22);
        }
        c->SetParent(bar);
        controls.push_back(c);
    }
    return controls;
}

struct TToolbarCase {
    const char* Name;
    const char* Where;  // "top", "left" or "float"
    int FloatRightX;
    std::string Items;
    TPoint ClientSize;
    std::vector<TRect> Bounds;  // of each item, in the toolbar's client area
    std::vector<int> LineSeps;  // tops of the lines after a separator ("-n": blank)
};

void PrintTo(const TToolbarCase& c, std::ostream* os) { *os << c.Name; }

class ToolbarLayout : public ::testing::TestWithParam<TToolbarCase> {};

TEST_P(ToolbarLayout, OrderControls) {
    const TToolbarCase& c = GetParam();
    TDockedForm f;
    f.Show();
    auto* bar = new TToolbar(&f.Form);
    bar->FloatRightX = c.FloatRightX;
    std::vector<TControl*> controls = Fill(bar, c.Items);
    std::string where = c.Where;
    if (where == "float") bar->SetParent(&f.Form);
    else bar->SetParent(where == "top" ? f.Top : f.Left);
    EXPECT_EQ((TPoint{bar->GetClientWidth(), bar->GetClientHeight()}), c.ClientSize) << c.Name;
    ASSERT_EQ(controls.size(), c.Bounds.size());
    for (size_t i = 0; i < controls.size(); ++i)
        EXPECT_EQ(controls[i]->GetBoundsRect(), c.Bounds[i]) << c.Name << " item " << i;
    std::vector<int> lines;
    for (const auto& l : bar->GetLineSeps()) lines.push_back(l.Blank ? -l.Top : l.Top);
    EXPECT_EQ(lines, c.LineSeps) << c.Name;
}

const TToolbarCase kToolbars[] = {
    {"DockedOneRow", "top", 0, "bb|b", {75, 22},
     {Bounds(0, 0, 23, 22), Bounds(23, 0, 23, 22), Bounds(46, 0, 6, 22), Bounds(52, 0, 23, 22)}, {}},
    {"DockedNeverWraps", "top", 30, "bbb", {69, 22}, {Bounds(0, 0, 23, 22), Bounds(23, 0, 23, 22), Bounds(46, 0, 23, 22)}, {}},
    {"SmallerControlsCentredAcross", "top", 0, "b|c", {129, 22},
     {Bounds(0, 0, 23, 22), Bounds(23, 0, 6, 22), Bounds(29, 1, 100, 20)}, {}},
    {"SideDockOneColumn", "left", 0, "bb|b", {23, 72},
     {Bounds(0, 0, 23, 22), Bounds(0, 22, 23, 22), Bounds(0, 44, 23, 6), Bounds(0, 50, 23, 22)}, {}},
    {"FloatingOneLineWithMargins", "float", 0, "bb|b", {83, 25},
     {Bounds(4, 2, 23, 22), Bounds(27, 2, 23, 22), Bounds(50, 2, 6, 22), Bounds(56, 2, 23, 22)}, {}},
    {"FloatingGroupWrapsAfterSeparator", "float", 60, "bb|b", {54, 53},
     {Bounds(4, 2, 23, 22), Bounds(27, 2, 23, 22), Bounds(50, 2, 0, 22), Bounds(4, 30, 23, 22)}, {30}},
    {"BlankSeparatorLeavesNoLine", "float", 60, "bb_b", {54, 53},
     {Bounds(4, 2, 23, 22), Bounds(27, 2, 23, 22), Bounds(50, 2, 0, 22), Bounds(4, 30, 23, 22)}, {-30}},
    {"GroupWrapsInsideWithoutGap", "float", 40, "bbb", {31, 69},
     {Bounds(4, 2, 23, 22), Bounds(4, 24, 23, 22), Bounds(4, 46, 23, 22)}, {}},
    {"WrapWidthNeverBelowTheWidestControl", "float", 10, "cb", {108, 47},
     {Bounds(4, 3, 100, 20), Bounds(4, 24, 23, 22)}, {}},
    {"EmptyFloatingToolbar", "float", 0, "", {16, 11}, {}, {}},
};

INSTANTIATE_TEST_SUITE_P(Table, ToolbarLayout, ::testing::ValuesIn(kToolbars),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(Toolbar, ControlsJoinAndLeaveTheOrder) {
    TDockedForm f;
    auto* bar = new TToolbar(&f.Form);
    bar->SetParent(f.Top);
    std::vector<TControl*> c = Fill(bar, "bbb");
    EXPECT_EQ(bar->GetOrderList(), c);
    delete c[1];
    EXPECT_EQ(bar->GetOrderList(), (std::vector<TControl*>{c[0], c[2]}));
    EXPECT_EQ(c[2]->GetLeft(), 23);
    EXPECT_EQ(bar->GetClientWidth(), 46);
    c[0]->SetVisible(false);
    EXPECT_EQ(c[2]->GetLeft(), 0);
    EXPECT_EQ(bar->GetClientWidth(), 23);
}

TEST(Toolbar, LoadedOrderFollowsPositions) {
    TDockedForm f;
    auto* bar = new TToolbar(&f.Form);
    bar->BeginLoading();
    bar->SetParent(f.Top);
    std::vector<TControl*> c = Fill(bar, "bbb");
    c[0]->SetLeft(50);
    c[1]->SetLeft(0);
    c[2]->SetLeft(25);
    bar->EndLoading();
    EXPECT_EQ(bar->GetOrderList(), (std::vector<TControl*>{c[1], c[2], c[0]}));
    EXPECT_EQ(c[0]->GetLeft(), 46);
}

TEST(Toolbar, SeparatorSizesRearrange) {
    TDockedForm f;
    auto* bar = new TToolbar(&f.Form);
    bar->SetParent(f.Top);
    std::vector<TControl*> c = Fill(bar, "b|b");
    auto* sep = static_cast<TToolbarSep*>(c[1]);
    sep->SetSizeHorz(10);
    EXPECT_EQ(c[2]->GetLeft(), 33);
    sep->SetSizeHorz(0);  // at least one pixel
    EXPECT_EQ(sep->GetSizeHorz(), 1);
    EXPECT_EQ(c[2]->GetLeft(), 24);
}

// A toolbar docked before its controls come (as a window builds its bars)
// lays them out in the row they make, not in the empty bar's thin one; and
// when a thicker neighbour joins the row, they are centred in it again and
// its separators span it.
TEST(Toolbar, ControlsFollowTheRowThickness) {
    TDockedForm f;
    f.Show();
    auto* bar = new TToolbar(&f.Form);
    bar->SetParent(f.Top);
    bar->BeginArrange();
    std::vector<TControl*> c = Fill(bar, "b|b");
    bar->EndArrange();
    EXPECT_EQ(c[0]->GetBoundsRect(), Bounds(0, 0, 23, 22));
    EXPECT_EQ(c[1]->GetBoundsRect(), Bounds(23, 0, 6, 22));
    EXPECT_EQ(c[2]->GetBoundsRect(), Bounds(29, 0, 23, 22));

    auto* thick = new TFixedToolWindow(&f.Form, 50, 30);
    thick->SetDockPos(200);
    thick->SetParent(f.Top);
    EXPECT_EQ(f.Top->GetRowSize(0, nullptr), 30);
    EXPECT_EQ(c[0]->GetBoundsRect(), Bounds(0, 4, 23, 22));
    EXPECT_EQ(c[1]->GetBoundsRect(), Bounds(23, 0, 6, 30));
    EXPECT_EQ(c[2]->GetBoundsRect(), Bounds(29, 4, 23, 22));
    EXPECT_EQ(bar->GetClientHeight(), 30);

    delete thick;
    EXPECT_EQ(c[0]->GetBoundsRect(), Bounds(0, 0, 23, 22));
    EXPECT_EQ(c[1]->GetBoundsRect(), Bounds(23, 0, 6, 22));
}

// A docked toolbar longer than its dock wraps into a further row (a further
// column on a side dock), after a separator where it can, so that every
// control is on the dock; when the dock grows it goes back to one line.
TEST(Toolbar, DockedLongerThanItsDockWrapsUntilTheDockGrows) {
    struct {
        const char* Where;
        TPoint FormSize;
        std::string Items;
        TPoint ClientSize;
        size_t FirstOfSecondLine;
        TRect FirstOfSecondLineBounds;
        TPoint ClientSizeGrown;
    } cases[] = {
        // Top: 150 wide, 13 of it the frame: a line of 92 + 6, then 92.
        {"top", {150, 200}, "bbbb|bbbb", {92, 50}, 5, Bounds(0, 28, 23, 22), {190, 22}},
        // Left: 200 high, 13 of it the frame: a column of 88 + 6 + 88 + 6,
        // then 44.
        {"left", {300, 200}, "bbbb|bbbb|bb", {52, 182}, 10, Bounds(29, 0, 23, 22), {23, 232}},
    };
    for (const auto& c : cases) {
        const std::string where = c.Where;
        TDockedForm f(c.FormSize.X, c.FormSize.Y);
        f.Show();
        auto* bar = new TToolbar(&f.Form);
        std::vector<TControl*> controls = Fill(bar, c.Items);
        TDock* dock = where == "top" ? f.Top : f.Left;
        bar->SetParent(dock);
        EXPECT_EQ((TPoint{bar->GetClientWidth(), bar->GetClientHeight()}), c.ClientSize) << where;
        EXPECT_EQ(controls[c.FirstOfSecondLine]->GetBoundsRect(), c.FirstOfSecondLineBounds) << where;
        // The separator that ended the line takes no room; an etched line
        // stands between the lines.
        TControl* lastSep = controls[c.FirstOfSecondLine - 1];
        EXPECT_EQ(where == "top" ? lastSep->GetWidth() : lastSep->GetHeight(), 0) << where;
        ASSERT_EQ(bar->GetLineSeps().size(), 1u) << where;
        EXPECT_EQ(bar->GetLineSeps()[0].Top, where == "top" ? c.FirstOfSecondLineBounds.Top : c.FirstOfSecondLineBounds.Left);
        // Every control within the toolbar, the toolbar within its dock, the
        // dock as thick as the toolbar.
        for (TControl* control : controls) {
            const TRect r = control->GetBoundsRect();
            EXPECT_TRUE(r.Left >= 0 && r.Top >= 0 && r.Right <= bar->GetClientWidth() && r.Bottom <= bar->GetClientHeight())
                << where;
        }
        const TRect onDock = bar->GetBoundsRect();
        EXPECT_GE(onDock.Left, 0) << where;
        EXPECT_GE(onDock.Top, 0) << where;
        EXPECT_LE(onDock.Right, dock->GetWidth()) << where;
        EXPECT_LE(onDock.Bottom, dock->GetHeight()) << where;
        EXPECT_EQ(where == "top" ? dock->GetHeight() : dock->GetWidth(),
                  (where == "top" ? c.ClientSize.Y : c.ClientSize.X) + 4)
            << where;

        f.Form.SetBounds(f.Form.GetLeft(), f.Form.GetTop(), 400, 400);
        GetApplication().ProcessMessages();
        EXPECT_EQ((TPoint{bar->GetClientWidth(), bar->GetClientHeight()}), c.ClientSizeGrown) << where;
        EXPECT_TRUE(bar->GetLineSeps().empty()) << where;
        EXPECT_EQ(where == "top" ? lastSep->GetWidth() : lastSep->GetHeight(), 6) << where;
        EXPECT_EQ(where == "top" ? dock->GetHeight() : dock->GetWidth(), (where == "top" ? 22 : 23) + 4) << where;
    }
}

// One line, then every width at which the wrapping changes, each once:
// three buttons make lines of three, two and one.
TEST(Toolbar, FloatingSizesAreEveryDistinctWrap) {
    TDockedForm f;
    f.Show();
    auto* bar = new TToolbar(&f.Form);
    Fill(bar, "bbb");
    bar->SetParent(&f.Form);
    const int fx = 8, fy = 4 + 15 + 4;  // sizing frame and small caption
    EXPECT_EQ(bar->FloatingSizes(1), (std::vector<TPoint>{{77 + fx, 25 + fy}, {54 + fx, 47 + fy}, {31 + fx, 69 + fy}}));
    EXPECT_EQ(bar->FloatingSizes(5), (std::vector<TPoint>{{31 + fx, 69 + fy}, {54 + fx, 47 + fy}, {77 + fx, 25 + fy}}));
    Fill(bar, "|bb");
    // Lines of the two groups, of 3 + 2 and of one each; widths between
    // them give one of these.
    std::vector<TPoint> sizes = bar->FloatingSizes(1);
    ASSERT_FALSE(sizes.empty());
    for (size_t i = 1; i < sizes.size(); ++i) {
        EXPECT_LT(sizes[i].X, sizes[i - 1].X);
        EXPECT_GT(sizes[i].Y, sizes[i - 1].Y);
    }
}

}  // namespace
