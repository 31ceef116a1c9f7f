// The loop is an application-wide event filter that takes mouse and key
// events at the first widget they reach, while the control's window holds
// the pointer and keyboard grabs, around a loop of event processing.
#include "platform/ui/CaptureLoop.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

#include "platform/ui/InputInternal.h"
#include "platform/ui/UiInternal.h"

namespace {

using ui_internal::ShiftOf;

// The count of capture loops now running. It goes up by one for each nested loop, so
// CaptureLoopRunning stays true until the outermost loop ends.
int running = 0;

uint32_t MouseMessage(QEvent::Type type, Qt::MouseButton button) {
    // Press gives offset 0, release 1, and anything else (a double click) 2. A right release gives
    // WM_RBUTTONDOWN + 1, which is WM_RBUTTONUP.
    int offset = type == QEvent::MouseButtonPress ? 0 : type == QEvent::MouseButtonRelease ? 1 : 2;
    switch (button) {
        case Qt::LeftButton: return WM_LBUTTONDOWN + offset;
        case Qt::RightButton: return WM_RBUTTONDOWN + offset;
        case Qt::MiddleButton: return WM_MBUTTONDOWN + offset;
        // Other buttons give 0. The event is still swallowed, but it is not delivered.
        default: return 0;
    }
}

class TCaptureFilter : public QObject {
public:
    explicit TCaptureFilter(const std::function<bool(const TCaptureMessage&)>& handler) : Handler(handler) {}

    // The reference stays valid because the filter lives only inside RunCaptureLoop, whose caller
    // owns the handler.
    const std::function<bool(const TCaptureMessage&)>& Handler;
    bool Done = false;
    bool Lost = false;
    TPoint LastPos;

    bool eventFilter(QObject* obj, QEvent* e) override {
        // Once the handler has finished or the capture is lost, events pass through as usual until
        // the filter is removed.
        if (Done || Lost) return false;
        switch (e->type()) {
            case QEvent::ApplicationStateChange:
                // Leaving the active state only marks the loss; the event itself still goes on to
                // the application.
                if (static_cast<QApplicationStateChangeEvent*>(e)->applicationState() != Qt::ApplicationActive)
                    Lost = true;
                return false;
            case QEvent::MouseMove:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick: {
                // Only events at widgets are taken, so the same event does not reach the handler
                // again as it travels through non-widget objects.
                if (!obj->isWidgetType()) return false;
                auto* m = static_cast<QMouseEvent*>(e);
                TCaptureMessage msg;
                msg.Msg = e->type() == QEvent::MouseMove ? WM_MOUSEMOVE : MouseMessage(e->type(), m->button());
                msg.Shift = ShiftOf(m->modifiers(), m->buttons());
                QPoint g = m->globalPosition().toPoint();
                // The pointer's screen position is remembered, because key events carry no
                // position of their own.
                msg.Pos = LastPos = TPoint{g.x(), g.y()};
                if (msg.Msg) Deliver(msg);
                return true;
            }
            case QEvent::KeyPress:
            case QEvent::KeyRelease: {
                if (!obj->isWidgetType()) return false;
                auto* k = static_cast<QKeyEvent*>(e);
                TCaptureMessage msg;
                msg.Msg = e->type() == QEvent::KeyPress ? WM_KEYDOWN : WM_KEYUP;
                msg.Key = ui_internal::VirtualKeyOf(k->key(), k->modifiers() & Qt::KeypadModifier);
                msg.AutoRepeat = k->isAutoRepeat();
                msg.Shift = ShiftOf(k->modifiers(), QGuiApplication::mouseButtons());
                msg.Pos = LastPos;
                // A key with no virtual key is swallowed without reaching the handler.
                if (msg.Key) Deliver(msg);
                return true;
            }
            // Keys are the loop's: no shortcut may take them first.
            case QEvent::ShortcutOverride:
                if (!obj->isWidgetType()) return false;
                e->accept();
                return true;
            case QEvent::Wheel:
            // The wheel and context menus are eaten at widgets, so nothing scrolls or pops up
            // under the loop.
            case QEvent::ContextMenu: return obj->isWidgetType();
            default: return false;
        }
    }

private:
    void Deliver(const TCaptureMessage& msg) {
        bool more = true;
        SafeCall([&] { more = Handler(msg); });
        // After the handler returns false, Done makes the filter let events through, and the loop
        // in RunCaptureLoop stops.
        if (!more) Done = true;
    }
};

}  // namespace

bool RunCaptureLoop(TWinControl& control, const std::function<bool(const TCaptureMessage&)>& handler) {
    // QPointer turns null if the widget is deleted during the loop, and that counts as a lost
    // capture.
    QPointer<QWidget> w = static_cast<QWidget*>(control.GetHandle());
    // A popup that was already open is allowed; only a change of the active popup ends the loop.
    QWidget* popupAtStart = QApplication::activePopupWidget();
    TCaptureFilter filter(handler);
    // The filter installed last sees events first, so a nested loop's filter takes events before
    // an outer one's.
    qApp->installEventFilter(&filter);
    ++running;
    // The off-screen platform has no grabs (and says so each time).
    const bool grab = QGuiApplication::platformName() != QLatin1String("offscreen");
    if (grab) {
        w->grabMouse();
        w->grabKeyboard();
    }
    auto lost = [&] {
        return filter.Lost || !w || !w->isVisible() || QApplication::activePopupWidget() != popupAtStart ||
               GetApplication().GetTerminated();
    };
    while (!filter.Done && !lost()) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    bool ended = filter.Done;
    // Grabs are released only if the widget still exists and was grabbed.
    if (w && grab) {
        w->releaseKeyboard();
        w->releaseMouse();
    }
    --running;
    qApp->removeEventFilter(&filter);
    return ended;
}

bool CaptureLoopRunning() { return running > 0; }

void ProcessPaintMessages() {
    if (!QCoreApplication::instance()) return;
    // Posted repaint requests are delivered right now instead of waiting for the event loop. With
    // no application object there is nothing to send.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
}
