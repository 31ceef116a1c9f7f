// Layout with the real font metrics, measuring, scrolling, background
// layout and painting, on the offscreen platform.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "MemoSupport.h"

namespace {

using TLineShape = std::tuple<int32_t, int32_t, int32_t, int32_t>;  // start, end, width, with blanks

std::vector<TLineShape> Shapes(TParaMemo& m, int64_t p) {
    std::vector<TLineShape> out;
    for (int32_t i = 0; i < m.Layout().LineCount(p); ++i) {
        TLineRecord l = m.Layout().Line(p, i);
        out.emplace_back(l.Start, l.End, l.Width, l.WidthBlanks);
    }
    return out;
}

std::string Lines(int n, const std::string& prefix = "line ") {
    std::string s;
    for (int i = 0; i < n; ++i) s += prefix + std::to_string(i) + (i + 1 < n ? "\r\n" : "");
    return s;
}

bool Dark(TColor c) { return GetRValue(c) < 100 && GetGValue(c) < 100 && GetBValue(c) < 100; }
bool Reddish(TColor c) { return GetRValue(c) > 180 && GetGValue(c) < 100 && GetBValue(c) < 100; }
bool Bluish(TColor c) { return GetBValue(c) > 180 && GetRValue(c) < 100 && GetGValue(c) < 100; }
bool White(TColor c) { return c == clWhite; }

// How many pixels of a rectangle pass a test.
template <class F>
int Count(TBitmap& b, TRect r, F test) {
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x) n += test(b.GetCanvas().GetPixel(x, y)) ? 1 : 0;
    return n;
}

}  // namespace

TEST(ParaMemoLayout, BreaksAtWordsWithTheFontsWidths) {
    TShownMemo w(8 + 80 + 8, 200);  // room for ten characters of 8 pixels
    TParaMemo& m = w.M;
    ASSERT_EQ(m.GetBlankWidth(), 8);
    ASSERT_EQ(m.GetLineHeight(), 16);
    struct {
        const char* text;
        std::vector<TLineShape> lines;
    } cases[] = {
        {"aaaa bbbb cccc", {{0, 10, 72, 80}, {10, 14, 32, 32}}},
        {"abcdefghijklmnop", {{0, 10, 80, 80}, {10, 16, 48, 48}}},  // broken inside the word
        {"aaaa    bbbbbb", {{0, 8, 32, 64}, {8, 14, 48, 48}}},      // the blanks stay behind
        {"\tx", {{0, 2, 72, 72}}},                                  // eight stops of the average width
        {"abc\tx", {{0, 5, 72, 72}}},
        {"a\x02" "b\x02" "c", {{0, 5, 24, 24}}},                        // codes take no room
        {"caf\xE9", {{0, 4, 32, 32}}},                                   // Windows-1252: one byte
        {"caf\xC3\xA9", {{0, 5, 32, 32}}},                               // UTF-8: two bytes
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
         {{0, 20, 80, 80}, {20, 22, 8, 8}}},                              // broken between characters
        {"", {{0, 0, 0, 0}}},
    };
    for (const auto& c : cases) {
        m.SetTextBuf(c.text);
        EXPECT_EQ(Shapes(m, 0), c.lines) << c.text;
    }
    m.SetTextBuf("a b c d e f g");
    TLineRecord l0 = m.Layout().Line(0, 0), l1 = m.Layout().Line(0, 1);
    EXPECT_EQ(l0.End, 10);
    EXPECT_EQ(l0.InnerBlanks, 4);  // not the trailing one
    EXPECT_EQ(l1.InnerBlanks, 0);  // the last line has none
    EXPECT_EQ(l1.StretchStart, l1.End);
    // The TAB unit follows the stops.
    m.SetTabStops(2);
    m.SetTextBuf("\tx");
    EXPECT_EQ(Shapes(m, 0), (std::vector<TLineShape>{{0, 2, 24, 24}}));
    m.SetTabStops(8);
    // Without word wrap nothing breaks.
    m.SetWordWrap(false);
    m.SetTextBuf(std::string(500, 'w') + " " + std::string(500, 'v'));
    EXPECT_EQ(Shapes(m, 0), (std::vector<TLineShape>{{0, 1001, 8008, 8008}}));
    EXPECT_EQ(m.GetMaxLineWidth(), 8008);
    // Shortening the widest line finds the next widest.
    m.SetTextBuf("abc\r\n" + std::string(30, 'w') + "\r\n" + std::string(20, 'v'));
    EXPECT_EQ(m.GetMaxLineWidth(), 240);
    m.SetSelStart(5);
    m.SetSelLength(25);
    m.SetSelText("");
    EXPECT_EQ(m.GetMaxLineWidth(), 160);
    EXPECT_EQ(Integrity(m), "");
}

