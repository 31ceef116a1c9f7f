// Display lines are a view's: layouts that follow one text through its
// notices, each with lines of its own, across many blocks and every shape
// of edit; positions made for a view read that view's lines; a long line's
// measure rides on its characters.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "ModelSupport.h"

namespace {

// Hands every notice of the text to the layouts of its views.
struct TViews : TParaTextObserver {
    std::vector<TParaLayout*> Layouts;
    void Replaced(const TReplacement& r, TParaNavigator&, TParaNavigator&, TParaNavigator&, TParaNavigator&) override {
        for (TParaLayout* l : Layouts) l->Apply(r);
    }
    void Recoloured(int64_t p, int32_t from, int32_t to) override {
        for (TParaLayout* l : Layouts) l->Recoloured(p, from, to);
    }
    void StartStateChanged(int64_t p) override {
        for (TParaLayout* l : Layouts) l->Recoloured(p, 0, 0);
    }
};

// The paragraph broken into N lines of about equal length.
std::vector<TLineRecord> Broken(const TParagraphsList& s, int64_t p, int n) {
    const int32_t len = s.Length(p);
    std::vector<TLineRecord> lines(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        lines[size_t(i)].Start = int32_t(int64_t(len) * i / n);
        lines[size_t(i)].End = int32_t(int64_t(len) * (i + 1) / n);
        lines[size_t(i)].StretchStart = lines[size_t(i)].Start;
        lines[size_t(i)].Width = 7 * (lines[size_t(i)].End - lines[size_t(i)].Start);
        lines[size_t(i)].WidthBlanks = lines[size_t(i)].Width;
    }
    lines[0].Style = s.Style(p);
    return lines;
}

}  // namespace

TEST(Layout, FollowsEveryEditAcrossManyBlocksWithExactLineSums) {
    std::mt19937 rng(31);
    TParaText t;
    t.UndoMaxSpace = int64_t(1) << 30;
    std::string text;
    for (int i = 0; i < 3000; ++i) text += std::string(size_t(rng() % 40), char('a' + i % 26)) + "\r\n";
    t.Load(text);
    // One view wraps some paragraphs into several lines; the other shows a
    // line a paragraph.
    TParaLayout wrapped(t), plain(t);
    TViews views;
    views.Layouts = {&wrapped, &plain};
    t.SetObserver(&views);
    auto replace = [&](int64_t s, int64_t e, std::string_view ins) { Edit(t, s, e - s, ins); };
    auto somewhere = [&] { return int64_t(rng() % uint64_t(t.CharCount() + 1)); };
    auto breaks = [&](int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += std::string(size_t(rng() % 5), 'n') + "\r";
        return s + "tail";
    };
    int kept = 0;
    for (int step = 0; step < 700; ++step) {
        const TParagraphsList& s = t.Store();
        switch (rng() % 8) {
            case 0:
            case 1: {  // typing and deleting inside a paragraph: its lines stay, moved
                int64_t p = int64_t(rng() % uint64_t(s.Count()));
                // Mostly one the wrapping view broke into lines.
                for (int k = 0; k < 200 && wrapped.LineCount(p) == 1; ++k) p = int64_t(rng() % uint64_t(s.Count()));
                const int32_t len = s.Length(p);
                const int32_t from = len ? int32_t(rng() % uint64_t(len + 1)) : 0;
                const int32_t count = int32_t(rng() % uint64_t(len - from + 1));
                const int32_t lines = wrapped.LineCount(p);
                Edit(t, s.Start(p) + from, count, std::string(size_t(rng() % 6), 'i'));
                ASSERT_EQ(wrapped.LineCount(p), lines) << "step " << step;
                kept += lines > 1;
                break;
            }
            case 2: {  // across paragraphs, with breaks in what comes
                const int64_t at = somewhere();
                Edit(t, at, std::min<int64_t>(int64_t(rng() % 300), t.CharCount() - at), breaks(int(rng() % 4)));
                break;
            }
            case 3: {  // many paragraphs at once, over block ends
                const int64_t at = somewhere();
                Edit(t, at, std::min<int64_t>(int64_t(rng() % 40000), t.CharCount() - at), breaks(int(rng() % 1500)));
                break;
            }
            case 4:
            case 5: {  // the wrapping view breaks paragraphs into lines
                for (int k = 0; k < 20; ++k) {
                    const int64_t p = int64_t(rng() % uint64_t(s.Count()));
                    wrapped.SetLines(p, Broken(s, p, int(rng() % 4) + 1));
                    wrapped.SetFormatted(p, true);
                }
                break;
            }
            case 6: {  // undone and redone
                if (rng() % 2) t.UndoWhole() || t.Undo(replace);
                else t.RedoWhole() || t.Redo(replace);
                break;
            }
            default: {
                if (rng() % 10 == 0) t.ReplaceAll(breaks(int(rng() % 5000)));
                break;
            }
        }
        ASSERT_EQ(Integrity(wrapped), "") << "step " << step;
        ASSERT_EQ(Integrity(plain), "") << "step " << step;
        ASSERT_EQ(plain.LineCount(), s.Count()) << "step " << step;
    }
    EXPECT_GT(kept, 20);
    EXPECT_GT(wrapped.LineCount(), t.Store().Count());
    t.SetObserver(nullptr);
}

