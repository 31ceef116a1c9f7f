// Raw registry routines on a root key, in the manner of the Win32 calls the
// association manager was written against: each opens what it needs, does
// one thing and reports success as a Boolean. Key paths are below the root;
// the empty path is the root itself.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Classes.h"
#include "platform/core/Registry.h"

// The key's unnamed value: '' when the key has none, Def when the key does
// not exist or the value is no string or needs more than the 1000 bytes the
// shell's query buffer holds.
std::string RegReadDefaultValue(HKEY root, const std::string& key, const std::string& def);
// Appends the names of the key's direct subkeys to List; true when at least
// one was found. Without a list nothing is read and the result is false.
bool RegEnumSubKeys(HKEY root, const std::string& key, TStrings* list);
// Deletes a key that has no subkeys; true when it was deleted.
bool RegDeleteKeySimple(HKEY root, const std::string& key);
// Deletes a key with everything below it; true when the key no longer
// exists. Neither deletion ever takes a root: a path that names no key
// below it ('', "\", "\\") deletes nothing and gives false.
bool RegDeleteKeyTree(HKEY root, const std::string& key);
// The key opens without being created.
bool RegKeyExists(HKEY root, const std::string& key);

// The pieces of Text before each ",": "print|,view|," gives "print|" and
// "view|". Text after the last "," ends no piece and is dropped.
std::unique_ptr<TStringList> SplitCommaList(const std::string& text);
// The program of a shell command. A command naming a ".exe" (in any letter
// case) with at least two characters after it is cut after the ".exe";
// otherwise, as Linux programs have no such ending, the command is cut
// before its first " %1". A command with neither is returned unchanged.
std::string StripAfterExe(const std::string& command);
