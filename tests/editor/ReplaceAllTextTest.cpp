// Replacing the whole text as one edit: the breaks it takes, where the
// caret stays, and the undo record that brings the old text back exactly,
// whatever the undo space.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MemoSupport.h"

namespace {

using TParas = std::vector<std::string>;

// About Bytes of text in paragraphs of varying length, one of them
// holding a lone LF (an ordinary character inside a paragraph, which
// reading the text again as characters would turn into a break).
void FillBig(TParaMemo& m, size_t bytes) {
    std::string text;
    for (int i = 0; text.size() < bytes; ++i) {
        text += "line " + std::to_string(i) + std::string(size_t(i % 37), 'x');
        text += i % 3 ? "\r\n" : "\n";
    }
    m.SetTextBuf(text);
    m.SetSelStart(m.GetParagraphStart(5) + 2);
    m.SetSelText("a\nb");
}

}  // namespace

TEST(ReplaceAllText, TakesTheBreaksAnEditTakes) {
    struct {
        const char* text;
        TParas paras;
    } cases[] = {
        {"a\r\nb", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\rb", {"a", "b"}},
        {"a\n\rb", {"a", "", "b"}},
        {"a\r\n\r\nb\r", {"a", "", "b", ""}},
        {"\n", {"", ""}},
        {"", {""}},
    };
    for (const auto& c : cases) {
        TParaMemo m(nullptr);
        m.SetTextBuf("old\r\ntext");
        m.ReplaceAllText(c.text);
        EXPECT_EQ(Paras(m), c.paras) << c.text;
        EXPECT_EQ(Integrity(m), "") << c.text;
        m.Undo();
        EXPECT_EQ(Paras(m), (TParas{"old", "text"})) << c.text;
    }
}

TEST(ReplaceAllText, TheCaretKeepsItsParagraphAndColumn) {
    struct {
        int64_t para;
        int64_t column;
        const char* text;
        int64_t newPara;
        int64_t newColumn;
    } cases[] = {
        {2, 4, "0\n1\n2345678\n3", 2, 4},  // same place
        {2, 4, "0\n1\n23\n3", 2, 2},       // a shorter paragraph: its end
        {3, 1, "0\n1", 1, 1},              // fewer paragraphs: the last
        {1, 1, "0\n\xC3\xA9x", 1, 0},      // never inside a character
    };
    for (const auto& c : cases) {
        TShownMemo w;
        TParaMemo& m = w.M;
        m.SetTextBuf("zero\r\none\r\ntwo two\r\nthree");
        m.SetSelStart(m.GetParagraphStart(c.para) + c.column);
        m.ReplaceAllText(c.text);
        EXPECT_EQ(m.GetCaretParagraph(), c.newPara) << c.text;
        EXPECT_EQ(m.GetSelStart() - m.GetParagraphStart(c.newPara), c.newColumn) << c.text;
        EXPECT_EQ(m.GetSelLength(), 0);
        // Typing goes where the caret is.
        m.SetSelText("#");
        EXPECT_EQ(m.GetParagraphText(c.newPara)[size_t(c.newColumn)], '#') << c.text;
    }
}

TEST(ReplaceAllText, IsOneEditThatUndoTakesBackExactly) {
    TShownMemo w(400, 200, umBackground);
    TParaMemo& m = w.M;
    m.SetUndoMaxSpace(1 << 30);
    FillBig(m, 2 << 20);
    m.SetSelStart(m.GetParagraphStart(3));
    m.SetSelText("typed ");
    m.SetModified(false);
    const TParas before = Paras(m);
    const std::string replacement = "unit u;\r\n\r\ninterface\nimplementation\rend.\r\n";
    int changes = 0;
    m.OnChange = [&](TObject*) { ++changes; };
    m.SetSelStart(m.GetParagraphStart(3) + 2);
    m.ReplaceAllText(replacement);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(m.GetModified());
    EXPECT_EQ(Paras(m), (TParas{"unit u;", "", "interface", "implementation", "end.", ""}));
    EXPECT_EQ(m.GetCaretParagraph(), 3);
    ASSERT_TRUE(m.CanUndo());
    EXPECT_FALSE(m.CanRedo());

    m.Undo();
    EXPECT_EQ(Paras(m), before);
    EXPECT_EQ(m.GetCaretParagraph(), 3);
    EXPECT_TRUE(m.CanUndo());  // the typing before it
    ASSERT_TRUE(m.CanRedo());
    EXPECT_EQ(Integrity(m), "");
    m.Redo();
    EXPECT_EQ(m.GetTextBuf(), "unit u;\r\n\r\ninterface\r\nimplementation\r\nend.\r\n");
    m.Undo();
    m.Undo();
    EXPECT_EQ(m.GetParagraphText(3).substr(0, 6), "line 3");
    // The background lays the restored text out and colours it to the end.
    ASSERT_TRUE(PumpUntil([&] { return !m.BackgroundPending(); }));
    EXPECT_EQ(Integrity(m), "");
    EXPECT_NO_THROW(m.CheckIntegrity());
}

TEST(ReplaceAllText, StaysUndoableWhateverTheUndoSpace) {
    TParaMemo m(nullptr);
    FillBig(m, 2 << 20);
    const TParas before = Paras(m);
    m.SetUndoMaxSpace(100);
    ASSERT_TRUE(m.CanUndo());  // the lone LF put in
    m.ReplaceAllText("short");
    // The record is kept whole; the older one went to make room.
    EXPECT_EQ(m.GetUndoList().Count(), 1);
    EXPECT_GT(m.GetUndoList().SpaceUsed(), 100);
    m.Undo();
    EXPECT_EQ(Paras(m), before);
    EXPECT_FALSE(m.CanUndo());
    m.Redo();
    EXPECT_EQ(Paras(m), TParas{"short"});
    m.Undo();
    // From a short text to a big one and back, with no space at all.
    m.SetUndoMaxSpace(0);
    m.SetTextBuf("small");
    m.ReplaceAllText(std::string(1 << 20, 'y') + "\r\nz");
    m.Undo();
    EXPECT_EQ(Paras(m), TParas{"small"});
    m.Redo();
    EXPECT_EQ(m.GetParagraphCount(), 2);
    EXPECT_EQ(m.GetParagraphText(1), "z");
    // A later edit makes the record an old one that space limits drop.
    m.SetSelText("!");
    EXPECT_EQ(m.GetUndoList().Count(), 0);
}

TEST(ReplaceAllText, ComesBackColouredByTheRulesInForce) {
    TShownMemo w;
    TParaMemo& m = w.M;
    m.GetKeywords().AddKeyword("begin", koWholeWord, stBold, 1, 0, -1, -1);
    m.SetTextBuf("begin x\r\nbegin");
    ASSERT_GT(m.Paragraphs().AttrCount(0), 0);
    m.ReplaceAllText("begin");
    m.Undo();
    EXPECT_GT(m.Paragraphs().AttrCount(0), 0);  // as it was
    m.Redo();
    // Coloured again under other rules while it was away: coloured anew.
    m.GetKeywords().Clear();
    m.ReApplyKeywords();
    m.Undo();
    m.Repaint();
    EXPECT_EQ(m.Paragraphs().AttrCount(0), 0);
    EXPECT_EQ(m.Paragraphs().AttrCount(1), 0);
    EXPECT_EQ(Integrity(m), "");
}
