// Glyph check boxes, radio buttons, group boxes and radio groups through
// real mouse and key events, and their painting probed on images.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControlEvents.h"
#include "components/controls/BtChkBox.h"
#include "components/controls/MSgroupbx.h"
#include "components/controls/MsRad.h"
#include "components/controls/msgrprad.h"

namespace {

// Paints the control into a new bitmap, so pixels can be probed in the control's own coordinates;
// the caller owns the result.
std::unique_ptr<TBitmap> Shot(TWinControl& c) {
    auto b = std::make_unique<TBitmap>();
    c.PaintTo(*b);
    return b;
}

// Readable state names for failure messages.
const char* Name(TCheckBoxState s) { return s == cbChecked ? "checked" : s == cbGrayed ? "grayed" : "unchecked"; }

}  // namespace

// Without AllowGrayed, Toggle flips between unchecked and checked, and grayed goes to checked.
// With it, Toggle cycles unchecked, grayed, checked, then back to unchecked.
TEST(BitCheckBox, ToggleAndClicksCycleThroughTheStates) {
    struct {
        bool allowGrayed;
        TCheckBoxState from, to;
    } cases[] = {
        {false, cbUnchecked, cbChecked}, {false, cbChecked, cbUnchecked}, {false, cbGrayed, cbChecked},
        {true, cbUnchecked, cbGrayed},   {true, cbGrayed, cbChecked},     {true, cbChecked, cbUnchecked},
    };
    for (auto c : cases) {
        TBitCheckBox b(nullptr);
        b.SetAllowGrayed(c.allowGrayed);
        b.SetState(c.from);
        b.Toggle();
        EXPECT_EQ(b.GetState(), c.to) << c.allowGrayed << " " << Name(c.from);
    }

    TShownForm f;
    // Placed without a size, the box takes its default width of 120.
    auto* b = Place<TBitCheckBox>(f, 10, 10);
    EXPECT_EQ(b->GetWidth(), 120);
    b->SetAllowGrayed(true);
    int clicks = 0;
    b->OnClick = [&](TObject*) { ++clicks; };
    std::vector<TCheckBoxState> seen;
    for (int i = 0; i < 3; ++i) {
        // Each click on the glyph at (5,8) advances the cycle once from unchecked and fires
        // OnClick.
        ClickAt(f, *b, QPoint(5, 8));
        seen.push_back(b->GetState());
    }
    EXPECT_EQ(seen, (std::vector<TCheckBoxState>{cbGrayed, cbChecked, cbUnchecked}));
    EXPECT_EQ(clicks, 3);
    EXPECT_TRUE(b->Focused());  // a click takes the focus
    // Space clicks, as does the caption's accelerator.
    Key(f, Qt::Key_Space, Qt::NoModifier, " ");
    // Space on the focused box moves it from unchecked to grayed. Alt+W, the accelerator from
    // "&Wrap", then moves it to checked.
    EXPECT_EQ(b->GetState(), cbGrayed);
    b->SetCaption("&Wrap lines");
    Key(f, Qt::Key_W, Qt::AltModifier, "w");
    EXPECT_EQ(b->GetState(), cbChecked);
    b->SetEnabled(false);
    Key(f, Qt::Key_W, Qt::AltModifier, "w");
    EXPECT_EQ(b->GetState(), cbChecked);
    // Five clicks: three by mouse, one by Space and one by accelerator. The disabled box ignored
    // its accelerator.
    EXPECT_EQ(clicks, 5);
}

