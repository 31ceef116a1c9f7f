#include "platform/ui/Forms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QMimeData>
#include <QPointer>
#include <QStatusTipEvent>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <unordered_map>

#include "platform/core/MessageBoxes.h"
#include "platform/ui/FormsInternal.h"
#include "platform/ui/Help.h"
#include "platform/ui/InputInternal.h"
#include "platform/ui/Menus.h"
#include "platform/ui/MenusInternal.h"
#include "platform/ui/QtConvert.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/UiInternal.h"
#include "platform/ui/WindowHooks.h"
#include "platform/ui/X11Server.h"

namespace {

using forms_internal::CM_REALIGN;

// Side tables keyed by control, cleaned when the control goes.
class TAlignTable : public TComponent {
public:
    std::unordered_map<const TComponent*, TAlign> Aligns;
    void Set(TControl* c, TAlign a) {
        if (a == alNone) {
            if (Aligns.erase(c)) RemoveFreeNotification(c);
            return;
        }
        if (!Aligns.count(c)) FreeNotification(c);
        Aligns[c] = a;
    }

protected:
    void Notification(TComponent* c, TOperation op) override {
        if (op == opRemove) Aligns.erase(c);
    }
};

TAlignTable& AlignTable() {
    static TAlignTable* table = new TAlignTable();  // lives as long as the process
    return *table;
}

std::unordered_map<QWidget*, TForm*>& FormWindows() {
    static std::unordered_map<QWidget*, TForm*> map;
    return map;
}

TForm* mainForm = nullptr;
// The forms whose ShowModal runs, the innermost last.
std::vector<TForm*> modalForms;
std::string applicationHint;
int shortCutsTaken = 0;
int shortCutsRefused = 0;
std::vector<TApplicationEvents*>& EventSinks() {
    static std::vector<TApplicationEvents*> sinks;
    return sinks;
}

}  // namespace

int forms_internal::ShortCutsTaken() { return shortCutsTaken; }
int forms_internal::ShortCutsRefused() { return shortCutsRefused; }

uint16_t forms_internal::VirtualKeyOf(const QKeyEvent* e) {
    // Shortcuts name the main keys: a keypad digit is its digit here.
    return ui_internal::VirtualKeyOf(e->key(), false);
}

namespace {

// The shortcuts a key press may be, the first to try first (see
// ShortCutKeysOf).
std::vector<TShortCut> ShortCutsOfEvent(const QKeyEvent* e) {
    TShiftState s = 0;
    Qt::KeyboardModifiers m = e->modifiers();
    if (m & Qt::ShiftModifier) s |= ssShift;
    if (m & Qt::ControlModifier) s |= ssCtrl;
    if (m & Qt::AltModifier) s |= ssAlt;
    std::vector<TShortCut> out;
    for (uint16_t vk : ui_internal::ShortCutKeysOf(e->key(), e->nativeScanCode(), e->nativeModifiers()))
        if (TShortCut sc = ShortCut(vk, s); sc != scNone) out.push_back(sc);
    return out;
}

class TAppFilter : public QObject {
public:
    bool eventFilter(QObject* obj, QEvent* e) override {
        switch (e->type()) {
            case QEvent::KeyPress: return KeyPress(obj, static_cast<QKeyEvent*>(e));
            case QEvent::ContextMenu: {
                auto* w = qobject_cast<QWidget*>(obj);
                if (!w) return false;
                auto* c = static_cast<QContextMenuEvent*>(e);
                bool shown = false;
                SafeCall([&] { shown = menus_internal::PopupContextMenu(w, c->globalPos().x(), c->globalPos().y()); });
                return shown;
            }
            case QEvent::StatusTip:
                forms_internal::SetHint(ui_internal::FromQ(static_cast<QStatusTipEvent*>(e)->tip()));
                return false;
            default: break;
        }
        auto* w = qobject_cast<QWidget*>(obj);
        if (!w || !w->isWindow()) return false;
        if (e->type() == QEvent::WindowActivate) lastActive = w;
        // Left for another application's window: its own closing later
        // takes nothing from anyone.
        if (e->type() == QEvent::WindowDeactivate && lastActive == w && !w->isHidden()) lastActive = nullptr;
        if (e->type() == QEvent::Hide && !e->spontaneous()) HandOnActivation(w);
        TForm* form = forms_internal::FormOfWindow(w);
        if (!form) return false;
        return FormEvent(*form, e);
    }

