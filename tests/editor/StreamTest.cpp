// Streaming: plain text in and out with every line-break kind, the
// structure stream and its refusal of damaged input, RTF, and the text as
// string lists.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "MemoSupport.h"

using namespace std::string_literals;

namespace {

// Writes the memo's text into a memory stream and returns the bytes written, so each save can be
// compared with a literal.
std::string Save(TParaMemo& m) {
    TMemoryStream s;
    m.SaveToStream(s);
    return s.GetDataString();
}

// Replaces the memo's whole text with the given bytes, read through a memory stream.
void Load(TParaMemo& m, const std::string& bytes) {
    TMemoryStream s;
    s.SetDataString(bytes);
    m.LoadFromStream(s);
}

}  // namespace

TEST(Stream, EveryLineBreakKindRoundTrips) {
    struct {
        TParaLineBreak kind;
        const char* br;
    } kinds[] = {{pbCRLF, "\r\n"}, {pbLFCR, "\n\r"}, {pbCR, "\r"}, {pbLF, "\n"}};
    // Two breaks in a row give an empty paragraph and the break at the end gives an empty last
    // one, so each kind must read as five paragraphs and save back byte for byte.
    for (const auto& k : kinds) {
        // A text that ends with a break keeps its empty last paragraph.
        std::string text = "unit a;"s + k.br + k.br + "begin" + k.br + "end." + k.br;
        TParaMemo m(nullptr);
        Load(m, text);
        EXPECT_EQ(Paras(m), (std::vector<std::string>{"unit a;", "", "begin", "end.", ""})) << k.br;
        // Saving writes breaks of the kind the memo is set to, not the kind it read, as the CRLF
        // text saved with pbLF just below shows.
        m.SetLineBreak(k.kind);
        EXPECT_EQ(Save(m), text);
    }
    // Loaded with one kind, saved with another.
    TParaMemo m(nullptr);
    Load(m, "a\r\nb");
    m.SetLineBreak(pbLF);
    EXPECT_EQ(Save(m), "a\nb");
    struct {
        const char* in;
        size_t paragraphs;
    } loads[] = {{"a\n\rb", 2}, {"a\r\rb", 3}, {"a\n\nb", 3}, {"a\r\n\r\nb", 3}, {"a\n\r\nb", 3}, {"", 1}};
    // "\n\r" reads as one break (two paragraphs), while "\r\r", "\n\n", "\r\n\r\n" and "\n\r\n"
    // each read as two breaks (three paragraphs); an empty input still holds one paragraph.
    for (const auto& l : loads) {
        Load(m, l.in);
        EXPECT_EQ(m.GetParagraphCount(), int64_t(l.paragraphs)) << l.in;
    }
}

TEST(Stream, SavingCleansWhatTheOptionsAskFor) {
    TParaMemo m(nullptr);
    // Codes that cancel out go; others stay; a NUL reads as the stand-in.
    Load(m, "x\2\2y \2\1\2z\1 q\0r"s);
    m.SetNullReplacement('.');
    // The same bytes are read again once the replacement is set, so the NUL is held as '.'.
    Load(m, "x\2\2y \2\1\2z\1 q\0r"s);
    // Traced: "\2\2" encloses nothing and goes; in "\2\1\2" the pair of \2 encloses only \1 and
    // goes, leaving " \1z"; the lone "\1 q" has no partner and stays.
    EXPECT_EQ(Save(m), "xy \1z\1 q.r");
    m.SetStripCodesOnSave(false);
    // With stripping off the codes are written as they were read, but the NUL still comes out as
    // '.', since stripping plays no part in the replacement.
    EXPECT_EQ(Save(m), "x\2\2y \2\1\2z\1 q.r");
    // Trailing blanks go with the option, the last paragraph's as well.
    m.SetOptions(m.GetOptions() | pmoDiscardTrailingSpaces);
    // "a \t" loses its blank and its tab, and "b  " loses its two blanks although no break follows
    // them.
    Load(m, "a \t\r\nb  ");
    EXPECT_EQ(Save(m), "a\r\nb");
    // Progress ends at 100, once the text is written.
    int reports = 0;
    m.OnProgress = [&](TObject*) { ++reports; };
    Save(m);
    EXPECT_GE(reports, 1);
    EXPECT_EQ(m.GetProgress(), 100);
}

