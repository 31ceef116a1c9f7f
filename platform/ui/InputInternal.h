// Glue between the toolkit's input events and the layer's: only the
// layer's own .cpp files include this.
#pragma once

#include <QtCore/qnamespace.h>

#include <cstdint>
#include <vector>

#include "platform/ui/Controls.h"

namespace ui_internal {

// The shift state of a mouse or key event: keys and buttons held.
TShiftState ShiftOf(Qt::KeyboardModifiers m, Qt::MouseButtons b);

// The virtual keys a key press stands for in menu shortcuts, the one to try
// first first. Shortcuts name keys ("Shift+Ctrl+0"), so a press the window
// system describes counts as the key it was typed on: what that key gives
// without Shift on the active layout (the digit of a row whose digits need
// Shift), then the character typed when that is another one (AltGr+8 is
// "[" on a German keyboard). A press it does not describe (one the program
// sends itself) is read by its character as on a US keyboard, where
// Shift+1 is "!". Empty for a key shortcuts do not name.
std::vector<uint16_t> ShortCutKeysOf(int key, uint32_t nativeScanCode, uint32_t nativeModifiers);

}  // namespace ui_internal
