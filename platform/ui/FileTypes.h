// What the desktop calls a kind of file ("Pascal source code", "plain text
// document"), by the file's name and contents, in UTF-8.
#pragma once

#include <string>

std::string FileTypeName(const std::string& fileName);
