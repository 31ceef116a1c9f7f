// The sort grid: guessing a column's kind, sorting by each kind both ways
// with ties in their old order, the current cell and the remembered cell
// following their rows, restoring the order, title clicks with each mouse
// button, a randomized comparison with a reference sort (inconsistent
// comparisons included), cell formats, sizing, finding and files, and where
// its keys and mouse differ from the extended grid's.
#include <gtest/gtest.h>

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "components/grids/SortingGrid.h"
#include "platform/core/FileUtils.h"
#include "platform/ui/LocaleSettings.h"
#include "platform/ui/Screen.h"
#include "support/TempDir.h"
#include "support/GridFixture.h"

namespace {

// Comma as decimal separator, dot between date parts, day before month: "1,5" reads as a number
// and "1.5" as day 1 of month 5.
TLocaleSettings German() {
    TLocaleSettings fs;
    fs.DecimalSeparator = ',';
    fs.DateSeparator = '.';
    fs.DateOrder = doDMY;
    return fs;
}

// Every test starts and ends in the default locale, so a German case cannot leak into another
// test's parsing.
class SortGrid : public GridFixture<TSortingGrid> {
protected:
    void SetUp() override {
        SetLocaleSettings(TLocaleSettings{});  // the tests' own locale: US
        GridFixture::SetUp();
    }
    void TearDown() override { SetLocaleSettings(TLocaleSettings{}); }
    // Data rows from Values in column 0 (row 0 is the title), the row's
    // first position as "#n" in column 1.
    void Load(const std::vector<std::string>& values) {
        // Two columns and no fixed columns, so column 0 holds the keys and column 1 the ids; there
        // is one row more than values, for the title.
        grid->SetColCount(2);
        grid->SetFixedCols(0);
        grid->SetRowCount(int(values.size()) + 1);
        grid->SetCells(0, 0, "key");
        grid->SetCells(1, 0, "id");
        for (size_t i = 0; i < values.size(); ++i) {
            grid->SetCells(0, int(i) + 1, values[i]);
            grid->SetCells(1, int(i) + 1, "#" + std::to_string(i));
        }
    }
    // The column without its title row, which is all a sort may move.
    std::vector<std::string> Data(int col) {
        std::vector<std::string> v = Column(col);
        v.erase(v.begin());
        return v;
    }
    // Press and release at one point 4 pixels inside the title cell, so it counts as a click and
    // not as a drag on the column edge.
    void TitleClick(int col, Qt::MouseButton b, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        TRect r = grid->CellRect(col, 0);
        Press(r.Left + 4, r.Top + 4, b, mods);
        Release(r.Left + 4, r.Top + 4, b, mods);
    }
};

// Defaults are ascending and without case, which most cases want.
TSortOptions Options(uint8_t style, uint8_t direction = sdAscending, bool caseSensitive = false) {
    TSortOptions o;
    o.SortStyle = style;
    o.SortDirection = direction;
    o.SortCaseSensitive = caseSensitive;
    return o;
}

}  // namespace

TEST_F(SortGrid, GuessesTheKindOfAColumn) {
    // One empty cell, one text cell, or a mix of numbers and dates makes a column alphabetic;
    // "1/2" passes as a date under the US month/day order.
    struct {
        std::vector<std::string> values;
        bool german;
        int kind;
    } cases[] = {
        {{"10", "9", "100"}, false, ssNumeric},
        {{"10", "9", "100", ""}, false, ssAlphabetic},  // an empty cell is neither
        {{"1.5", "-2", "3e2"}, false, ssNumeric},
        {{"12/31/2020", "1/1/2021 10:00", "10:30"}, false, ssDateTime},
        {{"1/2", "3/4"}, false, ssDateTime},
        {{"12/31/2020", "abc"}, false, ssAlphabetic},
        {{"10", "12/31/2020"}, false, ssAlphabetic},
        {{"1,5", "2,25"}, true, ssNumeric},
        {{"1,5", "2.25"}, true, ssAlphabetic},
        {{"31.12.2020", "1.1.2021"}, true, ssDateTime},
        {{"1.5", "2.5"}, true, ssDateTime},  // day and month there
    };
    for (auto& c : cases) {
        SetLocaleSettings(c.german ? German() : TLocaleSettings{});
        Load(c.values);
        EXPECT_EQ(grid->GuessSortKind(0), c.kind) << c.values[0] << (c.german ? " de" : " us");
    }
}