TEST(ParaMemoLayout, ProportionalFacesMeasureRunByRun) {
    TShownMemo w(2000, 100);
    TParaMemo& m = w.M;
    m.GetFont().SetName("DejaVu Sans");
    m.GetFont().SetSize(11);
    TBitmap probe(10, 10);
    TCanvas& c = probe.GetCanvas();
    c.GetFont().Assign(m.GetFont());
    int plain = c.TextWidth("The quick brown fox");
    m.SetTextBuf("The quick brown fox");
    EXPECT_EQ(std::get<2>(Shapes(m, 0)[0]), plain);
    // A bold run is measured in the bold face.
    c.GetFont().SetStyle(fsBold);
    int bold = c.TextWidth("quick");
    c.GetFont().SetStyle(0);
    m.SetTextBuf("The \x02quick\x02 brown fox");
    EXPECT_EQ(std::get<2>(Shapes(m, 0)[0]), plain - c.TextWidth("quick") + bold);
    EXPECT_NE(bold, c.TextWidth("quick"));
}

TEST(ParaMemoLayout, BreakingStopsWhereTheLinesAlignAgain) {
    TShownMemo w(8 + 80 + 8, 200);
    TParaMemo& m = w.M;
    m.SetTextBuf("aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj");
    ASSERT_EQ(m.Layout().LineCount(0), 5);
    int32_t first = 2, last = -1;
    m.FormatParagraph(&m.GetCanvas(), true, m.GetClientWidth(), 0, first, last, false);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 2);
    first = 2;
    m.FormatParagraph(&m.GetCanvas(), true, m.GetClientWidth(), 0, first, last, true);
    EXPECT_EQ(last, 4);
    // Typing in the middle re-breaks the rest as it must.
    m.SetSelStart(17);
    m.SetSelText("xxxxxx");
    auto incremental = Shapes(m, 0);
    m.FormatParagraphs(0, 0, true);
    EXPECT_EQ(Shapes(m, 0), incremental);
    EXPECT_EQ(Integrity(m), "");
}

TEST(ParaMemoMeasure, OffsetToXAndXToOffsetRoundTrip) {
    struct {
        const char* font;
        TAlignment align;
        bool justified;
        int scroll;
    } setups[] = {
        {"DejaVu Sans", taLeftJustify, false, 0},
        {"Courier New", taRightJustify, false, 0},
        {"DejaVu Serif", taCenter, false, 0},
        {"DejaVu Sans", taLeftJustify, true, 0},
        {"DejaVu Sans", taLeftJustify, false, 37},
    };
    const std::string text = "Ab\tc\x02" "def\x02 g\x01hi jk \xC3\xA9l mno pq";
    for (const auto& s : setups) {
        TShownMemo w(160, 200);
        TParaMemo& m = w.M;
        m.GetFont().SetName(s.font);
        m.SetAlignment(s.align);
        m.SetJustified(s.justified);
        if (s.scroll) {
            m.SetWordWrap(false);
            m.SetTextBuf(text + " " + std::string(300, 'z'));
            m.ScrollToX(s.scroll);
        } else {
            m.SetTextBuf(text);
        }
        const TParaLayout& st = m.Layout();
        const std::string para = m.GetParagraphText(0);
        for (int32_t li = 0; li < st.LineCount(0); ++li) {
            TLineRecord l = st.Line(0, li);
            int prev = INT32_MIN;
            for (int32_t col = 0; col <= l.End - l.Start; ++col) {
                int x = m.OffsetToX(0, li, col);
                EXPECT_GE(x, prev) << s.font << " column " << col;
                prev = x;
                if (col == l.End - l.Start) continue;
                char c = para[size_t(l.Start + col)];
                bool code = c == '\x01' || c == '\x02';
                // Inside a UTF-8 sequence the column counts as its start.
                bool inUtf8 = (static_cast<unsigned char>(c) & 0xC0) == 0x80;
                if (inUtf8) {
                    EXPECT_EQ(x, m.OffsetToX(0, li, col - 1));
                }
                if (code || inUtf8) continue;
                // A click at a character's left edge lands before it, one a
                // pixel short of the next edge lands after it.
                EXPECT_EQ(m.XToOffset(0, li, false, x), col) << s.font << " line " << li << " column " << col;
                int next = m.OffsetToX(0, li, col + 1 + (static_cast<unsigned char>(c) >= 0xC0 ? 1 : 0));
                if (next - x >= 2) {
                    EXPECT_GT(m.XToOffset(0, li, false, next - 1), col) << s.font << " column " << col;
                }
            }
        }
    }
}