// Return on a focused box calls AfterEnterKey and moves the focus to the next control without
// toggling.
TEST(BitCheckBox, EnterMovesToTheNextControl) {
    TShownForm f;
    auto* a = Place<TBitCheckBox>(f, 10, 10);
    auto* b = Place<TBitCheckBox>(f, 10, 40);
    int afterEnter = 0;
    a->AfterEnterKey = [&](TObject*) { ++afterEnter; };
    a->SetFocus();
    // ProcessEvents lets the focus change arrive before the key is sent.
    ProcessEvents();
    Key(f, Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_EQ(afterEnter, 1);
    EXPECT_TRUE(b->Focused());
    EXPECT_EQ(a->GetState(), cbUnchecked);
}

TEST(BitCheckBox, GlyphsTheirImageCountsAndPainting) {
    TBitCheckBox b(nullptr);
    EXPECT_EQ(b.GetCheckedGlyph().GetWidth(), 14);
    // A bitmap two squares wide holds a second image for the disabled look.
    TBitmap two(32, 16);
    // The left square is red and the right one blue, so a probe can tell the first image from the
    // second.
    two.GetCanvas().GetBrush().SetColor(clRed);
    two.GetCanvas().FillRect(Rect(0, 0, 16, 16));
    two.GetCanvas().GetBrush().SetColor(clBlue);
    two.GetCanvas().FillRect(Rect(16, 0, 32, 16));
    two.GetCanvas().SetPixel(0, 15, clLime);  // key colour
    // At 32 by 16 the bitmap holds two square images.
    b.SetCheckedGlyph(&two);
    EXPECT_EQ(b.GetCheckedNumGlyphs(), 2);
    TBitmap three(48, 16);
    // 48 wide would be three squares, but the count stops at two.
    b.SetGrayedGlyph(&three);
    EXPECT_EQ(b.GetGrayedNumGlyphs(), 2);  // at most two
    // An empty bitmap keeps one (empty) image.
    TBitmap empty;
    b.SetUncheckedGlyph(&empty);
    EXPECT_EQ(b.GetUncheckedNumGlyphs(), 1);
    // nullptr restores the built-in glyph, 14 wide.
    b.SetUncheckedGlyph(nullptr);
    EXPECT_EQ(b.GetUncheckedGlyph().GetWidth(), 14);
    // SetCheckedNumGlyphs keeps the count between 1 and 2: 0 becomes 1 and 3 becomes 2.
    for (int v : {0, 3}) {
        b.SetCheckedNumGlyphs(v);
        EXPECT_EQ(b.GetCheckedNumGlyphs(), v < 1 ? 1 : 2);
    }
    // Back to two images so the disabled look below uses the blue one.
    b.SetCheckedNumGlyphs(2);

    TShownForm f;
    b.SetParent(&f.Form);
    b.SetBounds(10, 10, 100, 20);
    b.SetColor(clWhite);
    b.SetChecked(true);
    ProcessEvents();
    // Glyph at the left, vertically centred, key colour left out.
    auto shot = Shot(b);
    // (5,5) is red, from the first image, used while enabled. The glyph is 16 high in a 20-high
    // box, so centring puts its top at 2. Its key pixel at row 15 lands on y=17 and shows the
    // white background.
    EXPECT_EQ(Pixel(*shot, 5, 5), clRed);
    EXPECT_EQ(Pixel(*shot, 0, 17), clWhite);
    b.SetEnabled(false);
    shot = Shot(b);
    // Disabled, the box draws the second, blue image.
    EXPECT_EQ(Pixel(*shot, 5, 5), clBlue);
    // With the caption at the left the glyph stands at the right edge.
    b.SetEnabled(true);
    // With the caption on the left, the glyph moves to the right edge, and x=90 of the 100-wide
    // box falls inside it.
    b.SetAlignment(taLeftJustify);
    shot = Shot(b);
    EXPECT_EQ(Pixel(*shot, 5, 5), clWhite);
    EXPECT_EQ(Pixel(*shot, 90, 5), clRed);
}

TEST(BitCheckBox, CaptionIsDrawnBesideTheGlyphGreyWhenDisabled) {
    TShownForm f;
    auto* b = Place<TBitCheckBox>(f, 10, 10, 150, 20);
    b->SetColor(clWhite);
    b->SetCaption("MMMM");
    // Pixels of the caption darker than Limit.
    auto count = [&](int limit) {
        auto shot = Shot(*b);
        int n = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 18; x < 150; ++x) {
                TColor c = Pixel(*shot, x, y);
                n += GetRValue(c) < limit && GetGValue(c) < limit && GetBValue(c) < limit;
            }
        return n;
    };
    // Enabled, more than ten caption pixels are below 60 in every channel. Disabled, none are, yet
    // more than ten stay below 140, so the caption is grey rather than gone.
    EXPECT_GT(count(60), 10);
    b->SetEnabled(false);
    EXPECT_EQ(count(60), 0);
    EXPECT_GT(count(140), 10);
}

