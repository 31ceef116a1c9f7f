// Whoever shows the text learns every change of it from one notice: an
// edit, typing, undo and redo of either, a text read in, the whole text
// replaced as one edit and that undone and redone. Each sends exactly one
// notice that says which paragraphs went and how many came in their place.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ModelSupport.h"

namespace {

struct TNotice {
    TChange Kind;
    int64_t First, Last, Count;
    int64_t Start, End, Inserted;
    bool operator==(const TNotice&) const = default;
};

std::ostream& operator<<(std::ostream& o, const TNotice& n) {
    return o << "{kind " << int(n.Kind) << ", paragraphs " << n.First << ".." << n.Last << " -> " << n.Count
             << ", chars " << n.Start << ".." << n.End << " -> " << n.Inserted << "}";
}

class TRecorder : public TParaTextObserver {
public:
    std::vector<TNotice> Notices;
    // The text as the notice found it: whole again.
    std::vector<std::string> Seen;
    TParaText* Text = nullptr;

    void Replaced(const TReplacement& r, TParaNavigator&, TParaNavigator&, TParaNavigator&, TParaNavigator&) override {
        Notices.push_back(TNotice{r.Kind, r.First, r.Last, r.Count, r.Start, r.End, r.Inserted});
        Seen.push_back(TextOf(*Text) + (Integrity(*Text).empty() ? "" : " (broken)"));
    }
    void Recoloured(int64_t, int32_t, int32_t) override {}
    void StartStateChanged(int64_t) override {}
};

}  // namespace

TEST(Notices, EveryChangeOfTheTextSendsOneNoticeOfWhatChanged) {
    TParaText t;
    TRecorder rec;
    rec.Text = &t;
    t.SetObserver(&rec);
    t.UndoMaxSpace = 1 << 20;
    auto replace = [&](int64_t s, int64_t e, std::string_view text) { Edit(t, s, e - s, text); };
    using E = TChange;
    struct {
        const char* what;
        std::function<void()> change;
        TNotice notice;
        std::string text;
    } cases[] = {
        {"a text read in", [&] { t.Load("ab\r\ncd\r\nef"); }, {E::Load, 0, 0, 3, 0, 0, 10}, "ab\r\ncd\r\nef"},
        {"typing", [&] { Edit(t, 1, 0, "x"); }, {E::Edit, 0, 0, 1, 1, 1, 1}, "axb\r\ncd\r\nef"},
        {"a paste over a break", [&] { Edit(t, 2, 4, "1\r2\r3"); }, {E::Edit, 0, 1, 3, 2, 6, 7}, "ax1\r\n2\r\n3d\r\nef"},
        {"undo of the paste", [&] { t.Undo(replace); }, {E::Edit, 0, 2, 2, 2, 9, 4}, "axb\r\ncd\r\nef"},
        {"redo of the paste", [&] { t.Redo(replace); }, {E::Edit, 0, 1, 3, 2, 6, 7}, "ax1\r\n2\r\n3d\r\nef"},
        {"the whole text replaced", [&] { t.ReplaceAll("one\ntwo"); }, {E::Whole, 0, 3, 2, 0, 14, 8}, "one\r\ntwo"},
        {"that undone", [&] { t.UndoWhole(); }, {E::Whole, 0, 1, 4, 0, 8, 14}, "ax1\r\n2\r\n3d\r\nef"},
        {"and redone", [&] { t.RedoWhole(); }, {E::Whole, 0, 3, 2, 0, 14, 8}, "one\r\ntwo"},
    };
    for (const auto& c : cases) {
        rec.Notices.clear();
        rec.Seen.clear();
        c.change();
        ASSERT_EQ(rec.Notices.size(), 1u) << c.what;
        EXPECT_EQ(rec.Notices[0], c.notice) << c.what;
        EXPECT_EQ(rec.Seen[0], c.text) << c.what;
    }
    t.SetObserver(nullptr);
}

TEST(Notices, AWholeNewTextKeepsPositionsOnTheirParagraphAndColumnAndALoadPutsThemAtTheStart) {
    TParaText t;
    t.Load("zero\r\none\r\ntwo two\r\nthree");
    TParaNavigator pos(&t);
    struct {
        int64_t para;
        int32_t column;
        const char* text;
        int64_t newPara;
        int32_t newColumn;
    } cases[] = {
        {2, 4, "0\n1\n2345678\n3", 2, 4},  // same place
        {2, 4, "0\n1\n23\n3", 2, 2},       // a shorter paragraph: its end
        {3, 1, "0\n1", 1, 1},              // fewer paragraphs: the last
        {1, 1, "0\n\xC3\xA9x", 1, 0},      // never inside a character
    };
    for (const auto& c : cases) {
        t.Load("zero\r\none\r\ntwo two\r\nthree");
        pos.SetOffset(t.Store().Start(c.para) + c.column);
        t.ReplaceAll(c.text);
        EXPECT_EQ(pos.ParagraphIndex(), c.newPara) << c.text;
        EXPECT_EQ(pos.OffsetInParagraph(), c.newColumn) << c.text;
        // Undone, it goes back as far as the old text has it.
        t.UndoWhole();
        EXPECT_EQ(pos.ParagraphIndex(), c.newPara) << c.text;
        EXPECT_EQ(pos.OffsetInParagraph(), c.newColumn) << c.text;
        t.Load("new");
        EXPECT_EQ(pos.GetOffset(), 0) << c.text;
        EXPECT_FALSE(t.CanUndo());
    }
}
