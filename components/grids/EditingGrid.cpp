/*
 * Implements the shared editing grid on the string grid. Key, mouse and Enter handling route
 * column steps within a row through ChangeColumn and row steps through MoveDown and MoveUp, which
 * may add or delete rows. A remembered cell (position, text and Modified) is taken on entering,
 * clicking and Enter. Moves, deletions and program writes keep it in step, and ValidateCell
 * compares against it on the next click, Enter or exit. Row and column deletes and moves run with
 * the always-show-editor option switched off and then restored, and events fire after each insert,
 * delete and column change.
 */
#include "components/grids/EditingGrid.h"

#include <algorithm>

#include "platform/core/ScopeExit.h"

namespace {

// Deleting and moving rows or columns works with the editor not forced on;
// the option comes back as it was.
class TEditorOptionOff {
public:
    // Records whether goAlwaysShowEditor was set and clears it; the destructor sets it again only
    // in that case, so an option that was off stays off.
    explicit TEditorOptionOff(TCustomGrid& grid) : FGrid(grid), FWasOn(grid.GetOptions() & goAlwaysShowEditor) {
        if (FWasOn) FGrid.SetOptions(FGrid.GetOptions() & ~goAlwaysShowEditor);
    }
    ~TEditorOptionOff() {
        if (FWasOn) FGrid.SetOptions(FGrid.GetOptions() | goAlwaysShowEditor);
    }

private:
    TCustomGrid& FGrid;
    bool FWasOn;
};

// Where index Pos goes when the item at From is moved to To.
int MovedIndex(int pos, int from, int to) {
    // Example: moving from 2 to 5 sends 2 to 5 and shifts 3, 4, 5 up to 2, 3, 4; moving from 5 to
    // 2 shifts 2, 3, 4 down to 3, 4, 5; indexes outside the moved span stay.
    if (pos == from) return to;
    if (from < to && pos > from && pos <= to) return pos - 1;
    if (from > to && pos >= to && pos < from) return pos + 1;
    return pos;
}

void Fire(const TNotifyEvent& e, TObject* sender) {
    if (e) e(sender);
}

}  // namespace

TEditingGrid::TEditingGrid(TComponent* owner, const TEditingRules& rules) : TStringGrid(owner), FRules(rules) {}

// Each search starts just past the previous separator, and the text after the last one (possibly
// empty) always becomes the final field, so N separators give N+1 fields.
void TEditingGrid::SplitByChar(std::string_view s, char ch, TStrings& list) {
    list.Clear();
    size_t start = 0;
    for (;;) {
        size_t at = s.find(ch, start);
        if (at == std::string_view::npos) {
            list.Add(std::string(s.substr(start)));
            return;
        }
        list.Add(std::string(s.substr(start, at - start)));
        start = at + 1;
    }
}

bool TEditingGrid::RowInsertAllowed(bool byCtrlInsert) const {
    // Each rule decides whether AllowRowInsert matters; a rule that is off allows the insert
    // outright.
    bool needs = byCtrlInsert ? FRules.CtrlInsertNeedsAllowRowInsert : FRules.AppendNeedsAllowRowInsert;
    return !needs || FAllowRowInsert;
}

// ---------------------------------------------------------------- cells

void TEditingGrid::RememberCell() {
    FRememberedCol = GetCol();
    FRememberedRow = GetRow();
    FRememberedText = GetCells(FRememberedCol, FRememberedRow);
    FRememberedModified = FModified;
}

void TEditingGrid::GoToCell(int col, int row) {
    // Clamping keeps the target in the data cells: with one fixed column and 5 columns, col 0
    // becomes 1 and col 9 becomes 4. Nothing moves when SelectCell refuses.
    col = std::clamp(col, GetFixedCols(), GetColCount() - 1);
    row = std::clamp(row, GetFixedRows(), GetRowCount() - 1);
    if (SelectCell(col, row)) FocusCell(col, row, true, true);
}

