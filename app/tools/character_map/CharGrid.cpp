/*
 * Maps each cell of the grid to a character code and back, and turns a code into the text a
 * document gets. The form fills the grid with codes 32 to 255 and shows the selected cell's
 * character large in a preview label. FMapFont is the state the parts share: it starts as the
 * grid's font, changes when the font box names a face, and is given to the editor on insertion.
 * Inserting reads the grid's current cell, so the OK button and a double click act on the same
 * character.
 */
#include "app/tools/character_map/CharGrid.h"

#include "app/EditCommands.h"
#include "app/tools/shared/DialogParts.h"
#include "editor/CodeEdit.h"
#include "platform/core/MessageBoxes.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScreenArea.h"

int CharMapCode(int col, int row) {
    // Cells outside the grid give -1, and CharMapText rejects -1 because it is below CharMapFirst.
    // For example, column 1, row 2 gives 32 + 2 * 32 + 1 = 97.
    if (col < 0 || col >= CharMapColumns || row < 0 || row >= CharMapRows) return -1;
    return CharMapFirst + row * CharMapColumns + col;
}

// There is no range check, so callers pass codes 32 to 255. Code 255 gives (255 - 32) % 32 = 31
// and 223 / 32 = 6, the last cell.
void CharMapCell(int code, int& col, int& row) {
    col = (code - CharMapFirst) % CharMapColumns;
    row = (code - CharMapFirst) / CharMapColumns;
}

bool CharMapText(int code, bool utf8, std::string& text) {
    // Only single-byte codes from the first cell up are characters.
    if (code < CharMapFirst || code > 255) return false;
    if (code == 0x81 || code == 0x8D || code == 0x8F || code == 0x90 || code == 0x9D) return false;
    const std::string byte(1, char(code));
    // For a UTF-8 document the Windows-1252 byte is converted; codes below 128 come out as the
    // same single byte.
    text = utf8 ? Win1252ToUtf8(byte) : byte;
    return true;
}

namespace {

// What a cell shows: the character in UTF-8, nothing for a code that is no
// character.
std::string CellText(int code) {
    std::string text;
    return CharMapText(code, true, text) ? text : std::string();
}

}  // namespace

TFrmCharMap::TFrmCharMap(TComponent* owner, TEditHost& host) : TForm(owner), FHost(host) {
    SetName("FrmCharMap");
    SetCaption("Character Map");
    SetFormBorderStyle(bsDialog);
    const TRect r = ScreenCentredBounds(520, 215);
    SetBounds(r.Left, r.Top, r.Width(), r.Height());

    Label1 = AddLabel(this, "&Font :", 8, 12, 44, 18);
    FontCmbBox1 = new TFontCmbBox(this);
    FontCmbBox1->SetParent(this);
    FontCmbBox1->SetBounds(56, 8, 220, 24);
    FontCmbBox1->SetTrueTypeOnly(true);
    FontCmbBox1->GetFont().SetName("Times New Roman");
    Label2 = new TLabel(this);
    Label2->SetParent(this);
    Label2->SetBounds(300, 2, 60, 36);
    Label2->GetFont().SetName("System");
    Label2->GetFont().SetStyle(fsBold);

    StringGrid1 = new TStringGrid(this);
    StringGrid1->SetParent(this);
    StringGrid1->SetFixedCols(0);
    StringGrid1->SetFixedRows(0);
    StringGrid1->SetColCount(CharMapColumns);
    StringGrid1->SetRowCount(CharMapRows);
    StringGrid1->SetDefaultColWidth(14);
    StringGrid1->SetDefaultRowHeight(16);
    StringGrid1->SetScrollBars(ssNone);
    StringGrid1->GetFont().SetName("Courier New");
    StringGrid1->GetFont().SetHeight(-13);
    // Each cell is 14 by 16 pixels plus a one-pixel grid line, so 32 * 15 + 3 = 483 by 7 * 17 + 3
    // = 122 shows the whole grid without scroll bars.
    StringGrid1->SetBounds(8, 44, CharMapColumns * 15 + 3, CharMapRows * 17 + 3);
    // The first cell was past the fixed ones a new grid has.
    StringGrid1->SetLeftCol(0);
    StringGrid1->SetTopRow(0);
    StringGrid1->SetCol(0);
    StringGrid1->SetRow(0);
    // The map font is known from the start, so inserting works before any face is chosen.
    FMapFont = StringGrid1->GetFont().GetName();

    BtnOK = AddButton(this, "BtnOK", "&OK", mrOk, 352, 180);
    BtnCancel = AddButton(this, "BtnCancel", "&Cancel", mrCancel, 436, 180);
    // Esc closes the dialog through this button.
    BtnCancel->SetCancel(true);

    FontCmbBox1->OnChange = [this](TObject* s) { FontCmbBox1Change(s); };
    StringGrid1->OnSelectCell = [this](TObject* s, int c, int r, bool& can) { StringGrid1SelectCell(s, c, r, can); };
    StringGrid1->OnDblClick = [this](TObject*) { InsertCharacter(); };
    BtnOK->OnClick = [this](TObject*) { InsertCharacter(); };

    // The map's "Courier New" shows as the installed face it is drawn in.
    FontCmbBox1->SetFontName(FMapFont);
    // With no scalable face installed at all the box names none and reports
    // no change: the grid is filled in its own font.
    if (FontCmbBox1->GetFontName().empty()) FontCmbBox1Change(FontCmbBox1);
}

void TFrmCharMap::FontCmbBox1Change(TObject*) {
    const std::string name = FontCmbBox1->GetFontName();
    // When the box names no face, the map keeps the font it had.
    if (!name.empty()) FMapFont = name;
    StringGrid1->GetFont().SetName(FMapFont);
    Label2->GetFont().SetName(FMapFont);
    Label2->GetFont().SetSize(12);
    // Every cell is rewritten, and codes that are no character get empty text.
    for (int code = CharMapFirst; code <= 255; ++code) {
        int col = 0, row = 0;
        CharMapCell(code, col, row);
        StringGrid1->SetCells(col, row, CellText(code));
    }
    // The selection does not change here, so the preview is refreshed for the current cell.
    Label2->SetCaption(CellText(CharMapCode(StringGrid1->GetCol(), StringGrid1->GetRow())));
}

void TFrmCharMap::StringGrid1SelectCell(TObject*, int col, int row, bool&) {
    // The event carries the cell about to be selected, not the grid's current one.
    Label2->SetCaption(CellText(CharMapCode(col, row)));
}

void TFrmCharMap::InsertCharacter() {
    TCodeEdit& ed = FHost.ActiveEditor();
    std::string text;
    // The editor's encoding decides whether the byte or its UTF-8 form goes in.
    if (!CharMapText(CharMapCode(StringGrid1->GetCol(), StringGrid1->GetRow()), ed.GetEncoding() == teUtf8, text)) {
        Beep();
        return;
    }
    // The editor takes the map's font so the inserted character looks as it did in the map.
    ed.GetFont().SetName(FMapFont);
    InsertAtSelection(ed, text);
    // The insertion moves the caret, so the host's caret display is updated.
    FHost.UpdateCaretStatus();
}
