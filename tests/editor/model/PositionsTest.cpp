// Positions on the text: both halves of a break, the characters and
// styles they read, and attribute records that move with the text as it
// is edited.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ModelSupport.h"

TEST(Positions, ReadBothHalvesOfABreak) {
    TParaText t;
    t.Load("ab\r\nc");
    TParaNavigator pos(&t);
    struct {
        int64_t offset;
        char ch;
        int64_t para;
    } cases[] = {{0, 'a', 0}, {1, 'b', 0}, {2, '\r', 0}, {3, '\n', 0}, {4, 'c', 1}, {5, '\r', 1}};
    for (auto c : cases) {
        pos.SetOffset(c.offset);
        EXPECT_EQ(pos.CharAt(), c.ch) << c.offset;
        EXPECT_EQ(pos.ParagraphIndex(), c.para) << c.offset;
    }
    pos.SetOffset(2);
    EXPECT_EQ(pos.GetText(3), "\r\nc");
    pos.SetOffset(3);
    EXPECT_EQ(pos.GetText(10), "\nc");
    pos.SetLine(99);
    EXPECT_EQ(pos.GetOffset(), 4);
    // No attribute starts here.
    try {
        pos.DeleteAttribute();
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Internal ParaMemo error");
    }
}

TEST(Positions, AttributeRecordsMoveWithTheText) {
    // Dynamic records (colours 1, 2 in the first paragraph, 3 in the
    // second) put in through positions, then edits around them.
    auto make = [](TParaText& t) {
        t.Load("abcdef\r\nghijkl");
        TParaNavigator pos(&t);
        for (auto [offset, colour] : {std::pair{1, 1}, {4, 2}, {10, 3}}) {
            pos.SetOffset(offset);
            TAttributeRecord r;
            r.Style = stDynamic;
            r.TextColor = colour;
            pos.InsertAttribute(r);
        }
    };
    auto records = [](TParaText& t) {
        std::vector<std::string> out;
        for (int64_t p = 0; p < t.Store().Count(); ++p)
            for (int32_t i = 0; i < t.Store().AttrCount(p); ++i) {
                const TAttributeRecord& r = t.Store().Attr(p, i);
                out.push_back(std::to_string(p) + ":" + std::to_string(r.Offset) + "=" + std::to_string(r.TextColor) +
                              (r.Style ? "" : " plain"));
            }
        return out;
    };
    struct {
        int64_t start, length;
        std::string insert;
        std::vector<std::string> expect;
    } cases[] = {
        // Before all of them: they move along.
        {0, 0, "XY", {"0:3=1", "0:6=2", "1:2=3"}},
        // Inside one record's stretch: nothing to repair.
        {2, 1, "Q", {"0:1=1", "0:4=2", "1:2=3"}},
        // Over a record's start: it goes, and what was in force at the end
        // of the deleted text comes back where the text now continues.
        {0, 2, "", {"0:0=1", "0:2=2", "1:2=3"}},
        // Across the break: the first paragraph keeps its records before
        // the edit and takes the second's after it; the inserted text is
        // plain.
        {3, 7, "", {"0:1=1", "0:3=1 plain", "0:3=3"}},
    };
    for (const auto& c : cases) {
        TParaText t;
        make(t);
        ASSERT_EQ(records(t), (std::vector<std::string>{"0:1=1", "0:4=2", "1:2=3"}));
        Edit(t, c.start, c.length, c.insert);
        EXPECT_EQ(records(t), c.expect) << c.start << "+" << c.length;
        EXPECT_EQ(Integrity(t), "");
    }
    // Walking from record to record, across paragraphs.
    TParaText t;
    make(t);
    TParaNavigator pos(&t);
    pos.SetOffset(0);
    std::vector<int64_t> starts;
    while (pos.NextAttribute(t.CharCount())) starts.push_back(pos.GetOffset());
    EXPECT_EQ(starts, (std::vector<int64_t>{1, 4, 10}));
    starts.clear();
    while (pos.PreviousAttribute(2)) starts.push_back(pos.GetOffset());
    EXPECT_EQ(starts, (std::vector<int64_t>{4}));
    pos.SetOffset(5);
    EXPECT_EQ(pos.CurrentAttribute().TextColor, 2);
    pos.SetOffset(4);
    EXPECT_EQ(pos.CurrentAttribute().TextColor, 1);
    pos.DeleteAttribute();  // the record starting here
    EXPECT_EQ(t.Store().AttrCount(0), 1);
    pos.SetOffset(1);
    pos.SkipAttributesHere();
    EXPECT_EQ(pos.CurrentAttribute().TextColor, 1);
    EXPECT_THROW(pos.DeleteAttribute(), Exception);  // none starts after it
}
