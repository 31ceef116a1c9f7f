// Key handling driven through real key events on the offscreen platform:
// navigation, selection with Shift, deleting over format codes and UTF-8
// characters, overwrite, indentation, virtual spaces, the hot keys, typed
// characters in both encodings, and the options that change them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EditEvents.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Screen.h"

namespace {

// One key, or typed text.
struct TStroke {
    // Key and Mods matter only when Typed is empty; a stroke made by T carries Qt::Key_unknown and
    // is sent through Type instead of as a key event.
    int Key = Qt::Key_unknown;
    Qt::KeyboardModifiers Mods = Qt::NoModifier;
    std::string Typed;
};

// K takes any modifiers, S and C fix Shift or Control alone, and T gives a typed stroke, so rows
// in the case table stay one short expression per key.
TStroke K(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) { return {key, mods, ""}; }
TStroke S(int key) { return {key, Qt::ShiftModifier, ""}; }
TStroke C(int key) { return {key, Qt::ControlModifier, ""}; }
TStroke T(std::string text) { return {Qt::Key_unknown, Qt::NoModifier, std::move(text)}; }

// Gives the text a key event carries for the keys that produce a control character: Return as
// "\r", Backspace as "\b", Tab as "\t" and Delete as "\x7f". Every other key, arrows and Home
// included, carries an empty string.
QString TextOf(int key) {
    switch (key) {
        case Qt::Key_Return: return "\r";
        case Qt::Key_Backspace: return "\b";
        case Qt::Key_Tab: return "\t";
        case Qt::Key_Delete: return "\x7f";
        default: return {};
    }
}

// A stroke with Control held is sent with no text at all, so ctrl+Backspace or ctrl+Delete reach
// the control as bare keys, while the same keys without Control carry the character from TextOf.
void Send(TParaMemo& m, const TStroke& s) {
    if (!s.Typed.empty()) Type(m, s.Typed);
    else Key(m, s.Key, s.Mods, (s.Mods & Qt::ControlModifier) ? QString() : TextOf(s.Key));
}

// One row of the key table: the starting text and selection, the strokes, and the text, caret,
// selection length and virtual spaces expected afterwards. All offsets are byte offsets into the
// text buffer.
struct TKeyCase {
    const char* Name;
    std::string Text;
    int64_t Start, Length;
    std::vector<TStroke> Keys;
    std::string WantText;
    // WantLength is counted from the caret: a negative value means the selection's other end lies
    // before the caret. For example, from offset 1, three Shift+Right and one Shift+Left leave the
    // caret at 3 with length -2, covering bytes 1 to 3.
    int64_t WantCaret, WantLength;
    // Left at zero for every row where the caret is expected to stand on a real character.
    int WantVirtual = 0;
    // Null means the row runs with the options a fresh control starts with.
    std::function<void(TParaMemo&)> Setup = nullptr;
};

// Lines "l00" to "l29": five characters each with the break.
std::string ShortLines() {
    std::string s;
    for (int i = 0; i < 30; ++i) s += "l" + std::string(i < 10 ? "0" : "") + std::to_string(i) + (i < 29 ? "\r\n" : "");
    return s;
}

// The added bits are ORed in before the removed ones are masked off, so a bit named in both ends
// up cleared.
void Options(TParaMemo& m, TParaMemoOptions add, TParaMemoOptions remove = 0) {
    m.SetOptions(TParaMemoOptions((m.GetOptions() | add) & ~remove));
}

}  // namespace

