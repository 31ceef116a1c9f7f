#include "platform/ui/X11Server.h"

#include <QGuiApplication>

#ifdef BRISKO_HAVE_X11
// After the toolkit's headers: X's names clash with them.
#include <X11/Xlib.h>
#endif

_XDisplay* ui_internal::X11Display() {
#ifdef BRISKO_HAVE_X11
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
#else
    return nullptr;
#endif
}

bool ui_internal::X11WindowBounds(uintptr_t winId, TRect& bounds) {
#ifdef BRISKO_HAVE_X11
    Display* display = X11Display();
    if (!display || winId == 0) return false;
    const Window window = Window(winId);
    Window root = 0, child = 0;
    int x = 0, y = 0, screenX = 0, screenY = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    if (!XGetGeometry(display, window, &root, &x, &y, &width, &height, &border, &depth)) return false;
    if (!XTranslateCoordinates(display, window, root, 0, 0, &screenX, &screenY, &child)) return false;
    bounds = Bounds(screenX, screenY, int(width), int(height));
    return true;
#else
    (void)winId;
    (void)bounds;
    return false;
#endif
}
