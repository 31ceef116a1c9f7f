// The character map: the characters 32 to 255 of a chosen font in a grid
// of 32 columns and 7 rows; the chosen one is put in place of the active
// editor's selection. Codes from 128 up are Windows-1252 characters: a
// UTF-8 document gets their UTF-8 form, a Windows-1252 document the byte.
#pragma once

#include <string>

inline constexpr int CharMapColumns = 32;
inline constexpr int CharMapRows = 7;
inline constexpr int CharMapFirst = 32;

// The code a cell shows (-1 outside the grid), and the cell of a code.
int CharMapCode(int col, int row);
void CharMapCell(int code, int& col, int& row);
// What Code puts into a document of the encoding: false when the code is
// no character (the five that Windows-1252 leaves unassigned).
bool CharMapText(int code, bool utf8, std::string& text);
