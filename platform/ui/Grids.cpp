/*
 * Implements a scrolling grid control with fixed header columns and rows, a current cell and an
 * anchor that bound the selection, an in-place line editor, a text grid that keeps strings row by
 * row, and a borderless drop-down list. Geometry for both directions goes through TAxis, which
 * Cols() and Rows() build fresh from the grid's fields, so each layout query sees the present
 * sizes, fixed counts and top-left cell. Changes to counts, sizes, the view or the current cell
 * feed into SetTopLeft, UpdateScrollRange, UpdateEdit and Invalidate, which keep the view clamped,
 * the scroll bars in step and the editor over the current cell. The editor loads its text through
 * GetEditText when its cell changes and writes each change back through SetEditText. Keys reach
 * the grid directly or are forwarded from the editor, and focus in the editor counts as focus in
 * the grid.
 */
#include "platform/ui/Grids.h"

#include <QApplication>
#include <QLayout>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <numeric>

#include "platform/core/ScopeExit.h"
#include "platform/ui/QtConvert.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiInternal.h"

namespace {

// Virtual key codes for the function keys run one after another, so F2 follows F1.
constexpr uint16_t VK_F2 = VK_F1 + 1;

// The widget that has the keyboard focus for Control's window: the
// application's focus widget, or while the program is not active, the one
// its window will give the focus back to.
QWidget* FocusWidgetFor(TWinControl& control) {
    // Without a window there is nothing to ask, and a null result reads as "not focused" in
    // FocusWithin.
    if (!control.HandleAllocated()) return nullptr;
    auto* w = static_cast<QWidget*>(control.GetHandle());
    // Qt returns no application focus widget while the program is inactive, so the window's
    // remembered focus widget is used instead.
    if (QWidget* f = QApplication::focusWidget()) return f;
    return w->window()->focusWidget();
}

bool FocusWithin(TWinControl& control) {
    QWidget* f = FocusWidgetFor(control);
    if (!f) return false;
    auto* w = static_cast<QWidget*>(control.GetHandle());
    // Counts the control itself or any widget below it, which includes the in-place editor
    // parented to a grid.
    return f == w || w->isAncestorOf(f);
}

// The slider position of a control's scroll bar (the scroll messages carry
// only 16 bits of it).
bool SliderPosition(TWinControl& control, TScrollBarKind kind, int& pos) {
    if (!control.HandleAllocated()) return false;
    auto* w = static_cast<QWidget*>(control.GetHandle());
    // Only direct children are searched, so the scroll bars of nested child controls are not taken
    // for the control's own.
    for (QScrollBar* b : w->findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly))
        if (b->orientation() == (kind == sbVertical ? Qt::Vertical : Qt::Horizontal)) {
            // The widget's slider position is a full int and replaces the truncated value taken
            // from the message.
            pos = b->sliderPosition();
            return true;
        }
    return false;
}

// Lines of the grid's own look.
constexpr TColor FixedLineColor = clBlack;
constexpr TColor LineColor = clSilver;

}  // namespace

// One direction of the grid, columns or rows: their sizes, how many are
// fixed, the first scrolling one shown, the grid line's width and the
// client area's extent. The arithmetic of the view is the same both ways.
struct TCustomGrid::TAxis {
    // A reference into the grid's own vector, so an axis is only valid while that vector is
    // unchanged; Cols() and Rows() build a new one for each query.
    const std::vector<int>& Sizes;
    int Fixed;
    int First;
    // Width of the grid line that follows every cell, fixed or scrolling.
    int Line;
    // Client extent along this direction, in pixels, counted from the client's left or top.
    int Room;

    int Count() const { return int(Sizes.size()); }
    // A cell's size plus the line after it; a 64-pixel column with a 1-pixel line steps 65.
    int Step(int i) const { return Sizes[size_t(i)] + Line; }
    int FixedExtent() const {
        int e = 0;
        for (int i = 0; i < Fixed; ++i) e += Step(i);
        return e;
    }
    // The smallest first scrolling cell from which Target still shows whole
    // (the first scrolling one when nothing fits).
    int FirstShowing(int target) const {
        // Walks back from Target while the cells before it still fit in the room left after the
        // fixed cells. With room 200, fixed extent 65 and steps of 65, target 5 uses 65, then cell
        // 4 brings it to 130, and cell 3 would make 195 > 135, so 4 comes back. When Target alone
        // does not fit, Target comes back; a target below Fixed gives Fixed.
        int room = Room - FixedExtent();
        int i = target;
        int used = Step(i);
        while (i > Fixed && used + Step(i - 1) <= room) used += Step(--i);
        return std::max(i, Fixed);
    }
    // How many scrolling cells show whole from First.
    int WholeCount() const {
        int room = Room - FixedExtent();
        int n = 0;
        // The room is charged with each cell's step, line included, and counting stops at the
        // first cell that overruns it, so a partly shown last cell does not count.
        for (int i = First; i < Count() && (room -= Step(i)) >= 0; ++i) ++n;
        return n;
    }
    // Where the cell starts; -1 when it is scrolled out of view.
    int Start(int i) const {
        // Scrolling cells before First are scrolled off the view.
        if (i >= Fixed && i < First) return -1;
        int p = 0;
        if (i < Fixed) {
            for (int k = 0; k < i; ++k) p += Step(k);
        } else {
            p = FixedExtent();
            // Summing stops once past the client edge, so a cell far beyond the view comes back -1
            // without adding up every cell up to it.
            for (int k = First; k < i && p < Room; ++k) p += Step(k);
        }
        // This also gives -1 for a fixed cell that starts outside the client area.
        return p < Room ? p : -1;
    }
    // The cell at a position (its grid line counts with it); -1 outside.
    int At(int p) const {
        // Fixed cells are searched first and then scrolling cells from First. A position on a grid
        // line belongs to the cell before it: with steps of 65, p = 64 is cell 0 and p = 65 is
        // cell 1.
        if (p < 0 || p >= Room) return -1;
        int pos = 0;
        for (int i = 0; i < Fixed; ++i)
            if (p < (pos += Step(i))) return i;
        for (int i = First; i < Count() && pos < Room; ++i)
            if (p < (pos += Step(i))) return i;
        return -1;
    }
    // The shown cell whose far edge lies within Slack of P, and where that
    // cell starts; -1 when there is none.
    int EdgeNear(int p, int slack, int& start) const {
        int pos = 0;
        auto test = [&](int i) {
            start = pos;
            pos += Step(i);
            return std::abs(p - (pos - Line)) <= slack;
        };
        for (int i = 0; i < Fixed; ++i)
            if (test(i)) return i;
        // Uses <= so that the edge of a cell ending exactly at the client edge can still be found.
        for (int i = First; i < Count() && pos <= Room; ++i)
            if (test(i)) return i;
        return -1;
    }
};

TCustomGrid::TAxis TCustomGrid::Cols() const {
    // Built from the current fields on each call; the axis holds a reference to FColWidths, not a
    // copy.
    return TAxis{FColWidths, FFixedCols, FTopLeft.X, FGridLineWidth, GetClientWidth()};
}

TCustomGrid::TAxis TCustomGrid::Rows() const {
    return TAxis{FRowHeights, FFixedRows, FTopLeft.Y, FGridLineWidth, GetClientHeight()};
}

// ---------------------------------------------------------------- helpers

