// Grids: sorting a 100,000-row sort grid by a number column and by a text
// column (each against a plain stable sort of the same keys, as a floor),
// and painting a screenful of it and of the extended grid.
//
// Run with QT_QPA_PLATFORM=offscreen (set here when unset). Figures are
// medians of several runs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "components/grids/Impstringgrid.h"
#include "components/grids/SortingGrid.h"
#include "platform/ui/Application.h"
#include "platform/ui/LocaleSettings.h"
#include "platform/ui/Forms.h"

namespace {

// Data rows are 1 to Rows; row 0 holds the column titles, so the grid gets Rows + 1 rows.
constexpr int Rows = 100000;

// Wall-clock milliseconds of one call, on the steady clock so that a change of the system clock
// cannot skew a figure.
double Ms(const std::function<void()>& fn) {
    auto t0 = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Sorts its own copy and takes the element at size / 2, the upper middle for an even count (4
// values give index 2); every caller here passes 5 or 15 values.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Column 0 numbers, column 1 words, column 2 the row's first place.
void Fill(TStringGrid& g) {
    // A fixed seed gives the same cells on every run and in both grids that Fill fills.
    std::mt19937 rng(42);
    std::uniform_real_distribution<double> num(-1e6, 1e6);
    g.SetColCount(3);
    g.SetFixedCols(0);
    g.SetRowCount(Rows + 1);
    g.SetCells(0, 0, "number");
    g.SetCells(1, 0, "word");
    g.SetCells(2, 0, "row");
    char buf[32];
    for (int r = 1; r <= Rows; ++r) {
        std::snprintf(buf, sizeof buf, "%.3f", num(rng));
        g.SetCells(0, r, buf);
        std::string w;
        // Words of 3 to 12 letters (rng() % 10 is 0 to 9, plus 3), each letter upper or lower case
        // at random, so that a text sort must fold case.
        for (int n = 3 + int(rng() % 10); n > 0; --n) w += char((rng() % 2 ? 'a' : 'A') + rng() % 26);
        g.SetCells(1, r, w);
        // The row's number before any sort, which shows whether RestoreOrder brought the rows
        // back.
        g.SetCells(2, r, std::to_string(r));
    }
}

// A stable sort of the column's keys alone: what any sort must at least do.
double PlainSort(TStringGrid& g, int col, bool numbers) {
    // The keys are copied out before the clock starts, so reading the cells is not counted.
    std::vector<std::string> keys;
    for (int r = 1; r <= Rows; ++r) keys.push_back(g.GetCells(col, r));
    return Ms([&] {
        std::vector<double> values(keys.size());
        std::vector<std::string> upper(numbers ? 0 : keys.size());
        for (size_t i = 0; i < keys.size(); ++i)
            if (numbers) TryStrToFloat(keys[i], values[i]);
            else upper[i] = UpperCase(keys[i]);
        // An index array is sorted rather than the keys themselves; stable_sort keeps equal keys
        // in their row order, as a stable grid sort must.
        std::vector<int> order(keys.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = int(i);
        if (numbers) std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return values[size_t(a)] < values[size_t(b)]; });
        else std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return upper[size_t(a)] < upper[size_t(b)]; });
    });
}

// Each of the five rounds times a sort with the stated style, then one with ssAutomatic, restoring
// the order after each so that every timed sort starts from the order Fill made.
void SortFigures(TSortingGrid& g) {
    struct {
        const char* what;
        int col;
        uint8_t style;
    } runs[] = {{"number column", 0, ssNumeric}, {"text column", 1, ssAlphabetic}};
    std::printf("Sorting %d rows (median of 5)\n", Rows);
    for (auto& run : runs) {
        std::vector<double> grid, plain, automatic;
        for (int i = 0; i < 5; ++i) {
            TSortOptions o;
            o.SortStyle = run.style;
            grid.push_back(Ms([&] { g.SortRows(run.col, o); }));
            g.RestoreOrder();
            o.SortStyle = ssAutomatic;
            automatic.push_back(Ms([&] { g.SortOnColumn(run.col, o); }));
            g.RestoreOrder();
            plain.push_back(PlainSort(g, run.col, run.style == ssNumeric));
        }
        double m = Median(grid);
        std::printf("  %-14s %8.1f ms  (guessing the kind first %8.1f ms; plain stable sort of the keys %6.1f ms, "
                    "grid/plain %.2f)\n",
                    run.what, m, Median(automatic), Median(plain), m / Median(plain));
    }
    // Restoring is timed after a text sort on column 1, which leaves the rows well away from their
    // first order.
    double restore = 0;
    TSortOptions o;
    o.SortStyle = ssAlphabetic;
    g.SortRows(1, o);
    restore = Ms([&] { g.RestoreOrder(); });
    std::printf("  restoring the order %8.1f ms\n", restore);
}

void PaintFigures(TForm& form, TCustomGrid& g, const char* what) {
    // Parented to the form and sized to its client area, so each paint covers a full screen of
    // cells.
    g.SetParent(&form);
    g.SetBounds(0, 0, form.GetClientWidth(), form.GetClientHeight());
    form.Show();
    GetApplication().ProcessMessages();
    TBitmap shot;
    // Painting is timed with the top row at the start and then in the middle of the rows.
    for (int where : {1, Rows / 2}) {
        g.SetTopRow(where);
        for (int c = 0; c < g.GetColCount(); ++c) g.SetColWidths(c, 400);
        std::vector<double> t;
        for (int i = 0; i < 15; ++i) t.push_back(Ms([&] { g.PaintTo(shot); }));
        // The cell count is an estimate: the visible rows, the fixed rows and one partly shown
        // row, times the columns.
        int cells = (g.GetVisibleRowCount() + g.GetFixedRows() + 1) * g.GetColCount();
        double m = Median(t);
        std::printf("  %-16s top row %6d: %6.2f ms a screenful (%dx%d pixels, about %d cells, %.0f cells/ms)\n", what,
                    where, m, g.GetClientWidth(), g.GetClientHeight(), cells, cells / m);
    }
    // Detached so that the same form can host the next grid.
    g.SetParent(nullptr);
}

}  // namespace

int main() {
    // An overwrite flag of 0 keeps any platform the caller has already set.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    GetApplication().Initialize();
    SetLocaleSettings(TLocaleSettings{});

    TSortingGrid sortGrid(nullptr);
    double fill = Ms([&] { Fill(sortGrid); });
    std::printf("Filling a %d-row grid: %.1f ms\n", Rows, fill);
    SortFigures(sortGrid);

    TForm form(nullptr);
    form.SetBounds(0, 0, 1280, 1024);
    std::printf("Painting (median of 15)\n");
    // SortFigures ends with RestoreOrder, so the sort grid is painted in the order Fill made.
    PaintFigures(form, sortGrid, "sort grid");
    TImpStringgrid impGrid(nullptr);
    Fill(impGrid);
    // The extended grid takes its column titles from the row 0 cells that Fill wrote.
    for (int c = 0; c < 3; ++c) impGrid.GetColumns()[c].GetTitle().SetCaption(impGrid.GetCells(c, 0));
    impGrid.SetColWidths(1, 200);
    PaintFigures(form, impGrid, "extended grid");
    return 0;
}
