// The remembered entries of the search windows' boxes: numbered values
// "0", "1", ... under a key of their own, most recent first.
#pragma once

#include <string>

#include "platform/core/Classes.h"

// A text left in a box goes first in its list unless the list holds it
// (letter case ignored); an empty text is not remembered.
void RememberEntry(TStrings& list, const std::string& text);
// Appends the non-empty values "0" to Count - 1 of Key (an absolute path
// under the current user) to List.
void ReadHistory(const std::string& key, int count, TStrings& list);
// Key holds the first Count entries of List as "0", "1", ... and nothing
// else.
void WriteHistory(const std::string& key, int count, const TStrings& list);
