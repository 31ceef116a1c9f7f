// Top-level windows beside the forms: small tool windows without a frame
// of the desktop's that float above the window owning them (hidden and
// raised with it by the desktop) or above every window, and the few
// things the program asks of any top-level window: showing it without
// activating it, its stacking, and which one is active.
#pragma once

#include <cstdint>

#include "platform/ui/Controls.h"

// Sent to a tool window when the desktop asks it to close; it is not
// closed unless the control does so itself.
inline constexpr uint32_t WM_CLOSE = 0x0010;

// Makes Control's window (made first when needed) a top-level tool window
// owned by Owner's window, or by none, and above all other windows when
// Topmost. Its bounds are screen coordinates from now on; it is hidden
// until shown.
void MakeToolWindow(TWinControl& control, TWinControl* owner, bool topmost);
bool IsToolWindow(TWinControl& control);
// The control owning a tool window's window, or null.
TWinControl* GetWindowOwner(TWinControl& control);
// Gives a tool window another owner; it keeps its place and visibility.
void SetWindowOwner(TWinControl& control, TWinControl* owner);
void SetWindowTopmost(TWinControl& control, bool topmost);
bool IsWindowTopmost(TWinControl& control);

// Shows or hides a top-level window without activating it.
void ShowWindowNoActivate(TWinControl& control, bool show);
// The window exists and is on the screen.
bool IsWindowShown(TWinControl& control);
// Raises a window above its siblings (top-level windows: above the other
// windows of the program) without activating it.
void BringWindowToTop(TWinControl& control);

// The control of the active top-level window, or null.
TWinControl* GetActiveWindow();
bool IsWindowActive(TWinControl& control);
void ActivateWindow(TWinControl& control);
// The first visible, enabled top-level window of the program other than
// Excluded that is not topmost, else the first such topmost one, else null.
TWinControl* FindTopLevelWindow(TWinControl* excluded);
