// Colouring by keywords and start/stop keys, on the text alone: what each
// rule colours, a comment that spreads and shrinks paragraph by paragraph,
// contexts nested to their limit, the keyword matcher against the search
// keyword by keyword, and random edits that must leave the records a text
// read afresh gets.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "ColourSupport.h"
#include "ModelSupport.h"

namespace {

// Read and coloured to the end, as the background leaves a text.
void Show(TParaText& t, std::string_view text) {
    t.Load(text);
    t.CatchUpColours();
}

struct TPascalText : TParaText {
    TPascalText() {
        PascalKeys(GetStartStopKeys());
        PascalWords(GetKeywords());
    }
    void Show(std::string_view text) { ::Show(*this, text); }
    // An edit, and the colouring that follows it.
    void Change(int64_t start, int64_t length, std::string_view text) {
        Edit(*this, start, length, text);
        CatchUpColours();
    }
};

}  // namespace

TEST(Colour, WhatEachRuleColours) {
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
        TPascalText t;
        t.Show(c.text);
        EXPECT_EQ(Marks(t.Store()), c.marks) << c.text;
        EXPECT_EQ(Integrity(t), "");
    }
    // The twin's record goes on at the same level; the keyword inside the
    // first stage is one level deeper.
    TPascalText t;
    t.Show("<< in >> begin ]]");
    EXPECT_EQ(Depths(t.Store()), "11122111122222111");
}

TEST(Colour, AnOpenedCommentSpreadsAndShrinksParagraphByParagraph) {
    TPascalText t;
    t.Show("a\r\nbegin\r\nx}y\r\nend\r\nin");
    EXPECT_EQ(Marks(t.Store()), ".|00000|...|111|22");
    t.Change(0, 0, "{");
    EXPECT_EQ(Marks(t.Store()), "aa|aaaaa|aa.|111|22");
    // Without its "}" the comment runs to the end of the text.
    t.Change(t.Store().Start(2) + 1, 1, "");
    EXPECT_EQ(Marks(t.Store()), "aa|aaaaa|aa|aaa|aa");
    t.Change(0, 1, "");
    EXPECT_EQ(Marks(t.Store()), ".|00000|..|111|22");
    EXPECT_EQ(Integrity(t), "");
}

TEST(Colour, ContextsNestFifteenLevelsDeep) {
    TBrackets brackets;
    TParaText t;
    t.SetHighlighter(&brackets);
    EXPECT_EQ(brackets.GetControlCount(), 1);
    // The sixteenth "[" opens nothing; so the sixteenth "]" closes nothing.
    Show(t, std::string(16, '[') + "x" + std::string(16, ']'));
    EXPECT_EQ(Depths(t.Store()),
              "123456789abcdef"
              "ff"
              "fedcba987654321"
              "0");
    EXPECT_GT(brackets.Passes, 0);
    // A context that opened paragraphs before closes back to the one it
    // interrupted.
    Show(t, "[[a\r\nb\r\nc]d]e");
    EXPECT_EQ(Depths(t.Store()), "122|2|22110");
    EXPECT_EQ(Integrity(t), "");
    {
        TParaText other;
        other.SetHighlighter(&brackets);
        EXPECT_EQ(brackets.GetControlCount(), 2);
    }
    EXPECT_EQ(brackets.GetControlCount(), 1);
}

TEST(Colour, WordLookupFindsWhatTheListOrderFinds) {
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