namespace {

// Returns the structure stream's bytes, which the tests below take apart by fixed offsets.
std::string Structure(TParaMemo& m) {
    TMemoryStream s;
    m.SaveStructureToStream(s);
    return s.GetDataString();
}

// With reformat false the lines are taken as stored; with true the text is laid out again in the
// memo's own window.
void LoadStructure(TParaMemo& m, const std::string& bytes, bool reformat = false) {
    TMemoryStream s;
    s.SetDataString(bytes);
    m.LoadStructureFromStream(s, reformat);
}

// A highlighted text laid out in a narrow window, so that paragraphs have
// several lines and records.
struct THighlighted : TShownMemo {
    // At 120 pixels wide the paragraphs wrap, and the brace comment runs over the first break, so
    // the second paragraph starts inside it.
    THighlighted() : TShownMemo(120, 200) {
        M.GetStartStopKeys().AddStartStopKey("{", "}", koMatchCase, stItalic, 1, 0, -1, 0x800000, false);
        M.GetStartStopKeys().AddStartStopKey("'", "'", koMatchCase, 0, 1, 0, -1, 0x008000, true);
        for (const char* w : {"begin", "end", "if", "then"})
            M.GetKeywords().AddKeyword(w, koWholeWord, stBold, 1, 0, -1, -1);
        M.SetTextBuf("begin a; { a comment\r\nthat goes on } if x then y := 'it''s' end.\r\n\r\nend");
    }
};

// Reads a little-endian signed 32-bit value; each byte goes through uint8_t first, so a char above
// 127 does not spread its sign into the higher bytes.
int32_t Get32(const std::string& s, size_t at) {
    return int32_t(uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 | uint32_t(uint8_t(s[at + 2])) << 16 |
                   uint32_t(uint8_t(s[at + 3])) << 24);
}

// Writes v in the same little-endian order as Get32 reads it.
void Set32(std::string& s, size_t at, int32_t v) {
    for (int i = 0; i < 4; ++i) s[at + size_t(i)] = char((uint32_t(v) >> (8 * i)) & 255);
}

}  // namespace

TEST(Stream, TheStructureStreamRoundTrips) {
    THighlighted t;
    TParaMemo& m = t.M;
    ASSERT_GT(m.GetLineCount(), m.GetParagraphCount());
    const std::string bytes = Structure(m);
    // The bytes are loaded both into a memo with a window and into one without, so reading the
    // stored lines must not need a window to lay them out.
    for (bool shown : {false, true}) {
        TShownMemo other(120, 200);
        TParaMemo plain(nullptr);
        TParaMemo& o = shown ? other.M : plain;
        LoadStructure(o, bytes);
        EXPECT_EQ(o.GetTextBuf(), m.GetTextBuf());
        EXPECT_EQ(o.GetLineCount(), m.GetLineCount());
        EXPECT_EQ(Integrity(o), "");
        EXPECT_EQ(Structure(o), bytes) << "lines and records as they were";
        // The start of each paragraph follows from the records before it.
        for (int64_t p = 0; p < m.GetParagraphCount(); ++p)
            EXPECT_EQ(o.Paragraphs().StartState(p)->Depth, m.Paragraphs().StartState(p)->Depth);
    }
    // Laid out again, the text comes out as it was laid out at first.
    TShownMemo other(120, 200);
    LoadStructure(other.M, bytes, true);
    EXPECT_EQ(Structure(other.M), bytes);
}

TEST(Stream, DamagedStructureIsRefusedAndChangesNothing) {
    THighlighted t;
    const std::string good = Structure(t.M);
    // Offsets as these cases use them: 0 character count, 4 display line count, 12 paragraph
    // count, then the first paragraph from 16 (length, first line, start, record count at 28, line
    // count at 32) and its lines at 36, 36 bytes each. With two lines the records start at 36 + 72
    // = 108.
    const int32_t lines0 = Get32(good, 32);
    const size_t attrs0 = 36 + size_t(lines0) * 36;  // the first paragraph's first record
    // More than one record in the first paragraph, so there is an order for the last case to
    // break.
    ASSERT_GT(Get32(good, 28), 1);
    struct {
        const char* what;
        size_t at;
        int32_t value;
    } cases[] = {
        {"paragraph count beyond the data", 12, 0x7FFFFFFF},
        {"no paragraph", 12, 0},
        {"negative character count", 0, -1},
        {"character count off by one", 0, Get32(good, 0) + 1},
        {"display line count off", 4, Get32(good, 4) + 1},
        {"length beyond the data", 16, 0x7FFFFFF0},
        {"negative length", 16, -5},
        {"first line", 20, 1},
        {"start", 24, 3},
        {"attribute count beyond the data", 28, 0x3FFFFFFF},
        {"negative attribute count", 28, -1},
        {"no line", 32, 0},
        {"line count beyond the data", 32, 0x20000000},
        {"first line not at 0", 36, 1},
        {"line end before its start", 40, -1},
        {"attribute index", 68, 100},
        {"attribute outside the paragraph", attrs0, 1000},
        {"attributes out of order", attrs0 + 56, -1},
    };
    // One field changed per case; the load must throw and leave the text held before it and a
    // sound store, so nothing is taken in before the whole stream has been checked.
    for (const auto& c : cases) {
        std::string bad = good;
        Set32(bad, c.at, c.value);
        TParaMemo m(nullptr);
        m.SetTextBuf("kept");
        EXPECT_THROW(LoadStructure(m, bad), EReadError) << c.what;
        EXPECT_EQ(m.GetTextBuf(), "kept") << c.what;
        EXPECT_EQ(Integrity(m), "");
    }
    // Every shorter piece of it is refused.
    for (size_t n = 0; n < good.size(); ++n) {
        TParaMemo m(nullptr);
        EXPECT_THROW(LoadStructure(m, good.substr(0, n)), EReadError) << n;
    }
    // Random damage is either refused or reads as a sound store.
    std::mt19937 rng(3);
    int refused = 0;
    for (int round = 0; round < 2000; ++round) {
        std::string bad = good;
        // One to three bytes are set at random; the fixed seed makes every run damage the stream
        // the same way.
        for (int k = 1 + int(rng() % 3); k > 0; --k) bad[rng() % bad.size()] = char(rng() % 256);
        TParaMemo m(nullptr);
        try {
            LoadStructure(m, bad);
            ASSERT_EQ(Integrity(m), "") << round;
            ASSERT_NO_THROW(m.CheckIntegrity());
        } catch (const EReadError&) {
            ++refused;
        }
    }
    // At least 100 of the 2000 rounds must be refused, so the checks catch damage rather than
    // letting every load through.
    EXPECT_GT(refused, 100);
}

