/*
 * Runs the ASCII chart tool window: free functions compute the grid's geometry, the
 * control-character names, the Pascal constants and the two text forms of the chosen codes (the
 * text box's and the ini file's), and TfmAsciiChart builds its controls in code and uses them. The
 * chosen characters live in FCodes; SetCodes copies them into txtChars under FSettingText, and
 * TextChanged reads typed edits back. The constructor must call MakeControls before ReadSettings,
 * because reading writes into txtChars and mnuShowHint. Clicks and Enter add codes and insert them
 * through GetActiveEditor, the mouse moving over cells drives the zoom hint, and DoClose writes
 * the settings back.
 */
#include "app/tools/ascii_chart/AsciiChart.h"

#include <algorithm>

#include "app/EditCommands.h"
#include "components/shell/verinfo/VersionResource.h"
#include "editor/ParaMemo.h"
#include "platform/core/FileUtils.h"
#include "platform/core/IniFiles.h"
#include "platform/core/MessageBoxes.h"
#include "platform/core/Paths.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Help.h"
#include "platform/ui/TopLevelWindows.h"
#include "platform/ui/WindowServices.h"

// The one chart window that ShowAsciiChart reuses; the destructor nulls it only when it points at
// the window being destroyed.
TfmAsciiChart* fmAsciiChart = nullptr;

