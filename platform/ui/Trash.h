// The desktop's trash (the freedesktop one): files and folders moved there
// can be restored by the user.
#pragma once

#include <string>

// Moves the file or folder (a link itself, not what it points at) to the
// trash; false with Error set when it could not be moved (then nothing was
// changed).
bool MoveToTrash(const std::string& fileName, std::string& error);
