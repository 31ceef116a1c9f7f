// What the docking library shares: integer scaling, the comparison sort,
// the hook clients and the dock-position query.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <random>
#include <vector>

#include "components/toolbars/DockCommon.h"
#include "platform/ui/WindowHooks.h"
#include "tests/components/DockSupport.h"

namespace {

// Worked cases: 10*3/4 = 7.5 gives 8 and -7.5 gives -8; 5/2 = 2.5 gives 3; 32*17/40 = 13.6 gives
// 14; a zero denominator gives -1; INT_MAX*2/2 gives INT_MAX, so the product is kept wider than
// int; a quotient that does not fit in int (INT_MAX*2, or INT_MIN*-1) gives -1.
TEST(MulDiv, RoundsHalfAwayFromZeroAndNeverDividesByZero) {
    struct {
        int Number, Numerator, Denominator, Result;
    } cases[] = {
        {10, 3, 4, 8},       {-10, 3, 4, -8},       {10, 3, -4, -8},       {-10, -3, 4, 8},
        {5, 1, 2, 3},        {-5, 1, 2, -3},        {4, 1, 3, 1},          {7, 0, 5, 0},
        {32, 17, 40, 14},    {1, 1, 0, -1},         {32, 5, 0, -1},        {0, 0, 0, -1},
        {INT_MAX, 2, 2, INT_MAX}, {INT_MAX, 2, 1, -1}, {INT_MIN, 1, 1, INT_MIN}, {INT_MIN, -1, 1, -1},
    };
    for (auto& c : cases)
        EXPECT_EQ(MulDiv(c.Number, c.Numerator, c.Denominator), c.Result)
            << c.Number << " * " << c.Numerator << " / " << c.Denominator;
}

// Three-way comparison of the integers carried in the pointer values; no memory is read through
// them.
int CompareInts(void* a, void* b, void*) {
    auto x = reinterpret_cast<intptr_t>(a), y = reinterpret_cast<intptr_t>(b);
    return x < y ? -1 : x > y ? 1 : 0;
}

std::vector<intptr_t> Items(const TList& l) {
    std::vector<intptr_t> v;
    for (int i = 0; i < l.GetCount(); ++i) v.push_back(reinterpret_cast<intptr_t>(l.GetItems(i)));
    return v;
}

TEST(SortListByCompare, SortsAnyListWithDuplicates) {
    // A fixed seed makes each run the same; values below 50 make duplicates certain in the larger
    // lists, and sizes 0, 1 and 2 cover the edge cases.
    std::mt19937 random(7);
    for (int n : {0, 1, 2, 3, 7, 64, 1000}) {
        TList list;
        std::vector<intptr_t> expected;
        for (int i = 0; i < n; ++i) {
            intptr_t v = intptr_t(random() % 50);
            list.Add(reinterpret_cast<void*>(v));
            expected.push_back(v);
        }
        std::sort(expected.begin(), expected.end());
        SortListByCompare(list, CompareInts, nullptr);
        EXPECT_EQ(Items(list), expected) << n << " items";
    }
}

// The negated comparison has to produce descending order, and the call count shows the context
// pointer reached the callback as data.
TEST(SortListByCompare, ContextReachesTheComparison) {
    TList list;
    for (intptr_t v : {3, 1, 2}) list.Add(reinterpret_cast<void*>(v));
    int calls = 0;
    SortListByCompare(
        list,
        [](void* a, void* b, void* data) {
            ++*static_cast<int*>(data);
            return -CompareInts(a, b, nullptr);
        },
        &calls);
    EXPECT_EQ(Items(list), (std::vector<intptr_t>{3, 2, 1}));
    EXPECT_GT(calls, 0);
}

// A comparison that contradicts itself still gives a permutation of the
// list and never reads past it.
TEST(SortListByCompare, SelfContradictingComparisonStaysInTheList) {
    // The lambdas below capture nothing, so they can convert to the plain function type
    // TListSortCompareEx; the generator is static so they can still use it.
    static std::mt19937 random(11);
    TListSortCompareEx comparisons[] = {
        [](void*, void*, void*) { return -1; },
        [](void*, void*, void*) { return 1; },
        [](void*, void*, void*) { return int(random() % 3) - 1; },
    };
    for (TListSortCompareEx compare : comparisons)
        for (int n : {2, 3, 10, 257}) {
            TList list;
            std::vector<intptr_t> items;
            for (int i = 0; i < n; ++i) {
                list.Add(reinterpret_cast<void*>(intptr_t(i)));
                items.push_back(i);
            }
            SortListByCompare(list, compare, nullptr);
            std::vector<intptr_t> after = Items(list);
            // Sorting the result and comparing it with 0 to n-1 checks that every item is still
            // there exactly once, whatever order the comparisons left.
            std::sort(after.begin(), after.end());
            EXPECT_EQ(after, items) << n;
        }
}

// ---------------------------------------------------------------- hooks

struct THeard {
    THookProcCode Code;
    TWinControl* Window;
    intptr_t WParam;
    intptr_t LParam;
};
// Hook clients are plain functions with no context pointer, so what they hear is collected in
// globals that each test clears.
std::vector<THeard> heardA, heardB;

void ClientA(THookProcCode code, TWinControl* wnd, intptr_t wParam, intptr_t lParam) {
    // For a window-position message, lParam points to a TWindowPos that is only read during the
    // call, so its Flags are stored instead of the pointer.
    heardA.push_back({code, wnd, wParam, code == hpSendWindowPosChanged ? intptr_t(reinterpret_cast<TWindowPos*>(lParam)->Flags) : lParam});
}
void ClientB(THookProcCode code, TWinControl* wnd, intptr_t wParam, intptr_t lParam) {
    heardB.push_back({code, wnd, wParam, lParam});
}

size_t Count(const std::vector<THeard>& h, THookProcCode code) {
    return size_t(std::count_if(h.begin(), h.end(), [&](const THeard& x) { return x.Code == code; }));
}

// Sending the state change to the application object stands in for the program losing or gaining
// activation.
void SetApplicationState(Qt::ApplicationState state) {
    QApplicationStateChangeEvent e(state);
    QCoreApplication::sendEvent(qApp, &e);
}

TEST(HookClients, EachKindHearsItsMessagesAndTheLastOneTakesTheHooksAway) {
    heardA.clear();
    heardB.clear();
    TForm form(nullptr);
    form.SetBounds(10, 10, 200, 100);
    auto* panel = new TFixedToolWindow(&form, 50, 20);  // any control with a window
    panel->SetParent(&form);

    AddHookClient(ClientA, HookCode(hpSendActivateApp) | HookCode(hpSendWindowPosChanged) | HookCode(hpPreDestroy));
    AddHookClient(ClientB, HookCode(hpGetMessageMouseMove));
    // A second registration of the same function only raises its use count, here to 2.
    AddHookClient(ClientB, HookCode(hpSendActivateApp));  // counted; its kinds stay those of the first
    EXPECT_EQ(HookClientUseCount(ClientB), 2);
    EXPECT_TRUE(ThreadHookInstalled(hkCallWndProc));
    EXPECT_TRUE(ThreadHookInstalled(hkCBT));
    EXPECT_TRUE(ThreadHookInstalled(hkGetMessage));

    form.Show();
    QApplication::processEvents();
    // Entries heard while the form was being shown are dropped, so only the two state changes
    // below are counted as activations.
    heardA.clear();
    SetApplicationState(Qt::ApplicationInactive);
    SetApplicationState(Qt::ApplicationActive);
    QMouseEvent move(QEvent::MouseMove, QPointF(7, 5), WidgetOf(*panel)->mapToGlobal(QPointF(7, 5)), Qt::NoButton,
                     Qt::NoButton, Qt::ShiftModifier);
    QApplication::sendEvent(WidgetOf(*panel), &move);
    {
        // A form created and destroyed in this scope is the source of the single hpPreDestroy.
        TForm doomed(nullptr);
    }

    ASSERT_EQ(Count(heardA, hpSendActivateApp), 2u);
    auto firstActivation = std::find_if(heardA.begin(), heardA.end(), [](const THeard& h) { return h.Code == hpSendActivateApp; });
    auto nextActivation = std::find_if(std::next(firstActivation), heardA.end(), [](const THeard& h) { return h.Code == hpSendActivateApp; });
    // The first activation message is for becoming inactive (WParam 0), and the next is for
    // becoming active again (WParam 1).
    EXPECT_EQ(firstActivation->WParam, 0);
    EXPECT_EQ(nextActivation->WParam, 1);
    form.Hide();
    auto hidden = std::find_if(heardA.begin(), heardA.end(), [&](const THeard& h) {
        return h.Code == hpSendWindowPosChanged && h.Window == &form && (h.LParam & SWP_HIDEWINDOW);
    });
    EXPECT_NE(hidden, heardA.end());
    ASSERT_EQ(Count(heardA, hpPreDestroy), 1u);
    EXPECT_EQ(Count(heardA, hpGetMessageMouseMove), 0u);
    // B asked for mouse moves only.
    EXPECT_EQ(Count(heardB, hpSendActivateApp), 0u);
    ASSERT_EQ(Count(heardB, hpGetMessageMouseMove), 1u);
    const THeard& m = heardB.back();
    EXPECT_EQ(m.Window, panel);
    TPoint origin = GetClientOrigin(*panel);
    // The low and high words of LParam hold the point relative to the client origin; the casts
    // keep their sign, so a point above the client area gives a negative y.
    EXPECT_EQ(int16_t(LoWord(m.LParam)), 7 - origin.X);
    EXPECT_EQ(SignedHiWord(m.LParam), 5 - origin.Y);  // above the client area: on the caption
    EXPECT_TRUE(m.WParam & ssShift);

    // The get-message hook stays installed until the last registration of ClientB is removed.
    RemoveHookClient(ClientB);
    EXPECT_EQ(HookClientUseCount(ClientB), 1);
    EXPECT_TRUE(ThreadHookInstalled(hkGetMessage));
    RemoveHookClient(ClientB);
    EXPECT_EQ(HookClientUseCount(ClientB), 0);
    EXPECT_FALSE(ThreadHookInstalled(hkGetMessage));
    // Hooks stay active while ClientA is still registered.
    EXPECT_TRUE(WindowHooksActive());
    // The form's own tool window is a client too: it goes with it.
    delete panel;
    RemoveHookClient(ClientA);
    EXPECT_FALSE(ThreadHookInstalled(hkCallWndProc));
    EXPECT_FALSE(ThreadHookInstalled(hkCBT));
    EXPECT_FALSE(WindowHooksActive());

    // A new registration sets the hooks again.
    AddHookClient(ClientA, HookCode(hpPreDestroy));
    EXPECT_TRUE(WindowHooksActive());
    RemoveHookClient(ClientA);
    EXPECT_FALSE(WindowHooksActive());
}

TEST(DockPositionQuery, AnswersTheDockOfTheEnclosingToolWindow) {
    TDockedForm f;
    auto* bar = new TToolbar(&f.Form);
    auto* sep = new TToolbarSep(&f.Form);
    sep->SetParent(bar);
    ASSERT_NE(DockPositionQuery, nullptr);
    // Before the toolbar is placed on a dock, the separator inside it answers 4.
    EXPECT_EQ(DockPositionQuery(sep), 4);  // not placed
    struct {
        TDock* Dock;
        int Position;
    } cases[] = {{f.Top, 0}, {f.Bottom, 1}, {f.Left, 2}, {f.Right, 3}, {nullptr, 4}};
    for (auto& c : cases) {
        bar->SetDockedTo(c.Dock);
        EXPECT_EQ(DockPositionQuery(sep), c.Position);
        // Positions 0 and 1 are of type dtTopBottom, 2 and 3 of type dtLeftRight, and 4 (no dock)
        // of type dtNotDocked.
        EXPECT_EQ(DockTypeOf(c.Dock), c.Position == 4 ? dtNotDocked : c.Position < 2 ? dtTopBottom : dtLeftRight);
    }
    // A control outside any tool window gets 4 as well.
    EXPECT_EQ(GetDockPositionOf(&f.Form), 4);
}

}  // namespace