TEST_F(SortGrid, SortsEachKindBothWaysKeepingTies) {
    // Column 1 shows where each row came from: 10, 9, 100 ascending gives #1 (9), #0 (10), #2
    // (100). Alphabetic puts the empty cell first and compares text, so "100" precedes "9". With
    // case, upper case sorts first ("A", "B", "a", "b" gives #1, #3, #2, #0); without it A and a
    // tie and keep their order. Descending ties keep the old order too: 2, 1, 2, 1 gives the twos
    // #0, #2, then #1, #3, not the ascending result reversed.
    struct {
        std::vector<std::string> values;
        TSortOptions options;
        std::vector<std::string> ids;
    } cases[] = {
        {{"10", "9", "100"}, Options(ssNumeric), {"#1", "#0", "#2"}},
        {{"10", "9", "100"}, Options(ssNumeric, sdDescending), {"#2", "#0", "#1"}},
        {{"10", "9", "100", ""}, Options(ssAlphabetic), {"#3", "#0", "#2", "#1"}},
        {{"1/2/2020", "12/31/2019", "1/1/2020 10:00"}, Options(ssDateTime), {"#1", "#2", "#0"}},
        {{"1/2/2020", "12/31/2019", "1/1/2020 10:00"}, Options(ssDateTime, sdDescending), {"#0", "#2", "#1"}},
        {{"b", "A", "a", "B"}, Options(ssAlphabetic), {"#1", "#2", "#0", "#3"}},
        {{"b", "A", "a", "B"}, Options(ssAlphabetic, sdAscending, true), {"#1", "#3", "#2", "#0"}},
        {{"ab", "a", "abc", ""}, Options(ssAlphabetic), {"#3", "#1", "#0", "#2"}},  // a prefix first
        // Ties keep their old order in both directions.
        {{"2", "1", "2", "1"}, Options(ssNumeric), {"#1", "#3", "#0", "#2"}},
        {{"2", "1", "2", "1"}, Options(ssNumeric, sdDescending), {"#0", "#2", "#1", "#3"}},
    };
    for (auto& c : cases) {
        Load(c.values);
        grid->SortRows(0, c.options);
        EXPECT_EQ(Data(1), c.ids) << c.values[0] << " " << int(c.options.SortStyle);
        EXPECT_EQ(grid->GetCells(0, 0), "key") << "the title row stays";
    }
    // A custom comparison, given the upper-cased texts without case.
    Load({"ccc", "a", "bb", "DD"});
    // Comparing by length: bb and DD tie at 2 and keep their order; the cells keep their case, and
    // only the comparison sees CCC, so "ccc" is never passed to it.
    TSortOptions o = Options(ssCustom);
    std::vector<std::string> seen;
    o.SortCompare = [&](const std::string& a, const std::string& b) {
        seen.push_back(a);
        return int(a.size()) - int(b.size());
    };
    grid->SortRows(0, o);
    EXPECT_EQ(Data(0), (std::vector<std::string>{"a", "bb", "DD", "ccc"}));
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "ccc"), 0) << "compared as CCC";
}

