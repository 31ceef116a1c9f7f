// Grids: cells in columns and rows, drawn by the grid itself over a
// scrolling area. The first columns and rows may be fixed: they are cells
// like the others (they hold text and are drawn by DrawCell) but stay in
// place while the rest scrolls. The grid keeps a current cell (Col, Row)
// that is always a non-fixed cell, a selection rectangle between an anchor
// and the current cell, per-column widths and tab stops, per-row heights,
// and an in-place editor laid over the current cell.
//
// TCustomGrid is the base; TDrawGrid hands drawing and editing to events;
// TStringGrid holds a string per cell. TInplaceEdit is the editor and
// TDropDownList the window that drop-down editors open under themselves.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/StdCtrls.h"
#include "platform/ui/WindowServices.h"  // ClientToScreen

BRISKO_EXCEPTION(EInvalidGridOperation, Exception)

inline constexpr const char* SGridIndexOutOfRange = "Grid index out of range";
inline constexpr const char* SFixedColTooBig = "Fixed column count must be less than column count";
inline constexpr const char* SFixedRowTooBig = "Fixed row count must be less than row count";

enum : uint32_t {
    goFixedVertLine = 0x0001,
    goFixedHorzLine = 0x0002,
    goVertLine = 0x0004,
    goHorzLine = 0x0008,
    goRangeSelect = 0x0010,
    goDrawFocusSelected = 0x0020,
    goRowSizing = 0x0040,
    goColSizing = 0x0080,
    goEditing = 0x0100,
    goTabs = 0x0200,
    goRowSelect = 0x0400,
    goAlwaysShowEditor = 0x0800,
    goThumbTracking = 0x1000,
};
using TGridOptions = uint32_t;
inline constexpr TGridOptions DefaultGridOptions = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect;

enum : uint8_t { gdSelected = 1, gdFocused = 2, gdFixed = 4 };
using TGridDrawState = uint8_t;

// What a mouse press started: nothing, a selection drag, or sizing a row or
// column by its border.
enum TGridState { gsNormal, gsSelecting, gsRowSizing, gsColSizing };

struct TGridCoord {
    int X = 0;
    int Y = 0;
    bool operator==(const TGridCoord&) const = default;
};

// Columns Left..Right and rows Top..Bottom, all inclusive.
struct TGridRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool operator==(const TGridRect&) const = default;
    bool Contains(int col, int row) const { return col >= Left && col <= Right && row >= Top && row <= Bottom; }
};

class TInplaceEdit;

class TCustomGrid : public TCustomControl {
public:
    explicit TCustomGrid(TComponent* owner);
    ~TCustomGrid() override;

    // ---- dimensions. A row count below 1 becomes 1, and the fixed rows
    // shrink to leave one row that scrolls (columns alike); fixed counts of
    // the whole count or more raise EInvalidGridOperation.
    int GetColCount() const { return FColCount; }
    virtual void SetColCount(int count);
    int GetRowCount() const { return FRowCount; }
    virtual void SetRowCount(int count);
    int GetFixedCols() const { return FFixedCols; }
    void SetFixedCols(int count);
    int GetFixedRows() const { return FFixedRows; }
    void SetFixedRows(int count);

    // Setting a default size gives every column (row) that size.
    int GetDefaultColWidth() const { return FDefaultColWidth; }
    void SetDefaultColWidth(int width);
    int GetDefaultRowHeight() const { return FDefaultRowHeight; }
    void SetDefaultRowHeight(int height);
    // Out-of-range indexes raise EInvalidGridOperation.
    int GetColWidths(int col) const;
    void SetColWidths(int col, int width);
    int GetRowHeights(int row) const;
    void SetRowHeights(int row, int height);
    // Whether Tab stops in the column (all do at first).
    bool GetTabStops(int col) const;
    void SetTabStops(int col, bool stop);