int VerticalScrollBarWidth() {
    // Makes sure the toolkit and its style exist, so this works before any window is created.
    ui_internal::EnsureToolkit();
    // The style's scroll bar extent, used as the width of a vertical scroll bar.
    return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

void TextRect(TCanvas& canvas, const TRect& r, int x, int y, std::string_view text) {
    // An empty rectangle draws nothing, not even the background.
    if (r.IsEmpty()) return;
    // Fills with the canvas's current brush, then draws the text without a background and clipped
    // to R, so text wider than a cell is cut at its edge. The brush style is put back afterwards.
    canvas.FillRect(r);
    TBrushStyle old = canvas.GetBrush().GetStyle();
    canvas.GetBrush().SetStyle(bsClear);
    canvas.SetClipRect(r);
    canvas.TextOut(x, y, text);
    canvas.ResetClip();
    canvas.GetBrush().SetStyle(old);
}

void WriteWrappedText(TCanvas& canvas, const TRect& r, std::string_view text, TAlignment alignment) {
    if (r.IsEmpty()) return;
    int width = r.Width();
    // Tab stops fall every eight average character widths; the floor of 1 keeps the divisions in
    // expand away from zero.
    int tab = std::max(1, canvas.GetTextMetrics().AveCharWidth * 8);
    // Tabs become blanks up to the next stop, measured as the line grows.
    auto expand = [&](std::string_view s) {
        std::string out;
        for (char c : s) {
            if (c != '\t') {
                out += c;
                continue;
            }
            int w = canvas.TextWidth(out);
            // The next stop strictly after the current width. With tab 56, a width of 30 gives 56
            // and a width of 56 gives 112, so a tab always moves forward.
            int next = (w / tab + 1) * tab;
            // At least one blank is added, then more until the measured width reaches the stop.
            do out += ' ';
            while (canvas.TextWidth(out) < next);
        }
        return out;
    };
    std::vector<std::string> lines;
    size_t start = 0;
    // The <= makes text ending in a line break yield a final empty line, and empty text yield one
    // empty line.
    while (start <= text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        std::string para = expand(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        // Break the paragraph at blanks; a word wider than the box stands
        // on its own line and is clipped.
        std::string line;
        size_t i = 0;
        while (i < para.size()) {
            size_t j = para.find(' ', i);
            // Each word keeps its trailing blank, so blanks sit at the end of a line and are
            // trimmed off before measuring.
            std::string word = para.substr(i, j == std::string::npos ? std::string::npos : j - i + 1);
            i = j == std::string::npos ? para.size() : j + 1;
            std::string trial = line + word;
            // The first word on an empty line is always accepted, which is how a word wider than
            // the box gets a line of its own.
            if (!line.empty() && canvas.TextWidth(TrimRight(trial)) > width) {
                lines.push_back(TrimRight(line));
                line = word;
            } else {
                line = trial;
            }
        }
        lines.push_back(TrimRight(line));
        if (end == std::string_view::npos) break;
        // A CR LF pair counts as one break; a lone CR or LF counts as one.
        start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
    }
    // Line height is measured on a sample with both an ascender and a descender.
    int h = canvas.TextHeight("Wg");
    TBrushStyle old = canvas.GetBrush().GetStyle();
    canvas.GetBrush().SetStyle(bsClear);
    canvas.SetClipRect(r);
    int y = r.Top;
    for (const std::string& l : lines) {
        // Lines starting below the box are not drawn; the clip cuts off a line that only partly
        // fits.
        if (y >= r.Bottom) break;
        int w = canvas.TextWidth(l);
        // Centring uses the box width, so a line wider than the box starts left of r.Left. With
        // width 100 and a 40-pixel line, x is r.Left + 30.
        int x = alignment == taRightJustify ? r.Right - w : alignment == taCenter ? r.Left + (width - w) / 2 : r.Left;
        canvas.TextOut(x, y, l);
        y += h;
    }
    canvas.ResetClip();
    canvas.GetBrush().SetStyle(old);
}

void DrawEdge(TCanvas& canvas, const TRect& r, TEdgeStyle style) {
    if (r.IsEmpty()) return;
    TColor oldPen = canvas.GetPen().GetColor();
    // Draws the light colour down the left and along the top, then the dark colour down the right
    // and along the bottom, on the last pixels inside R, since Right and Bottom are exclusive.
    auto frame = [&](const TRect& f, TColor light, TColor dark) {
        canvas.GetPen().SetColor(light);
        canvas.MoveTo(f.Left, f.Bottom - 1);
        canvas.LineTo(f.Left, f.Top);
        canvas.LineTo(f.Right - 1, f.Top);
        canvas.GetPen().SetColor(dark);
        canvas.LineTo(f.Right - 1, f.Bottom - 1);
        canvas.LineTo(f.Left - 1, f.Bottom - 1);
    };
    switch (style) {
        case edRaised: frame(r, clBtnHighlight, clBtnShadow); break;
        case edSunken: frame(r, clBtnShadow, clBtnHighlight); break;
        // A two-pixel bevel: an outer frame in 3D light and dark shadow, and an inner one a pixel
        // in with highlight and shadow.
        case edButton:
            frame(r, cl3DLight, cl3DDkShadow);
            frame(Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1), clBtnHighlight, clBtnShadow);
            break;
        // A pushed button gets a flat shadow frame on all four sides.
        case edButtonPushed: frame(r, clBtnShadow, clBtnShadow); break;
    }
    // Only the pen colour was changed, so only the pen colour is put back.
    canvas.GetPen().SetColor(oldPen);
}

// ---------------------------------------------------------------- TCustomGrid

TCustomGrid::TCustomGrid(TComponent* owner) : TCustomControl(owner) {
    // Paint fills the whole client area, including the area past the last cell, which matches the
    // opaque style.
    FControlStyle = csCaptureMouse | csOpaque | csDoubleClicks;
    FTabStop = true;
    FColor = clWindow;
    FFont.SetName(DefaultFontName);
    // Keeps the sizes invariant that ChangeCounts maintains: FColWidths and FTabStops hold
    // FColCount entries, and FRowHeights holds FRowCount.
    FColWidths.assign(size_t(FColCount), FDefaultColWidth);
    FRowHeights.assign(size_t(FRowCount), FDefaultRowHeight);
    FTabStops.assign(size_t(FColCount), true);
    // Default size of a new grid is 320 by 120.
    SetBounds(0, 0, 320, 120);
}

TCustomGrid::~TCustomGrid() {
    // The editor calls back into the grid while it goes; it goes first.
    TInplaceEdit* edit = FInplaceEdit;
    // UpdateEdit and HideEditor test these two fields, so a call from the editor while it is being
    // deleted leaves it alone.
    FInplaceEdit = nullptr;
    FEditorShown = false;
    delete edit;
}

void TCustomGrid::CheckCol(int col) const {
    // Fixed columns are valid indices here; callers that need a scrolling column check that on
    // their own.
    if (col < 0 || col >= FColCount) throw EInvalidGridOperation(SGridIndexOutOfRange);
}

void TCustomGrid::CheckRow(int row) const {
    if (row < 0 || row >= FRowCount) throw EInvalidGridOperation(SGridIndexOutOfRange);
}

void TCustomGrid::CreateParams(TCreateParams& params) {
    TCustomControl::CreateParams(params);
    // The scroll bars are window styles, so changing FScrollBars needs a new window, as
    // SetScrollBars does.
    if (FScrollBars == ssVertical || FScrollBars == ssBoth) params.Style |= WS_VSCROLL;
    if (FScrollBars == ssHorizontal || FScrollBars == ssBoth) params.Style |= WS_HSCROLL;
    if (FBorderStyle == bsSingle) {
        // A single border becomes a sunken client edge under 3D and a plain line otherwise.
        if (FCtl3D) params.ExStyle |= WS_EX_CLIENTEDGE;
        else params.Style |= WS_BORDER;
    }
}

// ---- dimensions

void TCustomGrid::ChangeCounts(int cols, int rows) {
    int oldCols = FColCount, oldRows = FRowCount;
    // Unchanged counts cause no relayout, notification or Click.
    if (cols == oldCols && rows == oldRows) return;
    FColCount = cols;
    FRowCount = rows;
    // New columns and rows get the default size and a tab stop; shrinking drops entries from the
    // end.
    FColWidths.resize(size_t(cols), FDefaultColWidth);
    FTabStops.resize(size_t(cols), true);
    FRowHeights.resize(size_t(rows), FDefaultRowHeight);
    // The current cell, the anchor and the view stay inside the grid; the
    // grid's data shrinks with it before anyone hears of the move.
    TGridCoord old = FCurrent;
    FCurrent.X = std::min(FCurrent.X, cols - 1);
    FCurrent.Y = std::min(FCurrent.Y, rows - 1);
    FAnchor.X = std::min(FAnchor.X, cols - 1);
    FAnchor.Y = std::min(FAnchor.Y, rows - 1);
    // std::clamp needs FFixedCols <= cols - 1 and FFixedRows <= rows - 1, which SetColCount and
    // SetRowCount ensure by lowering the fixed count first.
    FTopLeft.X = std::clamp(FTopLeft.X, FFixedCols, cols - 1);
    FTopLeft.Y = std::clamp(FTopLeft.Y, FFixedRows, rows - 1);
    // The editor is hidden before SizeChanged drops the data it shows.
    if (FEditorShown && (FEditCell.X >= cols || FEditCell.Y >= rows)) HideEditor();
    // Subclasses resize their storage here, before SetTopLeft, UpdateEdit or Click can read cells
    // of the new size.
    SizeChanged(oldCols, oldRows);
    // MaxLeftCol and MaxTopRow depend on the new counts, so the view is clamped again through
    // SetTopLeft.
    SetTopLeft(FTopLeft.X, FTopLeft.Y);
    UpdateScrollRange();
    Invalidate();
    // The editor refresh and Click happen only when the clamps moved the current cell: with 10
    // rows and row 9 current, shrinking to 5 rows makes row 4 current and fires Click.
    if (FCurrent != old) {
        UpdateEdit();
        Click();
    }
}

void TCustomGrid::SetColCount(int count) {
    // A grid keeps at least one column.
    count = std::max(1, count);
    // The fixed count is lowered so that one scrolling column remains: 3 fixed columns and a count
    // of 2 leave 1 fixed.
    if (count <= FFixedCols) FFixedCols = count - 1;
    ChangeCounts(count, FRowCount);
}

void TCustomGrid::SetRowCount(int count) {
    count = std::max(1, count);
    if (count <= FFixedRows) FFixedRows = count - 1;
    ChangeCounts(FColCount, count);
}

void TCustomGrid::SetFixedCols(int count) {
    if (count < 0) throw EInvalidGridOperation(SGridIndexOutOfRange);
    // At least one scrolling column must remain.
    if (count >= FColCount) throw EInvalidGridOperation(SFixedColTooBig);
    FFixedCols = count;
    // A current cell now inside the fixed area moves to the first scrolling column, and the anchor
    // moves with it; the view is settled by SetTopLeft on the next line.
    if (FCurrent.X < count) FocusCell(count, FCurrent.Y, true, false);
    SetTopLeft(std::max(FTopLeft.X, count), FTopLeft.Y);
    UpdateScrollRange();
    Invalidate();
}

void TCustomGrid::SetFixedRows(int count) {
    if (count < 0) throw EInvalidGridOperation(SGridIndexOutOfRange);
    if (count >= FRowCount) throw EInvalidGridOperation(SFixedRowTooBig);
    FFixedRows = count;
    if (FCurrent.Y < count) FocusCell(FCurrent.X, count, true, false);
    SetTopLeft(FTopLeft.X, std::max(FTopLeft.Y, count));
    UpdateScrollRange();
    Invalidate();
}

void TCustomGrid::SetDefaultColWidth(int width) {
    FDefaultColWidth = std::max(0, width);
    // Every column, including one sized on its own, is reset to the new default.
    std::fill(FColWidths.begin(), FColWidths.end(), FDefaultColWidth);
    ColWidthsChanged();
}

void TCustomGrid::SetDefaultRowHeight(int height) {
    FDefaultRowHeight = std::max(0, height);
    std::fill(FRowHeights.begin(), FRowHeights.end(), FDefaultRowHeight);
    RowHeightsChanged();
}

int TCustomGrid::GetColWidths(int col) const {
    CheckCol(col);
    return FColWidths[size_t(col)];
}

void TCustomGrid::SetColWidths(int col, int width) {
    CheckCol(col);
    // Negative widths become 0; an unchanged width skips the relayout.
    width = std::max(0, width);
    if (FColWidths[size_t(col)] == width) return;
    FColWidths[size_t(col)] = width;
    ColWidthsChanged();
}

int TCustomGrid::GetRowHeights(int row) const {
    CheckRow(row);
    return FRowHeights[size_t(row)];
}

void TCustomGrid::SetRowHeights(int row, int height) {
    CheckRow(row);
    height = std::max(0, height);
    if (FRowHeights[size_t(row)] == height) return;
    FRowHeights[size_t(row)] = height;
    RowHeightsChanged();
}

bool TCustomGrid::GetTabStops(int col) const {
    CheckCol(col);
    return FTabStops[size_t(col)];
}

void TCustomGrid::SetTabStops(int col, bool stop) {
    CheckCol(col);
    // Only Tab navigation in KeyDown reads the stops, so nothing is repainted.
    FTabStops[size_t(col)] = stop;
}

void TCustomGrid::SetGridLineWidth(int width) {
    FGridLineWidth = std::max(0, width);
    // ColWidthsChanged does the same relayout as RowHeightsChanged, so one call covers the line
    // width in both directions.
    ColWidthsChanged();
}

void TCustomGrid::SetFixedColor(TColor color) {
    FFixedColor = color;
    Invalidate();
}

void TCustomGrid::SetOptions(TGridOptions options) {
    if (options == FOptions) return;
    FOptions = options;
    // Turning editing off or turning row select on hides the editor; otherwise the always-shown
    // editor appears if the grid has focus.
    if (!(options & goEditing) || (options & goRowSelect)) HideEditor();
    else if ((options & goAlwaysShowEditor) && GridFocused()) ShowEditor();
    // Row select collapses the anchor's column onto the current one; GetSelection then spans all
    // scrolling columns anyway.
    if (options & goRowSelect) FAnchor.X = FCurrent.X;
    Invalidate();
}

void TCustomGrid::SetScrollBars(TScrollStyle bars) {
    if (bars == FScrollBars) return;
    FScrollBars = bars;
    // Scroll bars and border are window styles, so the window is rebuilt before the range is set
    // again.
    RecreateWnd();
    UpdateScrollRange();
}

void TCustomGrid::SetBorderStyle(TBorderStyle style) {
    if (style == FBorderStyle) return;
    FBorderStyle = style;
    RecreateWnd();
    UpdateScrollRange();
}

void TCustomGrid::SetDefaultDrawing(bool on) {
    FDefaultDrawing = on;
    Invalidate();
}

void TCustomGrid::ColWidthsChanged() {
    // MaxLeftCol and MaxTopRow depend on the sizes, so the view is clamped again; UpdateEdit moves
    // the editor onto the cell's new rectangle.
    SetTopLeft(FTopLeft.X, FTopLeft.Y);
    UpdateScrollRange();
    UpdateEdit();
    Invalidate();
}

void TCustomGrid::RowHeightsChanged() {
    SetTopLeft(FTopLeft.X, FTopLeft.Y);
    UpdateScrollRange();
    UpdateEdit();
    Invalidate();
}

// Hook for subclasses, called by ChangeCounts with the old counts after the new ones are in place;
// empty here.
void TCustomGrid::SizeChanged(int, int) {}

// Hook called by SetTopLeft after the view has moved; empty here.
void TCustomGrid::TopLeftChanged() {}

// ---- geometry

int TCustomGrid::FixedWidth() const { return Cols().FixedExtent(); }

int TCustomGrid::FixedHeight() const { return Rows().FixedExtent(); }

// The first scrolling column (row) from which every one to the last fits.
int TCustomGrid::MaxLeftCol() const { return Cols().FirstShowing(FColCount - 1); }

int TCustomGrid::MaxTopRow() const { return Rows().FirstShowing(FRowCount - 1); }

int TCustomGrid::GetVisibleColCount() const { return Cols().WholeCount(); }

int TCustomGrid::GetVisibleRowCount() const { return Rows().WholeCount(); }

TRect TCustomGrid::CellRect(int col, int row) const {
    // An empty rectangle stands for "not shown" throughout: out of range, or scrolled off.
    if (col < 0 || col >= FColCount || row < 0 || row >= FRowCount) return TRect{};
    int x = Cols().Start(col), y = Rows().Start(row);
    if (x < 0 || y < 0) return TRect{};
    // The rectangle leaves out the grid lines and may reach past the client edge for a partly
    // shown cell.
    return Bounds(x, y, FColWidths[size_t(col)], FRowHeights[size_t(row)]);
}

TGridCoord TCustomGrid::MouseCoord(int x, int y) const {
    TGridCoord c{Cols().At(x), Rows().At(y)};
    // Both coordinates are -1 when either one misses, so callers test just one.
    if (c.X < 0 || c.Y < 0) return TGridCoord{-1, -1};
    return c;
}

void TCustomGrid::MouseToCell(int x, int y, int& col, int& row) const {
    TGridCoord c = MouseCoord(x, y);
    col = c.X;
    row = c.Y;
}

TGridState TCustomGrid::CalcSizingState(int x, int y, int* index, int* start) const {
    // The edge can be grabbed from 3 pixels on either side.
    const int slack = 3;
    int i = -1, begin = 0;
    TGridState state = gsNormal;
    // Column edges can only be grabbed within the fixed rows, and row edges only within the fixed
    // columns; where both apply, column sizing wins. With column 0 at width 64, x = 66 in a header
    // row gives index 0 and start 0.
    if ((FOptions & goColSizing) && y >= 0 && y < FixedHeight() && (i = Cols().EdgeNear(x, slack, begin)) >= 0)
        state = gsColSizing;
    else if ((FOptions & goRowSizing) && x >= 0 && x < FixedWidth() && (i = Rows().EdgeNear(y, slack, begin)) >= 0)
        state = gsRowSizing;
    // The out parameters are written only when a sizing state was found.
    if (state != gsNormal) {
        if (index) *index = i;
        if (start) *start = begin;
    }
    return state;
}

// ---- the current cell and the view

TGridRect TCustomGrid::GetSelection() const {
    // The anchor and the current cell can lie in either order; the rectangle is normalised.
    TGridRect r{std::min(FAnchor.X, FCurrent.X), std::min(FAnchor.Y, FCurrent.Y), std::max(FAnchor.X, FCurrent.X),
                std::max(FAnchor.Y, FCurrent.Y)};
    // Row select widens the selection to every scrolling column.
    if (FOptions & goRowSelect) {
        r.Left = FFixedCols;
        r.Right = FColCount - 1;
    }
    return r;
}

void TCustomGrid::SetSelection(const TGridRect& r) {
    TGridCoord anchor{r.Left, r.Top};
    // FocusCell checks the bottom-right corner and makes it current, moving the anchor there; the
    // top-left corner then replaces the anchor after its own checks.
    FocusCell(r.Right, r.Bottom, true);
    CheckCol(anchor.X);
    CheckRow(anchor.Y);
    if (anchor.X < FFixedCols || anchor.Y < FFixedRows) throw EInvalidGridOperation(SGridIndexOutOfRange);
    FAnchor = anchor;
    Invalidate();
}

void TCustomGrid::SetCol(int col) {
    // Setting the same column again causes no move and no Click.
    if (col != FCurrent.X) FocusCell(col, FCurrent.Y, true);
}

void TCustomGrid::SetRow(int row) {
    if (row != FCurrent.Y) FocusCell(FCurrent.X, row, true);
}

void TCustomGrid::SetLeftCol(int col) { SetTopLeft(col, FTopLeft.Y); }

void TCustomGrid::SetTopRow(int row) { SetTopLeft(FTopLeft.X, row); }

void TCustomGrid::SetTopLeft(int col, int row) {
    // Clamps between the first scrolling cell and the latest first cell that still shows the last
    // one whole: with MaxTopRow 15, asking for row 30 gives 15.
    col = std::clamp(col, FFixedCols, MaxLeftCol());
    row = std::clamp(row, FFixedRows, MaxTopRow());
    // An unchanged view sends no notification.
    if (col == FTopLeft.X && row == FTopLeft.Y) return;
    FTopLeft = TGridCoord{col, row};
    UpdateScrollRange();
    Invalidate();
    UpdateEdit();
    TopLeftChanged();
}

void TCustomGrid::ClampInView(int col, int row) {
    // Without a window and with no width there is no room to lay out against.
    if (!HandleAllocated() && GetClientWidth() <= 0) return;
    int left = FTopLeft.X, top = FTopLeft.Y;
    // A cell left of the view becomes the first one; a cell to the right moves the view only as
    // far as needed to show it whole, never back. With the left column at 5, column 3 gives 3, and
    // column 12 gives FirstShowing(12), say 9. Fixed cells are always shown and leave the view
    // alone.
    if (col >= FFixedCols) left = col < left ? col : std::max(left, Cols().FirstShowing(col));
    if (row >= FFixedRows) top = row < top ? row : std::max(top, Rows().FirstShowing(row));
    SetTopLeft(left, top);
}

// Hook that can veto a move of the current cell by returning false; allows every move here.
bool TCustomGrid::SelectCell(int, int) { return true; }

void TCustomGrid::FocusCell(int col, int row, bool moveAnchor, bool show) {
    CheckCol(col);
    CheckRow(row);
    // Fixed cells cannot become current.
    if (col < FFixedCols || row < FFixedRows) throw EInvalidGridOperation(SGridIndexOutOfRange);
    // A veto leaves the grid untouched.
    if (!SelectCell(col, row)) return;
    TGridCoord target{col, row};
    bool changed = target != FCurrent;
    // A shown editor is hidden before the move unless it is always shown; in that case UpdateEdit
    // later carries it to the new cell.
    if (changed && FEditorShown && !(FOptions & goAlwaysShowEditor)) HideEditor();
    TGridRect before = GetSelection();
    FCurrent = target;
    // Without range select the anchor always follows, so the selection is the single current cell.
    if (moveAnchor || !(FOptions & goRangeSelect)) FAnchor = FCurrent;
    TGridRect after = GetSelection();
    // The old and the new selection are repainted row by row, and a selection of 64 rows or more
    // repaints the whole client area.
    for (const TGridRect& s : {before, after})
        if (s.Bottom - s.Top < 64)
            for (int r = s.Top; r <= s.Bottom; ++r) InvalidateRow(r);
        else Invalidate();
    if (show) ClampInView(col, row);
    // UpdateEdit reloads the editor when its cell differs from the new current one.
    if (FEditorShown) UpdateEdit();
    else if ((FOptions & goAlwaysShowEditor) && GridFocused()) ShowEditor();
    if (changed) Click();
}

void TCustomGrid::SetCurrentQuietly(int col, int row) {
    // Clamps instead of throwing, skips SelectCell and Click, and collapses the selection onto the
    // cell.
    col = std::clamp(col, FFixedCols, FColCount - 1);
    row = std::clamp(row, FFixedRows, FRowCount - 1);
    FCurrent = FAnchor = TGridCoord{col, row};
    Invalidate();
    UpdateEdit();
}

// ---- moving and deleting

void TCustomGrid::MoveAdjust(int& pos, int from, int to) const {
    // Where an index ends up after one element moves from From to To. Moving 2 to 5: index 2
    // becomes 5, and 3 to 5 become 2 to 4. Moving 5 to 2: index 5 becomes 2, and 2 to 4 become 3
    // to 5.
    if (pos == from) pos = to;
    else if (from < to && pos > from && pos <= to) --pos;
    else if (from > to && pos >= to && pos < from) ++pos;
}

void TCustomGrid::MoveColumn(int from, int to) {
    CheckCol(from);
    CheckCol(to);
    if (from == to) return;
    auto rotate = [&](auto& v) {
        // The rotation takes the element at From to To and shifts the ones between by one: widths
        // [a,b,c,d] moved 0 to 2 become [b,c,a,d].
        if (from < to) std::rotate(v.begin() + from, v.begin() + from + 1, v.begin() + to + 1);
        else std::rotate(v.begin() + to, v.begin() + from, v.begin() + from + 1);
    };
    rotate(FColWidths);
    rotate(FTabStops);
    MoveAdjust(FCurrent.X, from, to);
    MoveAdjust(FAnchor.X, from, to);
    // An edit cell of -1 means no editor and is left alone.
    if (FEditCell.X >= 0) MoveAdjust(FEditCell.X, from, to);
    // Subclasses move their data before the repaint and before UpdateEdit reloads the editor.
    ColumnMoved(from, to);
    Invalidate();
    UpdateEdit();
}

void TCustomGrid::MoveRow(int from, int to) {
    CheckRow(from);
    CheckRow(to);
    if (from == to) return;
    if (from < to) std::rotate(FRowHeights.begin() + from, FRowHeights.begin() + from + 1, FRowHeights.begin() + to + 1);
    else std::rotate(FRowHeights.begin() + to, FRowHeights.begin() + from, FRowHeights.begin() + from + 1);
    MoveAdjust(FCurrent.Y, from, to);
    MoveAdjust(FAnchor.Y, from, to);
    if (FEditCell.Y >= 0) MoveAdjust(FEditCell.Y, from, to);
    RowMoved(from, to);
    Invalidate();
    UpdateEdit();
}

void TCustomGrid::ColumnMoved(int, int) {}

void TCustomGrid::RowMoved(int, int) {}

void TCustomGrid::DeleteColumn(int col) {
    CheckCol(col);
    // The only column cannot be deleted.
    if (FColCount == 1) throw EInvalidGridOperation(SGridIndexOutOfRange);
    // An editor on the doomed column is hidden first so it does not stay on a removed cell.
    if (FEditorShown && FEditCell.X == col) HideEditor();
    TGridCoord cur = FCurrent;
    // The column is moved to the end and then the count is cut, so SizeChanged drops it. Deleting
    // column 2 of 5 while it is current: the move takes the current column to 4, the shrink clamps
    // it to 3, and the next step sets it to min(2, 3) = 2.
    MoveColumn(col, FColCount - 1);
    SetColCount(FColCount - 1);
    // The cell that moved into the deleted one's place becomes current.
    if (cur.X == col) SetCurrentQuietly(std::min(col, FColCount - 1), FCurrent.Y);
}

void TCustomGrid::DeleteRow(int row) {
    CheckRow(row);
    if (FRowCount == 1) throw EInvalidGridOperation(SGridIndexOutOfRange);
    if (FEditorShown && FEditCell.Y == row) HideEditor();
    TGridCoord cur = FCurrent;
    MoveRow(row, FRowCount - 1);
    SetRowCount(FRowCount - 1);
    if (cur.Y == row) SetCurrentQuietly(FCurrent.X, std::min(row, FRowCount - 1));
}

// ---- invalidation

void TCustomGrid::InvalidateCell(int col, int row) {
    TRect r = CellRect(col, row);
    if (r.IsEmpty()) return;
    // Widened by the line width to cover the lines drawn right of and below the cell.
    InvalidateRect(Rect(r.Left, r.Top, r.Right + FGridLineWidth, r.Bottom + FGridLineWidth));
}

void TCustomGrid::InvalidateCol(int col) {
    // Any shown row gives the column's left and right edges; the repaint then spans the full
    // client height.
    TRect r = CellRect(col, FFixedRows > 0 ? 0 : FTopLeft.Y);
    if (r.IsEmpty()) return;
    InvalidateRect(Rect(r.Left, 0, r.Right + FGridLineWidth, GetClientHeight()));
}

void TCustomGrid::InvalidateRow(int row) {
    TRect r = CellRect(FFixedCols > 0 ? 0 : FTopLeft.X, row);
    if (r.IsEmpty()) return;
    InvalidateRect(Rect(0, r.Top, GetClientWidth(), r.Bottom + FGridLineWidth));
}

// ---- scroll bars

void TCustomGrid::SetScrollPage(TScrollBarKind bar, int page) {
    // A negative page makes UpdateScrollRange work it out from how many cells fit.
    if (FScrollPage[bar] == page) return;
    FScrollPage[bar] = page;
    UpdateScrollRange();
}

void TCustomGrid::UpdateScrollRange() {
    // SetScrollInfo can resize the client area and come back here through WM_SIZE or Resize; the
    // flag stops that recursion.
    if (FUpdatingScroll) return;
    FUpdatingScroll = true;
    // A bar that appears or goes changes the room for cells; settle.
    for (int pass = 0; pass < 3; ++pass) {
        TRect before = GetClientRect();
        for (TScrollBarKind k : {sbVertical, sbHorizontal}) {
            bool wanted = k == sbVertical ? (FScrollBars == ssVertical || FScrollBars == ssBoth)
                                          : (FScrollBars == ssHorizontal || FScrollBars == ssBoth);
            if (!wanted) continue;
            int fixed = k == sbVertical ? FFixedRows : FFixedCols;
            int count = k == sbVertical ? FRowCount : FColCount;
            // Scroll positions count scrolling cells past the fixed ones, so offset 0 has the
            // first scrolling cell at the top.
            int maxOffset = (k == sbVertical ? MaxTopRow() : MaxLeftCol()) - fixed;
            int pos = (k == sbVertical ? FTopLeft.Y : FTopLeft.X) - fixed;
            // A computed page is the number of cells shown at the last position. With 30 rows, 1
            // fixed and MaxTopRow 21: maxOffset 20, page 30 - 1 - 20 = 9, Max 20 + 9 - 1 = 28, so
            // the thumb covers positions 0 to 20.
            int page = FScrollPage[k] < 0 ? count - fixed - maxOffset : FScrollPage[k];
            TScrollInfo si;
            si.Min = 0;
            si.Page = page;
            si.Max = page > 0 ? maxOffset + page - 1 : maxOffset;
            si.Pos = std::clamp(pos, 0, maxOffset);
            // When every scrolling cell fits, the bar gets an empty TScrollInfo.
            if (maxOffset == 0) si = TScrollInfo{};
            SetScrollInfo(k, si);
        }
        // The loop ends once a pass leaves the client rectangle as it was.
        if (GetClientRect() == before) break;
        // The view is clamped in place rather than through SetTopLeft, so no notification fires
        // and nothing calls back in.
        FTopLeft.X = std::clamp(FTopLeft.X, FFixedCols, MaxLeftCol());
        FTopLeft.Y = std::clamp(FTopLeft.Y, FFixedRows, MaxTopRow());
    }
    FUpdatingScroll = false;
}

void TCustomGrid::Scroll(TScrollBarKind bar, int code, int pos) {
    bool vert = bar == sbVertical;
    int cur = vert ? FTopLeft.Y : FTopLeft.X;
    int fixed = vert ? FFixedRows : FFixedCols;
    // One page is the number of whole cells shown, at least 1.
    int page = std::max(1, vert ? GetVisibleRowCount() : GetVisibleColCount());
    int target = cur;
    switch (code) {
        case SB_LINEUP: target = cur - 1; break;
        case SB_LINEDOWN: target = cur + 1; break;
        case SB_PAGEUP: target = cur - page; break;
        case SB_PAGEDOWN: target = cur + page; break;
        case SB_TOP: target = fixed; break;
        // Aims past the last cell; SetTopLeft clamps it to MaxTopRow or MaxLeftCol.
        case SB_BOTTOM: target = vert ? FRowCount : FColCount; break;
        case SB_THUMBTRACK:
        // The thumb position is read from the widget, then shifted back to a cell index by adding
        // the fixed count.
        case SB_THUMBPOSITION: SliderPosition(*this, bar, pos); target = pos + fixed; break;
        // Other codes, such as the end of a scroll, change nothing.
        default: return;
    }
    if (vert) SetTopLeft(FTopLeft.X, target);
    else SetTopLeft(target, FTopLeft.Y);
    // The bar shows where the view went, which may not be where it was dragged.
    UpdateScrollRange();
}

// ---- messages

bool TCustomGrid::GridFocused() const {
    // FGroupFocus holds the outcome of the last focus change; otherwise the toolkit is asked. The
    // cast is needed because HandleAllocated and FocusWithin are not const.
    if (FGroupFocus) return true;
    auto* self = const_cast<TCustomGrid*>(this);
    return self->HandleAllocated() && FocusWithin(*self);
}

void TCustomGrid::GroupFocusChanged() {
    // Both the grid and its editor report focus changes here. Moving focus between them keeps now
    // true, so no exit and enter fire.
    bool now = HandleAllocated() && FocusWithin(*this);
    if (now == FGroupFocus) return;
    FGroupFocus = now;
    // Repaints the current cell, or its whole row under row select, so the focus frame and
    // highlight follow the focus.
    InvalidateCell(FCurrent.X, FCurrent.Y);
    if (FOptions & goRowSelect) InvalidateRow(FCurrent.Y);
    if (now) {
        DoEnter();
    } else {
        // Leaving the grid hides the editor unless it is always shown.
        if (!(FOptions & goAlwaysShowEditor)) HideEditor();
        DoExit();
    }
}

void TCustomGrid::EditorFocusChanged(bool) { GroupFocusChanged(); }

void TCustomGrid::WndProc(TMessage& m) {
    switch (m.Msg) {
        case WM_SETFOCUS:
            GroupFocusChanged();
            // With the editor always shown, the focus belongs in it.
            if (FOptions & goAlwaysShowEditor) {
                if (!FEditorShown) ShowEditor();
                else if (FInplaceEdit && FInplaceEdit->GetVisible()) FInplaceEdit->SetFocus();
            }
            return;
        case WM_KILLFOCUS: GroupFocusChanged(); return;
        case WM_GETDLGCODE:
            // Tells the dialog handling that the grid takes arrows and characters, and Tab only
            // with goTabs; otherwise Tab moves the focus on.
            m.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | ((FOptions & goTabs) ? DLGC_WANTTAB : 0);
            return;
        case WM_SIZE:
            // While UpdateScrollRange is settling, it clamps the view itself.
            if (!FUpdatingScroll) {
                SetTopLeft(FTopLeft.X, FTopLeft.Y);
                UpdateScrollRange();
                UpdateEdit();
                Invalidate();
            }
            // Falls through to the base handler so that its own size handling still runs.
            break;
        case WM_VSCROLL: Scroll(sbVertical, LoWord(m.WParam), HiWord(m.WParam)); return;
        case WM_HSCROLL: Scroll(sbHorizontal, LoWord(m.WParam), HiWord(m.WParam)); return;
        case WM_MOUSEWHEEL: {
            // One notch is 120 units and scrolls three rows; wheeling up gives positive steps and
            // moves the view up. Movements under one notch are dropped.
            int steps = SignedHiWord(m.WParam) / 120;
            if (steps) SetTopLeft(FTopLeft.X, FTopLeft.Y - 3 * steps);
            return;
        }
        case CM_FONTCHANGED: Invalidate(); break;
        case CM_CTL3DCHANGED: RecreateWnd(); break;
        default: break;
    }
    TCustomControl::WndProc(m);
}

void TCustomGrid::Resize() {
    // The same relayout as WM_SIZE, done before the base class's resize handling.
    SetTopLeft(FTopLeft.X, FTopLeft.Y);
    UpdateScrollRange();
    UpdateEdit();
    TCustomControl::Resize();
}

// ---- painting

void TCustomGrid::DrawFocusFrame(const TRect& r) {
    TPen& pen = FCanvas.GetPen();
    TPenStyle oldStyle = pen.GetStyle();
    TColor oldColor = pen.GetColor();
    // A dotted frame on the cell's outer pixels; pen style and colour are restored.
    pen.SetStyle(psDot);
    pen.SetColor(clWindowText);
    FCanvas.MoveTo(r.Left, r.Top);
    FCanvas.LineTo(r.Right - 1, r.Top);
    FCanvas.LineTo(r.Right - 1, r.Bottom - 1);
    FCanvas.LineTo(r.Left, r.Bottom - 1);
    FCanvas.LineTo(r.Left, r.Top);
    pen.SetStyle(oldStyle);
    pen.SetColor(oldColor);
}

void TCustomGrid::Paint() {
    TRect client = GetClientRect();
    TRect paint = GetPaintRect();
    // With no paint rectangle known, everything is painted.
    if (paint.IsEmpty()) paint = client;
    const int lw = FGridLineWidth;
    std::vector<std::pair<int, int>> cols, rows;  // index, start
    int x = 0;
    // Lists every cell that starts inside the client area, fixed first and then scrolling from
    // FTopLeft, with its start; a partly shown last cell is included.
    for (int c = 0; c < FFixedCols && x < client.Right; ++c) cols.push_back({c, x}), x += FColWidths[size_t(c)] + lw;
    for (int c = FTopLeft.X; c < FColCount && x < client.Right; ++c) cols.push_back({c, x}), x += FColWidths[size_t(c)] + lw;
    // Right and bottom end after the last listed cell's line; past them only background is
    // painted.
    int right = x;
    int y = 0;
    for (int r = 0; r < FFixedRows && y < client.Bottom; ++r) rows.push_back({r, y}), y += FRowHeights[size_t(r)] + lw;
    for (int r = FTopLeft.Y; r < FRowCount && y < client.Bottom; ++r) rows.push_back({r, y}), y += FRowHeights[size_t(r)] + lw;
    int bottom = y;

    bool focused = GridFocused();
    TGridRect sel = GetSelection();
    for (auto [r, ry] : rows) {
        int h = FRowHeights[size_t(r)];
        // Rows and columns outside the area to paint are skipped.
        if (ry >= paint.Bottom || ry + h + lw <= paint.Top) continue;
        for (auto [c, cx] : cols) {
            int w = FColWidths[size_t(c)];
            if (cx >= paint.Right || cx + w + lw <= paint.Left) continue;
            TRect cell = Bounds(cx, ry, w, h);
            // A cell in a fixed row or a fixed column is fixed, and is never selected or focused.
            bool fixed = c < FFixedCols || r < FFixedRows;
            TGridDrawState state = 0;
            if (fixed) {
                state = gdFixed;
            } else {
                if (sel.Contains(c, r)) state |= gdSelected;
                if (focused && c == FCurrent.X && r == FCurrent.Y) state |= gdFocused;
            }
            // Selected cells are highlighted, but the focused one only with goDrawFocusSelected or
            // goRowSelect; otherwise it keeps the grid colour and gets a focus frame.
            bool highlight = (state & gdSelected) &&
                             (!(state & gdFocused) || (FOptions & (goDrawFocusSelected | goRowSelect)));
            // With default drawing off, DrawCell gets the cell with no background painted.
            if (FDefaultDrawing) {
                FCanvas.SetFont(FFont);
                FCanvas.GetBrush().SetStyle(bsSolid);
                if (fixed) {
                    FCanvas.GetBrush().SetColor(FFixedColor);
                } else if (highlight) {
                    FCanvas.GetBrush().SetColor(clHighlight);
                    FCanvas.GetFont().SetColor(clHighlightText);
                } else {
                    FCanvas.GetBrush().SetColor(FColor);
                }
                FCanvas.FillRect(cell);
            }
            // DrawCell draws over the filled background; TStringGrid's draws the text there.
            DrawCell(c, r, cell, state);
            // Fixed cells get a raised edge only in 3D with both fixed line options on.
            if (FDefaultDrawing && fixed && FCtl3D && (FOptions & goFixedVertLine) && (FOptions & goFixedHorzLine))
                DrawEdge(FCanvas, cell, edRaised);
            // No frame is drawn where the editor covers the current cell.
            if (FDefaultDrawing && (state & gdFocused) && !(FOptions & goRowSelect) &&
                !(FEditorShown && FEditCell == FCurrent))
                DrawFocusFrame(cell);
            if (lw > 0) {
                // The vertical strip right of the cell is h + lw tall and covers the corner; the
                // horizontal strip goes under the cell. A line that is switched off is painted in
                // the background colour, so the gap is still filled.
                bool vline = (FOptions & (fixed ? goFixedVertLine : goVertLine)) != 0;
                bool hline = (FOptions & (fixed ? goFixedHorzLine : goHorzLine)) != 0;
                TColor back = fixed ? FFixedColor : FColor;
                TColor line = fixed ? FixedLineColor : LineColor;
                FCanvas.GetBrush().SetStyle(bsSolid);
                FCanvas.GetBrush().SetColor(vline ? line : back);
                FCanvas.FillRect(Bounds(cx + w, ry, lw, h + lw));
                FCanvas.GetBrush().SetColor(hline ? line : back);
                FCanvas.FillRect(Bounds(cx, ry + h, w, lw));
            }
        }
    }
    FCanvas.GetBrush().SetStyle(bsSolid);
    FCanvas.GetBrush().SetColor(FColor);
    // Background fills the area right of the last column, then below the last row up to that
    // column's end, so no pixel is filled twice.
    if (right < client.Right) FCanvas.FillRect(Rect(right, 0, client.Right, client.Bottom));
    if (bottom < client.Bottom) FCanvas.FillRect(Rect(0, bottom, std::min(right, client.Right), client.Bottom));
}

// ---- keys and mouse

void TCustomGrid::KeyDown(uint16_t& key, TShiftState shift) {
    // The base class runs the key handler first; a key set to 0 there is consumed.
    TCustomControl::KeyDown(key, shift);
    if (key == 0) return;
    bool ctrl = shift & ssCtrl;
    int col = FCurrent.X, row = FCurrent.Y;
    int page = std::max(1, GetVisibleRowCount());
    bool rowSelect = FOptions & goRowSelect;
    switch (key) {
        case VK_UP: --row; break;
        case VK_DOWN: ++row; break;
        case VK_LEFT:
            // Under row select, left and right scroll the view instead of changing the current
            // column.
            if (rowSelect) return SetLeftCol(FTopLeft.X - 1);
            --col;
            break;
        case VK_RIGHT:
            if (rowSelect) return SetLeftCol(FTopLeft.X + 1);
            ++col;
            break;
        // Ctrl with PgUp goes to the top visible row; Ctrl with PgDn goes to the last whole one:
        // top 10 with 8 whole rows gives 17.
        case VK_PRIOR: row = ctrl ? FTopLeft.Y : row - page; break;
        case VK_NEXT: row = ctrl ? FTopLeft.Y + page - 1 : row + page; break;
        case VK_HOME:
            if (ctrl) row = FFixedRows;
            col = FFixedCols;
            break;
        case VK_END:
            if (ctrl) row = FRowCount - 1;
            col = FColCount - 1;
            break;
        case VK_TAB: {
            // Without goTabs, or with Alt held, Tab is left alone.
            if (!(FOptions & goTabs) || (shift & ssAlt)) return;
            bool back = shift & ssShift;
            // The next column with a tab stop, wrapping onto the next row.
            int c = col, r = row;
            // Two rounds of the columns at most; with no tab stop at all the loop ends without a
            // match and the current cell stays. Reaching the grid's end or start returns without a
            // move.
            for (int guard = 0; guard < FColCount * 2; ++guard) {
                c += back ? -1 : 1;
                if (c >= FColCount) {
                    c = FFixedCols;
                    if (++r >= FRowCount) return;
                } else if (c < FFixedCols) {
                    c = FColCount - 1;
                    if (--r < FFixedRows) return;
                }
                if (FTabStops[size_t(c)]) {
                    col = c;
                    row = r;
                    break;
                }
            }
            break;
        }
        case VK_F2: SetEditorMode(true); return;
        case VK_ESCAPE:
            if (!(FOptions & goAlwaysShowEditor)) HideEditor();
            return;
        default: return;
    }
    // Clamping keeps targets on scrolling cells, so pressing up on the first scrolling row changes
    // nothing.
    col = std::clamp(col, FFixedCols, FColCount - 1);
    row = std::clamp(row, FFixedRows, FRowCount - 1);
    // Shift widens the selection under range select, except with Tab, where Shift means backwards.
    bool extend = (shift & ssShift) && key != VK_TAB && (FOptions & goRangeSelect);
    if (col != FCurrent.X || row != FCurrent.Y) FocusCell(col, row, !extend);
}

void TCustomGrid::KeyPress(char& key) {
    TCustomControl::KeyPress(key);
    if (key == 0) return;
    // Enter opens or closes the editor, unless it is always shown.
    if (key == '\r' && !(FOptions & goAlwaysShowEditor)) {
        SetEditorMode(!FEditorShown);
        key = 0;
        return;
    }
    // Backspace or a printable character opens the editor and types into it. ShowEditor selects
    // all of a freshly loaded text, so the character replaces it.
    if (!FEditorShown && (FOptions & goEditing) && (key == 8 || static_cast<unsigned char>(key) >= 32)) {
        ShowEditorChar(key);
        key = 0;
    }
}

void TCustomGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // A click takes the focus; when the focus does not land in the grid, the click goes no
    // further.
    if (!(FComponentState & csDesigning) && CanFocus() && !Focused()) {
        SetFocus();
        if (HandleAllocated() && !GridFocused()) return;
    }
    // A double-click only raises DblClick and does not move the current cell.
    if (button == mbLeft && (shift & ssDouble)) {
        DblClick();
    } else if (button == mbLeft) {
        int index = -1, start = 0;
        TGridState sizing = CalcSizingState(x, y, &index, &start);
        if (sizing != gsNormal) {
            FGridState = sizing;
            // Remembers the line being dragged and its start, for MouseMove.
            FSizing = TSizing{index, start};
        } else {
            TGridCoord cell = MouseCoord(x, y);
            if (cell.X >= FFixedCols && cell.Y >= FFixedRows) {
                // Clicking the current cell with editing on opens the editor instead of selecting
                // again; Shift keeps it a selection click.
                if ((FOptions & goEditing) && cell == FCurrent && !(shift & ssShift)) {
                    ShowEditor();
                } else {
                    bool extend = (shift & ssShift) && (FOptions & goRangeSelect);
                    FocusCell(cell.X, cell.Y, !extend);
                    // With range select, dragging now widens the selection in MouseMove.
                    if (FOptions & goRangeSelect) FGridState = gsSelecting;
                }
                if (FOptions & goAlwaysShowEditor) ShowEditor();
            }
        }
    }
    TCustomControl::MouseDown(button, shift, x, y);
}

