// File names that were written on Windows (uses clauses, batch lists, the
// IDE's library path and root folder, stored settings) found on this
// system: "\" is read as "/", and when the exact name does not exist the
// name is looked up without regard to letter case, as the Windows file
// system would have found it.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

// Name with every "\" turned into "/".
std::string SlashedName(std::string_view name);

// The existing file (Folder: folder) that Name stands for, as an absolute
// name; a relative Name is taken from BaseFolder (the current folder when
// empty). Each part of the name that does not exist as written is matched
// against its folder's entries without regard to case (an exact match
// wins; of several others the first in name order). Empty when nothing
// matches. The current folder is never changed.
std::string FindWindowsName(std::string_view name, const std::string& baseFolder = std::string(), bool folder = false);

// The same for many names at once (the units of a project): each folder is
// listed once, however many names are looked up in it. A folder's listing
// is kept for the finder's life.
class TWindowsNameFinder {
public:
    std::string Find(std::string_view name, const std::string& baseFolder = std::string(), bool folder = false);

private:
    // The entries of each folder listed so far, by their lower-cased names.
    std::map<std::string, std::map<std::string, std::vector<std::string>>> FFolders;
};