TEST(ParaMemoScroll, RangesLinesAndTheWheel) {
    TShownMemo w(300, 160);
    TParaMemo& m = w.M;
    m.SetScrollBars(ssBoth);
    m.SetTextBuf(Lines(100));
    const int lh = m.GetLineHeight();
    ASSERT_EQ(lh, 16);
    TScrollInfo v = m.GetScrollInfo(sbVertical);
    int ch = m.GetClientHeight();
    EXPECT_EQ(v.Max, std::max(100 * lh, ch - lh - 1));
    EXPECT_EQ(v.Page, ch - lh);
    EXPECT_TRUE(m.ScrollBarShown(sbVertical));
    EXPECT_FALSE(m.ScrollBarShown(sbHorizontal));  // word wrap: nothing to scroll sideways
    const int64_t vis = m.GetVisibleLines();

    // One notch of 40 with factor 3 is one line up; -120 is three down.
    m.ScrollToLine(5);
    m.Perform(WM_MOUSEWHEEL, MakeWParam(0, 40));
    EXPECT_EQ(m.GetTopLine(), 4);
    m.Perform(WM_MOUSEWHEEL, MakeWParam(0, -120));
    EXPECT_EQ(m.GetTopLine(), 7);
    // Page down stops at lines - visible + 2.
    m.ScrollToLine(80);
    for (int i = 0; i < 3; ++i) m.Perform(WM_VSCROLL, SB_PAGEDOWN);
    EXPECT_EQ(m.GetTopLine(), 100 - vis + 2);
    m.Perform(WM_VSCROLL, SB_LINEDOWN);
    EXPECT_EQ(m.GetTopLine(), 100 - vis + 2);
    m.Perform(WM_VSCROLL, SB_PAGEUP);
    EXPECT_EQ(m.GetTopLine(), 100 - vis + 2 - vis + 2);
    // The thumb moves by pixels, or by whole lines when asked.
    m.Perform(WM_VSCROLL, MakeWParam(SB_THUMBTRACK, 100));
    EXPECT_EQ(m.GetScrollY(), 100);
    m.Perform(WM_VSCROLL, SB_LINEUP);
    EXPECT_EQ(m.GetScrollY(), 96);
    m.SetOptions(m.GetOptions() | pmoNoFineScroll);
    m.Perform(WM_VSCROLL, MakeWParam(SB_THUMBTRACK, 100));
    EXPECT_EQ(m.GetScrollY(), 96);  // 100 pixels round to line 6

    // A long text keeps the bar's values within 32,760.
    m.SetTextBuf(Lines(100000, "l"));
    v = m.GetScrollInfo(sbVertical);
    EXPECT_LE(v.Max, 32760);
    EXPECT_GT(v.Max, 32000);
    // Without word wrap a long line can be scrolled to sideways.
    m.SetWordWrap(false);
    m.SetTextBuf("short\r\n" + std::string(400, 'x'));
    EXPECT_TRUE(m.ScrollBarShown(sbHorizontal));
    m.Perform(WM_HSCROLL, SB_LINERIGHT);
    EXPECT_EQ(m.GetScrollX(), m.GetClientWidth() / 20 + 1);
    EXPECT_EQ(Integrity(m), "");
}

