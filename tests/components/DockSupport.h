// What the docking tests share: a tool window of a fixed client size (what
// a dock sees of a toolbar), a form with a dock on each edge, and mouse
// and key events as the toolkit delivers them.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <functional>
#include <ostream>

#include "components/toolbars/Docks.h"
#include "components/toolbars/Toolbars.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/WindowServices.h"

// Client Length along a dock and Breadth across it, laid out alike on any
// dock; no drag handle, so the frame is 2 pixels on each side.
class TFixedToolWindow : public TCustomToolWindow {
public:
    TFixedToolWindow(TComponent* owner, int length, int breadth) : TCustomToolWindow(owner), Length(length), Breadth(breadth) {
        SetDragHandleStyle(dhNone);
    }
    int Length;
    int Breadth;
    void GetBarSize(int& size, TDockType) override { size = Breadth; }
    void GetMinimumSize(int& w, int& h) override { w = h = 0; }
    void OrderControls(bool, TDockType, TDock* dock, TPoint& size) override {
        size = DockTypeOf(dock) == dtLeftRight ? TPoint{Breadth, Length} : TPoint{Length, Breadth};
    }
};

// A form of a known size with the four docks the main window has.
struct TDockedForm {
    TForm Form{nullptr};
    TDock* Top;
    TDock* Bottom;
    TDock* Left;
    TDock* Right;
    explicit TDockedForm(int width = 640, int height = 480, int left = 100, int top = 100) {
        Form.SetBounds(left, top, width, height);
        Top = Make(dpTop);
        Bottom = Make(dpBottom);
        Left = Make(dpLeft);
        Right = Make(dpRight);
    }
    TDock* Make(TDockPosition pos) {
        auto* d = new TDock(&Form);
        d->SetPosition(pos);
        d->SetParent(&Form);
        return d;
    }
    void Show() {
        Form.Show();
        GetApplication().ProcessMessages();
    }
};

inline void PrintTo(const TRect& r, std::ostream* os) {
    *os << "(" << r.Left << "," << r.Top << ")-(" << r.Right << "," << r.Bottom << ")";
}
inline void PrintTo(const TPoint& p, std::ostream* os) { *os << "(" << p.X << "," << p.Y << ")"; }

inline QWidget* WidgetOf(TWinControl& c) { return static_cast<QWidget*>(c.GetHandle()); }

// A mouse event at a point in Control's window coordinates.
inline QMouseEvent* MouseAt(TWinControl& c, QEvent::Type type, TPoint at, Qt::MouseButtons buttons,
                            Qt::KeyboardModifiers mods = Qt::NoModifier, Qt::MouseButton button = Qt::LeftButton) {
    QWidget* w = WidgetOf(c);
    QPointF local(at.X, at.Y);
    return new QMouseEvent(type, local, w->mapToGlobal(local), type == QEvent::MouseMove ? Qt::NoButton : button, buttons,
                           mods);
}

// A mouse event at a screen point, for whatever window the loop holds.
inline QMouseEvent* MouseAtScreen(TWinControl& c, QEvent::Type type, TPoint screen, Qt::MouseButtons buttons,
                                  Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* w = WidgetOf(c);
    QPointF global(screen.X, screen.Y);
    return new QMouseEvent(type, w->mapFromGlobal(global), global, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                           buttons, mods);
}

// A drag scripted ahead: each step is queued and runs once the loop has
// handled the steps before it (events are sent then, so that the toolkit
// cannot merge two queued moves into one); then the press that starts it.
class TDragScript {
public:
    explicit TDragScript(TWinControl& target) : FTarget(&target) {}
    TDragScript& MoveTo(TPoint screen, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        return Send([=](TWinControl& t) { return MouseAtScreen(t, QEvent::MouseMove, screen, Qt::LeftButton, mods); });
    }
    TDragScript& Key(int key, bool down, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        return Send([=](TWinControl&) { return new QKeyEvent(down ? QEvent::KeyPress : QEvent::KeyRelease, key, mods); });
    }
    TDragScript& ReleaseAt(TPoint screen) {
        return Send([=](TWinControl& t) { return MouseAtScreen(t, QEvent::MouseButtonRelease, screen, Qt::NoButton); });
    }
    TDragScript& Then(std::function<void()> check) {
        QMetaObject::invokeMethod(qApp, std::move(check), Qt::QueuedConnection);
        return *this;
    }
    // Presses at a point in the window's own coordinates: the loop runs
    // until the queued steps end it.
    void PressAt(TPoint window, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QMouseEvent* e = MouseAt(*FTarget, QEvent::MouseButtonPress, window, Qt::LeftButton, mods);
        QApplication::sendEvent(WidgetOf(*FTarget), e);
        delete e;
        GetApplication().ProcessMessages();
    }

private:
    TDragScript& Send(std::function<QEvent*(TWinControl&)> make) {
        TWinControl* target = FTarget;
        return Then([target, make] {
            QEvent* e = make(*target);
            QApplication::sendEvent(WidgetOf(*target), e);
            delete e;
        });
    }
    TWinControl* FTarget;
};