    // A window that goes while it is the active one gives the activation to
    // the window that owns it (else to the main window), as the desktop does
    // on a window manager of its own: on an X server without one nobody
    // would, and the keys typed next went nowhere. A form's ShowModal gives
    // it back itself, to the window it took it from.
    static void HandOnActivation(QWidget* closing) {
        // Hiding it has already taken the activation from it.
        if (lastActive != closing || (QApplication::activeWindow() && QApplication::activeWindow() != closing)) return;
        TForm* form = forms_internal::FormOfWindow(closing);
        if (form && std::find(modalForms.begin(), modalForms.end(), form) != modalForms.end()) return;
        auto usable = [closing](QWidget* w) { return w && w != closing && w->isVisible() && !w->isMinimized(); };
        QWidget* next = closing->parentWidget() ? closing->parentWidget()->window() : nullptr;
        for (TComponent* o = form ? form->GetOwner() : nullptr; o && !usable(next); o = o->GetOwner())
            if (auto* owner = dynamic_cast<TForm*>(o); owner && owner->HandleAllocated())
                next = static_cast<QWidget*>(owner->GetHandle());
        if (!usable(next) && mainForm && mainForm->HandleAllocated()) next = static_cast<QWidget*>(mainForm->GetHandle());
        if (usable(next)) next->activateWindow();
    }

    bool KeyPress(QObject* obj, QKeyEvent* e) {
        if (QApplication::activePopupWidget()) return false;
        QWidget* focus = QApplication::focusWidget();
        auto* w = qobject_cast<QWidget*>(obj);
        if (!w) return false;
        // Each press is seen once, at the widget it is first sent to.
        if (focus ? w != focus : !w->isWindow()) return false;
        TForm* form = forms_internal::FormOfWindow(w->window());
        const std::vector<TShortCut> shortCuts = ShortCutsOfEvent(e);
        if (shortCuts.empty()) return false;
        // A command that failed (or was abandoned) still took its key: the
        // control does not get it as well.
        bool handled = form != nullptr, ran = true;
        if (form)
            SafeCall([&] {
                for (TShortCut sc : shortCuts)
                    if (menus_internal::DispatchShortCut(form->GetMenu(), sc, focus ? focus : w, ran)) return;
                handled = false;
            });
        if (handled) {
            ++(ran ? shortCutsTaken : shortCutsRefused);
            return true;
        }
        return std::find(shortCuts.begin(), shortCuts.end(), ShortCut(VK_F1, 0)) != shortCuts.end() &&
               Help(form, w->window());
    }

    // F1 that no menu took, in a window of the program: the help on the
    // form's keyword (or its caption), or on the title of one of the
    // toolkit's dialogs (the open and save dialogs, the input boxes).
    static bool Help(TForm* form, QWidget* window) {
        if (GetHelpFile().empty() || ui_internal::IsHelpWindow(window)) return false;
        std::string keyword = form ? form->GetHelpKeyword() : std::string();
        if (keyword.empty()) keyword = form ? form->GetCaption() : ui_internal::FromQ(window->windowTitle());
        SafeCall([&] { HelpKeyword(keyword); });
        return true;
    }

    bool FormEvent(TForm& form, QEvent* e);

    // The window the toolkit made active last.
    static inline QPointer<QWidget> lastActive;
};

TAppFilter* appFilter = nullptr;
Qt::ApplicationState lastState = Qt::ApplicationInactive;

}  // namespace

