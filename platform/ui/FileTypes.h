// What the desktop calls a kind of file ("Pascal source code", "plain text
// document"), by the file's name and contents, in UTF-8; and the icon it
// shows for the file.
#pragma once

#include <string>

#include "platform/ui/Graphics.h"

std::string FileTypeName(const std::string& fileName);
// The file's icon, Size pixels square, with its transparency, into Bitmap;
// false when the desktop has none.
bool GetFileIcon(const std::string& fileName, int size, TBitmap& bitmap);
