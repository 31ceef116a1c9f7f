// The mouse through real mouse events on the offscreen platform: placing
// and extending, words, auto-scroll, cursors and context clicks (drag and
// drop with undo is in UndoTest).
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "EditEvents.h"
#include "platform/ui/Screen.h"

namespace {

std::string Lines(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "line " + std::to_string(i) + (i + 1 < n ? "\r\n" : "");
    return s;
}

}  // namespace

TEST(Mouse, ClicksPlaceAndExtendAndDraggingSelects) {
    TShownMemo w;
    TParaMemo& m = w.M;
    m.SetTextBuf("one two three\r\nfour five");
    Click(m, Cell(4, 0));
    EXPECT_EQ(m.GetSelStart(), 4);
    EXPECT_EQ(m.GetSelLength(), 0);
    Click(m, Cell(2, 1), Qt::ShiftModifier);
    EXPECT_EQ(m.GetSelStart(), 17);
    EXPECT_EQ(m.GetSelLength(), -13);
    // Past a line's end the caret may stand on virtual spaces.
    m.SetOptions(m.GetOptions() | pmoKeepColumnPos);
    Click(m, Cell(11, 1));
    EXPECT_EQ(m.GetSelStart(), 24);
    EXPECT_EQ(m.GetSelCol(), 11);
    m.SetOptions(m.GetOptions() & ~pmoKeepColumnPos);
    Click(m, Cell(11, 1));
    EXPECT_EQ(m.GetSelCol(), 9);
    // Below the last line: the end of the text.
    Click(m, QPoint(30, 150));
    EXPECT_EQ(m.GetSelStart(), 24);
    // Pressing and dragging selects from the press.
    Press(m, Cell(8, 0));
    DragTo(m, Cell(5, 0));
    DragTo(m, Cell(1, 0));
    Release(m, Cell(1, 0));
    EXPECT_EQ(m.GetSelStart(), 1);
    EXPECT_EQ(m.GetSelLength(), 7);
    EXPECT_EQ(m.GetSelText(), "ne two ");
    // A double click selects the word with the separators after it, and
    // dragging on extends by whole words.
    DoubleClick(m, Cell(5, 0));
    EXPECT_EQ(m.GetSelText(), "two ");
    Click(m, Cell(0, 1));
    Click(m, Cell(5, 0));
    MouseEvent(m, QEvent::MouseButtonDblClick, Cell(5, 0), Qt::LeftButton, Qt::LeftButton);
    DragTo(m, Cell(1, 1));
    Release(m, Cell(1, 1));
    EXPECT_EQ(m.GetSelText(), "two three\r\nfour ");
    // Without a large word selection the separators stay out.
    m.SetOptions(m.GetOptions() & ~pmoLargeWordSelect);
    DoubleClick(m, Cell(9, 0));
    EXPECT_EQ(m.GetSelText(), "three");
    // In a viewer a click changes nothing.
    m.SetDisplayOnly(true);
    Click(m, Cell(1, 0));
    EXPECT_EQ(m.GetSelText(), "three");
}

TEST(Mouse, ADoubleClickSelectsTheWordUnderThePointer) {
    TShownMemo w;
    TParaMemo& m = w.M;
    // The left half of a word's first character puts the caret before it:
    // the word after the caret is the one clicked, not the one before.
    const std::string text = "one two caf\xC3\xA9 x\xC3\xA9y";
    m.SetTextBuf(text);
    const std::vector<std::tuple<int, std::string>> cases = {
        {0, "one "}, {2, "one "}, {3, "one "}, {4, "two "}, {6, "two "}, {8, "caf\xC3\xA9 "}, {13, "x\xC3\xA9y"}};
    for (const auto& [column, want] : cases) {
        Click(m, Cell(0, 2));
        DoubleClick(m, Cell(column, 0));
        EXPECT_EQ(m.GetSelText(), want) << column;
    }
}

