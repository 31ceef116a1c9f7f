// The mouse pointer on the screen: where it is, moving it, and the control
// under it; and control coordinates on the screen.
#pragma once

#include "platform/ui/Controls.h"

TPoint GetCursorPos();
// Moves the pointer. Desktops that do not let programs move it (Wayland)
// leave it where it is; under X11 it moves.
void SetCursorPos(int x, int y);

// Whether a mouse button is held down now.
bool MouseButtonHeld();

// A point of Control's client area in screen coordinates.
TPoint ClientToScreen(TControl* control, TPoint p);
TPoint ScreenToClient(TControl* control, TPoint p);

// The windowed control under a screen point, disabled ones included; null
// over no window of the program.
TWinControl* FindVCLWindow(TPoint screen);
