// The drawings behind the named bitmaps and cursors (layer-internal; the
// program asks for them through Resources.h).
#pragma once

#include <string>

struct TResourceImage {
    const char* Name;
    // "<char> RRGGBB" pairs separated by blanks; "-" in place of a colour:
    // transparent.
    const char* Palette;
    // One string a row, all of the same length, ended by null.
    const char* const* Rows;
    bool Cursor;
    int HotX;
    int HotY;
};

// The drawing of that name (letter case counts), or null.
const TResourceImage* FindResourceImage(const std::string& name);
