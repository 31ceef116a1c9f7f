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
    // One default record serves as the start state of every paragraph, so every paragraph of a
    // filled store begins from the same state.
    const TAttributeRecord state;
    for (const auto& p : paras) {
        // Text goes into the paragraph that is still open, and EndParagraph then closes it, so the
        // text must come before the close; an empty string still gives a paragraph of length 0.
        s.AppendText(p.data(), p.size());
        s.EndParagraph(0, 0, state);
    }
}

// Reads each paragraph back as a std::string so the store can be compared with a plain vector
// model in one assertion.
std::vector<std::string> Texts(const TParagraphsList& s) {
    std::vector<std::string> out;
    for (int64_t p = 0; p < s.Count(); ++p) out.emplace_back(s.Text(p));
    return out;
}

// Replacement paragraphs with no attribute records, each carrying a copy of the given start state,
// in the shape ReplaceParagraphs takes.
std::vector<TNewParagraph> NewParas(const std::vector<std::string>& texts, const TAttributeRecord& state) {
    std::vector<TNewParagraph> out(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        out[i].Text = texts[i];
        out[i].State = state;
    }
    return out;
}

}  // namespace

// "ab" takes offsets 0 and 1, its break 2 and 3, and "c" offset 4; the last paragraph has no
// break, so CharCount is 2 + 2 + 1 = 5.
TEST(ParaStore, OffsetsCountEveryBreakAsTwo) {
    TParagraphsList s;
    Fill(s, {"ab", "c"});
    EXPECT_EQ(s.CharCount(), 5);
    EXPECT_EQ(s.Count(), 2);
    // Offsets 2 and 3 are the break's halves and belong to paragraph 0.
    struct {
        int64_t offset, paragraph;
    } cases[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 1}, {5, 1}, {99, 1}, {-4, 0}};
    // Offsets outside the text are clamped rather than rejected: 99 lands in the last paragraph
    // and -4 in the first.
    for (auto c : cases) EXPECT_EQ(s.IndexOfOffset(c.offset), c.paragraph) << c.offset;
    EXPECT_EQ(s.Start(1), 4);
    EXPECT_EQ(s.Verify(), "");

    // The smallest store still holds one paragraph, which is empty.
    TParagraphsList empty;
    Fill(empty, {""});
    EXPECT_EQ(empty.CharCount(), 0);
    EXPECT_EQ(empty.Count(), 1);
    EXPECT_EQ(empty.Length(0), 0);
}

