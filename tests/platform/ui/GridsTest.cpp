// The grid base: the clamps of the counts, cells and their moves, the
// current cell and the view, keys, mouse and the in-place editor driven by
// real toolkit events, the focus of the grid and its editor as one, the
// scroll bars, painting, and the drop-down list window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QWidget>

#include <string>
#include <vector>

#include "platform/ui/Forms.h"
#include "platform/ui/Grids.h"
#include "support/GridFixture.h"

namespace {

// After Fill(5, 5), each cell holds its column letter and row number, for example "c3" at column
// 2, row 3. The grid has one fixed row and one fixed column, and the current cell starts at (1,
// 1), as the tests below read it.
class Grid : public GridFixture<TStringGrid> {
protected:
    void SetUp() override {
        GridFixture::SetUp();
        Fill(5, 5);
    }
};

}  // namespace

TEST_F(Grid, CountsKeepOneScrollingRowAndColumn) {
    // Fixed rows are set before the row count in each case. The count is clamped to at least one,
    // and the fixed rows to fewer than the count, so the current row always stays in a scrolling
    // row.
    struct {
        int rows, fixed, wantRows, wantFixed;
    } cases[] = {
        {3, 1, 3, 1},  // plain
        {1, 1, 1, 0},  // one row: the fixed one gives way
        {0, 1, 1, 0},  // below one: one row
        {-5, 0, 1, 0},
    };
    for (auto& c : cases) {
        TStringGrid g(nullptr);
        g.SetFixedRows(c.fixed);
        g.SetRowCount(c.rows);
        EXPECT_EQ(g.GetRowCount(), c.wantRows) << c.rows;
        EXPECT_EQ(g.GetFixedRows(), c.wantFixed) << c.rows;
        EXPECT_GE(g.GetRow(), g.GetFixedRows());
        EXPECT_LT(g.GetRow(), g.GetRowCount());
    }
    TStringGrid g(nullptr);
    g.SetColCount(1);
    EXPECT_EQ(g.GetFixedCols(), 0);
    // A one-column grid has no fixed column, and asking for one throws. Fixed counts that are
    // negative or leave no scrolling row also throw, as do a missing column's width and a row
    // outside the grid or a fixed one.
    EXPECT_THROW(g.SetFixedCols(1), EInvalidGridOperation);
    EXPECT_THROW(g.SetFixedRows(5), EInvalidGridOperation);
    EXPECT_THROW(g.SetFixedRows(-1), EInvalidGridOperation);
    EXPECT_THROW(g.GetColWidths(1), EInvalidGridOperation);
    EXPECT_THROW(g.SetRow(9), EInvalidGridOperation);
    EXPECT_THROW(g.SetRow(0), EInvalidGridOperation);  // a fixed row is never current
}

TEST_F(Grid, CellsOutsideReadEmptyAndRefuseWrites) {
    EXPECT_EQ(grid->GetCells(2, 3), "c3");
    // Reads outside the grid give an empty string, while writes outside it throw.
    EXPECT_EQ(grid->GetCells(5, 0), "");
    EXPECT_EQ(grid->GetCells(-1, 0), "");
    EXPECT_THROW(grid->SetCells(0, 5, "x"), EInvalidGridOperation);
    // Shrinking drops what lay outside; growing again brings empty cells.
    grid->SetColCount(2);
    grid->SetRowCount(2);
    grid->SetColCount(5);
    grid->SetRowCount(5);
    EXPECT_EQ(grid->GetCells(1, 1), "b1");
    EXPECT_EQ(grid->GetCells(3, 1), "");
    EXPECT_EQ(grid->GetCells(1, 3), "");
}

