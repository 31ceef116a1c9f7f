// Editing the text with no window: thousands of random replacements
// (pieces with every break kind, format codes, UTF-8), typing and whole-text
// replacements against a plain string, with positions riding along; then
// every edit undone back to the first text and redone to the last, byte
// for byte. And random edits that must leave the colours a text read
// afresh gets.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ColourSupport.h"
#include "ModelSupport.h"

namespace {

// The codes that close what the inserted and the deleted text leave open.
std::string Closing(const std::string& inserted, std::string_view deleted) {
    uint8_t acc = 0;
    for (char c : inserted) acc = ToggleStaticStyle(acc, c);
    for (char c : deleted) acc = ToggleStaticStyle(acc, c);
    std::string out;
    for (char c : {'\x15', '\x01', '\x02', '\x03', '\x04'})
        if (acc & FormatCodeBit(c)) out += c;
    return out;
}

int UndoAll(TParaText& t, const TParaText::TReplaceFn& replace) {
    int n = 0;
    while (t.CanUndo() && (t.UndoWhole() || t.Undo(replace))) ++n;
    return n;
}

int RedoAll(TParaText& t, const TParaText::TReplaceFn& replace) {
    int n = 0;
    while (t.CanRedo() && (t.RedoWhole() || t.Redo(replace))) ++n;
    return n;
}

}  // namespace

TEST(ParaText, RandomEditsMatchAPlainTextAndUndoBackToTheFirst) {
    TParaText t;
    t.UndoMaxSpace = int64_t(1) << 40;
    std::mt19937 rng(4242);
    const char* pieces[] = {"a", "bc", "word ", " ", "\t", "\r\n", "\r", "\n", "\x02", "\x15", "\xC3\xA9", "xyzzy"};
    auto randomText = [&](int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += pieces[rng() % std::size(pieces)];
        return s;
    };
    t.Load(randomText(2000));
    const std::vector<std::string> firstParas = Paras(t);
    std::string model = TextOf(t);
    std::vector<std::unique_ptr<TParaNavigator>> navs;
    std::vector<int64_t> navAt;
    for (int i = 0; i < 6; ++i) {
        navs.push_back(std::make_unique<TParaNavigator>(&t));
        navAt.push_back(int64_t(rng() % (model.size() + 1)));
        navs.back()->SetOffset(navAt.back());
    }
    auto inBreak = [&](int64_t o) { return o > 0 && o <= int64_t(model.size()) && model[size_t(o - 1)] == '\r'; };
    int wholes = 0, typed = 0;
    for (int step = 0; step < 4000; ++step) {
        const int64_t n = int64_t(model.size());
        const unsigned kind = rng() % 40;
        if (kind == 0) {
            // The whole text replaced, as Format does.
            const std::string text = randomText(int(rng() % 400));
            t.ReplaceAll(text);
            model = CrLfBreaks(text);
            ++wholes;
            for (size_t i = 0; i < navs.size(); ++i) {
                navAt[i] = std::min<int64_t>(navAt[i], int64_t(model.size()));
                if (inBreak(navAt[i])) --navAt[i];
                navs[i]->SetOffset(navAt[i]);
            }
            ASSERT_EQ(TextOf(t), model) << "step " << step;
            continue;
        }
        int64_t s = int64_t(rng() % uint64_t(n + 1));
        int64_t e = std::min<int64_t>(n, s + int64_t(rng() % 10));
        if (rng() % 80 == 0) e = std::min<int64_t>(n, s + int64_t(rng() % 400));
        const int most = n < 12000 ? 8 : 2;
        std::vector<std::string> inserts;
        if (kind < 4) {
            // Typing at one place: one character after another.
            e = s;
            for (int k = int(rng() % 4); k >= 0; --k) inserts.push_back(std::string(1, char('a' + rng() % 26)));
            ++typed;
        } else {
            inserts.push_back(rng() % 5 == 0 ? "" : randomText(int(rng() % most + 1)));
        }
        // Ends inside a break go to its edges.
        if (s == e) {
            if (inBreak(s)) e = s = s - 1;
        } else {
            if (inBreak(s)) --s;
            if (inBreak(e)) ++e;
        }
        if (kind >= 4) t.BreakTyping();
        for (const std::string& ins : inserts) {
            Edit(t, s, e - s, ins);
            if (s == e && ins.empty()) {
                ASSERT_EQ(TextOf(t), model);
                continue;
            }
            const std::string joined = EditBreaks(ins);
            const std::string inserted = joined + Closing(joined, std::string_view(model).substr(size_t(s), size_t(e - s)));
            const int64_t delta = int64_t(inserted.size()) - (e - s);
            model = model.substr(0, size_t(s)) + inserted + model.substr(size_t(e));
            for (size_t i = 0; i < navs.size(); ++i) {
                int64_t& o = navAt[i];
                if (o >= s && o <= e) o = s;
                else if (o > e) o += delta;
            }
            s = e = s + int64_t(inserted.size());
        }
        ASSERT_EQ(TextOf(t), model) << "step " << step;
        ASSERT_EQ(Integrity(t), "") << "step " << step;
        for (size_t i = 0; i < navs.size(); ++i) {
            int64_t& o = navAt[i];
            ASSERT_EQ(navs[i]->GetOffset(), o) << "step " << step;
            const char expect = o < int64_t(model.size()) ? model[size_t(o)] : '\r';
            ASSERT_EQ(navs[i]->CharAt(), expect) << "step " << step << " offset " << o;
            if (rng() % 20 == 0) {
                o = int64_t(rng() % (model.size() + 1));
                if (inBreak(o)) --o;
                navs[i]->SetOffset(o);
            }
        }
    }
    EXPECT_GT(wholes, 50);
    EXPECT_GT(typed, 200);

    const std::vector<std::string> lastParas = Paras(t);
    auto replace = [&](int64_t start, int64_t end, std::string_view text) { Edit(t, start, end - start, text); };
    const int undone = UndoAll(t, replace);
    EXPECT_GT(undone, 3000);
    EXPECT_TRUE(Paras(t) == firstParas);
    EXPECT_EQ(Integrity(t), "");
    EXPECT_EQ(RedoAll(t, replace), undone);
    EXPECT_TRUE(Paras(t) == lastParas);
    EXPECT_EQ(Integrity(t), "");
}