struct TFormAccess {
    static void Show(TForm& f) { f.DoShow(); }
    static void Hide(TForm& f) {
        if (f.OnHide) f.OnHide(&f);
    }
    static void Activate(TForm& f, bool on) {
        if (on && f.OnActivate) f.OnActivate(&f);
        if (!on && f.OnDeactivate) f.OnDeactivate(&f);
    }
    static bool AcceptFiles(TForm& f) { return f.FAcceptFiles; }
};

bool TAppFilter::FormEvent(TForm& form, QEvent* e) {
    switch (e->type()) {
        case QEvent::Close:
            // The form decides: CloseQuery, OnClose and hiding are its own.
            e->ignore();
            SafeCall([&] { form.Close(); });
            return true;
        // Showing and hiding by the program; a window coming back from the
        // minimized state is not shown anew.
        case QEvent::Show:
            if (!e->spontaneous()) SafeCall([&] { TFormAccess::Show(form); });
            break;
        case QEvent::Hide:
            if (!e->spontaneous()) SafeCall([&] { TFormAccess::Hide(form); });
            break;
        case QEvent::WindowActivate: SafeCall([&] { TFormAccess::Activate(form, true); }); break;
        case QEvent::WindowDeactivate: SafeCall([&] { TFormAccess::Activate(form, false); }); break;
        case QEvent::DragEnter: {
            auto* d = static_cast<QDragEnterEvent*>(e);
            if (TFormAccess::AcceptFiles(form) && d->mimeData()->hasUrls()) {
                d->acceptProposedAction();
                return true;
            }
            break;
        }
        case QEvent::Drop: {
            auto* d = static_cast<QDropEvent*>(e);
            if (!TFormAccess::AcceptFiles(form) || !d->mimeData()->hasUrls()) break;
            std::vector<std::string> files;
            for (const QUrl& u : d->mimeData()->urls())
                if (u.isLocalFile()) files.push_back(ui_internal::FromQ(u.toLocalFile()));
            d->acceptProposedAction();
            if (!files.empty() && form.OnDropFiles) SafeCall([&] { form.OnDropFiles(&form, files); });
            return true;
        }
        default: break;
    }
    return false;
}

namespace forms_internal {

void HostWidget(TWinControl& control, QWidget* child) {
    QWidget* host = static_cast<QWidget*>(control.GetHandle());
    QLayout* lay = host->layout();
    if (!lay) {
        lay = new QVBoxLayout(host);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->setSpacing(0);
        // The control's bounds decide its size, never the child's hints.
        lay->setSizeConstraint(QLayout::SetNoConstraint);
    }
    child->setParent(host);
    lay->addWidget(child);
    host->setFocusProxy(child);
    child->show();
}

TForm* FormOfWindow(QWidget* top) {
    if (!top) return nullptr;
    auto it = FormWindows().find(top);
    return it == FormWindows().end() ? nullptr : it->second;
}

void EnsureEventFilter() {
    if (appFilter) return;
    ui_internal::EnsureToolkit();
    appFilter = new TAppFilter();
    qApp->installEventFilter(appFilter);
    lastState = QGuiApplication::applicationState();
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, appFilter, [](Qt::ApplicationState s) {
        bool becameActive = s == Qt::ApplicationActive && lastState != Qt::ApplicationActive;
        lastState = s;
        if (becameActive) NotifyApplicationActivated();
    });
}

void SetHint(const std::string& hint) {
    if (hint == applicationHint) return;
    applicationHint = hint;
    std::vector<TApplicationEvents*> sinks = EventSinks();
    for (TApplicationEvents* s : sinks)
        if (s->OnHint) SafeCall([&] { s->OnHint(s); });
}

}  // namespace forms_internal

using ui_internal::WindowOf;

// ---------------------------------------------------------------- alignment

void SetAlign(TControl* control, TAlign align) {
    if (!control) return;
    AlignTable().Set(control, align);
    if (TWinControl* p = control->GetParent()) p->Perform(CM_REALIGN);
}