TEST_F(Grid, MovesCarryCellsSizesAndTheCurrentCell) {
    grid->SetColWidths(1, 90);
    grid->SetTabStops(1, false);
    grid->SetRowHeights(1, 30);
    grid->SetCol(1);
    grid->SetRow(1);
    // The width, the tab stop flag and the current column all travel with the moved column. Moving
    // 1 to 3 shifts columns 2 and 3 left by one, so "c2" lands in column 1.
    grid->MoveColumn(1, 3);
    EXPECT_EQ(grid->GetCells(3, 2), "b2");
    EXPECT_EQ(grid->GetCells(1, 2), "c2");
    EXPECT_EQ(grid->GetColWidths(3), 90);
    EXPECT_FALSE(grid->GetTabStops(3));
    EXPECT_EQ(grid->GetCol(), 3);
    // The row height and the current row travel with the moved row, just as for columns.
    grid->MoveRow(1, 4);
    EXPECT_EQ(grid->GetCells(3, 4), "b1");
    EXPECT_EQ(grid->GetRowHeights(4), 30);
    EXPECT_EQ(grid->GetRow(), 4);
    // Making the moves back in reverse order restores the first layout.
    grid->MoveRow(4, 1);
    grid->MoveColumn(3, 1);
    EXPECT_EQ(grid->GetCells(1, 1), "b1");

    // Deleting keeps the current cell's place; on the last row it stays last.
    grid->SetRow(2);
    // Deleting current row 2 keeps row 2 current, and it now holds what was row 3. With four rows
    // left, deleting the last row makes the new last row, 2, current.
    grid->DeleteRow(2);
    EXPECT_EQ(grid->GetRowCount(), 4);
    EXPECT_EQ(grid->GetRow(), 2);
    EXPECT_EQ(grid->GetCells(0, 2), "a3");
    grid->SetRow(3);
    grid->DeleteRow(3);
    EXPECT_EQ(grid->GetRow(), 2);
    grid->SetCol(4);
    // Deleting column 1, left of current column 4, shifts the current column to 3 so it stays on
    // the same cells.
    grid->DeleteColumn(1);
    EXPECT_EQ(grid->GetCol(), 3);
    EXPECT_EQ(grid->GetCells(1, 0), "c0");
}

TEST_F(Grid, PermuteRowsTakesOnlyAPermutation) {
    // Each entry names the source row for the next target position, starting at the given row, so
    // {4, 3, 2, 1} reverses rows 1 to 4. The entries must be exactly the rows the range covers: a
    // duplicate, a row outside the range, or a start that shifts the range all throw. The grid
    // stays as it was after a throw, as the final check shows.
    grid->PermuteRows(1, {4, 3, 2, 1});
    EXPECT_EQ(grid->GetCells(0, 1), "a4");
    EXPECT_EQ(grid->GetCells(0, 4), "a1");
    EXPECT_THROW(grid->PermuteRows(1, {1, 1, 2, 3}), EInvalidGridOperation);
    EXPECT_THROW(grid->PermuteRows(1, {0, 1, 2, 3}), EInvalidGridOperation);
    EXPECT_THROW(grid->PermuteRows(2, {1, 2, 3, 4}), EInvalidGridOperation);
    EXPECT_EQ(grid->GetCells(0, 1), "a4");
}