namespace {

// Random colouring edits on a text under each set-up's rules: Steps steps
// of one edit (three now and then when the set-up groups them), each
// followed by After(text, rules, step), and Done(text) at the end.
template <class FAfter, class FDone>
void RandomColouring(std::mt19937& rng, int steps, FAfter after, FDone done) {
    for (const TColourSetup& setup : ColourSetups) {
        TColourRules rules(setup);
        TParaText t;
        rules.Apply(t);
        t.Load("unit a;\r\nbegin\r\nend.");
        t.CatchUpColours();
        for (int step = 0; step < steps; ++step) {
            for (int e = 0, edits = setup.Grouped && rng() % 4 == 0 ? 3 : 1; e < edits; ++e) {
                const TRandomEdit edit = RandomColourEdit(rng, t.CharCount());
                Edit(t, edit.Start, edit.Length, edit.Text);
            }
            after(t, rules, step);
            if (::testing::Test::HasFatalFailure()) return;
        }
        done(t);
    }
}

int64_t RecordCount(const TParagraphsList& s) {
    int64_t records = 0;
    for (int64_t p = 0; p < s.Count(); ++p) records += s.AttrCount(p);
    return records;
}

}  // namespace

TEST(ParaText, RandomEditsLeaveTheColoursOfATextReadAfresh) {
    std::mt19937 rng(54321);
    RandomColouring(
        rng, 400,
        [](TParaText& t, TColourRules& rules, int step) {
            t.CatchUpColours();
            ASSERT_EQ(Integrity(t), "") << step;
            TParaText fresh;
            rules.Apply(fresh);
            fresh.Load(TextOf(t));
            fresh.CatchUpColours();
            ASSERT_EQ(Dump(t.Store()), Dump(fresh.Store())) << "step " << step << " text:\n" << TextOf(t);
        },
        [](TParaText& t) {
            EXPECT_GT(RecordCount(t.Store()), 20);
            EXPECT_GT(t.Store().Count(), 20);
        });
}

