// Screen-wide services: the pointer shape that overrides every control's
// own while an operation runs (dragging, waiting), and the alert sound.
#pragma once

#include "platform/ui/Controls.h"

// The program's own pointer shapes (the classic cursor resources).
inline constexpr TCursor crDragCopy = 1;  // "DRAGCOPY": dragging that copies

// crDefault lets every control show its own cursor again.
TCursor GetScreenCursor();
void SetScreenCursor(TCursor cursor);

// The desktop's alert sound (input refused), and how often it has sounded.
void Beep();
int GetBeepCount();
