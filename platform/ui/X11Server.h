// What the program asks of the X server directly, where it runs on one:
// the toolkit's own idea of a window's place can lag behind the server's
// while a window manager frames the window.
#pragma once

#include <cstdint>

#include "platform/core/Types.h"

struct _XDisplay;

namespace ui_internal {

// The toolkit's connection to the X server; null off X.
_XDisplay* X11Display();

// Where the X server has the inside (the client area) of the window
// WinId on the screen now. False off X or when the server cannot tell.
bool X11WindowBounds(uintptr_t winId, TRect& bounds);

}  // namespace ui_internal
