// The font faces the system offers, as the classic font enumeration
// reported them: a name and its font type bits.
#pragma once

#include <string>
#include <vector>

inline constexpr int RASTER_FONTTYPE = 1;
inline constexpr int DEVICE_FONTTYPE = 2;
inline constexpr int TRUETYPE_FONTTYPE = 4;

struct TFontFace {
    std::string Name;
    int FontType = 0;
};

// Every family of the system's font configuration once; a scalable family
// counts as TrueType, any other as a raster font. Printers print with the
// same faces, so there is no separate printer list.
std::vector<TFontFace> EnumFontFaces();