void TEditingGrid::ClearCells() {
    // Fixed title rows and columns are cleared too; only cells that are not empty are written.
    for (int r = 0; r < GetRowCount(); ++r)
        for (int c = 0; c < GetColCount(); ++c)
            if (!GetCells(c, r).empty()) SetCells(c, r, std::string());
}

void TEditingGrid::ValidateCell() {
    int c = FRememberedCol, r = FRememberedRow;
    // The remembered cell may have gone with its row or column.
    if (c < 0 || r < 0 || c >= GetColCount() || r >= GetRowCount()) return;
    std::string now = GetCells(c, r);
    // An unchanged text needs no validation, so the handler is not called.
    if (now == FRememberedText) return;
    std::string value = now;
    bool valid = true;
    // The handler works on a copy; without a handler the new text stands.
    if (OnCellValidate) OnCellValidate(this, c, r, value, valid);
    // A replacement text from the handler is written even when the handler also cleared valid.
    if (value != now) {
        SetCells(c, r, value);
    } else if (!valid) {
        // Refused: the text and the Modified flag as they were when the cell was remembered come
        // back.
        SetCells(c, r, FRememberedText);
        FModified = FRememberedModified;
    }
}

void TEditingGrid::SetEditText(int col, int row, const std::string& value) {
    // Only an edit that really changes the text marks the grid modified; retyping the same text
    // does not.
    if (value != GetCells(col, row)) FModified = true;
    TStringGrid::SetEditText(col, row, value);
}

void TEditingGrid::CellWritten(int col, int row) {
    if (col == FRememberedCol && row == FRememberedRow) FRememberedText = GetCells(col, row);
    TStringGrid::CellWritten(col, row);
}

// The remembered cell travels with its row or column.
void TEditingGrid::RowMoved(int from, int to) {
    // Skipped while nothing is remembered (-1). Example: remembered row 3 becomes 7 after
    // MoveRow(3, 7), and 2 after MoveRow(1, 5).
    if (FRememberedRow >= 0) FRememberedRow = MovedIndex(FRememberedRow, from, to);
    TStringGrid::RowMoved(from, to);
}

void TEditingGrid::ColumnMoved(int from, int to) {
    if (FRememberedCol >= 0) FRememberedCol = MovedIndex(FRememberedCol, from, to);
    TStringGrid::ColumnMoved(from, to);
}

// ---------------------------------------------------------------- rows and columns

void TEditingGrid::InsertRow(int index) {
    // The new row is added at the end and then moved, so rows from Index on shift down one place
    // and the remembered row follows through RowMoved.
    SetRowCount(GetRowCount() + 1);
    MoveRow(GetRowCount() - 1, index);
    // Whatever text the moved-in row carries is cleared, so the inserted row starts blank.
    for (int c = 0; c < GetColCount(); ++c)
        if (!GetCells(c, index).empty()) SetCells(c, index, std::string());
    // The row is made current before the event, so OnRowInsert sees the new row as current.
    SetRow(index);
    if (OnRowInsert) OnRowInsert(this, index);
}

void TEditingGrid::InsertColumn(int index) {
    SetColCount(GetColCount() + 1);
    MoveColumn(GetColCount() - 1, index);
    for (int r = 0; r < GetRowCount(); ++r)
        if (!GetCells(index, r).empty()) SetCells(index, r, std::string());
    SetCol(index);
    if (OnColumnInsert) OnColumnInsert(this, index);
}

void TEditingGrid::DeleteRow(int index) {
    {
        // Cells are emptied and the row deleted with the editor option off; the scope ends here,
        // so the option is back before the remembered cell is checked and OnRowDelete fires.
        TEditorOptionOff off(*this);
        for (int c = 0; c < GetColCount(); ++c)
            if (!GetCells(c, index).empty()) SetCells(c, index, std::string());
        TStringGrid::DeleteRow(index);
    }
    // When the remembered row now lies past the end, the current cell is remembered instead, so
    // validation has an existing cell to compare.
    if (FRememberedRow >= GetRowCount()) RememberCell();
    if (OnRowDelete) OnRowDelete(this, index);
}

