// The extended string grid: its keys through real key events (with the
// column-change events they raise), validation, the mouse protocol, the
// column model and its layout, drawing, and delimited and aligned text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>

#include <memory>
#include <string>
#include <vector>

#include "components/grids/GridInplaceEdit.h"
#include "components/grids/Impstringgrid.h"
#include "support/GridFixture.h"

namespace {

class ImpGrid : public GridFixture<TImpStringgrid> {
protected:
    void SetUp() override {
        GridFixture::SetUp();
        Fill(4, 4);
        grid->SetOptions(grid->GetOptions() | goEditing | goTabs);
        grid->SetExtendedKeys(true);
        grid->BeforeMovingRight = [this](TObject*) { log.push_back("right"); };
        grid->BeforeMovingLeft = [this](TObject*) { log.push_back("left"); };
        grid->OnColExit = [this](TObject*) { log.push_back("exit " + std::to_string(grid->GetCol())); };
        grid->OnColEnter = [this](TObject*) { log.push_back("enter " + std::to_string(grid->GetCol())); };
        grid->OnRowInsert = [this](TObject*, int i) { log.push_back("row+ " + std::to_string(i)); };
        grid->OnRowDelete = [this](TObject*, int i) { log.push_back("row- " + std::to_string(i)); };
        grid->OnColumnInsert = [this](TObject*, int i) { log.push_back("col+ " + std::to_string(i)); };
        grid->OnColumnDelete = [this](TObject*, int i) { log.push_back("col- " + std::to_string(i)); };
    }
    std::string Log() {
        std::string s;
        for (auto& l : log) s += (s.empty() ? "" : ", ") + l;
        log.clear();
        return s;
    }
    std::vector<std::string> log;
};

}  // namespace

TEST_F(ImpGrid, KeysMoveInsertAndDeleteWithTheirEvents) {
    struct {
        int key;
        Qt::KeyboardModifiers mods;
        int col, row, rows, cols;
        const char* events;
    } steps[] = {
        {Qt::Key_Tab, Qt::NoModifier, 2, 1, 4, 4, "right, exit 1, enter 2"},
        {Qt::Key_Tab, Qt::NoModifier, 3, 1, 4, 4, "right, exit 2, enter 3"},
        {Qt::Key_Tab, Qt::NoModifier, 1, 2, 4, 4, ""},  // wraps onto the next row
        {Qt::Key_Backtab, Qt::ShiftModifier, 3, 1, 4, 4, ""},
        {Qt::Key_Home, Qt::NoModifier, 1, 1, 4, 4, "left, exit 3, enter 1"},
        {Qt::Key_End, Qt::NoModifier, 3, 1, 4, 4, "right, exit 1, enter 3"},
        {Qt::Key_Left, Qt::ControlModifier, 1, 1, 4, 4, "left, exit 3, enter 1"},
        {Qt::Key_Right, Qt::ControlModifier, 3, 1, 4, 4, "right, exit 1, enter 3"},
        {Qt::Key_Down, Qt::ControlModifier, 3, 1, 4, 4, ""},  // other Ctrl keys do nothing
        {Qt::Key_Right, Qt::NoModifier, 1, 2, 4, 4, ""},     // past the last column: next row
        {Qt::Key_Left, Qt::NoModifier, 3, 1, 4, 4, ""},      // before the first: previous row
        {Qt::Key_Up, Qt::NoModifier, 3, 1, 4, 4, ""},        // the first data row stays
        {Qt::Key_Down, Qt::NoModifier, 3, 2, 4, 4, ""},
        {Qt::Key_Down, Qt::NoModifier, 3, 3, 4, 4, ""},
        {Qt::Key_Down, Qt::NoModifier, 3, 4, 5, 4, "row+ 4"},  // past the last row: a new one
        {Qt::Key_Up, Qt::NoModifier, 3, 3, 4, 4, "row- 4"},    // leaving a blank row deletes it
        {Qt::Key_Up, Qt::NoModifier, 3, 2, 4, 4, ""},          // a row with text stays
        {Qt::Key_Insert, Qt::ControlModifier, 3, 3, 5, 4, "row+ 3"},
        {Qt::Key_Delete, Qt::ControlModifier, 3, 3, 4, 4, "row- 3"},
        {Qt::Key_Insert, Qt::ControlModifier | Qt::ShiftModifier, 3, 3, 4, 5, "col+ 3"},
        {Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier, 3, 3, 4, 4, "col- 3"},
    };
    int i = 0;
    for (auto& s : steps) {
        Key(s.key, s.mods);
        EXPECT_EQ(Current(), std::make_pair(s.col, s.row)) << "step " << i;
        EXPECT_EQ(grid->GetRowCount(), s.rows) << "step " << i;
        EXPECT_EQ(grid->GetColCount(), s.cols) << "step " << i;
        EXPECT_EQ(Log(), s.events) << "step " << i;
        ++i;
    }
    EXPECT_EQ(Column(3), (std::vector<std::string>{"d0", "d1", "d2", "d3"})) << "the cells survived";
    EXPECT_EQ(grid->GetColumns().GetCount(), 4) << "a column item per column";
}

