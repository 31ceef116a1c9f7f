// TParaKeys: the memo control's keys. Arrows, Home, End and the page keys
// move the caret (Shift extends the selection), Backspace and Delete
// delete (by words with Ctrl, back to the indentation above with
// back-indent), Enter breaks the line (indented as the line above with
// auto-indent), typed characters go in (over the text when overwriting),
// and the hot keys format, undo and redo. A viewer's keys only scroll.
// Every edit goes through the control's public calls, so it is undone
// like any other.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "editor/ParaMouse.h"
#include "editor/ParaProps.h"
#include "editor/ParaScroller.h"
#include "editor/ParaSelection.h"
#include "editor/model/ParaText.h"
#include "platform/ui/Controls.h"

class TParaMemo;

// What the keys ask of the control beyond its public calls.
class TParaKeysSite {
public:
    // Selects from Anchor to Caret, the caret's virtual spaces and x kept.
    virtual void PutSelectionFromKeys(int64_t caret, int64_t anchor) = 0;
    // Draws the selection's lines again.
    virtual void RepaintSelectionFromKeys() = 0;
    // A key the control does not use here goes on to the control's
    // inherited handling (and whoever listens there).
    virtual void PassKeyOn(uint16_t& key, TShiftState shift) = 0;
    // A typed character, as if it came alone.
    virtual void PressKey(char& key) = 0;
    // Holds painting back while a deletion runs (and lets it go).
    virtual void HoldPainting(bool hold) = 0;
    // The caret's place and style as they are now count as told: what a
    // hot key changes is reported by the edit itself.
    virtual void CaretToldAsItIs() = 0;

protected:
    ~TParaKeysSite() = default;
};

class TParaKeys {
public:
    TParaKeys(TParaMemo& memo, TParaKeysSite& site, TParaText& text, TParaLayout& layout, TParaSelection& selection,
              const TParaProps& props, const TParaMouse& mouse);

    // The handlers of the control's key events, after the inherited ones.
    void Down(uint16_t& key, TShiftState shift);
    void Press(char& key);
    void PressText(std::string& text);
    // A key came up (before the inherited handling), and after it.
    void Released() { FKeyReleased = true; }
    void Up(uint16_t key);

private:
    int CaretX();
    int LeadingBlanks(int64_t displayLine);
    bool IsWordDelimiter(char c) const { return c == '\r' || c == '\n' || FText.Separators.Contains(c); }
    bool Utf8() const;
    void DeleteSelectionQuietly();
    void TypeCharacter(std::string_view ch);
    void KeyBackspace(TShiftState shift);
    void KeyDelete(TShiftState shift);
    void KeyLeft(TShiftState shift);
    void KeyRight(TShiftState shift);
    void KeyHomeEnd(bool home, TShiftState shift);
    void VerticalMove(int64_t target, TShiftState shift);
    void KeyEnter();
    bool HotKey(uint16_t key, TShiftState shift);
    void DisplayOnlyKey(uint16_t key, TShiftState shift);

    TParaMemo& M;
    TParaKeysSite& FSite;
    TParaText& FText;
    const TParagraphsList& FStore;
    TParaLayout& FLayout;
    TParaSelection& FSel;
    const TParaProps& FProps;
    const TParaMouse& FMouse;
    // Where a move goes, before the selection is put there; and a
    // position to look around with.
    TParaNavigator FScratch;
    TParaNavigator FWork;
    // A key came up since the last typed character: the window is not
    // updated again for it.
    bool FKeyReleased = false;
};
