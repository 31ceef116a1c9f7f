// The control's text: defaults, loading, replacement in every shape, the
// guarantees of a failed edit, and a long random run against a plain
// string model.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "MemoSupport.h"

using namespace std::string_literals;

namespace {

}  // namespace

TEST(ParaMemoText, StartsWithItsDefaults) {
    TParaMemo m(nullptr);
    EXPECT_EQ(m.GetAlignment(), taLeftJustify);
    EXPECT_EQ(m.GetBorderStyle(), bsSingle);
    EXPECT_TRUE(m.GetHideSelection());
    EXPECT_EQ(m.GetScrollBars(), ssBoth);
    EXPECT_TRUE(m.GetWantTabs());
    EXPECT_TRUE(m.GetWordWrap());
    EXPECT_TRUE(m.GetApplyKeyWords());
    EXPECT_TRUE(m.GetApplyStartStopKeys());
    EXPECT_EQ(m.GetCaretWidth(), m.GetLineHeight() / 14 + 1);
    EXPECT_FALSE(m.GetDisplayOnly());
    EXPECT_TRUE(m.GetEnableHotKeys());
    EXPECT_EQ(m.GetHighlightBackgnd(), clWindow);
    EXPECT_EQ(m.GetHighlightColor(), clRed);
    EXPECT_FALSE(m.GetJustified());
    EXPECT_EQ(m.GetLeftMargin(), 8);
    EXPECT_EQ(m.GetRightMargin(), 8);
    EXPECT_EQ(m.GetLineBreak(), pbCRLF);
    EXPECT_EQ(m.GetMouseWheelFactor(), 3);
    EXPECT_EQ(m.GetNullReplacement(), '\0');
    EXPECT_EQ(m.GetOptions(),
              pmoWrapCaret | pmoInsertKeyActive | pmoWideOverwriteCaret | pmoLargeWordSelect | pmoAutoScrollBars);
    EXPECT_FALSE(m.GetOverwrite());
    EXPECT_TRUE(m.GetPassOverCodes());
    EXPECT_FALSE(m.GetReadOnly());
    EXPECT_EQ(m.GetSelBackColor(), clHighlight);
    EXPECT_EQ(m.GetSelTextColor(), clHighlightText);
    EXPECT_EQ(m.GetSeparators(), "\t ,.:;");
    EXPECT_TRUE(m.GetShowEndParSelected());
    EXPECT_TRUE(m.GetStaticFormat());
    EXPECT_EQ(m.GetTabStops(), 8);
    EXPECT_EQ(m.GetUndoMaxLevel(), 256);
    EXPECT_EQ(m.GetUndoMaxSpace(), 65536);
    EXPECT_EQ(m.GetUpdateMode(), umBackground);
    EXPECT_EQ(m.GetWidth(), 100);
    EXPECT_EQ(m.GetHeight(), 60);
    EXPECT_EQ(m.GetCursor(), crIBeam);
    EXPECT_EQ(m.GetColor(), clWindow);
    EXPECT_TRUE(m.GetTabStop());
    EXPECT_EQ(m.GetEndOfTextMark().GetColor(), clRed);
    EXPECT_EQ(m.GetSpecUnderline().GetColor(), clRed);
    EXPECT_EQ(m.GetVersion(), "v1.0");
    // An empty text: one paragraph of one line, no characters.
    EXPECT_EQ(m.GetParagraphCount(), 1);
    EXPECT_EQ(m.GetLineCount(), 1);
    EXPECT_EQ(m.GetCharCount(), 0);
    EXPECT_EQ(Integrity(m), "");
}

