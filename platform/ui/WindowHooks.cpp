// The hooks as one application-wide event filter.
#include "platform/ui/WindowHooks.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>
#include <vector>

#include "platform/ui/Forms.h"
#include "platform/ui/InputInternal.h"
#include "platform/ui/UiInternal.h"
#include "platform/ui/WindowServices.h"

namespace {

using ui_internal::ShiftOf;

// Handle is unique for the life of the program; Kind is one of WH_GETMESSAGE, WH_CALLWNDPROC or
// WH_CBT.
struct THook {
    THookHandle Handle;
    int Kind;
    TWindowHookProc Proc;
};

std::vector<THook>& Hooks() {
    static std::vector<THook> hooks;
    return hooks;
}

// Handles only ever grow from 1 and are never reused, so 0 can mean "no hook". appActive is the
// last application state the filter reported.
THookHandle lastHandle = 0;
bool appActive = false;

// Calls every hook of Kind; a hook removed meanwhile is not called.
void CallHooks(int kind, const THookMessage& m) {
    // The loop walks a copy, so a hook procedure may set or remove hooks while it runs. A hook
    // added during the calls is not in the copy and waits for the next message; a removed one is
    // found missing from the live list by its handle.
    std::vector<THook> hooks = Hooks();
    for (const THook& h : hooks) {
        if (h.Kind != kind) continue;
        auto& live = Hooks();
        if (std::none_of(live.begin(), live.end(), [&](const THook& x) { return x.Handle == h.Handle; })) continue;
        SafeCall([&] { h.Proc(m); });
    }
}

bool AnyHook(int kind) {
    const auto& hooks = Hooks();
    return std::any_of(hooks.begin(), hooks.end(), [&](const THook& h) { return h.Kind == kind; });
}

class THookFilter : public QObject {
public:
    // Always answers false, so every event still reaches its own target unchanged.
    bool eventFilter(QObject* obj, QEvent* e) override {
        switch (e->type()) {
            case QEvent::ApplicationStateChange: {
                bool active = static_cast<QApplicationStateChangeEvent*>(e)->applicationState() == Qt::ApplicationActive;
                // A notice that repeats the current state is dropped, so hooks hear each change
                // exactly once.
                if (active == appActive) break;
                appActive = active;
                THookMessage m;
                m.Window = GetMainForm();
                m.Msg = WM_ACTIVATEAPP;
                m.WParam = active ? 1 : 0;
                CallHooks(WH_CALLWNDPROC, m);
                break;
            }
            case QEvent::Show:
            case QEvent::Hide:
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::WindowStateChange: WindowChanged(obj, e->type()); break;
            case QEvent::MouseMove: MouseMoved(obj, static_cast<QMouseEvent*>(e)); break;
            default: break;
        }
        return false;
    }

private:
    void WindowChanged(QObject* obj, QEvent::Type type) {
        if (!obj->isWidgetType() || !AnyHook(WH_CALLWNDPROC)) return;
        auto* w = static_cast<QWidget*>(obj);
        // Only top-level windows are reported; child widgets moving inside their parents are
        // ignored.
        if (!w->isWindow()) return;
        TWinControl* control = FindControl(w);
        if (!control) return;
        TWindowPos pos;
        pos.Window = control;
        QRect g = w->geometry();
        pos.X = g.x();
        pos.Y = g.y();
        pos.CX = g.width();
        pos.CY = g.height();
        switch (type) {
            case QEvent::Show: pos.Flags = SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE; break;
            case QEvent::Hide: pos.Flags = SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE; break;
            case QEvent::Move: pos.Flags = SWP_NOSIZE; break;
            case QEvent::Resize: pos.Flags = SWP_NOMOVE; break;
            default: pos.Flags = SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE; break;
        }
        THookMessage m;
        m.Window = control;
        m.Msg = WM_WINDOWPOSCHANGED;
        // LParam points to a local variable, valid only while the hooks run.
        m.LParam = reinterpret_cast<intptr_t>(&pos);
        CallHooks(WH_CALLWNDPROC, m);
    }

    void MouseMoved(QObject* obj, QMouseEvent* e) {
        if (!obj->isWidgetType() || !AnyHook(WH_GETMESSAGE)) return;
        // A move that no widget took travels up to the parents as a copy:
        // it is one move all the same.
        QPoint global = e->globalPosition().toPoint();
        // A timestamp of 0 cannot tell two moves apart, so such moves are never treated as
        // repeats.
        if (e->timestamp() == lastStamp && global == lastGlobal && e->timestamp() != 0) return;
        lastStamp = e->timestamp();
        lastGlobal = global;
        TWinControl* control = FindControl(static_cast<QWidget*>(obj));
        if (!control) return;
        TPoint p = ScreenToClient(*control, TPoint{global.x(), global.y()});
        THookMessage m;
        m.Window = control;
        m.Msg = WM_MOUSEMOVE;
        m.WParam = ShiftOf(e->modifiers(), e->buttons());
        m.LParam = MakeWParam(p.X, p.Y);
        CallHooks(WH_GETMESSAGE, m);
    }

    quint64 lastStamp = 0;
    QPoint lastGlobal;
};

THookFilter* filter = nullptr;

}  // namespace

THookHandle SetWindowsHook(int idHook, TWindowHookProc proc) {
    // Any other kind, or a null procedure, gives 0 and sets nothing.
    if (!proc || (idHook != WH_GETMESSAGE && idHook != WH_CALLWNDPROC && idHook != WH_CBT)) return 0;
    ui_internal::EnsureToolkit();
    if (!filter) {
        filter = new THookFilter();
        qApp->installEventFilter(filter);
        // The state is read when the filter is installed, so the first change event is compared
        // with the real state, not with the default false.
        appActive = QGuiApplication::applicationState() == Qt::ApplicationActive;
    }
    Hooks().push_back(THook{++lastHandle, idHook, proc});
    return lastHandle;
}

bool UnhookWindowsHook(THookHandle hook) {
    auto& hooks = Hooks();
    auto it = std::find_if(hooks.begin(), hooks.end(), [&](const THook& h) { return h.Handle == hook; });
    if (it == hooks.end()) return false;
    hooks.erase(it);
    if (hooks.empty() && filter) {
        // The toolkit may already be gone when the last hook goes at exit.
        if (QCoreApplication::instance()) {
            qApp->removeEventFilter(filter);
            // It may be the filter that is running now.
            filter->deleteLater();
        }
        // Cleared even when the toolkit is gone, so WindowHooksActive turns false and a later
        // SetWindowsHook installs a new filter.
        filter = nullptr;
    }
    return true;
}

bool WindowHooksActive() { return filter != nullptr; }

void NotifyWindowDestroying(TWinControl* window) {
    if (!window || !AnyHook(WH_CBT)) return;
    THookMessage m;
    m.Code = HCBT_DESTROYWND;
    m.Window = window;
    CallHooks(WH_CBT, m);
}

bool IsApplicationActive() {
    // While the filter runs, it holds the last state it heard of; otherwise the toolkit is asked,
    // and without an application the answer is false.
    if (filter) return appActive;
    if (!QCoreApplication::instance()) return false;
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}