TEST_F(SortGrid, TheCurrentCellFollowsItsRowAndTheOrderComesBack) {
    Load({"10", "9", "100", "1"});
    // Column 1 of row 2, the row holding 9, whose id is #1.
    grid->GoToCell(1, 2);  // the "9" row
    grid->SortOnColumn(0, Options(ssAutomatic));
    EXPECT_EQ(Data(0), (std::vector<std::string>{"1", "9", "10", "100"}));
    // 9 sorts second, so its row is row 2 again and the current cell is still on it.
    EXPECT_EQ(grid->GetRow(), 2);
    EXPECT_EQ(grid->GetCells(1, grid->GetRow()), "#1");
    EXPECT_EQ(grid->GetSortedList().GetCount(), 4);
    // Each sorted-list entry keeps its key and the row it came from: "1" was at row 4.
    EXPECT_EQ(grid->GetSortedList()[0].Str, "1");
    EXPECT_EQ(grid->GetSortedList()[0].RowNum, 4);
    grid->GoToCell(0, 4);  // "100", first at row 3
    ASSERT_TRUE(grid->CanRestoreOrder());
    grid->RestoreOrder();
    EXPECT_EQ(Data(1), (std::vector<std::string>{"#0", "#1", "#2", "#3"}));
    // The 100 at row 4 came from row 3; restoring the order takes the current cell back there with
    // it.
    EXPECT_EQ(grid->GetRow(), 3);
    EXPECT_FALSE(grid->CanRestoreOrder()) << "once";
    // A row added since: the list no longer fits and only goes.
    grid->SortOnColumn(0, Options(ssNumeric, sdDescending));
    // The sorted list no longer matches the row count, so RestoreOrder only discards it: the
    // descending order stays, with the new empty row last.
    grid->SetRowCount(grid->GetRowCount() + 1);
    grid->RestoreOrder();
    EXPECT_EQ(Data(0), (std::vector<std::string>{"100", "10", "9", "1", ""}));
    EXPECT_EQ(grid->GetSortedList().GetCount(), 0);
    // One data row is not sorted at all.
    Load({"x"});
    int begun = 0;
    grid->OnBeginSort = [&](TObject*, int, TSortOptions&) { ++begun; };
    grid->SortOnColumn(0, Options(ssAutomatic));
    // With a single data row the sort never begins, so OnBeginSort is not called.
    EXPECT_EQ(begun, 0);
}

TEST_F(SortGrid, AnEditAwaitingValidationStaysWithItsRow) {
    Load({"b", "c", "a"});
    grid->SetOptions(grid->GetOptions() | goEditing);
    std::vector<std::string> asked;
    // Refuses every value, recording the cell's name and text.
    grid->OnCellValidate = [&](TObject*, int c, int r, std::string& value, bool& valid) {
        asked.push_back(Name(c, r) + "=" + value);
        valid = false;
    };
    grid->GoToCell(1, 1);  // the "b" row
    Key(Qt::Key_F2);
    Type("edited");
    // Leaving the editor leaves "edited" awaiting validation.
    grid->HideEditor();
    grid->SortRows(0, Options(ssAlphabetic));
    // The row went to row 2 and the current cell with it; the refusal puts
    // back that row's own old text, and no other row is touched.
    EXPECT_EQ(asked, (std::vector<std::string>{"b2=edited"}));
    // The b row, id #0, went to row 2; validation ran for that cell and put "#0" back there.
    EXPECT_EQ(Data(1), (std::vector<std::string>{"#2", "#0", "#1"}));
    EXPECT_EQ(Current(), std::make_pair(1, 2));
}