TEST(ParaMemoText, LoadingSplitsAtEveryKindOfBreak) {
    struct {
        std::string text;
        std::vector<std::string> paras;
    } cases[] = {
        {"a\r\nb", {"a", "b"}},
        {"a\n\rb", {"a", "b"}},
        {"a\rb", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\r\rb", {"a", "", "b"}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\n\r\nb", {"a", "", "b"}},
        {"x\r\n", {"x", ""}},
        {"", {""}},
        {"a\0b\r\n\0"s, {"a\0b"s, "\0"s}},
    };
    for (const auto& c : cases) {
        TParaMemo m(nullptr);
        m.SetTextBuf(c.text);
        EXPECT_EQ(Paras(m), c.paras) << c.text;
        EXPECT_EQ(Integrity(m), "");
    }
    TParaMemo m(nullptr);
    m.SetNullReplacement('.');
    m.SetTextBuf("a\0b"s);
    EXPECT_EQ(m.GetTextBuf(), "a.b");
    EXPECT_TRUE(m.GetModified());
    // UTF-8 decides the encoding; other bytes are Windows-1252.
    EXPECT_EQ(m.GetEncoding(), teUtf8);
    m.SetTextBuf("caf\xE9");
    EXPECT_EQ(m.GetEncoding(), teWin1252);
    m.SetTextBuf("caf\xC3\xA9");
    EXPECT_EQ(m.GetEncoding(), teUtf8);
}

TEST(ParaMemoText, ReplacementSplitsAndJoinsParagraphs) {
    struct {
        std::string text;
        int64_t start, length;
        std::string insert, result;
        int64_t paras, caret;
    } cases[] = {
        {"ab", 1, 0, "x\r\ny", "ax\r\nyb", 2, 5},
        {"ab", 1, 0, "x\ny", "ax\nyb", 1, 4},           // a lone LF is a character
        {"a", 1, 0, "x\ry", "ax\r\ny", 2, 5},           // a lone CR is a break
        {"a", 1, 0, "\r\n\r\n", "a\r\n\r\n", 3, 5},     // CR LF CR LF is two
        {"ab\r\ncd", 1, 4, "", "ad", 1, 1},             // joined
        {"ab\r\ncd\r\nef", 1, 8, "X\r\nY\r\nZ", "aX\r\nY\r\nZf", 3, 8},
        {"ab\r\ncd\r\nef", 4, 2, "", "ab\r\n\r\nef", 3, 4},
        {"ab", 0, 2, "\r\n", "\r\n", 2, 2},
        {"ab\r\ncd", 0, 6, "z", "z", 1, 1},
    };
    for (const auto& c : cases) {
        TParaMemo m(nullptr);
        m.SetTextBuf(c.text);
        m.SetModified(false);
        Select(m, c.start, c.length);
        m.SetSelText(c.insert);
        EXPECT_EQ(m.GetTextBuf(), c.result) << c.text << " + " << c.insert;
        EXPECT_EQ(m.GetParagraphCount(), c.paras) << c.text << " + " << c.insert;
        EXPECT_EQ(m.GetSelStart(), c.caret) << c.text << " + " << c.insert;
        EXPECT_EQ(m.GetSelLength(), 0);
        EXPECT_TRUE(m.GetModified());
        EXPECT_EQ(Integrity(m), "");
    }
    // The edited range goes to OnParse; the whole text after loading.
    {
        TParaMemo m(nullptr);
        std::vector<std::pair<int64_t, int64_t>> parses;
        m.OnParse = [&](TObject*, int64_t a, int64_t b) { parses.emplace_back(a, b); };
        m.SetTextBuf("ab\r\ncd");
        m.SetSelStart(1);
        m.SetSelText("x\r\ny");
        EXPECT_EQ(parses, (std::vector<std::pair<int64_t, int64_t>>{{0, 6}, {1, 5}}));
        EXPECT_EQ(m.GetTextBuf(7), "ax\r\nyb");
        EXPECT_EQ(m.GetTextBuf(1), "");
    }
    // Nothing for nothing: no change, not modified, no event.
    TParaMemo m(nullptr);
    m.SetTextBuf("ab");
    m.SetModified(false);
    int changes = 0;
    m.OnChange = [&](TObject*) { ++changes; };
    m.SetSelStart(1);
    m.SetSelText("");
    EXPECT_FALSE(m.GetModified());
    EXPECT_EQ(changes, 0);
}

