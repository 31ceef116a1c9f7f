#include "platform/ui/Pointer.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPoint>
#include <QWidget>

#include "platform/ui/UiInternal.h"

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

TPoint ClientToScreen(TControl* control, TPoint p) {
    if (auto* w = dynamic_cast<TWinControl*>(control)) {
        QPoint q = ui_internal::ClientToGlobal(*w, QPoint(p.X, p.Y));
        return TPoint{q.x(), q.y()};
    }
    // A control without a window of its own lies on its parent's client
    // area.
    if (!control || !control->GetParent()) return p;
    return ClientToScreen(control->GetParent(), TPoint{p.X + control->GetLeft(), p.Y + control->GetTop()});
}

TPoint ScreenToClient(TControl* control, TPoint p) {
    TPoint origin = ClientToScreen(control, TPoint{0, 0});
    return TPoint{p.X - origin.X, p.Y - origin.Y};
}

TWinControl* FindVCLWindow(TPoint screen) {
    ui_internal::EnsureToolkit();
    return ui_internal::ControlOfWidget(QApplication::widgetAt(screen.X, screen.Y));
}
