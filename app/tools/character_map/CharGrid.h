// The character map: the characters 32 to 255 of a chosen font in a grid
// of 32 columns and 7 rows; the chosen one is put in place of the active
// editor's selection, and the editor takes the map's font. Codes from 128
// up are Windows-1252 characters: a UTF-8 document gets their UTF-8 form,
// a Windows-1252 document the byte.
#pragma once

#include <string>

#include "components/controls/FntCmb.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Grids.h"
#include "platform/ui/StdCtrls.h"

class TEditHost;

inline constexpr int CharMapColumns = 32;
inline constexpr int CharMapRows = 7;
inline constexpr int CharMapFirst = 32;

// The code a cell shows (-1 outside the grid), and the cell of a code.
int CharMapCode(int col, int row);
void CharMapCell(int code, int& col, int& row);
// What Code puts into a document of the encoding: false when the code is
// no character (the five that Windows-1252 leaves unassigned).
bool CharMapText(int code, bool utf8, std::string& text);

class TFrmCharMap : public TForm {
public:
    TFrmCharMap(TComponent* owner, TEditHost& host);

    TLabel* Label1 = nullptr;
    TFontCmbBox* FontCmbBox1 = nullptr;
    TLabel* Label2 = nullptr;
    TStringGrid* StringGrid1 = nullptr;
    TButton* BtnOK = nullptr;
    TButton* BtnCancel = nullptr;

    // The font the map shows.
    std::string GetMapFont() const { return FMapFont; }
    // The grid and the preview in the font the box names (the box names
    // none when the face is not installed: the map keeps its font).
    void FontCmbBox1Change(TObject* sender);
    // The preview shows the cell's character.
    void StringGrid1SelectCell(TObject* sender, int col, int row, bool& canSelect);
    // The selected character in place of the editor's selection, the
    // editor in the map's font; a code that is no character beeps.
    void InsertCharacter();

private:
    TEditHost& FHost;
    std::string FMapFont;
};
