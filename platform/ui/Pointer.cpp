/*
 * Reads and moves the mouse pointer, tells whether a button is held, and finds the control under a
 * screen point; each call first makes sure the toolkit is up.
 */
#include "platform/ui/Pointer.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPoint>
#include <QWidget>

#include "platform/ui/UiInternal.h"
#include "platform/ui/WindowServices.h"

TPoint GetCursorPos() {
    ui_internal::EnsureToolkit();
    QPoint p = QCursor::pos();
    return TPoint{p.x(), p.y()};
}

void SetCursorPos(int x, int y) {
    ui_internal::EnsureToolkit();
    QCursor::setPos(x, y);
}

bool MouseButtonHeld() {
    ui_internal::EnsureToolkit();
    return QGuiApplication::mouseButtons() != Qt::NoButton;
}

TWinControl* FindVCLWindow(TPoint screen) {
    ui_internal::EnsureToolkit();
    // widgetAt gives the toolkit widget at that screen point, which FindControl maps back to a
    // control.
    return FindControl(QApplication::widgetAt(screen.X, screen.Y));
}