TEST(Keys, EditAndMoveAsTheTableSays) {
    const TKeyCase cases[] = {
        // Moving over characters, codes and breaks.
        {"right over a UTF-8 character", "a\xC3\xA9" "b", 1, 0, {K(Qt::Key_Right)}, "a\xC3\xA9" "b", 3, 0},
        {"left over a UTF-8 character", "a\xC3\xA9" "b", 3, 0, {K(Qt::Key_Left)}, "a\xC3\xA9" "b", 1, 0},
        {"right passes codes", "a\x02" "b\x02" "c", 1, 0, {K(Qt::Key_Right)}, "a\x02" "b\x02" "c", 3, 0},
        {"left passes codes", "a\x02" "b\x02" "c", 3, 0, {K(Qt::Key_Left), K(Qt::Key_Left)}, "a\x02" "b\x02" "c", 0, 0},
        {"codes are characters without passing", "a\x02" "b", 1, 0, {K(Qt::Key_Right)}, "a\x02" "b", 2, 0, 0,
         [](TParaMemo& m) { m.SetPassOverCodes(false); }},
        {"right over a break", "ab\r\ncd", 2, 0, {K(Qt::Key_Right)}, "ab\r\ncd", 4, 0},
        {"left over a break", "ab\r\ncd", 4, 0, {K(Qt::Key_Left)}, "ab\r\ncd", 2, 0},
        {"left at the start", "ab", 0, 0, {K(Qt::Key_Left)}, "ab", 0, 0},
        {"right at the end", "ab", 2, 0, {K(Qt::Key_Right)}, "ab", 2, 0},
        {"shift extends, the caret at its end", "abcdef", 1, 0, {S(Qt::Key_Right), S(Qt::Key_Right), S(Qt::Key_Right), S(Qt::Key_Left)},
         "abcdef", 3, -2},
        {"a move without shift collapses", "abcdef", 1, 3, {K(Qt::Key_Right)}, "abcdef", 2, 0},
        {"home and end of the line", "abc\r\ndef", 6, 0, {K(Qt::Key_End)}, "abc\r\ndef", 8, 0},
        {"home", "abc\r\ndef", 6, 0, {K(Qt::Key_Home)}, "abc\r\ndef", 5, 0},
        {"ctrl+home and ctrl+end", "abc\r\ndef", 6, 0, {C(Qt::Key_Home)}, "abc\r\ndef", 0, 0},
        {"ctrl+end", "abc\r\ndef", 1, 0, {C(Qt::Key_End)}, "abc\r\ndef", 8, 0},
        {"shift+end selects to the line's end", "abc def", 2, 0, {K(Qt::Key_End, Qt::ShiftModifier)}, "abc def", 7, -5},
        {"down and down again keep the column", "abcdef\r\nab\r\nabcdef", 5, 0, {K(Qt::Key_Down), K(Qt::Key_Down)},
         "abcdef\r\nab\r\nabcdef", 17, 0},
        {"down to a short line", "abcdef\r\nab\r\nabcdef", 5, 0, {K(Qt::Key_Down)}, "abcdef\r\nab\r\nabcdef", 10, 0},
        // Thirteen lines show: a page moves twelve.
        {"page down", ShortLines(), 1, 0, {K(Qt::Key_PageDown)}, ShortLines(), 61, 0},
        {"page down and up", ShortLines(), 1, 0, {K(Qt::Key_PageDown), K(Qt::Key_PageDown), K(Qt::Key_PageUp)}, ShortLines(),
         61, 0},
        {"page down to the last line", ShortLines(), 126, 0, {S(Qt::Key_PageDown)}, ShortLines(), 146, -20},
        {"up on the first line stays", "abc\r\ndef", 2, 0, {K(Qt::Key_Up)}, "abc\r\ndef", 2, 0},
        {"down on the last line stays", "abc\r\ndef", 6, 0, {K(Qt::Key_Down)}, "abc\r\ndef", 6, 0},
        {"shift+up selects back", "abc\r\ndef", 6, 0, {S(Qt::Key_Up)}, "abc\r\ndef", 1, 5},
        {"ctrl+right by words", "one, two three", 0, 0, {C(Qt::Key_Right), C(Qt::Key_Right)}, "one, two three", 9, 0},
        {"ctrl+left by words", "one, two three", 9, 0, {C(Qt::Key_Left)}, "one, two three", 5, 0},
        {"ctrl+left over a break", "ab\r\ncd", 4, 0, {C(Qt::Key_Left)}, "ab\r\ncd", 2, 0},
        {"ctrl+right over a break", "ab\r\ncd", 2, 0, {C(Qt::Key_Right)}, "ab\r\ncd", 4, 0},
        {"no separators: words end at breaks", "one two\r\nthree", 0, 0, {C(Qt::Key_Right), C(Qt::Key_Right)},
         "one two\r\nthree", 9, 0, 0, [](TParaMemo& m) { m.SetSeparators(""); }},
        {"no separators: back to the paragraph start", "one two\r\nthree", 7, 0, {C(Qt::Key_Left)}, "one two\r\nthree",
         0, 0, 0, [](TParaMemo& m) { m.SetSeparators(""); }},

        // Deleting.
        {"backspace over a UTF-8 character", "a\xC3\xA9", 3, 0, {K(Qt::Key_Backspace)}, "a", 1, 0},
        {"backspace joins paragraphs", "ab\r\ncd", 4, 0, {K(Qt::Key_Backspace)}, "abcd", 2, 0},
        {"backspace at the start", "ab", 0, 0, {K(Qt::Key_Backspace)}, "ab", 0, 0},
        {"backspace takes the codes after the character", "ax\x02\x02" "b", 4, 0, {K(Qt::Key_Backspace)}, "ab", 1, 0},
        // The code goes with the character, and the store puts one back so
        // that what follows keeps its style.
        {"backspace over a character and its code", "ax\x02" "b", 3, 0, {K(Qt::Key_Backspace)}, "a\x02" "b", 2, 0},
        {"backspace deletes the selection", "abcd", 1, 2, {K(Qt::Key_Backspace)}, "ad", 1, 0},
        {"ctrl+backspace deletes a word", "one two", 7, 0, {K(Qt::Key_Backspace, Qt::ControlModifier)}, "one ", 4, 0},
        {"delete over codes and a character", "a\x02\x02" "bc", 1, 0, {K(Qt::Key_Delete)}, "ac", 1, 0},
        {"delete joins paragraphs", "ab\r\ncd", 2, 0, {K(Qt::Key_Delete)}, "abcd", 2, 0},
        {"delete over a UTF-8 character", "\xC3\xA9x", 0, 0, {K(Qt::Key_Delete)}, "x", 0, 0},
        {"delete at the end", "ab", 2, 0, {K(Qt::Key_Delete)}, "ab", 2, 0},
        {"ctrl+delete to the line's end", "one two\r\nx", 1, 0, {K(Qt::Key_Delete, Qt::ControlModifier)}, "o\r\nx", 1, 0},
        {"shift+delete deletes backwards", "abc", 2, 0, {K(Qt::Key_Delete, Qt::ShiftModifier)}, "ac", 1, 0},

        // Overwrite.
        {"overwrite replaces", "abc", 0, 0, {K(Qt::Key_Insert), T("xy")}, "xyc", 2, 0},
        {"overwrite appends at the paragraph end", "ab\r\ncd", 1, 0, {K(Qt::Key_Insert), T("xyz")}, "axyz\r\ncd", 4, 0},
        {"overwrite replaces a whole UTF-8 character", "\xC3\xA9" "b", 0, 0, {K(Qt::Key_Insert), T("x")}, "xb", 1, 0},
        {"enter in overwrite only goes down", "ab\r\ncd", 1, 0, {K(Qt::Key_Insert), K(Qt::Key_Return)}, "ab\r\ncd", 4, 0},
        {"enter in overwrite on the last line appends", "ab", 1, 0, {K(Qt::Key_Insert), K(Qt::Key_Return)}, "ab\r\n", 4, 0},
        {"insert does nothing when not active", "abc", 0, 0, {K(Qt::Key_Insert), T("x")}, "xabc", 1, 0, 0,
         [](TParaMemo& m) { Options(m, 0, pmoInsertKeyActive); }},

        // Indentation and virtual spaces.
        {"enter without auto-indent", "  ab", 4, 0, {K(Qt::Key_Return)}, "  ab\r\n", 6, 0},
        {"enter copies the indentation", "  ab", 4, 0, {K(Qt::Key_Return)}, "  ab\r\n  ", 8, 0, 0,
         [](TParaMemo& m) { Options(m, pmoAutoIndent); }},
        {"no more indentation than the caret's column", "    ab", 2, 0, {K(Qt::Key_Return)}, "  \r\n    ab", 6, 0, 0,
         [](TParaMemo& m) { Options(m, pmoAutoIndent); }},
        {"indentation as virtual spaces", "\t ab", 4, 0, {K(Qt::Key_Return)}, "\t ab\r\n", 6, 0, 9,
         [](TParaMemo& m) { Options(m, pmoAutoIndent | pmoDiscardTrailingSpaces); }},
        {"backspace back to the indentation above", "  ab\r\n      cd", 12, 0, {K(Qt::Key_Backspace)}, "  ab\r\n  cd", 8, 0, 0,
         [](TParaMemo& m) { Options(m, pmoBackIndent); }},
        {"backspace back to no indentation", "    x", 4, 0, {K(Qt::Key_Backspace)}, "x", 0, 0, 0,
         [](TParaMemo& m) { Options(m, pmoBackIndent); }},
        {"backspace outside the indentation", "  ab", 3, 0, {K(Qt::Key_Backspace)}, "  b", 2, 0, 0,
         [](TParaMemo& m) { Options(m, pmoBackIndent); }},
        {"right at the end adds virtual spaces", "ab\r\ncd", 2, 0, {K(Qt::Key_Right), K(Qt::Key_Right)}, "ab\r\ncd", 2, 0, 2,
         [](TParaMemo& m) { Options(m, pmoKeepColumnPos, pmoWrapCaret); }},
        {"with wrap caret right goes on", "ab\r\ncd", 2, 0, {K(Qt::Key_Right)}, "ab\r\ncd", 4, 0, 0,
         [](TParaMemo& m) { Options(m, pmoKeepColumnPos | pmoWrapCaret); }},
        {"left takes virtual spaces back", "ab", 2, 0, {K(Qt::Key_Right), K(Qt::Key_Right), K(Qt::Key_Left)}, "ab", 2, 0, 1,
         [](TParaMemo& m) { Options(m, pmoKeepColumnPos, pmoWrapCaret); }},
        {"down into a short line keeps the column", "abcdef\r\nab", 5, 0, {K(Qt::Key_Down)}, "abcdef\r\nab", 10, 0, 3,
         [](TParaMemo& m) { Options(m, pmoKeepColumnPos); }},
        {"a blank at the end only moves the caret", "ab", 2, 0, {T(" "), T(" ")}, "ab", 2, 0, 2,
         [](TParaMemo& m) { Options(m, pmoKeepColumnPos | pmoDiscardTrailingSpaces); }},
        {"typing on virtual spaces with blanks", "ab", 2, 0, {T(" "), T("x")}, "ab x", 4, 0, 0,
         [](TParaMemo& m) { Options(m, pmoKeepColumnPos | pmoDiscardTrailingSpaces | pmoPutExtraSpaces); }},
        {"delete keeps the column when lines join", "ab\r\ncd", 2, 0, {K(Qt::Key_Right), K(Qt::Key_Right), K(Qt::Key_Delete)},
         "abcd", 2, 0, 2, [](TParaMemo& m) { Options(m, pmoKeepColumnPos, pmoWrapCaret); }},

        // Hot keys.
        {"ctrl+b between two codes", "ab", 1, 0, {C(Qt::Key_B), T("x")}, "a\x02x\x02" "b", 3, 0},
        {"ctrl+b around the selection", "abc", 0, 2, {C(Qt::Key_B)}, "\x02" "ab\x02" "c", 0, 4},
        {"ctrl+i around a backward selection", "abc", 2, -2, {C(Qt::Key_I)}, "\x01" "ab\x01" "c", 4, -4},
        {"ctrl+u, ctrl+h and ctrl+f", "x", 1, 0, {C(Qt::Key_U), C(Qt::Key_H), C(Qt::Key_F)},
         "x\x15\x03\x04\x04\x03\x15", 4, 0},
        {"no codes without static format", "ab", 1, 0, {C(Qt::Key_B)}, "ab", 1, 0, 0,
         [](TParaMemo& m) { m.SetStaticFormat(false); }},
        {"no hot keys when disabled", "ab", 1, 0, {C(Qt::Key_B), C(Qt::Key_T)}, "ab", 1, 0, 0,
         [](TParaMemo& m) { m.SetEnableHotKeys(false); }},
        {"read-only takes no edits", "ab", 1, 0, {C(Qt::Key_B), T("x"), K(Qt::Key_Backspace), K(Qt::Key_Delete), K(Qt::Key_Return),
                                                  K(Qt::Key_Tab)},
         "ab", 1, 0, 0, [](TParaMemo& m) { m.SetReadOnly(true); }},
        {"tab and ctrl+t", "ab", 1, 0, {K(Qt::Key_Tab), C(Qt::Key_T)}, "a\t\tb", 3, 0},
        {"ctrl+p puts a page break paragraph", "ab", 1, 0, {C(Qt::Key_P)}, "a\r\n\x10\r\nb", 6, 0},
        {"ctrl+z and ctrl+shift+z", "ab", 2, 0, {T("cd"), C(Qt::Key_Z), K(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier)},
         "abcd", 4, 0},
        {"ctrl+z undoes typing at once", "ab", 2, 0, {T("cd"), C(Qt::Key_Z)}, "ab", 2, 0},

        // Typed characters.
        {"a UTF-8 character in a UTF-8 text", "ab", 1, 0, {T("\xC3\xA9\xE2\x82\xAC")}, "a\xC3\xA9\xE2\x82\xAC" "b", 6, 0},
        {"a Windows-1252 text takes its own bytes", "a\xE9", 1, 0, {T("\xC3\xA9\xE2\x82\xAC")}, "a\xE9\x80\xE9", 3, 0},
    };
    // Every row gets its own shown memo, so options, overwrite mode and undo history from one row
    // cannot reach the next.
    for (const TKeyCase& c : cases) {
        TShownMemo w;
        TParaMemo& m = w.M;
        m.SetTextBuf(c.Text);
        // Setup runs after the text is loaded and before the selection is placed, so the options
        // it changes are in force for every stroke.
        if (c.Setup) c.Setup(m);
        m.SetSelStart(c.Start);
        m.SetSelLength(c.Length);
        // Strokes go in order through Send, so a row such as Insert followed by typed text first
        // switches to overwrite and then types over the text.
        for (const TStroke& s : c.Keys) Send(m, s);
        EXPECT_EQ(m.GetTextBuf(), c.WantText) << c.Name;
        EXPECT_EQ(m.GetSelStart(), c.WantCaret) << c.Name;
        EXPECT_EQ(m.GetSelLength(), c.WantLength) << c.Name;
        // Checked on every row, not only the virtual-space ones, so a stray virtual space left by
        // any other key would also fail.
        EXPECT_EQ(m.GetVirtualSpaces(), c.WantVirtual) << c.Name;
        // An empty report from Integrity means the paragraph store is still consistent after the
        // strokes.
        EXPECT_EQ(Integrity(m), "") << c.Name;
    }
}