void TCustomGrid::MouseMove(TShiftState shift, int x, int y) {
    switch (FGridState) {
        case gsSelecting: {
            // The position is clamped into the client area, so dragging outside still picks the
            // cell at the edge, and FocusCell scrolls toward it.
            TGridCoord cell = MouseCoord(std::clamp(x, 0, std::max(0, GetClientWidth() - 1)),
                                         std::clamp(y, 0, std::max(0, GetClientHeight() - 1)));
            if (cell.X >= FFixedCols && cell.Y >= FFixedRows && cell != FCurrent) FocusCell(cell.X, cell.Y, false);
            break;
        }
        // Width is the cursor's distance from the cell's start; SetColWidths floors it at 0.
        case gsColSizing: SetColWidths(FSizing.Index, x - FSizing.Start); break;
        case gsRowSizing: SetRowHeights(FSizing.Index, y - FSizing.Start); break;
        default: {
            // Without a drag the cursor only shows whether a line can be grabbed.
            TGridState s = CalcSizingState(x, y);
            SetCursor(s == gsColSizing ? crHSplit : s == gsRowSizing ? crVSplit : crDefault);
            break;
        }
    }
    TCustomControl::MouseMove(shift, x, y);
}

void TCustomGrid::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft) {
        // Releasing the left button ends any selecting or sizing drag.
        FGridState = gsNormal;
        FSizing = TSizing{};
    }
    TCustomControl::MouseUp(button, shift, x, y);
}

