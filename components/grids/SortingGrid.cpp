/*
 * Adds sorting, searching, column auto-sizing, file loading and saving, per-cell formatting and
 * proportional scroll bars to TEditingGrid. SortOnColumn lets OnBeginSort adjust the options and
 * resolves the automatic style with GuessSortKind. SortRows then builds one key per data row,
 * orders row indexes with a stable merge sort and hands the new order to ApplyRowOrder. The sorted
 * entries stay in FSortedList so RestoreOrder can put the rows back, provided CanRestoreOrder
 * finds the list still names each data row exactly once. Drawing and auto-sizing both start from
 * InitFormatOptions and let OnGetCellFormat change the result.
 */
#include "components/grids/SortingGrid.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/core/FileUtils.h"
#include "platform/ui/LocaleSettings.h"
#include "platform/ui/Screen.h"

namespace {

// The hourglass for as long as the object lives, even when the work fails.
class THourglass {
public:
    // The cursor showing at construction is the one the destructor restores.
    THourglass() : FOld(GetScreenCursor()) { SetScreenCursor(crHourGlass); }
    ~THourglass() { SetScreenCursor(FOld); }

private:
    TCursor FOld;
};

template <class Compare>
void MergeSort(std::vector<int>& items, Compare&& compare) {
    // Compare returns a negative, zero or positive value; fewer than two items are left as they
    // are.
    const size_t n = items.size();
    if (n < 2) return;
    // Runs of 8 sorted by insertion (bounded by the run's start), then
    // merged pairwise; a later item moves before an earlier one only when
    // it compares strictly smaller, which keeps equal ones in order.
    const size_t run = 8;
    for (size_t lo = 0; lo < n; lo += run) {
        size_t hi = std::min(n, lo + run);
        for (size_t i = lo + 1; i < hi; ++i) {
            int v = items[i];
            size_t j = i;
            while (j > lo && compare(v, items[j - 1]) < 0) {
                items[j] = items[j - 1];
                --j;
            }
            items[j] = v;
        }
    }
    // Each merge pass doubles the run width (8, 16, 32, ...) until one run covers everything. For
    // 20 items: width 8 merges 0–15 and copies 16–19, then width 16 merges 0–15 with 16–19.
    std::vector<int> buffer(n);
    for (size_t width = run; width < n; width *= 2) {
        for (size_t lo = 0; lo < n; lo += 2 * width) {
            // At the tail, mid and hi are clamped to n, so a run with no partner is copied through
            // unchanged.
            size_t mid = std::min(n, lo + width), hi = std::min(n, lo + 2 * width);
            // On a tie, the earlier run's item is taken, because b is taken only when strictly
            // smaller; this keeps the merge stable.
            size_t a = lo, b = mid, out = lo;
            while (a < mid && b < hi) buffer[out++] = compare(items[b], items[a]) < 0 ? items[b++] : items[a++];
            while (a < mid) buffer[out++] = items[a++];
            while (b < hi) buffer[out++] = items[b++];
        }
        // After the swap, items holds this pass's result, and the next pass overwrites all of
        // buffer.
        items.swap(buffer);
    }
}

}  // namespace

void StableMergeSort(std::vector<int>& items, const std::function<int(int, int)>& compare) { MergeSort(items, compare); }

TSortingGrid::TSortingGrid(TComponent* owner)
    : TEditingGrid(owner, TEditingRules{false, false, false}) {
    RememberCell();
}

void TSortingGrid::SetAlignmentHorz(TAlignment a) {
    FAlignmentHorz = a;
    Invalidate();
}

void TSortingGrid::SetAlignmentVert(TVertAlignment a) {
    FAlignmentVert = a;
    Invalidate();
}

void TSortingGrid::SetBevelStyle(TCellBevelStyle style) {
    FBevelStyle = style;
    Invalidate();
}

void TSortingGrid::SetProportionalScrollBars(bool on) {
    FProportionalScrollBars = on;
    // The page size depends on this flag, so it is recomputed at once.
    UpdateScrollPage();
}

void TSortingGrid::ClearCells() {
    TEditingGrid::ClearCells();
    // Clearing the cells does not count as a modification.
    SetModified(false);
}

