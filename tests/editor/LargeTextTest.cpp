// Big texts: jumps made right after a text is read, while the background
// is still laying it out, land where they must and stay there when the
// layout arrives.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "CodeEditSupport.h"
#include "EditEvents.h"
#include "editor/CodeEdit.h"

namespace {

// A shown code editor with the background layout and the scroll bars of
// the program's tabs.
struct TBigText : TShownCode {
    explicit TBigText(bool wrap) {
        M.SetUpdateMode(umBackground);
        M.SetScrollBars(ssBoth);
        M.SetWordWrap(wrap);
        M.SetBounds(0, 0, 400, 300);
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
            const TParaLayout& s = m.Layout();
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
        const int64_t expected = m.Layout().IndexOfLine(far);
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

namespace {

// Where a column of an unwrapped line stands in the fixed-pitch face of
// the tests (8 pixels a character, TAB stops every 64): what any walk of
// the line, from its start, gives.
int64_t ColumnX(std::string_view t, int32_t column) {
    int64_t x = 0;
    for (int32_t i = 0; i < column; ++i) {
        const auto c = static_cast<unsigned char>(t[size_t(i)]);
        if (c == '\t') x = (x / 64 + 1) * 64;
        else if (IsFormatCode(char(c)) || (c & 0xC0) == 0x80) continue;
        else x += 8;
    }
    return x;
}

// What the window shows, pixel by pixel.
std::vector<TColor> Shown(TParaMemo& m) {
    TBitmap img;
    m.PaintTo(img);
    std::vector<TColor> px;
    for (int y = 0; y < img.GetHeight(); ++y)
        for (int x = 0; x < img.GetWidth(); ++x) px.push_back(img.GetCanvas().GetPixel(x, y));
    return px;
}

}  // namespace

// A long unwrapped line is measured in pieces, and an edit measures again
// only the pieces it touched: after random edits (characters, TABs, codes,
// UTF-8, breaks put in and taken out) every column stands where a walk from
// the line's start puts it, the line is as wide as all of it, and the
// window shows exactly what a control given the same text afresh shows.
TEST(LargeText, ALongLineEditedPieceByPieceStaysExact) {
    std::mt19937 rng(31);
    static const char* const bits[] = {"word ", "x", " ", "\t", "\xC3\xA9", "ab\tc", "\x02", "long_identifier "};
    std::string line;
    while (line.size() < 30000) line += bits[rng() % std::size(bits)];
    TShownMemo w(400, 120);
    TParaMemo& m = w.M;
    m.SetWordWrap(false);
    m.SetTextBuf("first\r\n" + line + "\r\nlast");
    // Columns all along paragraph P stand where a walk from its start puts
    // them, and the line is as wide as all of it.
    auto exact = [&](int64_t p, int step) {
        const std::string t = m.GetParagraphText(p);
        for (int k = 0; k < 20; ++k) {
            int32_t col = int32_t(rng() % (t.size() + 1));
            while (col > 0 && col < int32_t(t.size()) && (static_cast<unsigned char>(t[size_t(col)]) & 0xC0) == 0x80)
                --col;
            ASSERT_EQ(m.OffsetToX(p, 0, col), 8 + ColumnX(t, col) - m.GetScrollX()) << step << " column " << col;
        }
        ASSERT_EQ(m.Layout().Line(p, 0).WidthBlanks, ColumnX(t, int32_t(t.size()))) << step;
    };
    for (int step = 0; step < 60; ++step) {
        const int64_t start = m.GetParagraphStart(1);
        const int32_t len = int32_t(m.GetParagraphText(1).size());
        // Edits begin and end at characters' starts: the text stays UTF-8.
        const std::string before = m.GetParagraphText(1);
        auto charStart = [&](int32_t i) {
            while (i > 0 && i < len && (static_cast<unsigned char>(before[size_t(i)]) & 0xC0) == 0x80) --i;
            return i;
        };
        const int32_t at = charStart(int32_t(rng() % uint32_t(len + 1)));
        const int32_t to = rng() % 3 == 0 ? charStart(std::min(len, at + int32_t(rng() % 40))) : at;
        Select(m, start + at, to - at);
        switch (rng() % 6) {
            case 0: m.SetSelText("\t"); break;
            case 1: m.SetSelText("\xC3\xA9z"); break;
            case 2: m.SetSelText(std::string(size_t(rng() % 3000), 'q')); break;
            case 3:
                // A break put in and taken out again: the line is two for a
                // moment, each half measured from what the line was.
                m.SetSelText("\r\nxy");
                ASSERT_EQ(m.GetParagraphCount(), 4) << step;
                exact(1, step);
                exact(2, step);
                Select(m, m.GetSelStart() - 2, -2);
                m.SetSelText("");
                break;
            default: m.SetSelText(bits[rng() % std::size(bits)]); break;
        }
        ASSERT_EQ(m.GetParagraphCount(), 3) << step;
        ASSERT_GE(int32_t(m.GetParagraphText(1).size()), 8192) << step;
        m.ScrollInView();
        exact(1, step);
        if (step % 10 == 9) {
            TShownMemo fresh(400, 120);
            fresh.M.SetWordWrap(false);
            fresh.M.SetTextBuf(m.GetTextBuf());
            fresh.M.ScrollTo(m.GetScrollY(), m.GetScrollX());
            fresh.M.SetSelStart(m.GetSelStart());
            m.Repaint();
            fresh.M.Repaint();
            ASSERT_TRUE(Shown(m) == Shown(fresh.M)) << step;
        }
    }
    EXPECT_EQ(Integrity(m), "");
}