TEST(ParaStore, EditsAcrossManyBlocksKeepEverySumExact) {
    // Enough paragraphs for many blocks; a plain model follows each edit.
    std::mt19937 rng(7);
    std::vector<std::string> model;
    for (int i = 0; i < 3000; ++i) model.push_back(std::string(size_t(rng() % 40), char('a' + i % 26)));
    TParagraphsList s;
    Fill(s, model);
    // New paragraphs take a copy of paragraph 0's state, which the final loop needs in order to
    // find one shared state everywhere.
    const TAttributeRecord state = *s.StartState(0);
    std::mt19937 pick(8);
    for (int step = 0; step < 400; ++step) {
        int64_t n = int64_t(model.size());
        switch (rng() % 3) {
            case 0: {  // text inside one paragraph
                int64_t p = int64_t(rng() % uint64_t(n));
                int32_t len = int32_t(model[size_t(p)].size());
                // from falls in [0, len] and count in [0, len - from]; for example, with len 10
                // and from 7, count is 0 to 3, so the edit never runs past the paragraph.
                int32_t from = len ? int32_t(rng() % uint64_t(len + 1)) : 0;
                int32_t count = int32_t(rng() % uint64_t(len - from + 1));
                std::string ins(size_t(rng() % 50), 'x');
                s.ReplaceText(p, from, count, ins);
                model[size_t(p)].replace(size_t(from), size_t(count), ins);
                break;
            }
            case 1: {  // a range of paragraphs by new ones
                int64_t a = int64_t(rng() % uint64_t(n));
                // The range a..b is inclusive and clamped to the last paragraph; it spans up to
                // 701 paragraphs and is replaced by 1 to 5 copies of one string.
                int64_t b = std::min<int64_t>(n - 1, a + int64_t(rng() % 700));
                std::vector<std::string> fresh(size_t(rng() % 5 + 1), std::string(size_t(rng() % 9), 'n'));
                auto paras = NewParas(fresh, state);
                s.ReplaceParagraphs(a, b, paras);
                model.erase(model.begin() + a, model.begin() + b + 1);
                model.insert(model.begin() + a, fresh.begin(), fresh.end());
                break;
            }
            default: {  // pure insertion, at the end too
                // a may equal n, and b = a - 1 names an empty range, so ReplaceParagraphs inserts
                // before a, or appends when a == n.
                int64_t a = int64_t(rng() % uint64_t(n + 1));
                std::vector<std::string> fresh(size_t(rng() % 900 + 1), "ins");
                auto paras = NewParas(fresh, state);
                s.ReplaceParagraphs(a, a - 1, paras);
                model.insert(model.begin() + a, fresh.begin(), fresh.end());
                break;
            }
        }
        // Neighbours agree on where they stand, as the edits left them.
        for (int k = 0; k < 20; ++k) {
            // p stays below the last paragraph so that p + 1 exists.
            const int64_t p = int64_t(pick() % uint64_t(s.Count() - 1));
            // A break counts as two characters, so consecutive starts differ by the length plus 2.
            ASSERT_EQ(s.Start(p + 1) - s.Start(p), s.Length(p) + 2) << "step " << step;
            ASSERT_EQ(s.IndexOfOffset(s.Start(p + 1)), p + 1) << "step " << step;
        }
        ASSERT_EQ(s.Verify(), "") << "step " << step;
    }
    EXPECT_EQ(Texts(s), model);
    int64_t start = 0;
    for (int64_t p = 0; p < s.Count(); ++p) {
        ASSERT_EQ(s.Start(p), start);
        // start + length + 1 is the second half of p's break, which still belongs to p.
        ASSERT_EQ(s.IndexOfOffset(start + s.Length(p) + 1), p);
        start += s.Length(p) + 2;
    }
    // Every paragraph but the last adds a break, so the total is the summed starts minus the final
    // 2.
    EXPECT_EQ(s.CharCount(), start - 2);
    // Every paragraph holds the one state they share.
    for (int64_t p = 0; p < s.Count(); ++p) ASSERT_EQ(s.StartState(p), s.StartState(0));
}

TEST(ParaStore, LongParagraphsGetBlocksOfTheirOwn) {
    TParagraphsList s;
    std::string big(200000, 'b');
    Fill(s, {"a", big, "c"});
    // Offset 1 with count 0 is a pure insertion after "a", which gives "axyz".
    s.ReplaceText(0, 1, 0, "xyz");
    s.ReplaceText(1, 100000, 0, "middle");
    EXPECT_EQ(s.Verify(), "");
    EXPECT_EQ(s.Text(0), "axyz");
    EXPECT_EQ(s.Length(1), 200006);
    EXPECT_EQ(s.Text(2), "c");
    // Paragraph 0 is now 4 long and paragraph 1 is 200006 long, each followed by a 2-character
    // break, so paragraph 2 starts at 200014.
    EXPECT_EQ(s.Start(2), 4 + 2 + 200006 + 2);
    // Growing a small paragraph in a shared block past the block size.
    TParagraphsList t;
    Fill(t, {"p", "q", "r"});
    // Replaces the single character of "q" with 300000 characters while its neighbours stay
    // intact.
    t.ReplaceText(1, 0, 1, std::string(300000, 'q'));
    EXPECT_EQ(t.Verify(), "");
    EXPECT_EQ(t.Text(2), "r");
}

namespace {

// Records must match in order, comparing offset and attributes, and the lists must have the same
// length.
bool SameRecords(const std::vector<TAttributeRecord>& a, const std::vector<TAttributeRecord>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].Offset != b[i].Offset || !SameAttributes(a[i], b[i])) return false;
    return true;
}

}  // namespace