// ---- the editor

bool TCustomGrid::CanEditShow() const {
    return (FOptions & goEditing) && !(FOptions & goRowSelect) && !(FComponentState & csDesigning);
}

// Hook for a different editor; the grid owns the result and deletes it in its destructor.
TInplaceEdit* TCustomGrid::CreateEditor() { return new TInplaceEdit(this); }

// Base grids hold no text, so the editor starts empty.
std::string TCustomGrid::GetEditText(int, int) { return std::string(); }

void TCustomGrid::SetEditText(int, int, const std::string&) {}

bool TCustomGrid::GetEditorMode() const { return FEditorShown; }

void TCustomGrid::SetEditorMode(bool on) {
    if (on) ShowEditor();
    else if (!(FOptions & goAlwaysShowEditor)) HideEditor();
}

TGridCoord TCustomGrid::GetEditorCell() const { return FEditorShown ? FEditCell : TGridCoord{-1, -1}; }

void TCustomGrid::ShowEditor() {
    if (!CanEditShow()) return;
    // The editor is made on first use and kept hidden until UpdateEdit places it.
    if (!FInplaceEdit) {
        FInplaceEdit = CreateEditor();
        FInplaceEdit->SetVisible(false);
        FInplaceEdit->SetParent(this);
    }
    bool wasShown = FEditorShown;
    FEditorShown = true;
    // The text is reloaded only when the editor is newly shown or its cell changed, so reopening
    // on the same cell keeps what was typed.
    if (!wasShown || FEditCell != FCurrent) {
        FEditCell = FCurrent;
        FInplaceEdit->UpdateContents();
    }
    UpdateEdit();
    // Repaints the cell so the focus frame under the editor goes away.
    InvalidateCell(FCurrent.X, FCurrent.Y);
    // The editor takes focus only when the grid has it.
    if (GridFocused() && FInplaceEdit->GetVisible()) FInplaceEdit->SetFocus();
}