// The records random colouring edits leave, step after step, read back
// field by field: one digest of them all. It was taken when every record
// was stored whole (a full record per attribute, a record of its own per
// start state); however the store packs them, it must give back exactly
// these.
TEST(ParaText, RandomColouringEditsGiveBackTheRecordsStoredWhole) {
    std::mt19937 rng(777);
    uint64_t digest = 1469598103934665603ull;
    int64_t records = 0;
    RandomColouring(
        rng, 300,
        [&](TParaText& t, TColourRules&, int) {
            // Half of the steps leave the colouring behind, as an edit
            // does before the background catches up.
            if (rng() % 2) t.CatchUpColours();
            for (char c : Dump(t.Store())) digest = (digest ^ uint8_t(c)) * 1099511628211ull;
        },
        [&](TParaText& t) { records += RecordCount(t.Store()); });
    EXPECT_GT(records, 100);
    EXPECT_EQ(digest, 12944469781191125890ull);
}

// Edits made as one compound are one record: random edits anywhere (after,
// before, over and inside what the earlier ones touched) are undone in one
// step back to the text before them, byte for byte, and redone in one.
TEST(ParaText, ACompoundOfEditsIsUndoneAndRedoneAsOne) {
    std::mt19937 rng(5150);
    const char* pieces[] = {"a", "bc", " ", "\r\n", "word", "", "\xC3\xA9"};
    for (int round = 0; round < 60; ++round) {
        TParaText t;
        t.UndoMaxSpace = int64_t(1) << 30;
        std::string start;
        for (int i = 0; i < 200; ++i) start += pieces[rng() % std::size(pieces)];
        t.Load(start);
        Edit(t, 0, 0, "x");  // an edit before: it stays undoable on its own
        const std::string before = TextOf(t);
        t.BeginCompound();
        const int edits = 1 + int(rng() % 12);
        for (int k = 0; k < edits; ++k) {
            const std::string text = TextOf(t);
            int64_t s = int64_t(rng() % (text.size() + 1));
            int64_t e = std::min<int64_t>(int64_t(text.size()), s + int64_t(rng() % 6));
            // Ends inside a break go to its edges.
            if (s > 0 && text[size_t(s - 1)] == '\r') --s;
            if (e > 0 && e < int64_t(text.size()) && text[size_t(e - 1)] == '\r') ++e;
            Edit(t, s, e - s, pieces[rng() % std::size(pieces)]);
        }
        t.EndCompound();
        const std::string after = TextOf(t);
        auto replace = [&](int64_t a, int64_t b, std::string_view x) { Edit(t, a, b - a, x); };
        if (after == before) continue;
        ASSERT_TRUE(t.Undo(replace)) << round;
        ASSERT_EQ(TextOf(t), before) << round;
        ASSERT_TRUE(t.Redo(replace)) << round;
        ASSERT_EQ(TextOf(t), after) << round;
        ASSERT_TRUE(t.Undo(replace)) << round;
        ASSERT_TRUE(t.Undo(replace)) << round;
        ASSERT_EQ(TextOf(t), start) << round;
        EXPECT_FALSE(t.CanUndo()) << round;
        EXPECT_EQ(Integrity(t), "") << round;
    }
}