TEST(Stream, RtfWritesTheTextItsStylesAndColours) {
    auto rtf = [](TParaMemo& m, bool attributes) {
        TMemoryStream s;
        m.SaveRtfToStream(s, attributes);
        return s.GetDataString();
    };
    auto setUp = [](TParaMemo& m) {
        m.GetFont().SetName("Courier New");
        m.GetFont().SetSize(10);
        m.GetFont().SetColor(0x000000);
        m.GetAltFont().SetName("Arial");
        m.GetAltFont().SetSize(12);
        m.SetColor(0xFFFFFF);
        m.SetHighlightColor(0x0000FF);
        m.SetHighlightBackgnd(0x00FFFF);
    };
    // The colour values keep red in the low byte: 0x0000FF is written \red255\green0\blue0 and
    // 0x00FFFF \red255\green255\blue0. The table is left open so each case can close it or add
    // colours.
    const std::string head =
        "{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl{\\f0\\fnil Courier New;}{\\f1\\fnil Arial;}}\r\n"
        "{\\colortbl\\red0\\green0\\blue0;\\red255\\green0\\blue0;\\red255\\green255\\blue255;"
        "\\red255\\green255\\blue0;";
    TParaMemo m(nullptr);
    setUp(m);
    // Size 10 comes out as \fs20 (half points). \2 switches bold, \3 the highlight colours (cf1,
    // cb3) and \4 the other font (f1, fs24); braces and the backslash are escaped.
    m.SetTextBuf("a{b}\\\r\nx\2bold\2 \3hi\3 \4alt\4");
    EXPECT_EQ(rtf(m, false), head +
                                 "}\\pard\\ql\\plain\\f0\\fs20\\cf0\\cb2 \r\n"
                                 "a\\{b\\}\\\\\r\n"
                                 "\\par x\\plain\\f0\\fs20\\b\\cf0\\cb2 bold\\plain\\f0\\fs20\\cf0\\cb2  "
                                 "\\plain\\f0\\fs20\\cf1\\cb3 hi\\plain\\f0\\fs20\\cf0\\cb2  "
                                 "\\plain\\f1\\fs24\\cf0\\cb2 alt\r\n"
                                 "\\par }");
    // Characters above ASCII as the characters they are.
    m.SetTextBuf("caf\xc3\xa9 \xf0\x9f\x98\x80");
    EXPECT_EQ(rtf(m, false),
              head + "}\\pard\\ql\\plain\\f0\\fs20\\cf0\\cb2 \r\ncaf\\u233? \\u-10179?\\u-8704?\r\n\\par }");
    // The lone byte 0xE9 is not valid UTF-8, so the text reads as Windows-1252 and the byte is
    // written as the hex escape \'e9.
    m.SetTextBuf("caf\xe9");
    EXPECT_EQ(m.GetEncoding(), teWin1252);
    EXPECT_EQ(rtf(m, false), head + "}\\pard\\ql\\plain\\f0\\fs20\\cf0\\cb2 \r\ncaf\\'e9\r\n\\par }");
    // The colours of the records: "none" never enters the table.
    TShownMemo shown;
    TParaMemo& h = shown.M;
    setUp(h);
    h.GetKeywords().AddKeyword("begin", koWholeWord, stBold, 1, 0, -1, 0x800000);
    h.GetStartStopKeys().AddStartStopKey("{", "}", koMatchCase, stItalic, 1, 0, 0x00FF00, -1, false);
    h.SetJustified(true);
    h.SetTextBuf("begin {c}");
    // The keyword's 0x800000 becomes colour 4 (\blue128) and the brace key's 0x00FF00 colour 5,
    // used as a background; a value of -1 adds no entry. Justified text gives \qj.
    EXPECT_EQ(rtf(h, true), head +
                                "\\red0\\green0\\blue128;\\red0\\green255\\blue0;}\\pard\\qj"
                                "\\plain\\f0\\fs20\\cf0\\cb2 \r\n"
                                "\\plain\\f0\\fs20\\b\\cf4\\cb2 begin\\plain\\f0\\fs20\\cf0\\cb2  "
                                "\\plain\\f0\\fs20\\i\\cf0\\cb5 \\{c\\}\r\n\\par }");
    EXPECT_EQ(rtf(h, false).find("\\cf4"), std::string::npos);
}

