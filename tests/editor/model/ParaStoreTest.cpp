// The paragraph store on its own: sums that stay exact across blocks,
// edits of every shape, long paragraphs, and stepping over characters.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "editor/model/ParaStore.h"

namespace {

// Fills a store with the given paragraphs, all sharing one state.
void Fill(TParagraphsList& s, const std::vector<std::string>& paras) {
    TAttributeRecord* state = NewState();
    for (const auto& p : paras) {
        s.AppendText(p.data(), p.size());
        s.EndParagraph(0, 0, state);
    }
}

std::vector<std::string> Texts(const TParagraphsList& s) {
    std::vector<std::string> out;
    for (int64_t p = 0; p < s.Count(); ++p) out.emplace_back(s.Text(p));
    return out;
}

std::vector<TNewParagraph> NewParas(const std::vector<std::string>& texts, TAttributeRecord* state) {
    std::vector<TNewParagraph> out(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        out[i].Text = texts[i];
        out[i].State = state;
    }
    return out;
}

}  // namespace

TEST(ParaStore, OffsetsCountEveryBreakAsTwo) {
    TParagraphsList s;
    Fill(s, {"ab", "c"});
    EXPECT_EQ(s.CharCount(), 5);
    EXPECT_EQ(s.LineCount(), 2);
    // Offsets 2 and 3 are the break's halves and belong to paragraph 0.
    struct {
        int64_t offset, paragraph;
    } cases[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 1}, {5, 1}, {99, 1}, {-4, 0}};
    for (auto c : cases) EXPECT_EQ(s.IndexOfOffset(c.offset), c.paragraph) << c.offset;
    EXPECT_EQ(s.Start(1), 4);
    EXPECT_EQ(s.Verify(), "");

    TParagraphsList empty;
    Fill(empty, {""});
    EXPECT_EQ(empty.CharCount(), 0);
    EXPECT_EQ(empty.LineCount(), 1);
    EXPECT_EQ(empty.Line(0, 0).End, 0);
}

TEST(ParaStore, EditsAcrossManyBlocksKeepEverySumExact) {
    // Enough paragraphs for many blocks; a plain model follows each edit.
    std::mt19937 rng(7);
    std::vector<std::string> model;
    for (int i = 0; i < 3000; ++i) model.push_back(std::string(size_t(rng() % 40), char('a' + i % 26)));
    TParagraphsList s;
    Fill(s, model);
    TAttributeRecord* state = s.StartState(0);
    for (int step = 0; step < 400; ++step) {
        int64_t n = int64_t(model.size());
        switch (rng() % 4) {
            case 0: {  // text inside one paragraph
                int64_t p = int64_t(rng() % uint64_t(n));
                int32_t len = int32_t(model[size_t(p)].size());
                int32_t from = len ? int32_t(rng() % uint64_t(len + 1)) : 0;
                int32_t count = int32_t(rng() % uint64_t(len - from + 1));
                std::string ins(size_t(rng() % 50), 'x');
                s.ReplaceText(p, from, count, ins);
                model[size_t(p)].replace(size_t(from), size_t(count), ins);
                break;
            }
            case 1: {  // a range of paragraphs by new ones
                int64_t a = int64_t(rng() % uint64_t(n));
                int64_t b = std::min<int64_t>(n - 1, a + int64_t(rng() % 700));
                std::vector<std::string> fresh(size_t(rng() % 5 + 1), std::string(size_t(rng() % 9), 'n'));
                auto paras = NewParas(fresh, state);
                s.ReplaceParagraphs(a, b, paras);
                model.erase(model.begin() + a, model.begin() + b + 1);
                model.insert(model.begin() + a, fresh.begin(), fresh.end());
                break;
            }
            case 2: {  // pure insertion, at the end too
                int64_t a = int64_t(rng() % uint64_t(n + 1));
                std::vector<std::string> fresh(size_t(rng() % 900 + 1), "ins");
                auto paras = NewParas(fresh, state);
                s.ReplaceParagraphs(a, a - 1, paras);
                model.insert(model.begin() + a, fresh.begin(), fresh.end());
                break;
            }
            default: {  // more display lines for one paragraph
                int64_t p = int64_t(rng() % uint64_t(n));
                int32_t len = int32_t(model[size_t(p)].size());
                std::vector<TLineRecord> lines(2);
                lines[0].End = lines[1].Start = len / 2;
                lines[1].End = len;
                s.SetLines(p, lines);
                break;
            }
        }
        ASSERT_EQ(s.Verify(), "") << "step " << step;
    }
    EXPECT_EQ(Texts(s), model);
    int64_t start = 0, line = 0;
    for (int64_t p = 0; p < s.Count(); ++p) {
        ASSERT_EQ(s.Start(p), start);
        ASSERT_EQ(s.FirstLine(p), line);
        ASSERT_EQ(s.IndexOfOffset(start + s.Length(p) + 1), p);
        ASSERT_EQ(s.IndexOfLine(line + s.LineCount(p) - 1), p);
        start += s.Length(p) + 2;
        line += s.LineCount(p);
    }
    EXPECT_EQ(s.CharCount(), start - 2);
    EXPECT_EQ(state->Offset, s.Count());
}

