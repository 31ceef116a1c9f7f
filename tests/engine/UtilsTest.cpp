/*
 * Checks the helpers from engine/Utils.h against expected results. The checks cover padding and
 * slicing of strings, case changes, Y/N conversion, strict integer parsing, bounded substring
 * search, repeated replacement, and trailing-slash handling. Most tests run over a table of cases
 * and print the input when a case fails.
 */
#include <gtest/gtest.h>

#include "engine/Utils.h"

namespace {

TEST(Utils, StringHelpers) {
    EXPECT_EQ(Blanks(3), "   ");
    // A negative count gives an empty string rather than failing.
    EXPECT_EQ(Blanks(-2), "");
    EXPECT_EQ(RepeatChar('-', 4), "----");
    EXPECT_EQ(RepeatChar('x', 0), "");
    EXPECT_EQ(PadToWidth("abc", 5), "abc  ");
    // PadToWidth fixes the length both ways: it pads short text with blanks and cuts long text.
    EXPECT_EQ(PadToWidth("abcdef", 4), "abcd");
    EXPECT_EQ(LeftStr("abcdef", 2), "ab");
    EXPECT_EQ(LeftStr("ab", 5), "ab");
    EXPECT_EQ(RightStr("abcdef", 2), "ef");
    EXPECT_EQ(RightStr("ab", 5), "ab");
    EXPECT_EQ(DropFirstChar("xyz"), "yz");
    EXPECT_EQ(DropFirstChar(""), "");
    // CharAt counts from 1, so index 2 is 'b'. An index past the end gives '\0'.
    EXPECT_EQ(CharAt("abc", 2), 'b');
    EXPECT_EQ(CharAt("abc", 4), '\0');
    EXPECT_EQ(FirstChar(""), '\0');
    EXPECT_EQ(ProperCase("hELLO wORLD"), "Hello World");
    // Only a blank starts a new word: the letter after '-' is lowered.
    EXPECT_EQ(ProperCase("a-b"), "A-b");
    EXPECT_EQ(ProperCase("\xC9T\xC9 x"), "\xC9t\xC9 X");  // bytes above 127 untouched
    EXPECT_TRUE(YNToBool("y"));
    // Only the single letter counts; "yes" is false.
    EXPECT_FALSE(YNToBool("yes"));
    EXPECT_EQ(BoolToYN(false), "N");
}

// Any text that is not wholly a signed decimal int gives 0: a leading blank, "$FF", a lone sign,
// or a value too large for int.
TEST(Utils, StrToIntOrZero) {
    struct {
        const char* Text;
        int Value;
    } cases[] = {{"42", 42}, {"-7", -7}, {"+3", 3}, {"", 0}, {"12a", 0}, {" 12", 0},
                 {"$FF", 0}, {"-", 0}, {"99999999999", 0}};
    for (const auto& c : cases) EXPECT_EQ(StrToIntOrZero(c.Text), c.Value) << c.Text;
}

// SearchPos gives a 1-based position or 0. StartOffset skips that many leading characters and
// clamps negatives to 0. EndPos 0, or an EndPos past the end, searches to the end of the text.
TEST(Utils, SearchPos) {
    struct {
        const char* Pattern;
        const char* Text;
        bool CaseSensitive;
        int EndPos, StartOffset, Result;
    } cases[] = {
        {"END", "begin end", false, 0, 0, 7},
        {"END", "begin end", false, 0, 7, 0},
        {"END", "begin end", true, 0, 0, 0},
        {"end", "begin end", true, 0, 0, 7},
        {"in", "begin end", false, 0, 0, 4},
        {"in", "begin end", false, 4, 0, 0},  // must lie wholly inside the range
        {"in", "begin end", false, 5, 0, 4},
        {"in", "begin end", false, 0, -5, 4},
        {"", "abc", false, 0, 0, 0},
        {"abcd", "abc", false, 0, 0, 0},
        {"b", "abcb", false, 0, 2, 4},
        {"b", "abcb", false, 100, 0, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SearchPos(c.Pattern, c.Text, c.CaseSensitive, c.EndPos, c.StartOffset), c.Result)
            << c.Pattern << " in " << c.Text << " " << c.EndPos << "/" << c.StartOffset;
}

// A match that a replacement creates is replaced too ("aaa" goes to "aa", then "a"). The "x" to
// "xx" case stops after one step.
TEST(Utils, ReplaceStr) {
    struct {
        const char *S, *Old, *New, *Result;
    } cases[] = {
        {"aaa", "aa", "a", "a"},
        {"x", "x", "xx", "xx"},
        {"a.b.c", ".", "::", "a::b::c"},
        {"abab", "ab", "b", "bb"},
        {"aabb", "ab", "", ""},  // a replacement forms a new occurrence
        {"abc", "", "z", "abc"},  // an empty Old ends at once
        {"abc", "x", "y", "abc"},
        {"", "a", "b", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ReplaceStr(c.S, c.Old, c.New), c.Result) << c.S;
}

TEST(Utils, AddTrailingBackslash) {
    EXPECT_EQ(AddTrailingBackslash("/home/a"), "/home/a/");
    EXPECT_EQ(AddTrailingBackslash("/"), "/");
    EXPECT_EQ(AddTrailingBackslash(""), "");
    // The folder must end in exactly one '/'.
    std::string w = WindowsFolder();
    EXPECT_EQ(w.back(), '/');
    EXPECT_NE(w.substr(w.size() - 2), "//");
}

}  // namespace
