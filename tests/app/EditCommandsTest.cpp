// The Edit and Insert commands, Go to and bookmarks on a code editor: for
// each family a table of text and selection before and after ("|" the
// caret, "^" the selection's other end), and one Undo bringing the text
// back.
#include <climits>
#include <fstream>

#include "EditHostFixture.h"
#include "platform/ui/Help.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

namespace {

using TCommand = void (TEditCommands::*)();

// One row of a table: Name labels failures through SCOPED_TRACE, Command is called on the
// fixture's commands object, Before is loaded with Put and After is compared with Marked, both in
// the "|" and "^" notation.
struct TCase {
    const char* Name;
    TCommand Command;
    const char* Before;
    const char* After;
};

class EditCommands : public EditFixture {
protected:
    // Runs every case; a command that changed the text is one step for
    // Undo, and one that did not left nothing to undo and the text clean.
    void Run(const std::vector<TCase>& cases) {
        // Each case starts from a fresh text, since Put clears the undo history and the modified
        // flag, so no case depends on the one before it.
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.Name);
            Put(c.Before);
            (Cmds.get()->*c.Command)();
            EXPECT_EQ(Marked(), c.After);
            // Only the text decides the branch: the markers are stripped first, so a case that
            // just moves or widens the selection, such as the row where a character with no case
            // ends up selected, counts as unchanged.
            if (Plain(c.Before) == Plain(c.After)) {
                EXPECT_FALSE(Ed().CanUndo());
                EXPECT_FALSE(Ed().GetModified());
            } else {
                EXPECT_TRUE(Ed().GetModified());
                // One Undo must bring Before back and leave nothing more to undo, which shows the
                // command was a single undo step; Redo then checks that the same step replays to
                // After.
                Ed().Undo();
                EXPECT_EQ(PlainText(), Plain(c.Before));
                EXPECT_FALSE(Ed().CanUndo());
                Ed().Redo();
                EXPECT_EQ(PlainText(), Plain(c.After));
            }
        }
    }
};

// With no selection the command selects the one character after the caret and changes it, so even
// a character with no case or a line break ends up selected; the multibyte letters in these rows
// keep their bytes.
TEST_F(EditCommands, ChangeCase) {
    Run({
        {"upper, no selection: the character after the caret", &TEditCommands::UpperCase, "ab|cd", "ab|C^d"},
        {"upper, selection: ASCII letters only", &TEditCommands::UpperCase, "x ^h\xC3\xA9llo w\xC3\xB6rld| y",
         "x ^H\xC3\xA9LLO W\xC3\xB6RLD| y"},
        {"upper keeps the caret's side", &TEditCommands::UpperCase, "|abc^ d", "|ABC^ d"},
        {"lower", &TEditCommands::LowerCase, "^ABC\nDEF|", "^abc\ndef|"},
        {"capitalise", &TEditCommands::Capitalise, "^hello wORLD  again|", "^Hello World  Again|"},
        {"capitalise one character", &TEditCommands::Capitalise, "|aBC", "|A^BC"},
        {"a character with no case is selected, nothing changes", &TEditCommands::UpperCase,
         "|\xC3\xA9x", "|\xC3\xA9^x"},
        {"the line break after the caret is selected", &TEditCommands::UpperCase, "ab|\ncd", "ab|\n^cd"},
        {"at the end of the text nothing happens", &TEditCommands::UpperCase, "abc|", "abc|"},
    });
}

// Without a selection only the caret's line is trimmed, with one every line it touches; in the
// last row nothing is trimmed, so Run expects no undo step.
TEST_F(EditCommands, Trim) {
    Run({
        {"right: the caret's line, the caret kept on it", &TEditCommands::TrimRight, "a  \n  b  |  \nc",
         "a  \n  b|\nc"},
        {"left: the caret keeps its offset", &TEditCommands::TrimLeft, "x\n  a|bcdefg\ny", "x\nabc|defg\ny"},
        {"both", &TEditCommands::TrimBoth, " \t a b |  ", "a b|"},
        {"both over three lines ending in a break", &TEditCommands::TrimBoth, "^  a  \n b \n  c\n|x",
         "^a\nb\nc|x"},
        {"right over a selection, caret first", &TEditCommands::TrimRight, "|a  \n  b  ^", "|a\n  b^"},
        {"left over a selection", &TEditCommands::TrimLeft, "^  a  \n\t b|", "^a  \nb|"},
        {"a trimmed line changes nothing", &TEditCommands::TrimBoth, "ab|c", "ab|c"},
    });
}