namespace {

// Indexed by control code 0 to 31; Paint draws these in the low page's first 32 cells.
const char* const ShortNames[32] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "TAB", "LF",
                                    "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
                                    "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
// Same indexing as ShortNames; ShowZoomHint puts these in the status bar and hint for a hovered
// control character.
const char* const LongNames[32] = {
    "Null",           "Start of Header",  "Start of Text",    "End of Text",      "End of Transmission",
    "Enquiry",        "Acknowledgement",  "Bell",             "Backspace",        "Horizontal Tab",
    "Linefeed",       "Vertical Tab",     "Form Feed",        "Carriage Return",  "Shift Out",
    "Shift in",       "Delete",           "Device Control 1", "Device Control 2", "Device Control 3",
    "Device Control 4", "Negative Acknowledge", "Synchronize", "End Block",       "Cancel",
    "End Message",    "Sub",              "Escape",           "Form Separator",   "Group Separator",
    "Record Separator", "Unit Separator"};

// The ini section that holds every setting ReadSettings and SaveSettings touch.
const char* const Section = "ASCII Chart";
// Where the grid starts below the top of the client area, and the offsets
// of the cells' numbers and characters within it.
const int GridTop = 25;
// Height of the top panel and of each control on it; Paint also draws the panel's divider lines at
// one and two pixels below it.
const int PanelHeight = 21;
// The text box's left edge while the font palette shows; LayoutPanel moves it to 0 when the
// palette is hidden.
const int TextBoxLeft = 284;
// Used for the small cell numbers, the short control names and the hint of a named cell, whatever
// face the user chose.
const char* const CellFontName = "MS Sans Serif";

// One code point as its UTF-8 bytes, built through AppendUtf8.
std::string Utf8Of(uint32_t c) {
    std::string out;
    AppendUtf8(out, c);
    return out;
}

// The characters of valid UTF-8 text, each as its bytes.
std::vector<std::string> Utf8Characters(const std::string& text) {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte alone gives the length: below 0x80 one byte, below 0xE0 two, below 0xF0
        // three, otherwise four; e.g. the bytes C3 A9 start with C3, below E0, so they form one
        // two-byte character.
        const size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

// Only the first code point counts; NextCodePoint advances a local index that is then dropped.
uint32_t CodePointOf(const std::string& utf8) {
    size_t i = 0;
    return NextCodePoint(utf8, i);
}

// -1 marks a character that is not a hex digit; DecodeChartCodes then keeps the escape as plain
// text.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// ---------------------------------------------------------------- what the window computes

TAsciiGrid AsciiGridOf(int clientWidth, int clientHeight, int panelHeight, int statusHeight, int base) {
    // Integer division into 8 columns and 16 rows, clamped at 0; e.g. a 400 by 331 client area,
    // panel 21, status 19: cells 50 wide and (331 - 40) / 16 = 18 high.
    TAsciiGrid g;
    g.CellWidth = std::max(clientWidth / 8, 0);
    g.CellHeight = std::max((clientHeight - panelHeight - statusHeight) / 16, 0);
    g.Base = base;
    return g;
}

int AsciiCodeAt(const TAsciiGrid& grid, int x, int y) {
    // Cells without a size (a window made tiny or minimized) have no
    // point on them; neither has the strip above the grid.
    if (grid.CellWidth <= 0 || grid.CellHeight <= 0 || x < 0 || y < GridTop) return -1;
    // E.g. cells 50 by 18 and the point (120, 70): column 2, row (70 - 25) / 18 = 2, so the code
    // is Base + 2 * 16 + 2, 34 on the low page.
    const int column = x / grid.CellWidth, row = (y - GridTop) / grid.CellHeight;
    // The pixels left over from the division, right of or below the 8 by 16 block, give -1.
    if (column >= 8 || row >= 16) return -1;
    return AsciiCellCode(grid.Base, column, row);
}

// Empty outside 0 to 31, so callers use these only for the low page's named cells.
std::string AsciiShortName(int code) { return code >= 0 && code < 32 ? ShortNames[code] : ""; }
std::string AsciiLongName(int code) { return code >= 0 && code < 32 ? LongNames[code] : ""; }

// E.g. 65 gives "#65" or "#$41"; 10 in hex gives "#$a", since a width of 1 pads nothing and
// LowerCase lowers the digit.
std::string AsciiConstant(int code, bool hex) {
    if (!hex) return "#" + IntToStr(code);
    return "#$" + LowerCase(IntToHex(uint64_t(code), 1));
}

// Joined with nothing between, e.g. {13, 10} in hex gives "#$d#$a", which Pascal reads as one
// string of two characters.
std::string AsciiConstants(const std::vector<int>& codes, bool hex) {
    std::string out;
    for (int c : codes) out += AsciiConstant(c, hex);
    return out;
}

// 0 to 31 map into the Control Pictures block at U+2400 plus the code, so 10 shows as U+240A; 127
// shows as U+2421; 32 to 255 as the character Windows-1252 has for that byte; higher codes as
// themselves; a negative code shows nothing.
std::string AsciiDisplayText(int code) {
    if (code < 0) return "";
    if (code < 32) return Utf8Of(0x2400 + uint32_t(code));
    if (code == 127) return Utf8Of(0x2421);
    if (code < 256) return Win1252ToUtf8(std::string(1, char(code)));
    return Utf8Of(uint32_t(code));
}

std::string AsciiDisplayText(const std::vector<int>& codes) {
    std::string out;
    for (int c : codes) out += AsciiDisplayText(c);
    return out;
}

// Text that is not UTF-8 becomes one code per byte. Valid text is read character by character,
// each tried in order: a control picture gives 0 to 31, U+2421 gives 127, a character with a
// single Windows-1252 byte gives that byte (so "A" gives 65), anything else its own code point.
std::vector<int> AsciiCodesOfText(const std::string& text) {
    std::vector<int> codes;
    if (!IsValidUtf8(text)) {
        for (char c : text) codes.push_back(static_cast<unsigned char>(c));
        return codes;
    }
    for (const std::string& ch : Utf8Characters(text)) {
        const uint32_t cp = CodePointOf(ch);
        std::string byte;
        if (cp >= 0x2400 && cp < 0x2420) codes.push_back(int(cp - 0x2400));
        else if (cp == 0x2421) codes.push_back(127);
        else if (Utf8ToWin1252(ch, byte) && byte.size() == 1) codes.push_back(static_cast<unsigned char>(byte[0]));
        else codes.push_back(int(cp));
    }
    return codes;
}

// Inverse of DecodeChartCodes. E.g. {65, 32, 66} gives "A B", while {32, 65, 32} gives "\x20A\x20"
// because a blank at either end is escaped; the backslash is doubled so typed text such as "\x41"
// comes back as four characters, not one. Negative codes are left out.
std::string EncodeChartCodes(const std::vector<int>& codes) {
    std::string out;
    for (size_t i = 0; i < codes.size(); ++i) {
        const int c = codes[i];
        // True only for a blank that is the first or the last code.
        const bool endBlank = c == ' ' && (i == 0 || i + 1 == codes.size());
        if (c == '\\') out += "\\\\";
        else if (c > 32 && c < 127) out += char(c);
        else if (c == ' ' && !endBlank) out += ' ';
        else if (c >= 0 && c < 256) out += "\\x" + IntToHex(uint64_t(c), 2);
        else if (c > 0 && c < 0x10000) out += "\\u" + IntToHex(uint64_t(c), 4);
        else if (c > 0) out += "\\U" + IntToHex(uint64_t(c), 6);
    }
    return out;
}

// Plain runs between escapes go through AsciiCodesOfText, so a hand-edited value reads as the text
// box would read it; flushing before each escape keeps the order, e.g. "A\x0D\x0AB" gives 65, 13,
// 10, 66.
std::vector<int> DecodeChartCodes(const std::string& value) {
    std::vector<int> codes;
    std::string plain;  // text between escapes, read as the text box's
    auto flush = [&] {
        for (int c : AsciiCodesOfText(plain)) codes.push_back(c);
        plain.clear();
    };
    for (size_t i = 0; i < value.size(); ++i) {
        // A lone trailing backslash, an unknown letter, too few digits or a non-hex digit all fall
        // through, and the backslash is kept as ordinary text.
        if (value[i] == '\\' && i + 1 < value.size()) {
            const char kind = value[i + 1];
            const size_t digits = kind == 'x' ? 2 : kind == 'u' ? 4 : kind == 'U' ? 6 : 0;
            if (kind == '\\') {
                flush();
                codes.push_back('\\');
                ++i;
                continue;
            }
            // Every digit must lie inside the value: "\x4" at its end is too short and stays
            // literal.
            if (digits && i + 2 + digits <= value.size()) {
                int v = 0;
                bool ok = true;
                for (size_t d = 0; d < digits && ok; ++d) {
                    const int h = HexValue(value[i + 2 + d]);
                    ok = h >= 0;
                    v = v * 16 + h;
                }
                if (ok) {
                    flush();
                    codes.push_back(v);
                    // Skips the kind letter and the digits; the loop's own increment skips the
                    // backslash.
                    i += 1 + digits;
                    continue;
                }
            }
        }
        plain += value[i];
    }
    flush();
    return codes;
}

// E.g. a program file "Editor.exe" gives DataFile("Editor.INI").
std::string AsciiChartIniName() { return DataFile(ChangeFileExt(ExtractFileName(RunningProgramName()), ".INI")); }

// ---------------------------------------------------------------- small parts of the window

// The up-down beside the size box: its upper half steps up, its lower half
// down, within Min and Max.
class TChartUpDown : public TCustomControl {
public:
    explicit TChartUpDown(TComponent* owner) : TCustomControl(owner) {}
    // The same 6 to 20 range that SetFontSize and FontSizeEditChange accept.
    int Min = 6;
    int Max = 20;
    int GetPosition() const { return FPosition; }
    // Clamped into Min to Max; unlike a press, this never fires OnChanging, so code that sets it
    // gets no echo back.
    void SetPosition(int value) {
        value = std::clamp(value, Min, Max);
        if (value == FPosition) return;
        FPosition = value;
    }
    // The position changed by a press.
    TNotifyEvent OnChanging;

protected:
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override {
        TCustomControl::MouseDown(button, shift, x, y);
        if (button != mbLeft) return;
        const int old = FPosition;
        // The upper half adds one and the lower half takes one; at Max a press in the upper half
        // changes nothing and fires no event.
        SetPosition(FPosition + (y < GetHeight() / 2 ? 1 : -1));
        if (FPosition != old && OnChanging) OnChanging(this);
    }
    void Paint() override {
        TCanvas& c = GetCanvas();
        c.GetBrush().SetColor(clBtnFace);
        c.FillRect(GetClientRect());
        const int w = GetWidth(), h = GetHeight(), mid = h / 2;
        c.GetPen().SetColor(clBtnShadow);
        c.MoveTo(0, mid);
        c.LineTo(w, mid);
        c.FrameRect(GetClientRect());
        // Two small arrows, drawn as rows of shrinking lines.
        c.GetPen().SetColor(clBtnText);
        // Rows 1, 3 and 5 pixels wide, centred: the upper arrow widens downward so it points up,
        // the lower one widens upward so it points down.
        for (int i = 0; i < 3; ++i) {
            c.MoveTo(w / 2 - i, mid / 2 - 1 + i);
            c.LineTo(w / 2 + i + 1, mid / 2 - 1 + i);
            c.MoveTo(w / 2 - i, mid + mid / 2 + 1 - i);
            c.LineTo(w / 2 + i + 1, mid + mid / 2 + 1 - i);
        }
    }

private:
    // Matches FFontSize's default; the constructor then sets it from the read settings.
    int FPosition = 8;
};

// The zoom hint: a small window without a frame that shows one text.
class TChartHint : public TCustomControl {
public:
    explicit TChartHint(TComponent* owner) : TCustomControl(owner) { FColor = clInfoBk; }
    std::string Text;
    // Windows-1252 for a single chart byte, UTF-8 for a long name; ShowZoomHint sets it before
    // each show.
    TTextEncoding Encoding = teUtf8;

protected:
    void Paint() override {
        TCanvas& c = GetCanvas();
        c.SetFont(GetFont());
        c.SetEncoding(Encoding);
        c.GetBrush().SetColor(clInfoBk);
        c.FillRect(GetClientRect());
        c.GetPen().SetColor(clBlack);
        c.FrameRect(GetClientRect());
        c.GetBrush().SetStyle(bsClear);
        const TSize size = c.TextExtent(Text);
        // Centred in the window, which ShowZoomHint makes 12 pixels wider and 8 higher than the
        // text.
        c.TextOut((GetWidth() - size.cx) / 2, (GetHeight() - size.cy) / 2, Text);
        c.GetBrush().SetStyle(bsSolid);
    }
};

// ---------------------------------------------------------------- the window

TfmAsciiChart::TfmAsciiChart(TComponent* owner, const std::string& iniFileName)
    : TForm(owner), FIniFileName(iniFileName) {
    // MakeControls has to come before ReadSettings and PressButtons, which use the controls it
    // makes.
    SetName("fmAsciiChart");
    SetCaption("ASCII Chart");
    SetHelpKeyword("ASCII Chart");
    SetBounds(100, 100, 416, 358);
    SetConstraints({400, 331});
    MakeControls();
    ReadSettings();
    PressButtons();
    FontSizeUpDown->SetPosition(FFontSize);
    FontSizeEdit->SetText(IntToStr(FFontSize));
    // A stored face this machine lacks ("MS Sans Serif" of a Windows
    // set-up) shows in the list as the face drawn in its place; the stored
    // name stays until another face is chosen.
    if (!SameText(FontComboName->GetFontName(), FFontName)) {
        // The handler is detached while the face is set, so the substituted face does not
        // overwrite FFontName through SetFontName.
        const TNotifyEvent chosen = FontComboName->OnChange;
        FontComboName->OnChange = nullptr;
        FontComboName->SetFontName(FFontName);
        FontComboName->OnChange = chosen;
    }
    txtChars->GetFont().SetName(FFontName);
    // The stored palette setting is applied by toggling it from its
    // opposite.
    FShowFontPalette = !FShowFontPalette;
    ToggleFontPalette();
}

// The hint window was made without an owner, so this window deletes it.
TfmAsciiChart::~TfmAsciiChart() {
    if (fmAsciiChart == this) fmAsciiChart = nullptr;
    delete FHintWindow;
}

void TfmAsciiChart::MakeControls() {
    // The panel is aligned to the top and the status bar to the bottom; the grid is painted on the
    // form between them.
    Panel1 = new TPanel(this);
    Panel1->SetName("Panel1");
    Panel1->SetParent(this);
    Panel1->SetHeight(PanelHeight);
    SetAlign(Panel1, alTop);

    // Low and High share group 1, Dec and Hex group 2, so each pair acts as a radio pair;
    // PressButtons sets which one is down.
    auto button = [this](const char* name, const char* caption, int left, int group) {
        auto* b = new TToolbarButton(this);
        b->SetName(name);
        b->SetParent(Panel1);
        b->SetBounds(left, 0, 30, PanelHeight);
        b->SetCaption(caption);
        b->SetGroupIndex(group);
        b->SetFlat(false);
        b->SetDisplayMode(dmTextOnly);
        return b;
    };
    BtnLow = button("BtnLow", "&Low", 0, 1);
    BtnHigh = button("BtnHigh", "&High", 30, 1);
    BtnDec = button("BtnDec", "&Dec", 62, 2);
    BtnHex = button("BtnHex", "He&x", 92, 2);
    BtnLow->OnClick = [this](TObject*) { SetFontBase(0); };
    BtnHigh->OnClick = [this](TObject*) { SetFontBase(128); };
    BtnDec->OnClick = [this](TObject*) { SetShowHex(false); };
    BtnHex->OnClick = [this](TObject*) { SetShowHex(true); };

    FontComboName = new TFontCmbBox(this);
    FontComboName->SetName("FontComboName");
    FontComboName->SetParent(Panel1);
    FontComboName->SetBounds(124, 0, 116, PanelHeight);
    FontComboName->SetDropDownCount(15);
    FontComboName->OnChange = [this](TObject*) { SetFontName(FontComboName->GetFontName()); };

    FontSizeEdit = new TEdit(this);
    FontSizeEdit->SetName("FontSizeEdit");
    FontSizeEdit->SetParent(Panel1);
    FontSizeEdit->SetBounds(240, 0, 25, PanelHeight);
    FontSizeEdit->SetMaxLength(2);
    // Replaced by the constructor with the size read from the settings.
    FontSizeEdit->SetText("6");
    FontSizeEdit->OnChange = [this](TObject* s) { FontSizeEditChange(s); };
    FontSizeUpDown = new TChartUpDown(this);
    FontSizeUpDown->SetName("FontSizeUpDown");
    FontSizeUpDown->SetParent(Panel1);
    FontSizeUpDown->SetBounds(265, 0, 15, PanelHeight);
    // SetFontSize ignores a size equal to the current one, so the new size is applied once whether
    // or not the edit's change handler runs first.
    FontSizeUpDown->OnChanging = [this](TObject*) {
        FontSizeEdit->SetText(IntToStr(FontSizeUpDown->GetPosition()));
        SetFontSize(FontSizeUpDown->GetPosition());
    };

    txtChars = new TEdit(this);
    txtChars->SetName("txtChars");
    txtChars->SetParent(Panel1);
    txtChars->SetBounds(TextBoxLeft, 0, 122, PanelHeight);
    txtChars->OnChange = [this](TObject*) { TextChanged(); };

    StatusBar = new TStatusBar(this);
    StatusBar->SetName("StatusBar");
    StatusBar->SetParent(this);
    StatusBar->SetHeight(19);
    StatusBar->SetSimplePanel(true);
    SetAlign(StatusBar, alBottom);

    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->OnPopup = [this](TObject* s) { PopupMenu1Popup(s); };
    auto item = [this](const char* caption, const char* shortCut = "") {
        auto* m = new TMenuItem(this);
        m->SetCaption(caption);
        m->SetShortCut(TextToShortCut(shortCut));
        PopupMenu1->GetItems()->Add(m);
        return m;
    };
    mnuLow = item("Show Characters 0-127");
    mnuHigh = item("Show Characters 128-255");
    item("-");
    mnuInteger = item("Character Values as Integer");
    mnuHex = item("Character Values as Hex");
    item("-");
    mnuSize8 = item("Font Size := 8");
    mnuSize10 = item("Font Size := 10");
    mnuSize12 = item("Font Size := 12");
    item("-");
    mnuPalette = item("Show Font Palette");
    mnuShowHint = item("Show Hint");
    mnuShowHint->SetChecked(true);
    item("-");
    mnuHelp = item("Help", "F1");
    mnuLow->OnClick = [this](TObject*) { SetFontBase(0); };
    mnuHigh->OnClick = [this](TObject*) { SetFontBase(128); };
    mnuInteger->OnClick = [this](TObject*) { SetShowHex(false); };
    mnuHex->OnClick = [this](TObject*) { SetShowHex(true); };
    // Tag carries the size, so one handler shape serves all three items; each item updates the
    // up-down, the edit and FFontSize together so they agree.
    for (auto [m, size] : {std::pair{mnuSize8, 8}, std::pair{mnuSize10, 10}, std::pair{mnuSize12, 12}}) {
        m->Tag = size;
        m->OnClick = [this, m](TObject*) {
            FontSizeUpDown->SetPosition(m->Tag);
            FontSizeEdit->SetText(IntToStr(m->Tag));
            SetFontSize(m->Tag);
        };
    }
    mnuPalette->OnClick = [this](TObject*) { ToggleFontPalette(); };
    // Only flips the check; ShowZoomHint reads it each time, and with it off the status bar still
    // shows the name.
    mnuShowHint->OnClick = [this](TObject*) { mnuShowHint->SetChecked(!mnuShowHint->GetChecked()); };
    mnuHelp->OnClick = [this](TObject*) { HelpKeyword(GetHelpKeyword()); };

    HintTimer = new TTimer(this);
    HintTimer->SetEnabled(false);
    // Hides the hint three seconds after it was last shown; ShowZoomHint restarts the count by
    // disabling and re-enabling it.
    HintTimer->SetInterval(3000);
    HintTimer->OnTimer = [this](TObject*) { HideZoomHint(); };

    // The window sees the keys of its controls first.
    for (TWinControl* c : std::initializer_list<TWinControl*>{this, FontComboName, FontSizeEdit, txtChars})
        c->OnKeyDown = [this](TObject* s, uint16_t& key, TShiftState shift) { FormKeyDown(s, key, shift); };
    // The hint goes away whenever the chart stops being the active window.
    OnDeactivate = [this](TObject*) { HideZoomHint(); };
    Realign();
    // The font list is filled when its window is made, with the window's.
    HandleNeeded();
}

void TfmAsciiChart::ReadSettings() {
    // An empty name from the constructor selects AsciiChartIniName; each read defaults to the
    // field's current value, so a missing key keeps it.
    TIniFile ini(FIniFileName.empty() ? AsciiChartIniName() : FIniFileName);
    FFontSize = ini.ReadInteger(Section, "Font Size", FFontSize);
    // Out-of-range sizes fall back to 8, within the up-down's 6 to 20.
    if (FFontSize < 6 || FFontSize > 20) FFontSize = 8;
    FFontName = ini.ReadString(Section, "Font Name", FFontName);
    // Any stored base other than 128 becomes the low page.
    FFontBase = ini.ReadInteger(Section, "Font Base", FFontBase) == 128 ? 128 : 0;
    FShowFontPalette = ini.ReadBool(Section, "Show Font Palette", FShowFontPalette);
    // The default is the current codes encoded, so a missing key leaves them; SetCodes then fills
    // the text box.
    SetCodes(DecodeChartCodes(ini.ReadString(Section, "Edit Display Text", EncodeChartCodes(FCodes))));
    FShowHex = ini.ReadBool(Section, "Show Hex", FShowHex);
    FZoomFontSize = ini.ReadInteger(Section, "Zoom Font Size", FZoomFontSize);
    // Zoom sizes outside 1 to 400 fall back to 32.
    if (FZoomFontSize < 1 || FZoomFontSize > 400) FZoomFontSize = 32;
    mnuShowHint->SetChecked(ini.ReadBool(Section, "Show Hint", mnuShowHint->GetChecked()));
    AutoClearText = ini.ReadBool(Section, "AutoClearText", AutoClearText);
    ClickClose = ini.ReadBool(Section, "ClickClose", ClickClose);
}

void TfmAsciiChart::SaveSettings() {
    TIniFile ini(FIniFileName.empty() ? AsciiChartIniName() : FIniFileName);
    ini.WriteInteger(Section, "Font Size", FFontSize);
    ini.WriteString(Section, "Font Name", FFontName);
    ini.WriteInteger(Section, "Font Base", FFontBase);
    ini.WriteBool(Section, "Show Font Palette", FShowFontPalette);
    ini.WriteString(Section, "Edit Display Text", EncodeChartCodes(FCodes));
    ini.WriteBool(Section, "Show Hex", FShowHex);
    ini.WriteInteger(Section, "Zoom Font Size", FZoomFontSize);
    ini.WriteBool(Section, "Show Hint", mnuShowHint->GetChecked());
    ini.WriteBool(Section, "AutoClearText", AutoClearText);
    ini.WriteBool(Section, "ClickClose", ClickClose);
    // The codes are written before clearing, so a window made anew reads them back while this one
    // shows an empty box.
    if (AutoClearText) SetCodes({});
}

TAsciiGrid TfmAsciiChart::Grid() const {
    // With the status bar hidden its height goes to the grid's rows.
    const int status = StatusBar->GetVisible() ? StatusBar->GetHeight() : 0;
    return AsciiGridOf(GetClientWidth(), GetClientHeight(), PanelHeight, status, FFontBase);
}

void TfmAsciiChart::SetCodes(const std::vector<int>& codes) {
    FCodes = codes;
    // FSettingText keeps TextChanged from reading the box back into FCodes, so FCodes stays
    // exactly as given.
    FSettingText = true;
    txtChars->SetText(AsciiDisplayText(codes));
    FSettingText = false;
}

void TfmAsciiChart::TextChanged() {
    // What the user typed or deleted in the box is what is chosen.
    if (!FSettingText) FCodes = AsciiCodesOfText(txtChars->GetText());
}

void TfmAsciiChart::PressButtons() {
    BtnLow->SetDown(FFontBase == 0);
    BtnHigh->SetDown(FFontBase != 0);
    BtnDec->SetDown(!FShowHex);
    BtnHex->SetDown(FShowHex);
}

void TfmAsciiChart::SetFontBase(int base) {
    // Anything but 128 is the low page; the repaint redraws every cell for the new page.
    FFontBase = base == 128 ? 128 : 0;
    PressButtons();
    Invalidate();
}

void TfmAsciiChart::SetShowHex(bool hex) {
    FShowHex = hex;
    PressButtons();
    Invalidate();
}

void TfmAsciiChart::SetFontSize(int size) {
    // Sizes outside 6 to 20 and the current size are ignored without a repaint.
    if (size < 6 || size > 20 || size == FFontSize) return;
    FFontSize = size;
    Invalidate();
}

void TfmAsciiChart::SetFontName(const std::string& name) {
    // An empty name from the font box is ignored and changes nothing.
    if (name.empty()) return;
    FFontName = name;
    txtChars->GetFont().SetName(name);
    txtChars->Perform(CM_FONTCHANGED);
    Invalidate();
}

void TfmAsciiChart::FontSizeEditChange(TObject*) {
    // Only a number within the up-down's range counts; anything else typed
    // into the box is ignored.
    int size = 0;
    if (!TryStrToInt(Trim(FontSizeEdit->GetText()), size) || size < 6 || size > 20 || size == FFontSize) return;
    FontSizeUpDown->SetPosition(size);
    SetFontSize(size);
}

void TfmAsciiChart::ToggleFontPalette() {
    FShowFontPalette = !FShowFontPalette;
    // Only the palette controls change; the text box stays and LayoutPanel widens or narrows it.
    for (TControl* c : std::initializer_list<TControl*>{FontComboName, FontSizeEdit, FontSizeUpDown, BtnLow, BtnHigh,
                                                       BtnDec, BtnHex})
        c->SetVisible(FShowFontPalette);
    LayoutPanel();
}

void TfmAsciiChart::LayoutPanel() {
    const int left = FShowFontPalette ? TextBoxLeft : 0;
    // At least 20 pixels wide however narrow the panel; e.g. a 400-pixel panel with the palette
    // leaves 400 - 284 = 116.
    txtChars->SetBounds(left, 0, std::max(Panel1->GetClientWidth() - left, 20), PanelHeight);
}

void TfmAsciiChart::PopupMenu1Popup(TObject*) {
    // The checks are set from the window's state each time the menu opens; the commands themselves
    // do not touch them.
    mnuLow->SetChecked(FFontBase == 0);
    mnuHigh->SetChecked(FFontBase != 0);
    mnuSize8->SetChecked(FFontSize == 8);
    mnuSize10->SetChecked(FFontSize == 10);
    mnuSize12->SetChecked(FFontSize == 12);
    mnuPalette->SetChecked(FShowFontPalette);
    mnuInteger->SetChecked(!FShowHex);
    mnuHex->SetChecked(FShowHex);
}

void TfmAsciiChart::Paint() {
    TForm::Paint();
    TCanvas& c = GetCanvas();
    const TAsciiGrid g = Grid();
    // Cached so Resize can tell whether the cells changed size and repaint only then.
    FCellWidth = g.CellWidth;
    FCellHeight = g.CellHeight;
    // The line below the panel.
    c.GetPen().SetColor(clBtnShadow);
    c.MoveTo(0, PanelHeight + 1);
    c.LineTo(GetClientWidth(), PanelHeight + 1);
    c.GetPen().SetColor(clBtnHighlight);
    c.MoveTo(0, PanelHeight + 2);
    c.LineTo(GetClientWidth(), PanelHeight + 2);
    // With cells of no size only the divider is drawn.
    if (g.CellWidth <= 0 || g.CellHeight <= 0) return;
    const int w = g.CellWidth, h = g.CellHeight;
    // Characters are bytes of Windows-1252: the high page shows its
    // letters, not UTF-8 fragments.
    c.SetEncoding(teWin1252);
    c.GetBrush().SetStyle(bsClear);
    for (int col = 0; col < 8; ++col) {
        for (int row = 0; row < 16; ++row) {
            const int code = AsciiCellCode(FFontBase, col, row);
            // Reset for every cell because the character branch below changes face and size.
            c.GetFont().SetName(CellFontName);
            c.GetFont().SetSize(8);
            c.GetFont().SetColor(clGrayText);
            // The cell's number, top-left: 65 shows as "41" in hex (two digits, no prefix) or
            // "65".
            c.TextOut(col * w + 2, row * h + 28, FShowHex ? IntToHex(uint64_t(code), 2) : IntToStr(code));

            std::string text;
            // Only the low page names its control characters; on the high page all 128 codes draw
            // as bytes, and 127 draws as its byte in the chosen face.
            if (FFontBase == 0 && code < 32) {
                text = AsciiShortName(code);
                c.GetFont().SetColor(clWindowText);
            } else {
                text = std::string(1, char(code));
                c.GetFont().SetName(FFontName);
                c.GetFont().SetSize(FFontSize);
                c.GetFont().SetColor(clWindowText);
            }
            // The character's box starts 24 pixels into the cell, past the number, and is clipped
            // so a large font stays inside; e.g. cells 50 by 18, column 1, row 0: from (74, 26) to
            // (100, 44).
            const TRect cell = Rect(col * w + 24, row * h + 26, w * (col + 1), h * (row + 1) + 26);
            const TSize size = c.TextExtent(text);
            c.SetClipRect(cell);
            // Centred across the box's width and over the full cell height h.
            c.TextOut(cell.Left + (cell.Width() - size.cx) / 2, cell.Top + (h - size.cy) / 2, text);
            c.ResetClip();

            // Highlight on the left and top, shadow on the right and bottom, which gives each cell
            // a raised edge.
            c.GetPen().SetColor(clBtnHighlight);
            c.MoveTo(col * w, (row + 1) * h + 24);
            c.LineTo(col * w, row * h + 25);
            c.LineTo((col + 1) * w - 1, row * h + 25);
            c.GetPen().SetColor(clBtnShadow);
            c.LineTo((col + 1) * w - 1, (row + 1) * h + 24);
            c.LineTo(col * w - 1, (row + 1) * h + 24);
        }
    }
    c.GetBrush().SetStyle(bsSolid);
    // Back to UTF-8 for any painting that follows.
    c.SetEncoding(teUtf8);
}

void TfmAsciiChart::Resize() {
    TForm::Resize();
    // Nothing to lay out until MakeControls has made the panel; SetBounds in the constructor comes
    // before it.
    if (!Panel1) return;
    LayoutPanel();
    const TAsciiGrid g = Grid();
    // Compared with the size Paint last used, so a resize that leaves the cells the same size does
    // not repaint.
    if (g.CellWidth != FCellWidth || g.CellHeight != FCellHeight) Invalidate();
    HideZoomHint();
}

void TfmAsciiChart::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TForm::MouseDown(button, shift, x, y);
    // The code under the press; -1 off the grid.
    FSelected = AsciiCodeAt(Grid(), x, y);
}

void TfmAsciiChart::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TForm::MouseUp(button, shift, x, y);
    // Recomputed at release, so the cell under the release is the one chosen.
    FSelected = AsciiCodeAt(Grid(), x, y);
    // The right button opens the menu at the pointer and never adds a code.
    if (button == mbRight) {
        const TPoint p = ClientToScreen(*this, TPoint{x, y});
        PopupMenu1->Popup(p.X, p.Y);
        return;
    }
    // Off-grid releases give -1 and add nothing.
    if (FSelected < 0 || FSelected > 255) return;
    std::vector<int> codes = FCodes;
    codes.push_back(FSelected);
    SetCodes(codes);
    // With ClickClose one click inserts every chosen code, those chosen before included, then
    // closes.
    if (ClickClose) {
        InsertText();
        CloseChart();
    }
}