TEST(MSRadio, SiblingsUncheckEachOtherAndOnlyTheCheckedOneIsATabStop) {
    TShownForm f;
    auto* a = Place<TMSRadio>(f, 10, 10);
    auto* b = Place<TMSRadio>(f, 10, 40);
    auto* box = Place<TBitCheckBox>(f, 10, 70);
    box->SetChecked(true);
    EXPECT_EQ(a->GetCheckedGlyph().GetWidth(), 13);  // its own drawings
    // Checking a and then b unchecks a but leaves the check box, since only TMSRadio siblings take
    // part.
    ClickAt(f, *a, QPoint(5, 8));
    EXPECT_TRUE(a->GetChecked());
    ClickAt(f, *b, QPoint(5, 8));
    EXPECT_TRUE(b->GetChecked());
    EXPECT_FALSE(a->GetChecked());
    EXPECT_TRUE(box->GetChecked());  // not a radio button
    // Only the checked radio button is a tab stop.
    EXPECT_TRUE(b->GetTabStop());
    EXPECT_FALSE(a->GetTabStop());
    // Clicking the checked one leaves it checked.
    ClickAt(f, *b, QPoint(5, 8));
    EXPECT_TRUE(b->GetChecked());
    // Focus arriving at an unchecked radio button picks it.
    a->SetFocus();
    ProcessEvents();
    EXPECT_TRUE(a->GetChecked());
    EXPECT_FALSE(b->GetChecked());
}

TEST(MSRadioGroup, TabEntersAtTheCheckedButtonAndLeavesTheChoiceAlone) {
    // Set by the program, as a dialog fills its settings: only the checked
    // button is a tab stop, so tabbing through the group (which picks an
    // unchecked button it lands on) changes nothing.
    TShownForm f;
    auto* first = Place<TBitCheckBox>(f, 10, 10);
    // The group sits between two check boxes, so Tab goes through it in order.
    auto* g = Place<TMSRadioGroup>(f, 10, 40, 200, 120);
    g->GetItems().SetCommaText("one,two,three");
    g->SetItemIndex(0);
    auto* last = Place<TBitCheckBox>(f, 10, 170);
    ProcessEvents();
    first->SetFocus();
    ProcessEvents();
    // Tab from the first box enters the group at the checked button 0. The next Tab leaves for the
    // last box, and the index is unchanged.
    Key(f, Qt::Key_Tab, Qt::NoModifier, "\t");
    EXPECT_TRUE(g->GetButtons(0)->Focused());
    Key(f, Qt::Key_Tab, Qt::NoModifier, "\t");
    EXPECT_TRUE(last->Focused());
    EXPECT_EQ(g->GetItemIndex(), 0);
    g->SetItemIndex(2);
    // After the index moves to 2, only button 2 is a tab stop.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(g->GetButtons(i)->GetTabStop(), i == 2) << i;
    // Radio buttons side by side the same way.
    auto* a = Place<TMSRadio>(f, 220, 10);
    auto* b = Place<TMSRadio>(f, 220, 40);
    b->SetChecked(true);
    EXPECT_FALSE(a->GetTabStop());
    EXPECT_TRUE(b->GetTabStop());
    // With none checked every one can be reached.
    b->SetChecked(false);
    EXPECT_TRUE(a->GetTabStop());
    EXPECT_TRUE(b->GetTabStop());
}