TEST(Mouse, AutoScrollSpeedGrowsWithTheDistanceFromTheFirstPixel) {
    TShownMemo w(400, 16 * 10);
    TParaMemo& m = w.M;
    m.SetTextBuf(Lines(100));
    const int h = m.GetClientHeight();
    Press(m, Cell(1, 2));
    struct {
        QPoint at;
        int direction, speed;
    } cases[] = {
        {QPoint(50, h + 1), 2, 1},  // one or two pixels out: the slowest
        {QPoint(50, h + 2), 2, 1},
        {QPoint(50, h + 9), 2, 3},
        {QPoint(50, h + 40), 2, 13},
        {QPoint(50, -4), 1, 1},
        {QPoint(50, -2), 0, 0},  // up starts three pixels out
        {QPoint(-1, 50), 3, 1},
        {QPoint(405, 50), 4, 1},
        {QPoint(-10, -30), 3, 3},  // far out sideways: sideways only
        {QPoint(50, 50), 0, 0},
    };
    for (const auto& c : cases) {
        DragTo(m, c.at);
        EXPECT_EQ(m.GetAutoScrollDirection(), c.direction) << c.at.x() << "," << c.at.y();
        EXPECT_EQ(m.GetAutoScrollSpeed(), c.speed) << c.at.x() << "," << c.at.y();
    }
    // Held below the window, the text scrolls and the selection follows.
    DragTo(m, QPoint(50, h + 40));
    ASSERT_TRUE(PumpUntil([&] { return m.GetTopLine() >= 5; }));
    EXPECT_GE(m.GetSelLine(), m.GetTopLine() + m.GetVisibleLines() - 1);
    Release(m, QPoint(50, h + 40));
    EXPECT_EQ(m.GetAutoScrollDirection(), 0);
    const int64_t top = m.GetTopLine();
    GetApplication().ProcessMessages();
    EXPECT_EQ(m.GetTopLine(), top);
    EXPECT_EQ(Integrity(m), "");
}

TEST(Mouse, ContextClicksAndAttributeCursors) {
    TShownMemo w;
    TParaMemo& m = w.M;
    m.SetTextBuf("see error here\r\nnext");
    m.ApplyDynStyle(4, 9, 0xFFFFFF, 255, uint16_t(crHandPoint), 12, true, 0);
    std::vector<std::tuple<int, int64_t, int64_t>> contexts;
    m.OnContext = [&](TObject*, int16_t context, int64_t start, int64_t stop) { contexts.emplace_back(context, start, stop); };
    MouseEvent(m, QEvent::MouseMove, Cell(6, 0), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(m.GetCursor(), crHandPoint);
    MouseEvent(m, QEvent::MouseMove, Cell(1, 1), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(m.GetCursor(), crIBeam);
    Click(m, Cell(6, 0));
    EXPECT_EQ(contexts, (std::vector<std::tuple<int, int64_t, int64_t>>{{12, 4, 9}}));
    // A press and release at different places is a selection, not a click.
    Press(m, Cell(5, 0));
    DragTo(m, Cell(7, 0));
    Release(m, Cell(7, 0));
    EXPECT_EQ(contexts.size(), 1u);
    // Over the selection the pointer is an arrow (the selection can be
    // dragged), and the I-beam again off it.
    MouseEvent(m, QEvent::MouseMove, Cell(5, 0), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(m.GetCursor(), crArrow);
    MouseEvent(m, QEvent::MouseMove, Cell(1, 1), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(m.GetCursor(), crIBeam);
}

TEST(Mouse, DraggingShowsWhereItDropsAndIgnoresKeys) {
    TShownMemo w;
    TParaMemo& m = w.M;
    m.SetTextBuf("abc def");
    m.SetSelStart(0);
    m.SetSelLength(3);
    Press(m, Cell(1, 0));
    EXPECT_TRUE(m.GetDragging());
    EXPECT_EQ(GetScreenCursor(), crDrag);
    DragTo(m, Cell(5, 0));
    EXPECT_EQ(m.GetSelStart(), 5);  // the caret shows the drop point
    Type(m, "x");
    Key(m, Qt::Key_Delete);
    EXPECT_EQ(m.GetTextBuf(), "abc def");
    DragTo(m, QPoint(-100, 8));
    EXPECT_EQ(GetScreenCursor(), crNoDrop);
    DragTo(m, Cell(5, 0), Qt::ControlModifier);
    EXPECT_EQ(GetScreenCursor(), crDragCopy);
    Release(m, Cell(5, 0), Qt::ControlModifier);
    EXPECT_EQ(GetScreenCursor(), crDefault);
    EXPECT_EQ(m.GetTextBuf(), "abc dabcef");
    EXPECT_FALSE(m.GetDragging());
    // Read-only text, and the option against it, cannot be dragged.
    for (int round = 0; round < 2; ++round) {
        if (round == 0) m.SetReadOnly(true);
        else m.SetOptions(m.GetOptions() | pmoNoDragnDrop);
        m.SetSelStart(0);
        m.SetSelLength(3);
        Press(m, Cell(1, 0));
        EXPECT_FALSE(m.GetDragging());
        Release(m, Cell(1, 0));
        EXPECT_EQ(m.GetSelStart(), 1);
        m.SetReadOnly(false);
    }
}
