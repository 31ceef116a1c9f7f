// The undo list's bookkeeping: what the space and level limits drop (the
// oldest undo records, never what can be redone, never the one way back from
// a whole-text replacement), and a whole-text record's exchange.
#include <gtest/gtest.h>

#include <string>

#include "ModelSupport.h"

namespace {

TUndoRecord Rec(int64_t start, std::string text) {
    TUndoRecord r;
    r.Start = start;
    r.End = start + 1;
    r.Text = std::move(text);
    return r;
}

TUndoRecord Whole(std::string_view text) {
    TUndoRecord r;
    r.Whole = MakeSharedStore();
    TParaText t;
    t.Load(text);
    r.Whole->Swap(t.Store());
    return r;
}

// The records' starts, undo side before "|", redo side after it.
std::string Sides(const TUndoList& u) {
    std::string s;
    for (int64_t i = 0; i < u.Count(); ++i) {
        if (i == u.Position()) s += "|";
        s += std::to_string(u.Get(i).Start) + (u.Get(i).Whole ? "W" : "") + " ";
    }
    if (u.Position() == u.Count()) s += "|";
    return s;
}

}  // namespace

TEST(UndoList, LimitsDropTheOldestUndoRecordsOnly) {
    struct {
        const char* name;
        int undo, redo;  // records of 1 + 13 bytes on each side
        int64_t space;
        const char* after;
    } cases[] = {
        {"all fit", 3, 2, 70, "0 1 2 |3 4 "},
        {"the oldest go first", 3, 2, 60, "1 2 |3 4 "},
        {"redo stays over the limit", 3, 2, 10, "|3 4 "},
        {"nothing to redo", 4, 0, 28, "2 3 |"},
    };
    for (const auto& c : cases) {
        TUndoList u;
        for (int i = 0; i < c.undo + c.redo; ++i) u.Put(Rec(i, "x"));
        u.SetPosition(c.undo);
        ASSERT_EQ(u.SpaceUsed(), 14 * (c.undo + c.redo)) << c.name;
        u.Trim(c.space);
        EXPECT_EQ(Sides(u), c.after) << c.name;
    }
    // The level keeps the newest undo records; redo records beyond it go.
    TUndoList u;
    for (int i = 0; i < 5; ++i) u.Put(Rec(i, ""));
    u.SetPosition(3);
    u.TrimLevel(2);
    EXPECT_EQ(Sides(u), "1 2 |");
}

TEST(UndoList, AWholeTextRecordJustMadeStaysWhateverItsSize) {
    TUndoList u;
    u.Put(Rec(0, "a"));
    u.Put(Whole(std::string(1000, 'w')));
    u.Trim(100);
    EXPECT_EQ(Sides(u), "0W |");
    EXPECT_EQ(u.SpaceUsed(), 13 + 1000);
    // Once older, it goes like any other.
    u.Put(Rec(5, "b"));
    u.Trim(100);
    EXPECT_EQ(Sides(u), "5 |");

    // Exchanging it counts the text it then holds; its range is the text
    // it would replace.
    TUndoList v;
    v.Put(Whole("old text"));
    TParaText t;
    t.Load("new\r\ntext!");
    bool utf8 = true;
    uint64_t rules = 0;
    v.ExchangeWhole(0, t.Store(), utf8, rules);
    EXPECT_EQ(Paras(t), (std::vector<std::string>{"old text"}));
    EXPECT_EQ(v.SpaceUsed(), 13 + 10);
    EXPECT_EQ(v.Get(0).End, 8);
}

TEST(UndoList, ALongGroupIsOneStepBothWaysAndStaysOne) {
    // Records marked as grouped (a replace-all does so) are undone and
    // redone together however many there are, again and again, without a
    // recursion as deep as the group is long.
    TParaText t;
    t.UndoMaxSpace = int64_t(1) << 40;
    const int edits = 20000;
    t.Load(std::string(edits, 'a'));
    const TParaText::TReplaceFn replace = [&](int64_t start, int64_t end, std::string_view text) {
        Edit(t, start, end - start, text);
    };
    Edit(t, 0, 1, "X");  // a step of its own before the group
    const int64_t first = t.UndoList().Position();
    for (int i = 1; i < edits; ++i) Edit(t, i, 1, "b");
    for (int64_t i = first + 1; i < t.UndoList().Position(); ++i) t.UndoList().Get(i).Group = true;
    const std::string done = "X" + std::string(edits - 1, 'b');
    ASSERT_TRUE(TextOf(t) == done);
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(t.Undo(replace));
        EXPECT_TRUE(TextOf(t) == "X" + std::string(edits - 1, 'a')) << round;
        EXPECT_TRUE(t.Redo(replace));
        EXPECT_TRUE(TextOf(t) == done) << round;
    }
    t.Undo(replace);
    t.Undo(replace);
    EXPECT_TRUE(TextOf(t) == std::string(edits, 'a'));
    EXPECT_FALSE(t.CanUndo());
}