TEST(ParaMemoText, OpenCodesAreClosedAfterTheEdit) {
    struct {
        std::string text;
        int64_t start, length;
        std::string insert, result;
        int64_t caret;
    } cases[] = {
        // Bold left open by the insertion is closed after it.
        {"xy", 1, 0, "a\x02" "b", "xa\x02" "b\x02" "y", 5},
        // Deleting the opening code of a bold pair keeps what follows plain.
        {"a\x02" "b\x02" "c", 1, 2, "", "a\x02\x02" "c", 2},
        // Several styles close in a fixed order: underline, italic, bold.
        {"", 0, 0, "\x02\x01\x15", "\x02\x01\x15\x15\x01\x02", 6},
        // A paragraph break in between: the last piece gets the codes.
        {"q", 0, 0, "\x03" "a\r\nb", "\x03" "a\r\nb\x03" "q", 6},
    };
    for (const auto& c : cases) {
        TParaMemo m(nullptr);
        m.SetTextBuf(c.text);
        Select(m, c.start, c.length);
        m.SetSelText(c.insert);
        EXPECT_EQ(m.GetTextBuf(), c.result);
        EXPECT_EQ(m.GetSelStart(), c.caret);
        EXPECT_EQ(Integrity(m), "");
    }
    // The style at a position counts the codes before it, across paragraphs.
    TParaMemo m(nullptr);
    m.SetTextBuf("a\x02" "b\r\nc\x02" "d");
    TParaNavigator pos(&m.Text());
    struct {
        int64_t offset;
        uint8_t style;
    } styles[] = {{0, 0}, {2, stBold}, {5, stBold}, {7, 0}};
    for (auto s : styles) {
        pos.SetOffset(s.offset);
        EXPECT_EQ(pos.StaticStyle(), s.style) << s.offset;
    }
}

TEST(ParaMemoText, TrailingBlanksCanBeDiscarded) {
    TParaMemo m(nullptr);
    m.SetOptions(m.GetOptions() | pmoDiscardTrailingSpaces);
    m.SetSelText("a  \r\nb");
    EXPECT_EQ(Paras(m), (std::vector<std::string>{"a", "b"}));
    // Turning the option on drops the blanks the text already has, and
    // keeps the modified state.
    TParaMemo n(nullptr);
    n.SetTextBuf("x \t\r\ny  \r\nz ");
    n.SetModified(false);
    n.SetOptions(n.GetOptions() | pmoDiscardTrailingSpaces);
    EXPECT_EQ(Paras(n), (std::vector<std::string>{"x", "y", "z "}));
    EXPECT_FALSE(n.GetModified());
}

TEST(ParaMemoText, AFailedEditChangesNothing) {
    struct Limit {
        Limit() { SetParagraphLengthLimit(6); }
        ~Limit() { SetParagraphLengthLimit(MaxParagraphLength); }
    } limit;
    struct {
        std::string text;
        int64_t start, length;
        std::string insert;
    } cases[] = {
        {"abcd", 0, 4, "1234567"},
        {"abcd", 2, 0, "xyz"},
        {"ab\r\ncd", 1, 0, "123456\r\nx"},  // the first new paragraph
        {"ab\r\ncd", 1, 0, "x\r\n123456"},  // the last, with the tail
        {"ab\r\ncd", 1, 0, "x\r\n1234567\r\ny"},
        {"abc\r\ncde", 2, 3, "xyzw"},       // a join
    };
    for (const auto& c : cases) {
        TParaMemo m(nullptr);
        m.SetTextBuf(c.text);
        m.SetModified(false);
        Select(m, c.start, c.length);
        TParaNavigator pos(&m.Text());
        pos.SetOffset(m.GetCharCount());
        int changes = 0;
        m.OnChange = [&](TObject*) { ++changes; };
        try {
            m.SetSelText(c.insert);
            ADD_FAILURE() << c.insert;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "Text too long");
        }
        EXPECT_EQ(m.GetTextBuf(), c.text);
        EXPECT_FALSE(m.GetModified());
        EXPECT_EQ(changes, 0);
        EXPECT_EQ(m.GetSelLength(), c.length);
        EXPECT_EQ(pos.GetOffset(), m.GetCharCount());
        EXPECT_EQ(Integrity(m), "");
    }
    // Loading a text with too long a paragraph keeps the old text.
    TParaMemo m(nullptr);
    m.SetTextBuf("old");
    EXPECT_THROW(m.SetTextBuf("1234567\r\n"), Exception);
    EXPECT_EQ(m.GetTextBuf(), "old");
}