void TCustomGrid::ShowEditorChar(char ch) {
    ShowEditor();
    // ShowEditor may have refused, for example with editing off, so the character goes nowhere.
    if (FEditorShown && FInplaceEdit) FInplaceEdit->TypeChar(ch);
}

void TCustomGrid::HideEditor() {
    if (!FEditorShown) return;
    FEditorShown = false;
    TGridCoord cell = FEditCell;
    FEditCell = TGridCoord{-1, -1};
    if (FInplaceEdit) {
        // Focus is handed to the grid before the editor hides, so it stays within the grid and
        // GroupFocusChanged sees no exit.
        if (FInplaceEdit->Focused()) SetFocus();
        FInplaceEdit->SetVisible(false);
    }
    // Repaints the cell so its own drawing and the focus frame show again.
    InvalidateCell(cell.X, cell.Y);
}

void TCustomGrid::InvalidateEditor() {
    if (!FEditorShown) return;
    // Reloads the text from the grid's data after it changed outside the editor.
    FEditCell = FCurrent;
    FInplaceEdit->UpdateContents();
    UpdateEdit();
}

void TCustomGrid::UpdateEdit() {
    if (!FEditorShown || !FInplaceEdit) return;
    // The editor follows the current cell and reloads when it moves.
    if (FEditCell != FCurrent) {
        FEditCell = FCurrent;
        FInplaceEdit->UpdateContents();
    }
    TRect r = CellRect(FEditCell.X, FEditCell.Y);
    // A cell scrolled out of view hides the editor window but keeps FEditorShown, so scrolling
    // back shows it again.
    if (r.IsEmpty()) {
        if (FInplaceEdit->Focused()) SetFocus();
        FInplaceEdit->SetVisible(false);
        return;
    }
    // The editor is a child window: its bounds count from the window's
    // corner, outside the border.
    int border = (GetWidth() - GetClientWidth() - (ScrollBarShown(sbVertical) ? VerticalScrollBarWidth() : 0)) / 2;
    border = std::max(0, border);
    // Cut to the client area, so the editor of a partly shown cell does not cover the scroll bar.
    r.Right = std::min(r.Right, GetClientWidth());
    r.Bottom = std::min(r.Bottom, GetClientHeight());
    FInplaceEdit->SetBounds(r.Left + border, r.Top + border, r.Width(), r.Height());
    FInplaceEdit->SetVisible(true);
}

