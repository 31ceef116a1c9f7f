/*
 * Carries out the X test helpers over one process-wide Display connection that X11Open makes and
 * X11Close drops; every other function uses it and expects it to be open. Pointer, button and key
 * input is faked through the XTest extension and flushed at once. Window geometry, stacking and
 * focus are read back by walking the window tree towards the root, whose direct children are the
 * window manager's frames where it reparents. A round trip through the window manager sends a
 * _NET_REQUEST_FRAME_EXTENTS message about a throwaway window, and the answered set remembers
 * tickets whose reply has come. Built without XTest, every function is an empty stub and X11Open
 * fails with a reason.
 */
#include "tests/components/X11Desktop.h"

#ifdef BRISKO_HAVE_XTEST
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <set>

namespace {
// Null until X11Open succeeds and again after X11Close; the other functions pass it to Xlib
// unchecked.
Display* display = nullptr;
// The windows asking the window manager for an answer whose answer came.
std::set<unsigned long> answered;
}

bool X11Open(std::string& why) {
    // A second open reuses the connection that is already there.
    if (display) return true;
    display = XOpenDisplay(nullptr);
    if (!display) {
        why = "cannot open the X display";
        return false;
    }
    int event, error, major, minor;
    // Without the extension the connection is closed again, so display stays null and a later call
    // tries afresh.
    if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
        why = "the X server has no test extension";
        X11Close();
        return false;
    }
    return true;
}

void X11Close() {
    if (display) XCloseDisplay(display);
    display = nullptr;
    // Forgets the tickets as well, so a window id handed out on a later connection is not taken as
    // already answered.
    answered.clear();
}

void X11MovePointer(int x, int y) {
    // Screen 0 and absolute coordinates on it; CurrentTime sends the event with no delay.
    XTestFakeMotionEvent(display, 0, x, y, CurrentTime);
    XFlush(display);
}

void X11Button(bool down) {
    // Button 1 only; pressed for true, released for false.
    XTestFakeButtonEvent(display, 1, down ? True : False, CurrentTime);
    XFlush(display);
}

void X11Key(const char* keysymName, bool down) {
    // An unknown keysym name gives NoSymbol, which maps to keycode 0.
    KeyCode code = XKeysymToKeycode(display, XStringToKeysym(keysymName));
    XTestFakeKeyEvent(display, code, down ? True : False, CurrentTime);
    XFlush(display);
}

TX11Window X11Window(unsigned long window) {
    TX11Window w;
    XWindowAttributes a;
    // If the attributes cannot be read, the default-built record comes back: zero size, not
    // mapped, not top-level.
    if (!XGetWindowAttributes(display, Window(window), &a)) return w;
    w.Width = a.width;
    w.Height = a.height;
    // IsViewable needs the window and all its ancestors mapped, so a mapped window inside an
    // unmapped one reports false.
    w.Mapped = a.map_state == IsViewable;
    Window root = DefaultRootWindow(display), child;
    // Translating the window's own origin to the root gives the screen position of its inside, not
    // of any frame around it.
    XTranslateCoordinates(display, Window(window), root, 0, 0, &w.X, &w.Y, &child);
    Window parent, r, *children = nullptr;
    unsigned n = 0;
    // Under a reparenting window manager a client window's parent is the frame, so TopLevel is
    // false for it.
    if (XQueryTree(display, Window(window), &r, &parent, &children, &n)) w.TopLevel = parent == root;
    if (children) XFree(children);
    Window owner = 0;
    if (XGetTransientForHint(display, Window(window), &owner)) w.TransientFor = owner;
    return w;
}

namespace {

// The child of the root window that holds Window.
Window TopOf(Window window) {
    // Climbs parent by parent until the parent is the root, returning 0 as soon as a tree query
    // fails.
    const Window root = DefaultRootWindow(display);
    for (;;) {
        Window r, parent, *children = nullptr;
        unsigned n = 0;
        if (!XQueryTree(display, window, &r, &parent, &children, &n)) return 0;
        if (children) XFree(children);
        // For the root itself the parent is 0, so the root is returned as its own top.
        if (parent == root || parent == 0) return window;
        window = parent;
    }
}

}  // namespace