void TfmAsciiChart::MouseMove(TShiftState shift, int x, int y) {
    TForm::MouseMove(shift, x, y);
    const int code = AsciiCodeAt(Grid(), x, y);
    // The hint is rebuilt only when the pointer enters another cell; HideZoomHint resets
    // FLastHintCode so the same cell can show again.
    if (code >= 0 && code != FLastHintCode) ShowZoomHint(code);
}

void TfmAsciiChart::ShowZoomHint(int code) {
    HideZoomHint();
    if (code < 0) return;
    const TAsciiGrid g = Grid();
    const bool named = FFontBase == 0 && code < 32;
    // Named cells show their long name, others the character as the text box shows it.
    FHintText = named ? AsciiLongName(code) : AsciiDisplayText(code);
    StatusBar->GetFont().SetName(named ? CellFontName : FFontName);
    StatusBar->SetSimpleText(FHintText);
    FLastHintCode = code;
    HintTimer->SetEnabled(false);
    // Disabling first restarts the three-second count.
    HintTimer->SetEnabled(true);
    if (!mnuShowHint->GetChecked()) return;
    if (!FHintWindow) {
        // Made once, on first need, with no owner; the destructor deletes it.
        FHintWindow = new TChartHint(nullptr);
        MakeToolWindow(*FHintWindow, this, true);
    }
    // A named cell's hint is its long name in UTF-8 at size 8; any other shows the raw byte
    // through Windows-1252 at the zoom size.
    FHintWindow->Text = named ? FHintText : std::string(1, char(code));
    FHintWindow->Encoding = named ? teUtf8 : teWin1252;
    FHintWindow->GetFont().SetName(named ? CellFontName : FFontName);
    FHintWindow->GetFont().SetSize(named ? 8 : FZoomFontSize);
    // A separate canvas measures the text with the hint's own font and encoding before the window
    // is sized.
    TCanvas measure;
    measure.SetFont(FHintWindow->GetFont());
    measure.SetEncoding(FHintWindow->Encoding);
    const TSize size = measure.TextExtent(FHintWindow->Text);
    // The inverse of AsciiCellCode: e.g. base 128 and code 165 give 37 / 16 = column 2, 37 % 16 =
    // row 5.
    const int column = (code - g.Base) / 16, row = (code - g.Base) % 16;
    // The hint's top-left sits at the cell's bottom-right corner; cells 50 by 18 at column 2, row
    // 5 give (150, 25 + 108 = 133) in client terms.
    const TPoint corner = ClientToScreen(*this, TPoint{(column + 1) * g.CellWidth, GridTop + (row + 1) * g.CellHeight});
    FHintWindow->SetBounds(corner.X, corner.Y, size.cx + 12, size.cy + 8);
    // Shown without activation, so the chart keeps the keyboard.
    ShowWindowNoActivate(*FHintWindow, true);
    FHintWindow->Invalidate();
    FHintShowing = true;
}