// ---------------------------------------------------------------- TDrawGrid

void TDrawGrid::DrawCell(int col, int row, const TRect& rect, TGridDrawState state) {
    if (OnDrawCell) OnDrawCell(this, col, row, rect, state);
}

bool TDrawGrid::SelectCell(int col, int row) {
    bool can = true;
    // The handler can set can to false to veto the move.
    if (OnSelectCell) OnSelectCell(this, col, row, can);
    return can;
}

std::string TDrawGrid::GetEditText(int col, int row) {
    std::string value;
    // Without a handler the text is empty.
    if (OnGetEditText) OnGetEditText(this, col, row, value);
    return value;
}

void TDrawGrid::SetEditText(int col, int row, const std::string& value) {
    if (OnSetEditText) OnSetEditText(this, col, row, value);
}

void TDrawGrid::ColumnMoved(int from, int to) {
    if (OnColumnMoved) OnColumnMoved(this, from, to);
}

void TDrawGrid::RowMoved(int from, int to) {
    if (OnRowMoved) OnRowMoved(this, from, to);
}

void TDrawGrid::TopLeftChanged() {
    if (OnTopLeftChanged) OnTopLeftChanged(this);
}

// ---------------------------------------------------------------- TStringGrid

TStringGrid::TStringGrid(TComponent* owner) : TDrawGrid(owner) { FRows.resize(size_t(GetRowCount())); }

