/*
 * Checks a string list and two streams by driving each through its public calls and comparing what
 * comes back. The list loads text with any kind of line break and writes it back unchanged. Its
 * lookups ignore letter case. A sorted list drops duplicates. Objects stay paired with their
 * strings, and the list handles name=value lines and comma text. The memory stream can seek and
 * overwrite, and a failed file read raises an error.
 */
#include <gtest/gtest.h>

#include "platform/core/Classes.h"

namespace {

// Copies every string out of the list into a vector, so gtest can compare whole contents and print
// them on failure.
std::vector<std::string> Lines(const TStrings& l) {
    std::vector<std::string> r;
    for (int i = 0; i < l.GetCount(); ++i) r.push_back(l[i]);
    return r;
}

TEST(StringList, LoadingTakesEveryBreakKindAndKeepsEveryByte) {
    // Break is the break the list remembers, the first kind it meets: "a\rb\nc\r\nd" keeps "\r".
    // Empty text gives "\n" with Trailing true. "\n\r" counts as two breaks, which leaves an empty
    // line between them.
    struct Case {
        std::string Text;
        std::vector<std::string> Lines;
        std::string Break;
        bool Trailing;
    } cases[] = {
        {"", {}, "\n", true},
        {"a", {"a"}, "\n", false},
        {"a\r\nb\r\n", {"a", "b"}, "\r\n", true},
        {"a\r\nb", {"a", "b"}, "\r\n", false},
        {"a\r\n\r\n", {"a", ""}, "\r\n", true},
        {"a\n\rb", {"a", "", "b"}, "\n", false},
        {"a\rb\nc\r\nd", {"a", "b", "c", "d"}, "\r", false},
        {std::string("x\0y\nz", 5), {std::string("x\0y", 3), "z"}, "\n", false},
        {"\n", {""}, "\n", true},
    };
    for (const auto& c : cases) {
        TStringList l;
        l.SetText(c.Text);
        EXPECT_EQ(Lines(l), c.Lines) << c.Text;
        EXPECT_EQ(l.GetLineBreak(), c.Break) << c.Text;
        EXPECT_EQ(l.GetTrailingLineBreak(), c.Trailing) << c.Text;
    }
}

TEST(StringList, TextRoundTripsByteForByte) {
    // Writing back uses the remembered break and trailing flag, so mixed or missing final breaks
    // survive the round trip.
    for (const std::string& text : std::vector<std::string>{"a\r\nb\r\n", "a\nb", "a\rb\r", "", std::string("\0\n\0", 3), "one"}) {
        TStringList l;
        l.SetText(text);
        EXPECT_EQ(l.GetText(), text);
    }
}

TEST(StringList, NewListJoinsWithLineFeedAndEndsWithABreak) {
    // A list never loaded from text joins with "\n" and ends with one.
    TStringList l{"a", "b"};
    EXPECT_EQ(l.GetText(), "a\nb\n");
}

TEST(StringList, UnsortedWithDuplicatesAndCaseInsensitiveIndexOf) {
    TStringList l;
    l.Add("Zeta");
    l.Add("alpha");
    l.Add("ALPHA");
    EXPECT_EQ(Lines(l), (std::vector<std::string>{"Zeta", "alpha", "ALPHA"}));
    EXPECT_EQ(l.IndexOf("Alpha"), 1);
    EXPECT_EQ(l.IndexOf("beta"), -1);
    // Bytes above 127 are compared exactly.
    l.Add("\xC9t\xE9");
    EXPECT_EQ(l.IndexOf("\xC9T\xE9"), 3);
    EXPECT_EQ(l.IndexOf("\xE9t\xE9"), -1);
}

TEST(StringList, OutOfRangeIndexRaisesListError) {
    TStringList l{"a"};
    EXPECT_THROW(l.GetStrings(1), EListError);
    EXPECT_THROW(l.Delete(-1), EListError);
    EXPECT_THROW(l.Insert(3, "x"), EListError);
    // The message text itself is part of the behaviour checked.
    try {
        l.GetStrings(5);
    } catch (const EListError& e) {
        EXPECT_EQ(e.Message(), "List index out of bounds");
    }
}

TEST(StringList, SortedListFindsAndIgnoresDuplicates) {
    TStringList l;
    l.SetSorted(true);
    // "apple" is dropped because "Apple" already matches it without regard to case.
    for (auto s : {"pear", "Apple", "fig", "apple"}) l.Add(s);
    EXPECT_EQ(Lines(l), (std::vector<std::string>{"Apple", "fig", "pear"}));
    int i;
    EXPECT_TRUE(l.Find("FIG", i));
    EXPECT_EQ(i, 1);
    EXPECT_FALSE(l.Find("grape", i));
    // On a miss, Find reports where the string would go: "grape" sorts after "fig" at 1, so 2.
    EXPECT_EQ(i, 2);
}

TEST(StringList, ObjectsTravelWithTheirStrings) {
    TObject a, b;
    TStringList l;
    l.AddObject("a", &a);
    l.AddObject("b", &b);
    l.Exchange(0, 1);
    EXPECT_EQ(l.GetObjects(0), &b);
    // The copy keeps each object pointer beside its string.
    TStringList copy(l);
    EXPECT_EQ(copy.GetObjects(1), &a);
    EXPECT_EQ(copy.IndexOfObject(&b), 0);
}

TEST(StringList, NamesAndValues) {
    TStringList l;
    // SetValues finds the name without regard to case and replaces the whole line, so the second
    // call's spelling "indent" is kept.
    l.SetValues("Indent", "3");
    l.SetValues("indent", "4");
    EXPECT_EQ(l.GetCount(), 1);
    EXPECT_EQ(l.GetValues("INDENT"), "4");
    EXPECT_EQ(l.GetNames(0), "indent");
}

TEST(StringList, CommaText) {
    TStringList l;
    // Unquoted items lose their leading spaces, a doubled quote inside quotes becomes one, and an
    // empty item is kept.
    l.SetCommaText("a, \"b c\",\"d\"\"e\",,f");
    EXPECT_EQ(Lines(l), (std::vector<std::string>{"a", "b c", "d\"e", "", "f"}));
    // Items that hold spaces or quotes, or are empty, are quoted again on output.
    EXPECT_EQ(l.GetCommaText(), "a,\"b c\",\"d\"\"e\",\"\",f");
}

TEST(Streams, MemoryStreamReadsWritesAndSeeks) {
    TMemoryStream m;
    m.WriteString("hello");
    m.SetPosition(1);
    // Writing at position 1 overwrites "ell" in place: "hello" becomes "hippo" without growing.
    m.WriteString("ipp");
    EXPECT_EQ(m.GetDataString(), "hippo");
    m.SetPosition(3);
    // ReadString reads from the position to the end, here "po". That leaves the stream at its end,
    // so the next read raises.
    EXPECT_EQ(m.ReadString(), "po");
    char c;
    EXPECT_THROW(m.ReadBuffer(&c, 1), EReadError);
    TMemoryStream copy;
    // A count of 0 copies the whole source from its start, whatever its position.
    copy.CopyFrom(m, 0);
    EXPECT_EQ(copy.GetDataString(), "hippo");
}

}  // namespace

namespace {

TEST(Streams, FileStreamReadErrorsRaise) {
    // Reading a folder fails with EISDIR at the first read on Linux; opening
    // one is refused already, so use /proc/self/mem, whose reads at 0 fail.
    TFileStream f("/proc/self/mem", fmOpenRead);
    char buf[16];
    EXPECT_THROW(f.Read(buf, sizeof buf), EReadError);
}

}  // namespace
