// A string list's lines as a vector, for comparing in tests.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Classes.h"

inline std::vector<std::string> StringsOf(const TStrings& s) {
    std::vector<std::string> out;
    for (int i = 0; i < s.GetCount(); ++i) out.push_back(s[i]);
    return out;
}