TEST(ParaMemoText, SelectionEndsInsideABreakMoveToItsEdges) {
    TParaMemo m(nullptr);
    m.SetTextBuf("ab\r\ncd");
    m.SetSelStart(3);
    EXPECT_EQ(m.GetSelStart(), 2);
    Select(m, 1, 2);  // would end between CR and LF
    EXPECT_EQ(m.GetSelLength(), 3);
    EXPECT_EQ(m.GetSelText(), "b\r\n");
    Select(m, 5, -2);
    EXPECT_EQ(m.GetSelLength(), -3);
    EXPECT_EQ(m.GetSelText(), "\r\nc");
    m.SetSelText("-");
    EXPECT_EQ(m.GetTextBuf(), "ab-d");
    EXPECT_EQ(Integrity(m), "");
    // Clamping at both ends of the text.
    m.SetSelStart(-1);
    EXPECT_EQ(m.GetSelStart(), 0);
    m.SetSelStart(99);
    EXPECT_EQ(m.GetSelStart(), 4);
    m.SetSelLength(-10);
    EXPECT_EQ(m.GetSelLength(), -4);
}

TEST(ParaMemoText, CharStartAtFindsTheCharacterAnOffsetFallsIn) {
    TParaMemo m(nullptr);
    // "a", "é" (two bytes), "😀" (four), "b", a break, "漢" (three).
    m.SetTextBuf("a\xC3\xA9\xF0\x9F\x98\x80" "b\r\n\xE6\xBC\xA2");
    ASSERT_EQ(m.GetEncoding(), teUtf8);
    const std::vector<std::pair<int64_t, int64_t>> cases = {{0, 0}, {1, 1}, {2, 1}, {3, 3}, {4, 3}, {6, 3}, {7, 7},
                                                           {8, 8}, {9, 9}, {10, 10}, {11, 10}, {12, 10}, {13, 13}, {99, 13}};
    for (const auto& [offset, start] : cases) EXPECT_EQ(m.CharStartAt(offset), start) << offset;
    // In a Windows-1252 text every byte is a character.
    m.SetTextBuf("a\xC3\xA9\xFF");
    ASSERT_EQ(m.GetEncoding(), teWin1252);
    EXPECT_EQ(m.CharStartAt(2), 2);
}

TEST(ParaMemoText, NulBytesSurviveEveryOperation) {
    TParaMemo m(nullptr);
    const std::string text = "a\0b\r\n\0c\0"s;
    m.SetTextBuf(text);
    EXPECT_EQ(m.GetTextBuf(), text);
    Select(m, 1, 1);
    EXPECT_EQ(m.GetSelText(), "\0"s);
    m.SetSelText("\0\0x"s);
    EXPECT_EQ(m.GetTextBuf(), "a\0\0xb\r\n\0c\0"s);
    EXPECT_EQ(m.GetTextRange(5, 10), "\r\n\0c\0"s);
    Select(m, 0, m.GetCharCount());
    m.SetSelText("\0\r\n\0"s);
    EXPECT_EQ(m.GetTextBuf(), "\0\r\n\0"s);
}

TEST(ParaMemoText, UpdateLockRunsTheUpdateOnce) {
    TShownMemo w;
    TParaMemo& m = w.M;
    int changes = 0;
    m.OnChange = [&](TObject*) { ++changes; };
    m.BeginUpdate();
    for (const char* s : {"one\r\n", "two ", "three"}) m.SetSelText(s);
    EXPECT_EQ(changes, 0);
    m.EndUpdate();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(m.GetTextBuf(), "one\r\ntwo three");
    EXPECT_EQ(Integrity(m), "");
}

