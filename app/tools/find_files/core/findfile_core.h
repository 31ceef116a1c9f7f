// What the find-files window computes, without its window: the size text
// of a file (also the main window's), the search pattern made of what the
// user typed, the "Modified" text and the order of the rows.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "platform/core/Classes.h"

// "" for a negative size; below 1024 the number + " Byte(s)"; below
// 1048576 the size in KB, else in MB, with three significant digits: fixed
// notation without trailing zeros while the whole part has at most three
// digits ("1.5 KB", "9.77 KB"), else scientific with at least two exponent
// digits ("2.05E03 MB"). DecimalSeparator is the locale's.
std::string FormatFileSize(int64_t size, char decimalSeparator = '.');

// The masks the search runs with: Named as typed, or with "*" appended when
// it holds no "." and does not end in "*" ("unit" finds "unit*").
std::string FindFilesPattern(const std::string& named);

// How many entries each box of the window remembers.
inline constexpr int FindFilesHistoryCount = 11;

// A file's last change as the "Modified" column writes it: local time,
// "yyyy-mm-dd hh:mm", so that the text's order is the time's.
std::string ModifiedText(std::time_t time);

// One row of the result list.
struct TFoundFileRow {
    std::string Caption;   // the name shown
    std::string FullName;  // "In Folder": the whole name
    std::string Size;
    std::string Type;
    std::string Modified;
};

// The rows by their "Modified" texts (byte order), rows with equal texts
// by their upper-cased captions.
void SortFoundFiles(std::vector<TFoundFileRow>& rows);