void TEditingGrid::DeleteColumn(int index) {
    {
        TEditorOptionOff off(*this);
        for (int r = 0; r < GetRowCount(); ++r)
            if (!GetCells(index, r).empty()) SetCells(index, r, std::string());
        TStringGrid::DeleteColumn(index);
    }
    if (FRememberedCol >= GetColCount()) RememberCell();
    if (OnColumnDelete) OnColumnDelete(this, index);
}

void TEditingGrid::MoveRow(int from, int to) {
    TEditorOptionOff off(*this);
    TStringGrid::MoveRow(from, to);
}

void TEditingGrid::MoveColumn(int from, int to) {
    TEditorOptionOff off(*this);
    TStringGrid::MoveColumn(from, to);
}

void TEditingGrid::SwapRows(int a, int b) {
    // Two moves swap: for a=2, b=5, row 5 goes to 2 (old 2..4 shift to 3..5), then old row 2, now
    // at 3, goes to 5 (old 3 and 4 return to 3 and 4). Equal indexes do nothing.
    if (b > a) {
        MoveRow(b, a);
        MoveRow(a + 1, b);
    } else if (a > b) {
        MoveRow(a, b);
        MoveRow(b + 1, a);
    }
}

void TEditingGrid::SwapColumns(int a, int b) {
    if (b > a) {
        MoveColumn(b, a);
        MoveColumn(a + 1, b);
    } else if (a > b) {
        MoveColumn(a, b);
        MoveColumn(b + 1, a);
    }
}

// ---------------------------------------------------------------- moving

void TEditingGrid::ChangeColumn(int target) {
    // The before-event is chosen from the unclamped target, so a target equal to the current
    // column fires BeforeMovingRight, and it fires even when nothing then changes.
    Fire(target >= GetCol() ? BeforeMovingRight : BeforeMovingLeft, this);
    target = std::clamp(target, GetFixedCols(), GetColCount() - 1);
    if (target == GetCol()) return;
    // FInColExit stops recursion: a ChangeColumn made by OnColExit itself skips OnColExit and runs
    // to the end, and the outer call then sees the column changed and stops.
    if (!FInColExit) {
        int before = GetCol();
        {
            TValueScope inColExit(FInColExit, true);
            Fire(OnColExit, this);
        }
        if (GetCol() != before) return;
    }
    // With the editor always shown it stays up for the new column; otherwise it is hidden before
    // the column changes.
    if (!(GetOptions() & goAlwaysShowEditor)) HideEditor();
    SetCol(target);
    Fire(OnColEnter, this);
}

bool TEditingGrid::MoveDown(bool firstColumn) {
    // At the last row a new row is inserted below, which InsertRow makes current; when the rule
    // forbids it, nothing moves.
    if (GetRow() >= GetRowCount() - 1) {
        if (!RowInsertAllowed(false)) return false;
        InsertRow(GetRow() + 1);
    } else {
        SetRow(GetRow() + 1);
    }
    // SetCol jumps straight to the first data column, without the column-change protocol or its
    // events.
    if (firstColumn) SetCol(GetFixedCols());
    return true;
}

bool TEditingGrid::MoveUp(bool lastColumn) {
    int row = GetRow();
    // The first data row (index FixedRows) has nothing above it.
    if (row <= GetFixedRows()) return false;
    std::string joined;
    // Fixed columns count too: the row is deleted only when the text of all its cells, joined and
    // trimmed, is empty.
    for (int c = 0; c < GetColCount(); ++c) joined += GetCells(c, row);
    if (Trim(joined).empty()) DeleteRow(row);
    // Deleting the current row leaves row-1 where it was, so the step up is the same either way.
    SetRow(row - 1);
    if (lastColumn) SetCol(GetColCount() - 1);
    return true;
}