TEST(ParaMemoScroll, TheCaretIsBroughtIntoView) {
    TShownMemo w(300, 160);
    TParaMemo& m = w.M;
    m.SetTextBuf(Lines(200));
    m.SetSelStart(m.GetParagraphStart(150));
    m.ScrollInView();
    int64_t top = m.GetTopLine();
    EXPECT_LE(top, 150);
    EXPECT_GE(top + m.GetVisibleLines() - 1, 150);
    int y = m.GetCaretXY().Y;
    EXPECT_GE(y, 0);
    EXPECT_LE(y + m.GetLineHeight(), m.GetClientHeight());
    // Back above the view.
    m.SetSelStart(m.GetParagraphStart(3));
    m.ScrollInView();
    EXPECT_EQ(m.GetTopLine(), 3);
    // Sideways in steps of five characters when nothing wraps.
    m.SetWordWrap(false);
    m.SetTextBuf(std::string(200, 'q'));
    m.SetSelStart(100);
    m.ScrollInView();
    EXPECT_GT(m.GetScrollX(), 0);
    EXPECT_EQ(m.GetScrollX() % (5 * m.GetAvgCharWidth()), 0);
    int x = m.GetCaretXY().X;
    EXPECT_GE(x, 0);
    EXPECT_LT(x, m.GetClientWidth());
}

TEST(ParaMemoBackground, LaysOutInSlicesAndReportsProgress) {
    TShownMemo w(300, 160, umBackground);
    TParaMemo& m = w.M;
    std::vector<int> reports;
    m.OnProgress = [&](TObject*) { reports.push_back(m.GetProgress()); };
    m.SetTextBuf(Lines(60000, "some words to wrap around the edge of the window, line "));
    reports.clear();
    ASSERT_TRUE(PumpUntil([&] { return !m.BackgroundPending(); }));
    const TParaLayout& st = m.Layout();
    for (int64_t p = 0; p < st.Count(); p += 997) ASSERT_TRUE(st.Formatted(p)) << p;
    EXPECT_TRUE(st.Formatted(st.Count() - 1));
    EXPECT_GT(m.GetLineCount(), st.Count());
    // 100 comes once, at the end.
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), 100);
    EXPECT_EQ(std::count(reports.begin(), reports.end(), 100), 1);
    EXPECT_EQ(Integrity(m), "");

    // On demand, only what is shown is laid out, and no slice is ever
    // posted.
    struct TCounting : TParaMemo {
        TCounting() : TParaMemo(nullptr) {}
        int Slices = 0;
        void WndProc(TMessage& msg) override {
            if (msg.Msg == WM_PARA_BACKGROUND) ++Slices;
            TParaMemo::WndProc(msg);
        }
    } lazy;
    lazy.SetUpdateMode(umOnNeed);
    lazy.SetBounds(0, 0, 300, 160);
    lazy.Show();
    lazy.SetTextBuf(Lines(5000));
    lazy.SetFont(m.GetFont());
    lazy.SetLeftMargin(20);
    for (int i = 0; i < 20; ++i) GetApplication().ProcessMessages();
    lazy.Repaint();
    EXPECT_EQ(lazy.Slices, 0);
    EXPECT_TRUE(lazy.Layout().Formatted(0));
    EXPECT_FALSE(lazy.Layout().Formatted(4999));
}

