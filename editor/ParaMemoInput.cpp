// The control's key and mouse events: its keys (TParaKeys) and its mouse
// (TParaMouse) handle them, after or before the inherited handling, and
// ask the control for the little they cannot do through its public calls.
#include "editor/ParaMemo.h"

// ---------------------------------------------------------------- keys

void TParaMemo::KeyDown(uint16_t& key, TShiftState shift) {
    TCustomControl::KeyDown(key, shift);
    FKeys.Down(key, shift);
}

void TParaMemo::KeyPress(char& key) {
    TCustomControl::KeyPress(key);
    FKeys.Press(key);
}

void TParaMemo::KeyPressText(std::string& text) {
    TCustomControl::KeyPressText(text);
    FKeys.PressText(text);
}

void TParaMemo::KeyUp(uint16_t& key, TShiftState shift) {
    FKeys.Released();
    TCustomControl::KeyUp(key, shift);
    FKeys.Up(key);
}

void TParaMemo::CaretToldAsItIs() {
    FStyleAtCaret = EffectiveStyle(FSel.Caret().StaticStyle(), FSel.Caret().CurrentAttribute());
    FLastCaretOffset = FSel.Caret().GetOffset();
    FLastCaretLine = FSel.Caret().DisplayLine();
}

void TParaMemo::HoldPainting(bool hold) {
    FSuppressPaint = hold;
    if (!hold) DrawHeldBack();
}

// ---------------------------------------------------------------- mouse

void TParaMemo::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (!FMouse.Down(button, shift, x, y)) return;
    TCustomControl::MouseDown(button, shift, x, y);
    if (!Focused() && CanFocus()) SetFocus();
}

void TParaMemo::MouseMove(TShiftState shift, int x, int y) {
    if (FMouse.Move(shift, x, y)) TCustomControl::MouseMove(shift, x, y);
}

void TParaMemo::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (!FMouse.Up(button, shift, x, y)) return;
    TCustomControl::MouseUp(button, shift, x, y);
    if (!FProps.DisplayOnly) ScrollInView();
}

void TParaMemo::DblClick() {
    FMouse.DoubleClick();
    TCustomControl::DblClick();
}
