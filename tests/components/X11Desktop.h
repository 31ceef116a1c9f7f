// The real X server seen from a second connection of its own: the pointer
// and keys driven through the server's test extension, and where a window
// really is. Kept apart from the toolkit's headers (X's names clash).
#pragma once

#include <string>

struct TX11Window {
    int X = 0, Y = 0;           // on the root window
    int Width = 0, Height = 0;
    bool TopLevel = false;      // a direct child of the root window
    unsigned long TransientFor = 0;
    bool Mapped = false;
};

// False (with Why) when there is no X server or no test extension.
bool X11Open(std::string& why);
void X11Close();
void X11MovePointer(int x, int y);
void X11Button(bool down);
// Escape or Control.
void X11Key(const char* keysymName, bool down);
// A press and release of the key.
inline void X11Tap(const char* keysymName) {
    X11Key(keysymName, true);
    X11Key(keysymName, false);
}
TX11Window X11Window(unsigned long window);
// Where the top-level window that holds Window is: its frame, where a
// window manager put one around it, else the window itself.
TX11Window X11Frame(unsigned long window);
// Whether Upper's top-level window (its frame, where a window manager put
// one around it) lies above Lower's in the screen's stacking order.
bool X11StackedAbove(unsigned long upper, unsigned long lower);
// Whether the server's keyboard focus is on Window or a window inside it.
bool X11FocusIn(unsigned long window);
// Where the server's keyboard focus is, for a report: "none", "the pointer's
// window" or the focused window's number and name.
std::string X11FocusDescription();

// Waits until the server has handled everything this connection sent.
void X11Sync();
// A round trip through the window manager from this connection: asks it
// for an answer that it gives only once it has handled everything sent to
// it before (the frame extents of a window of our own that it never
// manages), and names the answer awaited. 0 where no window manager
// answers so: the server has then handled everything this connection sent.
unsigned long X11AskWindowManager();
// Whether the answer Ticket names has come (0: it has).
bool X11WindowManagerAnswered(unsigned long ticket);
// Moves Window's top-level window as the user does by dragging it: through
// the window manager where there is one, else on the server directly; its
// inside (the client area) goes to X, Y on the screen. The window manager
// does it in its own time (a round trip after this sees it done).
void X11MoveAsUser(unsigned long window, int x, int y);
