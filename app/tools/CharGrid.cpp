/*
 * Converts between grid cells and character codes from 32 up, and gives a code's text for a
 * document: the byte itself, or its UTF-8 form through Win1252ToUtf8.
 */
#include "app/tools/CharGrid.h"

#include "platform/ui/Clipbrd.h"

int CharMapCode(int col, int row) {
    if (col < 0 || col >= CharMapColumns || row < 0 || row >= CharMapRows) return -1;
    return CharMapFirst + row * CharMapColumns + col;
}

// No range check here: code 100 gives column 4, row 2, since 100 - 32 = 68.
void CharMapCell(int code, int& col, int& row) {
    col = (code - CharMapFirst) % CharMapColumns;
    row = (code - CharMapFirst) / CharMapColumns;
}

bool CharMapText(int code, bool utf8, std::string& text) {
    if (code < CharMapFirst || code > 255) return false;
    if (code == 0x81 || code == 0x8D || code == 0x8F || code == 0x90 || code == 0x9D) return false;
    const std::string byte(1, char(code));
    text = utf8 ? Win1252ToUtf8(byte) : byte;
    return true;
}
