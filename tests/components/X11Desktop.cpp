#include "tests/components/X11Desktop.h"

#ifdef BRISKO_HAVE_XTEST
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace {
Display* display = nullptr;
}

bool X11Open(std::string& why) {
    if (display) return true;
    display = XOpenDisplay(nullptr);
    if (!display) {
        why = "cannot open the X display";
        return false;
    }
    int event, error, major, minor;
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
}

void X11MovePointer(int x, int y) {
    XTestFakeMotionEvent(display, 0, x, y, CurrentTime);
    XFlush(display);
}

void X11Button(bool down) {
    XTestFakeButtonEvent(display, 1, down ? True : False, CurrentTime);
    XFlush(display);
}

void X11Key(const char* keysymName, bool down) {
    KeyCode code = XKeysymToKeycode(display, XStringToKeysym(keysymName));
    XTestFakeKeyEvent(display, code, down ? True : False, CurrentTime);
    XFlush(display);
}

TX11Window X11Window(unsigned long window) {
    TX11Window w;
    XWindowAttributes a;
    if (!XGetWindowAttributes(display, Window(window), &a)) return w;
    w.Width = a.width;
    w.Height = a.height;
    w.Mapped = a.map_state == IsViewable;
    Window root = DefaultRootWindow(display), child;
    XTranslateCoordinates(display, Window(window), root, 0, 0, &w.X, &w.Y, &child);
    Window parent, r, *children = nullptr;
    unsigned n = 0;
    if (XQueryTree(display, Window(window), &r, &parent, &children, &n)) w.TopLevel = parent == root;
    if (children) XFree(children);
    Window owner = 0;
    if (XGetTransientForHint(display, Window(window), &owner)) w.TransientFor = owner;
    return w;
}

namespace {

// The child of the root window that holds Window.
Window TopOf(Window window) {
    const Window root = DefaultRootWindow(display);
    for (;;) {
        Window r, parent, *children = nullptr;
        unsigned n = 0;
        if (!XQueryTree(display, window, &r, &parent, &children, &n)) return 0;
        if (children) XFree(children);
        if (parent == root || parent == 0) return window;
        window = parent;
    }
}

}  // namespace

TX11Window X11Frame(unsigned long window) { return X11Window(TopOf(Window(window))); }

bool X11StackedAbove(unsigned long upper, unsigned long lower) {
    const Window a = TopOf(Window(upper)), b = TopOf(Window(lower));
    Window r, parent, *children = nullptr;
    unsigned n = 0;
    if (!a || !b || !XQueryTree(display, DefaultRootWindow(display), &r, &parent, &children, &n)) return false;
    // Bottom first.
    int ia = -1, ib = -1;
    for (unsigned i = 0; i < n; ++i) {
        if (children[i] == a) ia = int(i);
        if (children[i] == b) ib = int(i);
    }
    if (children) XFree(children);
    return ia >= 0 && ib >= 0 && ia > ib;
}

bool X11FocusIn(unsigned long window) {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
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
    if (XFetchName(display, focus, &name) && name) {
        out += std::string(" \"") + name + "\"";
        XFree(name);
    }
    return out;
}

#else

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

#endif
