#include <gtest/gtest.h>

#include "engine/hold.h"
#include "engine/WordRoutines.h"
#include "platform/core/FileUtils.h"
#include "support/TempDir.h"

namespace {

TEST(ReservedWords, BuiltInListHas103WordsInOrder) {
    const auto& w = BuiltInReservedWords();
    ASSERT_EQ(w.size(), 103u);
    EXPECT_EQ(w.front(), "and");
    EXPECT_EQ(w[63], "with");
    EXPECT_EQ(w[64], "absolute");
    EXPECT_EQ(w.back(), "writeonly");
    EXPECT_EQ(std::count(w.begin(), w.end(), "xor"), 0);
}

TEST(ReservedWords, HoldDefaults) {
    THold h;
    EXPECT_EQ(h.GetHolder().GetCount(), 0);
    EXPECT_EQ(h.GetRightMargin(), 132);
    TStringList src{"a", "b"};
    h.SetHolder(src);
    src.Add("c");
    EXPECT_EQ(h.GetHolder().GetCount(), 2);  // assigned by copy
}

TEST(ReservedWords, CasingModes) {
    TStringList builtIn;
    LoadBuiltInReservedWords(builtIn);
    struct {
        int Mode;
        const char *Line, *Result;
    } cases[] = {
        {1, "if x then begin y := 'begin'; end;", "IF x THEN BEGIN y := 'begin'; END;"},
        {2, "IF x THEN BEGIN y := 'BEGIN'; END;", "if x then begin y := 'BEGIN'; end;"},
        {3, "END.", "End."},
        {3, "my_begin", "my_begin"},  // one identifier, whatever it holds
        {3, "begin2", "begin2"},      // one word, not in the list
        {3, "x:=a.end", "x:=a.end"},  // a member
        {1, "x := &end + &Begin", "x := &end + &Begin"},  // escaped names
        // The reserved words of a comment that ends a line of code are
        // re-cased as the code's are; other comments and directives keep
        // their case, and each is passed over whole, as a literal is,
        // whatever it holds.
        {1, "x := 1; // begin here", "x := 1; // BEGIN here"},
        {1, "x := 1; { if it's nil then } // name", "x := 1; { IF it's NIL THEN } // name"},
        {1, "x {begin} (* end *) begin", "x {begin} (* end *) BEGIN"},
        {1, "s := {'} 'a and b' or c", "s := {'} 'a and b' OR c"},
        {1, "s := (* ' *) 'x or begin'", "s := (* ' *) 'x or begin'"},
        {1, "s := '{' + a and b; // '", "s := '{' + a AND b; // '"},
        {1, "s := '(*' + a and b + '*)'", "s := '(*' + a AND b + '*)'"},
        {1, "{$ifdef begin} begin {$endif}", "{$ifdef begin} BEGIN {$endif}"},
        {1, "a and b { open and", "a AND b { open and"},
        {1, "a and b (* open and", "a AND b (* open and"},
        {1, "a/b and c(d)", "a/b AND c(d)"},
        {1, "s := 'it''s' + begin", "s := 'it''s' + BEGIN"},
        {1, "'open literal begin", "'open literal begin"},
        {0, "Begin END", "Begin END"},
        {7, "begin", "begin"},         // unknown modes leave the line alone
        {1, "a xor b", "a xor b"},     // xor is not in the list
        // Bytes of 128 and above are word characters: no word around them matches.
        {1, "\xC3\xA9" "begin begin\xC3\xA9 begin", "\xC3\xA9" "begin begin\xC3\xA9 BEGIN"},
        {1, "", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(CaseReservedWords(c.Line, c.Mode, builtIn), c.Result) << c.Line;
}

TEST(ReservedWords, CustomListSpellingAndSingleWords) {
    TStringList custom{"Begin", "END", "begin", "WriteLn"};
    EXPECT_EQ(CaseReservedWords("begin end writeln foo", 4, custom), "Begin END WriteLn foo");
    EXPECT_EQ(CaseReservedWord("BEGIN", 4, custom), "Begin");  // the first entry wins
    EXPECT_EQ(CaseReservedWord("other", 4, custom), "other");
    EXPECT_EQ(CaseReservedWord("bEgIn", 1, custom), "BEGIN");
    EXPECT_EQ(CaseReservedWord("bEgIn", 2, custom), "begin");
    EXPECT_EQ(CaseReservedWord("bEgIn", 3, custom), "Begin");
    EXPECT_EQ(CaseReservedWord("bEgIn", 0, custom), "bEgIn");
    // The lookup follows changes to the list.
    custom.SetStrings(0, "BeGiN");
    EXPECT_EQ(CaseReservedWords("begin", 4, custom), "BeGiN");
    custom.Delete(0);
    EXPECT_EQ(CaseReservedWords("begin", 4, custom), "begin");
}

TEST(ReservedWords, ProperCaseModeTakesTheListEntry) {
    TStringList list{"BEGIN"};
    std::string r;
    ConvertWordCase(list, "x begin y", 2, r, CasingDelims);
    EXPECT_EQ(r, "x Begin y");
    ConvertWordCase(list, "x begin y", 4, r, CasingDelims);
    EXPECT_EQ(r, "x BEGIN y");
}

TEST(ReservedWords, ConvertWordCaseTakesCommentsAndLiteralsOverAnyDelimiters) {
    // Over blanks alone a quote or a comment opener still ends a word; a
    // "(" or "/" that opens nothing is part of one.
    TStringList list{"begin"};
    std::string r;
    ConvertWordCase(list, "begin{x} begin'y' x(begin a/begin begin(*begin*) begin//begin", 0, r, TCharSet{' '});
    EXPECT_EQ(r, "BEGIN{x} BEGIN'y' x(begin a/begin BEGIN(*begin*) BEGIN//begin");
}

TEST(ReservedWords, ModeAndListOfTheSettings) {
    THold words;
    LoadBuiltInReservedWords(words.GetHolder());
    EXPECT_EQ(CaseReservedWords("begin x end", rcUpper, words.GetHolder()), "BEGIN x END");
    EXPECT_EQ(CaseReservedWord("begin", rcUpper, words.GetHolder()), "BEGIN");
    words.SetHolder(TStringList{"bEGIN"});
    EXPECT_EQ(CaseReservedWords("begin x end", rcCustom, words.GetHolder()), "bEGIN x end");
}

TEST(ReservedWords, FileIsWrittenToTheDataFolderWhenMissing) {
    TTempDir dir;
    dir.UseAsHome();
    WriteReservedWordFileIfMissing();
    const std::string path = dir / "data/brisko/reswrds.txt";
    ASSERT_EQ(ReservedWordFile(), path);
    TStringList loaded;
    loaded.LoadFromFile(path);
    EXPECT_EQ(loaded.GetCount(), 103);
    EXPECT_EQ(loaded[4], "begin");
    // An existing file is left as the user made it.
    ReplaceFileContents(path, "Begin\n");
    WriteReservedWordFileIfMissing();
    EXPECT_EQ(ReadFileBytes(path), "Begin\n");
}

TEST(WordRoutines, QuoteAwareAndPlain) {
    const TCharSet blank{' '};
    EXPECT_EQ(QuotedWordCount("a 'b c' d", blank), 2);
    EXPECT_EQ(WordCount("a 'b c' d", blank), 4);
    EXPECT_EQ(QuotedWordPosition(2, "a 'b c' d", blank), 9);
    EXPECT_EQ(QuotedWordPosition(3, "a 'b c' d", blank), 0);
    EXPECT_EQ(QuotedExtractWord(2, "a 'b c' d", blank), "d");
    EXPECT_EQ(QuotedExtractWord(1, "ab'cd' e", blank), "ab");  // a quote ends a word
    EXPECT_EQ(QuotedExtractWord(5, "a b", blank), "");
    EXPECT_EQ(QuotedWordIndex("D", "a 'd' d", blank), 2);
    EXPECT_EQ(QuotedWordIndex("z", "a b", blank), 0);
    EXPECT_TRUE(IsWordPresent("end;", "  end; ", blank));
    EXPECT_FALSE(IsWordPresent("End", "end", blank));  // exact case
    EXPECT_FALSE(IsWordPresent("x", "'x'", blank));
    EXPECT_EQ(WordPosition(2, "  ab  cd", blank), 7);
    EXPECT_EQ(WordPosition(3, "  ab  cd", blank), 0);
    EXPECT_EQ(ExtractWord(2, "a,b;c", TCharSet{',', ';'}), "b");
    EXPECT_EQ(WordCount("", blank), 0);
    EXPECT_EQ(QuotedWordCount("", blank), 0);
}

TEST(WordRoutines, StripStringLiterals) {
    struct {
        const char *Line, *Result;
    } cases[] = {
        {"x := 'it''s' + y", "x :=  + y"},
        {"no quotes here", "no quotes here"},
        {"a 'b", "a "},
        {"'a'b'c'", "b"},
        {"s := 'x\ry' z", "s := \ry"},  // a carriage return ends a literal
    };
    for (const auto& c : cases) EXPECT_EQ(StripStringLiterals(c.Line), c.Result) << c.Line;
}

}  // namespace
