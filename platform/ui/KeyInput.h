// Input sent by the program itself as a person gives it (the test hooks
// drive the running program this way). Keys and text go to the control
// that has the keyboard focus, or to the active window when no control has
// it, and meet the menus' shortcuts on their way exactly as pressed keys
// do. Accelerators of dialogs (Alt+letter) are not reached.
#pragma once

#include <string>

#include "platform/ui/Menus.h"

class TForm;

// Makes the shown Form the active window at once, as a click on it (on its
// menu bar, say) does; false when it is not shown.
bool ActivateForm(TForm& form);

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
