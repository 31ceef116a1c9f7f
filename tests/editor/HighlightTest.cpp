// Keyword and start/stop-key highlighting: what each rule colours, contexts
// nested to their limit, the keyword matcher against the search keyword by
// keyword, and random edits that must leave the records a fresh control
// gets from the same text.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "MemoSupport.h"

namespace {

// Object Pascal's keys (context 1: nothing inside takes keywords), and a
// two-stage key of context 0 whose inside does.
void PascalKeys(TStartStopKeyList& k) {
    k.AddStartStopKey("{", "}", koMatchCase, stItalic, 1, 0, -1, 0x800000, false);
    k.AddStartStopKey("(*", "*)", koMatchCase, stItalic, 1, 0, -1, 0x800000, false);
    k.AddStartStopKey("'", "'", koMatchCase, 0, 1, 0, -1, 0x008000, true);
    k.AddStartStopKey("//", "", koMatchCase, stItalic, 1, 0, -1, 0x800000, true);
    k.AddStartStopKey("<<", ">>", koMatchCase, 0, 0, 0, -1, 0xFF0000, false);
    k.AddStartStopKey("<<", "]]", koMatchCase, stBold, 0, 0, -1, 0x0000FF, false);
}

void PascalWords(TKeywordList& w) {
    for (const char* s : {"begin", "end", "in"}) w.AddKeyword(s, koWholeWord | koMatchCase, stBold, 1, 0, -1, -1);
    w.AddKeyword("select", koWholeWord, stBold, 1, 0, -1, -1);
    w.AddKeyword("if", koWholeWord, stBold, 0, 0, -1, -1);  // context 0: never applied
}

// A highlighter of its own: "[" opens a context and "]" closes it, nested.
struct TBrackets : TParaHighlighter {
    int Passes = 0;
    void BeforeKeywords(int) override { ++Passes; }
    bool FindStart(TParaText&, std::string_view t, int32_t from, int32_t to, int, const TAttributeRecord&,
                   TContextStart& found) override {
        for (int32_t i = from; i < to; ++i)
            if (t[size_t(i)] == '[') {
                found.Offset = i;
                found.Length = 1;
                found.Entry = 20000;
                found.Context = 3;
                found.TextColor = 0x00FF00;
                found.CloseLength = 1;
                return true;
            }
        return false;
    }
    bool FindStop(TParaText&, std::string_view t, int32_t from, int32_t to, const TAttributeRecord&, int32_t& s,
                  int32_t& e) override {
        for (int32_t i = from; i < to; ++i)
            if (t[size_t(i)] == ']') {
                s = i;
                e = i + 1;
                return true;
            }
        return false;
    }
};

const TAttributeRecord& InForce(TParaMemo& m, int64_t p, int32_t i) {
    const TParagraphsList& s = m.Paragraphs();
    const TAttributeRecord* r = s.StartState(p);
    for (int32_t k = 0; k < s.AttrCount(p) && s.Attr(p, k).Offset <= i; ++k) r = &s.Attr(p, k);
    return *r;
}

// Every character as the context in force over it: "." none, a digit the
// keyword, a letter the start/stop key ("a" the first), "#" another's;
// paragraphs joined by "|".
std::string Marks(TParaMemo& m) {
    std::string out;
    for (int64_t p = 0; p < m.GetParagraphCount(); ++p) {
        if (p) out += '|';
        for (int32_t i = 0; i < m.Paragraphs().Length(p); ++i) {
            const TAttributeRecord& r = InForce(m, p, i);
            int c = TParaNavigator::ContextOf(r);
            if (c < 0) out += '.';
            else if (r.Stack[c] >= 0 && r.Stack[c] < 10) out += char('0' + r.Stack[c]);
            else if (r.Stack[c] < 0) out += char('a' + (r.Stack[c] + StartStopEntryBase));
            else out += '#';
        }
    }
    return out;
}

// The depth in force over every character, in hex.
std::string Depths(TParaMemo& m) {
    std::string out;
    for (int64_t p = 0; p < m.GetParagraphCount(); ++p) {
        if (p) out += '|';
        for (int32_t i = 0; i < m.Paragraphs().Length(p); ++i)
            out += "0123456789abcdef"[std::clamp<int>(InForce(m, p, i).Depth, 0, 15)];
    }
    return out;
}

struct TPascalMemo : TShownMemo {
    TPascalMemo() {
        PascalKeys(M.GetStartStopKeys());
        PascalWords(M.GetKeywords());
    }
};

}  // namespace