void TEditingGrid::TabMove(bool back) {
    // Example: 5 columns, 1 fixed, current 4, forward: 5 wraps to 1, on the next row. Backward
    // from 1: 0 wraps to 4. Coming back to Start means no other column is a tab stop, and nothing
    // moves.
    const int start = GetCol();
    int c = start;
    bool wrapped = false;
    for (;;) {
        c += back ? -1 : 1;
        if (c >= GetColCount()) c = GetFixedCols(), wrapped = true;
        else if (c < GetFixedCols()) c = GetColCount() - 1, wrapped = true;
        if (c == start) return;
        if (GetTabStops(c)) break;
    }
    // Within the row the move goes through the protocol; after wrapping, the row changes first and
    // the column is set directly, and the column stays when MoveDown or MoveUp refuses.
    if (!wrapped) return ChangeColumn(c);
    if (back ? MoveUp(false) : MoveDown(false)) SetCol(c);
}

// ---------------------------------------------------------------- keys

void TEditingGrid::KeyDown(uint16_t& key, TShiftState shift) {
    // These keys skip the string grid's own key handling; this method moves for them below.
    switch (key) {
        case VK_TAB:
        case VK_ESCAPE:
        case VK_END:
        case VK_HOME:
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
        case VK_F1 + 1:  // F2
            break;
        default: {
            TStringGrid::KeyDown(key, shift);
            // A handler may zero the key to stop it; the extra Ctrl shortcuts work only with
            // ExtendedKeys.
            if (key == 0 || !FExtendedKeys) return;
            // Only Shift, Ctrl and Alt count, so Ctrl+Alt+Insert matches none of the shortcuts.
            const TShiftState mods = shift & (ssShift | ssCtrl | ssAlt);
            if (key == VK_INSERT && mods == ssCtrl) {
                if (RowInsertAllowed(true)) InsertRow(GetRow() + 1);
            } else if (key == VK_DELETE && mods == ssCtrl) {
                // At least one data row always stays.
                if (GetRowCount() > GetFixedRows() + 1) DeleteRow(GetRow());
            } else if (key == VK_INSERT && mods == (ssCtrl | ssShift)) {
                // Inserting a column checks no rule.
                InsertColumn(GetCol());
            } else if (key == VK_DELETE && mods == (ssCtrl | ssShift)) {
                // At least one data column always stays.
                if (GetColCount() > GetFixedCols() + 1) DeleteColumn(GetCol());
            }
            return;
        }
    }
    // The control's own key event still hears these keys.
    TWinControl::KeyDown(key, shift);
    if (key == 0) return;
    // While editing, Left and Right move the caret in the editor instead of the cell.
    if (GetEditorMode() && (key == VK_LEFT || key == VK_RIGHT)) return;
    const bool rowSelect = GetOptions() & goRowSelect;
    // Ctrl+Left and Ctrl+Right jump to the first or last data column; Ctrl with any other of these
    // keys does nothing.
    if (shift & ssCtrl) {
        if (key == VK_LEFT) ChangeColumn(GetFixedCols());
        else if (key == VK_RIGHT) ChangeColumn(GetColCount() - 1);
        return;
    }
    switch (key) {
        case VK_RIGHT:
            // Right past the last column, or any Right with row select, goes to the first column
            // of the next row, adding one when allowed.
            if (GetCol() < GetColCount() - 1 && !rowSelect) ChangeColumn(GetCol() + 1);
            else MoveDown(true);
            break;
        case VK_LEFT:
            // Left from the first data column goes to the last column of the row above.
            if (GetCol() > GetFixedCols()) ChangeColumn(GetCol() - 1);
            else MoveUp(true);
            break;
        case VK_DOWN: MoveDown(false); break;
        case VK_UP: MoveUp(false); break;
        case VK_HOME:
            // Home and End need more than one data column and no row select.
            if (!rowSelect && GetColCount() - GetFixedCols() > 1) ChangeColumn(GetFixedCols());
            break;
        case VK_END:
            if (!rowSelect && GetColCount() - GetFixedCols() > 1) ChangeColumn(GetColCount() - 1);
            break;
        case VK_ESCAPE:
            if (!(GetOptions() & goAlwaysShowEditor)) HideEditor();
            break;
        case VK_TAB:
            // Alt+Tab is left alone; Shift+Tab moves back.
            if (!(shift & ssAlt)) TabMove(shift & ssShift);
            break;
        default:  // F2
            SetEditorMode(true);
            break;
    }
}