// Many random replacements on the control and on a plain string (breaks as
// CR LF): the texts stay equal, the store stays sound, positions stay on
// their characters, and the lines broken step by step equal a fresh layout.
TEST(ParaMemoText, RandomReplacementsMatchAPlainModel) {
    TShownMemo w(230, 300);
    TParaMemo& m = w.M;
    std::mt19937 rng(12345);
    const char* pieces[] = {"a", "bc", "word ", " ", "\t", "\r\n", "\r", "\n", "\x02", "\x15", "\xC3\xA9", "xyzzy"};
    auto randomText = [&](int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += pieces[rng() % std::size(pieces)];
        return s;
    };
    // The model: breaks are always CR LF, so a CR is always a break's first
    // half and the byte after it its second.
    // Loading takes any break: CR, LF, CR LF, LF CR.
    std::string model;
    {
        std::string t = randomText(3000);
        for (size_t i = 0; i < t.size(); ++i) {
            if (t[i] != '\r' && t[i] != '\n') {
                model += t[i];
                continue;
            }
            model += "\r\n";
            if (i + 1 < t.size() && (t[i + 1] == '\r' || t[i + 1] == '\n') && t[i + 1] != t[i]) ++i;
        }
        m.SetTextBuf(t);
    }
    std::vector<std::unique_ptr<TParaNavigator>> navs;
    std::vector<int64_t> navAt;
    for (int i = 0; i < 6; ++i) {
        navs.push_back(std::make_unique<TParaNavigator>(&m.Text()));
        navAt.push_back(int64_t(rng() % (model.size() + 1)));
        navs.back()->SetOffset(navAt.back());
    }
    auto inBreak = [&](int64_t o) { return o > 0 && o <= int64_t(model.size()) && model[size_t(o - 1)] == '\r'; };
    for (int step = 0; step < 1500; ++step) {
        int64_t n = int64_t(model.size());
        int64_t s = int64_t(rng() % uint64_t(n + 1));
        int64_t e = std::min<int64_t>(n, s + int64_t(rng() % 10));
        if (rng() % 80 == 0) e = std::min<int64_t>(n, s + int64_t(rng() % 400));
        // The text stays at some thousands of bytes, hundreds of paragraphs.
        int most = n < 12000 ? 8 : 2;
        std::string ins = rng() % 5 == 0 ? "" : randomText(int(rng() % most + 1));
        // Selection ends inside a break go to its edges.
        if (s == e) {
            if (inBreak(s)) e = s = s - 1;
        } else {
            if (inBreak(s)) --s;
            if (inBreak(e)) ++e;
        }
        m.SetSelStart(s);
        if (e > s) m.SetSelLength(e - s);
        ASSERT_EQ(m.GetSelStart(), s);
        std::string joined = EditBreaks(ins);
        uint8_t acc = 0;
        for (char c : joined) acc = ToggleStaticStyle(acc, c);
        for (int64_t i = s; i < e; ++i) acc = ToggleStaticStyle(acc, model[size_t(i)]);
        if (s == e && ins.empty()) acc = 0;
        std::string closing;
        for (char c : {'\x15', '\x01', '\x02', '\x03', '\x04'})
            if (acc & FormatCodeBit(c)) closing += c;
        m.SetSelText(ins);
        if (s == e && ins.empty()) {
            ASSERT_EQ(m.GetTextBuf(), model);
            continue;
        }
        std::string inserted = joined + closing;
        int64_t delta = int64_t(inserted.size()) - (e - s);
        model = model.substr(0, size_t(s)) + inserted + model.substr(size_t(e));
        ASSERT_EQ(m.GetTextBuf(), model) << "step " << step;
        ASSERT_EQ(m.GetSelStart(), s + int64_t(inserted.size()));
        ASSERT_EQ(Integrity(m), "") << "step " << step;
        for (size_t i = 0; i < navs.size(); ++i) {
            int64_t& o = navAt[i];
            if (o >= s && o <= e) o = s;
            else if (o > e) o += delta;
            ASSERT_EQ(navs[i]->GetOffset(), o) << "step " << step;
            char expect = o < int64_t(model.size()) ? model[size_t(o)] : '\r';
            ASSERT_EQ(navs[i]->CharAt(), expect) << "step " << step << " offset " << o;
            if (rng() % 20 == 0) {
                o = int64_t(rng() % (model.size() + 1));
                navs[i]->SetOffset(o);
            }
        }
    }
    // What was re-broken line by line is what a full layout gives.
    TParaLayout& st = m.Layout();
    std::vector<TLineRecord> before;
    for (int64_t p = 0; p < st.Count(); ++p)
        for (int32_t i = 0; i < st.LineCount(p); ++i) before.push_back(st.Line(p, i));
    m.FormatParagraphs(0, st.Count() - 1, true);
    std::vector<TLineRecord> after;
    for (int64_t p = 0; p < st.Count(); ++p)
        for (int32_t i = 0; i < st.LineCount(p); ++i) after.push_back(st.Line(p, i));
    EXPECT_GT(st.Count(), 600);
    EXPECT_GT(after.size(), size_t(st.Count()));
    EXPECT_TRUE(before == after);
}

