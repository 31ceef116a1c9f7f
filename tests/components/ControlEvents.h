// Real key and mouse events for the component tests, delivered the way the
// window system delivers them (shortcuts, focus and enter/leave included),
// and a shown form to put controls on.
#pragma once

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <string_view>

#include "platform/ui/Forms.h"
#include "support/KeyPress.h"  // qt_handleKeyEvent, PressKey
#include "tests/components/DockSupport.h"  // WidgetOf, docked forms

// The toolkit's own entry points for synthetic input (what its test
// library uses): the event takes the path a real one takes.
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);

inline void ProcessEvents() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// A form shown on the screen (offscreen in tests), active.
struct TShownForm {
    explicit TShownForm(int width = 400, int height = 300) {
        Form.SetBounds(10, 10, width, height);
        Form.Show();
        ProcessEvents();
    }
    QWindow* Window() { return WidgetOf(Form)->windowHandle(); }
    TForm Form{nullptr};
};

// A new control of class T on the form, with its window.
template <class T>
T* Place(TShownForm& f, int left, int top, int width = 120, int height = 20) {
    auto* c = new T(&f.Form);
    c->SetParent(&f.Form);
    c->SetBounds(left, top, width, height);
    c->HandleNeeded();
    ProcessEvents();
    return c;
}

// Presses and releases a key at the focused control of the form's window.
inline void Key(TShownForm& f, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
    qt_handleKeyEvent(f.Window(), QEvent::KeyPress, key, mods, text);
    qt_handleKeyEvent(f.Window(), QEvent::KeyRelease, key, mods, text);
    ProcessEvents();
}

// Types text a character at a time ("\r" is Enter).
inline void Type(TShownForm& f, std::string_view text) {
    for (char c : text) {
        int key = Qt::Key_unknown;
        if (c >= 'a' && c <= 'z') key = Qt::Key_A + (c - 'a');
        else if (c >= 'A' && c <= 'Z') key = Qt::Key_A + (c - 'A');
        else if (c >= '0' && c <= '9') key = Qt::Key_0 + (c - '0');
        else if (c == ' ') key = Qt::Key_Space;
        else if (c == '\r') key = Qt::Key_Return;
        else if (c == '-') key = Qt::Key_Minus;
        else if (c == '.') key = Qt::Key_Period;
        Key(f, key, (c >= 'A' && c <= 'Z') ? Qt::ShiftModifier : Qt::NoModifier,
            c == '\r' ? QString("\r") : QString(QChar(c)));
    }
}

// A point of a control's client area in the form window's coordinates.
inline QPointF InWindow(TShownForm& f, TWinControl& c, QPoint p) {
    return QPointF(WidgetOf(c)->mapTo(WidgetOf(f.Form), p));
}

inline void Mouse(TShownForm& f, TWinControl& c, QPoint p, QEvent::Type type, Qt::MouseButton button,
                  Qt::MouseButtons state, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QPointF local = InWindow(f, c, p);
    static int stamp = 0;
    qt_handleMouseEvent(f.Window(), local, WidgetOf(f.Form)->mapToGlobal(local), state, button, type, mods, ++stamp);
    ProcessEvents();
}

inline void MoveTo(TShownForm& f, TWinControl& c, QPoint p, Qt::MouseButtons held = Qt::NoButton) {
    Mouse(f, c, p, QEvent::MouseMove, Qt::NoButton, held);
}

inline void Press(TShownForm& f, TWinControl& c, QPoint p, Qt::MouseButton b = Qt::LeftButton) {
    MoveTo(f, c, p);
    Mouse(f, c, p, QEvent::MouseButtonPress, b, b);
}

inline void Release(TShownForm& f, TWinControl& c, QPoint p, Qt::MouseButton b = Qt::LeftButton) {
    Mouse(f, c, p, QEvent::MouseButtonRelease, b, Qt::NoButton);
}

inline void ClickAt(TShownForm& f, TWinControl& c, QPoint p, Qt::MouseButton b = Qt::LeftButton) {
    Press(f, c, p, b);
    Release(f, c, p, b);
}

// Runs Action once a popup menu shows (from inside the loop that shows it).
inline void WhenMenuShows(std::function<void(QMenu*)> action) {
    auto* timer = new QTimer();
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        action(menu);
    });
    timer->start(0);
}

// What a control shows, as a bitmap of its client area.
inline TColor Pixel(TBitmap& shot, int x, int y) { return shot.GetCanvas().GetPixel(x, y); }