TEST_F(Grid, KeysMoveTheCurrentCell) {
    // goTabs makes Tab and Shift+Tab move between cells. The 40 rows make PageDown scroll.
    grid->SetOptions(grid->GetOptions() | goTabs);
    grid->SetRowCount(40);
    struct {
        int key;
        Qt::KeyboardModifiers mods;
        std::pair<int, int> want;
    } cases[] = {
        {Qt::Key_Right, Qt::NoModifier, {2, 1}},   {Qt::Key_Down, Qt::NoModifier, {2, 2}},
        {Qt::Key_End, Qt::NoModifier, {4, 2}},     {Qt::Key_Tab, Qt::NoModifier, {1, 3}},  // wraps
        {Qt::Key_Backtab, Qt::ShiftModifier, {4, 2}}, {Qt::Key_Home, Qt::NoModifier, {1, 2}},
        {Qt::Key_Left, Qt::NoModifier, {1, 2}},    // stays on the first scrolling column
        {Qt::Key_End, Qt::ControlModifier, {4, 39}}, {Qt::Key_Home, Qt::ControlModifier, {1, 1}},
        {Qt::Key_PageDown, Qt::NoModifier, {1, 1 + grid->GetVisibleRowCount()}},
    };
    // The cases run in order, each starting where the last ended. Tab at the last column wraps to
    // the first scrolling column of the next row, and Backtab wraps back. Ctrl+End goes to column
    // 4, row 39.
    for (auto& c : cases) {
        Key(c.key, c.mods);
        EXPECT_EQ(Current(), c.want) << c.key;
    }
    // PageDown leaves the current row at the bottom of the view.
    EXPECT_EQ(grid->GetTopRow() + grid->GetVisibleRowCount() - 1, grid->GetRow()) << "the view followed";
    // Shift extends the selection from the anchor.
    Key(Qt::Key_Home, Qt::ControlModifier);
    // The anchor stays at (1, 1) while Shift+arrows move the other corner to (2, 2).
    Key(Qt::Key_Right, Qt::ShiftModifier);
    Key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(grid->GetSelection(), (TGridRect{1, 1, 2, 2}));
}