TEST(Keys, ClipboardKeysAndReadOnly) {
    TShownMemo w;
    TParaMemo& m = w.M;
    m.SetTextBuf("one\r\ntwo");
    m.SetReadOnly(true);
    m.SetSelStart(0);
    // Five bytes from 0 cover "one" and its "\r\n" break.
    m.SetSelLength(5);
    // The clipboard is seeded with "-", so the check that follows shows the copy really replaced
    // it.
    ClipboardSetText("-", teUtf8);
    Key(m, Qt::Key_C, Qt::ControlModifier);
    // Copy works even when read-only, and the break comes out as a single "\n", not "\r\n".
    EXPECT_EQ(ClipboardGetText(teUtf8), "one\n");
    // Cut, ctrl+V and Shift+Insert are all refused while read-only: the text stays as it was.
    Key(m, Qt::Key_X, Qt::ControlModifier);
    Key(m, Qt::Key_V, Qt::ControlModifier);
    Key(m, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(m.GetTextBuf(), "one\r\ntwo");
    m.SetReadOnly(false);
    // Once writable, the cut removes "one\r\n" and leaves "two".
    Key(m, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(m.GetTextBuf(), "two");
    Key(m, Qt::Key_End);
    // Ctrl+V and Shift+Insert both paste the clipboard's "one\n". Each paste puts it back with a
    // "\r\n" break, so after "two" it appears twice.
    Key(m, Qt::Key_V, Qt::ControlModifier);
    Key(m, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(m.GetTextBuf(), "twoone\r\none\r\n");
    m.SelectAll();
    ClipboardSetText("-", teUtf8);
    // Ctrl+Insert copies like ctrl+C, again with "\n" breaks in place of "\r\n".
    Key(m, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(ClipboardGetText(teUtf8), "twoone\none\n");
}

TEST(Keys, ACharacterTheTextCannotHoldIsRefused) {
    TShownMemo w;
    TParaMemo& m = w.M;
    m.SetTextBuf("caf\xE9");
    // Loading this text alone must select Windows-1252, or the refusal checked below would not
    // arise.
    ASSERT_EQ(m.GetEncoding(), teWin1252);
    m.SetSelStart(4);
    const int beeps = GetBeepCount();
    // As the expectations show, this two-byte UTF-8 sequence has no byte in the Windows-1252 text.
    // The text stays unchanged and exactly one beep is counted.
    Type(m, "\xC4\x89");
    EXPECT_EQ(m.GetTextBuf(), "caf\xE9");
    EXPECT_EQ(GetBeepCount(), beeps + 1);
}

TEST(Keys, KeysTheControlDoesNotUseReachItsHandlers) {
    TShownMemo w;
    TParaMemo& m = w.M;
    m.SetTextBuf("abc\r\ndef");
    std::vector<uint16_t> downs;
    // Records every key the OnKeyDown handler is given, without taking any of them.
    m.OnKeyDown = [&](TObject*, uint16_t& key, TShiftState) { downs.push_back(key); };
    m.SetSelStart(1);
    Key(m, Qt::Key_Up);  // nothing above: the handler hears it twice
    EXPECT_EQ(downs, (std::vector<uint16_t>{VK_UP, VK_UP}));
    downs.clear();
    m.SetSelStart(0);
    Key(m, Qt::Key_Left);
    EXPECT_EQ(downs, (std::vector<uint16_t>{VK_LEFT, VK_LEFT}));
    // A handler that takes the key leaves nothing for the control.
    m.OnKeyDown = [&](TObject*, uint16_t& key, TShiftState) { key = 0; };
    Key(m, Qt::Key_Right);
    // The caret stays at 0 because the Right key was taken by the handler.
    EXPECT_EQ(m.GetSelStart(), 0);
    // Ctrl keys the control has no use for are left alone; its own still
    // work.
    m.OnKeyDown = nullptr;
    uint16_t seen = 0;
    // Ctrl+Q still reaches OnKeyUp as 'Q', while the text is left unchanged.
    m.OnKeyUp = [&](TObject*, uint16_t& key, TShiftState) { seen = key; };
    Key(m, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(seen, 'Q');
    EXPECT_EQ(m.GetTextBuf(), "abc\r\ndef");
}

TEST(Keys, InsertTogglesOverwriteAndTellsTheStyleListener) {
    TShownMemo w;
    TParaMemo& m = w.M;
    int styles = 0;
    // Counts OnStyleChange calls: each Insert press flips overwrite mode and fires it exactly
    // once.
    m.OnStyleChange = [&](TObject*) { ++styles; };
    Key(m, Qt::Key_Insert);
    EXPECT_TRUE(m.GetOverwrite());
    EXPECT_EQ(styles, 1);
    Key(m, Qt::Key_Insert);
    EXPECT_FALSE(m.GetOverwrite());
    EXPECT_EQ(styles, 2);
}

TEST(Keys, AViewerOnlyScrolls) {
    // A 160-high window, in which the control reports 11 visible lines.
    TShownMemo w(400, 16 * 10);
    TParaMemo& m = w.M;
    std::string text;
    // Fifty lines, each ending in "\r\n", give 51 paragraphs, the last of them empty.
    for (int i = 0; i < 50; ++i) text += "line " + std::to_string(i) + "\r\n";
    m.SetTextBuf(text);
    m.SetDisplayOnly(true);
    m.SetSelStart(3);
    ASSERT_EQ(m.GetVisibleLines(), 11);
    // In display-only mode these keys move the top line, as the checks on GetTopLine show.
    Key(m, Qt::Key_PageDown);
    EXPECT_EQ(m.GetTopLine(), 1);
    Key(m, Qt::Key_Down);
    EXPECT_EQ(m.GetTopLine(), 2);
    Key(m, Qt::Key_PageDown, Qt::ControlModifier);
    // Ctrl+PageDown leaves 41 = 51 - 11 + 1 as the top line, and Up then brings it back to 40.
    EXPECT_EQ(m.GetTopLine(), 51 - 11 + 1);
    Key(m, Qt::Key_Up);
    EXPECT_EQ(m.GetTopLine(), 51 - 11);
    Key(m, Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(m.GetTopLine(), 0);
    // Typing and Delete are both ignored in a viewer: the text is unchanged and the caret is still
    // at 3 after all the scrolling.
    Type(m, "x");
    Key(m, Qt::Key_Delete);
    EXPECT_EQ(m.GetTextBuf(), text);
    EXPECT_EQ(m.GetSelStart(), 3);
}

TEST(Keys, CtrlEChecksTheStore) {
    TShownMemo w;
    TParaMemo& m = w.M;
    m.SetTextBuf("abc\r\ndefgh");
    std::vector<std::string> errors;
    // Ctrl+E reports a failed check through the application's OnException, and this handler
    // collects each message.
    GetApplication().OnException = [&](TObject*, const std::exception& e) { errors.push_back(e.what()); };
    Key(m, Qt::Key_E, Qt::ControlModifier);
    EXPECT_TRUE(errors.empty());
    // Gives paragraph 1, "defgh", a single line record of 3, which no longer matches its five
    // bytes, so the next check fails.
    m.Layout().SetLines(1, {TLineRecord{0, 3}});
    Key(m, Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(errors, (std::vector<std::string>{"Error 4 in v1.0"}));
    // The handler captures the local vector by reference. Clearing it before the test ends keeps
    // the application, which outlives the test, from calling into a destroyed vector.
    GetApplication().OnException = nullptr;
    // The record put back holds 5, the byte count of "defgh".
    m.Layout().SetLines(1, {TLineRecord{0, 5}});
}

TEST(Keys, AfterAVerticalMoveTheCaretsListenersAndTypingAgreeWithTheCaret) {
    // Long lines 0, 13 and 24, short ones between; from column 10 the
    // caret keeps its column on virtual spaces over a short line.
    std::string text;
    // The long lines are 14 characters and the short ones are "ab". Starting from column 10 on a
    // long line, each move lands on a short line.
    for (int i = 0; i < 30; ++i) text += (i == 0 || i == 13 || i == 24 ? "long line here" : "ab") + std::string("\r\n");
    struct {
        const char* name;
        int fromLine;
        int key;
        int toLine;
    } cases[] = {
        {"page down", 0, Qt::Key_PageDown, 12},
        {"down", 0, Qt::Key_Down, 1},
        {"page up", 24, Qt::Key_PageUp, 12},
        {"up", 13, Qt::Key_Up, 12},
    };
    for (const auto& c : cases) {
        TShownMemo w;
        TParaMemo& m = w.M;
        // Keeping the column lets the caret stand past "ab" on virtual spaces. PutExtraSpaces
        // makes typing there fill the gap with real spaces.
        Options(m, pmoKeepColumnPos | pmoPutExtraSpaces);
        m.SetTextBuf(text);
        m.SetSelStart(m.GetParagraphStart(c.fromLine) + 10);
        int64_t shownLine = -1;
        int shownColumn = -1;
        // Records what a selection-move listener sees, to prove it is told the final position
        // after a vertical move, not an earlier one.
        m.OnSelMove = [&](TObject*) {
            shownLine = m.GetSelLine();
            shownColumn = m.GetSelCol();
        };
        Key(m, c.key);
        EXPECT_EQ(m.GetSelLine(), c.toLine) << c.name;
        EXPECT_EQ(m.GetSelCol(), 10) << c.name;
        EXPECT_EQ(shownLine, c.toLine) << c.name;
        EXPECT_EQ(shownColumn, 10) << c.name;
        // The caret's X must match column 10 on screen, not the end of "ab", measured against
        // Cell(10, 0).x() less 2.
        EXPECT_EQ(m.GetCaretXY().X, Cell(10, 0).x() - 2) << c.name;
        Type(m, "#");
        // Typing "#" on the virtual spaces pads "ab" with eight spaces, so the "#" lands at column
        // 10.
        EXPECT_EQ(m.GetParagraphText(c.toLine), "ab        #") << c.name;
        // After the "#", the listener reports column 11.
        EXPECT_EQ(shownColumn, 11) << c.name;
    }
}

TEST(Keys, ASelectionMadeWithTheKeysIsInPlaceWhenItsListenersHear) {
    struct {
        const char* name;
        int key;
        int64_t selLength;  // counted from the caret, as the listeners last saw it
    } cases[] = {
        {"shift right", Qt::Key_Right, -1},
        {"shift left", Qt::Key_Left, 1},
        {"shift end", Qt::Key_End, -3},
    };
    for (const auto& c : cases) {
        TShownMemo w;
        TParaMemo& m = w.M;
        m.SetTextBuf("abcdef\r\nxyz");
        // With the caret at 3 in "abcdef": Shift+Right leaves it at 4 with length -1, Shift+Left
        // leaves it at 2 with length 1, and Shift+End leaves it at 6 with length -3.
        m.SetSelStart(3);
        int64_t heard = 0;
        int calls = 0;
        m.OnSelMove = [&](TObject*) {
            // Reads the length at the moment of the notification; it must already equal the final
            // one.
            heard = m.GetSelLength();
            ++calls;
        };
        Key(m, c.key, Qt::ShiftModifier);
        EXPECT_EQ(m.GetSelLength(), c.selLength) << c.name;
        EXPECT_EQ(heard, c.selLength) << c.name;
        EXPECT_GT(calls, 0) << c.name;
    }
}

TEST(Keys, TheCaretsColumnCountsCharactersNotBytes) {
    TShownMemo w;
    TParaMemo& m = w.M;
    Options(m, pmoKeepColumnPos, pmoWrapCaret);
    m.SetTextBuf("x\r\n");
    m.SetSelStart(3);
    // One byte, then two, three and four bytes of UTF-8, then one byte: 11 bytes in 5 characters.
    // GetSelCol counts bytes and GetSelCharCol counts characters.
    Type(m, "a\xC3\xA9\xE6\xBC\xA2\xF0\x9F\x98\x80" "b");
    EXPECT_EQ(m.GetSelCol(), 11);
    EXPECT_EQ(m.GetSelCharCol(), 5);
    Key(m, Qt::Key_Left);
    EXPECT_EQ(m.GetSelCharCol(), 4);
    // Backspace removes the four-byte character, leaving 1 + 2 + 3 = 6 bytes in three characters
    // before the caret.
    Key(m, Qt::Key_Backspace, Qt::NoModifier, "\b");
    EXPECT_EQ(m.GetSelCharCol(), 3);
    EXPECT_EQ(m.GetSelCol(), 6);
    // Virtual spaces past the end count one each.
    Key(m, Qt::Key_End);
    Key(m, Qt::Key_Right);
    Key(m, Qt::Key_Right);
    // The line holds four characters, so End gives 4, and each Right past the end adds one virtual
    // space, giving 6.
    EXPECT_EQ(m.GetSelCharCol(), 6);
    // A Windows-1252 text has a character a byte.
    m.SetEncoding(teWin1252);
    m.SetTextBuf("\xE9\xE8" "b");
    m.SetSelStart(2);
    // Byte offset 2 in this Windows-1252 text is character column 2.
    EXPECT_EQ(m.GetSelCharCol(), 2);
}
