// What the window shows after a change, against what a full repaint
// draws: every change must ask for the parts of the window it changes to
// be drawn again, or the old picture stays there until something else
// repaints it. The window's pixels are read from the offscreen platform's
// backing store (what a person would see); the full repaint renders the
// control afresh.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <functional>
#include <string>

#include "EditEvents.h"

namespace {

std::string Lines(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "line number " + std::to_string(i) + (i + 1 < n ? "\r\n" : "");
    return s;
}

// The control's pixels as the window shows them now.
QImage Shown(TParaMemo& m) {
    QWidget* w = Widget(m);
    QWidget* top = w->window();
    const QPoint at = w->mapTo(top, QPoint(0, 0));
    return QGuiApplication::primaryScreen()
        ->grabWindow(top->winId(), at.x(), at.y(), w->width(), w->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The control drawn afresh, the whole of it.
QImage Drawn(TParaMemo& m) { return Widget(m)->grab().toImage().convertToFormat(QImage::Format_RGB32); }

// The display lines (of the line height) where the two pictures differ.
std::string DifferingLines(const QImage& a, const QImage& b, int lineHeight) {
    if (a.size() != b.size()) return "sizes differ";
    std::string out;
    int last = -1;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                if (y / lineHeight != last) {
                    last = y / lineHeight;
                    out += (out.empty() ? "" : " ") + std::to_string(last);
                }
                break;
            }
    return out;
}

// Lets the window paint what it was asked to.
void Settle() {
    for (int i = 0; i < 10; ++i) GetApplication().ProcessMessages();
}

}  // namespace

// A selection made and then left by moving the caret (as going to a line
// or to a compiler message does after a search selected a hit) is drawn
// as not selected any more, without anything else repainting the window.
TEST(ParaMemoScreen, ASelectionLeftByMovingTheCaretIsDrawnAway) {
    struct Case {
        const char* Name;
        std::function<void(TParaMemo&)> Move;
    };
    const Case cases[] = {
        {"to a line", [](TParaMemo& m) { m.SetSelLine(1); }},
        {"to an offset", [](TParaMemo& m) { m.SetSelStart(2); }},
        {"to a paragraph", [](TParaMemo& m) { m.SetCaretParagraph(7); }},
        {"to a column of its line", [](TParaMemo& m) { m.SetSelCol(0); }},
        {"by collapsing the selection", [](TParaMemo& m) { m.SetSelLength(0); }},
        {"everything selected, then the caret moved", [](TParaMemo& m) {
             m.SelectAll();
             Settle();
             m.SetSelStart(0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TShownMemo w(400, 200, umImmediate);
        TParaMemo& m = w.M;
        m.SetHideSelection(false);
        m.SetTextBuf(Lines(10));
        Settle();
        // A word of line 4 selected, as a search selects its hit.
        m.SetSelStart(m.GetParagraphStart(4) + 5);
        m.SetSelLength(6);
        Settle();
        ASSERT_EQ(DifferingLines(Shown(m), Drawn(m), m.GetLineHeight()), "");
        c.Move(m);
        Settle();
        EXPECT_EQ(DifferingLines(Shown(m), Drawn(m), m.GetLineHeight()), "");
    }
}

// Edits, moves and scrolls of every kind leave the window as a full
// repaint draws it.
TEST(ParaMemoScreen, EveryChangeLeavesTheWindowAsAFullRepaintDrawsIt) {
    struct Case {
        const char* Name;
        std::function<void(TParaMemo&)> Change;
    };
    const Case cases[] = {
        {"typing in a line", [](TParaMemo& m) { m.SetSelText("xyz"); }},
        {"a line broken in two", [](TParaMemo& m) { m.SetSelText("\r\n"); }},
        {"lines joined", [](TParaMemo& m) {
             m.SetSelStart(m.GetParagraphStart(3) - 2);
             m.SetSelLength(2);
             m.SetSelText("");
         }},
        {"a selection over lines deleted", [](TParaMemo& m) {
             m.SetSelLength(40);
             Settle();
             m.SetSelText("");
         }},
        {"a selection extended and shrunk", [](TParaMemo& m) {
             m.SetSelLength(30);
             Settle();
             m.SetSelLength(-3);
         }},
        {"undo and redo", [](TParaMemo& m) {
             m.SetSelText("abc\r\ndef");
             Settle();
             m.Undo();
             Settle();
             m.Redo();
         }},
        {"the whole text replaced and undone", [](TParaMemo& m) {
             m.ReplaceAllText(Lines(3));
             Settle();
             m.Undo();
         }},
        {"a new text", [](TParaMemo& m) { m.SetTextBuf("short"); }},
        {"words wrapped", [](TParaMemo& m) {
             m.SetSelText("a long line of many words that goes on well past the right edge of the window");
             Settle();
             m.SetWordWrap(false);
             Settle();
             m.SetWordWrap(true);
         }},
        {"scrolled down and back", [](TParaMemo& m) {
             m.ScrollToLine(12);
             Settle();
             m.ScrollToLine(1);
         }},
        {"scrolled sideways", [](TParaMemo& m) {
             m.SetWordWrap(false);
             m.SetSelText(std::string(120, 'w'));
             Settle();
             m.ScrollToX(200);
         }},
        {"a coloured range", [](TParaMemo& m) {
             m.ApplyDynStyle(m.GetParagraphStart(2), m.GetParagraphStart(2) + 4, clRed, clYellow, 0, 0, false, 0);
         }},
        {"a paragraph set", [](TParaMemo& m) { m.SetParagraphText(5, "replaced"); }},
        {"keys: a selection by Shift and arrows, then left by an arrow", [](TParaMemo& m) {
             Key(m, Qt::Key_Right, Qt::ShiftModifier);
             Key(m, Qt::Key_Down, Qt::ShiftModifier);
             Settle();
             Key(m, Qt::Key_Up);
         }},
        {"keys: typed, deleted back and forward", [](TParaMemo& m) {
             Type(m, "ab\rc");
             Key(m, Qt::Key_Backspace);
             Key(m, Qt::Key_Backspace);
             Key(m, Qt::Key_Delete);
         }},
        {"keys: a page down and up", [](TParaMemo& m) {
             Key(m, Qt::Key_PageDown);
             Settle();
             Key(m, Qt::Key_PageDown);
             Settle();
             Key(m, Qt::Key_PageUp);
         }},
        {"mouse: a drag selects, a click leaves it", [](TParaMemo& m) {
             Press(m, Cell(2, 1));
             DragTo(m, Cell(6, 3));
             Release(m, Cell(6, 3));
             Settle();
             Click(m, Cell(1, 6));
         }},
        {"mouse: a double click selects a word, the wheel scrolls", [](TParaMemo& m) {
             DoubleClick(m, Cell(1, 2));
             Settle();
             m.Perform(WM_MOUSEWHEEL, MakeWParam(0, -240), 0);
         }},
    };
    for (TUpdateMode mode : {umImmediate, umBackground})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.Name) + (mode == umBackground ? " (background)" : " (immediate)"));
            TShownMemo w(400, 200, mode);
            TParaMemo& m = w.M;
            m.SetHideSelection(false);
            m.SetTextBuf(Lines(30));
            ASSERT_TRUE(PumpUntil([&] { return !m.BackgroundPending(); }));
            m.SetSelStart(m.GetParagraphStart(4) + 5);
            Settle();
            c.Change(m);
            ASSERT_TRUE(PumpUntil([&] { return !m.BackgroundPending(); }));
            Settle();
            EXPECT_EQ(DifferingLines(Shown(m), Drawn(m), m.GetLineHeight()), "");
        }
}

// A paint the window asks for while the control holds its drawing back
// (between BeginUpdate and EndUpdate, as a long operation does while a
// menu or a dialog lets events run) is not lost: the window is drawn when
// the hold ends, and does not keep the picture from before it.
TEST(ParaMemoScreen, APaintAskedForWhileDrawingIsHeldBackIsDoneAfterwards) {
    struct Case {
        const char* Name;
        std::function<void(TParaMemo&)> Ask;
    };
    const Case cases[] = {
        {"a new background colour", [](TParaMemo& m) { m.SetColor(clYellow); }},
        {"the window asked to repaint", [](TParaMemo& m) {
             m.SetColor(clYellow);
             Settle();
             Widget(m)->update();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TShownMemo w(400, 200, umImmediate);
        TParaMemo& m = w.M;
        m.SetTextBuf(Lines(10));
        Settle();
        m.BeginUpdate();
        c.Ask(m);
        Settle();
        m.EndUpdate();
        Settle();
        EXPECT_EQ(DifferingLines(Shown(m), Drawn(m), m.GetLineHeight()), "");
    }
}