const std::string& TStringGrid::GetCells(int col, int row) const {
    // Out-of-range and unwritten cells give this shared empty string, so the reference returned
    // stays valid.
    static const std::string empty;
    if (row < 0 || col < 0 || row >= GetRowCount() || col >= GetColCount()) return empty;
    const auto& cells = FRows[size_t(row)];
    // An empty row vector stands for a row with no text.
    return size_t(col) < cells.size() ? cells[size_t(col)] : empty;
}

void TStringGrid::SetCells(int col, int row, std::string value) {
    if (row < 0 || col < 0 || row >= GetRowCount() || col >= GetColCount())
        throw EInvalidGridOperation(SGridIndexOutOfRange);
    auto& cells = FRows[size_t(row)];
    // A row gets storage for every column on its first non-empty write; writing an empty string to
    // such a row changes nothing.
    if (cells.empty()) {
        if (value.empty()) return;
        cells.resize(size_t(GetColCount()));
    }
    // An unchanged value causes no repaint or notification.
    if (cells[size_t(col)] == value) return;
    cells[size_t(col)] = std::move(value);
    InvalidateCell(col, row);
    // A write that came from the editor skips reloading the editor, which would reset its text and
    // selection, and skips CellWritten.
    if (FFromEditor) return;
    TGridCoord edit = GetEditorCell();
    if (edit.X == col && edit.Y == row) InvalidateEditor();
    CellWritten(col, row);
}

void TStringGrid::PermuteRows(int first, const std::vector<int>& order) {
    size_t n = order.size();
    // order[i] names the row that moves to first + i, and order must list first to first + n - 1
    // once each: with first 1 and order {3,1,2}, row 1 gets the old row 3, row 2 the old row 1 and
    // row 3 the old row 2. Only text moves; row heights stay.
    if (first < 0 || size_t(first) + n > FRows.size()) throw EInvalidGridOperation(SGridIndexOutOfRange);
    std::vector<bool> seen(n, false);
    for (int src : order) {
        size_t i = size_t(src - first);
        if (src < first || i >= n || seen[i]) throw EInvalidGridOperation(SGridIndexOutOfRange);
        seen[i] = true;
    }
    // Rows are moved out into a scratch list first, so no source row is overwritten before it is
    // read.
    std::vector<std::vector<std::string>> scratch(n);
    for (size_t i = 0; i < n; ++i) scratch[i] = std::move(FRows[size_t(order[i])]);
    for (size_t i = 0; i < n; ++i) FRows[size_t(first) + i] = std::move(scratch[i]);
    // The editor reloads in case its cell now holds another row's text.
    InvalidateEditor();
    Invalidate();
}

void TStringGrid::DrawCell(int col, int row, const TRect& rect, TGridDrawState state) {
    // The text is inset 2 pixels; the user's handler draws after it, over it.
    if (GetDefaultDrawing()) TextRect(FCanvas, rect, rect.Left + 2, rect.Top + 2, GetCells(col, row));
    TDrawGrid::DrawCell(col, row, rect, state);
}

std::string TStringGrid::GetEditText(int col, int row) {
    std::string value = GetCells(col, row);
    // The handler may replace the cell's text with what the editor should show.
    if (OnGetEditText) OnGetEditText(this, col, row, value);
    return value;
}

void TStringGrid::SetEditText(int col, int row, const std::string& value) {
    {
        // Marks the write as coming from the editor, so SetCells neither reloads the editor nor
        // calls CellWritten.
        TValueScope fromEditor(FFromEditor, true);
        SetCells(col, row, value);
    }
    TDrawGrid::SetEditText(col, row, value);
}

void TStringGrid::ColumnMoved(int from, int to) {
    // Rows with no text are skipped; rows with text are full width, so the rotate's indices are
    // valid.
    for (auto& cells : FRows) {
        if (cells.empty()) continue;
        if (from < to) std::rotate(cells.begin() + from, cells.begin() + from + 1, cells.begin() + to + 1);
        else std::rotate(cells.begin() + to, cells.begin() + from, cells.begin() + from + 1);
    }
    TDrawGrid::ColumnMoved(from, to);
}

void TStringGrid::RowMoved(int from, int to) {
    if (from < to) std::rotate(FRows.begin() + from, FRows.begin() + from + 1, FRows.begin() + to + 1);
    else std::rotate(FRows.begin() + to, FRows.begin() + from, FRows.begin() + from + 1);
    TDrawGrid::RowMoved(from, to);
}

void TStringGrid::SizeChanged(int oldColCount, int oldRowCount) {
    // New rows start empty; rows with text take the new column count, and rows without text stay
    // empty.
    FRows.resize(size_t(GetRowCount()));
    if (GetColCount() != oldColCount)
        for (auto& cells : FRows)
            if (!cells.empty()) cells.resize(size_t(GetColCount()));
    TDrawGrid::SizeChanged(oldColCount, oldRowCount);
}

// ---------------------------------------------------------------- TInplaceEdit

TInplaceEdit::TInplaceEdit(TCustomGrid* grid) : TEdit(grid), FGrid(grid) {
    // Not a tab stop; the font is copied once, when the editor is made.
    FTabStop = false;
    FFont.Assign(grid->GetFont());
}

void TInplaceEdit::CreateWnd() {
    TEdit::CreateWnd();
    // No frame, so the editor fills its cell like part of the grid.
    if (auto* e = static_cast<QLineEdit*>(Face())) e->setFrame(false);
    ApplyButtonWidth();
}

void TInplaceEdit::SetButtonWidth(int width) {
    width = std::max(0, width);
    if (width == FButtonWidth) return;
    FButtonWidth = width;
    ApplyButtonWidth();
    Invalidate();
}

void TInplaceEdit::ApplyButtonWidth() {
    QWidget* host = ui_internal::WindowOf(*this);
    if (!host || !host->layout()) return;
    // A right margin the width of the button keeps the text clear of it. Without a window or
    // layout nothing happens, and CreateWnd applies it later.
    host->layout()->setContentsMargins(0, 0, FButtonWidth, 0);
    host->layout()->activate();
}

void TInplaceEdit::SetCharCase(TEditCharCase c) {
    FCharCase = c;
    if (c == ecNormal) return;
    // Only the text shown changes; the cell hears of it with the next edit.
    bool loading = FLoading;
    // Loading stops Change from writing the converted text back to the cell.
    FLoading = true;
    Change();
    FLoading = loading;
}

void TInplaceEdit::UpdateContents() {
    // The edit cell when one is set, otherwise the current cell.
    TGridCoord cell = FGrid->FEditCell.X >= 0 ? FGrid->FEditCell : FGrid->FCurrent;
    {
        // The loading flag keeps the Change raised by SetText from writing the same text back to
        // the grid.
        TValueScope loading(FLoading, true);
        SetMaxLength(FGrid->GetEditLimit());
        SetReadOnly(!FGrid->CanEditModify());
        SetText(FGrid->GetEditText(cell.X, cell.Y));
    }
    // The loaded text is kept so that Escape can put it back.
    FOriginal = GetText();
    // Selecting all lets the first typed character replace the text.
    SelectAll();
}

void TInplaceEdit::Change() {
    if (FCharCase != ecNormal) {
        std::string t = FCharCase == ecUpperCase ? UpperCase(GetText()) : LowerCase(GetText());
        if (t != GetText()) {
            // The selection is kept across the case change.
            int start = GetSelStart(), length = GetSelLength();
            SetText(t);  // comes back here with the converted text
            SetSelStart(start);
            SetSelLength(length);
            return;
        }
    }
    TEdit::Change();
    if (FLoading || !FGrid->FEditorShown) return;
    // Every edit is written to the grid's edit cell as it happens.
    FGrid->SetEditText(FGrid->FEditCell.X, FGrid->FEditCell.Y, GetText());
}

void TInplaceEdit::SendKeyToGrid(uint16_t& key, TShiftState shift) {
    FGrid->KeyDown(key, shift);
    // The key is consumed so the edit box does not act on it as well.
    key = 0;
}

void TInplaceEdit::SendCharToGrid(char& key) { FGrid->KeyPress(key); }