void TEditingGrid::KeyPress(char& key) {
    // Enter validates the edited cell, remembers the result as the new baseline, lets the string
    // grid handle Enter, then moves on as Tab would, and the key is consumed.
    if (key != '\r') return TStringGrid::KeyPress(key);
    ValidateCell();
    RememberCell();
    TStringGrid::KeyPress(key);
    TabMove(false);
    key = 0;
}

// ---------------------------------------------------------------- validation and focus

void TEditingGrid::Click() {
    // Before DoEnter has armed it, a click skips validation but still remembers the cell.
    if (FValidateArmed) ValidateCell();
    RememberCell();
    TStringGrid::Click();
}

void TEditingGrid::DoEnter() {
    FValidateArmed = true;
    RememberCell();
    TStringGrid::DoEnter();
}

void TEditingGrid::DoExit() {
    // Leaving runs Click so the last edited cell is validated, then disarms validation until the
    // next DoEnter.
    Click();
    FValidateArmed = false;
    TStringGrid::DoExit();
}

// ---------------------------------------------------------------- mouse

void TEditingGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (!FRules.MouseColumnProtocol) return TStringGrid::MouseDown(button, shift, x, y);
    const bool designing = GetComponentState() & csDesigning;
    // Pressing first takes the focus when FTakeFocusOnClick allows; if the grid still lacks the
    // focus, the press goes no further.
    if (FTakeFocusOnClick && !designing && CanFocus() && !GridFocused()) SetFocus();
    if (HandleAllocated() && !GridFocused()) return;
    // A double click only raises DblClick, with no cell change.
    if (button == mbLeft && (shift & ssDouble)) {
        DblClick();
        return;
    }
    TGridCoord cell = MouseCoord(x, y);
    bool title = cell.Y >= 0 && cell.Y < GetFixedRows();
    // Sizing presses, and title presses in design mode or with column sizing on, get the string
    // grid's handling.
    if (CalcSizingState(x, y) != gsNormal || (title && (designing || (GetOptions() & goColSizing))))
        return TStringGrid::MouseDown(button, shift, x, y);
    if (cell.X >= 0 && cell.Y >= 0) {
        // The editor opens on a left press over the cell that was already current, or at once when
        // it is always shown.
        bool wasCurrent = cell.X == GetCol() && cell.Y == GetRow();
        if (!(GetOptions() & goAlwaysShowEditor)) HideEditor();
        // A press in a fixed row leaves the row as it is and one in a fixed column leaves the
        // column; data columns go through ChangeColumn.
        if (cell.Y >= GetFixedRows() && cell.Y != GetRow()) SetRow(cell.Y);
        if (cell.X >= GetFixedCols()) ChangeColumn(cell.X);
        InvalidateEditor();
        if (button == mbLeft && (wasCurrent || (GetOptions() & goAlwaysShowEditor))) ShowEditor();
    }
    // The base window handler is called here instead of the string grid's press handling.
    TWinControl::MouseDown(button, shift, x, y);
}

void TEditingGrid::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    // Releases while sizing are no title click; neither is a release over a fixed column's title
    // or inside the visible editor's bounds.
    if (FRules.MouseColumnProtocol && button == mbLeft && GetGridState() != gsColSizing &&
        GetGridState() != gsRowSizing) {
        TGridCoord cell = MouseCoord(x, y);
        bool inEditor = false;
        if (TInplaceEdit* e = GetInplaceEditor(); e && GetEditorMode() && e->GetVisible())
            inEditor = e->GetBoundsRect().Contains(TPoint{x, y});
        if (cell.Y >= 0 && cell.Y < GetFixedRows() && cell.X >= GetFixedCols() && !inEditor) TitleClick(cell.X, cell.Y);
    }
    TStringGrid::MouseUp(button, shift, x, y);
}
