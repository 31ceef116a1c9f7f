// What the desktop knows of a file: the name of its type and its icon.
#pragma once

#include <string>

#include "platform/ui/Graphics.h"

// The desktop's name of the file's type ("Pascal source code"), from its
// name and, where the name says nothing, its contents.
std::string FileTypeName(const std::string& fileName);
// The file's icon, Size pixels square, with its transparency, into Bitmap;
// false when the desktop has none.
bool GetFileIcon(const std::string& fileName, int size, TBitmap& bitmap);
