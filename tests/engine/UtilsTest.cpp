#include <gtest/gtest.h>

#include "engine/BrkApart.h"
#include "engine/Utils.h"
#include "platform/core/MessageBoxes.h"
#include "support/TempDir.h"

namespace {

TEST(Utils, StringHelpers) {
    EXPECT_EQ(Blanks(3), "   ");
    EXPECT_EQ(Blanks(-2), "");
    EXPECT_EQ(RepeatChar('-', 4), "----");
    EXPECT_EQ(RepeatChar('x', 0), "");
    EXPECT_EQ(PadToWidth("abc", 5), "abc  ");
    EXPECT_EQ(PadToWidth("abcdef", 4), "abcd");
    EXPECT_EQ(LeftStr("abcdef", 2), "ab");
    EXPECT_EQ(LeftStr("ab", 5), "ab");
    EXPECT_EQ(RightStr("abcdef", 2), "ef");
    EXPECT_EQ(RightStr("ab", 5), "ab");
    EXPECT_EQ(DropFirstChar("xyz"), "yz");
    EXPECT_EQ(DropFirstChar(""), "");
    EXPECT_EQ(CharAt("abc", 2), 'b');
    EXPECT_EQ(CharAt("abc", 4), '\0');
    EXPECT_EQ(FirstChar(""), '\0');
    EXPECT_EQ(ProperCase("hELLO wORLD"), "Hello World");
    EXPECT_EQ(ProperCase("a-b"), "A-b");
    EXPECT_EQ(ProperCase("\xC9T\xC9 x"), "\xC9t\xC9 X");  // bytes above 127 untouched
    EXPECT_TRUE(YNToBool("y"));
    EXPECT_FALSE(YNToBool("yes"));
    EXPECT_EQ(BoolToYN(false), "N");
}

TEST(Utils, StrToIntOrZero) {
    struct {
        const char* Text;
        int Value;
    } cases[] = {{"42", 42}, {"-7", -7}, {"+3", 3}, {"", 0}, {"12a", 0}, {" 12", 0},
                 {"$FF", 0}, {"-", 0}, {"99999999999", 0}};
    for (const auto& c : cases) EXPECT_EQ(StrToIntOrZero(c.Text), c.Value) << c.Text;
}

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
    std::string w = WindowsFolder();
    EXPECT_EQ(w.back(), '/');
    EXPECT_NE(w.substr(w.size() - 2), "//");
}

TEST(Utils, MessageBoxesAnswerAsTheClassLibraryDid) {
    std::vector<TMessageBoxRequest> seen;
    int answer = mrYes;
    auto old = SetMessageBoxProvider([&](const TMessageBoxRequest& r) {
        seen.push_back(r);
        return answer;
    });
    ShowInfo("info");
    ShowWarning("warn");
    EXPECT_TRUE(AskYesNo("sure?"));
    answer = mrNo;
    EXPECT_FALSE(AskYesNo("sure?"));
    answer = mrCancel;  // the box closed any other way counts as Yes
    EXPECT_TRUE(AskYesNo("sure?"));
    answer = mrOk;
    EXPECT_THROW(WarnAndAbort("stop"), EAbort);
    SetMessageBoxProvider(old);
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen[0].Type, mtInformation);
    EXPECT_EQ(seen[1].Type, mtWarning);
    EXPECT_EQ(seen[2].Type, mtConfirmation);
    EXPECT_EQ(seen[2].Buttons, unsigned(mbYes | mbNo));
    EXPECT_EQ(seen[5].Text, "stop");
    EXPECT_EQ(seen[5].Type, mtWarning);
}

std::vector<std::string> Pieces(TBrkApart& b) {
    std::vector<std::string> r;
    for (int i = 0; i < b.GetStringList().GetCount(); ++i) r.push_back(b.GetStringList()[i]);
    return r;
}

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

namespace {

TEST(Utils, RegistryReadsWithDefaults) {
    TTempDir dir;
    dir.UseAsHome();
    RegistryStore::Reset();
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("\\Software\\Vorn\\ShowFocus", true));
        reg.WriteString("OnOff", "N");
        reg.WriteInteger("FColour", 255);
    }
    EXPECT_EQ(ReadRegString(HKEY_CURRENT_USER, "\\Software\\Vorn\\ShowFocus", "OnOff"), "N");
    EXPECT_EQ(ReadRegString(HKEY_CURRENT_USER, "\\Software\\Vorn\\ShowFocus", "Missing"), "");
    EXPECT_EQ(ReadRegString(HKEY_CURRENT_USER, "\\Software\\Nothing", "OnOff"), "");
    EXPECT_EQ(ReadRegInteger(HKEY_CURRENT_USER, "\\Software\\Vorn\\ShowFocus", "FColour", 7), 255);
    EXPECT_EQ(ReadRegInteger(HKEY_CURRENT_USER, "\\Software\\Vorn\\ShowFocus", "Missing", 7), 7);
    EXPECT_EQ(ReadRegInteger(HKEY_CURRENT_USER, "\\Software\\Vorn\\ShowFocus", "OnOff", 7), 7);  // a string
    EXPECT_EQ(ReadRegInteger(HKEY_LOCAL_MACHINE, "\\Software\\Vorn\\ShowFocus", "FColour", 7), 7);
    // Reading never creates the key.
    TRegistry check;
    EXPECT_FALSE(check.KeyExists("\\Software\\Nothing"));
    RegistryStore::Reset();
}

}  // namespace