// In both halves the kept offset is 1, and after the change that offset lands inside a two-byte
// letter.
TEST_F(EditCommands, ACaretKeptAtItsOffsetNeverSplitsACharacter) {
    // Trimming moves "é" over the caret's offset: the caret goes to its start.
    Run({{"left", &TEditCommands::TrimLeft, " | \xC3\xA9x", "|\xC3\xA9x"}});
    // So does text put in front of every line.
    Script("of all lines => \xC3\xA9");
    Put("a|b");
    // Tag 1 puts the answer in front of every line; the caret's byte offset 1 would then fall
    // between the two bytes of the inserted letter, so the caret goes back to offset 0.
    Cmds->InsertText(1);
    EXPECT_EQ(Marked(), "|\xC3\xA9" "ab");
}

// Numbering pads each number to the digit count of the last line number plus two: with two lines
// that width is 1 + 2 = 3, so "1" is followed by two spaces. Sorting ignores case and keeps equal
// lines in place, and descending reverses that whole ascending order, so "b" and "B" swap; a break
// at the end stays at the end.
TEST_F(EditCommands, LinesNumberedAndSorted) {
    Run({
        {"numbers padded to the width + 2", &TEditCommands::NumberLines, "a\nb|", "1  a\n2|  b"},
        {"the break at the end stays", &TEditCommands::NumberLines, "x\n\ny\n|", "1  x\n2  \n3  y\n|"},
        {"an empty text has no lines", &TEditCommands::NumberLines, "|", "|"},
        {"ascending, letter case ignored", &TEditCommands::SortAscending, "pear\nApple\nbanana|",
         "Apple\nbanana\npear|"},
        {"equal lines keep their order", &TEditCommands::SortAscending, "b\n|B\na\n", "a\n|b\nB\n"},
        {"descending is the same order reversed", &TEditCommands::SortDescending, "b\n|B\na\n", "B\n|b\na\n"},
        {"sorted already", &TEditCommands::SortAscending, "a\nb|", "a\nb|"},
    });
}

TEST_F(EditCommands, NumberLinesShowsProgressAndWidth) {
    std::string text;
    // Every line ends with a break, so the text has 120 numbered lines and an empty last line that
    // gets no number, as in the table above.
    for (int i = 0; i < 120; ++i) text += "line\n";
    Put(text);
    Cmds->NumberLines();
    // With 120 lines the width is 3 + 2 = 5, so "1" is followed by four spaces and "120" by two.
    EXPECT_EQ(Ed().GetParagraphText(0), "1    line");
    EXPECT_EQ(Ed().GetParagraphText(119), "120  line");
    // The progress bar is set up for 120 steps, reaches 120 and is hidden again by the time the
    // command returns.
    EXPECT_EQ(Host->ProgressMax, 120);
    EXPECT_EQ(Host->ProgressAt, 120);
    EXPECT_FALSE(Host->ProgressShown);
}

// The host's indent width is 3, so block indent adds three spaces and block unindent removes at
// most three blanks per line ("    a" keeps one, "  b" loses both). Quoting wraps the selection in
// single quotes and doubles the quotes inside; with no selection it inserts an empty pair and
// selects it. Removing quotes needs a quote at the start, a closing one is optional. In these rows
// each tab becomes three spaces whatever its column, only inside the selection when there is one.
TEST_F(EditCommands, IndentQuotesAndTabs) {
    Run({
        {"block indent by the indent width", &TEditCommands::BlockIndent, "^a\nb|", "^   a\n   b|"},
        {"block unindent", &TEditCommands::BlockUnindent, "^    a\n  b\nc|", "^ a\nb\nc|"},
        {"character indent at the caret", &TEditCommands::CharacterIndent, "ab|c", "ab |c"},
        {"character unindent of the selected lines", &TEditCommands::CharacterUnindent, "|  a\n b^",
         "| a\nb^"},
        {"quote doubles the quotes inside", &TEditCommands::QuoteString, "x ^it's| y", "x ^'it''s'| y"},
        {"quote at the caret", &TEditCommands::QuoteString, "ab|", "ab|''^"},
        {"remove quotes", &TEditCommands::RemoveQuotes, "x |'it''s'^ y", "x |it's^ y"},
        {"remove quotes without a closing one", &TEditCommands::RemoveQuotes, "^'abc|", "^abc|"},
        {"remove quotes needs a leading one", &TEditCommands::RemoveQuotes, "^abc'|", "^abc'|"},
        {"tabs of the selection", &TEditCommands::ConvertTabsToSpaces, "a\t^b\tc|\td", "a\t^b   c|\td"},
        {"tabs of the whole text", &TEditCommands::ConvertTabsToSpaces, "a\tb\n\t|c", "a   b\n |  c"},
        {"a selection without tabs", &TEditCommands::ConvertTabsToSpaces, "\t^ab|", "\t^ab|"},
    });
}

