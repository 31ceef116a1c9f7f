// The screen cursor as the toolkit's override cursor.
#include "platform/ui/Screen.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>

#include "platform/ui/UiInternal.h"

namespace {

// Any value other than crDefault means exactly one override cursor from SetScreenCursor is on the
// toolkit's stack.
TCursor gScreenCursor = crDefault;
int gBeeps = 0;

// Some cursors share a shape: crNo and crNoDrop are both forbidden, and crDragCopy and crMultiDrag
// are both drag-copy; any other value gives the arrow.
Qt::CursorShape ShapeOf(TCursor c) {
    switch (c) {
        case crDragCopy: return Qt::DragCopyCursor;
        case crDrag: return Qt::DragMoveCursor;
        case crNoDrop: return Qt::ForbiddenCursor;
        case crNo: return Qt::ForbiddenCursor;
        case crHourGlass: return Qt::WaitCursor;
        case crAppStart: return Qt::BusyCursor;
        case crIBeam: return Qt::IBeamCursor;
        case crHandPoint: return Qt::PointingHandCursor;
        case crCross: return Qt::CrossCursor;
        case crNone: return Qt::BlankCursor;
        case crMultiDrag: return Qt::DragCopyCursor;
        default: return Qt::ArrowCursor;
    }
}

QCursor CursorOf(TCursor c) {
    QCursor own;
    // A cursor loaded into the program's table wins over the standard shape; for example,
    // crDragCopy shows the "DRAGCOPY" drawing.
    return ui_internal::ProgramCursor(c, own) ? own : QCursor(ShapeOf(c));
}

}  // namespace

TCursor GetScreenCursor() { return gScreenCursor; }

void SetScreenCursor(TCursor cursor) {
    // Setting the same cursor again changes nothing.
    if (cursor == gScreenCursor) return;
    ui_internal::EnsureToolkit();
    bool had = gScreenCursor != crDefault;
    gScreenCursor = cursor;
    if (cursor == crDefault) {
        if (had) QGuiApplication::restoreOverrideCursor();
    } else if (had) {
        // Replacing the override, rather than pushing another, keeps a single entry, so one
        // restore undoes it.
        QGuiApplication::changeOverrideCursor(CursorOf(cursor));
    } else {
        QGuiApplication::setOverrideCursor(CursorOf(cursor));
    }
}

void Beep() {
    ui_internal::EnsureToolkit();
    ++gBeeps;
    QApplication::beep();
}

int GetBeepCount() { return gBeeps; }