// Lines wrapped in the background above the caret move it down in the
// display lines though it stays in its place in the text: its listeners
// (the status bar's line) hear of it once the layout is done.
TEST(ParaMemoBackground, TheCaretsListenersHearItsLineAfterTheLinesAboveItWrap) {
    struct Case {
        const char* Name;
        std::function<void(TParaMemo&)> Change;
    };
    const std::string text = Lines(3000, "some words to wrap around the edge of the window, line ");
    const Case cases[] = {
        {"a new text, the caret at its end", [&](TParaMemo& m) {
             m.SetTextBuf(text);
             m.SetSelStart(m.GetCharCount());
         }},
        {"words wrapped", [&](TParaMemo& m) {
             m.SetWordWrap(false);
             m.SetTextBuf(text);
             m.SetSelStart(m.GetCharCount());
             ASSERT_TRUE(PumpUntil([&] { return !m.BackgroundPending(); }));
             m.SetWordWrap(true);
         }},
        {"the whole text replaced and undone", [&](TParaMemo& m) {
             m.SetTextBuf(text);
             m.SetSelStart(m.GetCharCount());
             ASSERT_TRUE(PumpUntil([&] { return !m.BackgroundPending(); }));
             m.ReplaceAllText(text + "\r\nmore");
             ASSERT_TRUE(PumpUntil([&] { return !m.BackgroundPending(); }));
             m.Undo();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TShownMemo w(300, 160, umBackground);
        TParaMemo& m = w.M;
        m.SetWordWrap(true);
        int64_t heard = -1;
        m.OnSelMove = [&](TObject*) { heard = m.GetSelLine(); };
        c.Change(m);
        ASSERT_TRUE(PumpUntil([&] { return !m.BackgroundPending(); }));
        GetApplication().ProcessMessages();
        ASSERT_GT(m.GetSelLine(), 3000);
        EXPECT_EQ(heard, m.GetSelLine());
    }
}

// What an edit tells the program (its change, the progress of its layout)
// may ask for a paint at once; none comes before the edit is over, or the
// text would be painted half-way through its change.
TEST(ParaMemoBackground, AnEditsEventsPaintNothingBeforeItIsOver) {
    struct TPaints : TParaMemo {
        TPaints() : TParaMemo(nullptr) {}
        int Count = 0;
        void WndProc(TMessage& msg) override {
            if (msg.Msg == WM_PAINT) ++Count;
            TParaMemo::WndProc(msg);
        }
    };
    struct Case {
        const char* Name;
        std::function<void(TParaMemo&)> Edit;
    };
    const Case cases[] = {
        {"lines put in", [](TParaMemo& m) { m.SetSelText("a\r\nb\r\nc\r\n"); }},
        {"the whole text replaced", [](TParaMemo& m) { m.ReplaceAllText(Lines(30, "new ")); }},
        {"an undo", [](TParaMemo& m) { m.Undo(); }},
        {"edits under an update lock",
         [](TParaMemo& m) {
             m.BeginUpdate();
             m.SetSelText("x\r\ny\r\n");
             m.EndUpdate();
         }},
        {"a paragraph set through the strings", [](TParaMemo& m) { m.GetParagraphStrings().SetStrings(3, "z"); }},
    };
    for (TUpdateMode mode : {umBackground, umImmediate})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.Name) + (mode == umBackground ? " (background)" : " (immediate)"));
            TPaints m;
            m.SetUpdateMode(mode);
            m.SetBounds(0, 0, 300, 160);
            m.Show();
            m.SetTextBuf(Lines(40));
            m.SetSelStart(m.GetParagraphStart(5));
            m.SetSelText("q\r\n");
            ASSERT_TRUE(PumpUntil([&] { return !m.BackgroundPending(); }));
            // Shown: a paint asked at once outside an edit comes at once.
            for (int i = 0; i < 5; ++i) GetApplication().ProcessMessages();
            const int shown = m.Count;
            m.Repaint();
            ASSERT_EQ(m.Count, shown + 1);
            int during = -1;
            bool editing = false;
            auto paintNow = [&](TObject*) {
                if (!editing) return;
                const int before = m.Count;
                m.Repaint();
                during = std::max(during, m.Count - before);
            };
            m.OnChange = paintNow;
            m.OnProgress = paintNow;
            editing = true;
            c.Edit(m);
            editing = false;
            EXPECT_EQ(during, 0);
            EXPECT_EQ(Integrity(m), "");
            m.OnChange = nullptr;
            m.OnProgress = nullptr;
        }
}

TEST(ParaMemoWords, DoubleClickSelectsTheWord) {
    TParaMemo m(nullptr);
    m.SetTextBuf("abc  def");
    m.SetSelStart(3);  // on the blank after the word
    m.SelectWord(true);
    EXPECT_EQ(m.GetSelStart(), 0);
    EXPECT_EQ(m.GetSelText(), "abc  ");
    m.SetOptions(m.GetOptions() & ~pmoLargeWordSelect);
    m.SetSelStart(6);
    m.SelectWord(true);
    EXPECT_EQ(m.GetSelText(), "def");
}