// LineBefore inserts a break at the start of the caret's line and LineAfter one at its end; in
// both the caret stays beside the same characters.
TEST_F(EditCommands, InsertedLines) {
    Run({
        {"line before: the caret stays on its text", &TEditCommands::LineBefore, "a\nb|c", "a\n\nb|c"},
        {"line before the first", &TEditCommands::LineBefore, "|ab", "\n|ab"},
        {"line after", &TEditCommands::LineAfter, "a|b\nc", "a|b\n\nc"},
        {"line after the last", &TEditCommands::LineAfter, "ab|", "ab|\n"},
    });
}

TEST_F(EditCommands, WhiteSpacesAskTheCount) {
    struct {
        const char* Answer;
        const char* After;
    } cases[] = {
        {"3", "a   |c"},
        {"x", "a^b|c"},        // not a number: nothing
        {"0", "a^b|c"},
        {"Cancel", "a^b|c"},   // Cancel inserts nothing
    };
    // Each answer is tried on the same text with "b" selected: a valid count replaces the
    // selection with that many spaces and puts the caret after them, any other answer leaves text
    // and selection as they were.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Answer);
        Script(std::string("Enter the number of spaces => ") + c.Answer);
        Put("a^b|c");
        Cmds->WhiteSpaces();
        EXPECT_EQ(Marked(), c.After);
    }
    // More blanks than a line can hold are refused before they are made.
    const int64_t limit = ParagraphLengthLimit();
    SetParagraphLengthLimit(1000);
    Script("Enter the number of spaces => 999");
    Put("ab|");
    EXPECT_THROW(Cmds->WhiteSpaces(), Exception);
    SetParagraphLengthLimit(limit);
    EXPECT_EQ(Marked(), "ab|");
}

// Tag 1 inserts the answer at the start of each line, tag 2 at each line's end, tag 3 at both ends
// and tag 4 at the caret's column; the last row shows that Cancel inserts nothing.
TEST_F(EditCommands, InsertTextIntoEveryLine) {
    struct {
        int Tag;
        const char* Answer;
        const char* Before;
        const char* After;
    } cases[] = {
        // The caret keeps its offset: here the end of the first line.
        {1, "X", "ab  \n|cd\n\n", "Xab  |\nXcd"},
        // The whole text is trimmed on the right first, so is each result.
        {2, "X", "|ab  \ncd  \n", "|ab  X\ncdX"},
        {3, "'", "|ab\ncd", "|'ab'\n'cd'"},
        // The caret's column is 4: a shorter line gets the text at its end.
        {4, "X", "abcdef\nab\nabcd|ef", "abcdXef\nabX\nab|cdXef"},
        {4, "X", "\xC3\xA4\xC3\xB6|b\nabc", "\xC3\xA4\xC3\xB6|Xb\nabXc"},
        {1, "Cancel", "|ab", "|ab"},
    };
    // In the first tag 4 row the caret keeps its byte offset in the whole text: 16 before (8 + 4 +
    // 4 with CRLF breaks), which after the two X inserted in front of it falls at column 2 of the
    // last line. In the next row the column counts characters, not bytes: two two-byte letters put
    // the text after "ab" in "abc".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Before);
        Script(std::string("of all lines => ") + c.Answer);
        Put(c.Before);
        Cmds->InsertText(c.Tag);
        EXPECT_EQ(Marked(), c.After);
        // Only rows that changed the text are undone, and a single Undo must restore Before.
        if (Plain(c.Before) != Plain(c.After)) {
            Ed().Undo();
            EXPECT_EQ(PlainText(), Plain(c.Before));
        }
    }
    // After the loop the prompt log still holds the question asked for tag 4, whose wording names
    // the current column.
    EXPECT_NE(Prompts().find("input: To current column position of all lines => X"), std::string::npos);
}