// The records are kept packed (an offset and the number of a content);
// whatever is written in, through every kind of edit, comes back as the
// full record it was: a model of plain full-size records follows random
// writes, edits and paragraph replacements. Contents come from a few
// hundred thousand, so the pool's numbers pass 65,535 and are swept and
// used again; some paragraphs are long enough for wide records.
TEST(ParaStore, PackedRecordsGiveBackWhatWasWritten) {
    std::mt19937 rng(99);
    std::vector<std::string> text;
    std::vector<std::vector<TAttributeRecord>> attrs;
    std::vector<TAttributeRecord> states;
    for (int i = 0; i < 1500; ++i) text.push_back(std::string(size_t(rng() % 60), 'a'));
    // A paragraph of 70000 characters, so record offsets exceed what 16 bits hold.
    text[700] = std::string(70000, 'w');  // offsets beyond 16 bits
    TParagraphsList s;
    Fill(s, text);
    attrs.resize(text.size());
    states.resize(text.size());
    // Contents: mostly a few, now and then one of very many.
    auto content = [&] {
        TAttributeRecord r;
        // In one draw in ten the kind comes from 400000 values, and otherwise from 12; every field
        // below is derived from kind alone, so equal kinds give equal contents.
        const uint32_t kind = rng() % 10 == 0 ? rng() % 400000 : rng() % 12;
        r.Style = uint8_t(0x80 | (kind & 0x3F));
        r.Depth = int8_t(int(kind % 17) - 1);
        // The constant is odd, so multiplying modulo 2^32 maps distinct kinds below 400000 to
        // distinct backgrounds.
        r.Background = int32_t(kind * 2654435761u);
        r.TextColor = -1;
        r.Context = uint16_t(kind >> 4);
        r.Cursor = uint16_t(kind % 3);
        r.Stack[kind % 16] = int16_t(kind);
        // Written after the previous line, so when kind % 16 is 15 this value wins.
        r.Stack[15] = -32768;
        r.OpenLength = uint8_t(kind);
        r.CloseLength = uint8_t(kind >> 8);
        r.Spare = uint16_t(kind & 1);
        return r;
    };
    // n records with offsets in [0, length]; the stable sort keeps records with equal offsets in
    // creation order, and the store receives them in that same order.
    auto sorted = [&](int32_t length, size_t n) {
        std::vector<TAttributeRecord> v;
        for (size_t i = 0; i < n; ++i) {
            v.push_back(content());
            v.back().Offset = length ? int32_t(rng() % uint32_t(length + 1)) : 0;
        }
        std::stable_sort(v.begin(), v.end(), [](auto& a, auto& b) { return a.Offset < b.Offset; });
        return v;
    };
    for (int step = 0; step < 30000; ++step) {
        const int64_t n = int64_t(text.size());
        const int64_t p = int64_t(rng() % uint64_t(n));
        const int32_t len = int32_t(text[size_t(p)].size());
        auto& at = attrs[size_t(p)];
        switch (rng() % 8) {
            case 0:
            case 1: {
                // Replaces the paragraph's whole list with 0 to 19 records.
                at = sorted(len, rng() % 20);
                s.SetAttrs(p, at);
                break;
            }
            case 2: {  // one more record where it belongs
                TAttributeRecord r = content();
                r.Offset = len ? int32_t(rng() % uint32_t(len + 1)) : 0;
                int32_t i = 0;
                while (size_t(i) < at.size() && at[size_t(i)].Offset <= r.Offset) ++i;
                at.insert(at.begin() + i, r);
                s.InsertAttr(p, i, r);
                break;
            }
            case 3: {  // some go
                if (at.empty()) break;
                const int32_t from = int32_t(rng() % at.size());
                // to lies in [from, size] and the erase is half-open, so this may remove nothing.
                const int32_t to = from + int32_t(rng() % (at.size() - size_t(from) + 1));
                at.erase(at.begin() + from, at.begin() + to);
                s.EraseAttrs(p, from, to);
                break;
            }
            case 4: {  // text put in: the records after it move on
                const int32_t from = len ? int32_t(rng() % uint32_t(len + 1)) : 0;
                const std::string ins(size_t(rng() % 9), 'i');
                s.ReplaceText(p, from, 0, ins);
                text[size_t(p)].insert(size_t(from), ins);
                int32_t i = 0;
                while (size_t(i) < at.size() && at[size_t(i)].Offset < from) ++i;
                for (size_t k = size_t(i); k < at.size(); ++k) at[k].Offset += int32_t(ins.size());
                s.ShiftAttrs(p, i, int32_t(ins.size()));
                break;
            }
            case 5: {
                states[size_t(p)] = content();
                s.SetStartState(p, states[size_t(p)]);
                break;
            }
            default: {  // a few paragraphs in place of others, with records
                // b may fall to p - 1, which makes this a pure insertion; for example, with p 5
                // and n 10, the result is b = 4, 5, 6 or 7.
                const int64_t b = std::min<int64_t>(n - 1, p + int64_t(rng() % 3)) - int64_t(rng() % 2);
                std::vector<TNewParagraph> fresh(size_t(rng() % 3 + 1));
                for (auto& f : fresh) {
                    f.Text.assign(size_t(rng() % 50), 'n');
                    f.Attrs = sorted(int32_t(f.Text.size()), rng() % 6);
                    f.State = content();
                }
                s.ReplaceParagraphs(p, b, fresh);
                text.erase(text.begin() + p, text.begin() + b + 1);
                attrs.erase(attrs.begin() + p, attrs.begin() + b + 1);
                states.erase(states.begin() + p, states.begin() + b + 1);
                for (size_t k = 0; k < fresh.size(); ++k) {
                    text.insert(text.begin() + p + int64_t(k), fresh[k].Text);
                    attrs.insert(attrs.begin() + p + int64_t(k), fresh[k].Attrs);
                    states.insert(states.begin() + p + int64_t(k), fresh[k].State);
                }
                break;
            }
        }
        // A full comparison runs every 1000 steps and after the last; in between only the edited
        // paragraph is checked, or paragraph 0 when p no longer exists.
        if (step % 1000 == 0 || step == 29999) {
            ASSERT_EQ(s.Verify(), "") << step;
            ASSERT_EQ(Texts(s), text) << step;
            for (int64_t q = 0; q < s.Count(); ++q) {
                // Each accessor is checked on its own: the whole list, the count, each offset,
                // each record, and the start state.
                ASSERT_TRUE(SameRecords(s.GetAttrs(q), attrs[size_t(q)])) << step << " paragraph " << q;
                ASSERT_EQ(s.AttrCount(q), int32_t(attrs[size_t(q)].size()));
                for (int32_t i = 0; i < s.AttrCount(q); ++i) {
                    ASSERT_EQ(s.AttrOffset(q, i), attrs[size_t(q)][size_t(i)].Offset);
                    ASSERT_TRUE(SameAttributes(s.Attr(q, i), attrs[size_t(q)][size_t(i)]));
                }
                ASSERT_TRUE(SameAttributes(*s.StartState(q), states[size_t(q)])) << step << " paragraph " << q;
            }
        } else {
            ASSERT_TRUE(SameRecords(s.GetAttrs(p < s.Count() ? p : 0), attrs[size_t(p < s.Count() ? p : 0)]))
                << step;
        }
    }
    // More contents alive than 16 bits number: the long paragraph takes
    // 70,000 of its own, then small paragraphs get contents numbered
    // beyond them and their blocks keep wide records.
    int64_t longest = 0;
    for (int64_t q = 0; q < s.Count(); ++q)
        if (text[size_t(q)].size() > text[size_t(longest)].size()) longest = q;
    std::vector<TAttributeRecord> many;
    const int64_t room = int64_t(text[size_t(longest)].size());
    // 70000 distinct backgrounds; the 64-bit product keeps offsets non-decreasing and within the
    // paragraph, so when room is 70000 the offset equals i.
    for (int32_t i = 0; i < 70000; ++i) {
        TAttributeRecord r;
        r.Offset = int32_t(i * room / 70000);
        r.Style = stDynamic;
        r.Background = i;
        many.push_back(r);
    }
    s.SetAttrs(longest, many);
    attrs[size_t(longest)] = many;
    // Every seventh paragraph gets 40 records whose text colours are unique across paragraphs and
    // above those used before, and its last record becomes its start state.
    for (int64_t q = 0; q < s.Count(); q += 7) {
        if (q == longest) continue;
        std::vector<TAttributeRecord>& at = attrs[size_t(q)];
        at.clear();
        for (int i = 0; i < 40; ++i) {
            TAttributeRecord r;
            r.Offset = int32_t(i * int64_t(text[size_t(q)].size()) / 40);
            r.Style = stDynamic | stBold;
            r.TextColor = int32_t(q * 40 + i) + 1000000;
            at.push_back(r);
        }
        s.SetAttrs(q, at);
        states[size_t(q)] = at.back();
        s.SetStartState(q, at.back());
    }
    ASSERT_EQ(s.Verify(), "");
    for (int64_t q = 0; q < s.Count(); ++q) {
        ASSERT_TRUE(SameRecords(s.GetAttrs(q), attrs[size_t(q)])) << q;
        ASSERT_TRUE(SameAttributes(*s.StartState(q), states[size_t(q)])) << q;
    }
    // States that say the same are one record.
    s.SetStartState(0, states[1]);
    EXPECT_EQ(s.StartState(0), s.StartState(1));
}

