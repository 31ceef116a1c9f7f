// What a form's keyboard tells its controls beyond their own keys: an
// accelerator (the "&x" of a caption) pressed with Alt, and the focus
// entering or leaving a container (a control that holds the focused one).
#pragma once

#include <string>

#include "platform/ui/Controls.h"

// WParam: the accelerator character, upper case. A control that acts on
// it sets Result to 1.
inline constexpr uint32_t CM_DIALOGCHAR = CM_BASE + 0x40;
// WParam: VK_RETURN or VK_ESCAPE pressed in the form (without Shift, Ctrl
// or Alt). A control that acts on it sets Result to 1.
inline constexpr uint32_t CM_DIALOGKEY = CM_BASE + 0x41;
// The focus came into (went out of) the container from outside it.
inline constexpr uint32_t CM_ENTER = CM_BASE + 0x42;
inline constexpr uint32_t CM_EXIT = CM_BASE + 0x43;

// The character after the "&" of Caption ("&&" is a plain "&"), upper
// case; 0 when there is none.
char GetHotkey(const std::string& caption);

// From now until its window goes, Alt plus the accelerator of Caption sends
// Control CM_DIALOGCHAR while its form is active. Call it again when the
// caption changes and when the window is made again; without a window it
// does nothing.
void SetAccelerator(TWinControl& control, const std::string& caption);

// From now until its window goes, Enter (when Enter is set) and Escape
// (when Escape is set) pressed anywhere in its form send Control
// CM_DIALOGKEY, as a form's default and cancel buttons hear them. Call it
// again when the choice or the window changes.
void SetDialogKeys(TWinControl& control, bool enter, bool escape);

// From now on the containers the focus leaves get CM_EXIT (innermost
// first) and those it enters get CM_ENTER (outermost first); the focused
// control itself hears WM_KILLFOCUS and WM_SETFOCUS as always.
void EnsureContainerFocusNotices();
