/*
 * Reads the primary screen's available geometry and centres window bounds in it; with no screen,
 * an 800 x 600 area at the origin is used.
 */
#include "platform/ui/ScreenArea.h"

#include <QGuiApplication>
#include <QScreen>

#include "platform/ui/UiInternal.h"

TRect ScreenWorkArea() {
    ui_internal::EnsureToolkit();
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return Rect(0, 0, 800, 600);
    QRect r = screen->availableGeometry();
    return Bounds(r.x(), r.y(), r.width(), r.height());
}

TRect ScreenCentredBounds(int width, int height) {
    const TRect area = ScreenWorkArea();
    // Example: in a 1920 x 1040 area at 0,0, an 800 x 600 window goes to 560,220; a window larger
    // than the area gets a negative offset.
    return Bounds(area.Left + (area.Width() - width) / 2, area.Top + (area.Height() - height) / 2, width, height);
}
