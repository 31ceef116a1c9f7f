// The ASCII chart: the grid's codes and cells, the constants it inserts,
// the text box's characters and the codes behind them, the ini file with
// control characters in the chosen text, insertion into UTF-8 and
// Windows-1252 documents, and the window under real mouse and key events.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "app/tools/ascii_chart/AsciiChart.h"
#include "components/ControlEvents.h"
#include "editor/ParaMemo.h"
#include "platform/core/FileUtils.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FontFaces.h"
#include "platform/ui/Help.h"
#include "support/TempDir.h"

namespace {

using Codes = std::vector<int>;

// AsciiGridOf(400, 360, 21, 19, 0) leaves 360 − 21 − 19 = 320 pixels for 16 rows, so 20 each, and
// 400 / 8 gives 50 per column. A point's code is Base + column * 16 + row. For example, x 120 is
// column 2, and y 25 + 83 is row 4, which gives 2 * 16 + 4 = 36.
TEST(AsciiChartGrid, CodesOfPointsAndCells) {
    // 50 by 20 cells: the grid starts 25 pixels down.
    const TAsciiGrid low = AsciiGridOf(400, 21 + 19 + 320, 21, 19, 0);
    // Every point in the cases below assumes these cell sizes, so a wrong size stops the test here
    // instead of failing each case.
    ASSERT_EQ(low.CellWidth, 50);
    ASSERT_EQ(low.CellHeight, 20);
    // The high page is built directly with the same cell sizes as the low page, but its codes
    // start at 128.
    const TAsciiGrid high{50, 20, 128};
    struct Case {
        TAsciiGrid Grid;
        int X, Y, Code;
    };
    // The corners show the span of a page: (399, 344) is column 7 and row 15, so 7 * 16 + 15 = 127
    // on the low page and 255 on the high one.
    const Case cases[] = {
        {low, 0, 25, 0},      {low, 49, 44, 0},     {low, 50, 25, 16},   {low, 0, 45, 1},
        {low, 399, 344, 127}, {low, 120, 25 + 20 * 4 + 3, 2 * 16 + 4},  {high, 0, 25, 128},
        {high, 399, 344, 255},
        // Off the grid: above it (the panel's bevel), right of it, below it.
        {low, 10, 24, -1},    {low, 10, 0, -1},     {low, 400, 30, -1},  {low, 10, 345, -1},
        {low, -1, 30, -1},
        // Cells of no size (a window made tiny) have no points.
        {TAsciiGrid{0, 20, 0}, 0, 30, -1},          {TAsciiGrid{50, 0, 0}, 10, 25, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(AsciiCodeAt(c.Grid, c.X, c.Y), c.Code) << c.X << "," << c.Y;
    // A window too short for its bevels (30 − 21 − 19 = −10) gets cells 0 high, not negative ones.
    EXPECT_EQ(AsciiGridOf(5, 30, 21, 19, 0).CellHeight, 0);
    // Each cell's middle has the cell's code, on both pages.
    for (const TAsciiGrid& g : {low, high})
        for (int col = 0; col < 8; ++col)
            for (int row = 0; row < 16; ++row)
                ASSERT_EQ(AsciiCodeAt(g, col * 50 + 25, 25 + row * 20 + 10), AsciiCellCode(g.Base, col, row));
}

TEST(AsciiChartGrid, NamesAndConstants) {
    // Only codes 0 to 31 have names; 32 and −1 give an empty string for both the short and the
    // long form.
    EXPECT_EQ(AsciiShortName(0), "NUL");
    EXPECT_EQ(AsciiLongName(0), "Null");
    EXPECT_EQ(AsciiShortName(10), "LF");
    EXPECT_EQ(AsciiLongName(13), "Carriage Return");
    EXPECT_EQ(AsciiShortName(31), "US");
    EXPECT_EQ(AsciiLongName(31), "Unit Separator");
    EXPECT_EQ(AsciiShortName(32), "");
    EXPECT_EQ(AsciiLongName(-1), "");

    struct Case {
        Codes In;
        const char* Dec;
        const char* Hex;
    };
    // Decimal constants are "#n" and hex ones "#$n", in lower case with no padding. A code above
    // 255 is written as its own number, and no codes give an empty string.
    const Case cases[] = {
        {{65, 66}, "#65#66", "#$41#$42"},
        {{10}, "#10", "#$a"},
        {{0, 13, 10}, "#0#13#10", "#$0#$d#$a"},
        {{255, 128}, "#255#128", "#$ff#$80"},
        {{0x416}, "#1046", "#$416"},  // a character Windows-1252 lacks, typed into the box
        {{}, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AsciiConstants(c.In, false), c.Dec);
        EXPECT_EQ(AsciiConstants(c.In, true), c.Hex);
    }
}

// Control codes show as their Control Pictures characters (0 is U+2400, 31 is U+241F, 127 is
// U+2421), and 128 to 255 show as their Windows-1252 characters. AsciiCodesOfText maps each one
// back to its code.
TEST(AsciiChartGrid, TextBoxCharactersAndTheirCodes) {
    const std::pair<int, const char*> shown[] = {
        {0, "\u2400"}, {10, "\u240A"}, {31, "\u241F"}, {32, " "},      {65, "A"},
        {127, "\u2421"}, {128, "€"},  {0x9F, "Ÿ"},     {0xE9, "é"},    {0xFF, "ÿ"},
    };
    for (auto& [code, text] : shown) {
        EXPECT_EQ(AsciiDisplayText(code), text) << code;
        EXPECT_EQ(AsciiCodesOfText(text), Codes{code}) << code;
    }
    Codes all;
    for (int c = 0; c < 256; ++c) all.push_back(c);
    // All 256 codes survive the trip to display text and back, in order.
    EXPECT_EQ(AsciiCodesOfText(AsciiDisplayText(all)), all);
    // Typed beyond Windows-1252: the character's own number.
    EXPECT_EQ(AsciiCodesOfText("Жa"), (Codes{0x416, 'a'}));
    // Bytes that are no UTF-8 are Windows-1252.
    EXPECT_EQ(AsciiCodesOfText("caf\xE9"), (Codes{'c', 'a', 'f', 0xE9}));
}

TEST(AsciiChartGrid, IniValueKeepsEveryCode) {
    struct Case {
        Codes In;
        const char* Value;
    };
    const Case cases[] = {
        {{'A', 'B'}, "AB"},
        {{0, 10, 13}, "\\x00\\x0A\\x0D"},
        {{' ', 'a', ' ', 'b', ' '}, "\\x20a b\\x20"},
        {{'\\', 'x', '4', '1'}, "\\\\x41"},
        {{0xE9, 0x80, 0x416}, "\\xE9\\x80\\u0416"},
        {{'=', ';', '['}, "=;["},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeChartCodes(c.In), c.Value);
        EXPECT_EQ(DecodeChartCodes(c.Value), c.In) << c.Value;
    }
    // A value written by hand: its characters, broken escapes as typed.
    EXPECT_EQ(DecodeChartCodes("é\\q\\x4"), (Codes{0xE9, '\\', 'q', '\\', 'x', '4'}));
}

class AsciiChart : public ::testing::Test {
protected:
    // Home moves into the temporary directory, so the ini lands under it. The empty dialog script
    // logs any prompt to prompts.log.
    void SetUp() override {
        Dir.UseAsHome();
        SetDialogScript("", Dir / "prompts.log");
        ForceDirectories(ExtractFilePath(Ini));
        Memo.SetBounds(0, 0, 200, 100);
    }
    // The chart is destroyed before the dialog script is cleared. The last check holds the rule
    // that hiding or closing the chart leaves the application running.
    void TearDown() override {
        ResetHelp();
        SetHelpFile("");
        Chart.reset();
        ClearDialogScript();
        EXPECT_FALSE(GetApplication().GetTerminated());
    }
    // Each Open builds a fresh chart that reads Ini. Inserts go to Memo through GetActiveEditor.
    TfmAsciiChart& Open() {
        Chart = std::make_unique<TfmAsciiChart>(nullptr, Ini);
        Chart->GetActiveEditor = [this] { return &Memo; };
        return *Chart;
    }
    // A width of 416 gives 416 / 8 = 52 pixels per column, and a height of 360 gives 20 per row.
    // ProcessEvents lets the show and layout finish before any clicks.
    TfmAsciiChart& Shown() {
        TfmAsciiChart& c = Open();
        c.SetBounds(30, 30, 416, 21 + 19 + 320);  // cells of 52 by 20
        c.Show();
        ProcessEvents();
        return c;
    }
    // Events go through Qt's window-system entry point, so they take the same path as real mouse
    // input. Buttons count as held only on a press, and each event gets a timestamp one higher
    // than the last.
    void Mouse(QEvent::Type type, int x, int y, Qt::MouseButton button) {
        QWidget* w = WidgetOf(*Chart);
        static int stamp = 0;
        qt_handleMouseEvent(w->windowHandle(), QPointF(x, y), w->mapToGlobal(QPointF(x, y)),
                            type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton, button, type,
                            Qt::NoModifier, ++stamp);
        ProcessEvents();
    }
    // This inverts the grid's layout. For 'A' (65) on the low page of a shown chart, the column is
    // 4 and the row is 1, so the click lands at x 4 * 52 + 26 = 234 and y 25 + 20 + 10 = 55. The
    // move comes first, so the chart sees the pointer over the cell before the press.
    void Click(int code, Qt::MouseButton button = Qt::LeftButton) {
        const TAsciiGrid g = Chart->Grid();
        const int col = (code - g.Base) / 16, row = (code - g.Base) % 16;
        const int x = col * g.CellWidth + g.CellWidth / 2, y = 25 + row * g.CellHeight + g.CellHeight / 2;
        Mouse(QEvent::MouseMove, x, y, Qt::NoButton);
        Mouse(QEvent::MouseButtonPress, x, y, button);
        Mouse(QEvent::MouseButtonRelease, x, y, button);
    }
    void Key(int key, const QString& text) {
        PressKey(*Chart, key, text);
        ProcessEvents();
    }

    TTempDir Dir;
    const std::string Ini = Dir / "data/brisko/brisko.INI";
    // The program's main form, made first: closing the chart must not end
    // the program.
    TForm Main{nullptr};
    TParaMemo Memo{nullptr};
    // Chart is declared last, so it is destroyed before the Memo its GetActiveEditor points at.
    std::unique_ptr<TfmAsciiChart> Chart;
};

// The font list holds the faces installed here; a stored face that is not
// (the "MS Sans Serif" of a first run, a Windows set-up's "Courier New")
// shows as the installed face of its kind the chart is drawn in, and stays
// stored as it was.
TEST_F(AsciiChart, FontListHoldsTheInstalledFacesAndShowsTheStoredOnesStandIn) {
    // A null Stored means no ini is written, so the chart falls back to its default "MS Sans
    // Serif".
    const struct {
        const char* Stored;  // null: a first run
        const char* Shown;
    } cases[] = {{nullptr, "DejaVu Sans"}, {"Courier New", "DejaVu Sans Mono"}, {"DejaVu Serif", "DejaVu Serif"}};
    for (const auto& k : cases) {
        const std::string stored = k.Stored ? k.Stored : "MS Sans Serif";
        // The first case writes no file, and later cases overwrite the ini with their own face
        // before opening.
        if (k.Stored) {
            ForceDirectories(ExtractFilePath(Ini));
            std::ofstream(Ini, std::ios::binary) << "[ASCII Chart]\nFont Name=" << stored << "\n";
        }
        TfmAsciiChart& c = Open();
        const TStringList& faces = c.FontComboName->GetItems();
        // The list holds exactly the installed faces, without the stored name added when that face
        // is missing.
        EXPECT_EQ(faces.GetCount(), int(EnumFontFaces().size())) << stored;
        EXPECT_GE(faces.IndexOf("DejaVu Sans Mono"), 0) << stored;
        EXPECT_EQ(c.FontComboName->GetFontName(), k.Shown) << stored;
        EXPECT_EQ(c.GetFontName(), stored);
        c.SaveSettings();
        // Saving writes the stored name back unchanged, even though the list shows a different
        // face.
        EXPECT_NE(ReadFileBytes(Ini).find("Font Name=" + stored + "\n"), std::string::npos) << stored;
        // The chart is dropped so that the next case's Open reads that case's file.
        Chart.reset();
    }
}

TEST_F(AsciiChart, SettingsRoundTripWithControlCharacters) {
    {
        TfmAsciiChart& c = Open();
        // A first run: the defaults.
        EXPECT_EQ(c.GetFontSize(), 8);
        EXPECT_EQ(c.GetFontName(), "MS Sans Serif");
        EXPECT_EQ(c.GetFontBase(), 0);
        EXPECT_FALSE(c.GetShowHex());
        EXPECT_TRUE(c.GetShowFontPalette());
        EXPECT_TRUE(c.mnuShowHint->GetChecked());
        EXPECT_TRUE(c.BtnLow->GetDown());
        EXPECT_TRUE(c.BtnDec->GetDown());
        c.SetFontBase(128);
        c.SetShowHex(true);
        c.SetFontSize(12);
        c.ToggleFontPalette();
        c.mnuShowHint->Click();
        // With AutoClearText off, SaveSettings keeps the codes, so the reopened chart can be
        // checked against them.
        c.AutoClearText = false;
        c.SetCodes({0, 'A', 13, 10, ' ', 0xE9, '\\'});
        c.SaveSettings();
    }
    // Keys are written in this fixed order. In the text value, the blank in the middle stays raw,
    // and the trailing backslash is doubled.
    EXPECT_EQ(ReadFileBytes(Ini),
              "[ASCII Chart]\n"
              "Font Size=12\n"
              "Font Name=MS Sans Serif\n"
              "Font Base=128\n"
              "Show Font Palette=0\n"
              "Edit Display Text=\\x00A\\x0D\\x0A \\xE9\\\\\n"
              "Show Hex=1\n"
              "Zoom Font Size=32\n"
              "Show Hint=0\n"
              "AutoClearText=0\n"
              "ClickClose=1\n");
    TfmAsciiChart& c = Open();
    EXPECT_EQ(c.GetCodes(), (Codes{0, 'A', 13, 10, ' ', 0xE9, '\\'}));
    EXPECT_EQ(c.txtChars->GetText(), "\u2400A\u240D\u240A é\\");
    EXPECT_EQ(c.GetFontSize(), 12);
    EXPECT_EQ(c.GetFontBase(), 128);
    EXPECT_TRUE(c.BtnHigh->GetDown());
    EXPECT_TRUE(c.BtnHex->GetDown());
    EXPECT_FALSE(c.GetShowFontPalette());
    EXPECT_FALSE(c.FontComboName->GetVisible());
    // With the font palette hidden, the text box sits at the left edge.
    EXPECT_EQ(c.txtChars->GetLeft(), 0);
    EXPECT_FALSE(c.mnuShowHint->GetChecked());
    // With AutoClearText the box is emptied after the settings are written.
    c.AutoClearText = true;
    c.SaveSettings();
    EXPECT_TRUE(c.GetCodes().empty());
    EXPECT_NE(ReadFileBytes(Ini).find("Edit Display Text=\\x00A"), std::string::npos);
}

TEST_F(AsciiChart, InsertsConstantsIntoUtf8AndWindows1252Documents) {
    struct Case {
        TTextEncoding Encoding;
        const char* Text;  // the document's bytes; the caret after Caret bytes
        int Caret;
        bool Hex;
        const char* After;
    };
    // The caret sits after the 5 bytes of "s := ", so the constants go in before the é. In the
    // Windows-1252 document, the é is a single byte 0xE9 that must stay as it is.
    const Case cases[] = {
        {teUtf8, "s := é;", 5, false, "s := #0#10#13#128#233#65é;"},
        {teUtf8, "s := é;", 5, true, "s := #$0#$a#$d#$80#$e9#$41é;"},
        {teWin1252, "s := \xE9;", 5, false, "s := #0#10#13#128#233#65\xE9;"},
        {teWin1252, "s := \xE9;", 5, true, "s := #$0#$a#$d#$80#$e9#$41\xE9;"},
    };
    for (const Case& k : cases) {
        Memo.SetEncoding(k.Encoding);
        Memo.SetTextBuf(k.Text);
        Memo.SetSelStart(k.Caret);
        TfmAsciiChart& c = Open();
        c.SetShowHex(k.Hex);
        c.SetCodes({0, 10, 13, 128, 233, 65});
        c.InsertText();
        EXPECT_EQ(Memo.GetTextBuf(), k.After);
        // Inserting leaves the document's encoding and the chart's codes unchanged.
        EXPECT_EQ(Memo.GetEncoding(), k.Encoding);
        EXPECT_EQ(c.GetCodes().size(), 6u);  // the box stays as it is
    }
    // The selection is replaced; nothing chosen inserts nothing.
    Memo.SetEncoding(teUtf8);
    // Selecting 2 bytes of "abc" and inserting "!" replaces "ab" with "#33", giving "#33c".
    Memo.SetTextBuf("abc");
    Memo.SetSelStart(0);
    Memo.SetSelLength(2);
    Chart->SetShowHex(false);
    Chart->SetCodes({'!'});
    Chart->InsertText();
    EXPECT_EQ(Memo.GetTextBuf(), "#33c");
    // With no codes, InsertText leaves the document as it was.
    Chart->SetCodes({});
    Chart->InsertText();
    EXPECT_EQ(Memo.GetTextBuf(), "#33c");
}

TEST_F(AsciiChart, ClicksCollectCharactersAndEnterInsertsThem) {
    Memo.SetTextBuf("");
    TfmAsciiChart& c = Shown();
    // With ClickClose off, a click adds its code to the box instead of inserting at once.
    c.ClickClose = false;
    Click('A');
    Click(0);
    bool menuShown = false;
    // The hook closes the menu as soon as it opens, so the right click returns. The codes then
    // show that the right click added nothing.
    WhenMenuShows([&](QMenu* menu) {
        menuShown = true;
        menu->close();
    });
    Click(10, Qt::RightButton);  // the menu, no character
    EXPECT_TRUE(menuShown);
    EXPECT_EQ(c.GetCodes(), (Codes{'A', 0}));
    EXPECT_EQ(c.txtChars->GetText(), "A\u2400");
    // After the switch to the high page, a cell's code is 128 + column * 16 + row, and Click works
    // it out from Grid().Base.
    c.SetFontBase(128);
    ProcessEvents();
    Click(0xE9);
    EXPECT_EQ(c.GetCodes(), (Codes{'A', 0, 0xE9}));
    EXPECT_EQ(c.GetSelectedCode(), 0xE9);
    // Typed into the box, a character joins the codes.
    c.txtChars->SetText(c.txtChars->GetText() + "€");
    EXPECT_EQ(c.GetCodes(), (Codes{'A', 0, 0xE9, 0x80}));
    c.SetFocus();
    ProcessEvents();
    // Enter inserts the codes, hides the chart and clears the box, because AutoClearText is on by
    // default. It also writes the ini.
    Key(Qt::Key_Return, "\r");
    EXPECT_EQ(Memo.GetTextBuf(), "#65#0#233#128");
    EXPECT_FALSE(c.GetVisible());
    EXPECT_TRUE(c.GetCodes().empty());  // AutoClearText
    EXPECT_TRUE(FileExists(Ini));
}

TEST_F(AsciiChart, AClickWithClickCloseInsertsAndCloses) {
    Memo.SetTextBuf("x");
    Memo.SetSelStart(1);
    TfmAsciiChart& c = Shown();
    c.SetShowHex(true);
    // ClickClose is on by default, so a single click inserts that one code, here 13 in hex as
    // "#$d", and hides the chart.
    Click(13);
    EXPECT_EQ(Memo.GetTextBuf(), "x#$d");
    EXPECT_FALSE(c.GetVisible());
}

TEST_F(AsciiChart, EscapeAndAnEmptyBoxInsertNothing) {
    Memo.SetTextBuf("x");
    TfmAsciiChart& c = Shown();
    c.SetCodes({'A'});
    c.txtChars->SetFocus();
    ProcessEvents();
    // Escape hides the chart and inserts nothing, even with a code in the box.
    Key(Qt::Key_Escape, "\x1b");
    EXPECT_FALSE(c.GetVisible());
    EXPECT_EQ(Memo.GetTextBuf(), "x");
    c.Show();
    c.SetFocus();
    ProcessEvents();
    // F1 is the menu's Help: the help window on the chart's page, the chart
    // left open.
    SetHelpFile(BRISKO_BINARY_DIR "/Brisko.hlp");
    Key(Qt::Key_F1, "");
    const THelpWindowState help = GetHelpWindowState();
    EXPECT_TRUE(help.Visible);
    EXPECT_NE(help.Page.find("/tool-ascii-chart.html"), std::string::npos) << help.Page;
    // The log being absent or empty shows that F1 raised no dialog.
    EXPECT_FALSE(FileExists(Dir / "prompts.log") && !ReadFileBytes(Dir / "prompts.log").empty());
    EXPECT_TRUE(c.GetVisible());
    c.SetCodes({});
    c.SetFocus();
    ProcessEvents();
    // Enter with an empty box still hides the chart, and the document is unchanged.
    Key(Qt::Key_Return, "\r");
    EXPECT_FALSE(c.GetVisible());
    EXPECT_EQ(Memo.GetTextBuf(), "x");
}

TEST_F(AsciiChart, HintsNameTheControlCharactersOnTheLowPageOnly) {
    TfmAsciiChart& c = Shown();
    // On the low page a control code's hint is its long name. Any other code, on either page,
    // shows the character itself.
    c.ShowZoomHint(10);
    EXPECT_EQ(c.HintText(), "Linefeed");
    EXPECT_EQ(c.StatusBar->GetSimpleText(), "Linefeed");
    EXPECT_TRUE(c.HintShowing());
    c.ShowZoomHint('A');
    EXPECT_EQ(c.HintText(), "A");
    c.SetFontBase(128);
    c.ShowZoomHint(0xE9);
    EXPECT_EQ(c.HintText(), "é");
    // Without "Show Hint" only the status bar shows it.
    c.mnuShowHint->Click();
    c.ShowZoomHint(0xC8);
    EXPECT_FALSE(c.HintShowing());
    EXPECT_EQ(c.StatusBar->GetSimpleText(), "È");
    c.HideZoomHint();
    EXPECT_FALSE(c.HintShowing());
}

TEST_F(AsciiChart, TheWindowKeepsItsSmallestSize) {
    TfmAsciiChart& c = Shown();
    // Asking for 100 by 100 leaves the window at its smallest size of 400 by 331, where the cells
    // still have height.
    c.SetBounds(30, 30, 100, 100);
    ProcessEvents();
    EXPECT_EQ(c.GetWidth(), 400);
    EXPECT_EQ(c.GetHeight(), 331);
    EXPECT_GT(c.Grid().CellHeight, 0);
}

TEST_F(AsciiChart, FontSizeBoxTakesOnlySizesWithinRange) {
    TfmAsciiChart& c = Shown();
    // Each typed text is checked against the size before it. "25", "ab" and "5" are refused, so 8
    // stays. An empty box keeps 12, while 12 and 20 are accepted.
    const std::pair<const char*, int> typed[] = {{"25", 8}, {"ab", 8}, {"5", 8}, {"12", 12}, {"", 12}, {"20", 20}};
    for (auto& [text, size] : typed) {
        c.FontSizeEdit->SetText(text);
        EXPECT_EQ(c.GetFontSize(), size) << text;
    }
    // The menu's size item sets the size and writes it into the box.
    c.mnuSize10->Click();
    EXPECT_EQ(c.GetFontSize(), 10);
    EXPECT_EQ(c.FontSizeEdit->GetText(), "10");
    // Opening the popup checks the items that match the current state: size 10, the low page and
    // decimal output.
    c.PopupMenu1Popup(nullptr);
    EXPECT_TRUE(c.mnuSize10->GetChecked());
    EXPECT_FALSE(c.mnuSize8->GetChecked());
    EXPECT_TRUE(c.mnuLow->GetChecked());
    EXPECT_TRUE(c.mnuInteger->GetChecked());
}

}  // namespace
