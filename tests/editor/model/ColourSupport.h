// Rules and readings for the tests of the colouring: Object Pascal's keys
// and some keywords, a highlighter of brackets, and what is in force over
// every character.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "editor/model/ParaText.h"

// Object Pascal's keys (context 1: nothing inside takes keywords), and a
// two-stage key of context 0 whose inside does.
inline void PascalKeys(TStartStopKeyList& k) {
    k.AddStartStopKey("{", "}", koMatchCase, stItalic, 1, 0, -1, 0x800000, false);
    k.AddStartStopKey("(*", "*)", koMatchCase, stItalic, 1, 0, -1, 0x800000, false);
    k.AddStartStopKey("'", "'", koMatchCase, 0, 1, 0, -1, 0x008000, true);
    k.AddStartStopKey("//", "", koMatchCase, stItalic, 1, 0, -1, 0x800000, true);
    k.AddStartStopKey("<<", ">>", koMatchCase, 0, 0, 0, -1, 0xFF0000, false);
    k.AddStartStopKey("<<", "]]", koMatchCase, stBold, 0, 0, -1, 0x0000FF, false);
}

inline void PascalWords(TKeywordList& w) {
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

inline TAttributeRecord InForce(const TParagraphsList& s, int64_t p, int32_t i) {
    int32_t k = 0;
    while (k < s.AttrCount(p) && s.AttrOffset(p, k) <= i) ++k;
    return k > 0 ? s.Attr(p, k - 1) : *s.StartState(p);
}

// Every character as the context in force over it: "." none, a digit the
// keyword, a letter the start/stop key ("a" the first), "#" another's;
// paragraphs joined by "|".
inline std::string Marks(const TParagraphsList& s) {
    std::string out;
    for (int64_t p = 0; p < s.Count(); ++p) {
        if (p) out += '|';
        for (int32_t i = 0; i < s.Length(p); ++i) {
            const TAttributeRecord r = InForce(s, p, i);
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
inline std::string Depths(const TParagraphsList& s) {
    std::string out;
    for (int64_t p = 0; p < s.Count(); ++p) {
        if (p) out += '|';
        for (int32_t i = 0; i < s.Length(p); ++i)
            out += "0123456789abcdef"[std::clamp<int>(InForce(s, p, i).Depth, 0, 15)];
    }
    return out;
}

// The records of every paragraph and its start state, to compare.
inline std::string Dump(const TParagraphsList& st) {
    std::string s;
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

// The rules of the random colouring tests, in three set-ups: with a
// highlighter of its own attached; with a keyword that is no whole word
// (the search goes keyword by keyword); and edits that come several at a
// time before the colouring catches up.
struct TColourSetup {
    bool Brackets;
    bool OddKeyword;
    bool Grouped;
};
inline constexpr TColourSetup ColourSetups[] = {{false, false, false}, {true, false, true}, {false, true, true}};

struct TColourRules {
    TKeywordList Words;
    TStartStopKeyList Keys;
    TBrackets Highlighter;
    bool UseHighlighter;
    explicit TColourRules(const TColourSetup& setup) : UseHighlighter(setup.Brackets) {
        PascalWords(Words);
        if (setup.OddKeyword) Words.AddKeyword("xx", 0, stUnderline, 1, 0, 0x00FFFF, -1);
        PascalKeys(Keys);
    }
    // Puts the rules on a control or a text.
    template <class T>
    void Apply(T& target) {
        target.SetKeywords(&Words);
        target.SetStartStopKeys(&Keys);
        if (UseHighlighter) target.SetHighlighter(&Highlighter);
    }
};

// One random edit of a text of Count characters: Length characters from
// Start replaced by a few tokens (keys, keywords, blanks and breaks); the
// text grows slowly.
struct TRandomEdit {
    int64_t Start;
    int64_t Length;
    std::string Text;
};
template <class Rng>
TRandomEdit RandomColourEdit(Rng& rng, int64_t count) {
    static const char* const tokens[] = {"{",   "}",  "(*",     "*)", "'", "//",   "<<",   ">>", "]]", "begin", "end",
                                         "in",  "SELECT", " ", "x", "\r\n", "\r\n", "[",  "]",  ";",     "if", "xx"};
    TRandomEdit e;
    e.Start = count ? int64_t(rng() % uint64_t(count + 1)) : 0;
    e.Length = rng() % 4 == 0 ? int64_t(rng() % 8) : 0;
    if (rng() % 40 == 0) e.Length = int64_t(rng() % 40);
    e.Length = std::min(e.Length, count - e.Start);
    for (int k = int(rng() % 4); k > 0; --k) e.Text += tokens[rng() % std::size(tokens)];
    return e;
}
