// Keys and text sent by the program itself as the keyboard sends them (the
// test hooks drive the running program this way): each goes to the control
// that has the keyboard focus, or to the active window when no control has
// it, and meets the menus' shortcuts on its way exactly as a pressed key
// does. Accelerators of dialogs (Alt+letter) are not reached.
#pragma once

#include <string>

#include "platform/ui/Menus.h"

enum TKeyOutcome {
    koIgnored,   // no window to take it, or nothing took it
    koShortCut,  // a menu item's shortcut ran its command
    koControl,   // the focused control acted on it
};

// Presses and releases Key (a virtual key with its modifier bits).
TKeyOutcome SendKey(TShortCut key);
// Types Text (UTF-8) one character at a time: LF (and CR) as the Enter
// key, TAB as the Tab key, ASCII as its key on a US keyboard (with Shift
// where that needs it), any other character as text without a key.
void TypeText(const std::string& text);
