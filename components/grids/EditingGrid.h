// What the extended string grid and the sort grid share: the keyboard
// (Tab through the columns that are tab stops, wrapping onto the next row;
// Down past the last row adding one; Up from a blank row deleting it;
// Ctrl(+Shift)+Insert/Delete for rows and columns), the column-change
// protocol with its events, row and column operations with their events,
// and cell validation that can put the old text back.
//
// The two grids differ in three ways, given as rules: whether Ctrl+Insert
// and moving down past the last row add a row only with AllowRowInsert,
// and whether mouse presses go through the column-change protocol (with
// a title-click event on release) or get the plain grid's handling.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/ui/Grids.h"

using TUpdateGridEvent = std::function<void(TObject* sender, int index)>;
using TCellValidateEvent = std::function<void(TObject* sender, int col, int row, std::string& value, bool& valid)>;

struct TEditingRules {
    // Ctrl+Insert adds a row only with AllowRowInsert.
    bool CtrlInsertNeedsAllowRowInsert = true;
    // Moving down past the last row adds one only with AllowRowInsert.
    bool AppendNeedsAllowRowInsert = true;
    // Mouse presses go through the column-change protocol, and releasing
    // the left button over a title cell is a title click.
    bool MouseColumnProtocol = true;
};

class TEditingGrid : public TStringGrid {
public:
    TEditingGrid(TComponent* owner, const TEditingRules& rules);

    bool GetExtendedKeys() const { return FExtendedKeys; }
    void SetExtendedKeys(bool on) { FExtendedKeys = on; }
    // Set when an edit changes a cell's text.
    bool GetModified() const { return FModified; }
    void SetModified(bool on) { FModified = on; }

    // Clears List and adds the fields of S between the separators Ch:
    // "a||b" gives a, an empty field, b; "a|" ends with an empty field;
    // an empty S gives one empty field.
    static void SplitByChar(std::string_view s, char ch, TStrings& list);

    // Remembers the current cell, its text and Modified for validation.
    virtual void RememberCell();
    // Makes the cell current (kept inside the non-fixed cells) when it may
    // be selected, and scrolls it into view.
    virtual void GoToCell(int col, int row);
    virtual void ClearCells();
    // Adds a row at the end, moves it to Index, makes it current;
    // OnRowInsert(Index).
    virtual void InsertRow(int index);
    virtual void InsertColumn(int index);
    void DeleteRow(int index) override;
    void DeleteColumn(int index) override;
    void MoveRow(int from, int to) override;
    void MoveColumn(int from, int to) override;
    virtual void SwapRows(int a, int b);
    virtual void SwapColumns(int a, int b);
    // When the remembered cell's text changed, OnCellValidate may accept
    // it, replace it, or refuse it: a refused cell gets its old text and
    // Modified its old value back (unless the handler gave a new text).
    virtual void ValidateCell();

    TCellValidateEvent OnCellValidate;
    TNotifyEvent OnColEnter;
    TNotifyEvent OnColExit;
    TNotifyEvent BeforeMovingLeft;
    TNotifyEvent BeforeMovingRight;
    TUpdateGridEvent OnRowInsert;
    TUpdateGridEvent OnRowDelete;
    TUpdateGridEvent OnColumnInsert;
    TUpdateGridEvent OnColumnDelete;

protected:
    void KeyDown(uint16_t& key, TShiftState shift) override;
    void KeyPress(char& key) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void Click() override;
    void DoEnter() override;
    void DoExit() override;
    void SetEditText(int col, int row, const std::string& value) override;
    void RowMoved(int from, int to) override;
    void ColumnMoved(int from, int to) override;
    // What the program writes into the remembered cell is no edit: it is
    // what a refusal goes back to.
    void CellWritten(int col, int row) override;

    // The column-change protocol: BeforeMovingRight (or Left), the target
    // kept inside the non-fixed columns, OnColExit (which may move
    // elsewhere and so end it), the editor hidden, the column set,
    // OnColEnter.
    void ChangeColumn(int target);
    // One row down (adding one past the last when allowed); false when
    // nothing moved.
    bool MoveDown(bool firstColumn);
    // One row up from a data row below the first, deleting the row left
    // when it is blank; false when nothing moved.
    bool MoveUp(bool lastColumn);
    void TabMove(bool back);
    // A left-button release over a title cell.
    virtual void TitleClick(int /*col*/, int /*row*/) {}
    // The remembered cell's row, for code that reorders rows by other means
    // than the moves (sorting) and must take it along.
    int GetRememberedRow() const { return FRememberedRow; }
    void SetRememberedRow(int row) { FRememberedRow = row; }
    bool RowInsertAllowed(bool byCtrlInsert) const;

    TEditingRules FRules;
    bool FAllowRowInsert = true;
    bool FTakeFocusOnClick = true;

private:
    int FRememberedCol = -1;
    int FRememberedRow = -1;
    std::string FRememberedText;
    bool FRememberedModified = false;
    bool FValidateArmed = false;
    bool FInColExit = false;
    bool FModified = false;
    bool FExtendedKeys = false;
};