TAlign GetAlign(const TControl* control) {
    auto& m = AlignTable().Aligns;
    auto it = m.find(static_cast<const TComponent*>(control));
    return it == m.end() ? alNone : it->second;
}

void AlignControls(TWinControl* parent, const TRect& area) {
    if (!parent) return;
    TRect r = area;
    // A control may size itself again when it is sized (a dock whose
    // toolbar wraps or unwraps at the new width): the controls after it
    // take the room it has taken in the end.
    auto pass = [&](TAlign which) {
        for (int i = 0; i < parent->GetControlCount(); ++i) {
            TControl* c = parent->GetControls(i);
            if (!c->GetVisible() || GetAlign(c) != which) continue;
            switch (which) {
                case alTop: {
                    int h = std::min(c->GetHeight(), std::max(0, r.Height()));
                    c->SetBounds(r.Left, r.Top, r.Width(), h);
                    r.Top += c->GetHeight();
                    break;
                }
                case alBottom: {
                    int h = std::min(c->GetHeight(), std::max(0, r.Height()));
                    c->SetBounds(r.Left, r.Bottom - h, r.Width(), h);
                    r.Bottom -= c->GetHeight();
                    break;
                }
                case alLeft: {
                    int w = std::min(c->GetWidth(), std::max(0, r.Width()));
                    c->SetBounds(r.Left, r.Top, w, r.Height());
                    r.Left += c->GetWidth();
                    break;
                }
                case alRight: {
                    int w = std::min(c->GetWidth(), std::max(0, r.Width()));
                    c->SetBounds(r.Right - w, r.Top, w, r.Height());
                    r.Right -= c->GetWidth();
                    break;
                }
                case alClient: c->SetBounds(r.Left, r.Top, std::max(0, r.Width()), std::max(0, r.Height())); break;
                case alNone: break;
            }
        }
    };
    for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient}) pass(a);
}

// ---------------------------------------------------------------- TForm

TForm::TForm(TComponent* owner) : TCustomControl(owner) {
    forms_internal::EnsureEventFilter();
    FVisible = false;
    FTabStop = false;
    FFont.SetName(DefaultFontName);
    if (!mainForm) mainForm = this;
}

TForm::~TForm() {
    // Windows it owns hear of it while the form is still whole.
    NotifyWindowDestroying(this);
    ForgetPlacing();
    if (mainForm == this) mainForm = nullptr;
    auto& m = FormWindows();
    for (auto it = m.begin(); it != m.end();)
        it = it->second == this ? m.erase(it) : std::next(it);
}

void TForm::SetCaption(const std::string& caption) {
    FCaption = caption;
    if (QWidget* w = WindowOf(*this)) w->setWindowTitle(ui_internal::ToQ(caption));
}

void TForm::SetMenu(TMainMenu* menu) {
    if (menu == FMenu) return;
    if (FMenu && HandleAllocated())
        if (QWidget* bar = menus_internal::MenuBarOf(GetMenu(), nullptr)) bar->hide();
    FMenu = menu;
    MenuChanged();
}

void TForm::MenuChanged() {
    if (!HandleAllocated()) return;
    if (FMenu) {
        QWidget* w = WindowOf(*this);
        QWidget* bar = menus_internal::MenuBarOf(GetMenu(), w);
        bar->setGeometry(0, 0, w->width(), bar->sizeHint().height());
        bar->show();
    }
    Realign();
}

TWindowState TForm::GetWindowState() const {
    QWidget* w = WindowOf(*this);
    if (!w) return FPendingState;
    Qt::WindowStates s = w->windowState();
    if (s & Qt::WindowMinimized) return wsMinimized;
    if (s & Qt::WindowMaximized) return wsMaximized;
    return wsNormal;
}