// ---------------------------------------------------------------- sorting

int TSortingGrid::GuessSortKind(int col) {
    bool numbers = true, dates = true;
    // A column counts as numeric only if every data cell parses as a float, and as dates only if
    // every one parses as a date-time; the scan stops once both have failed. Numeric wins when
    // both hold, and a column with no data rows comes out numeric.
    for (int r = GetFixedRows(); r < GetRowCount() && (numbers || dates); ++r) {
        const std::string& s = GetCells(col, r);
        double d;
        if (numbers && !TryStrToFloat(s, d)) numbers = false;
        if (dates && !TryStrToDateTime(s, d)) dates = false;
    }
    return numbers ? ssNumeric : dates ? ssDateTime : ssAlphabetic;
}

void TSortingGrid::SortRows(int col, const TSortOptions& options) {
    // FSorting is true for the duration of SortRows; the destructor resets it even if a comparison
    // throws.
    struct TFlag {
        bool& F;
        explicit TFlag(bool& f) : F(f) { F = true; }
        ~TFlag() { F = false; }
    } sorting(FSorting);
    FSortedList.Clear();
    const int first = GetFixedRows();
    const int count = std::max(0, GetRowCount() - first);
    const uint8_t style = options.SortStyle;
    const bool valued = style == ssNumeric || style == ssDateTime;
    std::vector<TSortedListEntry> entries(static_cast<size_t>(count));
    // Keys are made once per row rather than once per comparison; the order
    // is the same. Numbers and dates read alike in either letter case.
    std::vector<std::string> texts(valued ? 0 : size_t(count));
    std::vector<double> values(valued ? size_t(count) : 0);
    // converts records for each row whether its text parsed; the vectors the chosen style does not
    // use stay empty.
    std::vector<char> converts(valued ? size_t(count) : 0);
    for (int i = 0; i < count; ++i) {
        entries[size_t(i)] = TSortedListEntry{GetCells(col, first + i), first + i};
        const std::string& s = entries[size_t(i)].Str;
        if (valued) {
            double& v = values[size_t(i)];
            converts[size_t(i)] = style == ssNumeric ? TryStrToFloat(s, v) : TryStrToDateTime(s, v);
        } else {
            // Case-insensitive sorting, the custom style included, compares upper-cased copies.
            texts[size_t(i)] = options.SortCaseSensitive ? s : UpperCase(s);
        }
    }
    const int sign = options.SortDirection == sdDescending ? -1 : 1;
    auto compare = [&](int a, int b) {
        int r = 0;
        if (valued) {
            // If either cell fails to parse, the pair compares equal and falls back to original
            // row order.
            if (converts[size_t(a)] && converts[size_t(b)]) {
                double x = values[size_t(a)], y = values[size_t(b)];
                r = x < y ? -1 : x > y ? 1 : 0;
            }
        } else if (style == ssCustom) {
            // The custom style with no SortCompare compares every pair equal, so the original
            // order is kept.
            if (options.SortCompare) r = options.SortCompare(texts[size_t(a)], texts[size_t(b)]);
        } else {
            r = texts[size_t(a)].compare(texts[size_t(b)]);
        }
        // Direction flips only the key result; ties are always broken by ascending original
        // position. Example: descending with values 3, 5, 5 at indexes 0, 1, 2 gives order 1, 2,
        // 0.
        if (r != 0) return r < 0 ? -sign : sign;
        return a < b ? -1 : a > b ? 1 : 0;
    };
    std::vector<int> order(entries.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = int(i);
    MergeSort(order, compare);

    std::vector<int> rows(order.size());
    FSortedList.FEntries.reserve(order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        // rows[i] is the original row that moves to first+i. FSortedList keeps the entries in that
        // same order, so entry i names the original row now at first+i.
        rows[i] = entries[size_t(order[i])].RowNum;
        FSortedList.FEntries.push_back(std::move(entries[size_t(order[i])]));
    }
    ApplyRowOrder(rows);
}

void TSortingGrid::ApplyRowOrder(const std::vector<int>& order) {
    const int first = GetFixedRows();
    // Where each row goes, for the cells that follow their rows.
    std::vector<int> newPlace(order.size());
    // newPlace inverts order. With first 1 and order {3,1,2}, row 3 goes to 1, row 1 to 2 and row
    // 2 to 3.
    for (size_t i = 0; i < order.size(); ++i) newPlace[size_t(order[i] - first)] = first + int(i);
    // Rows outside the data range, fixed rows among them, keep their place.
    auto follow = [&](int row) { return row >= first && row - first < int(newPlace.size()) ? newPlace[size_t(row - first)] : row; };
    // The current row and the remembered row follow their contents, so the cursor stays on the
    // same data after the move.
    int current = follow(GetRow());
    SetRememberedRow(follow(GetRememberedRow()));
    PermuteRows(first, order);
    GoToCell(GetCol(), current);
}

void TSortingGrid::SortOnColumn(int col, TSortOptions options) {
    // Sorting is skipped while a cell is being edited or when there are fewer than two data rows.
    if (GetEditorMode() || GetRowCount() - GetFixedRows() < 2) return;
    if (OnBeginSort) OnBeginSort(this, col, options);
    // OnBeginSort runs before the automatic style is resolved, so a handler can choose the style
    // itself.
    if (options.SortStyle == ssAutomatic) options.SortStyle = uint8_t(GuessSortKind(col));
    SortRows(col, options);
    if (OnEndSort) OnEndSort(this, col);
}

bool TSortingGrid::CanRestoreOrder() {
    const int first = GetFixedRows();
    const int count = GetRowCount() - first;
    bool ok = FSortedList.GetCount() == count;
    // Rows that moved, came or went since may leave the list naming rows
    // that are not there; such a list cannot restore anything.
    std::vector<bool> seen(size_t(std::max(0, count)), false);
    for (int i = 0; ok && i < count; ++i) {
        int r = FSortedList[i].RowNum - first;
        ok = r >= 0 && r < count && !seen[size_t(r)];
        if (ok) seen[size_t(r)] = true;
    }
    // A list that fails the check is dropped, so later calls also find nothing to restore.
    if (!ok) FSortedList.Clear();
    return ok;
}

void TSortingGrid::RestoreOrder() {
    if (!CanRestoreOrder()) return;
    const int first = GetFixedRows();
    std::vector<int> order(size_t(FSortedList.GetCount()));
    // This inverts the sort by sending the row now at first+i back to its original slot. With
    // first 1 and entries naming rows 3, 1, 2, order becomes {2, 3, 1}.
    for (int i = 0; i < FSortedList.GetCount(); ++i) order[size_t(FSortedList[i].RowNum - first)] = first + i;
    // The list is cleared before the rows move, so each sort can be undone once.
    FSortedList.Clear();
    ApplyRowOrder(order);
}

// ---------------------------------------------------------------- finding, sizing, files

bool TSortingGrid::FindCell(std::string_view text, int& col, int& row) {
    // The search runs column by column and top to bottom within each, fixed cells included,
    // ignoring letter case. The first match wins; Col and Row are untouched when nothing matches.
    for (int c = 0; c < GetColCount(); ++c)
        for (int r = 0; r < GetRowCount(); ++r)
            if (SameText(GetCells(c, r), text)) {
                col = c;
                row = r;
                return true;
            }
    return false;
}

TGridDrawState TSortingGrid::CellDrawState(int col, int row) const {
    TGridDrawState state = 0;
    if (col < GetFixedCols() || row < GetFixedRows()) state |= gdFixed;
    if (GridFocused() && col == GetCol() && row == GetRow()) state |= gdFocused;
    if (GetSelection().Contains(col, row)) state |= gdSelected;
    return state;
}

void TSortingGrid::InitFormatOptions(TFormatOptions& o) {
    o.Brush = &FCanvas.GetBrush();
    o.Font = &FCanvas.GetFont();
    o.AlignmentHorz = FAlignmentHorz;
    o.AlignmentVert = FAlignmentVert;
    o.Bevel = FBevelStyle;
    // A raised bevel lights the top-left and shades the bottom-right, and a lowered one swaps the
    // two; any other style uses the window colour for both.
    switch (FBevelStyle) {
        case cbRaised: o.HighlightColor = clBtnHighlight, o.ShadowColor = clBtnShadow; break;
        case cbLowered: o.HighlightColor = clBtnShadow, o.ShadowColor = clBtnHighlight; break;
        default: o.HighlightColor = clWindow, o.ShadowColor = clWindow; break;
    }
    o.HideText = false;
}

void TSortingGrid::AutoSizeColumn(int col) {
    int widest = 0;
    for (int r = 0; r < GetRowCount(); ++r) {
        // Each cell starts from the grid's font, as painting does.
        FCanvas.SetFont(GetFont());
        TFormatOptions o;
        InitFormatOptions(o);
        // The handler may change the canvas font for each cell, so every cell is measured in the
        // font it would be drawn with.
        if (OnGetCellFormat) OnGetCellFormat(this, col, r, CellDrawState(col, r), o);
        widest = std::max(widest, FCanvas.TextWidth(GetCells(col, r)));
    }
    // The width of one "x" is added to the widest text as margin.
    SetColWidths(col, widest + FCanvas.TextWidth("x"));
}

void TSortingGrid::AutoSizeColumns(bool includeFixed, int padding) {
    for (int c = includeFixed ? 0 : GetFixedCols(); c < GetColCount(); ++c) {
        AutoSizeColumn(c);
        // Padding is added after auto-sizing, so a negative value narrows the column.
        if (padding != 0) SetColWidths(c, GetColWidths(c) + padding);
    }
}

void TSortingGrid::LoadFromFile(const std::string& fileName, char ch) {
    TStringList lines;
    lines.LoadFromFile(fileName);
    ClearCells();
    // The row count is the line count alone, and lines fill rows from 0. The column count starts
    // one past the fixed columns and grows to the widest line.
    SetRowCount(lines.GetCount());
    SetColCount(GetFixedCols() + 1);
    TStringList fields;
    for (int i = 0; i < lines.GetCount(); ++i) {
        SplitByChar(lines[i], ch, fields);
        if (fields.GetCount() > GetColCount()) SetColCount(fields.GetCount());
        for (int c = 0; c < fields.GetCount(); ++c) SetCells(c, i, fields[c]);
    }
}

void TSortingGrid::SaveToFile(const std::string& fileName, char ch) {
    std::string text;
    for (int r = 0; r < GetRowCount(); ++r) {
        for (int c = 0; c < GetColCount(); ++c) {
            if (c > 0) text += ch;
            text += GetCells(c, r);
        }
        // Every row ends with CR LF, the last one included.
        text += "\r\n";
    }
    ReplaceFileContents(fileName, text);
}

// ---------------------------------------------------------------- drawing and events

void TSortingGrid::DrawCell(int col, int row, const TRect& rect, TGridDrawState state) {
    TFormatOptions o;
    InitFormatOptions(o);
    if (OnGetCellFormat) OnGetCellFormat(this, col, row, state, o);
    // With default drawing off, the base draw grid draws the cell after the format handler has
    // run.
    if (!GetDefaultDrawing()) return TDrawGrid::DrawCell(col, row, rect, state);
    const std::string& text = o.HideText ? std::string() : GetCells(col, row);
    TSize size = FCanvas.TextExtent(text);
    // Offsets are relative to the cell: 2 pixels in from the left or top, 2 from the right, 3 from
    // the bottom, or centred.
    int x = o.AlignmentHorz == taRightJustify ? rect.Width() - size.cx - 2
            : o.AlignmentHorz == taCenter     ? (rect.Width() - size.cx) / 2
                                              : 2;
    int y = o.AlignmentVert == taBottomJustify ? rect.Height() - size.cy - 3
            : o.AlignmentVert == taMiddle      ? (rect.Height() - size.cy) / 2
                                               : 2;
    FCanvas.GetBrush().SetStyle(bsSolid);
    TextRect(FCanvas, rect, rect.Left + x, rect.Top + y, text);
    if ((state & gdFixed) || o.Bevel == cbNone) return;
    TPen& pen = FCanvas.GetPen();
    auto line = [&](int x1, int y1, int x2, int y2, TColor c) {
        pen.SetColor(c);
        FCanvas.MoveTo(x1, y1);
        FCanvas.LineTo(x2, y2);
    };
    // Each pair of bevel lines is drawn only when its fixed-line option is on, with the shadow on
    // the right or bottom and the highlight on the left or top.
    if (GetOptions() & goFixedVertLine) {
        line(rect.Right - 1, rect.Top, rect.Right - 1, rect.Bottom, o.ShadowColor);
        line(rect.Left, rect.Top, rect.Left, rect.Bottom, o.HighlightColor);
    }
    if (GetOptions() & goFixedHorzLine) {
        line(rect.Left, rect.Bottom - 1, rect.Right, rect.Bottom - 1, o.ShadowColor);
        line(rect.Left, rect.Top, rect.Right, rect.Top, o.HighlightColor);
    }
}

void TSortingGrid::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    // held keeps only the mouse-button bits of Shift; a sort needs no button still held down.
    const TShiftState held = shift & (ssLeft | ssRight | ssMiddle);
    const bool sizing = GetGridState() == gsColSizing || GetGridState() == gsRowSizing;
    // A title click sorts only when the grid has focus, click sorting is on, no column or row is
    // being sized, a fixed row exists, and Shift, Ctrl and Alt are all up.
    if (Focused() && FClickSorting && !sizing && GetFixedRows() >= 1 && !(shift & (ssShift | ssCtrl | ssAlt)) && !held) {
        TGridCoord cell = MouseCoord(x, y);
        if (cell.X >= 0 && cell.Y >= 0 && cell.Y < GetFixedRows()) {
            TSortOptions options;
            options.SortStyle = ssAutomatic;
            // The right button sorts descending and any other button ascending; OnClickSort may
            // then change any option.
            options.SortDirection = button == mbRight ? sdDescending : sdAscending;
            options.SortCaseSensitive = true;
            if (OnClickSort) OnClickSort(this, cell.X, cell.Y, options);
            THourglass wait;
            SortOnColumn(cell.X, options);
        }
    }
    // The base handler runs after any sort.
    TEditingGrid::MouseUp(button, shift, x, y);
}