TEST(Layout, PositionsReadTheLinesOfTheirOwnView) {
    TParaText t;
    t.Load("aaaa bbbb cccc\r\ndd");
    TParaLayout three(t), one(t);
    TViews views;
    views.Layouts = {&three, &one};
    t.SetObserver(&views);
    three.SetLines(0, Broken(t.Store(), 0, 3));
    three.SetLines(1, Broken(t.Store(), 1, 2));
    TParaNavigator inThree(&t, &three), inOne(&t, &one), alone(&t);
    struct {
        int64_t offset;
        int64_t three, one;
        int32_t column;  // in the first view
    } cases[] = {{0, 0, 0, 0}, {5, 1, 0, 1}, {10, 2, 0, 1}, {14, 2, 0, 5}, {16, 3, 1, 0}, {18, 4, 1, 1}};
    for (auto c : cases) {
        for (TParaNavigator* n : {&inThree, &inOne, &alone}) n->SetOffset(c.offset);
        EXPECT_EQ(inThree.DisplayLine(), c.three) << c.offset;
        EXPECT_EQ(inOne.DisplayLine(), c.one) << c.offset;
        EXPECT_EQ(alone.DisplayLine(), c.one) << c.offset;  // without a view: a line a paragraph
        EXPECT_EQ(inThree.Column(), c.column) << c.offset;
    }
    // To a display line of the view.
    inThree.SetLine(2);
    EXPECT_EQ(inThree.GetOffset(), 9);
    inOne.SetLine(1);
    EXPECT_EQ(inOne.GetOffset(), 16);
    // An edit keeps both views whole, each with its own lines.
    Edit(t, 2, 0, "xx\r");
    EXPECT_EQ(Integrity(three), "");
    EXPECT_EQ(Integrity(one), "");
    EXPECT_EQ(one.LineCount(), 3);
    EXPECT_EQ(three.LineCount(), 4);  // the new paragraphs are one line each until laid out, "dd" two
    t.SetObserver(nullptr);
}

TEST(Layout, ALongLinesMeasureRidesOnItsCharacters) {
    TParaText t;
    t.Load(std::string(100, 'x'));
    TParaLayout layout(t);
    TViews views;
    views.Layouts = {&layout};
    t.SetObserver(&views);
    auto starts = [&](int64_t p) {
        std::vector<int32_t> out;
        for (const auto& piece : layout.LineMeasure(p)->Pieces) out.push_back(piece.Start);
        return out;
    };
    TLineMeasure& m = layout.MakeLineMeasure(0);
    for (int32_t at : {0, 20, 40, 60, 80}) m.Pieces.push_back(TLineMeasure::TPiece{at});
    // Put in before a piece: the later ones move on; what changed is marked.
    Edit(t, 30, 0, "12345");
    EXPECT_EQ(starts(0), (std::vector<int32_t>{0, 20, 45, 65, 85}));
    EXPECT_EQ(layout.LineMeasure(0)->ChangedFrom, 30);
    EXPECT_EQ(layout.LineMeasure(0)->ChangedTo, 35);
    // Broken in two: the first part keeps the pieces before the break, the
    // second those after it.
    Edit(t, 50, 0, "\r");
    EXPECT_EQ(starts(0), (std::vector<int32_t>{0, 20, 45}));
    EXPECT_EQ(starts(1), (std::vector<int32_t>{0, 15, 35}));
    // Colours that change part of it mark that part.
    layout.Recoloured(1, 40, 44);
    EXPECT_EQ(layout.LineMeasure(1)->ChangedFrom, 0);
    EXPECT_EQ(layout.LineMeasure(1)->ChangedTo, 44);
    EXPECT_FALSE(layout.Formatted(1));
    EXPECT_EQ(Integrity(layout), "");
    t.SetObserver(nullptr);
}
