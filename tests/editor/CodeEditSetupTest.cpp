// The code editor's language set-ups: which extension gets which set-up,
// and what each set-up colours in a sample text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CodeEditSupport.h"
#include "EditEvents.h"
#include "editor/CodeEdit.h"

namespace {

// Finds the attribute record in force over character i of paragraph p. It counts the records whose
// offset is at or before i, and the last of these wins. With none, the paragraph's start state
// applies. For example, with records at offsets 2 and 5, i = 4 stops with k = 1 and returns the
// record at 2, while i = 1 leaves k = 0 and returns the start state.
TAttributeRecord InForce(TParaMemo& m, int64_t p, int32_t i) {
    const TParagraphsList& s = m.Paragraphs();
    int32_t k = 0;
    while (k < s.AttrCount(p) && s.AttrOffset(p, k) <= i) ++k;
    return k > 0 ? s.Attr(p, k - 1) : *s.StartState(p);
}

// Every character as the colour in force over it ("." none, "k" a rule
// that keeps the text colour, then navy, green, maroon, red, blue), and as
// its style ("." plain, "B" bold, "I" italic); paragraphs joined by "|".
void Marks(TParaMemo& m, std::string& colours, std::string& styles) {
    colours.clear();
    styles.clear();
    for (int64_t p = 0; p < m.GetParagraphCount(); ++p) {
        if (p) {
            colours += '|';
            styles += '|';
        }
        for (int32_t i = 0; i < m.Paragraphs().Length(p); ++i) {
            const TAttributeRecord& r = InForce(m, p, i);
            // A record without stDynamic reads as no colouring in both strings, whatever its
            // colour fields hold.
            if (!(r.Style & stDynamic)) {
                colours += '.';
                styles += '.';
                continue;
            }
            switch (r.TextColor) {
                case -1: colours += 'k'; break;
                case 0x800000: colours += 'n'; break;
                case 0x008000: colours += 'g'; break;
                case 0x000080: colours += 'm'; break;
                case 0x0000FF: colours += 'r'; break;
                case 0xFF0000: colours += 'b'; break;
                // A colour outside the legend becomes '?', so an unexpected colour fails the
                // comparison visibly.
                default: colours += '?'; break;
            }
            // Only one letter goes in per character, and bold is checked before italic, so a
            // record with both bits reads as 'B'.
            styles += (r.Style & stBold) ? 'B' : (r.Style & stItalic) ? 'I' : '.';
        }
    }
}

}  // namespace

