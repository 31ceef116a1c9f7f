// Big texts: jumps made right after a text is read, while the background
// is still laying it out, land where they must and stay there when the
// layout arrives.
#include <gtest/gtest.h>

#include <string>

#include "EditEvents.h"
#include "editor/CodeEdit.h"

namespace {

// A shown code editor with the background layout of the program's tabs.
struct TBigText {
    TCodeEdit M{nullptr};
    explicit TBigText(bool wrap) {
        M.SetUpdateMode(umBackground);
        M.SetScrollBars(ssBoth);
        M.SetWordWrap(wrap);
        M.GetFont().SetName("Courier New");
        M.GetFont().SetSize(10);
        M.SetBounds(0, 0, 400, 300);
        M.Show();
        GetApplication().ProcessMessages();
    }
};

// Many paragraphs, every seventh one long enough to wrap in the window
// above; the last but one holds the only "Marker".
std::string BigText() {
    std::string s;
    for (int i = 0; i < 150000; ++i) {
        s += "p" + std::to_string(i);
        if (i % 7 == 0) s += " and words enough to run over the edge of a window four hundred pixels wide";
        s += "\r\n";
    }
    s += "the last but one: Marker\r\nlast";
    return s;
}

// Where the caret is: its paragraph and its column in it.
struct TPlace {
    int64_t Paragraph;
    int32_t Column;
    bool operator==(const TPlace&) const = default;
};
TPlace Place(TCodeEdit& m) { return {m.GetCaretParagraph(), m.CaretPos().OffsetInParagraph()}; }

}  // namespace

TEST(LargeText, JumpsBeforeTheLayoutIsDoneLandWhereTheyMust) {
    const std::string text = BigText();
    for (bool wrap : {false, true}) {
        TBigText t(wrap);
        TCodeEdit& m = t.M;
        const std::string mode = wrap ? "wrapped" : "unwrapped";
        auto reload = [&] {
            m.SetTextBuf(text);
            ASSERT_TRUE(m.BackgroundPending()) << mode;
        };
        const int64_t last = 150001;
        const int64_t shown = m.GetVisibleLines();
        auto showsCaret = [&] {
            const int64_t line = m.GetSelLine(), top = m.GetTopLine();
            return line >= top && line < top + shown;
        };
        // After the background: the caret is where the jump put it, on the
        // display line the layout gives that place.
        auto settled = [&](TPlace at) {
            ASSERT_TRUE(PumpUntil([&] { return !m.BackgroundPending(); })) << mode;
            EXPECT_EQ(Place(m), at) << mode;
            const int64_t p = at.Paragraph;
            const TParagraphsList& s = m.Paragraphs();
            int32_t li = 0;
            while (li + 1 < s.LineCount(p) && s.Line(p, li).End <= at.Column) ++li;
            EXPECT_EQ(m.GetSelLine(), s.FirstLine(p) + li) << mode;
            EXPECT_EQ(Integrity(m), "") << mode;
        };

        // Ctrl+End: the end of the last paragraph, shown.
        reload();
        Key(m, Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(Place(m), (TPlace{last, 4})) << mode;
        EXPECT_TRUE(showsCaret()) << mode;
        settled({last, 4});

        // The search hits the last line but one.
        reload();
        ASSERT_TRUE(m.FindNext("marker", true, true, false)) << mode;
        EXPECT_EQ(Place(m), (TPlace{last - 1, 18})) << mode;
        EXPECT_EQ(m.GetSelText(), "Marker") << mode;
        EXPECT_TRUE(showsCaret()) << mode;
        settled({last - 1, 18});

        // A far line: unwrapped, line n is paragraph n whether laid out or
        // not; wrapped, it is the line as numbered while the paragraphs
        // before it count one line each, and the caret stays on that
        // paragraph as the numbers come right.
        reload();
        const int64_t far = 120000;
        const int64_t expected = m.Paragraphs().IndexOfLine(far);
        m.SetSelLine(far);
        m.ScrollInView();
        EXPECT_EQ(Place(m), (TPlace{expected, 0})) << mode;
        // Wrapped, the lines shown above it were laid out to show it.
        if (wrap) {
            EXPECT_GE(m.GetSelLine(), far);
        } else {
            EXPECT_EQ(m.GetSelLine(), far);
        }
        EXPECT_TRUE(showsCaret()) << mode;
        settled({expected, 0});
        if (wrap) {
            EXPECT_GT(m.GetSelLine(), far);
        }

        // The thumb at the end of its track: the last line at the bottom of
        // the window, nothing scrolled past it.
        reload();
        const TScrollInfo& si = m.GetScrollInfo(sbVertical);
        m.Perform(WM_VSCROLL, intptr_t(SB_THUMBTRACK) | (intptr_t(si.Max - si.Page + 1) << 16));
        const int64_t lines = m.GetLineCount();
        EXPECT_LT(m.GetTopLine(), lines) << mode;
        EXPECT_GE(m.GetTopLine() + shown, lines) << mode;
        EXPECT_LE(m.GetTopLine() + shown, lines + 2) << mode;
    }
}