    int GetGridLineWidth() const { return FGridLineWidth; }
    void SetGridLineWidth(int width);
    TColor GetFixedColor() const { return FFixedColor; }
    void SetFixedColor(TColor color);
    TGridOptions GetOptions() const { return FOptions; }
    void SetOptions(TGridOptions options);
    TScrollStyle GetScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle bars);
    TBorderStyle GetBorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle style);
    // With default drawing the grid fills each cell with its colours before
    // DrawCell and draws the fixed cells' edges and the focus frame after.
    bool GetDefaultDrawing() const { return FDefaultDrawing; }
    void SetDefaultDrawing(bool on);

    // ---- the current cell, the view and the selection
    int GetCol() const { return FCurrent.X; }
    void SetCol(int col);
    int GetRow() const { return FCurrent.Y; }
    void SetRow(int row);
    // The first scrolling column and row shown.
    int GetLeftCol() const { return FTopLeft.X; }
    void SetLeftCol(int col);
    int GetTopRow() const { return FTopLeft.Y; }
    void SetTopRow(int row);
    // How many scrolling columns (rows) are shown whole from LeftCol (TopRow).
    int GetVisibleColCount() const;
    int GetVisibleRowCount() const;
    TGridRect GetSelection() const;
    void SetSelection(const TGridRect& r);

    // ---- geometry, in client coordinates
    // The cell's area without its grid lines; empty when the cell is
    // scrolled out of view.
    TRect CellRect(int col, int row) const;
    // The cell at a point; -1 for a coordinate outside the cells.
    TGridCoord MouseCoord(int x, int y) const;
    void MouseToCell(int x, int y, int& col, int& row) const;

    // ---- rows and columns. Moving keeps each cell's text, size and tab
    // stop with it, and the current cell stays on the cell it was on.
    // Deleting keeps the current cell at its place (on the last one when
    // it was there).
    virtual void MoveColumn(int from, int to);
    virtual void MoveRow(int from, int to);
    virtual void DeleteColumn(int col);
    virtual void DeleteRow(int row);

    void InvalidateCell(int col, int row);
    void InvalidateCol(int col);
    void InvalidateRow(int row);
    void InvalidateGrid() { Invalidate(); }

    // ---- the editor
    bool GetEditorMode() const;
    void SetEditorMode(bool on);
    void ShowEditor();
    void HideEditor();
    // Reloads the editor from its cell and moves it onto the cell.
    void InvalidateEditor();
    TInplaceEdit* GetInplaceEditor() const { return FInplaceEdit; }
    // The cell the shown editor edits ({-1, -1} when it is hidden).
    TGridCoord GetEditorCell() const;

    TGridState GetGridState() const { return FGridState; }
    // The grid or its editor has the focus.
    bool GridFocused() const;

    // The scroll bar thumb's size in rows (columns): -1 (the start) sizes it
    // to the part that fits in the window; 0 gives the smallest thumb.
    void SetScrollPage(TScrollBarKind bar, int page);
    int GetScrollPage(TScrollBarKind bar) const { return FScrollPage[bar]; }

    void WndProc(TMessage& message) override;

protected:
    // Draws one cell; Rect is the cell without its grid lines.
    virtual void DrawCell(int col, int row, const TRect& rect, TGridDrawState state) = 0;
    // Whether the cell may become current.
    virtual bool SelectCell(int col, int row);
    virtual bool CanEditShow() const;
    virtual bool CanEditModify() const { return true; }
    virtual TInplaceEdit* CreateEditor();
    virtual std::string GetEditText(int col, int row);
    // Called as the editor's text changes.
    virtual void SetEditText(int col, int row, const std::string& value);
    virtual int GetEditLimit() const { return 0; }
    // After a column (row) was moved; cell data follows here.
    virtual void ColumnMoved(int from, int to);
    virtual void RowMoved(int from, int to);
    virtual void ColWidthsChanged();
    virtual void RowHeightsChanged();
    // After the column or row count changed.
    virtual void SizeChanged(int oldColCount, int oldRowCount);
    virtual void TopLeftChanged();

    void Paint() override;
    void KeyDown(uint16_t& key, TShiftState shift) override;
    void KeyPress(char& key) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void CreateParams(TCreateParams& params) override;
    void Resize() override;

    // Makes (Col, Row) current: SelectCell decides; the anchor follows
    // unless the selection is being extended; the view scrolls to it when
    // Show; Click fires when the cell changed.
    void FocusCell(int col, int row, bool moveAnchor, bool show = true);
    // The sizing a press at (x, y) would start (gsNormal when none).
    TGridState CalcSizingState(int x, int y, int* index = nullptr, int* start = nullptr) const;
    // Scrolls so that the cell is in view.
    void ClampInView(int col, int row);
    // Sets the current cell without events (the grid's own bookkeeping).
    void SetCurrentQuietly(int col, int row);
    // Starts editing with Ch typed into the editor (Backspace empties it).
    void ShowEditorChar(char ch);
    // Moves the shown editor onto its cell, or hides it when scrolled away.
    void UpdateEdit();

    TGridState FGridState = gsNormal;