TEST(MSRadioGroup, ButtonsStandInColumnsFilledTopDown) {
    // Items x columns: the buttons per column, and where item i stands.
    struct {
        int items, columns;
        std::vector<std::pair<int, int>> cells;  // (column, row) of each item
    } cases[] = {
        {5, 2, {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}}},
        {3, 1, {{0, 0}, {0, 1}, {0, 2}}},
        {4, 3, {{0, 0}, {0, 1}, {1, 0}, {1, 1}}},
        {2, 4, {{0, 0}, {1, 0}}},
        {1, 1, {{0, 0}}},
    };
    for (auto& c : cases) {
        TMSRadioGroup g(nullptr);
        g.SetBounds(0, 0, 210, 125);
        g.SetColumns(c.columns);
        for (int i = 0; i < c.items; ++i) g.GetItems().Add("item " + std::to_string(i));
        ASSERT_EQ(g.GetButtonCount(), c.items);
        // perColumn is the ceiling of items over columns, so 5 items in 2 columns give 3 per
        // column and item 3 starts column 1 at row 0.
        const int perColumn = (c.items + c.columns - 1) / c.columns;
        // Columns share the width minus 10: two columns of (210−10)/2 = 100 each.
        const int width = (210 - 10) / c.columns;
        TBitmap probe(1, 1);
        probe.GetCanvas().SetFont(g.GetFont());
        const int th = probe.GetCanvas().GetTextMetrics().Height;
        // Rows share the height below the caption, 125 minus text height minus 5. Each button gets
        // free/perColumn, and half the remainder goes above the first row.
        const int free = 125 - th - 5;
        for (int i = 0; i < c.items; ++i) {
            TMSGroupButton* b = g.GetButtons(i);
            SCOPED_TRACE(std::to_string(c.items) + " items in " + std::to_string(c.columns) + " columns, item " +
                         std::to_string(i));
            // For 5 items in 2 columns, item 4 sits at column 1, row 1, so its left is 1·100+8 =
            // 108.
            EXPECT_EQ(b->GetLeft(), c.cells[size_t(i)].first * width + 8);
            EXPECT_EQ(b->GetTop(), c.cells[size_t(i)].second * (free / perColumn) + th + 1 + (free % perColumn) / 2);
            EXPECT_EQ(b->GetWidth(), width);
            EXPECT_EQ(b->GetHeight(), free / perColumn);
            EXPECT_TRUE(b->GetVisible());
            EXPECT_EQ(b->GetCaption(), "item " + std::to_string(i));
        }
    }
}

TEST(MSRadioGroup, EmptyGroupArrangesNothing) {
    // Clearing the items and then resizing must arrange nothing, with no buttons left and index
    // -1.
    TMSRadioGroup g(nullptr);
    g.SetColumns(3);
    g.SetBounds(0, 0, 100, 50);
    g.GetFont().SetSize(14);
    g.GetItems().Add("a");
    g.GetItems().Clear();
    g.SetBounds(0, 0, 120, 60);
    EXPECT_EQ(g.GetButtonCount(), 0);
    EXPECT_EQ(g.GetItemIndex(), -1);
}

TEST(MSRadioGroup, ItemIndexAndColumnsStayInRange) {
    TMSRadioGroup g(nullptr);
    g.SetBounds(0, 0, 200, 100);
    g.GetItems().SetCommaText("a,b,c");
    struct {
        int set, expected;
    } cases[] = {{1, 1}, {7, 2}, {-5, -1}, {0, 0}, {3, 2}};
    // The index stays in range: 7 and 3 become 2, the last item; -5 becomes -1 and checks no
    // button.
    for (auto c : cases) {
        g.SetItemIndex(c.set);
        EXPECT_EQ(g.GetItemIndex(), c.expected) << c.set;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(g.GetButtons(i)->GetChecked(), i == c.expected) << c.set << " " << i;
    }
    // Columns stay between 1 and 16: 0 and -3 become 1, 20 becomes 16.
    for (auto [set, expected] : {std::pair{0, 1}, {20, 16}, {5, 5}, {-3, 1}}) {
        g.SetColumns(set);
        EXPECT_EQ(g.GetColumns(), expected) << set;
    }
    // Fewer items pull the index back to the last one.
    g.SetItemIndex(2);
    // Deleting the checked last item moves the index to the new last item and checks its button.
    g.GetItems().Delete(2);
    EXPECT_EQ(g.GetItemIndex(), 1);
    EXPECT_TRUE(g.GetButtons(1)->GetChecked());
    EXPECT_EQ(g.GetButtonCount(), 2);
}

TEST(MSRadioGroup, ALayoutSetsTheIndexBeforeTheItems) {
    TMSRadioGroup g(nullptr);
    // During loading no buttons are made. The index set before the items is therefore kept and
    // applied at EndLoading, when both items exist.
    g.BeginLoading();
    g.SetBounds(0, 0, 200, 100);
    g.SetItemIndex(1);
    g.GetItems().SetCommaText("x,y");
    EXPECT_EQ(g.GetButtonCount(), 0);
    g.EndLoading();
    ASSERT_EQ(g.GetButtonCount(), 2);
    EXPECT_EQ(g.GetItemIndex(), 1);
    EXPECT_TRUE(g.GetButtons(1)->GetChecked());
}

