// The method navigator's store and rules without its window: placements
// (read, written, malformed, off the screen), numbered string lists, the
// typed-character edit, the filter history and the caret positions.
#include <gtest/gtest.h>

#include "app/tools/method_navigator/core/mnavexp_core.h"
#include "platform/core/Registry.h"
#include "support/StringsOf.h"
#include "support/TempDir.h"

namespace {


// Each test gets a temporary folder as its home and an emptied store, and the store is emptied
// again afterwards, so no placement or history value carries over from one test to the next.
class NavigatorStore : public ::testing::Test {
protected:
    void SetUp() override {
        Dir.UseAsHome();
        RegistryStore::Reset();
    }
    void TearDown() override { RegistryStore::Reset(); }
    TTempDir Dir;
};

// ParsePlacement accepts exactly four integers separated by any number of blanks, with blanks
// allowed around them. It rejects a missing or extra number, a word, commas, and a third or fourth
// number that is zero or negative.
TEST(Placement, TextAndItsChecks) {
    EXPECT_EQ(PlacementText({10, 20, 300, 400}), "10 20 300 400");
    struct Case {
        const char* Text;
        bool Ok;
        TFormPlacement P;
    };
    const Case cases[] = {
        {"10 20 300 400", true, {10, 20, 300, 400}},
        {"  -5   7 300 400 ", true, {-5, 7, 300, 400}},
        {"", false, {}},
        {"10 20 300", false, {}},
        {"10 20 300 400 5", false, {}},
        {"10 twenty 300 400", false, {}},
        {"10 20 0 400", false, {}},
        {"10 20 300 -1", false, {}},
        {"10,20,300,400", false, {}},
    };
    for (const Case& c : cases) {
        // The placement starts as {1, 2, 3, 4}, so every failed parse can be seen to leave it
        // untouched.
        TFormPlacement p{1, 2, 3, 4};
        EXPECT_EQ(ParsePlacement(c.Text, p), c.Ok) << c.Text;
        EXPECT_EQ(p, c.Ok ? c.P : (TFormPlacement{1, 2, 3, 4})) << c.Text;
    }
}

// The first and third numbers are measured against the screen's height and the second and fourth
// against its width. For {5000, 5000, 300, 400} on 1024x768 this gives 768 - 300 = 468 and 1024 -
// 400 = 624. Sizes larger than the screen are cut to it, and the position then goes to the top
// left.
TEST(Placement, PulledOntoTheScreen) {
    const TRect screen = Rect(0, 0, 1024, 768);
    struct Case {
        TFormPlacement In, Out;
    };
    const Case cases[] = {
        {{10, 20, 300, 400}, {10, 20, 300, 400}},
        {{5000, 5000, 300, 400}, {468, 624, 300, 400}},  // a monitor that is gone
        {{-200, -90, 300, 400}, {0, 0, 300, 400}},
        {{10, 20, 2000, 3000}, {0, 0, 768, 1024}},
    };
    for (const Case& c : cases) EXPECT_EQ(ClampPlacement(c.In, screen), c.Out) << PlacementText(c.In);
    // On a screen whose top left is at (100, 50), the first number rises to 50 and the second to
    // 100, so the window starts at the screen's edge rather than at zero.
    EXPECT_EQ(ClampPlacement({0, 0, 100, 100}, Rect(100, 50, 1100, 850)), (TFormPlacement{50, 100, 100, 100}));
}

TEST_F(NavigatorStore, PlacementsInTheStore) {
    TFormPlacement p;
    // Nothing has been written yet, so the read fails.
    EXPECT_FALSE(ReadPlacement(PlacementKey, NavigatorFormName, p));
    WritePlacement(PlacementKey, NavigatorFormName, {10, 20, 300, 400});
    // The value survives the store being reset, so the read below sees what was saved to disk.
    RegistryStore::Reset();
    {
        TRegistry r;
        ASSERT_TRUE(r.OpenKeyReadOnly("Software\\Borland\\Delphi\\Pelmar"));
        EXPECT_EQ(r.ReadString("MNavExpDlgFormPlacement"), "10 20 300 400");
    }
    ASSERT_TRUE(ReadPlacement(PlacementKey, NavigatorFormName, p));
    EXPECT_EQ(p, (TFormPlacement{10, 20, 300, 400}));
    {
        TRegistry r;
        ASSERT_TRUE(r.OpenKey(PlacementKey, false));
        r.WriteString("MNavExpDlgFormPlacement", "garbage");
        r.WriteInteger("OtherFormPlacement", 5);
    }
    // Malformed text fails the read, and so does a value of integer type stored under another
    // form's name.
    EXPECT_FALSE(ReadPlacement(PlacementKey, NavigatorFormName, p));
    EXPECT_FALSE(ReadPlacement(PlacementKey, "Other", p));
}

TEST_F(NavigatorStore, NumberedStringsEndedByAnEmptyOne) {
    TRegistry r;
    ASSERT_TRUE(r.OpenKey(NavigatorKey, true));
    TStringList twenty;
    for (int i = 0; i < 20; ++i) twenty.Add("f" + std::to_string(i));
    // With FilterHistoryMax, "f5" moves to the front, followed by f0 to f4 and then f6 to f15, and
    // f16 to f19 are dropped, leaving 16 entries.
    PutOnTop(twenty, "f5", FilterHistoryMax);  // how the window keeps it
    ASSERT_EQ(twenty.GetCount(), 16);
    WriteRegStrings(r, FilterPrefix, twenty);
    EXPECT_EQ(r.ReadString("cbFilter0"), "f5");
    EXPECT_EQ(r.ReadString("cbFilter15"), "f15");
    // One empty value is written after the last entry to mark the end of the list.
    EXPECT_TRUE(r.ValueExists("cbFilter16"));
    EXPECT_EQ(r.ReadString("cbFilter16"), "");

    TStringList read;
    // The stale entry shows that ReadRegStrings replaces the list's contents instead of adding to
    // them.
    read.Add("stale");
    ReadRegStrings(r, FilterPrefix, read);
    EXPECT_EQ(StringsOf(read), StringsOf(twenty));

    // Empty entries are not written; an empty value read ends the list.
    TStringList gaps{"a", "", "b"};
    WriteRegStrings(r, "g", gaps);
    ReadRegStrings(r, "g", read);
    EXPECT_EQ(StringsOf(read), (std::vector<std::string>{"a", "b"}));
    r.WriteString("g1", "");
    ReadRegStrings(r, "g", read);
    EXPECT_EQ(StringsOf(read), (std::vector<std::string>{"a"}));
    // A value of another type ends it too.
    r.WriteString("g1", "b");
    r.WriteInteger("g2", 7);
    r.WriteString("g3", "c");
    ReadRegStrings(r, "g", read);
    EXPECT_EQ(StringsOf(read), (std::vector<std::string>{"a", "b"}));
    // A prefix with no values gives an empty list.
    ReadRegStrings(r, "missing", read);
    EXPECT_EQ(read.GetCount(), 0);
}

// A typed character replaces the selection, and a backspace removes the selection or else the
// character before the caret. A negative length selects backwards: start 4 with length -3 covers
// the same three bytes as start 1 with length 3. "Grüße" is seven bytes, so a caret at 6 sits
// after the two-byte "ß", and one backspace removes both bytes and leaves the caret at 4.
TEST(FilterBox, TypedCharactersAndBackspace) {
    struct Case {
        std::string Text;
        int SelStart, SelLength;
        std::string Typed;
        std::string After;
        int Caret;
    };
    const Case cases[] = {
        {"TForm", 5, 0, "1", "TForm1", 6},
        {"TForm", 1, 3, "x", "Txm", 2},
        {"TForm", 4, -3, "x", "Txm", 2},  // selected backwards
        {"TForm", 1, 3, "\b", "Tm", 1},   // three selected go, exactly
        {"TForm", 5, 0, "\b", "TFor", 4},
        {"TForm", 0, 0, "\b", "TForm", 0},
        {"Grüße", 6, 0, "\b", "Grüe", 4},  // a whole UTF-8 character
        {"", 9, 0, "a", "a", 1},          // a stale caret is kept inside
    };
    for (const Case& c : cases) {
        std::string text = c.Text;
        int start = c.SelStart, length = c.SelLength;
        EditKeyInsert(c.Typed, text, start, length);
        EXPECT_EQ(text, c.After) << c.Text << " " << c.Typed;
        EXPECT_EQ(start, c.Caret) << c.Text << " " << c.Typed;
        // After every edit the selection length is reset to zero.
        EXPECT_EQ(length, 0);
    }
}

TEST(FilterBox, HistorySelectionAndCarets) {
    TStringList h{"b", "a", "c"};
    // A string already in the list moves to the front without being duplicated.
    PutOnTop(h, "a", 16);
    EXPECT_EQ(StringsOf(h), (std::vector<std::string>{"a", "b", "c"}));
    // An empty string is not added. With a limit of 3, adding "d" pushes "c" off the end.
    PutOnTop(h, "", 16);
    PutOnTop(h, "d", 3);
    EXPECT_EQ(StringsOf(h), (std::vector<std::string>{"d", "a", "b"}));

    // An index inside the list is kept, any other index falls back to 0, and an empty list gives
    // -1.
    EXPECT_EQ(KeptIndex(2, 5), 2);
    EXPECT_EQ(KeptIndex(5, 5), 0);
    EXPECT_EQ(KeptIndex(-1, 5), 0);
    EXPECT_EQ(KeptIndex(0, 0), -1);

    int line = 0, column = 0;
    // NavigatorCaret moves the line two lines up and the column four to the right, so (12, 3)
    // becomes (10, 7).
    NavigatorCaret(12, 3, line, column);
    EXPECT_EQ(line, 10);
    EXPECT_EQ(column, 7);
    // The line would fall to -1, so it is held at 0.
    NavigatorCaret(1, 1, line, column);  // the first line stays on the text
    EXPECT_EQ(line, 0);
    // ToolbarCaret takes one off each value: (12, 3) becomes (11, 2).
    ToolbarCaret(12, 3, line, column);
    EXPECT_EQ(line, 11);
    EXPECT_EQ(column, 2);
}

}  // namespace