private:
    friend class TInplaceEdit;
    struct TSizing {
        int Index = -1;
        int Start = 0;  // the client coordinate where the sized cell starts
    };
    struct TAxis;
    TAxis Cols() const;
    TAxis Rows() const;
    void CheckCol(int col) const;
    void CheckRow(int row) const;
    void ChangeCounts(int cols, int rows);
    int FixedWidth() const;
    int FixedHeight() const;
    int MaxLeftCol() const;
    int MaxTopRow() const;
    void SetTopLeft(int col, int row);
    void UpdateScrollRange();
    void Scroll(TScrollBarKind bar, int code, int pos);
    void MoveAdjust(int& pos, int from, int to) const;
    void DrawFocusFrame(const TRect& r);
    void EditorFocusChanged(bool gained);
    void GroupFocusChanged();

    int FColCount = 5;
    int FRowCount = 5;
    int FFixedCols = 1;
    int FFixedRows = 1;
    int FDefaultColWidth = 64;
    int FDefaultRowHeight = 24;
    std::vector<int> FColWidths;
    std::vector<int> FRowHeights;
    std::vector<bool> FTabStops;
    int FGridLineWidth = 1;
    TColor FFixedColor = clBtnFace;
    TGridOptions FOptions = DefaultGridOptions;
    TScrollStyle FScrollBars = ssBoth;
    TBorderStyle FBorderStyle = bsSingle;
    bool FDefaultDrawing = true;
    TGridCoord FCurrent{1, 1};
    TGridCoord FAnchor{1, 1};
    TGridCoord FTopLeft{1, 1};
    TSizing FSizing;
    int FScrollPage[2] = {-1, -1};
    bool FUpdatingScroll = false;
    bool FGroupFocus = false;
    TInplaceEdit* FInplaceEdit = nullptr;
    TGridCoord FEditCell{-1, -1};
    bool FEditorShown = false;
};

// ---------------------------------------------------------------- TDrawGrid

using TDrawCellEvent = std::function<void(TObject* sender, int col, int row, const TRect& rect, TGridDrawState state)>;
using TSelectCellEvent = std::function<void(TObject* sender, int col, int row, bool& canSelect)>;
using TGetEditEvent = std::function<void(TObject* sender, int col, int row, std::string& value)>;
using TSetEditEvent = std::function<void(TObject* sender, int col, int row, const std::string& value)>;
using TMovedEvent = std::function<void(TObject* sender, int fromIndex, int toIndex)>;

class TDrawGrid : public TCustomGrid {
public:
    explicit TDrawGrid(TComponent* owner) : TCustomGrid(owner) {}

    TDrawCellEvent OnDrawCell;
    TSelectCellEvent OnSelectCell;
    TGetEditEvent OnGetEditText;
    TSetEditEvent OnSetEditText;
    TMovedEvent OnColumnMoved;
    TMovedEvent OnRowMoved;
    TNotifyEvent OnTopLeftChanged;

protected:
    void DrawCell(int col, int row, const TRect& rect, TGridDrawState state) override;
    bool SelectCell(int col, int row) override;
    std::string GetEditText(int col, int row) override;
    void SetEditText(int col, int row, const std::string& value) override;
    void ColumnMoved(int from, int to) override;
    void RowMoved(int from, int to) override;
    void TopLeftChanged() override;
};

// ---------------------------------------------------------------- TStringGrid

class TStringGrid : public TDrawGrid {
public:
    explicit TStringGrid(TComponent* owner);

    // A cell outside the grid reads as empty; writing one raises
    // EInvalidGridOperation.
    const std::string& GetCells(int col, int row) const;
    void SetCells(int col, int row, std::string value);

    // Puts the rows First.. in a new order: row First + I receives what row
    // Order[I] held. Order must hold each of those rows once (else
    // EInvalidGridOperation). Row heights and the current cell stay where
    // they are.
    void PermuteRows(int first, const std::vector<int>& order);

protected:
    void DrawCell(int col, int row, const TRect& rect, TGridDrawState state) override;
    std::string GetEditText(int col, int row) override;
    void SetEditText(int col, int row, const std::string& value) override;
    void ColumnMoved(int from, int to) override;
    void RowMoved(int from, int to) override;
    void SizeChanged(int oldColCount, int oldRowCount) override;
    // The program (not the editor) changed a cell's text.
    virtual void CellWritten(int /*col*/, int /*row*/) {}

private:
    // Rows of cells; a row holds ColCount strings once anything was
    // written to it, none before.
    std::vector<std::vector<std::string>> FRows;
    bool FFromEditor = false;
};