void TSortingGrid::UpdateScrollPage() {
    for (TScrollBarKind bar : {sbVertical, sbHorizontal}) {
        if (!ScrollBarShown(bar)) continue;
        bool vert = bar == sbVertical;
        int visible = vert ? GetVisibleRowCount() : GetVisibleColCount();
        int fixed = vert ? GetFixedRows() : GetFixedCols();
        int count = vert ? GetRowCount() : GetColCount();
        int page = 0;
        // The page is the visible share of the range: 10 visible rows, 1 fixed and 101 in all give
        // 11 / 101 × 100 ≈ 10.9, rounded to 11 and never below 1. With the flag off the page is 0.
        if (FProportionalScrollBars)
            page = std::max(1, int(std::lround(double(visible + fixed) / count * (count - fixed))));
        SetScrollPage(bar, page);
    }
}

void TSortingGrid::ColWidthsChanged() {
    TEditingGrid::ColWidthsChanged();
    if (OnColumnWidthsChanged) OnColumnWidthsChanged(this);
    // Width, height and size changes all recompute the scroll page after their handler has run.
    UpdateScrollPage();
}

void TSortingGrid::RowHeightsChanged() {
    TEditingGrid::RowHeightsChanged();
    if (OnRowHeightsChanged) OnRowHeightsChanged(this);
    UpdateScrollPage();
}

void TSortingGrid::SizeChanged(int oldColCount, int oldRowCount) {
    TEditingGrid::SizeChanged(oldColCount, oldRowCount);
    if (OnSizeChanged) OnSizeChanged(this, oldColCount, oldRowCount);
    UpdateScrollPage();
}

void TSortingGrid::WndProc(TMessage& m) {
    TEditingGrid::WndProc(m);
    // A resize changes the visible row and column counts, so the page is recomputed.
    if (m.Msg == WM_SIZE) UpdateScrollPage();
}