// The extension is matched regardless of case ("F.FRM", "Unit1.PAS"), and only from the file
// name's last part, since "dir.pas/none" gets no set-up.
TEST(CodeEditSetup, EachExtensionGetsItsSetup) {
    struct {
        const char* file;
        TLanguageSetup setup;
    } cases[] = {
        {"q.sql", lsSql},      {"a.4gl", ls4gl},      {"a.4gh", ls4gl},       {"a.per", ls4gl},
        {"a.trg", ls4gl},      {"m.bas", lsBasic},    {"F.FRM", lsBasic},     {"Unit1.PAS", lsPascal},
        {"f.dfm", lsPascal},   {"p.dpr", lsPascal},   {"i.inc", lsPascal},    {"u.int", lsPascal},
        {"k.dpk", lsPascal},   {"x.cpp", lsCpp},      {"x.c", lsCpp},         {"x.h", lsCpp},
        {"x.hpp", lsCpp},      {"r.gsr", lsGrep},     {"readme.txt", lsNone}, {"x.hex", lsNone},
        {"dir.pas/none", lsNone}, {"Makefile", lsNone},
    };
    TCodeEdit m(nullptr);
    for (const auto& c : cases) {
        // Each case first switches to the Pascal set-up. This way an lsNone result shows that the
        // second call really turned highlighting off, not that it left an earlier set-up in place.
        m.SetLanguageByExtension("x.pas");
        m.SetLanguageByExtension(c.file);
        EXPECT_EQ(m.GetLanguage(), c.setup) << c.file;
        EXPECT_EQ(m.GetApplyKeyWords(), c.setup != lsNone) << c.file;
        EXPECT_EQ(m.GetApplyStartStopKeys(), c.setup != lsNone) << c.file;
        if (c.setup != lsNone) {
            // These compare addresses: the editor's active lists are the very lists the set-up
            // holds.
            EXPECT_EQ(&m.GetKeywords(), &m.GetSetupKeywords(c.setup)) << c.file;
            EXPECT_EQ(&m.GetStartStopKeys(), &m.GetSetupStartStopKeys(c.setup)) << c.file;
        }
    }
    // The lists as built: word and key counts of every set-up.
    const int words[] = {30, 25, 54, 71, 94, 0};
    // Both tables are indexed by set-up number, in the order the loop below walks them.
    const int keys[] = {3, 4, 2, 4, 4, 1};
    for (int s = 0; s < LanguageSetupCount; ++s) {
        EXPECT_EQ(m.GetSetupKeywords(TLanguageSetup(s)).GetCount(), words[s]) << s;
        EXPECT_EQ(m.GetSetupStartStopKeys(TLanguageSetup(s)).GetCount(), keys[s]) << s;
    }
    // lsNone has no lists of its own, so asking for them throws.
    EXPECT_THROW(m.GetSetupKeywords(lsNone), EListError);
}

TEST(CodeEditSetup, ANewEditorHasItsDefaults) {
    // Built without a parent and never shown, so these are the constructor's values rather than
    // the results of a layout.
    TCodeEdit m(nullptr);
    EXPECT_EQ(m.GetWidth(), 185);
    EXPECT_EQ(m.GetHeight(), 89);
    EXPECT_FALSE(m.GetModified());
    EXPECT_TRUE(m.GetAutoIndent());
    EXPECT_FALSE(m.GetAutoBackUp());
    EXPECT_TRUE(m.GetConvertTabToSpace());
    EXPECT_FALSE(m.GetStaticFormat());
    EXPECT_EQ(m.GetLineBreak(), pbLF);
    EXPECT_EQ(m.GetSeparators(), "\t #()*+-./:;=^{}");
    EXPECT_EQ(m.GetProgressBar(), nullptr);
    EXPECT_EQ(m.GetFileName(), "");
}

TEST(CodeEditSetup, EachSetupColoursItsSample) {
    struct {
        const char* file;
        const char* text;
        const char* colours;
        const char* styles;
    } cases[] = {
        {"q.sql", "select * from t -- note\r\nwhere a='x' /* c\r\nd */ GO help sd Sd2",
         "kkkkkk...kkkk...nnnnnnn|kkkkk...ggg.nnnn|nnnn.rr.bbbb.bb....",
         "BBBBBB...BBBB...IIIIIII|BBBBB.......IIII|IIII.BB.BBBB.BB...."},
        {"a.4gl", "if x then # c\r\nlet s = \"a\" 'b' /* m\r\n*/ end",
         "nn...nnnn.ggg|nnn.....mmm.mmm.gggg|gg.nnn",
         "..........III|................IIII|II...."},
        {"m.bas", "Dim s As String ' note\r\nmsgbox \"hi\"", "nnn...nn........gggggg|nnnnnn.mmmm",
         "......................|..........."},
        {"Unit1.pas", "begin x := 'a'; { c\r\n} (* d *) // e\r\n\tend.",
         "kkkkk......ggg..nnn|n.nnnnnnn.nnnn|.kkk.", "BBBBB...........III|I.IIIIIII.IIII|.BBB."},
        // An unterminated string colours to its line's end only.
        {"Unit1.pas", "s := 'abc\r\nend", ".....gggg|kkk", ".........|BBB"},
        {"x.cpp", "#include <x>\r\nint main() { return 0; } // c\r\n/* a\r\nb */ \"s\"",
         "gggggggggggg|kkk..........kkkkkk......nnnn|nnnn|nnnn.mmm",
         "............|BBB..........BBBBBB......IIII|IIII|IIII...."},
        {"r.gsr", "x.pas: <<Unit1.pas>> (3)", ".......bbbbbbbbbbbbb....", "........................"},
    };
    // Each sample uses a fresh shown editor, with one mark per character and '|' for each
    // paragraph break. For example, in the SQL case "select" reads as six 'k' marks, styled 'B'.
    for (const auto& c : cases) {
        TShownCode t;
        // The set-up is chosen before the text goes in, so the text is coloured as it loads; the
        // last test shows that a later switch needs ReApplyKeywords.
        t.M.SetLanguageByExtension(c.file);
        t.M.SetTextBuf(c.text);
        std::string colours, styles;
        Marks(t.M, colours, styles);
        EXPECT_EQ(colours, c.colours) << c.file << ": " << c.text;
        EXPECT_EQ(styles, c.styles) << c.file << ": " << c.text;
        // An empty result means the paragraph and layout records broke no rule.
        EXPECT_EQ(Integrity(t.M), "");
    }
}