TEST_F(EditCommands, InsertedTextTakesTheDocumentsEncoding) {
    // A Windows-1252 document gets the Windows-1252 byte of a typed "ä".
    Ed().SetTextBuf("ab\xE9");
    // The rest of this part relies on the editor reading this text as Windows-1252, so the test
    // stops here if it does not.
    ASSERT_EQ(Ed().GetEncoding(), teWin1252);
    Ed().SetSelStart(0);
    Script("of all lines => \xC3\xA4");
    Cmds->InsertText(1);
    EXPECT_EQ(Ed().GetTextBuf(), "\xE4"
                                 "ab\xE9");

    // A file in the other encoding is converted; its breaks become the
    // document's.
    std::ofstream(Dir / "latin.txt", std::ios::binary) << "caf\xE9\r\nx\ny";
    std::ofstream(Dir / "utf8.txt", std::ios::binary) << "caf\xC3\xA9\n";
    // The caret ends after the inserted text, before ">", and one Undo removes the whole file.
    Put("<|>");
    Script("Open => " + Dir / "latin.txt");
    Cmds->InsertFile();
    EXPECT_EQ(Marked(), "<caf\xC3\xA9\nx\ny|>");
    Ed().Undo();
    EXPECT_EQ(PlainText(), "<>");

    // The byte 0xE9 makes this a Windows-1252 document again and offset 2 lies between "<" and
    // ">"; the raw buffer shows the UTF-8 "é" turned into that single byte and the LF into CRLF.
    Ed().SetTextBuf("\xE9<>");
    Ed().SetSelStart(2);
    Script("Open => " + Dir / "utf8.txt");
    Cmds->InsertFile();
    EXPECT_EQ(Ed().GetTextBuf(), "\xE9<caf\xE9\r\n>");

    // A file that cannot be read raises, and the text stays.
    Script("Open => " + Dir / "missing.txt");
    // Any exception type passes; the buffer compared afterwards is the one the previous insert
    // left.
    EXPECT_ANY_THROW(Cmds->InsertFile());
    EXPECT_EQ(Ed().GetTextBuf(), "\xE9<caf\xE9\r\n>");
}

TEST_F(EditCommands, DatesAndTimeReplaceTheSelection) {
    TDateTime when = 0;
    ASSERT_TRUE(TryEncodeDate(2024, 3, 5, when));
    TDateTime time = 0;
    ASSERT_TRUE(TryEncodeTime(14, 7, 9, 0, time));
    // The clock is replaced so every command sees the same instant, and the expected texts come
    // from the same formatting functions, so the test checks where the text goes rather than its
    // format.
    Cmds->Clock = [&] { return when + time; };
    struct {
        TCommand Command;
        std::string Text;
    } cases[] = {
        {&TEditCommands::LongDate, LongDateText(when + time)},
        {&TEditCommands::ShortDate, ShortDateText(when + time)},
        {&TEditCommands::Time, TimeText(when + time)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        // An empty expected text would let the check pass with the "x" merely deleted, so it is
        // ruled out first.
        ASSERT_FALSE(c.Text.empty());
        // The inserted text replaces the selected "x" and the caret ends right after it, with no
        // selection.
        Put("<^x|>");
        (Cmds.get()->*c.Command)();
        EXPECT_EQ(Marked(), "<" + c.Text + "|>");
    }
}

TEST_F(EditCommands, AnInsertAfterTypingIsAStepOfItsOwn) {
    Put("|");
    Ed().TypeText("ab");
    Ed().TypeText("c");  // typing on: one step with "ab"
    Script("Enter the number of spaces => 2");
    // Two spaces from the prompt, then one from CharacterIndent; each Undo below takes back one
    // command, so the typing, the spaces and the indent are three separate steps.
    Cmds->WhiteSpaces();
    Cmds->CharacterIndent();
    EXPECT_EQ(PlainText(), "abc   ");
    Ed().Undo();
    EXPECT_EQ(PlainText(), "abc  ");
    Ed().Undo();
    EXPECT_EQ(PlainText(), "abc");
}

TEST_F(EditCommands, GoToTakesTheDigitsAndClamps) {
    std::string text;
    for (int i = 0; i < 20; ++i) text += "line " + std::to_string(i) + "\n";
    Put(text + "|");
    struct {
        const char* Answer;
        std::vector<int> Calls;  // the line handed to the window, from 0
        int64_t Line;             // where the caret ends
    } cases[] = {
        {"12a", {11}, 11},
        {"1", {0}, 0},
        {"0", {-1}, 0},
        {"999999999999", {INT_MAX - 1}, 20},
        {"abc", {}, 20},     // no digit: the caret stays
        {"Cancel", {}, 20},  // Cancel does not move to line 1
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Answer);
        Ed().SetSelStart(Ed().GetCharCount());
        Host->GotoCalls.clear();
        Script(std::string("Enter the line number => ") + c.Answer);
        Cmds->GoTo();
        EXPECT_EQ(Host->GotoCalls, c.Calls);
        EXPECT_EQ(Ed().GetSelLine(), c.Line);
        EXPECT_EQ(Ed().GetSelCol(), 0);
    }
}