TEST(Highlight, WhatEachRuleColours) {
    struct {
        const char* text;
        const char* marks;
    } cases[] = {
        // Whole words only; at the paragraph's edges and before ";".
        {"begin x in begins;in", "00000...22........22"},
        {"in;begin", "22.00000"},
        // Case ignored where asked; a keyword of context 0 colours nothing.
        {"SELECT Select BEGIN if", "333333.333333........."},
        // Nothing in a comment of context 1 takes keywords.
        {"{ begin } end", "aaaaaaaaa.111"},
        {"a{b\r\nbegin\r\nc}d\r\nend", ".aa|aaaaa|aa.|111"},
        {"x // begin\r\nbegin", "..dddddddd|00000"},
        {"a 'b\r\nc 'in' in", "..cc|..cccc.22"},
        // Inside a context of context 0 keywords nest; its twin goes on.
        {"<< in >> begin ]] end", "eee22eeef00000fff.111"},
    };
    for (const auto& c : cases) {
        TPascalMemo t;
        t.M.SetTextBuf(c.text);
        EXPECT_EQ(Marks(t.M), c.marks) << c.text;
        EXPECT_EQ(Integrity(t.M), "");
    }
    // The twin's record goes on at the same level; the keyword inside the
    // first stage is one level deeper.
    TPascalMemo t;
    t.M.SetTextBuf("<< in >> begin ]]");
    EXPECT_EQ(Depths(t.M), "11122111122222111");
}

TEST(Highlight, AnOpenedCommentSpreadsAndShrinksParagraphByParagraph) {
    TPascalMemo t;
    TParaMemo& m = t.M;
    m.SetTextBuf("a\r\nbegin\r\nx}y\r\nend\r\nin");
    EXPECT_EQ(Marks(m), ".|00000|...|111|22");
    m.SetSelStart(0);
    m.SetSelText("{");
    EXPECT_EQ(Marks(m), "aa|aaaaa|aa.|111|22");
    // Without its "}" the comment runs to the end of the text.
    m.SetSelStart(m.GetParagraphStart(2) + 1);
    m.SetSelLength(1);
    m.SetSelText("");
    EXPECT_EQ(Marks(m), "aa|aaaaa|aa|aaa|aa");
    m.SetSelStart(0);
    m.SetSelLength(1);
    m.SetSelText("");
    EXPECT_EQ(Marks(m), ".|00000|..|111|22");
    EXPECT_EQ(Integrity(m), "");
}

TEST(Highlight, InTheBackgroundTheChangeSpreadsAsSlicesRun) {
    TPascalMemo t;
    TParaMemo& m = t.M;
    m.SetUpdateMode(umBackground);
    std::string text;
    for (int i = 0; i < 400; ++i) text += "begin x\r\n";
    m.SetTextBuf(text);
    ASSERT_TRUE(PumpUntil([&] { return !m.BackgroundPending(); }));
    m.SetSelStart(0);
    m.SetSelText("{");
    // What is shown is coloured at once; the rest follows.
    EXPECT_EQ(Marks(m).substr(0, 20), "aaaaaaaa|aaaaaaa|aaa");
    ASSERT_TRUE(PumpUntil([&] { return !m.BackgroundPending(); }));
    EXPECT_EQ(Marks(m).substr(Marks(m).size() - 9), "|aaaaaaa|");
}

