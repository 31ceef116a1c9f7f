// What the program asks of the X server directly, where it runs on one:
// the toolkit's own idea of a window's place can lag behind the server's
// while a window manager frames the window, and a window manager answers
// the program's placing of a window in its own time.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/core/Types.h"

struct _XDisplay;

namespace ui_internal {

// The toolkit's connection to the X server; null off X.
_XDisplay* X11Display();

// Where the X server has the inside (the client area) of the window
// WinId on the screen now. False off X or when the server cannot tell.
bool X11WindowBounds(uintptr_t winId, TRect& bounds);

// When the desktop has done what the program asked of it so far.
enum class TDesktopAnswer {
    // Already: off X, or on an X server with no window manager, which
    // applies each request as it reads it (anything the program asks of
    // the server after this sees the result).
    Done,
    // The window manager handles the requests in its own time; it says
    // when it has done (OnAnswered runs then, from the event loop).
    Awaited,
    // A window manager that cannot be asked: nobody can tell when it has
    // done.
    Unknown,
};

// Asks the desktop for an answer that it gives only once it has handled
// every request the program sent it before (placing, showing, raising a
// window): a window manager handles what it is sent in order, and the
// frame-extents request of a window of our own that it never manages is
// one that it must answer (by setting that window's property). Ticket
// names an awaited answer; 0 for the others.
TDesktopAnswer X11AskDesktop(std::function<void()> onAnswered, uint64_t& ticket);
// The awaited answer Ticket is of no more interest: its OnAnswered does
// not run.
void X11ForgetAnswer(uint64_t ticket);

}  // namespace ui_internal