TEST_F(EditCommands, BookmarksAreSetAndReached) {
    // The menu starts with the Set item alone and each call adds one item after it, so three
    // bookmarks make four items.
    TMenuItem bookmarks(nullptr);
    auto* set = new TMenuItem(nullptr);
    set->SetCaption("&Set New Bookmark");
    bookmarks.Add(set);
    const std::string longLine(60, 'x');
    Put("zero\n  first line\n" + longLine + "\n" + std::string(30, 'a') + "\xC3\xA9\xC3\xA9" + std::string(30, 'b'));
    Ed().SetSelStart(9);  // line 1, column 1
    Cmds->SetNewBookmark(bookmarks);
    Ed().SetSelLine(2);
    Cmds->SetNewBookmark(bookmarks);
    Ed().SetSelLine(3);
    Cmds->SetNewBookmark(bookmarks);
    ASSERT_EQ(bookmarks.GetCount(), 4);
    // A caption is "&", the bookmark's number, a space and the start of the line's text cut to 50
    // characters; the item's Tag holds the number.
    EXPECT_EQ(bookmarks.GetItems(1)->GetCaption(), "&1   first line");
    EXPECT_EQ(bookmarks.GetItems(1)->Tag, 1);
    EXPECT_EQ(bookmarks.GetItems(2)->GetCaption(), "&2 " + std::string(50, 'x'));
    // 50 characters, not bytes: the two-byte letters count once.
    EXPECT_EQ(bookmarks.GetItems(3)->GetCaption(),
              "&3 " + std::string(30, 'a') + "\xC3\xA9\xC3\xA9" + std::string(18, 'b'));

    Ed().SetSelStart(0);
    const int before = Host->StatusUpdates;
    // Clicking an item puts the caret at column 0 of its line, whatever column the bookmark was
    // set from, and reports the new caret position to the host.
    bookmarks.GetItems(1)->Click();
    EXPECT_EQ(Ed().GetSelLine(), 1);
    EXPECT_EQ(Ed().GetSelCol(), 0);
    EXPECT_GT(Host->StatusUpdates, before);
    bookmarks.GetItems(2)->Click();
    EXPECT_EQ(Ed().GetSelLine(), 2);
}

// The Edit menu's items as its opening enables them.
struct TEditMenuState {
    bool Undo = false;
    bool Redo = false;
    // Cut, Copy, Delete and Code Template: the selection is not empty.
    bool Selection = false;
    // The selection starts with a single quote.
    bool RemoveQuotes = false;
};

// The map is cleared first, so an item this opening did not touch reads as false through
// operator[]; the three items that follow the selection must agree with Cut, which stands for them
// in the result.
TEditMenuState OpenEditMenu(TEditCommands& commands, TTestEditHost& host) {
    std::map<std::string, bool>& enabled = host.Items.Enabled;
    enabled.clear();
    commands.EditMenuOpen(nullptr);
    TEditMenuState s{enabled["mnuUndo"], enabled["mnuRedo"], enabled["mnuCut"], enabled["mnuRemoveQuotes"]};
    for (const char* name : {"mnuCopy", "mnuDelete", "mnuCodeTemplate"}) EXPECT_EQ(enabled[name], s.Selection) << name;
    return s;
}