TEST_F(SortGrid, TitleClicksSortWithEachButton) {
    Load({"10", "9", "100"});
    std::vector<std::string> log;
    // The options reach this handler with case on for every title click, as the log shows.
    grid->OnClickSort = [&](TObject*, int c, int r, TSortOptions& o) {
        log.push_back("click " + std::to_string(c) + "," + std::to_string(r) + (o.SortCaseSensitive ? " case" : ""));
    };
    grid->OnBeginSort = [&](TObject*, int, TSortOptions& o) {
        log.push_back(std::string("begin ") + (o.SortDirection == sdDescending ? "down" : "up"));
        // The hourglass shows while the sort runs.
        EXPECT_EQ(GetScreenCursor(), crHourGlass);
    };
    grid->OnEndSort = [&](TObject*, int c) { log.push_back("end " + std::to_string(c)); };
    struct {
        Qt::MouseButton button;
        Qt::KeyboardModifiers mods;
        std::vector<std::string> keys;
    } cases[] = {
        {Qt::LeftButton, Qt::NoModifier, {"9", "10", "100"}},
        {Qt::RightButton, Qt::NoModifier, {"100", "10", "9"}},
        {Qt::MiddleButton, Qt::NoModifier, {"9", "10", "100"}},
        {Qt::RightButton, Qt::ShiftModifier, {"9", "10", "100"}},   // with Shift: no sort
        {Qt::RightButton, Qt::ControlModifier, {"9", "10", "100"}},
    };
    // Left and middle sort ascending, right descending; with Shift or Ctrl the right button sorts
    // nothing and raises no event, so the log holds three rounds of click, begin and end.
    for (auto& c : cases) {
        TitleClick(0, c.button, c.mods);
        EXPECT_EQ(Data(0), c.keys) << c.button << " " << c.mods;
    }
    EXPECT_EQ(log, (std::vector<std::string>{"click 0,0 case", "begin up", "end 0", "click 0,0 case", "begin down",
                                             "end 0", "click 0,0 case", "begin up", "end 0"}));
    EXPECT_EQ(GetScreenCursor(), crDefault);
    // A handler may change the options; a click on a data cell, with
    // ClickSorting off, or ending a column resize sorts nothing.
    log.clear();
    // Alphabetic instead of the numeric guess gives 10, 100, 9.
    grid->OnClickSort = [&](TObject*, int, int, TSortOptions& o) { o.SortStyle = ssAlphabetic; };
    TitleClick(0, Qt::LeftButton);
    EXPECT_EQ(Data(0), (std::vector<std::string>{"10", "100", "9"}));
    ClickCell(0, 2, Qt::RightButton);
    grid->SetClickSorting(false);
    TitleClick(0, Qt::RightButton);
    grid->SetClickSorting(true);
    grid->SetOptions(grid->GetOptions() | goColSizing);
    TRect t = grid->CellRect(0, 0);
    // A press on the column's right edge released further right is a resize, not a click.
    Press(t.Right, t.Top + 4, Qt::LeftButton);
    Release(t.Right + 10, t.Top + 4, Qt::LeftButton);
    EXPECT_EQ(Data(0), (std::vector<std::string>{"10", "100", "9"}));
    // Only begin and end of the one alphabetic sort are logged; the data click, the click with
    // ClickSorting off and the resize add nothing.
    EXPECT_EQ(log.size(), 2u);
    // An error in the sort leaves the cursor as it was.
    std::vector<std::string> errors;
    GetApplication().OnException = [&](TObject*, const std::exception& e) { errors.push_back(e.what()); };
    // The exception reaches the application's OnException, and the cursor goes back to default.
    grid->OnBeginSort = [](TObject*, int, TSortOptions&) { throw Exception("no sorting today"); };
    TitleClick(1, Qt::LeftButton);
    GetApplication().OnException = nullptr;
    EXPECT_EQ(errors, (std::vector<std::string>{"no sorting today"}));
    EXPECT_EQ(GetScreenCursor(), crDefault);
}

