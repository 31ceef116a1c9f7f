// The mouse: placing the caret, selecting, words, drag and drop.
#include "editor/ParaMemo.h"

void TParaMemo::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseDown(button, shift, x, y);
}
void TParaMemo::MouseMove(TShiftState shift, int x, int y) { TCustomControl::MouseMove(shift, x, y); }
void TParaMemo::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseUp(button, shift, x, y);
}
void TParaMemo::DblClick() { TCustomControl::DblClick(); }
