// A key pressed and released in a form's window as the keyboard does it:
// through the toolkit's own path, shortcuts and focus included.
#pragma once

#include <QApplication>
#include <QWidget>
#include <QWindow>

#include "platform/ui/Forms.h"

// The toolkit's entry point for a synthetic key that takes a real key's path
// (shortcuts included).
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* window, QEvent::Type t, int k, Qt::KeyboardModifiers mods,
                                    const QString& text = QString(), bool autorep = false, ushort count = 1);

// Presses and releases a key in Form's window, at its focused control.
inline void PressKey(TForm& form, int key, const QString& text) {
    QWindow* w = static_cast<QWidget*>(form.GetHandle())->windowHandle();
    qt_handleKeyEvent(w, QEvent::KeyPress, key, Qt::NoModifier, text);
    qt_handleKeyEvent(w, QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::processEvents();
}
