// Real key and mouse events for the memo control's editing tests: they go
// through the toolkit's event delivery and the user-interface layer's
// translation, as a person's keystrokes and clicks do.
#pragma once

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QString>
#include <QWidget>

#include <string>
#include <string_view>

#include "MemoSupport.h"

inline QWidget* Widget(TParaMemo& m) { return static_cast<QWidget*>(m.GetHandle()); }

// Presses and releases one key.
inline void Key(TParaMemo& m, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QCoreApplication::sendEvent(Widget(m), &press);
    QCoreApplication::sendEvent(Widget(m), &release);
}

// Types UTF-8 text a character at a time ("\r" is Enter, "\t" Tab).
inline void Type(TParaMemo& m, std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        QString ch = QString::fromUtf8(text.data() + i, qsizetype(n));
        int key = Qt::Key_unknown;
        if (c >= 'a' && c <= 'z') key = Qt::Key_A + (c - 'a');
        else if (c >= 'A' && c <= 'Z') key = Qt::Key_A + (c - 'A');
        else if (c >= '0' && c <= '9') key = Qt::Key_0 + (c - '0');
        else if (c == ' ') key = Qt::Key_Space;
        else if (c == '\r') key = Qt::Key_Return;
        else if (c == '\t') key = Qt::Key_Tab;
        Key(m, key, (c >= 'A' && c <= 'Z') ? Qt::ShiftModifier : Qt::NoModifier, ch);
        i += n;
    }
}

inline void MouseEvent(TParaMemo& m, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons,
                       Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* w = Widget(m);
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, buttons, mods);
    QCoreApplication::sendEvent(w, &e);
}

inline void Press(TParaMemo& m, QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    MouseEvent(m, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton, mods);
    MouseEvent(m, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, mods);
}
inline void DragTo(TParaMemo& m, QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    MouseEvent(m, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton, mods);
}
inline void Release(TParaMemo& m, QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    MouseEvent(m, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, mods);
}
inline void Click(TParaMemo& m, QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    Press(m, at, mods);
    Release(m, at, mods);
}
inline void DoubleClick(TParaMemo& m, QPoint at) {
    Click(m, at);
    MouseEvent(m, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
    Release(m, at);
}

// The middle of a character cell of the fixed-pitch test font (8 pixels a
// character, 16 a line, an 8-pixel left margin), as the control lays out
// unwrapped text from the top.
inline QPoint Cell(int column, int line) { return QPoint(8 + 8 * column + 2, 16 * line + 8); }
