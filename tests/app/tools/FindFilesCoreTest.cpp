// The find-files window's rules without the window: size texts, the search
// pattern, the "Modified" text and the row order.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/tools/find_files/core/findfile_core.h"

namespace {

// A negative size has no text; sizes under 1024 are shown in bytes, and larger ones in KB or MB to
// three significant digits. 999.5 KB rounds to 1000, too wide for three digits, so it becomes
// "1E03". MB is the largest unit, so 2 GiB shows as "2.05E03 MB". The second argument sets the
// decimal separator.
TEST(FindFilesCore, SizeTexts) {
    struct {
        int64_t Size;
        const char* Text;
    } cases[] = {
        {-1, ""},
        {0, "0 Byte(s)"},
        {1023, "1023 Byte(s)"},
        {1024, "1 KB"},
        {1536, "1.5 KB"},
        {10000, "9.77 KB"},
        {1023487, "999 KB"},
        {1023488, "1E03 KB"},      // 999.5 KB rounds to four digits
        {1048575, "1.02E03 KB"},
        {1048576, "1 MB"},
        {5 * 1048576 + 524288, "5.5 MB"},
        {int64_t(2) << 30, "2.05E03 MB"},   // 2 GiB and more have a size too
        {int64_t(5) << 40, "5.24E06 MB"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatFileSize(c.Size), c.Text) << c.Size;
    EXPECT_EQ(FormatFileSize(1536, ','), "1,5 KB");
}

// A "*" goes at the end unless the text already has one; "a;b" still gets just one at its end.
TEST(FindFilesCore, Pattern) {
    EXPECT_EQ(FindFilesPattern("unit"), "unit*");
    EXPECT_EQ(FindFilesPattern("*.pas"), "*.pas");
    EXPECT_EQ(FindFilesPattern("unit*"), "unit*");
    EXPECT_EQ(FindFilesPattern("a;b"), "a;b*");
}

// TZ is set to UTC so the texts do not depend on the machine's zone, and it is unset at the end.
// Rows sort by their Modified text, which in this form orders as time does. Equal times fall back
// to the caption: a2, then b, then c.
TEST(FindFilesCore, ModifiedTextsSortByTime) {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    EXPECT_EQ(ModifiedText(0), "1970-01-01 00:00");
    EXPECT_EQ(ModifiedText(1709647629), "2024-03-05 14:07");
    std::vector<TFoundFileRow> rows = {
        {"b.pas", "/x/b.pas", "", "", ModifiedText(1709647629)},
        {"A.pas", "/x/A.pas", "", "", ModifiedText(1009647629)},
        {"c.pas", "/x/c.pas", "", "", ModifiedText(1709647629)},
        {"a2.pas", "/y/a2.pas", "", "", ModifiedText(1709647629)},
        {"z.pas", "/x/z.pas", "", "", ModifiedText(1109647629)},
    };
    SortFoundFiles(rows);
    std::vector<std::string> names;
    for (const auto& r : rows) names.push_back(r.Caption);
    EXPECT_EQ(names, (std::vector<std::string>{"A.pas", "z.pas", "a2.pas", "b.pas", "c.pas"}));
    ::unsetenv("TZ");
    ::tzset();
}

}  // namespace