TEST_F(ImpGrid, LimitsOnInsertingAndTheEditorsKeys) {
    // Without AllowRowInsert neither Down nor Tab nor Ctrl+Insert adds a row.
    grid->SetAllowRowInsert(false);
    grid->GoToCell(3, 3);
    Log();
    for (int key : {Qt::Key_Down, Qt::Key_Tab, Qt::Key_Right}) Key(key);
    Key(Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(grid->GetRowCount(), 4);
    EXPECT_EQ(Current(), std::make_pair(3, 3));
    // Without the extended keys Ctrl+Delete leaves the rows alone; the last
    // data row and column are never deleted.
    grid->SetExtendedKeys(false);
    Key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(grid->GetRowCount(), 4);
    grid->SetExtendedKeys(true);
    grid->SetRowCount(2);
    grid->SetColCount(2);
    Key(Qt::Key_Delete, Qt::ControlModifier);
    Key(Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(grid->GetRowCount(), 2);
    EXPECT_EQ(grid->GetColCount(), 2);

    // Deleting and moving leave the always-show-editor option as it was.
    for (TGridOptions always : {TGridOptions(0), TGridOptions(goAlwaysShowEditor)}) {
        grid->SetOptions((grid->GetOptions() & ~goAlwaysShowEditor) | always);
        grid->SetRowCount(4);
        grid->SwapRows(1, 2);
        grid->DeleteRow(3);
        EXPECT_EQ(grid->GetOptions() & goAlwaysShowEditor, always);
    }
    grid->SetOptions(grid->GetOptions() & ~goAlwaysShowEditor);
    grid->HideEditor();

    // Tab passes over read-only columns (they are no tab stops).
    Fill(4, 4);
    grid->GetColumns()[2].SetReadOnly(true);
    grid->ApplyColumnSettings();
    grid->GoToCell(1, 1);
    Key(Qt::Key_Tab);
    EXPECT_EQ(grid->GetCol(), 3);

    // While editing, Left and Right stay in the editor; F2 and Escape.
    grid->GoToCell(1, 1);
    Key(Qt::Key_F2);
    ASSERT_TRUE(grid->GetEditorMode());
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    Key(Qt::Key_Left);
    EXPECT_EQ(Current(), std::make_pair(1, 1));
    Key(Qt::Key_End);
    Type("zz");
    EXPECT_EQ(grid->GetCells(1, 1), "b1zz");
    Key(Qt::Key_Escape);
    EXPECT_FALSE(grid->GetEditorMode());
    EXPECT_EQ(grid->GetCells(1, 1), "b1") << "Escape put the text back";
}

TEST_F(ImpGrid, ColumnExitMayTakeTheMoveElsewhere) {
    grid->OnColExit = [this](TObject*) {
        log.push_back("exit " + std::to_string(grid->GetCol()));
        if (grid->GetCol() == 1) grid->GoToCell(3, grid->GetRow());
    };
    Key(Qt::Key_Tab);
    EXPECT_EQ(grid->GetCol(), 3);
    EXPECT_EQ(Log(), "right, exit 1");
}

TEST_F(ImpGrid, ValidationAcceptsReplacesOrRefuses) {
    int calls = 0;
    std::string answer;  // "refuse", "upper" or empty (accept)
    grid->OnCellValidate = [&](TObject*, int c, int r, std::string& value, bool& valid) {
        ++calls;
        log.push_back(Name(c, r) + "=" + value);
        if (answer == "refuse") valid = false;
        if (answer == "upper") value = UpperCase(value);
    };
    auto edit = [&](const std::string& text) {
        Key(Qt::Key_F2);
        Key(Qt::Key_End);
        Type(text);
        Key(Qt::Key_Tab);
    };
    EXPECT_FALSE(grid->GetModified());
    answer = "refuse";
    edit("x");
    EXPECT_EQ(grid->GetCells(1, 1), "b1") << "refused: the old text";
    EXPECT_FALSE(grid->GetModified()) << "refused: Modified as it was";
    EXPECT_EQ(Log(), "right, exit 1, b1=b1x, enter 2");
    answer = "upper";
    edit("y");
    EXPECT_EQ(grid->GetCells(2, 1), "C1Y");
    EXPECT_TRUE(grid->GetModified());
    answer.clear();
    edit("z");
    EXPECT_EQ(grid->GetCells(3, 1), "d1z");
    // Enter validates once, then moves on as Tab does; moving on without a
    // change asks nothing.
    calls = 0;
    Key(Qt::Key_F2);
    Type("!");
    Key(Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Current(), std::make_pair(2, 2));
    Key(Qt::Key_Tab);
    EXPECT_EQ(calls, 1);
    // Leaving the grid validates too.
    Key(Qt::Key_F2);
    Type("q");
    answer = "refuse";
    other->SetFocus();
    QApplication::processEvents();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(grid->GetCells(3, 2), "d2");
}

TEST_F(ImpGrid, TheCellBeingValidatedTravelsWithItsColumnAndRow) {
    grid->OnCellValidate = [&](TObject*, int c, int r, std::string& value, bool& valid) {
        log.push_back(Name(c, r) + "=" + value);
        valid = false;
    };
    Key(Qt::Key_F2);
    Type("new");
    Key(Qt::Key_Insert, Qt::ControlModifier | Qt::ShiftModifier);
    // The edited cell moved to column 2; the new column 1 is not touched.
    EXPECT_EQ(grid->GetCells(1, 1), "");
    EXPECT_EQ(grid->GetCells(2, 1), "b1");
    EXPECT_EQ(Log(), "c1=new, col+ 1");
    // A deleted row takes its edit with it, and the row that moves up is
    // checked afresh.
    Fill(4, 4);
    grid->GoToCell(1, 2);
    Key(Qt::Key_F2);
    Type("gone");
    Key(Qt::Key_Delete, Qt::ControlModifier);
    Key(Qt::Key_Up);
    EXPECT_EQ(Column(1), (std::vector<std::string>{"b0", "b1", "b3"}));
    EXPECT_EQ(Log(), "row- 2");
}

TEST_F(ImpGrid, MousePressesGoThroughTheColumnProtocol) {
    int titles = 0, dbl = 0;
    std::string title;
    grid->OnTitleClick = [&](TObject*, int c, int r) { title = Name(c, r), ++titles; };
    grid->OnDblClick = [&](TObject*) { ++dbl; };
    ClickCell(3, 2);
    EXPECT_EQ(Current(), std::make_pair(3, 2));
    EXPECT_EQ(Log(), "right, exit 1, enter 3");
    EXPECT_FALSE(grid->GetEditorMode());
    ClickCell(3, 2);
    EXPECT_TRUE(grid->GetEditorMode()) << "a click on the current cell edits it";
    ClickCell(2, 0);
    EXPECT_EQ(title, "c0");
    EXPECT_EQ(titles, 1);
    EXPECT_FALSE(grid->GetEditorMode());
    EXPECT_EQ(Current(), std::make_pair(2, 2)) << "a title's column is entered";
    ClickCell(0, 0);
    EXPECT_EQ(titles, 1) << "the fixed column's title is no title cell";
    TRect r = grid->CellRect(1, 1);
    MouseAt(Widget(), QEvent::MouseButtonDblClick, QPoint(r.Left + 6, r.Top + 6), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(dbl, 1);
    EXPECT_EQ(Current(), std::make_pair(2, 2)) << "a double click only reports itself";
    // The end of a column resize over a title is no title click.
    grid->SetOptions(grid->GetOptions() | goColSizing);
    TRect t = grid->CellRect(1, 0);
    Press(t.Right, t.Top + 4);
    Move(t.Right + 20, t.Top + 4);
    Release(t.Right + 20, t.Top + 4);
    EXPECT_EQ(titles, 1);
    EXPECT_EQ(grid->GetColWidths(1), 84);
    EXPECT_EQ(grid->GetColumns()[1].GetWidth(), 84) << "the user's width goes to the column";
}

TEST_F(ImpGrid, ColumnsFollowTheGridUntilSet) {
    TImpGridColumns& cols = grid->GetColumns();
    TImpColumn& c = cols[1];
    EXPECT_EQ(c.GetAssignedValues(), 0);
    grid->SetColor(clAqua);
    grid->SetFixedColor(clYellow);
    grid->GetFont().SetSize(14);
    EXPECT_EQ(c.GetColor(), clAqua);
    EXPECT_EQ(c.GetTitle().GetColor(), clYellow);
    EXPECT_EQ(c.GetFont().GetSize(), 14);
    EXPECT_EQ(c.GetTitle().GetFont().GetSize(), 14) << "the title's font is the column's";
    EXPECT_EQ(c.GetWidth(), 64);
    TBitmap measure(1, 1);
    measure.GetCanvas().SetFont(grid->GetFont());
    EXPECT_EQ(grid->GetDefaultRowHeight(), measure.GetCanvas().TextHeight("Wg") + 3 + 1) << "rows from the font";

    c.SetColor(clLime);
    c.GetFont().SetStyle(fsBold);
    c.GetTitle().SetCaption("Name");
    grid->SetColor(clRed);
    EXPECT_EQ(c.GetColor(), clLime);
    EXPECT_EQ(c.GetAssignedValues(), cvColor | cvFont | cvTitleCaption);
    EXPECT_EQ(c.GetTitle().GetFont().GetStyle(), fsBold);
    c.GetPickList().Add("one");
    c.SetButtonStyle(cbsPicklist);
    c.RestoreDefaults();
    EXPECT_EQ(c.GetAssignedValues(), 0);
    EXPECT_EQ(c.GetColor(), clRed);
    EXPECT_FALSE(c.HasPickList());
    EXPECT_EQ(c.GetButtonStyle(), cbsNone);
    EXPECT_EQ(c.GetTitle().GetCaption(), "");

    // A column without a grid.
    TImpGridColumns lone(nullptr);
    TImpColumn& l = lone.Add();
    EXPECT_EQ(l.GetColor(), clWindow);
    EXPECT_EQ(l.GetTitle().GetColor(), clBtnFace);
    EXPECT_EQ(l.GetWidth(), 64);

    // Column items follow the column count.
    grid->SetColCount(7);
    EXPECT_EQ(cols.GetCount(), 7);
    grid->SetColCount(2);
    EXPECT_EQ(cols.GetCount(), 2);
    EXPECT_THROW(cols[2], EListError);
}

TEST_F(ImpGrid, ColumnChangesAndTheLayout) {
    TImpGridColumns& cols = grid->GetColumns();
    // A change of one column sets its grid column (counted after the fixed
    // ones) to 64 pixels, whatever the column's width.
    grid->SetColWidths(2, 100);
    cols[1].SetWidth(120);
    EXPECT_EQ(grid->GetColWidths(2), 64);
    cols[3].SetWidth(120);  // no grid column 4: nothing to set
    // Inside an update the widths apply at its end, with the tab stops.
    cols.BeginUpdate();
    cols[1].SetWidth(90);
    cols[2].SetReadOnly(true);
    cols[0].SetReadOnly(true);  // the fixed column's stop is left alone
    cols.EndUpdate();
    EXPECT_EQ(grid->GetColWidths(1), 90);
    EXPECT_EQ(grid->GetColWidths(3), 120);
    EXPECT_FALSE(grid->GetTabStops(2));
    EXPECT_TRUE(grid->GetTabStops(0));
    // A title font change lays out everything again.
    grid->SetColWidths(3, 33);
    cols[0].GetTitle().GetFont().SetStyle(fsItalic);
    EXPECT_EQ(grid->GetColWidths(3), 120);
    // The update lock holds the layout back.
    grid->BeginUpdate();
    cols.Add();
    EXPECT_EQ(cols.GetCount(), 5);
    grid->EndUpdate();
    EXPECT_EQ(cols.GetCount(), 4) << "items beyond the columns go";
    // While loading, a change of one column leaves the widths alone.
    grid->BeginLoading();
    cols[1].SetColor(clRed);
    EXPECT_EQ(grid->GetColWidths(2), 64);
    grid->SetColWidths(2, 70);
    cols[1].SetColor(clBlue);
    EXPECT_EQ(grid->GetColWidths(2), 70);
    grid->EndLoading();
}

TEST_F(ImpGrid, DrawsTitlesColumnsImagesAndBrokenLines) {
    TImpColumn& c1 = grid->GetColumns()[1];
    c1.SetColor(clAqua);
    c1.GetTitle().SetColor(clYellow);
    c1.GetTitle().SetCaption("Title");
    grid->GetColumns()[2].GetTitle().SetCaption("");
    grid->OnGetImage = [](TObject*, int c, int r, std::unique_ptr<TBitmap>& image) {
        if (c != 3 || r != 2) return;
        image = std::make_unique<TBitmap>(8, 8);
        TCanvas& k = image->GetCanvas();
        k.GetBrush().SetColor(RGB(128, 128, 0));  // see-through
        k.FillRect(Rect(0, 0, 8, 8));
        k.GetBrush().SetColor(clRed);
        k.FillRect(Rect(2, 2, 6, 6));
    };
    grid->SetCells(2, 0, "hidden by the empty caption");
    other->SetFocus();
    QApplication::processEvents();
    TBitmap shot;
    Shot(shot);
    TRect t1 = grid->CellRect(1, 0), t2 = grid->CellRect(2, 0), d1 = grid->CellRect(1, 2);
    EXPECT_EQ(Pixel(shot, t1.Right - 3, t1.Bottom - 3), ColorToRGB(clYellow));
    EXPECT_TRUE(HasInk(shot, Rect(t1.Left + 1, t1.Top + 1, t1.Right - 1, t1.Bottom - 1))) << "the caption";
    EXPECT_FALSE(HasInk(shot, Rect(t2.Left + 1, t2.Top + 1, t2.Right - 1, t2.Bottom - 1))) << "an empty caption";
    EXPECT_EQ(Pixel(shot, d1.Right - 2, d1.Bottom - 2), ColorToRGB(clAqua));
    EXPECT_EQ(Pixel(shot, t1.Left, t1.Top), ColorToRGB(clBtnHighlight)) << "raised edge";
    // The image sits at the right, centred, its olive pixels see-through;
    // no text is drawn beside it.
    TRect im = grid->CellRect(3, 2);
    int x = im.Right - 8 - 2, y = im.Top + (im.Height() - 8) / 2;
    EXPECT_EQ(Pixel(shot, x + 3, y + 3), ColorToRGB(clRed));
    EXPECT_EQ(Pixel(shot, x + 1, y + 1), ColorToRGB(grid->GetColor()));
    EXPECT_FALSE(HasInk(shot, Rect(im.Left, im.Top, x, im.Bottom)));
    // Text with a line break, or in a row tall enough, goes onto more lines.
    grid->SetCells(1, 3, "first\nsecond");
    grid->SetRowHeights(3, 44);
    Shot(shot);
    TRect d3 = grid->CellRect(1, 3);
    TBitmap measure(1, 1);
    measure.GetCanvas().SetFont(grid->GetFont());
    int line = measure.GetCanvas().TextHeight("Wg");
    EXPECT_TRUE(HasInk(shot, Rect(d3.Left + 2, d3.Top + 2 + line, d3.Right - 1, d3.Top + 2 + 2 * line)));
}

TEST(SplitByChar, Fields) {
    struct {
        const char* text;
        std::vector<std::string> fields;
    } cases[] = {
        {"a||b", {"a", "", "b"}}, {"", {""}}, {"a|", {"a", ""}}, {"|", {"", ""}}, {"abc", {"abc"}},
    };
    TStringList list;
    list.Add("old");
    for (auto& c : cases) {
        TEditingGrid::SplitByChar(c.text, '|', list);
        std::vector<std::string> got;
        for (int i = 0; i < list.GetCount(); ++i) got.push_back(list[i]);
        EXPECT_EQ(got, c.fields) << c.text;
    }
}

TEST_F(ImpGrid, DelimitedAndAlignedText) {
    auto load = [&](const std::string& text) {
        TMemoryStream s;
        s.SetDataString(text);
        grid->LoadFromDelimited(s, '|');
    };
    struct {
        const char* text;
        int fixedBefore, rows, fixed, cols;
    } cases[] = {
        {"a|b\nc|d\ne|f\n", 1, 4, 1, 2},  // the first line in row 0, an empty last row
        {"x\n", 1, 2, 1, 2},               // at least two columns
        {"", 1, 1, 0, 2},                  // one row: no fixed row is left
        {"p|q|r\ns\n", 0, 2, 0, 3},
    };
    for (auto& c : cases) {
        grid->SetRowCount(5);
        grid->SetFixedRows(c.fixedBefore);
        load(c.text);
        EXPECT_EQ(grid->GetRowCount(), c.rows) << c.text;
        EXPECT_EQ(grid->GetFixedRows(), c.fixed) << c.text;
        EXPECT_EQ(grid->GetColCount(), c.cols) << c.text;
        EXPECT_EQ(grid->GetColumns().GetCount(), c.cols) << c.text;
    }
    EXPECT_EQ(Column(0), (std::vector<std::string>{"p", "s"}));
    EXPECT_EQ(Column(2), (std::vector<std::string>{"r", ""}));

    // Rows whose first two cells hold text, joined; a bar after each but the
    // grid's last row.
    load("a|b\nc|d\n|skipped\n");
    std::string s = "old";
    grid->GetDelimited('|', s);
    EXPECT_EQ(s, "a|b|c|d|");
    load("a|b\nc|d");
    grid->SetFixedRows(0);
    grid->SetRowCount(2);
    grid->GetDelimited('|', s);
    EXPECT_EQ(s, "a|b|c|d");
    load(s + "\n");
    EXPECT_EQ(grid->GetColCount(), 4) << "read back as one line";
    EXPECT_EQ(Column(3), (std::vector<std::string>{"d"}));

    // Aligned: every row, cells fitted to width / 6 bytes.
    load("abcdefgh|x\n\xC3\xA9\xC3\xA9\xC3\xA9|yy\n");
    grid->SetColWidths(0, 36);
    grid->SetColWidths(1, 24);
    TMemoryStream out;
    grid->WriteAligned(out, ',');
    EXPECT_EQ(out.GetDataString(),
              "abcdef,x   \r\n"
              "\xC3\xA9\xC3\xA9\xC3\xA9,yy  \r\n");
    grid->SetColWidths(0, 30);  // five bytes: the third "é" does not fit whole
    TMemoryStream cut;
    grid->WriteAligned(cut, ',');
    EXPECT_EQ(cut.GetDataString().substr(12, 10), "\xC3\xA9\xC3\xA9 ,yy  ");
}