void TfmAsciiChart::HideZoomHint() {
    HintTimer->SetEnabled(false);
    if (FHintWindow && FHintShowing) ShowWindowNoActivate(*FHintWindow, false);
    FHintShowing = false;
    // Reset so MouseMove shows the hint again even over the same cell.
    FLastHintCode = -1;
}

void TfmAsciiChart::InsertText() {
    // An unset GetActiveEditor, or one returning null, inserts nothing.
    if (FCodes.empty() || !GetActiveEditor) return;
    TParaMemo* editor = GetActiveEditor();
    if (!editor) return;
    CheckWritable(*editor);
    // Replaces the selection, e.g. {72, 105} in decimal gives "#72#105".
    editor->SetSelText(AsciiConstants(FCodes, FShowHex));
}

void TfmAsciiChart::FormKeyDown(TObject*, uint16_t& key, TShiftState shift) {
    if (key == VK_ESCAPE) {
        // Zeroing the key marks it handled, so the focused control does not act on it too.
        key = 0;
        CloseChart();
    } else if (key == VK_RETURN) {
        key = 0;
        InsertText();
        CloseChart();
    } else if (key == VK_F1 && shift == 0) {
        // The menu's Help, which only shows while the menu does.
        key = 0;
        mnuHelp->Click();
    }
}

void TfmAsciiChart::CloseChart() {
    HideZoomHint();
    Close();
}

void TfmAsciiChart::DoClose(TCloseAction& action) {
    TForm::DoClose(action);
    // caNone means the close was refused; nothing is hidden or saved.
    if (action == caNone) return;
    HideZoomHint();
    // Settings that cannot be written do not keep the window open.
    try {
        SaveSettings();
    } catch (const std::exception& e) {
        // The error is shown and the close goes on.
        GetApplication().ShowException(e);
    }
}

TfmAsciiChart& ShowAsciiChart(TComponent* owner, std::function<TParaMemo*()> getActiveEditor) {
    // Made once, with the first caller's owner; later calls reuse it and replace only the editor
    // callback.
    if (!fmAsciiChart) fmAsciiChart = new TfmAsciiChart(owner);
    fmAsciiChart->GetActiveEditor = std::move(getActiveEditor);
    // A minimized window is restored before it is shown.
    if (fmAsciiChart->GetWindowState() == wsMinimized) fmAsciiChart->SetWindowState(wsNormal);
    fmAsciiChart->Show();
    return *fmAsciiChart;
}