// The grid's sort against a reference on random grids. Where the comparison
// is a consistent order the result must be the reference's; where it is not
// (numbers sorted as numbers with other text among them, a custom
// comparison that goes round in circles) the sort must still end, keep
// every row once, leave the fixed rows alone, take the current cell along
// and be undone by RestoreOrder.
TEST(SortGridRandom, AgreesWithAReferenceStableSort) {
    SetLocaleSettings(TLocaleSettings{});
    std::mt19937 rng(20240611);
    // pick(n) gives 0 to n-1.
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    auto randomText = [&] {
        std::string s;
        // The count starts at 0 to 3 and runs down to 0, so a text has 1 to 4 characters from five
        // letters.
        for (int i = pick(4); i >= 0; --i) s += "aAbBz"[pick(5)];
        return s;
    };
    // Kinds: 0 integers from -25 to 24, 1 decimals from 0.0 to 4.9, 2 US dates in 2010 to 2012, 3
    // text, 4 a mix in which a third are empty and the rest half text, half a single digit.
    auto value = [&](int kind) -> std::string {
        switch (kind) {
            case 0: return std::to_string(pick(50) - 25);
            case 1: return std::to_string(pick(5)) + "." + std::to_string(pick(10));
            case 2: return std::to_string(1 + pick(12)) + "/" + std::to_string(1 + pick(28)) + "/20" + std::to_string(10 + pick(3));
            case 3: return randomText();
            default: return pick(3) == 0 ? std::string() : pick(2) ? randomText() : std::to_string(pick(9));
        }
    };
    int consistent = 0, inconsistent = 0;
    for (int g = 0; g < 1000; ++g) {
        TSortingGrid grid(nullptr);
        const int rows = 1 + pick(40);
        grid.SetColCount(2);
        grid.SetRowCount(rows);
        grid.SetFixedCols(0);
        // Up to two fixed rows, but always at least one data row.
        grid.SetFixedRows(std::min(pick(3), rows - 1));
        const int fixed = grid.GetFixedRows();
        const int kind = pick(5);
        for (int r = 0; r < rows; ++r) {
            // A kind-4 column is all mixed; any other kind gets a mixed cell where pick(8) is 0,
            // about one in eight, which can make a numeric or date column inconsistent.
            grid.SetCells(0, r, r < fixed ? "title" : value(kind == 4 || pick(8) ? kind : 4));
            grid.SetCells(1, r, std::to_string(r));
        }
        // The style is one of four codes from 1 up, the direction one of two, and case is on half
        // the time.
        TSortOptions o = Options(uint8_t(1 + pick(4)), uint8_t(pick(2)), pick(2) == 0);
        if (o.SortStyle == ssCustom) {
            // Length is a consistent order with many ties.
            if (pick(2)) o.SortCompare = [](const std::string& a, const std::string& b) { return int(a.size()) - int(b.size()); };
            else  // rock, paper, scissors on the first letter
                o.SortCompare = [](const std::string& a, const std::string& b) {
                    // Each first letter scores its code mod 3, empty scores 0, and x goes before y
                    // when y is x+1 mod 3. With case, 'a' (97, score 1) precedes 'b' (98, score
                    // 2), 'b' precedes 'B' (66, score 0), and 'B' precedes 'a': a circle.
                    int x = a.empty() ? 0 : a[0] % 3, y = b.empty() ? 0 : b[0] % 3;
                    return x == y ? 0 : (x + 1) % 3 == y ? -1 : 1;
                };
        }
        const int current = fixed + pick(rows - fixed);
        grid.SetRow(current);

        // The reference: the same comparison, written plainly.
        struct TRow {
            std::string key;
            int id;
        };
        std::vector<TRow> ref;
        // Data rows only, each with the row it started at as id.
        for (int r = fixed; r < rows; ++r) ref.push_back({grid.GetCells(0, r), r});
        // Case is folded first, as the grid does for its own comparisons; a number or date that
        // fails to parse on either side compares equal, so "x" ties with both 1 and 2 while 1
        // precedes 2, which is not transitive.
        auto keyCompare = [&](const std::string& a0, const std::string& b0) {
            std::string a = o.SortCaseSensitive ? a0 : UpperCase(a0), b = o.SortCaseSensitive ? b0 : UpperCase(b0);
            double x, y;
            switch (o.SortStyle) {
                case ssNumeric:
                    if (!TryStrToFloat(a, x) || !TryStrToFloat(b, y)) return 0;
                    return x < y ? -1 : x > y ? 1 : 0;
                case ssDateTime:
                    if (!TryStrToDateTime(a, x) || !TryStrToDateTime(b, y)) return 0;
                    return x < y ? -1 : x > y ? 1 : 0;
                case ssCustom: {
                    int c = o.SortCompare(a, b);
                    return c < 0 ? -1 : c > 0 ? 1 : 0;
                }
                default: return a < b ? -1 : a > b ? 1 : 0;
            }
        };
        // Descending negates the key comparison, but ties still go by id ascending, the old order,
        // as the grid keeps in both directions.
        auto less = [&](const TRow& a, const TRow& b) {
            int c = keyCompare(a.key, b.key);
            if (o.SortDirection == sdDescending) c = -c;
            return c != 0 ? c < 0 : a.id < b.id;
        };
        // With ties broken by id, a transitive less is a strict total order, so the stable sort
        // gives the only right answer; 40 rows at most means at most 64,000 triples to check.
        bool transitive = true;
        for (auto& a : ref)
            for (auto& b : ref)
                if (less(a, b))
                    for (auto& c : ref)
                        if (less(b, c) && !less(a, c)) transitive = false;

        grid.SortRows(0, o);

        std::vector<int> ids;
        // The ids left in the data rows after the sort.
        for (int r = fixed; r < rows; ++r) ids.push_back(std::stoi(grid.GetCells(1, r)));
        std::vector<int> sorted = ids;
        std::sort(sorted.begin(), sorted.end());
        // The sorted ids must be exactly fixed, fixed+1 and so on: each row present once.
        for (size_t i = 0; i < sorted.size(); ++i) ASSERT_EQ(sorted[i], fixed + int(i)) << "grid " << g << ": every row once";
        for (int r = 0; r < fixed; ++r) ASSERT_EQ(grid.GetCells(1, r), std::to_string(r)) << "grid " << g;
        // The current row must still hold the row it was on before.
        ASSERT_EQ(grid.GetCells(1, grid.GetRow()), std::to_string(current)) << "grid " << g << ": current row";
        if (transitive) {
            ++consistent;
            std::stable_sort(ref.begin(), ref.end(), less);
            std::vector<int> want;
            for (auto& r : ref) want.push_back(r.id);
            // Only for a consistent order must the grid match the reference row for row.
            ASSERT_EQ(ids, want) << "grid " << g;
        } else {
            ++inconsistent;
        }
        // Restoring must undo even a sort under a circular comparison, and take the current row
        // back.
        grid.RestoreOrder();
        for (int r = 0; r < rows; ++r) ASSERT_EQ(grid.GetCells(1, r), std::to_string(r)) << "grid " << g << ": restored";
        ASSERT_EQ(grid.GetRow(), current) << "grid " << g;
    }
    // Both kinds of grid must occur often enough for each branch to be exercised.
    EXPECT_GT(consistent, 300);
    EXPECT_GT(inconsistent, 50);
}