TEST(Highlight, ContextsNestFifteenLevelsDeep) {
    TBrackets brackets;
    TShownMemo t;
    t.M.SetHighlighter(&brackets);
    EXPECT_EQ(brackets.GetControlCount(), 1);
    // The sixteenth "[" opens nothing; so the sixteenth "]" closes nothing.
    t.M.SetTextBuf(std::string(16, '[') + "x" + std::string(16, ']'));
    EXPECT_EQ(Depths(t.M),
              "123456789abcdef"
              "ff"
              "fedcba987654321"
              "0");
    EXPECT_GT(brackets.Passes, 0);
    // A context that opened paragraphs before closes back to the one it
    // interrupted.
    t.M.SetTextBuf("[[a\r\nb\r\nc]d]e");
    EXPECT_EQ(Depths(t.M), "122|2|22110");
    EXPECT_EQ(Integrity(t.M), "");
    {
        TParaMemo other(nullptr);
        other.SetHighlighter(&brackets);
        EXPECT_EQ(brackets.GetControlCount(), 2);
    }
    EXPECT_EQ(brackets.GetControlCount(), 1);
}

TEST(Highlight, StyleInterfaceRecordsStayOverTheHighlighting) {
    TPascalMemo t;
    TParaMemo& m = t.M;
    m.SetTextBuf("begin end begin");
    // An error line's colours over the middle: the keyword under it is
    // hidden, and after it the highlighting goes on.
    m.ApplyDynStyle(6, 9, 0xFFFFFF, 255, 0, 0, true, 0);
    auto records = [&] {
        std::string s;
        for (int32_t i = 0; i < m.Paragraphs().AttrCount(0); ++i) {
            const TAttributeRecord& r = m.Paragraphs().Attr(0, i);
            s += std::to_string(r.Offset) + (r.Depth < 0 ? "I " : TParaNavigator::ContextOf(r) >= 0 ? "K " : "- ");
        }
        return s;
    };
    EXPECT_EQ(records(), "0K 5- 6I 9- 10K ");
    // Typing elsewhere in the paragraph colours it again around it.
    m.SetSelStart(15);
    m.SetSelText(" in");
    EXPECT_EQ(records(), "0K 5- 6I 9- 10K 15- 16K ");
    EXPECT_EQ(Integrity(m), "");
}

TEST(Highlight, WordLookupFindsWhatTheListOrderFinds) {
    // Random keyword lists of whole words (some repeated, some in other
    // cases, some of context 0) on random text with masked stretches.
    std::mt19937 rng(7);
    const std::string alphabet = "abAB ;.,\t";
    TCharSet seps{'\t', ' ', ',', '.', ':', ';'};
    int fast = 0;
    for (int round = 0; round < 300; ++round) {
        TKeywordList list;
        int n = 1 + int(rng() % 8);
        for (int i = 0; i < n; ++i) {
            std::string w;
            int len = 1 + int(rng() % 3);
            for (int j = 0; j < len; ++j) w += "abAB"[rng() % 4];
            uint8_t options = koWholeWord | (rng() % 2 ? koMatchCase : 0);
            list.AddKeyword(w, options, 0, uint16_t(rng() % 4 ? 1 : 0), 0, -1, -1);
        }
        std::string text;
        int len = int(rng() % 60);
        for (int j = 0; j < len; ++j) text += alphabet[rng() % alphabet.size()];
        std::vector<char> allowed;
        if (rng() % 2) {
            allowed.assign(text.size(), 1);
            for (auto& a : allowed) a = rng() % 5 != 0;
        }
        TKeywordMatcher matcher;
        matcher.Prepare(list, seps);
        std::vector<TKeywordMatch> byWords, byList;
        matcher.Find(text, allowed, byWords);
        matcher.Find(text, allowed, byList, true);
        fast += matcher.FastPath();
        ASSERT_EQ(byWords, byList) << "text \"" << text << "\" round " << round;
    }
    EXPECT_EQ(fast, 300);
    // A keyword that is not a whole word, or holds a separator, takes the
    // search keyword by keyword.
    TKeywordList list;
    list.AddKeyword("a.b", koWholeWord, 0, 1, 0, -1, -1);
    TKeywordMatcher matcher;
    matcher.Prepare(list, seps);
    EXPECT_FALSE(matcher.FastPath());
    std::vector<TKeywordMatch> out;
    matcher.Find("x a.b a.bc", {}, out);
    EXPECT_EQ(out, (std::vector<TKeywordMatch>{{0, 2, 5}}));
}