// ---------------------------------------------------------------- TInplaceEdit

enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

// The editor a grid lays over its current cell. It writes its text through
// to the cell as it changes, hands the keys that move between cells to the
// grid, and restores the text the cell had when editing began on Escape.
// A descendant may keep a strip at the right for a button of its own
// (SetButtonWidth) and paint it in Paint.
class TInplaceEdit : public TEdit {
public:
    explicit TInplaceEdit(TCustomGrid* grid);
    TCustomGrid* GetGrid() const { return FGrid; }

    TEditCharCase GetCharCase() const { return FCharCase; }
    void SetCharCase(TEditCharCase c);
    int GetButtonWidth() const { return FButtonWidth; }
    void SetButtonWidth(int width);

    // Loads the text of the grid's current cell; the text then counts as
    // the one to restore.
    virtual void UpdateContents();
    // Types Ch as a key would (Backspace deletes the selection).
    void TypeChar(char ch);

protected:
    void CreateWnd() override;
    void KeyDown(uint16_t& key, TShiftState shift) override;
    void KeyPress(char& key) override;
    void Change() override;
    void WndProc(TMessage& message) override;
    // A chance for a descendant to take a typed character (completion);
    // true when it did.
    virtual bool EditChar(char ch);
    void SendKeyToGrid(uint16_t& key, TShiftState shift);
    void SendCharToGrid(char& key);

private:
    void ApplyButtonWidth();
    TCustomGrid* FGrid;
    TEditCharCase FCharCase = ecNormal;
    int FButtonWidth = 0;
    std::string FOriginal;
    bool FLoading = false;
};

// ---------------------------------------------------------------- TDropDownList

// A list of strings in a window of its own above every other, which never
// takes the focus: what drop-down editors open. Its bounds are screen
// coordinates. The editor that owns it hands it the keys.
class TDropDownList : public TCustomControl {
public:
    explicit TDropDownList(TComponent* owner);
    ~TDropDownList() override;

    TStringList& GetItems() { return FItems; }
    int GetItemIndex() const { return FItemIndex; }
    // Selects the item and scrolls it into view (-1: none).
    void SetItemIndex(int index);
    int GetTopIndex() const { return FTopIndex; }
    void SetTopIndex(int index);
    // At least the font's line height, so an item's text always fits.
    int GetItemHeight();
    void SetItemHeight(int height);
    bool GetIntegralHeight() const { return FIntegralHeight; }
    void SetIntegralHeight(bool on) { FIntegralHeight = on; }
    // The item at a client point; -1 below the last item.
    int ItemAtPos(int x, int y);
    int GetVisibleItemCount();
    // Sizes the window for Rows items at Width pixels (plus the border).
    void SetBoundsForRows(int left, int top, int width, int rows);

    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void Paint() override;
    void KeyDown(uint16_t& key, TShiftState shift) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void Resize() override;

private:
    void ItemsChanged();
    void UpdateScroll();
    TStringList FItems;
    int FItemIndex = -1;
    int FTopIndex = 0;
    int FItemHeight = 0;
    bool FIntegralHeight = false;
};

// ---------------------------------------------------------------- helpers

// The width of a vertical scroll bar (and of the buttons that look like one).
int VerticalScrollBarWidth();

// Fills R with the canvas brush (unless clear) and writes Text at (X, Y),
// clipped to R.
void TextRect(TCanvas& canvas, const TRect& r, int x, int y, std::string_view text);
// Writes Text into R broken at blanks so each line fits R's width (line
// breaks in the text break too, tabs expanded to every eighth average
// character width), each line aligned, clipped to R.
void WriteWrappedText(TCanvas& canvas, const TRect& r, std::string_view text, TAlignment alignment);

// Edges drawn inside R: a one-pixel raised edge (light top and left, dark
// bottom and right) or sunken one, a two-pixel raised button, or the flat
// frame of a pushed button.
enum TEdgeStyle { edRaised, edSunken, edButton, edButtonPushed };
void DrawEdge(TCanvas& canvas, const TRect& r, TEdgeStyle style);