TEST(StableMergeSort, EndsInsideWithAnyAnswer) {
    // A comparison that answers at random is as inconsistent as one can be.
    std::mt19937 rng(7);
    for (int n : {0, 1, 2, 7, 8, 9, 100, 1000}) {
        std::vector<int> items(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) items[size_t(i)] = i;
        // Each call answers -1, 0 or 1 at random; the sort must end and keep each of 0 to n-1
        // once, for empty, single and small to large lists.
        StableMergeSort(items, [&](int, int) { return int(rng() % 3) - 1; });
        std::sort(items.begin(), items.end());
        for (int i = 0; i < n; ++i) ASSERT_EQ(items[size_t(i)], i) << n;
    }
}

TEST_F(SortGrid, CellFormatsAndSizing) {
    Load({"left", "right", "hidden", "bevel"});
    grid->SetColWidths(0, 120);
    grid->SetRowHeights(4, 30);
    // Only data cells of column 0: row 1 a yellow brush, row 2 right-aligned, row 3 hidden text,
    // row 4 a raised bevel with lime and red edges and text at the bottom.
    grid->OnGetCellFormat = [](TObject*, int c, int r, TGridDrawState, TFormatOptions& o) {
        if (c != 0 || r == 0) return;
        if (r == 1) o.Brush->SetColor(clYellow);
        if (r == 2) o.AlignmentHorz = taRightJustify;
        if (r == 3) o.HideText = true;
        if (r == 4) {
            o.Bevel = cbRaised;
            o.HighlightColor = clLime;
            o.ShadowColor = clRed;
            o.AlignmentVert = taBottomJustify;
        }
    };
    other->SetFocus();
    QApplication::processEvents();
    TBitmap shot;
    Shot(shot);
    TRect r1 = grid->CellRect(0, 1), r2 = grid->CellRect(0, 2), r3 = grid->CellRect(0, 3), r4 = grid->CellRect(0, 4);
    // The brush fills the cell up to its right edge, not just behind the text.
    EXPECT_EQ(Pixel(shot, r1.Right - 3, r1.Top + 2), ColorToRGB(clYellow));
    EXPECT_TRUE(HasInk(shot, Rect(r2.Right - 40, r2.Top, r2.Right, r2.Bottom)));
    EXPECT_FALSE(HasInk(shot, Rect(r2.Left, r2.Top, r2.Left + 40, r2.Bottom))) << "right-aligned";
    EXPECT_FALSE(HasInk(shot, r3)) << "hidden";
    // The highlight colour is on the left edge, the shadow colour on the right and bottom edges.
    EXPECT_EQ(Pixel(shot, r4.Left, r4.Top + 5), ColorToRGB(clLime));
    EXPECT_EQ(Pixel(shot, r4.Right - 1, r4.Top + 5), ColorToRGB(clRed));
    EXPECT_EQ(Pixel(shot, r4.Left + 5, r4.Bottom - 1), ColorToRGB(clRed));
    // Row 4 is 30 pixels high; bottom alignment leaves its top 8 pixels empty.
    EXPECT_FALSE(HasInk(shot, Rect(r4.Left + 1, r4.Top + 1, r4.Right - 1, r4.Top + 8))) << "bottom-aligned";

    // Sizing measures in the font the format leaves, and adds an "x".
    grid->OnGetCellFormat = [](TObject*, int, int r, TGridDrawState, TFormatOptions& o) {
        if (r == 2) o.Font->SetSize(20);
    };
    grid->AutoSizeColumn(0);
    TBitmap m(1, 1);
    TCanvas& k = m.GetCanvas();
    k.SetFont(grid->GetFont());
    k.GetFont().SetSize(20);
    int big = k.TextWidth("right");
    k.SetFont(grid->GetFont());
    // The width is "right" in the format's size-20 font plus one "x" in the grid's own font: that
    // format makes row 2 the widest.
    EXPECT_EQ(grid->GetColWidths(0), big + k.TextWidth("x"));
    grid->OnGetCellFormat = nullptr;
    // Without a format, "hidden" is column 0's widest text; the 5 is added to the width.
    grid->AutoSizeColumns(true, 5);
    EXPECT_EQ(grid->GetColWidths(0), k.TextWidth("hidden") + k.TextWidth("x") + 5);
    int widest = 0;
    // Column 1's widest text, the title included.
    for (const std::string& s : Column(1)) widest = std::max(widest, k.TextWidth(s));
    EXPECT_EQ(grid->GetColWidths(1), widest + k.TextWidth("x") + 5);
}

