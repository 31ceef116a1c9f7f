#include "platform/ui/KeyState.h"

#include <QGuiApplication>

#include "platform/ui/UiInternal.h"

#ifdef BRISKO_HAVE_X11
// After the toolkit's headers: X's names clash with them.
#include <X11/XKBlib.h>
#endif

bool CapsLockOn() {
    ui_internal::EnsureToolkit();
#ifdef BRISKO_HAVE_X11
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display) return false;
    XkbStateRec state;
    if (XkbGetState(display, XkbUseCoreKbd, &state) != Success) return false;
    return (state.locked_mods & LockMask) != 0;
#else
    return false;
#endif
}