TEST_F(EditCommands, EditMenuStateAndPlainCommands) {
    Put("ab|c");
    TEditMenuState s = OpenEditMenu(*Cmds, *Host);
    EXPECT_FALSE(s.Undo || s.Redo || s.Selection || s.RemoveQuotes);
    // RemoveQuotes follows the quote at the selection's start, whichever end the caret is at:
    // "x^'a'|" and "x|'a'^" both enable it, while "^x'a'|" starts with "x".
    Put("x^'a'|");
    s = OpenEditMenu(*Cmds, *Host);
    EXPECT_TRUE(s.Selection);
    EXPECT_TRUE(s.RemoveQuotes);
    Put("x|'a'^");
    EXPECT_TRUE(OpenEditMenu(*Cmds, *Host).RemoveQuotes);
    Put("^x'a'|");
    EXPECT_FALSE(OpenEditMenu(*Cmds, *Host).RemoveQuotes);

    // Delete removes the whole selected text; afterwards Undo is enabled and Redo is not, and
    // after Undo Redo is enabled.
    Cmds->Delete();
    EXPECT_EQ(Marked(), "|");
    s = OpenEditMenu(*Cmds, *Host);
    EXPECT_TRUE(s.Undo);
    EXPECT_FALSE(s.Redo);
    Cmds->Undo();
    EXPECT_EQ(PlainText(), "x'a'");
    EXPECT_TRUE(OpenEditMenu(*Cmds, *Host).Redo);
    Cmds->Redo();
    EXPECT_EQ(PlainText(), "");

    Put("abc|");
    Cmds->SelectAll();
    EXPECT_EQ(Ed().GetSelText(), "abc");

    // WordWrap toggles both the editor's setting and the check mark of the item passed in; fixture
    // editors start with wrapping off.
    TMenuItem wrap(nullptr);
    Cmds->WordWrap(wrap);
    EXPECT_TRUE(wrap.GetChecked());
    EXPECT_TRUE(Ed().GetWordWrap());
    Cmds->WordWrap(wrap);
    EXPECT_FALSE(Ed().GetWordWrap());
}

TEST_F(EditCommands, ClipboardCommandsNeedTheFocus) {
    auto* other = new TEdit(&Host->Form);
    other->SetParent(&Host->Form);
    other->SetBounds(0, 370, 100, 22);
    // The form is shown and the messages processed so that the focus really reaches the editor
    // before the commands run.
    Host->Form.Show();
    Ed().SetFocus();
    GetApplication().ProcessMessages();
    ASSERT_TRUE(Ed().Focused());

    Put("^abc| d");
    Cmds->Copy();
    Cmds->Cut();
    EXPECT_EQ(Marked(), "| d");
    // Copy then Cut leave "abc" on the clipboard, so two pastes give it twice.
    Cmds->Paste();
    Cmds->Paste();
    EXPECT_EQ(Marked(), "abcabc| d");

    // With the focus in the other edit box, Cut and Paste leave the editor's text and selection
    // untouched.
    other->SetFocus();
    GetApplication().ProcessMessages();
    ASSERT_FALSE(Ed().Focused());
    Put("^x|");
    Cmds->Cut();
    Cmds->Paste();
    EXPECT_EQ(Marked(), "^x|");
}

TEST_F(EditCommands, HelpOpensTheHelpWindowOnItsContentsAndOnItsIndex) {
    SetHelpFile(BRISKO_BINARY_DIR "/Brisko.hlp");
    Cmds->HelpContents();
    THelpWindowState s = GetHelpWindowState();
    EXPECT_TRUE(s.Visible);
    EXPECT_EQ(s.View, "contents");
    EXPECT_TRUE(EndsStr("/index.html", s.Page)) << s.Page;
    // HelpSearch switches the same window to its index with an empty search text and asks nothing
    // through the prompt log.
    Cmds->HelpSearch();
    s = GetHelpWindowState();
    EXPECT_EQ(s.View, "index");
    EXPECT_EQ(s.IndexText, "");
    EXPECT_EQ(Prompts(), "");
    ResetHelp();
    // Without a help file the commands say so.
    SetHelpFile("");
    EXPECT_THROW(Cmds->HelpContents(), EHelpError);
}

}  // namespace