TEST_F(SortGrid, FindsCellsAndReadsAndWritesFiles) {
    Load({"abc", "ABC", "x"});
    grid->SetCells(1, 0, "Abc");
    int c = -1, r = -1;
    // The search goes column by column, each from the top, so row 1's "abc" is found before row
    // 2's "ABC".
    ASSERT_TRUE(grid->FindCell("abc", c, r));
    EXPECT_EQ(std::make_pair(c, r), std::make_pair(0, 1)) << "column by column, each from the top";
    grid->SetCells(0, 1, "");
    grid->SetCells(0, 2, "");
    // The search ignores case and includes fixed cells: with column 0 cleared of matches, the
    // title "Abc" in column 1 is found.
    ASSERT_TRUE(grid->FindCell("aBc", c, r));
    EXPECT_EQ(std::make_pair(c, r), std::make_pair(1, 0)) << "a fixed cell counts";
    EXPECT_FALSE(grid->FindCell("none", c, r));

    TTempDir dir;
    std::string file = dir.Path() + "/grid.txt";
    Load({"a", "b"});
    grid->SetCells(1, 2, "two;parts");
    grid->SaveToFile(file, ',');
    // Cells are joined by the given separator and rows end in CR LF; a ";" inside a cell is
    // written as it is.
    EXPECT_EQ(ReadFileBytes(file), "key,id\r\na,#0\r\nb,two;parts\r\n");
    // "only" gives one row, so there is no fixed row; an empty file still gives one row and one
    // column; the short row "d" is padded to three columns.
    struct {
        const char* text;
        int rows, fixed, cols;
    } cases[] = {
        {"key,id\r\na,#0\r\nb,two;parts\r\n", 3, 1, 2},
        {"only\n", 1, 0, 1},  // one row: the fixed row gives way
        {"", 1, 0, 1},
        {"a;b;c\nd\n", 2, 1, 3},
    };
    for (auto& k : cases) {
        // Each load starts from 5 rows, one fixed, marked modified, so every expectation shows
        // what the load itself set.
        grid->SetRowCount(5);
        grid->SetFixedRows(1);
        grid->SetModified(true);
        ReplaceFileContents(file, k.text);
        // Only the text starting with "a" is split at ";"; the empty text's first character is its
        // terminating zero, so it gets ",".
        grid->LoadFromFile(file, k.text[0] == 'a' ? ';' : ',');
        EXPECT_EQ(grid->GetRowCount(), k.rows) << k.text;
        EXPECT_EQ(grid->GetFixedRows(), k.fixed) << k.text;
        EXPECT_EQ(grid->GetColCount(), k.cols) << k.text;
        EXPECT_FALSE(grid->GetModified()) << k.text;
    }
    // Column 2 after the last load: "c" and the padding.
    EXPECT_EQ(Column(2), (std::vector<std::string>{"c", ""}));
    EXPECT_THROW(grid->LoadFromFile(dir.Path() + "/missing.txt", ','), EFOpenError);
    // After the throw the grid still holds the last load's data.
    EXPECT_EQ(Column(0), (std::vector<std::string>{"a", "d"})) << "a failed load changes nothing";
}