TEST(ParaStore, LimitsAndIndexErrors) {
    TParagraphsList s;
    Fill(s, {"abc"});
    // The length limit is set by a free function; "abc" plus "xyz" makes 6, which exceeds 5.
    SetParagraphLengthLimit(5);
    EXPECT_THROW(
        {
            try {
                // The inner handler checks the message and rethrows, so EXPECT_THROW still sees
                // the exception type.
                s.ReplaceText(0, 0, 0, "xyz");
            } catch (const Exception& e) {
                EXPECT_EQ(e.Message(), "Text too long");
                throw;
            }
        },
        Exception);
    // Restores the default limit before going on; the failed edit has left the text unchanged.
    SetParagraphLengthLimit(MaxParagraphLength);
    EXPECT_EQ(s.Text(0), "abc");
    try {
        // With one paragraph, index 1 must throw; reaching FAIL means it did not.
        s.Text(1);
        FAIL();
    } catch (const EListError& e) {
        EXPECT_EQ(e.Message(), "List index out of bounds");
    }
}

TEST(ParaStore, CharactersStepOverWholeUtf8Sequences) {
    const std::string s = "a\xC3\xA4" "\xE2\x82\xAC" "\xF0\x9F\x98\x80" "\xC3" "b";
    // a, ä, €, 😀, a broken lead byte, b.
    std::vector<size_t> ends;
    // Collects the end of each character while stepping forward; the lone lead byte at 10 is
    // passed as one byte and ends at 11.
    for (size_t i = 0; i < s.size(); i = NextCharEnd(s, i, true)) ends.push_back(NextCharEnd(s, i, true));
    EXPECT_EQ(ends, (std::vector<size_t>{1, 3, 6, 10, 11, 12}));
    std::vector<size_t> starts;
    // Stepping back from the end yields the same boundaries in reverse.
    for (size_t i = s.size(); i > 0; i = PrevCharStart(s, i, true)) starts.push_back(PrevCharStart(s, i, true));
    EXPECT_EQ(starts, (std::vector<size_t>{11, 10, 6, 3, 1, 0}));
    // With false, stepping moves one byte even inside a multi-byte sequence.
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
        // A fresh checker per case; Valid judges everything fed so far, so a sequence split across
        // two Feed calls counts as whole, while one left unfinished at the end does not.
        TUtf8Checker k;
        for (const auto& p : c.pieces) k.Feed(p.data(), p.size());
        EXPECT_EQ(k.Valid(), c.valid) << c.pieces[0];
    }
}
