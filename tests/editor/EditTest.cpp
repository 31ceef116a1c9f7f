// The editing surface: selection by offset, line and column, the selected
// text, the clipboard, paragraphs and display lines, dynamic attributes and
// the integrity check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EditEvents.h"
#include "platform/ui/Clipbrd.h"

using namespace std::string_literals;

namespace {

// The attribute records of a paragraph as (offset, style, context).
std::vector<std::tuple<int32_t, int, int>> Attrs(TParaMemo& m, int64_t p) {
    std::vector<std::tuple<int32_t, int, int>> out;
    for (int32_t i = 0; i < m.Paragraphs().AttrCount(p); ++i) {
        const TAttributeRecord& r = m.Paragraphs().Attr(p, i);
        out.emplace_back(r.Offset, r.Style, r.Context);
    }
    return out;
}

}  // namespace

TEST(Edit, SelectionClampsAndReadsBreaksAsCrLf) {
    TParaMemo m(nullptr);
    m.SelectAll();
    EXPECT_EQ(m.GetSelStart(), 0);
    EXPECT_EQ(m.GetSelLength(), 0);
    m.SetTextBuf("abc\r\ndef");  // 8 characters, the break counting 2
    struct {
        int64_t start, length;
        int64_t wantStart, wantLength;
        std::string text;
    } cases[] = {
        {-1, 0, 0, 0, ""},
        {18, 0, 8, 0, ""},
        {6, 5, 6, 2, "ef"},
        {3, -10, 3, -3, "abc"},
        {2, 3, 2, 3, "c\r\n"},
        {8, -8, 8, -8, "abc\r\ndef"},
    };
    for (const auto& c : cases) {
        Select(m, c.start, c.length);
        EXPECT_EQ(m.GetSelStart(), c.wantStart) << c.start;
        EXPECT_EQ(m.GetSelLength(), c.wantLength) << c.start;
        EXPECT_EQ(m.GetSelText(), c.text) << c.start;
    }
    m.SelectAll();
    EXPECT_EQ(m.GetSelStart(), 8);
    EXPECT_EQ(m.GetSelLength(), -8);
    char buf[5];
    EXPECT_EQ(m.GetSelTextBuf(buf, 5), 4);
    EXPECT_EQ(std::string(buf), "abc\r");
    EXPECT_EQ(m.GetSelTextBuf(buf, 0), 0);
    EXPECT_EQ(m.GetSelTextBuf(buf, 1), 0);
    EXPECT_EQ(buf[0], '\0');
    m.ClearSelection();
    EXPECT_EQ(m.GetCharCount(), 0);
    m.SetTextBuf("x");
    m.Clear();
    EXPECT_EQ(m.GetTextBuf(), "");
}

TEST(Edit, LinesAndColumnsOfWrappedText) {
    TShownMemo w(8 + 80 + 8, 200, umOnNeed);  // ten characters a line
    TParaMemo& m = w.M;
    m.SetTextBuf("aaaa bbbb cccc\r\nshort\r\ndddddddddd eeee");
    EXPECT_EQ(m.GetLineText(0), "aaaa bbbb ");
    EXPECT_EQ(m.GetLineText(1), "cccc");
    EXPECT_EQ(m.GetLineText(4), "eeee");
    EXPECT_EQ(m.GetLineText(-1), "");
    EXPECT_EQ(m.GetLineText(5), "");
    m.SetSelLine(1);
    EXPECT_EQ(m.GetSelStart(), 10);
    EXPECT_EQ(m.GetSelLine(), 1);
    m.SetSelLine(99);  // beyond the text: its last line
    EXPECT_EQ(m.GetSelLine(), 4);
    EXPECT_EQ(m.GetSelStart(), 34);
    // The column keeps the selection's length and is held to the line.
    m.SetSelLine(2);
    m.SetSelLength(2);
    m.SetSelCol(3);
    EXPECT_EQ(m.GetSelStart(), 19);
    EXPECT_EQ(m.GetSelLength(), 2);
    m.SetSelCol(40);
    EXPECT_EQ(m.GetSelStart(), 21);
    EXPECT_EQ(m.GetSelCol(), 5);
    EXPECT_EQ(m.GetSelText(), "\r\n");
    m.SetCaretParagraph(7);
    EXPECT_EQ(m.GetSelStart(), 23);
    EXPECT_EQ(m.GetCaretParagraph(), 2);
    EXPECT_EQ(m.GetCharAt(4), ' ');
    EXPECT_EQ(m.GetCharAt(14), '\r');
    EXPECT_EQ(m.GetCharAt(15), '\n');
    EXPECT_EQ(Integrity(m), "");
}