TEST_F(SortGrid, ScrollBarThumbsAndKeysAndMouse) {
    std::vector<std::string> values;
    for (int i = 0; i < 200; ++i) values.push_back(std::to_string(i));
    Load(values);
    ASSERT_TRUE(grid->ScrollBarShown(sbVertical));
    int visible = grid->GetVisibleRowCount();
    // The page is the visible rows plus one as a share of 201 rows, times 200: with 19 visible
    // rows, lround(20 / 201.0 × 200) = lround(19.9) = 20.
    EXPECT_EQ(grid->GetScrollPage(sbVertical), int(std::lround((visible + 1) / 201.0 * 200)));
    grid->SetProportionalScrollBars(false);
    // Non-proportional bars report no page.
    EXPECT_EQ(grid->GetScrollInfo(sbVertical).Page, 0);
    grid->SetProportionalScrollBars(true);

    // Past the last row and Ctrl+Insert always add a row here.
    std::vector<std::string> log;
    grid->OnRowInsert = [&](TObject*, int i) { log.push_back("row+ " + std::to_string(i)); };
    grid->BeforeMovingRight = [&](TObject*) { log.push_back("right"); };
    grid->SetExtendedKeys(true);
    grid->GoToCell(0, 200);
    // Down on the last row, 200, appends row 201; Ctrl+Insert then adds 202, 203 rows in all.
    Key(Qt::Key_Down);
    Key(Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(grid->GetRowCount(), 203);
    // Presses get the plain grid's handling: no column-change events.
    ClickCell(1, grid->GetRow());
    EXPECT_EQ(grid->GetCol(), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"row+ 201", "row+ 202"}));
    // Clearing the cells clears Modified.
    grid->SetModified(true);
    // Clearing empties the cells and clears Modified.
    grid->ClearCells();
    EXPECT_FALSE(grid->GetModified());
    EXPECT_EQ(grid->GetCells(0, 5), "");
}
