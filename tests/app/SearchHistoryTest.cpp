// The remembered entries of the search windows' boxes.
#include <gtest/gtest.h>

#include "app/tools/find_files/core/findfile_core.h"
#include "app/tools/shared/SearchHistory.h"

namespace {

TEST(SearchHistory, RememberedEntries) {
    // A new text goes first; one the list holds (letter case ignored) does
    // not move; only the first eleven are kept, so the twelfth distinct
    // text is remembered and the oldest goes.
    TStringList list;
    for (int i = 1; i <= 12; ++i) RememberEntry(list, "p" + std::to_string(i));
    RememberEntry(list, "P3");
    RememberEntry(list, "");
    ASSERT_EQ(list.GetCount(), 12);
    EXPECT_EQ(list[0], "p12");
    EXPECT_EQ(list[FindFilesHistoryCount - 1], "p2");
}

}  // namespace