TEST(ParaMemoPaint, TextStylesSelectionAndMarksShowInTheImage) {
    TShownMemo w(300, 120);
    TParaMemo& m = w.M;
    m.SetHideSelection(false);
    m.SetTextBuf("ab\r\n\x03hi\x03\r\nplain");
    const int lh = m.GetLineHeight();
    TBitmap img;
    m.PaintTo(img);
    ASSERT_EQ(img.GetWidth(), 300);
    // Line 0: dark text from the left margin, white beyond it.
    EXPECT_GT(Count(img, Rect(8, 0, 24, lh), Dark), 5);
    EXPECT_EQ(Count(img, Rect(30, 0, 300, lh), [](TColor c) { return !White(c); }), 0);
    // Line 1: the highlight code draws red.
    EXPECT_GT(Count(img, Rect(8, lh, 24, 2 * lh), Reddish), 5);
    // The end-of-text line under the last line, in the pen's red.
    EXPECT_TRUE(Reddish(img.GetCanvas().GetPixel(150, 3 * lh)));
    EXPECT_TRUE(White(img.GetCanvas().GetPixel(150, 3 * lh + 5)));

    // A selection over a paragraph end is inverted, with the end mark.
    m.SetSelStart(1);
    m.SetSelLength(4);
    m.PaintTo(img);
    EXPECT_TRUE(Dark(img.GetCanvas().GetPixel(20, 14)));  // below "b"
    EXPECT_TRUE(White(img.GetCanvas().GetPixel(12, 14))); // "a" is not selected
    EXPECT_TRUE(Dark(img.GetCanvas().GetPixel(25, lh / 2)));  // the mark after "b"
    EXPECT_TRUE(White(img.GetCanvas().GetPixel(35, lh / 2)));
    m.SetShowEndParSelected(false);
    m.Invalidate();
    m.PaintTo(img);
    EXPECT_TRUE(White(img.GetCanvas().GetPixel(25, lh / 2)));
    // Selection colours instead of inversion.
    m.SetOptions(m.GetOptions() | pmoWindowsSelColors);
    m.PaintTo(img);
    TColor selBack = ColorToRGB(clHighlight);
    EXPECT_EQ(img.GetCanvas().GetPixel(20, 14), selBack);
    m.SetSelStart(0);

    // A dynamic attribute: its colours over its text, and the wavy line.
    TParaNavigator pos(&m.Text());
    pos.SetOffset(m.GetParagraphStart(2));
    TAttributeRecord rec;
    rec.Style = stDynamic;
    rec.TextColor = clBlue;
    rec.Background = clYellow;
    pos.InsertAttribute(rec);
    m.ReformatAndRepaint();
    m.PaintTo(img);
    TRect line2 = Rect(8, 2 * lh, 8 + 5 * 8, 3 * lh);
    EXPECT_GT(Count(img, line2, Bluish), 5);
    EXPECT_GT(Count(img, line2, [](TColor c) { return c == clYellow; }), 50);
    std::vector<TAttributeRecord> records = m.Paragraphs().GetAttrs(2);
    records[0].Style = stDynamic | stStrikeOut | stHighlight;
    m.Paragraphs().SetAttrs(2, records);
    m.ReformatAndRepaint();
    m.PaintTo(img);
    int base = 2 * lh + m.GetBaseline();
    EXPECT_GT(Count(img, Rect(8, base + 1, 48, base + 4), Reddish), 10);

    // A picture behind the text is tiled.
    TBitmap tile(4, 4);
    tile.GetCanvas().GetBrush().SetColor(clLime);
    tile.GetCanvas().FillRect(Rect(0, 0, 4, 4));
    m.GetBackgroundBmp().SetGraphic(&tile);
    m.PaintTo(img);
    EXPECT_EQ(img.GetCanvas().GetPixel(200, 5), clLime);
    EXPECT_EQ(img.GetCanvas().GetPixel(200, 110), clLime);
}