void TInplaceEdit::KeyDown(uint16_t& key, TShiftState shift) {
    TEdit::KeyDown(key, shift);
    if (key == 0) return;
    int start = GetSelStart(), length = GetSelLength();
    int size = int(GetText().size());
    bool ctrl = shift & ssCtrl;
    switch (key) {
        case VK_UP:
        case VK_DOWN:
        case VK_PRIOR:
        case VK_NEXT: SendKeyToGrid(key, shift); break;
        case VK_ESCAPE:
            // Putting back the original text writes it to the cell through Change; the grid then
            // closes the editor.
            if (GetText() != FOriginal) SetText(FOriginal);
            SendKeyToGrid(key, shift);
            break;
        case VK_TAB:
            if (!(shift & ssAlt) && (FGrid->GetOptions() & goTabs)) SendKeyToGrid(key, shift);
            break;
        case VK_LEFT:
        case VK_HOME:
            // Left and Home reach the grid only with the caret at the start and nothing selected,
            // or with Ctrl; otherwise they move the caret.
            if (ctrl || (start == 0 && length == 0)) SendKeyToGrid(key, shift);
            break;
        case VK_RIGHT:
        case VK_END:
            // Right and End likewise reach the grid only at the end of the text.
            if (ctrl || (start == size && length == 0)) SendKeyToGrid(key, shift);
            break;
        case VK_INSERT:
        case VK_DELETE:
            if (ctrl) SendKeyToGrid(key, shift);
            break;
        case VK_F2:
            // F2 inside the editor moves the caret to the end of the text.
            SetSelStart(size);
            key = 0;
            break;
        default: break;
    }
}

void TInplaceEdit::KeyPress(char& key) {
    TEdit::KeyPress(key);
    if (key == 0) return;
    // The grid sees each character first; Enter, for one, closes the editor there.
    SendCharToGrid(key);
    if (key == 0) return;
    // Control characters the grid left alone are dropped instead of inserted.
    if (key == '\t' || key == '\r' || key == '\n' || key == 27) {
        key = 0;
        return;
    }
    // A read-only cell rejects typing with a beep.
    if ((key == 8 || static_cast<unsigned char>(key) >= 32) && !FGrid->CanEditModify()) {
        key = 0;
        Beep();
        return;
    }
    // Subclasses can take a character through EditChar; a true result consumes it.
    if (EditChar(key)) key = 0;
}

bool TInplaceEdit::EditChar(char) { return false; }

void TInplaceEdit::TypeChar(char ch) {
    if (ch != 8 && EditChar(ch)) return;
    std::string t = GetText();
    // The selection is clamped to the text first. With "abc", selection start 1 and length 1,
    // typing x gives "axc" with the caret at 2; Backspace with the caret at 2 and nothing selected
    // removes b.
    int start = std::clamp(GetSelStart(), 0, int(t.size()));
    int length = std::clamp(GetSelLength(), 0, int(t.size()) - start);
    if (ch == 8) {
        if (length == 0 && start > 0) --start, length = 1;
        t.erase(size_t(start), size_t(length));
    } else {
        t.replace(size_t(start), size_t(length), 1, ch);
        ++start;
    }
    SetText(t);
    SetSelStart(start);
}

void TInplaceEdit::WndProc(TMessage& m) {
    TEdit::WndProc(m);
    // The grid hears of the focus change after the edit box has handled it.
    if (m.Msg == WM_SETFOCUS || m.Msg == WM_KILLFOCUS) FGrid->EditorFocusChanged(m.Msg == WM_SETFOCUS);
}

// ---------------------------------------------------------------- TDropDownList

TDropDownList::TDropDownList(TComponent* owner) : TCustomControl(owner) {
    FColor = clWindow;
    FVisible = false;
    FFont.SetName(DefaultFontName);
    // The handler captures this, so the destructor clears it.
    FItems.OnChange = [this](TObject*) { ItemsChanged(); };
}

TDropDownList::~TDropDownList() { FItems.OnChange = nullptr; }

void TDropDownList::CreateParams(TCreateParams& params) {
    TCustomControl::CreateParams(params);
    params.Style |= WS_BORDER | WS_VSCROLL;
}

void TDropDownList::CreateWnd() {
    TCustomControl::CreateWnd();
    auto* w = static_cast<QWidget*>(GetHandle());
    // Above every window, outside the window manager's focus handling, so
    // opening it leaves the focus in the editor.
    w->setParent(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    w->setAttribute(Qt::WA_ShowWithoutActivating);
    w->setFocusPolicy(Qt::NoFocus);
    // Once the widget is a top-level window, FLeft and FTop place it on the screen.
    w->setGeometry(FLeft, FTop, FWidth, FHeight);
    UpdateScroll();
}

// An item is never shorter than the font's text height.
int TDropDownList::GetItemHeight() { return std::max(FItemHeight, FCanvas.TextHeight("Wg")); }

void TDropDownList::SetItemHeight(int height) {
    FItemHeight = std::max(0, height);
    UpdateScroll();
    Invalidate();
}

int TDropDownList::GetVisibleItemCount() { return std::max(1, GetClientHeight() / std::max(1, GetItemHeight())); }

void TDropDownList::SetBoundsForRows(int left, int top, int width, int rows) {
    // Rows times the item height plus two pixels: 8 rows of 16 give 130.
    SetBounds(left, top, width, rows * GetItemHeight() + 2);
}

void TDropDownList::SetItemIndex(int index) {
    // Indices out of range mean no item selected.
    if (index < -1 || index >= FItems.GetCount()) index = -1;
    FItemIndex = index;
    if (index >= 0) {
        int visible = GetVisibleItemCount();
        // Scrolls just enough to show the item: with the top at 0 and 8 visible, index 10 moves
        // the top to 3.
        if (index < FTopIndex) SetTopIndex(index);
        else if (index >= FTopIndex + visible) SetTopIndex(index - visible + 1);
    }
    Invalidate();
}

void TDropDownList::SetTopIndex(int index) {
    // The top never goes past the point where the last page is full.
    int maxTop = std::max(0, FItems.GetCount() - GetVisibleItemCount());
    FTopIndex = std::clamp(index, 0, maxTop);
    UpdateScroll();
    Invalidate();
}

int TDropDownList::ItemAtPos(int, int y) {
    if (y < 0) return -1;
    // X is ignored; a position below the last item gives -1.
    int i = FTopIndex + y / std::max(1, GetItemHeight());
    return i < FItems.GetCount() ? i : -1;
}

void TDropDownList::ItemsChanged() {
    // A selection past the end of a shorter list is dropped, and the top is clamped again.
    if (FItemIndex >= FItems.GetCount()) FItemIndex = -1;
    SetTopIndex(FTopIndex);
}

void TDropDownList::UpdateScroll() {
    TScrollInfo si;
    si.Min = 0;
    si.Max = std::max(0, FItems.GetCount() - 1);
    si.Page = std::min(GetVisibleItemCount(), FItems.GetCount());
    si.Pos = FTopIndex;
    // When every item fits, the bar gets an empty TScrollInfo.
    if (FItems.GetCount() <= GetVisibleItemCount()) si = TScrollInfo{};
    SetScrollInfo(sbVertical, si);
}

void TDropDownList::Resize() {
    UpdateScroll();
    TCustomControl::Resize();
}

void TDropDownList::Paint() {
    TRect client = GetClientRect();
    FCanvas.SetFont(FFont);
    FCanvas.GetBrush().SetStyle(bsSolid);
    FCanvas.GetBrush().SetColor(FColor);
    FCanvas.FillRect(client);
    int h = GetItemHeight();
    // Items are drawn from the top index until the client bottom is reached.
    for (int i = FTopIndex, y = 0; i < FItems.GetCount() && y < client.Bottom; ++i, y += h) {
        TRect r = Rect(0, y, client.Right, y + h);
        bool selected = i == FItemIndex;
        FCanvas.GetBrush().SetColor(selected ? clHighlight : FColor);
        FCanvas.GetFont().SetColor(selected ? clHighlightText : FFont.GetColor());
        TextRect(FCanvas, r, 2, y, FItems[i]);
    }
}

void TDropDownList::KeyDown(uint16_t& key, TShiftState shift) {
    TCustomControl::KeyDown(key, shift);
    int n = FItems.GetCount();
    if (n == 0) return;
    int page = GetVisibleItemCount();
    int i = FItemIndex;
    switch (key) {
        // With nothing selected, Up, PgUp and PgDn select the first item and Down moves from -1 to
        // 0. PgUp moves a page less one: from 10 with 8 visible it goes to 3.
        case VK_UP: i = i < 0 ? 0 : i - 1; break;
        case VK_DOWN: i = i + 1; break;
        case VK_PRIOR: i = i < 0 ? 0 : i - page + 1; break;
        case VK_NEXT: i = i < 0 ? 0 : i + page - 1; break;
        case VK_HOME: i = 0; break;
        case VK_END: i = n - 1; break;
        default: return;
    }
    SetItemIndex(std::clamp(i, 0, n - 1));
    key = 0;
}

void TDropDownList::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft) {
        int i = ItemAtPos(x, y);
        if (i >= 0) SetItemIndex(i);
    }
    TCustomControl::MouseDown(button, shift, x, y);
}

void TDropDownList::MouseMove(TShiftState shift, int x, int y) {
    if (shift & ssLeft) {
        int i = ItemAtPos(x, y);
        // Dragging with the left button down moves the selection along.
        if (i >= 0 && i != FItemIndex) SetItemIndex(i);
    }
    TCustomControl::MouseMove(shift, x, y);
}

void TDropDownList::WndProc(TMessage& m) {
    switch (m.Msg) {
        case WM_VSCROLL: {
            int code = LoWord(m.WParam), pos = HiWord(m.WParam);
            int page = GetVisibleItemCount();
            switch (code) {
                case SB_LINEUP: SetTopIndex(FTopIndex - 1); break;
                case SB_LINEDOWN: SetTopIndex(FTopIndex + 1); break;
                case SB_PAGEUP: SetTopIndex(FTopIndex - page); break;
                case SB_PAGEDOWN: SetTopIndex(FTopIndex + page); break;
                case SB_THUMBTRACK:
                case SB_THUMBPOSITION:
                    // The thumb position is taken from the widget instead of the truncated value
                    // in the message.
                    SliderPosition(*this, sbVertical, pos);
                    SetTopIndex(pos);
                    break;
                default: break;
            }
            return;
        }
        // Each 40 units scrolls one item, so one notch of 120 moves three items.
        case WM_MOUSEWHEEL: SetTopIndex(FTopIndex - SignedHiWord(m.WParam) / 40); return;
        case WM_GETDLGCODE: m.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; return;
        default: break;
    }
    TCustomControl::WndProc(m);
}
