// Undo and redo: records, typing merged, groups, the limits, and long runs
// of edits of every kind undone and redone to the first and last text.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "CodeEditSupport.h"
#include "EditEvents.h"
#include "editor/CodeEdit.h"
#include "platform/ui/Clipbrd.h"

namespace {

int UndoAll(TParaMemo& m) {
    int n = 0;
    while (m.CanUndo()) {
        m.Undo();
        ++n;
    }
    return n;
}

int RedoAll(TParaMemo& m) {
    int n = 0;
    while (m.CanRedo()) {
        m.Redo();
        ++n;
    }
    return n;
}

}  // namespace

TEST(Undo, TypingAtOnePlaceIsOneRecord) {
    TParaMemo m(nullptr);
    m.SetTextBuf("xy");
    m.SetSelStart(1);
    for (const char* c : {"a", "b", "c"}) m.TypeText(c);
    EXPECT_EQ(m.GetUndoList().Count(), 1);
    m.Undo();
    EXPECT_EQ(m.GetTextBuf(), "xy");
    EXPECT_FALSE(m.CanUndo());
    m.Redo();
    EXPECT_EQ(m.GetTextBuf(), "xabcy");

    // A caret move in between, even back to the same place, breaks it.
    m.SetTextBuf("xy");
    m.SetSelStart(1);
    m.TypeText("a");
    m.SetSelStart(2);
    m.TypeText("b");
    EXPECT_EQ(m.GetUndoList().Count(), 2);
    m.Undo();
    EXPECT_EQ(m.GetTextBuf(), "xay");

    // Typing over a selection keeps what it replaced; undo brings it back
    // selected.
    m.SetTextBuf("hello world");
    Select(m, 6, 5);
    m.TypeText("there");
    m.TypeText("!");
    EXPECT_EQ(m.GetUndoList().Count(), 1);
    EXPECT_EQ(m.GetUndoList().Get(0).Text, "world");
    m.Undo();
    EXPECT_EQ(m.GetTextBuf(), "hello world");
    EXPECT_EQ(m.GetSelText(), "world");
    // A new edit drops what could be redone.
    EXPECT_TRUE(m.CanRedo());
    m.SetSelStart(0);
    m.SetSelText(">");
    EXPECT_FALSE(m.CanRedo());
    EXPECT_EQ(m.GetUndoList().Count(), 1);
}

TEST(Undo, PasteNeverMergesWithTyping) {
    TParaMemo m(nullptr);
    m.TypeText("a");
    ClipboardSetText("P\nQ", teUtf8);
    m.PasteFromClipboard();
    m.TypeText("b");
    EXPECT_EQ(m.GetTextBuf(), "aP\r\nQb");
    EXPECT_EQ(m.GetUndoList().Count(), 3);
    m.Undo();
    EXPECT_EQ(m.GetTextBuf(), "aP\r\nQ");
    m.Undo();
    EXPECT_EQ(m.GetTextBuf(), "a");
}