TEST(Edit, SettingAParagraphsTextKeepsTheCaretOnItsCharacters) {
    struct {
        const char* text;
        int64_t caret, length;
        int64_t index;
        const char* value;
        std::vector<std::string> paras;
        int64_t wantCaret, wantLength;
    } cases[] = {
        // Before the caret's paragraph: the caret moves by the change.
        {"ab\r\ncdef", 6, -1, 0, "xyz", {"xyz", "cdef"}, 7, -1},
        // After it: the caret stays, and so does the selection.
        {"ab\r\ncdef", 1, 1, 1, "", {"ab", ""}, 1, 1},
        // Its own paragraph: the caret goes to its start.
        {"ab\r\ncdef", 6, 0, 1, "q", {"ab", "q"}, 4, 0},
        // Beyond the text: empty paragraphs come first.
        {"ab\r\ncd", 0, 0, 5, "e", {"ab", "cd", "", "", "", "e"}, 0, 0},
    };
    for (const auto& c : cases) {
        TParaMemo m(nullptr);
        int changes = 0;
        m.SetTextBuf(c.text);
        m.OnChange = [&](TObject*) { ++changes; };
        Select(m, c.caret, c.length);
        m.SetParagraphText(c.index, c.value);
        EXPECT_EQ(Paras(m), c.paras) << c.text << " " << c.index;
        EXPECT_EQ(m.GetSelStart(), c.wantCaret) << c.text << " " << c.index;
        EXPECT_EQ(m.GetSelLength(), c.wantLength) << c.text << " " << c.index;
        EXPECT_EQ(changes, 1) << "one update for the whole change";
        EXPECT_EQ(Integrity(m), "");
    }
}

TEST(Edit, ClipboardUsesLfAndTheDocumentsEncoding) {
    TParaMemo m(nullptr);
    m.SetTextBuf("one\r\ntwo \xC3\xA9");
    Select(m, 0, 11);
    m.CopyToClipboard();
    EXPECT_EQ(ClipboardGetText(teUtf8), "one\ntwo \xC3\xA9");
    // An empty selection leaves the clipboard alone.
    m.SetSelStart(2);
    m.CopyToClipboard();
    EXPECT_EQ(ClipboardGetText(teUtf8), "one\ntwo \xC3\xA9");

    // In a Windows-1252 document the same character is one byte both ways.
    TParaMemo w(nullptr);
    w.SetTextBuf("caf\xE9 \x80");
    ASSERT_EQ(w.GetEncoding(), teWin1252);
    w.SelectAll();
    w.CopyToClipboard();
    EXPECT_EQ(ClipboardGetText(teUtf8), "caf\xC3\xA9 \xE2\x82\xAC");
    ClipboardSetText("a\nb\rc\r\nd \xC3\xA9 \xC4\x89", teUtf8);
    w.SelectAll();
    w.PasteFromClipboard();
    EXPECT_EQ(Paras(w), (std::vector<std::string>{"a", "b", "c", "d \xE9 ?"}));

    // Pasting: LF, lone CR and CR LF are all paragraph breaks; cut and
    // paste work on a read-only control too.
    m.SetReadOnly(true);
    m.SetTextBuf("xy");
    m.SetSelStart(1);
    ClipboardSetText("1\n2\r3\r\n4", teUtf8);
    m.PasteFromClipboard();
    EXPECT_EQ(Paras(m), (std::vector<std::string>{"x1", "2", "3", "4y"}));
    EXPECT_EQ(m.GetSelStart(), 11);
    Select(m, 0, 2);
    m.CutToClipboard();
    EXPECT_EQ(ClipboardGetText(teUtf8), "x1");
    EXPECT_EQ(Paras(m)[0], "");

    // The classic messages do the same.
    m.SetTextBuf("abc");
    Select(m, 0, 1);
    m.Perform(WM_CUT);
    m.SetSelStart(2);
    m.Perform(WM_PASTE);
    EXPECT_EQ(m.GetTextBuf(), "bca");
    Select(m, 0, 2);
    m.Perform(WM_COPY);
    EXPECT_EQ(ClipboardGetText(teUtf8), "bc");
    m.Perform(WM_UNDO);
    EXPECT_EQ(m.GetTextBuf(), "bc");
}