TEST(CodeEditSetup, AGrepResultLinkHasItsContextAndTheHandCursor) {
    TShownCode t;
    t.M.SetLanguageByExtension("found.gsr");
    t.M.SetTextBuf("x: <<Unit1.pas>> 12");
    // "x: " takes offsets 0 to 2, so offset 8 lies inside "<<Unit1.pas>>", which spans offsets 3
    // to 15.
    const TAttributeRecord& link = InForce(t.M, 0, 8);
    EXPECT_EQ(link.Context, 2);
    // The record's Cursor field is narrowed to int16_t before it is compared as a cursor.
    EXPECT_EQ(TCursor(int16_t(link.Cursor)), crHandPoint);
    EXPECT_EQ(link.TextColor, 0xFF0000);
    // A click on the file name reports its context and range; the pointer
    // over it is the hand.
    std::vector<std::string> reported;
    // The handler logs the reported context with the text between start and stop, so one entry
    // shows both.
    t.M.OnContext = [&](TObject*, int16_t context, int64_t start, int64_t stop) {
        reported.push_back(std::to_string(context) + " " + t.M.GetTextRange(start, stop));
    };
    MouseEvent(t.M, QEvent::MouseMove, Cell(8, 0), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(t.M.GetCursor(), crHandPoint);
    Click(t.M, Cell(8, 0));
    // Column 1 is the ':' outside the link; this click must report nothing, which leaves exactly
    // one entry.
    Click(t.M, Cell(1, 0));
    EXPECT_EQ(reported, std::vector<std::string>{"2 <<Unit1.pas>>"});
    MouseEvent(t.M, QEvent::MouseMove, Cell(1, 0), Qt::NoButton, Qt::NoButton);
    // Moving off the link must give up the hand cursor.
    EXPECT_NE(t.M.GetCursor(), crHandPoint);
}

TEST(CodeEditSetup, SwitchingToAnotherExtensionSwitchesHighlightingOff) {
    TShownCode t;
    t.M.SetLanguageByExtension("Unit1.pas");
    t.M.SetTextBuf("begin end");
    t.M.SetLanguageByExtension("notes.txt");
    // Re-colours the current text under the set-up now chosen; with none, all nine characters of
    // "begin end" read as '.'.
    t.M.ReApplyKeywords();
    std::string colours, styles;
    Marks(t.M, colours, styles);
    EXPECT_EQ(colours, ".........");
    t.M.SetLanguageByExtension("Unit1.pas");
    t.M.ReApplyKeywords();
    Marks(t.M, colours, styles);
    // Both words come back as 'k', and the space between them stays uncoloured.
    EXPECT_EQ(colours, "kkkkk.kkk");
}