TRect TForm::GetNormalBounds() const {
    if (QWidget* w = WindowOf(*this); w && (w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
        const QRect g = w->normalGeometry();
        if (g.isValid()) return Bounds(g.x(), g.y(), g.width(), g.height());
    }
    return Bounds(GetLeft(), GetTop(), GetWidth(), GetHeight());
}

void TForm::SetWindowState(TWindowState state) {
    FPendingState = state;
    QWidget* w = WindowOf(*this);
    if (!w) return;
    Qt::WindowStates s = w->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (state == wsMinimized) s |= Qt::WindowMinimized;
    if (state == wsMaximized) s |= Qt::WindowMaximized;
    w->setWindowState(s);
    // Maximized or restored, the window has new bounds the desktop gives it.
    if (GetParent()) return;
    ++FBoundsAsked;
    PlacingAsked();
}

void TForm::CreateWnd() {
    TCustomControl::CreateWnd();
    QWidget* w = WindowOf(*this);
    FormWindows()[w] = this;
    w->setWindowTitle(ui_internal::ToQ(FCaption));
    w->setAcceptDrops(FAcceptFiles);
    w->setFocusPolicy(Qt::NoFocus);
    if (FPendingState != wsNormal) SetWindowState(FPendingState);
    ApplyFrame();
    ApplyPopupParent();
    MenuChanged();
}

void TForm::SetPopupParent(TForm* parent) {
    if (parent == this) parent = nullptr;
    if (FPopupParent && FPopupParent != parent) RemoveFreeNotification(FPopupParent);
    FPopupParent = parent;
    if (parent) FreeNotification(parent);
    ApplyPopupParent();
}

void TForm::Notification(TComponent* component, TOperation operation) {
    TCustomControl::Notification(component, operation);
    if (operation == opRemove && component == FPopupParent) {
        // Off the window that goes, while it is still there.
        FPopupParent = nullptr;
        ApplyPopupParent();
    }
}

void TForm::ApplyPopupParent() {
    QWidget* w = HandleAllocated() ? WindowOf(*this) : nullptr;
    if (!w) return;
    QWidget* parent = FPopupParent && FPopupParent->HandleAllocated() ? WindowOf(*FPopupParent) : nullptr;
    if (w->parentWidget() == parent) return;
    // A dialog window with a parent window is the toolkit's transient
    // window of it, which the desktop keeps above it; it keeps its place and
    // whether it shows.
    const bool visible = w->isVisible();
    const QRect g = w->geometry();
    Qt::WindowFlags flags = w->windowFlags() & ~Qt::WindowType_Mask;
    flags |= parent || FBorderStyle == bsDialog ? Qt::Dialog : Qt::Window;
    if (FBorderStyle == bsSizeable) flags |= Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
    w->setParent(parent, flags);
    w->setGeometry(g);
    if (visible) {
        w->show();
        PlacingAsked();
    }
}

void TForm::SetFormBorderStyle(TFormBorderStyle style) {
    FBorderStyle = style;
    ApplyFrame();
}

void TForm::SetFormStyle(TFormStyle style) {
    FFormStyle = style;
    ApplyFrame();
}

void TForm::ApplyFrame() {
    QWidget* w = HandleAllocated() ? WindowOf(*this) : nullptr;
    if (!w) return;
    const bool visible = w->isVisible();
    Qt::WindowFlags flags = w->windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, FFormStyle == fsStayOnTop);
    if (FBorderStyle == bsDialog) {
        flags |= Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
        flags &= ~(Qt::WindowMinMaxButtonsHint);
        w->setFixedSize(GetWidth(), GetHeight());
    } else {
        const TSizeConstraints& c = FConstraints;
        w->setMinimumSize(std::max(c.MinWidth, 0), std::max(c.MinHeight, 0));
        w->setMaximumSize(c.MaxWidth > 0 ? c.MaxWidth : QWIDGETSIZE_MAX, c.MaxHeight > 0 ? c.MaxHeight : QWIDGETSIZE_MAX);
    }
    if (flags != w->windowFlags()) {
        w->setWindowFlags(flags);
        // A window whose flags change is hidden by the toolkit.
        if (visible) {
            w->show();
            PlacingAsked();
        }
    }
}