TEST(Edit, TextPutInOnVirtualSpacesGetsBlanksWhenAsked) {
    TShownMemo w;
    TParaMemo& m = w.M;
    m.SetOptions(m.GetOptions() | pmoKeepColumnPos);
    m.SetOptions(m.GetOptions() & ~pmoWrapCaret);
    m.SetTextBuf("ab\r\ncd");
    for (bool extra : {false, true}) {
        m.SetOptions(extra ? (m.GetOptions() | pmoPutExtraSpaces) : (m.GetOptions() & ~pmoPutExtraSpaces));
        m.SetSelStart(2);
        Key(m, Qt::Key_Right);
        Key(m, Qt::Key_Right);
        EXPECT_EQ(m.GetVirtualSpaces(), 2);
        EXPECT_EQ(m.GetSelCol(), 4);
        m.SetSelText("x");
        EXPECT_EQ(m.GetParagraphText(0), extra ? "ab  x" : "abx");
        m.SetParagraphText(0, "ab");
    }
}

TEST(Edit, DynamicAttributesCoverTheirRangeAndWhatWasThereResumes) {
    TShownMemo w;
    TParaMemo& m = w.M;
    m.SetTextBuf("0123456789\r\nabcdefghij\r\nklm");
    int changes = 0;
    m.OnChange = [&](TObject*) { ++changes; };
    m.ApplyDynStyle(2, 5, 0xFFFFFF, 255, 0, 7, true, stBold);
    EXPECT_EQ(changes, 1);
    const TAttributeRecord& r = m.Paragraphs().Attr(0, 0);
    EXPECT_EQ(r.Style, stDynamic | stKeyed | stBold);
    EXPECT_EQ(r.Depth, -1);
    EXPECT_EQ(r.TextColor, 0xFFFFFF);
    EXPECT_EQ(r.Background, 255);
    EXPECT_EQ(r.Context, 7);
    EXPECT_EQ(Attrs(m, 0), (std::vector<std::tuple<int32_t, int, int>>{{2, 0xC1, 7}, {5, 0, 0}}));
    // A range over a break: the paragraphs after its start begin inside it.
    m.ApplyDynStyle(8, 15, -1, -1, crHandPoint, 0, false, stItalic);
    EXPECT_EQ(Attrs(m, 0), (std::vector<std::tuple<int32_t, int, int>>{{2, 0xC1, 7}, {5, 0, 0}, {8, 0x82, 0}}));
    EXPECT_EQ(Attrs(m, 1), (std::vector<std::tuple<int32_t, int, int>>{{3, 0, 0}}));
    EXPECT_EQ(m.Paragraphs().StartState(1)->Style, 0x82);
    EXPECT_EQ(m.Paragraphs().StartState(1)->TextColor, -1);
    // Over a record's start, the old record is replaced; inside one, it
    // goes on after the new range.
    m.ApplyDynStyle(3, 4, 1, 2, 0, 9, true, 0);
    EXPECT_EQ(Attrs(m, 0),
              (std::vector<std::tuple<int32_t, int, int>>{{2, 0xC1, 7}, {3, 0xC0, 9}, {4, 0xC1, 7}, {5, 0, 0}, {8, 0x82, 0}}));
    // Typing inside a dynamic range set through this interface extends it.
    m.SetSelStart(3);
    m.SetSelText("Z");
    EXPECT_EQ(m.GetParagraphText(0), "012Z3456789");
    EXPECT_EQ(Integrity(m), "");
    // ReApplyKeywords drops them all and every paragraph shares the first
    // one's start state.
    m.ReApplyKeywords();
    for (int64_t p = 0; p < m.GetParagraphCount(); ++p) {
        EXPECT_EQ(m.Paragraphs().AttrCount(p), 0);
        EXPECT_EQ(m.Paragraphs().StartState(p), m.Paragraphs().StartState(0));
    }
    EXPECT_EQ(Integrity(m), "");
}