namespace {

// The records of every paragraph and its start state, to compare.
std::string Dump(TParaMemo& m) {
    std::string s;
    const TParagraphsList& st = m.Paragraphs();
    auto rec = [&](const TAttributeRecord& r, bool state) {
        s += state ? "S" : std::to_string(r.Offset);
        s += ":" + std::to_string(r.Style) + "," + std::to_string(r.Depth) + "," + std::to_string(r.Background) + "," +
             std::to_string(r.TextColor) + "," + std::to_string(r.Context) + "," + std::to_string(r.Cursor) + "," +
             std::to_string(r.OpenLength) + "," + std::to_string(r.CloseLength) + "," + std::to_string(r.Spare) + "[";
        for (int i = 0; i < 16; ++i) s += std::to_string(r.Stack[i]) + " ";
        s += "] ";
    };
    for (int64_t p = 0; p < st.Count(); ++p) {
        s += "#" + std::to_string(p) + " ";
        rec(*st.StartState(p), true);
        for (int32_t i = 0; i < st.AttrCount(p); ++i) rec(st.Attr(p, i), false);
        s += "\n";
    }
    return s;
}

}  // namespace

TEST(Highlight, RandomEditsLeaveWhatAFreshControlColours) {
    const std::vector<std::string> tokens = {"{",    "}",     "(*",  "*)", "'",      "//", "<<", ">>",
                                             "]]",   "begin", "end", "in", "SELECT", " ",  "x",  "\r\n",
                                             "\r\n", "[",     "]",   ";",  "if",     "xx"};
    struct {
        bool brackets;    // a highlighter of its own attached
        bool oddKeyword;  // a keyword that is no whole word: the search goes keyword by keyword
        bool grouped;     // some edits made under one update lock
    } setups[] = {{false, false, false}, {true, false, true}, {false, true, true}};
    std::mt19937 rng(12345);
    for (const auto& setup : setups) {
        TKeywordList words;
        PascalWords(words);
        if (setup.oddKeyword) words.AddKeyword("xx", 0, stUnderline, 1, 0, 0x00FFFF, -1);
        TStartStopKeyList keys;
        PascalKeys(keys);
        TBrackets brackets;
        auto setUp = [&](TParaMemo& m) {
            m.SetKeywords(&words);
            m.SetStartStopKeys(&keys);
            if (setup.brackets) m.SetHighlighter(&brackets);
        };
        TShownMemo t;
        TParaMemo& m = t.M;
        setUp(m);
        m.SetTextBuf("unit a;\r\nbegin\r\nend.");
        for (int step = 0; step < 250; ++step) {
            const bool group = setup.grouped && rng() % 4 == 0;
            if (group) m.BeginUpdate();
            for (int e = 0, edits = group ? 3 : 1; e < edits; ++e) {
                const int64_t count = m.GetCharCount();
                int64_t at = count ? int64_t(rng() % uint64_t(count + 1)) : 0;
                int64_t del = rng() % 3 == 0 ? int64_t(rng() % 12) : 0;
                if (rng() % 20 == 0) del = int64_t(rng() % 60);
                std::string ins;
                for (int k = int(rng() % 3); k > 0; --k) ins += tokens[rng() % tokens.size()];
                m.SetSelStart(at);
                m.SetSelLength(del);
                m.ReplaceSelection(ins);
            }
            if (group) m.EndUpdate();
            ASSERT_FALSE(m.BackgroundPending()) << step;
            ASSERT_EQ(Integrity(m), "") << step;
            ASSERT_NO_THROW(m.CheckIntegrity()) << step;
            TShownMemo fresh;
            setUp(fresh.M);
            fresh.M.SetTextBuf(m.GetTextBuf());
            ASSERT_EQ(Dump(m), Dump(fresh.M)) << "step " << step << " text:\n" << m.GetTextBuf();
        }
    }
}