TEST(Stream, ParagraphsAsStrings) {
    TParaMemo m(nullptr);
    TParaParagraphStrings& s = m.GetParagraphStrings();
    // The break at the end does not count as a further string, so there are two.
    m.SetTextBuf("a\r\nb\r\n");
    EXPECT_EQ(s.GetCount(), 2);
    EXPECT_EQ(s[1], "b");
    EXPECT_EQ(s.Add("c"), 2);
    EXPECT_EQ(m.GetTextBuf(), "a\r\nb\r\nc\r\n");
    s.Insert(0, "z");
    s.Delete(1);
    s.SetStrings(1, "B");
    s.Insert(s.GetCount(), "d");
    EXPECT_EQ(m.GetTextBuf(), "z\r\nB\r\nc\r\nd\r\n");
    s.Delete(s.GetCount() - 1);
    EXPECT_EQ(m.GetTextBuf(), "z\r\nB\r\nc\r\n");
    m.SetTextBuf("a\r\nb");
    EXPECT_EQ(s.Add("c"), 2);
    // An index past the end appends, while reading at index 7 below throws.
    s.Insert(9, "d");
    EXPECT_EQ(m.GetTextBuf(), "a\r\nb\r\nc\r\nd");
    // Deleting the last string of a text without a final break leaves the break that came before
    // it.
    s.Delete(3);
    EXPECT_EQ(m.GetTextBuf(), "a\r\nb\r\nc\r\n");
    EXPECT_THROW(s.GetStrings(7), EListError);
    // A list read in whole, through a stream.
    TStringList list{"x", "y"};
    // A list assigned in whole is written with a break after each string.
    s.Assign(list);
    EXPECT_EQ(m.GetTextBuf(), "x\r\ny\r\n");
    EXPECT_EQ(s.GetText(), "x\r\ny\r\n");
    EXPECT_EQ(Integrity(m), "");
}

TEST(Stream, DisplayLinesAsStrings) {
    TShownMemo t(120, 200);
    TParaMemo& m = t.M;
    TParaLinesStrings& lines = m.GetLines();
    // Twelve characters fit a line: the first paragraph takes two.
    m.SetTextBuf("aaaa bbbb cccc dddd\r\nend");
    ASSERT_EQ(lines.GetCount(), 3);
    // The first display line keeps the blank at which it wrapped.
    EXPECT_EQ(lines[0], "aaaa bbbb ");
    EXPECT_EQ(lines[1], "cccc dddd");
    // Setting a display line replaces only that line's characters within its paragraph.
    lines.SetStrings(1, "CC");
    EXPECT_EQ(m.GetTextBuf(), "aaaa bbbb CC\r\nend");
    // A line alone; a paragraph's last line with its break.
    m.SetTextBuf("aaaa bbbb cccc dddd\r\nend");
    // Deleting a paragraph's first line removes no break; deleting its last line removes the break
    // after it as well.
    lines.Delete(0);
    EXPECT_EQ(m.GetTextBuf(), "cccc dddd\r\nend");
    lines.Delete(0);
    EXPECT_EQ(m.GetTextBuf(), "end");
    lines.Insert(0, "top");
    const int added = lines.Add("last");
    EXPECT_EQ(added, lines.GetCount() - 1);
    EXPECT_EQ(m.GetTextBuf(), "top\r\nend\r\nlast");
    // Add leaves the caret at the end of the text.
    EXPECT_EQ(m.GetSelStart(), m.GetCharCount());
    // One update for many changes.
    int changes = 0;
    m.OnChange = [&](TObject*) { ++changes; };
    // Inside BeginUpdate and EndUpdate the five additions raise OnChange once; the count goes from
    // 3 to 8.
    lines.BeginUpdate();
    for (int i = 0; i < 5; ++i) lines.Add("more");
    lines.EndUpdate();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(lines.GetCount(), 8);
    EXPECT_EQ(Integrity(m), "");
}