// A replacement of thousands of paragraphs by thousands of others, across
// many blocks (as undoing a replace-all makes one): the text, and the
// static style each paragraph starts in, are those of the same text read
// afresh; undo and redo bring either back. With and without format codes
// in what comes, with blanks ending its pieces dropped or kept, and for
// tens of thousands at once.
TEST(ParaText, ThousandsOfParagraphsReplacedAtOnceAreWhatTheTextReadAfreshIs) {
    struct {
        const char* what;
        bool codes, discard;
        int paragraphs;
    } cases[] = {{"plain", false, false, 4000},
                 {"codes", true, false, 4000},
                 {"blanks", false, true, 4000},
                 {"both", true, true, 4000},
                 {"many", true, false, 90000}};
    for (const auto& c : cases) {
        const int n = c.paragraphs;
        std::string base;
        for (int i = 0; i < n; ++i)
            base += "line " + std::to_string(i) + (c.codes && i % 7 == 0 ? "\x02" : "") + (i + 1 < n ? "\r\n" : "");
        std::vector<std::string> pieces;
        std::string ins;
        for (int j = 0; j < n + n / 4; ++j) {
            pieces.push_back("new " + std::to_string(j) + (c.codes && j % 11 == 0 ? "\x01" : "") + "  ");
            ins += pieces.back() + (j + 1 < n + n / 4 ? (j % 2 ? "\r" : "\r\n") : "");
        }
        TParaText t;
        t.UndoMaxSpace = int64_t(1) << 30;
        t.DiscardTrailingSpaces = c.discard;
        t.Load(base);
        // From inside paragraph 100 to the end of paragraph 3900: every piece
        // ends a paragraph, so all lose their blanks when they are dropped.
        const int64_t start = t.Store().Start(100) + 2;
        const int64_t end = t.Store().Start(n - 100) + t.Store().Length(n - 100);
        Edit(t, start, end - start, ins);
        std::string put;
        for (size_t j = 0; j < pieces.size(); ++j) {
            std::string piece = pieces[j];
            if (c.discard) piece.erase(piece.find_last_not_of(' ') + 1);
            put += piece + (j + 1 < pieces.size() ? "\r\n" : "");
        }
        put += Closing(put, std::string_view(base).substr(size_t(start), size_t(end - start)));
        const std::string expected = base.substr(0, size_t(start)) + put + base.substr(size_t(end));
        ASSERT_EQ(TextOf(t), expected) << c.what;
        ASSERT_EQ(Integrity(t), "") << c.what;
        auto sameAsFresh = [&](const std::string& text) {
            TParaText fresh;
            fresh.Load(text);
            ASSERT_EQ(Paras(t), Paras(fresh)) << c.what;
            for (int64_t p = 0; p < fresh.Store().Count(); ++p)
                ASSERT_EQ(t.Store().Style(p), fresh.Store().Style(p)) << c.what << " paragraph " << p;
        };
        sameAsFresh(expected);
        auto replace = [&](int64_t a, int64_t b, std::string_view x) { Edit(t, a, b - a, x); };
        ASSERT_TRUE(t.Undo(replace));
        ASSERT_EQ(TextOf(t), base) << c.what;
        sameAsFresh(base);
        ASSERT_TRUE(t.Redo(replace));
        ASSERT_EQ(TextOf(t), expected) << c.what;
        sameAsFresh(expected);
        EXPECT_EQ(Integrity(t), "") << c.what;
    }
}

// Undo puts a record's text back where it lies rather than a copy of it; a
// replacement that then changes nothing (blanks put back at a paragraph's
// end that are dropped again) leaves the record as it was, text and all.
TEST(ParaText, AnUndoThatChangesNothingKeepsItsRecord) {
    TParaText t;
    t.Load("ab  ");  // the last paragraph read keeps its blanks
    t.DiscardTrailingSpaces = true;
    Edit(t, 2, 2, "");
    ASSERT_EQ(TextOf(t), "ab");
    ASSERT_EQ(t.UndoList().Get(0).Text, "  ");
    auto replace = [&](int64_t a, int64_t b, std::string_view x) { Edit(t, a, b - a, x); };
    t.Undo(replace);
    EXPECT_EQ(TextOf(t), "ab");
    ASSERT_EQ(t.UndoList().Count(), 1);
    EXPECT_EQ(t.UndoList().Get(0).Text, "  ");
    EXPECT_EQ(t.UndoList().SpaceUsed(), UndoRecordOverhead + 2);
}
