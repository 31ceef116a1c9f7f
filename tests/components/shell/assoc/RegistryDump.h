// Everything HKEY_CLASSES_ROOT holds, one line per key ("[key]") and per
// string value ("key|name=value", '' for the unnamed value), in key order,
// so a test compares a whole root at once.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Registry.h"

inline void DumpKey(const std::string& path, std::vector<std::string>& lines) {
    TRegistry reg;
    reg.SetRootKey(HKEY_CLASSES_ROOT);
    if (!reg.OpenKeyReadOnly("\\" + path)) return;
    if (!path.empty()) lines.push_back("[" + path + "]");
    TStringList names;
    reg.GetValueNames(names);
    for (int i = 0; i < names.GetCount(); ++i) {
        const std::string value =
            reg.GetDataType(names[i]) == rdString ? reg.ReadString(names[i]) : std::string("(not a string)");
        lines.push_back(path + "|" + names[i] + "=" + value);
    }
    reg.GetKeyNames(names);
    reg.CloseKey();
    for (int i = 0; i < names.GetCount(); ++i) DumpKey(path.empty() ? names[i] : path + "\\" + names[i], lines);
}

inline std::vector<std::string> DumpClassesRoot() {
    std::vector<std::string> lines;
    DumpKey("", lines);
    return lines;
}
