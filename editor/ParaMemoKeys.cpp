// Keys: caret moves, selection with Shift, deleting, typing, the hot keys.
#include "editor/ParaMemo.h"

void TParaMemo::KeyDown(uint16_t& key, TShiftState shift) { TCustomControl::KeyDown(key, shift); }
void TParaMemo::KeyPress(char& key) { TCustomControl::KeyPress(key); }
void TParaMemo::KeyPressText(std::string& text) { TCustomControl::KeyPressText(text); }
void TParaMemo::KeyUp(uint16_t& key, TShiftState shift) { TCustomControl::KeyUp(key, shift); }