TEST(MSRadioGroup, ClickingAButtonSelectsItsItem) {
    // CanModify is overridden so the test can lock the group against changes.
    struct TLockedGroup : TMSRadioGroup {
        using TMSRadioGroup::TMSRadioGroup;
        bool Locked = false;
        bool CanModify() override { return !Locked; }
    };
    TShownForm f;
    auto* g = Place<TLockedGroup>(f, 10, 10, 200, 120);
    g->GetItems().SetCommaText("one,two,three");
    ProcessEvents();
    std::vector<int> clicked;
    // OnClick sees the index already set to the clicked item.
    g->OnClick = [&](TObject*) { clicked.push_back(g->GetItemIndex()); };
    ClickAt(f, *g->GetButtons(1), QPoint(5, 5));
    ClickAt(f, *g->GetButtons(2), QPoint(5, 5));
    EXPECT_EQ(clicked, (std::vector<int>{1, 2}));
    // Clicking button 2 unchecked button 1.
    EXPECT_FALSE(g->GetButtons(1)->GetChecked());
    // Setting the index is not a click.
    g->SetItemIndex(0);
    EXPECT_EQ(clicked.size(), 2u);
    // A group that may not be changed swallows Space.
    g->Locked = true;
    g->GetButtons(1)->SetFocus();
    ProcessEvents();
    // The index goes back to 0 while the focus stays on button 1. Locked, Space changes nothing;
    // unlocked, it picks item 1.
    g->SetItemIndex(0);
    Key(f, Qt::Key_Space, Qt::NoModifier, " ");
    EXPECT_EQ(g->GetItemIndex(), 0);
    g->Locked = false;
    Key(f, Qt::Key_Space, Qt::NoModifier, " ");
    EXPECT_EQ(g->GetItemIndex(), 1);
    // The group's enabled state is the buttons'.
    g->SetEnabled(false);
    EXPECT_FALSE(g->GetButtons(2)->GetEnabled());
}

TEST(MSGroupBox, HintWhileTheFocusIsInsideAndTheEtchedFrame) {
    TShownForm f;
    auto* status = Place<TPanel>(f, 0, 270, 400, 20);
    auto* outside = Place<TBitCheckBox>(f, 250, 10);
    auto* g = Place<TMSGroupBox>(f, 10, 10, 200, 100);
    // The panel's caption shows the hint only while the focus is inside the group.
    g->SetStatusbar(status);
    g->SetStatusBarHint("Pick one");
    auto* inner = new TBitCheckBox(&f.Form);
    inner->SetParent(g);
    inner->SetBounds(10, 20, 100, 20);
    // HandleNeeded creates the child's window so it can take the focus.
    inner->HandleNeeded();
    outside->SetFocus();
    ProcessEvents();
    EXPECT_EQ(status->GetCaption(), "");
    inner->SetFocus();
    ProcessEvents();
    EXPECT_EQ(status->GetCaption(), "Pick one");
    outside->SetFocus();
    ProcessEvents();
    EXPECT_EQ(status->GetCaption(), "");

    g->SetColor(clWhite);
    g->SetCaption("Case");
    auto shot = Shot(*g);
    TBitmap probe(1, 1);
    probe.GetCanvas().SetFont(g->GetFont());
    // The top frame line runs at half the caption's text height minus one.
    const int top = probe.GetCanvas().TextHeight("0") / 2 - 1;
    // Etched frame: the left edge has highlight outside and shadow inside, and the right edge has
    // shadow at 199 and highlight at 198. The top line is highlight over shadow, and the interior
    // stays white.
    EXPECT_EQ(Pixel(*shot, 0, 60), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(Pixel(*shot, 1, 60), ColorToRGB(clBtnShadow));
    EXPECT_EQ(Pixel(*shot, 199, 60), ColorToRGB(clBtnShadow));
    EXPECT_EQ(Pixel(*shot, 198, 60), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(Pixel(*shot, 150, top), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(Pixel(*shot, 150, top + 1), ColorToRGB(clBtnShadow));
    EXPECT_EQ(Pixel(*shot, 100, 60), clWhite);
    // The panel going away is forgotten.
    delete status;
    // No check follows: the focus moving into the group after the panel is deleted must run
    // without touching it.
    inner->SetFocus();
    ProcessEvents();
}
