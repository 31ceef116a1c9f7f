// Images for toolbars from the desktop's icon theme, asked for by their
// standard freedesktop names ("document-open", "edit-cut",
// "format-indent-more"), rendered at an image list's size. Where the theme
// has no image of a name, or no standard name fits the command, one of the
// program's own drawings (Resources.h) stands in. A theme image drawn in
// light tones only is darkened, so an enabled button never looks as faint
// as a disabled one.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/ImgList.h"

struct TThemeImage {
    // The standard name; empty: the own drawing only.
    std::string ThemeName;
    // The program's own drawing of that resource name (its key colour in
    // its bottom-left pixel); empty: none.
    std::string OwnImage;
};

// Whether the icon theme has an image of that name.
bool ThemeIconExists(const std::string& name);

// Appends one image to List for each entry, in order, so that an entry's
// index is its image index: the theme's image, else the own drawing, else
// an empty (transparent) image.
void AddThemeImages(TCustomImageList& list, const std::vector<TThemeImage>& images);