TEST_F(Grid, TypingEditsTheCellAndEscapePutsItBack) {
    grid->SetOptions(grid->GetOptions() | goEditing);
    std::vector<std::string> set;
    // The editor writes each keystroke through, so this handler runs once per character. Typed
    // text replaces the cell, so the first call sees "x" and not "b1x".
    grid->OnSetEditText = [&](TObject*, int c, int r, const std::string& v) { set.push_back(Name(c, r) + "=" + v); };
    Type("xy");
    ASSERT_TRUE(grid->GetEditorMode());
    EXPECT_EQ(grid->GetCells(1, 1), "xy") << "the editor writes through";
    EXPECT_EQ(set, (std::vector<std::string>{"b1=x", "b1=xy"}));
    // Escape restores the text the cell had when the editor opened.
    Key(Qt::Key_Escape);
    EXPECT_FALSE(grid->GetEditorMode());
    EXPECT_EQ(grid->GetCells(1, 1), "b1");
    EXPECT_TRUE(grid->Focused()) << "the focus came back to the grid";

    // F2 edits the text as it is; Down leaves the editor and the text stays.
    Key(Qt::Key_F2);
    ASSERT_TRUE(grid->GetEditorMode());
    auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), "b1");
    Key(Qt::Key_End);
    Type("!");
    // Down commits the edited text, closes the editor and moves to (1, 2).
    Key(Qt::Key_Down);
    EXPECT_FALSE(grid->GetEditorMode());
    EXPECT_EQ(grid->GetCells(1, 1), "b1!");
    EXPECT_EQ(Current(), std::make_pair(1, 2));

    // Enter opens and closes it; Backspace starts with an empty text.
    Key(Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_TRUE(grid->GetEditorMode());
    Key(Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_FALSE(grid->GetEditorMode());
    // Backspace opens the editor with empty text and writes that through at once.
    Key(Qt::Key_Backspace, Qt::NoModifier, "\b");
    EXPECT_EQ(grid->GetCells(1, 2), "");
}

TEST_F(Grid, TheGridAndItsEditorHaveTheFocusAsOne) {
    grid->SetOptions(grid->GetOptions() | goEditing);
    std::vector<std::string> log;
    grid->OnEnter = [&](TObject*) { log.push_back("enter"); };
    grid->OnExit = [&](TObject*) { log.push_back("exit"); };
    // The fixture grid starts with the focus, so this logs the first "exit".
    other->SetFocus();
    QApplication::processEvents();
    grid->SetFocus();
    QApplication::processEvents();
    // Moving the focus into the grid's own editor logs nothing, because the grid and editor count
    // as one control. GridFocused is true while Focused is false.
    grid->ShowEditor();
    Key(Qt::Key_Escape);
    grid->ShowEditor();
    EXPECT_TRUE(grid->GridFocused());
    EXPECT_FALSE(grid->Focused());
    other->SetFocus();
    QApplication::processEvents();
    EXPECT_EQ(log, (std::vector<std::string>{"exit", "enter", "exit"}));
    EXPECT_FALSE(grid->GetEditorMode()) << "leaving the grid closes the editor";
    // With the editor always shown, coming back goes into the editor, and
    // it follows the current cell.
    grid->SetOptions(grid->GetOptions() | goAlwaysShowEditor);
    grid->SetFocus();
    QApplication::processEvents();
    ASSERT_TRUE(grid->GetEditorMode());
    EXPECT_NE(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr);
    Key(Qt::Key_Down);
    EXPECT_TRUE(grid->GetEditorMode());
    EXPECT_EQ(grid->GetEditorCell(), (TGridCoord{1, 2}));
    Key(Qt::Key_Escape);
    EXPECT_TRUE(grid->GetEditorMode());
    EXPECT_EQ(log.size(), 4u);
}

TEST_F(Grid, MouseSelectsDragsAndSizes) {
    ClickCell(3, 2);
    EXPECT_EQ(Current(), std::make_pair(3, 2));
    TRect a = grid->CellRect(1, 1), b = grid->CellRect(2, 3);
    // Dragging from (1, 1) to (2, 3) selects the rectangle between them. A later Shift+click
    // extends it from the same anchor.
    Press(a.Left + 2, a.Top + 2);
    Move(b.Left + 2, b.Top + 2);
    Release(b.Left + 2, b.Top + 2);
    EXPECT_EQ(grid->GetSelection(), (TGridRect{1, 1, 2, 3}));
    ClickCell(4, 4, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(grid->GetSelection(), (TGridRect{1, 1, 4, 4}));

    // A column's border in the title row sizes it, only with the option.
    grid->SetOptions(grid->GetOptions() | goColSizing);
    TRect t = grid->CellRect(1, 0);
    // The press lands on column 1's right border in the title row. Dragging 25 pixels puts the
    // grid in gsColSizing, and the release sets the width from 64 to 89.
    Press(t.Right, t.Top + 3);
    Move(t.Right + 25, t.Top + 3);
    EXPECT_EQ(grid->GetGridState(), gsColSizing);
    Release(t.Right + 25, t.Top + 3);
    EXPECT_EQ(grid->GetColWidths(1), 64 + 25);
    EXPECT_EQ(grid->GetGridState(), gsNormal);
    EXPECT_EQ(grid->GetSelection(), (TGridRect{1, 1, 4, 4})) << "sizing selects nothing";
}

TEST_F(Grid, ScrollBarsFollowTheViewBeyondSixteenBits) {
    // 100000 rows go past what a 16-bit scroll position can hold.
    grid->SetRowCount(100000);
    ASSERT_TRUE(grid->ScrollBarShown(sbVertical));
    const int visible = grid->GetVisibleRowCount();
    TScrollInfo si = grid->GetScrollInfo(sbVertical);
    EXPECT_EQ(si.Page, visible) << "the thumb covers what is shown";
    // The position counts from the first scrolling row, so the last top row, 100000 - visible, is
    // position 99999 - visible.
    EXPECT_EQ(si.Max - si.Page + 1, 100000 - 1 - visible) << "the last position shows the last row";
    grid->SetRow(70000);
    EXPECT_EQ(grid->GetScrollInfo(sbVertical).Pos, grid->GetTopRow() - 1);
    // A thumb dragged past 65535 lands where it was dragged.
    QScrollBar* bar = nullptr;
    for (QScrollBar* b : Widget()->findChildren<QScrollBar*>())
        if (b->orientation() == Qt::Vertical) bar = b;
    ASSERT_NE(bar, nullptr);
    bar->setSliderPosition(90000);
    bar->triggerAction(QAbstractSlider::SliderMove);
    // Position 90000 plus the one fixed row gives top row 90001.
    EXPECT_EQ(grid->GetTopRow(), 90001);
    // With a page of 0, Max itself becomes the last position.
    grid->SetScrollPage(sbVertical, 0);
    si = grid->GetScrollInfo(sbVertical);
    EXPECT_EQ(si.Page, 0);
    EXPECT_EQ(si.Max, 100000 - 1 - visible);
    // All rows fitting: no bar.
    grid->SetRowCount(3);
    EXPECT_FALSE(grid->ScrollBarShown(sbVertical));
}

TEST_F(Grid, PaintsFixedSelectedAndPlainCells) {
    grid->SetFixedColor(clYellow);
    grid->SetColor(clWhite);
    grid->SetSelection(TGridRect{1, 1, 2, 2});
    other->SetFocus();
    QApplication::processEvents();
    TBitmap shot;
    // The focus is elsewhere, so the selection is painted without focus. The probe 3 pixels inside
    // each cell's bottom-right corner avoids the grid lines.
    grid->PaintTo(shot);
    auto at = [&](int c, int r) {
        TRect cell = grid->CellRect(c, r);
        return shot.GetCanvas().GetPixel(cell.Right - 3, cell.Bottom - 3);
    };
    EXPECT_EQ(at(0, 2), ColorToRGB(clYellow));
    EXPECT_EQ(at(2, 0), ColorToRGB(clYellow));
    EXPECT_EQ(at(1, 1), ColorToRGB(clHighlight));
    EXPECT_EQ(at(2, 2), ColorToRGB(clHighlight));
    EXPECT_EQ(at(3, 3), ColorToRGB(clWhite));
    TRect cell = grid->CellRect(3, 3);
    // The cell's Right edge is the silver grid line.
    EXPECT_EQ(shot.GetCanvas().GetPixel(cell.Right, cell.Top + 3), ColorToRGB(clSilver)) << "grid line";
}

TEST(DropDownList, ItemsRowsAndKeys) {
    // The subclass makes the protected KeyDown callable from here.
    struct TList : TDropDownList {
        using TDropDownList::TDropDownList;
        using TDropDownList::KeyDown;
    } list(nullptr);
    for (int i = 0; i < 20; ++i) list.GetItems().Add("item " + std::to_string(i));
    list.SetItemHeight(11);
    int h = list.GetItemHeight();
    EXPECT_GE(h, 11) << "never less than a line of text";
    // The client height comes out as rows times the item height: 7 * h.
    list.SetBoundsForRows(50, 60, 120, 7);
    EXPECT_EQ(list.GetClientHeight(), 7 * h);
    EXPECT_EQ(list.GetVisibleItemCount(), 7);
    list.Show();
    EXPECT_EQ(list.GetLeft(), 50);
    EXPECT_EQ(list.GetTop(), 60);
    // The shown list does not become the active window.
    EXPECT_FALSE(static_cast<QWidget*>(list.GetHandle())->isActiveWindow());
    list.SetItemIndex(12);
    // Index 12 with 7 rows visible scrolls to top 6, so 12 is the last visible row (6 + 7 - 1).
    EXPECT_EQ(list.GetTopIndex(), 6) << "scrolled so the item shows";
    // y = 2h + 1 is in the third visible row, so the item is 6 + 2 = 8.
    EXPECT_EQ(list.ItemAtPos(5, h * 2 + 1), 8);
    uint16_t key = VK_NEXT;
    list.KeyDown(key, 0);
    // Page Down moves 6, one less than the visible rows, from 12 to 18. End then goes to the last
    // item, 19.
    EXPECT_EQ(list.GetItemIndex(), 18);
    key = VK_END;
    list.KeyDown(key, 0);
    EXPECT_EQ(list.GetItemIndex(), 19);
    list.GetItems().Clear();
    EXPECT_EQ(list.GetItemIndex(), -1);
}