TEST(ParaStore, LongParagraphsGetBlocksOfTheirOwn) {
    TParagraphsList s;
    std::string big(200000, 'b');
    Fill(s, {"a", big, "c"});
    s.ReplaceText(0, 1, 0, "xyz");
    s.ReplaceText(1, 100000, 0, "middle");
    EXPECT_EQ(s.Verify(), "");
    EXPECT_EQ(s.Text(0), "axyz");
    EXPECT_EQ(s.Length(1), 200006);
    EXPECT_EQ(s.Text(2), "c");
    EXPECT_EQ(s.Start(2), 4 + 2 + 200006 + 2);
    // Growing a small paragraph in a shared block past the block size.
    TParagraphsList t;
    Fill(t, {"p", "q", "r"});
    t.ReplaceText(1, 0, 1, std::string(300000, 'q'));
    EXPECT_EQ(t.Verify(), "");
    EXPECT_EQ(t.Text(2), "r");
}

TEST(ParaStore, LimitsAndIndexErrors) {
    TParagraphsList s;
    Fill(s, {"abc"});
    SetParagraphLengthLimit(5);
    EXPECT_THROW(
        {
            try {
                s.ReplaceText(0, 0, 0, "xyz");
            } catch (const Exception& e) {
                EXPECT_EQ(e.Message(), "Text too long");
                throw;
            }
        },
        Exception);
    SetParagraphLengthLimit(MaxParagraphLength);
    EXPECT_EQ(s.Text(0), "abc");
    EXPECT_THROW(s.Text(1), EListError);
    TLinesList lines(s, 0);
    EXPECT_EQ(lines.Count(), 1);
    try {
        lines.Get(1);
        FAIL();
    } catch (const EListError& e) {
        EXPECT_EQ(e.Message(), "List index out of bounds");
    }
    // One line kept in place, three after growing.
    lines.SetCount(3);
    EXPECT_EQ(s.LineCount(), 3);
    EXPECT_EQ(lines.Get(0).End, 3);
}

TEST(ParaStore, CharactersStepOverWholeUtf8Sequences) {
    const std::string s = "a\xC3\xA4" "\xE2\x82\xAC" "\xF0\x9F\x98\x80" "\xC3" "b";
    // a, ä, €, 😀, a broken lead byte, b.
    std::vector<size_t> ends;
    for (size_t i = 0; i < s.size(); i = NextCharEnd(s, i, true)) ends.push_back(NextCharEnd(s, i, true));
    EXPECT_EQ(ends, (std::vector<size_t>{1, 3, 6, 10, 11, 12}));
    std::vector<size_t> starts;
    for (size_t i = s.size(); i > 0; i = PrevCharStart(s, i, true)) starts.push_back(PrevCharStart(s, i, true));
    EXPECT_EQ(starts, (std::vector<size_t>{11, 10, 6, 3, 1, 0}));
    EXPECT_EQ(NextCharEnd(s, 1, false), 2u);

    struct {
        std::vector<std::string> pieces;
        bool valid;
    } cases[] = {
        {{"plain"}, true},
        {{"\xE2\x82", "\xAC"}, true},  // split between pieces
        {{"\xE2\x82"}, false},         // cut short
        {{"\xC0\x80"}, false},         // overlong
        {{"\xED\xA0\x80"}, false},     // surrogate
        {{"\xFF"}, false},
    };
    for (const auto& c : cases) {
        TUtf8Checker k;
        for (const auto& p : c.pieces) k.Feed(p.data(), p.size());
        EXPECT_EQ(k.Valid(), c.valid) << c.pieces[0];
    }
}