// With a reparenting window manager this is the frame's position and size, not the client
// window's.
TX11Window X11Frame(unsigned long window) { return X11Window(TopOf(Window(window))); }

bool X11StackedAbove(unsigned long upper, unsigned long lower) {
    const Window a = TopOf(Window(upper)), b = TopOf(Window(lower));
    Window r, parent, *children = nullptr;
    unsigned n = 0;
    // XQueryTree lists the root's children in stacking order, bottom first; either top window
    // missing or a failed query gives false.
    if (!a || !b || !XQueryTree(display, DefaultRootWindow(display), &r, &parent, &children, &n)) return false;
    // Bottom first.
    int ia = -1, ib = -1;
    for (unsigned i = 0; i < n; ++i) {
        if (children[i] == a) ia = int(i);
        if (children[i] == b) ib = int(i);
    }
    if (children) XFree(children);
    // A larger index is higher in the stack; a window not found among the root's children never
    // counts as above.
    return ia >= 0 && ib >= 0 && ia > ib;
}

bool X11FocusIn(unsigned long window) {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    // Walks from the focused window up through its ancestors; None and PointerRoot stop the walk
    // without a match.
    while (focus != None && focus != PointerRoot) {
        if (focus == Window(window)) return true;
        Window r, parent, *children = nullptr;
        unsigned n = 0;
        if (!XQueryTree(display, focus, &r, &parent, &children, &n)) return false;
        if (children) XFree(children);
        focus = parent;
    }
    return false;
}

std::string X11FocusDescription() {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    if (focus == None) return "none";
    if (focus == PointerRoot) return "the pointer's window";
    std::string out = "window " + std::to_string(focus);
    char* name = nullptr;
    // The name is added only when the window has one; Xlib's copy of it is freed here.
    if (XFetchName(display, focus, &name) && name) {
        out += std::string(" \"") + name + "\"";
        XFree(name);
    }
    return out;
}

namespace {

// Passing False makes the server create the atom when it does not exist yet.
Atom Intern(const char* name) { return XInternAtom(display, name, False); }

// The window one of Window's properties names, or 0.
Window WindowProperty(Window window, Atom name) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window out = 0;
    // Asks for one 32-bit item of type WINDOW; Xlib hands format-32 data back as longs, hence the
    // unsigned long read.
    if (XGetWindowProperty(display, window, name, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
            Success &&
        type == XA_WINDOW && format == 32 && count == 1)
        out = Window(reinterpret_cast<unsigned long*>(data)[0]);
    if (data) XFree(data);
    return out;
}

// Whether a window manager runs (one has the server hand it what others ask
// of the top-level windows).
bool ManagerRuns() {
    // The root's all_event_masks is the union of every client's selection on it, and only one
    // client at a time can hold SubstructureRedirect.
    XWindowAttributes a;
    return XGetWindowAttributes(display, DefaultRootWindow(display), &a) &&
           (a.all_event_masks & SubstructureRedirectMask);
}

// Whether a window manager runs that answers a request for a window's frame
// extents: it names a window of its own that names itself, and lists the
// request among those it supports.
bool ManagerAnswers() {
    if (!ManagerRuns()) return false;
    const Window root = DefaultRootWindow(display);
    const Atom check = Intern("_NET_SUPPORTING_WM_CHECK");
    const Window own = WindowProperty(root, check);
    // The root's check property must name a window whose own check property names itself,
    // otherwise no compliant manager is taken to be running.
    if (!own || WindowProperty(own, check) != own) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool listed = false;
    // Reads up to 4096 atoms (the length counts 32-bit units) and searches them for the
    // frame-extents request.
    if (XGetWindowProperty(display, root, Intern("_NET_SUPPORTED"), 0, 4096, False, XA_ATOM, &type, &format, &count,
                           &after, &data) == Success &&
        type == XA_ATOM && format == 32) {
        const Atom wanted = Intern("_NET_REQUEST_FRAME_EXTENTS");
        const auto* atoms = reinterpret_cast<unsigned long*>(data);
        for (unsigned long i = 0; i < count && !listed; ++i) listed = atoms[i] == wanted;
    }
    if (data) XFree(data);
    return listed;
}

}  // namespace