// Keys typed at one place are one step: characters, Enter with the
// indentation, Ctrl+T, a code editor's Tab. Overwriting takes a step a
// character, as the character it types over is a selection.
TEST(Undo, KeysTypedAtOnePlaceAreOneStep) {
    struct {
        const char* Name;
        bool Code;  // a code editor: its own Enter and Tab indent
        const char* Before;
        int64_t Caret;
        std::function<void(TParaMemo&)> Keys;
        int Steps;
    } cases[] = {
        {"characters", false, "", 0, [](TParaMemo& m) { Type(m, "ab c\xC3\xA9"); }, 1},
        {"Enter with the indentation", false, "  x", 3,
         [](TParaMemo& m) {
             m.SetOptions(m.GetOptions() | pmoAutoIndent);
             Type(m, "y\rz\r");
         },
         1},
        {"Ctrl+T", false, "x", 1,
         [](TParaMemo& m) {
             Type(m, "a");
             Key(m, Qt::Key_T, Qt::ControlModifier);
             Type(m, "b");
         },
         1},
        {"a code editor's Enter and Tab", true, "  if a then", 11, [](TParaMemo& m) { Type(m, "\rb\r\tc"); }, 1},
        {"overwriting", false, "wxyz", 1,
         [](TParaMemo& m) {
             m.SetOverwrite(true);
             Type(m, "ab");
         },
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TShownMemo plain;
        TShownCode code;
        TParaMemo& m = c.Code ? static_cast<TParaMemo&>(code.M) : plain.M;
        m.SetTextBuf(c.Before);
        m.SetSelStart(c.Caret);
        c.Keys(m);
        const std::string typed = m.GetTextBuf();
        ASSERT_NE(typed, c.Before);
        EXPECT_EQ(UndoAll(m), c.Steps);
        EXPECT_EQ(m.GetTextBuf(), c.Before);
        RedoAll(m);
        EXPECT_EQ(m.GetTextBuf(), typed);
    }
}

// What the control is told to put in (its selected text set, a paste, the
// replacement every edit goes through) is a step of its own, between the
// typing before it and the typing after it.
TEST(Undo, AnInsertBetweenRunsOfTypingIsAStepOfItsOwn) {
    const std::pair<const char*, std::function<void(TParaMemo&)>> inserts[] = {
        {"SelText", [](TParaMemo& m) { m.SetSelText("T\r\nU"); }},
        {"a paste",
         [](TParaMemo& m) {
             ClipboardSetText("T\nU", teUtf8);
             m.PasteFromClipboard();
         }},
        {"ReplaceSelection", [](TParaMemo& m) { m.ReplaceSelection("T\r\nU"); }},
    };
    for (const auto& [name, insert] : inserts) {
        SCOPED_TRACE(name);
        TShownCode w;
        TCodeEdit& m = w.M;
        Type(m, "abc ");
        insert(m);
        Type(m, "de");
        EXPECT_EQ(m.GetTextBuf(), "abc T\r\nUde");
        for (const char* back : {"abc T\r\nU", "abc ", ""}) {
            m.Undo();
            EXPECT_EQ(m.GetTextBuf(), back);
        }
        EXPECT_FALSE(m.CanUndo());
    }
}

TEST(Undo, CanUndoDuringUndoAnswersForTheStateAfterIt) {
    TParaMemo m(nullptr);
    m.SetSelText("a");
    m.SetSelStart(0);
    m.SetSelText("b");
    std::vector<std::pair<bool, bool>> seen;
    m.OnChange = [&](TObject*) { seen.emplace_back(m.CanUndo(), m.CanRedo()); };
    m.Undo();
    m.Undo();
    EXPECT_EQ(seen, (std::vector<std::pair<bool, bool>>{{true, true}, {false, true}}));
}

TEST(Undo, LimitsOfLevelAndSpace) {
    TParaMemo m(nullptr);
    auto five = [&] {
        m.SetTextBuf("");
        for (int i = 0; i < 5; ++i) {
            m.SetSelStart(0);
            m.SetSelText(std::string(1, char('a' + i)));
        }
    };
    five();
    ASSERT_EQ(m.GetUndoList().Count(), 5);
    m.SetUndoMaxLevel(2);
    EXPECT_EQ(m.GetUndoList().Count(), 2);
    EXPECT_EQ(UndoAll(m), 2);
    EXPECT_EQ(m.GetTextBuf(), "cba");
    // The level is applied only when set.
    five();
    EXPECT_EQ(m.GetUndoList().Count(), 5);
    try {
        m.SetUndoMaxLevel(134217728);
        ADD_FAILURE() << "no error";
    } catch (const EListError& e) {
        EXPECT_STREQ(e.what(), "Undo set too high");
    }
    EXPECT_EQ(m.GetUndoMaxLevel(), 2);
    EXPECT_EQ(m.GetUndoList().Count(), 5);
    m.SetUndoMaxLevel(134217727);

    // Space: the oldest records go; what can be redone stays, being the
    // newest work.
    five();
    m.Undo();
    m.Undo();  // 3 to undo, 2 to redo
    ASSERT_EQ(m.GetUndoList().SpaceUsed(), 3 * 13 + 2 * 14);  // redo records hold a character
    m.SetUndoMaxSpace(60);
    EXPECT_EQ(m.GetUndoList().Count(), 4);
    EXPECT_TRUE(m.CanRedo());
    m.SetUndoMaxSpace(0);
    EXPECT_EQ(m.GetUndoList().Count(), 2);
    EXPECT_FALSE(m.CanUndo());
    EXPECT_EQ(RedoAll(m), 2);
    EXPECT_EQ(m.GetTextBuf(), "edcba");
    // Each edit keeps to the limit; an edit bigger than it cannot be undone.
    m.SetUndoMaxSpace(13 + 3);
    m.SetTextBuf("abcdef");
    Select(m, 0, 3);
    m.SetSelText("");
    EXPECT_TRUE(m.CanUndo());
    Select(m, 0, 3);
    m.SetSelText("");
    EXPECT_TRUE(m.CanUndo());
    EXPECT_EQ(m.GetUndoList().Count(), 1);
    m.SetTextBuf("abcdef");
    Select(m, 0, 4);
    m.SetSelText("");
    EXPECT_FALSE(m.CanUndo());
    m.SetUndoMaxSpace(0);
    m.SetSelText("x");
    EXPECT_FALSE(m.CanUndo());
}

TEST(Undo, SpaceRunningOutTakesTheOldestRecordsNeverTheNewestWork) {
    // Two 40 KB pastes and a typed character, all undone, hold more redo
    // text than the default space: all of it comes back.
    TParaMemo m(nullptr);
    ASSERT_EQ(m.GetUndoMaxSpace(), 65536);
    m.SetSelText("first");
    ClipboardSetText(std::string(40000, 'p'), teUtf8);
    m.PasteFromClipboard();
    m.PasteFromClipboard();
    m.SetSelText("x");
    const std::string last = m.GetTextBuf();
    m.Undo();
    m.Undo();
    m.Undo();
    EXPECT_EQ(m.GetTextBuf(), "first");
    EXPECT_EQ(RedoAll(m), 3);
    EXPECT_TRUE(m.GetTextBuf() == last);
    // A new record pushes out the oldest ones first.
    m.SetTextBuf("");
    m.SetUndoMaxSpace(3 * 13);
    for (const char* c : {"a", "b", "c", "d"}) {
        m.SetSelStart(m.GetCharCount());
        m.SetSelText(c);
    }
    EXPECT_EQ(UndoAll(m), 3);
    EXPECT_EQ(m.GetTextBuf(), "a");
}

TEST(Undo, ACodeEditorsUndoSpaceFollowsItsText) {
    // Deleting the whole of a 70,000-character document, then typing, can
    // be undone to the document as it was.
    TCodeEdit m(nullptr);
    std::string text;
    for (int i = 0; text.size() < 70000; ++i) text += "  WriteLn(" + std::to_string(i) + ");\r\n";
    m.SetTextBuf(text);
    EXPECT_GE(m.GetUndoMaxSpace(), 2 * m.GetCharCount());
    m.SelectAll();
    m.ClearSelection();
    m.SetSelText("x");
    EXPECT_EQ(m.GetTextBuf(), "x");
    m.Undo();
    m.Undo();
    EXPECT_EQ(m.GetTextBuf(), text);
    EXPECT_FALSE(m.CanUndo());
    EXPECT_EQ(RedoAll(m), 2);
    EXPECT_EQ(m.GetTextBuf(), "x");
    // Pasted text makes room for its own undoing too.
    m.SetTextBuf("");
    ClipboardSetText(std::string(200000, 'q'), teUtf8);
    m.PasteFromClipboard();
    m.SelectAll();
    m.ClearSelection();
    m.Undo();
    EXPECT_EQ(m.GetCharCount(), 200000);
    m.Undo();
    EXPECT_EQ(m.GetCharCount(), 0);
}

TEST(Undo, TrimmingWaitsUntilAGroupIsUndone) {
    // A move is two records, grouped. Undoing it records the moved text
    // again; were the list trimmed to its space limit right then, the
    // deletion record would go and the moved text would be lost.
    TShownMemo w;
    TParaMemo& m = w.M;
    m.SetTextBuf("hello world");
    m.SetUndoMaxSpace(31);
    Select(m, 0, 5);
    Press(m, Cell(2, 0));
    DragTo(m, Cell(8, 0));
    Release(m, Cell(8, 0));
    EXPECT_EQ(m.GetTextBuf(), " wohellorld");
    m.Undo();
    EXPECT_EQ(m.GetTextBuf(), "hello world");
    EXPECT_LE(m.GetUndoList().SpaceUsed(), 31);
    EXPECT_EQ(Integrity(m), "");
}

TEST(Undo, AMoveIsOneStepAndACopyIsItsOwn) {
    TShownMemo w;
    TParaMemo& m = w.M;
    m.SetTextBuf("abc def\r\nghi");
    // Move "abc" behind "ghi".
    Select(m, 0, 3);
    Press(m, Cell(1, 0));
    DragTo(m, Cell(3, 1));
    Release(m, Cell(3, 1));
    EXPECT_EQ(m.GetTextBuf(), " def\r\nghiabc");
    EXPECT_EQ(m.GetSelText(), "abc");
    // Copy " def" to the start with Ctrl held at the drop.
    Select(m, 0, 4);
    Press(m, Cell(1, 0));
    DragTo(m, Cell(0, 1), Qt::ControlModifier);
    Release(m, Cell(0, 1), Qt::ControlModifier);
    EXPECT_EQ(m.GetTextBuf(), " def\r\n defghiabc");
    m.Undo();
    EXPECT_EQ(m.GetTextBuf(), " def\r\nghiabc");
    m.Undo();
    EXPECT_EQ(m.GetTextBuf(), "abc def\r\nghi");
    m.Redo();
    EXPECT_EQ(m.GetTextBuf(), " def\r\nghiabc");
    m.Undo();
    m.Redo();
    m.Redo();
    EXPECT_EQ(m.GetTextBuf(), " def\r\n defghiabc");
    // Dropped onto itself, the selection only gives way to the caret;
    // released outside, nothing happens.
    Select(m, 7, 3);
    Press(m, Cell(1, 1));
    DragTo(m, Cell(2, 1));
    Release(m, Cell(2, 1));
    EXPECT_EQ(m.GetTextBuf(), " def\r\n defghiabc");
    EXPECT_EQ(m.GetSelStart(), 8);
    EXPECT_EQ(m.GetSelLength(), 0);
    Select(m, 7, 3);
    Press(m, Cell(1, 1));
    DragTo(m, QPoint(600, 30));
    DragTo(m, QPoint(600, 300));
    Release(m, QPoint(600, 300));
    EXPECT_EQ(m.GetTextBuf(), " def\r\n defghiabc");
    EXPECT_EQ(m.GetSelText(), "def");
    EXPECT_FALSE(m.GetDragging());
}

TEST(Undo, RandomEditsUndoToTheFirstTextAndRedoToTheLast) {
    TShownMemo w(400, 300);
    TParaMemo& m = w.M;
    m.SetUndoMaxSpace(1 << 30);
    m.SetWordWrap(false);
    std::mt19937 rng(6);
    int drops = 0;  // drags that changed the text
    const std::string first = "program p;\r\nbegin\r\n  writeln('\xC3\xA9t\xC3\xA9');\r\nend.";
    for (int round = 0; round < 12; ++round) {
        m.SetTextBuf(first);
        ASSERT_FALSE(m.CanUndo());
        auto pick = [&](int64_t n) { return int64_t(rng() % uint64_t(n + 1)); };
        for (int step = 0; step < 40; ++step) {
            const int64_t count = m.GetCharCount();
            switch (rng() % 7) {
                case 0:  // typing, as keys
                    m.SetSelStart(pick(count));
                    Type(m, rng() % 2 ? "ab c" : "\xC3\xA9x");
                    break;
                case 1:  // Enter with the indentation
                    m.SetOptions(m.GetOptions() | pmoAutoIndent);
                    m.SetSelStart(pick(count));
                    Key(m, Qt::Key_Return, Qt::NoModifier, "\r");
                    break;
                case 2: {  // pasting over a selection
                    Select(m, pick(count), pick(8) - 4);
                    ClipboardSetText(rng() % 2 ? "x\ny" : "{pasted}", teUtf8);
                    m.PasteFromClipboard();
                    break;
                }
                case 3:  // Backspace and Delete
                    m.SetSelStart(pick(count));
                    Key(m, rng() % 2 ? Qt::Key_Backspace : Qt::Key_Delete);
                    break;
                case 4:  // deleting a selection
                    Select(m, pick(count), pick(10));
                    Key(m, Qt::Key_Delete);
                    break;
                case 5: {  // a drag move or copy within the first lines
                    m.ScrollTo(0, 0);
                    const int64_t lines = std::min<int64_t>(m.GetLineCount(), 10);
                    const int64_t line = pick(lines - 1);
                    const std::string text = m.GetLineText(line);
                    if (text.size() < 2) break;
                    m.SetSelLine(line);
                    m.SetSelLength(1);
                    const int64_t target = pick(lines - 1);
                    const int col = int(pick(int64_t(m.GetLineText(target).size())));
                    const auto ctrl = rng() % 3 ? Qt::NoModifier : Qt::ControlModifier;
                    const std::string before = m.GetTextBuf();
                    Press(m, Cell(0, int(line)));
                    DragTo(m, Cell(col, int(target)), ctrl);
                    Release(m, Cell(col, int(target)), ctrl);
                    drops += m.GetTextBuf() != before;
                    break;
                }
                default:  // Ctrl+B around a selection
                    Select(m, pick(count), pick(6) - 3);
                    Key(m, Qt::Key_B, Qt::ControlModifier);
                    break;
            }
            ASSERT_EQ(Integrity(m), "") << round << "/" << step;
        }
        const std::string last = m.GetTextBuf();
        UndoAll(m);
        EXPECT_EQ(m.GetTextBuf(), first) << round;
        RedoAll(m);
        EXPECT_EQ(m.GetTextBuf(), last) << round;
        EXPECT_NO_THROW(m.CheckIntegrity());
    }
    EXPECT_GT(drops, 20);
}

TEST(Undo, ThousandsOfEditsUndoneAllAndRedoneAllEndOnTheLastText) {
    // Pastes of every break kind, cuts, deletions and typing, under the
    // default undo space: undoing everything takes as many steps as
    // redoing everything, which ends on the last text.
    TParaMemo m(nullptr);
    std::mt19937 rng(9);
    auto pick = [&](int64_t n) { return int64_t(rng() % uint64_t(n + 1)); };
    const char* pastes[] = {"a\r\nb", "c\rd", "e\nf", "\r\n", "\r", "\n", "x\r\n\r\ny", "q\n\rw", "\r\r", "\n\n"};
    m.SetTextBuf("program p;\r\nbegin\r\nend.");
    for (int step = 0; step < 20000; ++step) {
        Select(m, pick(m.GetCharCount()), pick(8) - 4);
        switch (rng() % 4) {
            case 0:
                ClipboardSetText(pastes[rng() % std::size(pastes)], teUtf8);
                m.PasteFromClipboard();
                break;
            case 1: m.CutToClipboard(); break;
            case 2: m.ClearSelection(); break;
            default:
                m.SetSelLength(0);
                for (int k = int(rng() % 4); k >= 0; --k) m.SetSelText(std::string(1, char('a' + rng() % 26)));
                break;
        }
    }
    ASSERT_EQ(Integrity(m), "");
    const std::string last = m.GetTextBuf();
    const int undone = UndoAll(m);
    EXPECT_GT(undone, 1000);
    EXPECT_EQ(RedoAll(m), undone);
    EXPECT_TRUE(m.GetTextBuf() == last);
}
