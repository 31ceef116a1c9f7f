// The string splitter: pieces at a separator, with or without the empty
// ones, and joined back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/BrkApart.h"

namespace {

// Copies the splitter's list into a vector so that EXPECT_EQ can compare and print it.
std::vector<std::string> Pieces(TBrkApart& b) {
    std::vector<std::string> r;
    for (int i = 0; i < b.GetStringList().GetCount(); ++i) r.push_back(b.GetStringList()[i]);
    return r;
}

// Split cuts BaseString at each whole BreakString. With AllowEmpty off, empty pieces are dropped,
// so "" gives no pieces. With it on, "" gives one empty piece, and a trailing separator adds an
// empty last piece.
TEST(BrkApart, Split) {
    struct {
        const char *Base, *Break;
        bool AllowEmpty;
        std::vector<std::string> Pieces;
    } cases[] = {
        {"a;b;;c", ";", false, {"a", "b", "c"}},
        {"a;b;;c", ";", true, {"a", "b", "", "c"}},
        {"", ";", false, {}},
        {"", ";", true, {""}},
        {"a;b;", ";", true, {"a", "b", ""}},
        {"one<>two<>three", "<>", false, {"one", "two", "three"}},
        {"a;b", "", false, {"a;b"}},  // an empty separator gives one piece
    };
    for (const auto& c : cases) {
        TBrkApart b;
        b.SetBaseString(c.Base);
        b.SetBreakString(c.Break);
        b.SetAllowEmptyString(c.AllowEmpty);
        b.Split();
        EXPECT_EQ(Pieces(b), c.Pieces) << c.Base;
    }
}

// Join rebuilds BaseString from the list. With AllowEmpty off, empty items are skipped except the
// first.
TEST(BrkApart, Join) {
    struct {
        std::vector<std::string> Items;
        bool AllowEmpty;
        const char* Base;
    } cases[] = {
        {{"a", "", "b"}, false, "a,b"},
        {{"a", "", "b"}, true, "a,,b"},
        {{"", "a"}, false, ",a"},  // the first item is always kept
        {{}, false, ""},
    };
    for (const auto& c : cases) {
        TBrkApart b;
        // Starts from "old" so that each case shows Join replaces the base rather than appending
        // to it.
        b.SetBaseString("old");
        b.SetBreakString(",");
        b.SetAllowEmptyString(c.AllowEmpty);
        TStringList items;
        for (const auto& s : c.Items) items.Add(s);
        b.SetStringList(items);
        b.Join();
        EXPECT_EQ(b.GetBaseString(), c.Base);
    }
}

}  // namespace