void X11Sync() { XSync(display, False); }

unsigned long X11AskWindowManager() {
    if (!ManagerAnswers()) {
        // With no answering manager, XSync is the round trip itself, so returning 0 already means
        // the server handled everything sent.
        XSync(display, False);
        return 0;
    }
    const Window root = DefaultRootWindow(display);
    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;
    // A 1x1 window off screen that is never mapped, so the manager has no reason to manage it;
    // PropertyChangeMask makes the reply arrive as PropertyNotify.
    const Window asker = XCreateWindow(display, root, -10, -10, 1, 1, 0, CopyFromParent, InputOutput, CopyFromParent,
                                       CWEventMask, &attributes);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = asker;
    e.xclient.message_type = Intern("_NET_REQUEST_FRAME_EXTENTS");
    e.xclient.format = 32;
    // Sent to the root with the redirect and notify masks, so the window manager holding the
    // redirect receives it.
    XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XFlush(display);
    return asker;
}

bool X11WindowManagerAnswered(unsigned long ticket) {
    // Ticket 0 means no manager was asked, and a ticket already in the set keeps answering true
    // after its window is gone.
    if (!ticket || answered.count(ticket)) return true;
    const Atom extents = Intern("_NET_FRAME_EXTENTS");
    XEvent e;
    // Takes only PropertyNotify events for the ticket's window, dropping changes to other
    // properties and deletions until the extents arrive.
    while (XCheckTypedWindowEvent(display, Window(ticket), PropertyNotify, &e)) {
        if (e.xproperty.atom != extents || e.xproperty.state != PropertyNewValue) continue;
        answered.insert(ticket);
        // The asker window is destroyed as soon as its answer comes; the set keeps the result for
        // later calls.
        XDestroyWindow(display, Window(ticket));
        XFlush(display);
        return true;
    }
    return false;
}

void X11MoveAsUser(unsigned long window, int x, int y) {
    if (!ManagerRuns()) {
        // Without a manager x and y go straight to the window, as its position in its parent.
        XMoveWindow(display, Window(window), x, y);
        XFlush(display);
        return;
    }
    // As a pager asks it for the user: the inside's place (static gravity),
    // x and y given.
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = Window(window);
    e.xclient.message_type = Intern("_NET_MOVERESIZE_WINDOW");
    e.xclient.format = 32;
    // Bits 8 and 9 say x and y are given while width and height are not, so the size stays; 2 <<
    // 12 marks the request as coming from a pager.
    e.xclient.data.l[0] = StaticGravity | (1 << 8) | (1 << 9) | (2 << 12);
    e.xclient.data.l[1] = x;
    e.xclient.data.l[2] = y;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XFlush(display);
}

#else

// Stubs when the test extension is missing: opening always fails with its reason, queries give
// empty records or false.
bool X11Open(std::string& why) {
    why = "built without the X test extension";
    return false;
}
void X11Close() {}
void X11MovePointer(int, int) {}
void X11Button(bool) {}
void X11Key(const char*, bool) {}
TX11Window X11Window(unsigned long) { return {}; }
TX11Window X11Frame(unsigned long) { return {}; }
bool X11StackedAbove(unsigned long, unsigned long) { return false; }
bool X11FocusIn(unsigned long) { return false; }
std::string X11FocusDescription() { return {}; }
void X11Sync() {}
unsigned long X11AskWindowManager() { return 0; }
// Reports every ticket as answered, so a wait on X11AskWindowManager's 0 ends at once.
bool X11WindowManagerAnswered(unsigned long) { return true; }
void X11MoveAsUser(unsigned long, int, int) {}

#endif