TEST(Edit, IntegrityCheckNamesTheFirstBrokenRule) {
    TShownMemo w;
    TParaMemo& m = w.M;
    EXPECT_NO_THROW(m.CheckIntegrity());  // the empty text: one paragraph, one line
    m.SetTextBuf("abc\r\ndefgh\r\n\r\nxyz");
    EXPECT_NO_THROW(m.CheckIntegrity());
    struct {
        std::vector<TLineRecord> lines;
        const char* message;
    } cases[] = {
        {{{0, 2}, {3, 5}}, "Error 3 in v1.0"},  // a gap between lines
        {{{1, 5}}, "Error 3 in v1.0"},          // the first line not at 0
        {{{0, 4}}, "Error 4 in v1.0"},          // the text goes on after the last line
    };
    for (const auto& c : cases) {
        std::vector<TLineRecord> good;
        for (int32_t i = 0; i < m.Layout().LineCount(1); ++i) good.push_back(m.Layout().Line(1, i));
        m.Layout().SetLines(1, c.lines);
        try {
            m.CheckIntegrity();
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const Exception& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        m.Layout().SetLines(1, good);
        EXPECT_NO_THROW(m.CheckIntegrity());
    }
}

TEST(Edit, LoadingFromAFormClearsUndoAndColoursTheText) {
    TShownMemo w;
    TParaMemo& m = w.M;
    m.BeginLoading();
    m.SetTextBuf("begin end");
    m.SetSelStart(0);
    m.SetSelText("x ");
    m.ApplyDynStyle(0, 1, 0, 255, 0, 0, false, 0);
    m.GetKeywords().AddKeyword("begin", 2, stBold, 1, 0, -1, 255);
    ASSERT_TRUE(m.CanUndo());
    m.EndLoading();
    EXPECT_FALSE(m.CanUndo());
    // Everything set before is gone; the keyword is coloured once laid out.
    m.Repaint();
    ASSERT_GE(m.Paragraphs().AttrCount(0), 1);
    EXPECT_EQ(m.Paragraphs().Attr(0, 0).Offset, 2);
    EXPECT_EQ(m.Paragraphs().Attr(0, 0).Context, 1);
}

TEST(Edit, OptionsThatRewriteTheTextKeepItsModifiedFlag) {
    TParaMemo m(nullptr);
    m.SetTextBuf("a  \r\nb \t\r\nc");
    m.SetModified(false);
    int changes = 0;
    m.OnChange = [&](TObject*) { ++changes; };
    m.SetOptions(m.GetOptions());
    EXPECT_EQ(changes, 0);
    m.SetOptions(m.GetOptions() | pmoDiscardTrailingSpaces);
    EXPECT_EQ(m.GetTextBuf(), "a\r\nb\r\nc");
    EXPECT_FALSE(m.GetModified());
    m.SetSelText("c");
    m.SetModified(true);
    m.SetOptions(m.GetOptions() & ~pmoDiscardTrailingSpaces);
    m.SetOptions(m.GetOptions() | pmoDiscardTrailingSpaces);
    EXPECT_TRUE(m.GetModified());
}

TEST(Edit, LineHeightFollowsTheFontUnlessSet) {
    TShownMemo w;
    TParaMemo& m = w.M;
    const int font = m.GetLineHeight();
    m.SetLineHeight(30);
    EXPECT_EQ(m.GetLineHeight(), 30);
    m.SetDesigning(true);
    EXPECT_EQ(m.GetLineHeight(), 30);
    m.SetLineHeight(0);
    EXPECT_EQ(m.GetLineHeight(), 0);
    m.SetDesigning(false);
    EXPECT_EQ(m.GetLineHeight(), font);
}