TEST(ParaMemoPaint, AlignmentMovesTheText) {
    TShownMemo w(200, 40);
    TParaMemo& m = w.M;
    m.SetTextBuf("xx");
    TBitmap img;
    struct {
        TAlignment a;
        int from, to;  // where the 16 pixels of text must be
    } cases[] = {{taLeftJustify, 8, 24}, {taRightJustify, 176, 192}, {taCenter, 92, 108}};
    for (auto c : cases) {
        m.SetAlignment(c.a);
        m.PaintTo(img);
        EXPECT_GT(Count(img, Rect(c.from, 0, c.to, 16), Dark), 5) << c.a;
        EXPECT_EQ(Count(img, Rect(0, 0, c.from, 16), Dark), 0) << c.a;
        EXPECT_EQ(Count(img, Rect(c.to, 0, 200, 16), Dark), 0) << c.a;
    }
}

TEST(ParaMemoView, FocusCaretLineHeightAndBars) {
    TShownMemo w(300, 100);
    TParaMemo& m = w.M;
    m.SetTextBuf("abc\r\ndef");
    m.SetFocus();
    GetApplication().ProcessMessages();
    ASSERT_TRUE(m.Focused());
    EXPECT_TRUE(m.CaretOwned());
    EXPECT_TRUE(m.CaretVisible());
    m.SetSelStart(6);  // column 1 of the second line
    EXPECT_EQ(m.GetCaretPos(), (TPoint{8 + 8, 16}));
    EXPECT_EQ(m.GetCaretXY(), m.GetCaretPos());
    EXPECT_EQ(m.GetCaretWidth(), 16 / 14 + 1);

    // A fixed line height stays; 0 follows the font again.
    m.SetLineHeight(20);
    m.GetFont().SetSize(14);
    EXPECT_EQ(m.GetLineHeight(), 20);
    m.SetLineHeight(0);
    TBitmap probe(1, 1);
    probe.GetCanvas().GetFont().Assign(m.GetFont());
    EXPECT_EQ(m.GetLineHeight(), probe.GetCanvas().GetTextMetrics().Height + 1);

    // Bars: a change makes the window again, the same value does nothing.
    void* before = m.GetHandle();
    m.SetScrollBars(ssVertical);
    EXPECT_EQ(m.GetScrollBars(), ssVertical);
    void* after = m.GetHandle();
    EXPECT_NE(after, before);
    m.SetScrollBars(ssVertical);
    EXPECT_EQ(m.GetHandle(), after);

    // Another control taking the focus takes the caret.
    TShownMemo other(100, 50);
    other.M.SetFocus();
    GetApplication().ProcessMessages();
    EXPECT_FALSE(m.CaretOwned());
    EXPECT_TRUE(other.M.CaretOwned());
    EXPECT_EQ(m.Perform(WM_GETDLGCODE) & 0xFF, DLGC_WANTARROWS | DLGC_WANTALLKEYS | DLGC_WANTCHARS | DLGC_WANTTAB);
    m.SetWantTabs(false);
    EXPECT_EQ(m.Perform(WM_GETDLGCODE), 0x85);
}

TEST(ParaMemoPaint, LinesDrawOntoAnotherCanvas) {
    TShownMemo w(300, 100);
    TParaMemo& m = w.M;
    m.SetTextBuf("first line of the text\r\nsecond");
    TBitmap page(400, 120);
    page.GetCanvas().GetBrush().SetColor(clWhite);
    page.GetCanvas().FillRect(Rect(0, 0, 400, 120));
    m.LayoutForCanvas(&page.GetCanvas(), 400);
    const int lh = m.GetLineHeight();
    EXPECT_EQ(m.GetLineCount(), 2);  // 400 pixels hold the first paragraph
    m.PaintLinesTo(0, 1, 30.0f, TPoint{20, 10}, page.GetCanvas());
    EXPECT_GT(Count(page, Rect(28, 10, 200, 10 + lh), Dark), 20);
    EXPECT_GT(Count(page, Rect(28, 40, 100, 40 + lh), Dark), 20);
    EXPECT_EQ(Count(page, Rect(0, 0, 28, 120), Dark), 0);
    EXPECT_EQ(Count(page, Rect(28, 10 + lh, 400, 40), Dark), 0);
    // Back to the screen.
    m.LayoutForCanvas(nullptr, 0);
    EXPECT_EQ(m.GetLineHeight(), 16);
    EXPECT_EQ(Integrity(m), "");
}
