// The bitmaps and cursors the program loads by name, drawn for it: one
// character a pixel, each character's colour listed in the palette as
// "<char> RRGGBB"; "-" for a colour makes the pixel transparent (cursors).
// Bitmaps whose transparency comes from a key colour have it in their
// bottom-left pixel.
#include "platform/ui/ResourceImages.h"

#include <string>

namespace {

// Every table is a list of rows ending in nullptr; this one is 14 characters wide and 14 rows
// high, and its bottom row is all '.', so the key colour is the one listed for '.'.
const char* const kUnchecked[] = {
    "ggggggggggggw.",
    "gddddddddddlw.",
    "gdwwwwwwwwwlw.",
    "gdwwwwwwwwwlw.",
    "gdwwwwwwwwwlw.",
    "gdwwwwwwwwwlw.",
    "gdwwwwwwwwwlw.",
    "gdwwwwwwwwwlw.",
    "gdwwwwwwwwwlw.",
    "gdwwwwwwwwwlw.",
    "gdwwwwwwwwwlw.",
    "glllllllllllw.",
    "wwwwwwwwwwwww.",
    "..............",
    nullptr,
};

// Same 14 by 14 layout and frame rows as kUnchecked; the extra 'b' pixels need the 'b' entry in
// its palette.
const char* const kChecked[] = {
    "ggggggggggggw.",
    "gddddddddddlw.",
    "gdwwwwwwwwwlw.",
    "gdwwwwwwwbwlw.",
    "gdwwwwwwbbwlw.",
    "gdwbwwwbbbwlw.",
    "gdwbbwbbbwwlw.",
    "gdwbbbbbwwwlw.",
    "gdwwbbbwwwwlw.",
    "gdwwwbwwwwwlw.",
    "gdwwwwwwwwwlw.",
    "glllllllllllw.",
    "wwwwwwwwwwwww.",
    "..............",
    nullptr,
};

// Same 14 by 14 frame; its inner pixels use 's' and 'm', which only this entry's palette lists.
const char* const kGrayed[] = {
    "ggggggggggggw.",
    "gddddddddddlw.",
    "gdssssssssslw.",
    "gdsssssssmslw.",
    "gdssssssmmslw.",
    "gdsmsssmmmslw.",
    "gdsmmsmmmsslw.",
    "gdsmmmmmssslw.",
    "gdssmmmsssslw.",
    "gdsssmssssslw.",
    "gdssssssssslw.",
    "glllllllllllw.",
    "wwwwwwwwwwwww.",
    "..............",
    nullptr,
};

// 13 characters wide and 13 rows high, with a bottom row of '.', so again the key colour is the
// one listed for '.'.
const char* const kMsunpicked[] = {
    "....gggg.....",
    "..ggddddgg...",
    ".gddwwwwdlw..",
    ".gdwwwwwwlw..",
    "gdwwwwwwwwlw.",
    "gdwwwwwwwwlw.",
    "gdwwwwwwwwlw.",
    "gdwwwwwwwwlw.",
    ".gdwwwwwwlw..",
    ".gllwwwwllw..",
    "..wwllllww...",
    "....wwww.....",
    ".............",
    nullptr,
};

// Same 13 by 13 layout as kMsunpicked; the extra 'b' pixels need the 'b' entry in its palette.
const char* const kMspicked[] = {
    "....gggg.....",
    "..ggddddgg...",
    ".gddwwwwdlw..",
    ".gdwwwwwwlw..",
    "gdwwwbbwwwlw.",
    "gdwwbbbbwwlw.",
    "gdwwbbbbwwlw.",
    "gdwwwbbwwwlw.",
    ".gdwwwwwwlw..",
    ".gllwwwwllw..",
    "..wwllllww...",
    "....wwww.....",
    ".............",
    nullptr,
};

// 12 characters wide and 11 rows high; its bottom-left pixel is '.', the key colour.
const char* const kTtfFont[] = {
    "nnnnnnn.....",
    "n..n..n.....",
    "...n........",
    "...n.ggggggg",
    "...n.g..g..g",
    "..nnn...g...",
    "........g...",
    "........g...",
    "........g...",
    ".......ggg..",
    "............",
    nullptr,
};

// 12 by 11 like kTtfFont; it uses five colours besides the key ('n', 'w', 's', 'g', 'r'), all
// listed in its palette.
const char* const kPrnFont[] = {
    "...nnnnnn...",
    "...nwwwwn...",
    "...nwnnwn...",
    "...nwwwwn...",
    ".nnnnnnnnnn.",
    "nssssssssssn",
    "nssssssssrsn",
    "nggggggggggn",
    "nnwwwwwwwwnn",
    "..nnnnnnnn..",
    "............",
    nullptr,
};

// 32 characters wide and 16 rows high; its '.' maps to a different colour than in the smaller
// bitmaps, and that colour is the key here.
const char* const kFavfold[] = {
    "................................",
    "................................",
    "..ooooo...........ggggg.........",
    ".oyyyyyyo........gssssssg.......",
    ".oooooooooooooo..gggggggggggggg.",
    ".oyyyyyyyyyyyyo..gssssssssssssg.",
    ".oyyyyyyyyyyyyo..gssssssssssssg.",
    ".oyyyyyyyyyryyo..gssssssssswssg.",
    ".oyyyyyyyyyryyo..gssssssssswssg.",
    ".oyyyyyyrrrrrrr..gsssssswwwwwww.",
    ".oyyyyyyyrrrrro..gssssssswwwwwg.",
    ".oyyyyyyyyrrryo..gsssssssswwwsg.",
    ".oyyyyyyyrryrro..gssssssswwswwg.",
    ".ooooooooroooro..ggggggggwgggwg.",
    "................................",
    "................................",
    nullptr,
};

// 16 by 16; only '.' and 'r' occur, and '.' shares kFavfold's key colour.
const char* const kFavovl[] = {
    "................",
    "................",
    "................",
    "................",
    "................",
    "................",
    "................",
    "................",
    "...........r....",
    "...........r....",
    "........rrrrrrr.",
    ".........rrrrr..",
    "..........rrr...",
    ".........rr.rr..",
    ".........r...r..",
    "................",
    nullptr,
};

// 16 by 16, drawn with the same letters as the grey half of kFavfold, and the same key colour.
const char* const kFavnofold[] = {
    "................",
    "................",
    "..ggggg.........",
    ".gwwwwwwg.......",
    ".gggggggggggggg.",
    ".gssssssssssssg.",
    ".gssssssssssssg.",
    ".gssssssssssssg.",
    ".gssssssssssssg.",
    ".gssssssssssssg.",
    ".gssssssssssssg.",
    ".gssssssssssssg.",
    ".gssssssssssssg.",
    ".gggggggggggggg.",
    "................",
    "................",
    nullptr,
};

// 32 by 32; its palette maps '.' to "-", so every '.' pixel is transparent rather than keyed.
const char* const kHand[] = {
    "......bb........................",
    ".....bwwb.......................",
    ".....bwwb.......................",
    ".....bwwb.......................",
    ".....bwwb.......................",
    ".....bwwbbb.....................",
    ".....bwwbwwbbb..................",
    ".....bwwbwwbwwbb................",
    ".bbb.bwwbwwbwwbwb...............",
    "bwwwbbwwwwwwwwbwb...............",
    "bwwwwbwwwwwwwwwwb...............",
    ".bwwwbwwwwwwwwwwb...............",
    "..bwwwwwwwwwwwwwb...............",
    "..bwwwwwwwwwwwwwb...............",
    "...bwwwwwwwwwwwb................",
    "...bwwwwwwwwwwwb................",
    "....bwwwwwwwwwb.................",
    "....bwwwwwwwwwb.................",
    "....bbbbbbbbbbb.................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    nullptr,
};

// 32 by 32 with the same three-entry palette as kHand: '.' transparent, 'b' and 'w' the two drawn
// colours.
const char* const kDragcopy[] = {
    "b...............................",
    "bb..............................",
    "bwb.............................",
    "bwwb............................",
    "bwwwb...........................",
    "bwwwwb..........................",
    "bwwwwwb.........................",
    "bwwwwwwb........................",
    "bwwwwwwwb.......................",
    "bwwwwwwwwb......................",
    "bwwwwwbbbbb.....................",
    "bwwbwwb.........................",
    "bwb.bwwb........................",
    "bb..bwwb........................",
    "b....bwwb.......................",
    ".....bwwb.......................",
    "......bb........................",
    ".........bbbbbbbbbbb............",
    ".........bwwwwwwwwwb............",
    ".........bwwwwbwwwwb............",
    ".........bwwwwbwwwwb............",
    ".........bwwbbbbbwwb............",
    ".........bwwwwbwwwwb............",
    ".........bwwwwbwwwwb............",
    ".........bwwwwwwwwwb............",
    ".........bbbbbbbbbbb............",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    nullptr,
};

// Each entry gives the name, the palette as space-separated pairs of character and colour, and the
// rows. The flag is true, and the last two numbers differ from -1, only for the two entries whose
// palette makes '.' transparent.
const TResourceImage kImages[] = {
    {"UNCHECKED", ". ff00ff g 808080 d 404040 l dfdfdf w ffffff", kUnchecked, false, -1, -1},
    {"CHECKED", ". ff00ff g 808080 d 404040 l dfdfdf w ffffff b 000000", kChecked, false, -1, -1},
    {"GRAYED", ". ff00ff g 808080 d 404040 l dfdfdf w ffffff s c0c0c0 m 808080", kGrayed, false, -1, -1},
    {"MSUNPICKED", ". ff00ff g 808080 d 404040 l dfdfdf w ffffff", kMsunpicked, false, -1, -1},
    {"MSPICKED", ". ff00ff g 808080 d 404040 l dfdfdf w ffffff b 000000", kMspicked, false, -1, -1},
    {"TTF_FONT", ". ff00ff n 000080 g 808080", kTtfFont, false, -1, -1},
    {"PRN_FONT", ". ff00ff n 000000 w ffffff s c0c0c0 g 808080 r ff0000", kPrnFont, false, -1, -1},
    {"FAVFOLD", ". 00ff00 y ffff00 o 808000 r ff0000 s c0c0c0 g 808080 w ffffff", kFavfold, false, -1, -1},
    {"FAVOVL", ". 00ff00 r ff0000", kFavovl, false, -1, -1},
    {"FAVNOFOLD", ". 00ff00 s c0c0c0 g 808080 w ffffff", kFavnofold, false, -1, -1},
    {"HAND", ". - b 000000 w ffffff", kHand, true, 6, 0},
    {"DRAGCOPY", ". - b 000000 w ffffff", kDragcopy, true, 0, 0},
};

}  // namespace

// Linear search over the table by exact, case-sensitive name; for example, "hand" finds nothing
// while "HAND" finds the cursor entry.
const TResourceImage* FindResourceImage(const std::string& name) {
    // Compares the std::string with the entry's C string, so the whole name must match.
    for (const TResourceImage& image : kImages)
        if (name == image.Name) return &image;
    // An unknown name gives null; a found entry points into the static table and stays valid for
    // the life of the program.
    return nullptr;
}
