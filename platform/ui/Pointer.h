// The mouse pointer on the screen: where it is, moving it, whether a
// button is held, and the control under it. (Control coordinates on the
// screen: WindowServices.h.)
#pragma once

#include "platform/ui/Controls.h"

TPoint GetCursorPos();
// Moves the pointer. Desktops that do not let programs move it (Wayland)
// leave it where it is; under X11 it moves.
void SetCursorPos(int x, int y);

// Whether a mouse button is held down now.
bool MouseButtonHeld();

// The windowed control under a screen point, disabled ones included; null
// over no window of the program.
TWinControl* FindVCLWindow(TPoint screen);
