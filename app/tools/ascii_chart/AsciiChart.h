// The ASCII chart: a tool window showing 128 characters at a time in an
// 8 by 16 grid, the low page (0 to 127, the control characters by their
// short names) or the high page (128 to 255, Windows-1252). Clicked cells
// collect characters; Enter (or a click, with ClickClose) puts them into
// the active editor as Pascal character constants ("#65" or "#$41") and
// closes the window. Its settings live in an ini file named after the
// program, in the data folder.
//
// The chosen characters are kept as codes, not as text, so that NUL, CR
// and LF can be chosen and inserted like any other; the text box shows
// control characters by their pictures (U+2400 and on).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "components/controls/FntCmb.h"
#include "components/toolbars/ToolbarButtons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

class TParaMemo;

// ---------------------------------------------------------------- what the window computes

// The grid's cell size and page. A point of the window's client area lies
// on the cell at column X div CellWidth and row (Y - 25) div CellHeight.
struct TAsciiGrid {
    int CellWidth = 0;
    int CellHeight = 0;
    int Base = 0;  // 0 or 128
};
// The grid of a client area of this size under a panel and above a status
// bar of these heights.
TAsciiGrid AsciiGridOf(int clientWidth, int clientHeight, int panelHeight, int statusHeight, int base);
// The code shown at column C (0 to 7) and row R (0 to 15).
inline int AsciiCellCode(int base, int column, int row) { return base + column * 16 + row; }
// The code of the cell under a point; -1 off the grid (above it, beside
// it, or when the cells have no size).
int AsciiCodeAt(const TAsciiGrid& grid, int x, int y);

// "NUL" to "US" and "Null" to "Unit Separator" for codes 0 to 31; '' for
// other codes.
std::string AsciiShortName(int code);
std::string AsciiLongName(int code);

// The Pascal constant of one code: "#$" and lower-case hexadecimal digits
// without padding, or "#" and the decimal number.
std::string AsciiConstant(int code, bool hex);
std::string AsciiConstants(const std::vector<int>& codes, bool hex);

// A character of the chart as the text box shows it (UTF-8): control
// characters by their pictures, 128 to 255 as Windows-1252 has them.
std::string AsciiDisplayText(int code);
std::string AsciiDisplayText(const std::vector<int>& codes);
// The codes of what the text box holds: pictures back to their control
// characters, characters Windows-1252 has to its bytes, any other
// character to its own number. Text that is not UTF-8 is read as
// Windows-1252.
std::vector<int> AsciiCodesOfText(const std::string& text);

// The codes as one ini value and back: printable ASCII as it is, "\" as
// "\\", anything else (and a blank at either end, which the ini file
// would lose) as "\xHH", "\uHHHH" or "\UHHHHHH".
std::string EncodeChartCodes(const std::vector<int>& codes);
std::vector<int> DecodeChartCodes(const std::string& value);

// The window's ini file: the program's name with ".INI", in the data folder.
std::string AsciiChartIniName();

// ---------------------------------------------------------------- the window

class TChartUpDown;
class TChartHint;

class TfmAsciiChart : public TForm {
public:
    // IniFileName: where the settings are read and written ('' for
    // AsciiChartIniName()).
    explicit TfmAsciiChart(TComponent* owner, const std::string& iniFileName = std::string());
    ~TfmAsciiChart() override;

    // The editor the characters go to (the main window's active one, made
    // when there is none); null inserts nothing.
    std::function<TParaMemo*()> GetActiveEditor;

    bool AutoClearText = true;
    bool ClickClose = true;

    TPanel* Panel1 = nullptr;
    TToolbarButton* BtnLow = nullptr;
    TToolbarButton* BtnHigh = nullptr;
    TToolbarButton* BtnDec = nullptr;
    TToolbarButton* BtnHex = nullptr;
    TFontCmbBox* FontComboName = nullptr;
    TEdit* FontSizeEdit = nullptr;
    TChartUpDown* FontSizeUpDown = nullptr;
    TEdit* txtChars = nullptr;
    TStatusBar* StatusBar = nullptr;
    TPopupMenu* PopupMenu1 = nullptr;
    TMenuItem* mnuLow = nullptr;
    TMenuItem* mnuHigh = nullptr;
    TMenuItem* mnuInteger = nullptr;
    TMenuItem* mnuHex = nullptr;
    TMenuItem* mnuSize8 = nullptr;
    TMenuItem* mnuSize10 = nullptr;
    TMenuItem* mnuSize12 = nullptr;
    TMenuItem* mnuPalette = nullptr;
    TMenuItem* mnuShowHint = nullptr;
    TMenuItem* mnuHelp = nullptr;
    TTimer* HintTimer = nullptr;

    // The state the window shows.
    int GetFontBase() const { return FFontBase; }
    bool GetShowHex() const { return FShowHex; }
    int GetFontSize() const { return FFontSize; }
    const std::string& GetFontName() const { return FFontName; }
    bool GetShowFontPalette() const { return FShowFontPalette; }
    int GetZoomFontSize() const { return FZoomFontSize; }
    int GetSelectedCode() const { return FSelected; }
    TAsciiGrid Grid() const;

    // The chosen characters; setting them shows them in the text box.
    const std::vector<int>& GetCodes() const { return FCodes; }
    void SetCodes(const std::vector<int>& codes);

    // The controls' and the menu's commands.
    void SetFontBase(int base);
    void SetShowHex(bool hex);
    void SetFontSize(int size);
    void SetFontName(const std::string& name);
    void ToggleFontPalette();
    void FontSizeEditChange(TObject* sender);
    void PopupMenu1Popup(TObject* sender);

    // Puts the chosen characters into the editor as constants (nothing
    // when none are chosen); the text box stays as it is.
    void InsertText();
    // Enter: inserts and closes; Escape closes; F1: the menu's Help.
    void FormKeyDown(TObject* sender, uint16_t& key, TShiftState shift);
    // The zoom hint over the cell of Code, or none (-1).
    void ShowZoomHint(int code);
    bool HintShowing() const { return FHintShowing; }
    const std::string& HintText() const { return FHintText; }
    void HideZoomHint();

    // Writes the settings; with AutoClearText empties the text box.
    void SaveSettings();

protected:
    void Paint() override;
    void Resize() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void DoClose(TCloseAction& action) override;

private:
    void MakeControls();
    void ReadSettings();
    void PressButtons();
    void LayoutPanel();
    void TextChanged();
    void CloseChart();

    std::string FIniFileName;
    int FFontBase = 0;
    int FSelected = -1;
    int FFontSize = 8;
    std::string FFontName = "MS Sans Serif";
    bool FShowFontPalette = true;
    bool FShowHex = false;
    int FCellWidth = 0;
    int FCellHeight = 0;
    bool FHintShowing = false;
    TChartHint* FHintWindow = nullptr;
    int FLastHintCode = -1;
    int FZoomFontSize = 32;
    std::string FHintText;
    std::vector<int> FCodes;
    bool FSettingText = false;
};

// The window once made (kept until the program ends); null before.
extern TfmAsciiChart* fmAsciiChart;

// "Ascii Chart": makes the window on first use, restores it when it is
// minimized and shows it; GetActiveEditor is what it inserts into.
TfmAsciiChart& ShowAsciiChart(TComponent* owner, std::function<TParaMemo*()> getActiveEditor);