void TForm::SetBounds(int left, int top, int width, int height) {
    const TSizeConstraints& c = FConstraints;
    if (c.MaxWidth > 0) width = std::min(width, c.MaxWidth);
    if (c.MaxHeight > 0) height = std::min(height, c.MaxHeight);
    width = std::max(width, c.MinWidth);
    height = std::max(height, c.MinHeight);
    // The toolkit tells where the desktop put the window through here too,
    // with the bounds its window has then: only other bounds are asked of
    // the desktop (a hidden window's when it shows). A form inside another
    // control is placed by nobody but the program.
    QWidget* w = HandleAllocated() ? WindowOf(*this) : nullptr;
    const bool asks = !GetParent() && (!w || w->geometry() != QRect(left, top, width, height));
    TCustomControl::SetBounds(left, top, width, height);
    if (!asks) return;
    ++FBoundsAsked;
    PlacingAsked();
}

void TForm::SetConstraints(const TSizeConstraints& c) {
    FConstraints = c;
    SetBounds(FLeft, FTop, FWidth, FHeight);
    ApplyFrame();
}

void TForm::DestroyWnd() {
    if (QWidget* w = WindowOf(*this)) FormWindows().erase(w);
    TCustomControl::DestroyWnd();
}

void TForm::Resize() {
    if (FBorderStyle == bsDialog && HandleAllocated()) WindowOf(*this)->setFixedSize(GetWidth(), GetHeight());
    if (FMenu && HandleAllocated()) {
        QWidget* w = WindowOf(*this);
        if (QWidget* bar = menus_internal::MenuBarOf(GetMenu(), w)) bar->setGeometry(0, 0, w->width(), bar->sizeHint().height());
    }
    Realign();
    TCustomControl::Resize();
}

void TForm::Paint() {
    FCanvas.GetBrush().SetColor(FColor);
    FCanvas.GetBrush().SetStyle(bsSolid);
    FCanvas.FillRect(GetClientRect());
}

TRect TForm::GetAlignArea() const {
    TRect r = GetClientRect();
    if (FMenu && HandleAllocated()) {
        QWidget* bar = menus_internal::MenuBarOf(GetMenu(), WindowOf(*this));
        if (bar && !bar->isHidden()) r.Top = std::min(r.Bottom, bar->sizeHint().height());
    }
    return r;
}

void TForm::Realign() { AlignControls(this, GetAlignArea()); }

void TForm::Show() {
    HandleNeeded();
    ApplyPopupParent();
    // Modal forms always take the keyboard.
    const bool activate = FActivateOnShow || FInModal;
    if (QWidget* w = WindowOf(*this)) w->setAttribute(Qt::WA_ShowWithoutActivating, !activate);
    SetVisible(true);
    if (QWidget* w = WindowOf(*this)) {
        // The off-screen platform has no stacking order to change.
        if (QGuiApplication::platformName() != QLatin1String("offscreen")) w->raise();
        if (activate) w->activateWindow();
    }
    PlacingAsked();
}

bool TForm::CloseQuery() {
    bool canClose = true;
    if (OnCloseQuery) OnCloseQuery(this, canClose);
    return canClose;
}

void TForm::DoShow() {
    if (OnShow) OnShow(this);
}

void TForm::DoClose(TCloseAction& action) {
    if (OnClose) OnClose(this, action);
}

void TForm::Close() {
    if (!CloseQuery()) return;
    if (FInModal) {
        FModalResult = mrCancel;
        return;
    }
    TCloseAction action = caHide;
    DoClose(action);
    if (action == caNone) return;
    if (action == caMinimize) {
        SetWindowState(wsMinimized);
        return;
    }
    SetVisible(false);
    if (this == mainForm) GetApplication().Terminate();
}

