// Tool windows are widgets with the Tool flag whose parent widget is the
// owner's window: the toolkit makes that the window's transient parent.
#include "platform/ui/TopLevelWindows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QWidget>

#include <algorithm>

#include "platform/ui/UiInternal.h"
#include "platform/ui/WindowServices.h"

namespace {

constexpr Qt::WindowFlags kToolFlags = Qt::Tool | Qt::FramelessWindowHint;
constexpr const char* kCloseFilterName = "ToolWindowCloseFilter";

// A window manager activates a tool window that is clicked; the keys then
// go nowhere, and a toolbar button's Cut or Paste finds its editor without
// the focus. Unless a control of the tool window's own took the focus, the
// owner gets the activation back.
void HandBackActivation(QWidget* w) {
    QWidget* owner = w->parentWidget();
    if (!owner || !owner->isVisible() || !owner->isEnabled()) return;
    if (QWidget* focus = w->focusWidget(); focus && focus->isVisible()) return;
    owner->window()->activateWindow();
}

// Turns the desktop's request to close into WM_CLOSE for the control, and
// hands the activation back to the owner.
class TCloseFilter : public QObject {
public:
    explicit TCloseFilter(QWidget* w) : QObject(w) { setObjectName(QLatin1String(kCloseFilterName)); }

    bool eventFilter(QObject* obj, QEvent* e) override {
        if (!obj->isWidgetType()) return false;
        if (e->type() == QEvent::WindowActivate) {
            HandBackActivation(static_cast<QWidget*>(obj));
            return false;
        }
        if (e->type() != QEvent::Close) return false;
        e->ignore();
        if (TWinControl* c = FindControl(static_cast<QWidget*>(obj))) SafeCall([&] { c->Perform(WM_CLOSE); });
        return true;
    }
};

QWidget* WidgetOf(TWinControl& control) { return static_cast<QWidget*>(control.GetHandle()); }

QWidget* ExistingWidget(TWinControl& control) {
    return control.HandleAllocated() ? static_cast<QWidget*>(control.GetHandle()) : nullptr;
}

bool Offscreen() { return QGuiApplication::platformName() == QLatin1String("offscreen"); }

// Reparenting makes a new native window: the place and visibility go over.
void Reparent(QWidget* w, QWidget* parent, Qt::WindowFlags flags) {
    bool shown = w->isVisible();
    QRect g = w->geometry();
    w->setParent(parent, flags);
    w->setAttribute(Qt::WA_ShowWithoutActivating);
    w->setGeometry(g);
    if (shown) w->show();
}

}  // namespace

void MakeToolWindow(TWinControl& control, TWinControl* owner, bool topmost) {
    QWidget* w = WidgetOf(control);
    QWidget* ownerWidget = owner ? WidgetOf(*owner) : nullptr;
    Qt::WindowFlags flags = kToolFlags;
    if (topmost) flags |= Qt::WindowStaysOnTopHint;
    w->hide();
    w->setParent(ownerWidget, flags);
    w->setAttribute(Qt::WA_ShowWithoutActivating);
    w->setGeometry(control.GetLeft(), control.GetTop(), control.GetWidth(), control.GetHeight());
    const QObjectList& children = w->children();
    bool filtered = std::any_of(children.begin(), children.end(),
                                [](QObject* c) { return c->objectName() == QLatin1String(kCloseFilterName); });
    if (!filtered) w->installEventFilter(new TCloseFilter(w));
}

bool IsToolWindow(TWinControl& control) {
    QWidget* w = ExistingWidget(control);
    return w && w->isWindow() && w->windowType() == Qt::Tool;
}

TWinControl* GetWindowOwner(TWinControl& control) {
    QWidget* w = ExistingWidget(control);
    if (!w || !w->isWindow() || !w->parentWidget()) return nullptr;
    return FindControl(w->parentWidget());
}

void SetWindowOwner(TWinControl& control, TWinControl* owner) {
    QWidget* w = ExistingWidget(control);
    if (!w || !w->isWindow()) return;
    QWidget* ownerWidget = owner ? WidgetOf(*owner) : nullptr;
    if (w->parentWidget() == ownerWidget) return;
    Reparent(w, ownerWidget, w->windowFlags());
}

void SetWindowTopmost(TWinControl& control, bool topmost) {
    QWidget* w = ExistingWidget(control);
    if (!w || !w->isWindow() || w->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == topmost) return;
    Qt::WindowFlags flags = w->windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, topmost);
    Reparent(w, w->parentWidget(), flags);
}

bool IsWindowTopmost(TWinControl& control) {
    QWidget* w = ExistingWidget(control);
    return w && w->isWindow() && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void ShowWindowNoActivate(TWinControl& control, bool show) {
    QWidget* w = show ? WidgetOf(control) : ExistingWidget(control);
    if (!w) return;
    if (show) {
        w->setAttribute(Qt::WA_ShowWithoutActivating);
        w->show();
    } else {
        w->hide();
    }
}

bool IsWindowShown(TWinControl& control) {
    QWidget* w = ExistingWidget(control);
    return w && w->isVisible();
}

void BringWindowToTop(TWinControl& control) {
    QWidget* w = ExistingWidget(control);
    if (!w) return;
    // The off-screen platform has no stacking order between windows.
    if (w->isWindow() && Offscreen()) return;
    w->raise();
}

TWinControl* GetActiveWindow() {
    if (!QCoreApplication::instance()) return nullptr;
    QWidget* w = QApplication::activeWindow();
    return w ? FindControl(w) : nullptr;
}

bool IsWindowActive(TWinControl& control) {
    QWidget* w = ExistingWidget(control);
    return w && w->isActiveWindow();
}

void ActivateWindow(TWinControl& control) {
    QWidget* w = ExistingWidget(control);
    if (w && w->isVisible()) w->activateWindow();
}

TWinControl* FindTopLevelWindow(TWinControl* excluded) {
    if (!QCoreApplication::instance()) return nullptr;
    TWinControl* topmost = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || !w->isEnabled()) continue;
        TWinControl* c = FindControl(w);
        if (!c || c == excluded) continue;
        if (!w->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) return c;
        if (!topmost) topmost = c;
    }
    return topmost;
}
