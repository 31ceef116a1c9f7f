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

// Every family of the system's font configuration once, by its own name
// (one made by several foundries is one face); a scalable family counts as
// TrueType, any other as a raster font. Printers print with the same
// faces, so there is no separate printer list.
std::vector<TFontFace> EnumFontFaces();

// The listed face a font of that name is drawn in: the face itself (as the
// list spells it) when it is installed, else the one that stands in for it,
// of the same kind ("Courier New" a fixed-pitch face, "MS Sans Serif" a
// sans-serif one); empty only when no face is installed at all.
std::string PresentFontFace(const std::string& name);
