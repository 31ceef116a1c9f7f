// The character map: its cells, the text a choice puts into a UTF-8 and a
// Windows-1252 document, the editor taking the map's font, and the Special
// Character command showing the map modally.
#include "EditHostFixture.h"
#include "app/tools/character_map/CharGrid.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/FontFaces.h"
#include "platform/ui/Screen.h"

namespace {

class CharMap : public EditFixture {
protected:
    void Choose(TFrmCharMap& map, int code) {
        int col = 0, row = 0;
        CharMapCell(code, col, row);
        map.StringGrid1->SetCol(col);
        map.StringGrid1->SetRow(row);
    }
};

TEST_F(CharMap, CellsHoldTheCharacters32To255) {
    TFrmCharMap map(nullptr, *Host);
    EXPECT_EQ(map.StringGrid1->GetColCount(), 32);
    EXPECT_EQ(map.StringGrid1->GetRowCount(), 7);
    EXPECT_EQ(map.StringGrid1->GetCells(0, 0), " ");
    EXPECT_EQ(map.StringGrid1->GetCells(1, 0), "!");
    EXPECT_EQ(map.Label2->GetCaption(), " ");  // the first cell is current
    EXPECT_EQ(map.StringGrid1->GetCells(31, 6), "\xC3\xBF");   // 255, ÿ
    EXPECT_EQ(map.StringGrid1->GetCells(0, 3), "\xE2\x82\xAC");  // 128, the euro sign
    EXPECT_EQ(map.StringGrid1->GetCells(29, 3), "");             // 157 is no character
    EXPECT_EQ(CharMapCode(31, 6), 255);
    EXPECT_EQ(CharMapCode(32, 0), -1);
    // The preview shows the chosen cell.
    Choose(map, 'Q');
    EXPECT_EQ(map.Label2->GetCaption(), "Q");
    EXPECT_EQ(map.Label2->GetFont().GetSize(), 12);
}

// The font box lists the scalable faces installed here and shows the face
// the map is drawn in: the installed stand-in for its "Courier New", which
// the grid, the preview and, on inserting, the editor take.
TEST_F(CharMap, FontBoxShowsTheInstalledFaceTheMapIsDrawnIn) {
    TFrmCharMap map(nullptr, *Host);
    int scalable = 0;
    for (const TFontFace& f : EnumFontFaces()) scalable += (f.FontType & TRUETYPE_FONTTYPE) != 0;
    EXPECT_GT(scalable, 0);
    EXPECT_EQ(map.FontCmbBox1->GetItems().GetCount(), scalable);
    EXPECT_EQ(map.FontCmbBox1->GetFontName(), "DejaVu Sans Mono");
    EXPECT_EQ(map.GetMapFont(), "DejaVu Sans Mono");
    EXPECT_EQ(map.StringGrid1->GetFont().GetName(), "DejaVu Sans Mono");
    EXPECT_EQ(map.Label2->GetFont().GetName(), "DejaVu Sans Mono");
    Ed().SetTextBuf("x");
    map.InsertCharacter();
    EXPECT_EQ(Ed().GetFont().GetName(), "DejaVu Sans Mono");
}

TEST_F(CharMap, TheChosenCharacterInTheDocumentsEncoding) {
    struct {
        int Code;
        const char* Utf8;    // what a UTF-8 document gets
        const char* Win1252;  // what a Windows-1252 document gets
    } cases[] = {
        {'A', "A", "A"},
        {' ', " ", " "},
        {0x80, "\xE2\x82\xAC", "\x80"},
        {0x99, "\xE2\x84\xA2", "\x99"},
        {0xE9, "\xC3\xA9", "\xE9"},
        {0xFF, "\xC3\xBF", "\xFF"},
        {0x9D, "", ""},  // no character: a beep, nothing put in
    };
    TFrmCharMap map(nullptr, *Host);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Code);
        for (bool utf8 : {true, false}) {
            // The Windows-1252 document holds a byte that is no UTF-8.
            Ed().SetTextBuf(utf8 ? "<x>" : "<x>\xE4");
            ASSERT_EQ(Ed().GetEncoding(), utf8 ? teUtf8 : teWin1252);
            Ed().SetSelStart(1);
            Ed().SetSelLength(1);
            Ed().GetFont().SetName("Other");
            const int beeps = GetBeepCount();
            Choose(map, c.Code);
            map.InsertCharacter();
            const std::string inserted = utf8 ? c.Utf8 : c.Win1252;
            EXPECT_EQ(Ed().GetTextBuf(), (inserted.empty() ? "<x>" : "<" + inserted + ">") + (utf8 ? "" : "\xE4"));
            EXPECT_EQ(GetBeepCount() - beeps, inserted.empty() ? 1 : 0);
            EXPECT_EQ(Ed().GetFont().GetName(), inserted.empty() ? "Other" : map.GetMapFont());
        }
    }
}

TEST_F(CharMap, DoubleClickInsertsAndStaysOkInsertsAndCloses) {
    Put("a|b");
    // The map is made and shown by the command; it is answered from
    // inside its modal loop.
    TTimer answer(nullptr);
    answer.SetInterval(1);
    int doubleClicks = 0;
    answer.OnTimer = [&](TObject*) {
        auto* map = dynamic_cast<TFrmCharMap*>(Host->Form.FindComponent("FrmCharMap"));
        if (!map || !map->GetVisible()) return;
        if (doubleClicks++ == 0) {
            Choose(*map, 'x');
            map->StringGrid1->OnDblClick(map->StringGrid1);
            EXPECT_TRUE(map->GetVisible());
            return;
        }
        answer.SetEnabled(false);
        Choose(*map, 'y');
        map->BtnOK->Click();
    };
    answer.SetEnabled(true);
    Cmds->SpecialCharacter();
    EXPECT_EQ(Marked(), "axy|b");
    EXPECT_EQ(Host->Form.FindComponent("FrmCharMap"), nullptr);
    Ed().Undo();
    EXPECT_EQ(PlainText(), "axb");
}

}  // namespace
