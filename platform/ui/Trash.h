// The desktop's trash (the freedesktop one): files and folders moved there
// can be restored by the user, from any file manager.
//
// A file on the file system of the user's data folder goes to the home
// trash, $XDG_DATA_HOME/Trash; a file on another file system goes to that
// file system's own trash ($topdir/.Trash/$uid, else $topdir/.Trash-$uid),
// since a trash never copies. Each entry is a name in files/ and, under the
// same name with ".trashinfo", its record in info/: where it came from
// (percent-encoded, so blanks, "%", line breaks and names that are not
// UTF-8 come back as they were) and when it was deleted. A name already
// in the trash is never replaced: the new entry takes "name (2).ext" and so
// on.
#pragma once

#include <string>

// Moves the file or folder (a link itself, not what it points at) to the
// trash; false with Error set when it could not be moved (then nothing was
// changed).
bool MoveToTrash(const std::string& fileName, std::string& error);

// The Path= value of a trash record for a path: every byte but letters,
// digits, "-", ".", "_", "~" and "/" as "%" and two hex digits.
std::string TrashInfoPath(const std::string& path);