int TForm::ShowModal() {
    FModalResult = mrNone;
    FInModal = true;
    modalForms.push_back(this);
    struct TPop {
        TForm* Form;
        ~TPop() { std::erase(modalForms, Form); }
    } pop{this};
    HandleNeeded();
    QPointer<QWidget> w = WindowOf(*this);
    // Closed, the dialog gives the activation back to the window it took
    // it from, whose focused control has the keys again.
    QPointer<QWidget> previous = QApplication::activeWindow();
    w->setWindowModality(Qt::ApplicationModal);
    Show();
    while (FModalResult == mrNone && !GetApplication().GetTerminated()) {
        if (!w || !w->isVisible()) {
            FModalResult = mrCancel;
            break;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    FInModal = false;
    SetVisible(false);
    if (w) w->setWindowModality(Qt::NonModal);
    if (previous && previous != w && previous->isVisible()) previous->activateWindow();
    return FModalResult;
}

TWinControl* TForm::GetActiveControl() const {
    QWidget* focus = QApplication::focusWidget();
    QWidget* top = WindowOf(*this);
    if (!focus || !top || focus->window() != top) return nullptr;
    // The deepest control whose window holds the focus.
    TWinControl* best = nullptr;
    std::function<void(const TWinControl*)> walk = [&](const TWinControl* parent) {
        for (int i = 0; i < parent->GetControlCount(); ++i) {
            auto* wc = dynamic_cast<TWinControl*>(parent->GetControls(i));
            if (!wc) continue;
            QWidget* cw = WindowOf(*wc);
            if (!cw || !(cw == focus || cw->isAncestorOf(focus))) continue;
            best = wc;
            walk(wc);
        }
    };
    walk(this);
    return best;
}

namespace {

// The frame the desktop put last around a window that was neither
// maximized nor full screen (where it may take the borders away), when it
// has told one.
TRect normalFrame;
bool normalFrameKnown = false;

// The frame the desktop has put around Form's window, when it has told it;
// Normal says whether the window is neither maximized nor full screen.
bool KnownFrame(const TForm& form, TRect& extents, bool* normal = nullptr) {
    if (QWidget* w = WindowOf(form))
        if (QWindow* window = w->windowHandle()) {
            const QMargins m = window->frameMargins();
            if (m.isNull()) return false;
            extents = Rect(m.left(), m.top(), m.right(), m.bottom());
            const bool usual = !w->isMaximized() && !w->isFullScreen();
            if (usual) {
                normalFrame = extents;
                normalFrameKnown = true;
            }
            if (normal) *normal = usual;
            return true;
        }
    return false;
}

}  // namespace

bool TForm::OwnFrame(TRect& extents) const {
    if (KnownFrame(*this, extents)) {
        FLastFrame = extents;
        FLastFrameKnown = true;
        return true;
    }
    // Hidden again: the desktop frames it as it did.
    if (!FLastFrameKnown) return false;
    extents = FLastFrame;
    return true;
}

TRect TForm::GetFrameExtents() const {
    TRect extents;
    if (OwnFrame(extents)) return extents;
    // Not framed yet: the window it stays above has a frame of the same
    // desktop, unless it is maximized and may have lost its borders; then
    // the last usual frame the desktop put around a window does.
    bool normal = false;
    if (FPopupParent && KnownFrame(*FPopupParent, extents, &normal) && normal) return extents;
    if (normalFrameKnown) return normalFrame;
    const int x = GetSystemMetrics(SM_CXSIZEFRAME);
    const int y = GetSystemMetrics(SM_CYSIZEFRAME);
    return Rect(x, y + GetSystemMetrics(SM_CYCAPTION), x, y);
}

void TForm::PlacingAsked() {
    // A hidden window's bounds go to the window system when it shows.
    QWidget* w = HandleAllocated() ? WindowOf(*this) : nullptr;
    if (!w || !w->isWindow() || !w->isVisible()) return;
    // Only the answer to the last request matters: it comes after those
    // before it, and answers the bounds they carried too.
    ForgetPlacing();
    const uint64_t bounds = FBoundsAsked;
    // Only an answer to bounds the program gave moves the baseline: a window
    // shown or raised again is measured from where the program put it, so
    // a move the user made before stays theirs.
    auto answered = [this, bounds] {
        FPlacingTicket = 0;
        if (bounds == FBoundsAnswered) return;
        FAnsweredBounds = GetScreenBounds();
        FBoundsAnswered = bounds;
    };
    uint64_t ticket = 0;
    switch (ui_internal::X11AskDesktop(answered, ticket)) {
        case ui_internal::TDesktopAnswer::Done: answered(); break;
        case ui_internal::TDesktopAnswer::Awaited: FPlacingTicket = ticket; break;
        case ui_internal::TDesktopAnswer::Unknown:
            // Nobody can say when the desktop has done: what the program
            // asked for is all there is to go by.
            if (bounds == FBoundsAnswered) break;
            FAnsweredBounds = Bounds(GetLeft(), GetTop(), GetWidth(), GetHeight());
            FBoundsAnswered = bounds;
            break;
    }
}

void TForm::ForgetPlacing() {
    if (FPlacingTicket) ui_internal::X11ForgetAnswer(FPlacingTicket);
    FPlacingTicket = 0;
}

TRect TForm::GetScreenBounds() const {
    TRect bounds;
    if (QWidget* w = WindowOf(*this))
        if (ui_internal::X11WindowBounds(uintptr_t(w->internalWinId()), bounds)) return bounds;
    return Bounds(GetLeft(), GetTop(), GetWidth(), GetHeight());
}

void TForm::SetAcceptFiles(bool accept) {
    FAcceptFiles = accept;
    if (QWidget* w = WindowOf(*this)) w->setAcceptDrops(accept);
}

void TForm::WndProc(TMessage& message) {
    switch (message.Msg) {
        case CM_REALIGN: Realign(); return;
        case WM_NEXTDLGCTL: {
            QWidget* top = WindowOf(*this);
            QWidget* focus = QApplication::focusWidget();
            if (!top || !focus || focus->window() != top) return;
            for (QWidget* n = focus->nextInFocusChain(); n && n != focus; n = n->nextInFocusChain()) {
                if (n->focusProxy() || !(n->focusPolicy() & Qt::TabFocus)) continue;
                if (!n->isEnabled() || !n->isVisibleTo(top) || n->window() != top) continue;
                n->setFocus(Qt::TabFocusReason);
                break;
            }
            return;
        }
        default: TCustomControl::WndProc(message); return;
    }
}

TForm* GetMainForm() { return mainForm; }
TForm* GetModalForm() { return modalForms.empty() ? nullptr : modalForms.back(); }
void SetMainForm(TForm* form) { mainForm = form; }

TForm* GetParentForm(TControl* control) {
    for (TControl* c = control; c; c = c->GetParent())
        if (auto* f = dynamic_cast<TForm*>(c)) return f;
    return nullptr;
}

// ---------------------------------------------------------------- application events

TApplicationEvents::TApplicationEvents(TComponent* owner) : TComponent(owner) {
    forms_internal::EnsureEventFilter();
    EventSinks().push_back(this);
}

TApplicationEvents::~TApplicationEvents() {
    auto& s = EventSinks();
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
}

const std::string& GetApplicationHint() { return applicationHint; }

void NotifyApplicationActivated() {
    std::vector<TApplicationEvents*> sinks = EventSinks();
    for (TApplicationEvents* s : sinks)
        if (s->OnActivate) SafeCall([&] { s->OnActivate(s); });
}

bool IsApplicationIconic() { return mainForm && mainForm->GetWindowState() == wsMinimized; }

void RestoreApplication() {
    if (!mainForm) return;
    if (QWidget* w = WindowOf(*mainForm)) {
        w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
        w->show();
    }
}
