// The sort grid: a string grid that sorts its data rows by one column, on a
// click on a title cell or by call. It guesses whether the column holds
// numbers, dates and times or text, compares with or without case,
// ascending or descending, keeps rows with equal keys in their previous
// order, and can put the rows back as they were before the last sort. It
// formats cells through an event, sizes columns to their text, finds a cell
// by its text and reads and writes delimited text files. The keys, row and
// column operations and validation are those of TEditingGrid.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "components/grids/EditingGrid.h"

enum TVertAlignment { taTopJustify, taBottomJustify, taMiddle };
enum TCellBevelStyle { cbNone, cbRaised, cbLowered };

// Sort styles and directions.
enum : uint8_t { ssAutomatic, ssAlphabetic, ssNumeric, ssDateTime, ssCustom };
enum : uint8_t { sdAscending, sdDescending };

using TSortCompare = std::function<int(const std::string& a, const std::string& b)>;

struct TSortOptions {
    uint8_t SortStyle = ssAutomatic;
    uint8_t SortDirection = sdAscending;
    bool SortCaseSensitive = false;
    // For ssCustom: negative, zero or positive as A sorts before, with or
    // after B.
    TSortCompare SortCompare;
};

// How one cell is drawn. Brush and Font are the grid canvas's own, so a
// change applies directly.
struct TFormatOptions {
    TBrush* Brush = nullptr;
    TFont* Font = nullptr;
    TAlignment AlignmentHorz = taLeftJustify;
    TVertAlignment AlignmentVert = taTopJustify;
    TCellBevelStyle Bevel = cbNone;
    TColor HighlightColor = clWindow;  // the bevel's top and left
    TColor ShadowColor = clWindow;     // the bevel's bottom and right
    bool HideText = false;
};

// A data row's key text and the row it stood on before the sort.
struct TSortedListEntry {
    std::string Str;
    int RowNum = 0;
};

// The rows of the last sort in their sorted order; kept so the order from
// before it can be restored.
class TSortedList {
public:
    int GetCount() const { return int(FEntries.size()); }
    const TSortedListEntry& operator[](int index) const { return FEntries.at(size_t(index)); }
    void Clear() { FEntries.clear(); }

private:
    friend class TSortingGrid;
    std::vector<TSortedListEntry> FEntries;
};

using TFormatDrawCellEvent =
    std::function<void(TObject* sender, int col, int row, TGridDrawState state, TFormatOptions& options)>;
using TClickSortEvent = std::function<void(TObject* sender, int col, int row, TSortOptions& options)>;
using TBeginSortEvent = std::function<void(TObject* sender, int col, TSortOptions& options)>;
using TEndSortEvent = std::function<void(TObject* sender, int col)>;
using TSizeChangedEvent = std::function<void(TObject* sender, int oldColCount, int oldRowCount)>;

class TSortingGrid : public TEditingGrid {
public:
    explicit TSortingGrid(TComponent* owner);

    TAlignment GetAlignmentHorz() const { return FAlignmentHorz; }
    void SetAlignmentHorz(TAlignment a);
    TVertAlignment GetAlignmentVert() const { return FAlignmentVert; }
    void SetAlignmentVert(TVertAlignment a);
    bool GetClickSorting() const { return FClickSorting; }
    void SetClickSorting(bool on) { FClickSorting = on; }
    TCellBevelStyle GetBevelStyle() const { return FBevelStyle; }
    void SetBevelStyle(TCellBevelStyle style);
    bool GetProportionalScrollBars() const { return FProportionalScrollBars; }
    void SetProportionalScrollBars(bool on);
    bool GetSorting() const { return FSorting; }
    const TSortedList& GetSortedList() const { return FSortedList; }

    // Sorts the data rows by the column: equal keys keep their order, the
    // current cell stays on its row. Style ssAutomatic here compares the
    // texts byte by byte; SortOnColumn guesses instead.
    virtual void SortRows(int col, const TSortOptions& options);
    // ssNumeric when every data cell of the column is a number, else
    // ssDateTime when every one is a date or time, else ssAlphabetic (an
    // empty cell is neither).
    virtual int GuessSortKind(int col);
    // Sizes the scroll bar thumbs to the visible part (ProportionalScrollBars)
    // or to the smallest.
    virtual void UpdateScrollPage();
    void ClearCells() override;
    // Width: the widest text of the column as OnGetCellFormat formats it,
    // plus the width of "x".
    virtual void AutoSizeColumn(int col);
    virtual void AutoSizeColumns(bool includeFixed, int padding);
    // With the editor hidden and at least two data rows: OnBeginSort, the
    // kind guessed for ssAutomatic, SortRows, OnEndSort.
    virtual void SortOnColumn(int col, TSortOptions options);
    // The first cell, column by column from the left and each from the top
    // (fixed cells too), whose text equals Text ignoring case.
    virtual bool FindCell(std::string_view text, int& col, int& row);
    // The file's lines become rows from row 0, split at Ch; RowCount is the
    // line count. File errors pass to the caller.
    virtual void LoadFromFile(const std::string& fileName, char ch);
    // Every row, its cells joined by Ch, CR LF after each.
    virtual void SaveToFile(const std::string& fileName, char ch);
    // True when the last sort's list still covers the data rows; otherwise
    // the list is cleared.
    virtual bool CanRestoreOrder();
    // Puts every data row back where it stood before the last sort; the
    // current cell goes with its row.
    virtual void RestoreOrder();

    TFormatDrawCellEvent OnGetCellFormat;
    TClickSortEvent OnClickSort;
    TBeginSortEvent OnBeginSort;
    TEndSortEvent OnEndSort;
    TNotifyEvent OnColumnWidthsChanged;
    TNotifyEvent OnRowHeightsChanged;
    TSizeChangedEvent OnSizeChanged;

protected:
    void DrawCell(int col, int row, const TRect& rect, TGridDrawState state) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void ColWidthsChanged() override;
    void RowHeightsChanged() override;
    void SizeChanged(int oldColCount, int oldRowCount) override;
    void WndProc(TMessage& message) override;

    void InitFormatOptions(TFormatOptions& options);
    TGridDrawState CellDrawState(int col, int row) const;

private:
    // Reorders the data rows so that data row I receives row Order[I]; the
    // current and remembered cells go with their rows.
    void ApplyRowOrder(const std::vector<int>& order);

    TAlignment FAlignmentHorz = taLeftJustify;
    TVertAlignment FAlignmentVert = taTopJustify;
    bool FClickSorting = true;
    TCellBevelStyle FBevelStyle = cbNone;
    bool FProportionalScrollBars = true;
    bool FSorting = false;
    TSortedList FSortedList;
};

// Sorts Items stably by Compare, which answers negative, zero or positive.
// A merge sort: it stays within Items and ends whatever Compare answers,
// consistent or not.
void StableMergeSort(std::vector<int>& items, const std::function<int(int, int)>& compare);
