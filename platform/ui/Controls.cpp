/*
 * Connects the control classes to Qt widgets. Each windowed control owns at most one TQtWindow,
 * made on demand by HandleNeeded and CreateWnd, which turns Qt's paint, key, mouse, wheel, focus,
 * resize and scroll-bar events into the control's Perform messages and into protected handlers
 * reached through TWinControlAccess. The window keeps a frame made of a border, margins the
 * control reports through WM_NCCALCSIZE, and scroll bars, and maps points between widget and
 * client coordinates. One program-wide caret and a paint-later counter are shared by all windows.
 * Each call into control code runs in SafeCall and is followed by a QPointer or Owner check,
 * because a handler may destroy the window.
 */
#include "platform/ui/Controls.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QRegion>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleHints>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>

#include "platform/ui/InputInternal.h"
#include "platform/ui/QtConvert.h"
#include "platform/ui/UiInternal.h"
#include "platform/ui/WindowServices.h"

using ui_internal::ShiftOf;
using ui_internal::ToQColor;

// The toolkit side of a window and the protected entry points it calls.
struct TWinControlAccess {
    // Static forwarders through which the file-local window class reaches the control's protected
    // handlers and private fields. Key and text are passed by reference so a handler can change or
    // clear them, and the caller reads the result back.
    static void KeyDown(TWinControl& c, uint16_t& key, TShiftState s) { c.KeyDown(key, s); }
    static void KeyPress(TWinControl& c, char& key) { c.KeyPress(key); }
    static void KeyPressText(TWinControl& c, std::string& text) { c.KeyPressText(text); }
    static void KeyUp(TWinControl& c, uint16_t& key, TShiftState s) { c.KeyUp(key, s); }
    static void MouseDown(TWinControl& c, TMouseButton b, TShiftState s, int x, int y) { c.MouseDown(b, s, x, y); }
    static void MouseMove(TWinControl& c, TShiftState s, int x, int y) { c.MouseMove(s, x, y); }
    static void MouseUp(TWinControl& c, TMouseButton b, TShiftState s, int x, int y) { c.MouseUp(b, s, x, y); }
    static void Click(TWinControl& c) { c.Click(); }
    static void DblClick(TWinControl& c) { c.DblClick(); }
    // The control style bits, tested for csClickEvents and csDoubleClicks by the mouse handlers.
    static unsigned Style(TWinControl& c) { return c.FControlStyle; }
    // True while code other than the toolkit moves the widget, so that resizeEvent and moveEvent
    // do not write the same bounds back into the control.
    static bool InSetBounds(TWinControl& c) { return c.FInSetBounds; }
    static void SetPaintRect(TWinControl& c, const TRect& r) { c.FPaintRect = r; }
    // Only a TCustomControl has a canvas; other controls get null and paint without one being
    // bound.
    static TCanvas* Canvas(TWinControl& c) {
        auto* cc = dynamic_cast<TCustomControl*>(&c);
        return cc ? &cc->GetCanvas() : nullptr;
    }
    static void SetInSetBounds(TWinControl& c, bool on) { c.FInSetBounds = on; }
};

namespace {

// A custom event type registered once for the process; PostMessage queues events of this type and
// event() delivers them.
const QEvent::Type kPostedMessage = QEvent::Type(QEvent::registerEventType());

// Carries its own copy of the message to the widget until the event loop delivers it.
class TPostedMessageEvent : public QEvent {
public:
    explicit TPostedMessageEvent(const TMessage& m) : QEvent(kPostedMessage), Msg(m) {}
    TMessage Msg;
};

// Maps the control cursors to Qt shapes. Both crNoDrop and crNo become the forbidden shape, and
// any cursor not listed becomes the arrow.
Qt::CursorShape QtCursor(TCursor c) {
    switch (c) {
        case crNone: return Qt::BlankCursor;
        case crCross: return Qt::CrossCursor;
        case crIBeam: return Qt::IBeamCursor;
        case crSizeNESW: return Qt::SizeBDiagCursor;
        case crSizeNS: return Qt::SizeVerCursor;
        case crSizeNWSE: return Qt::SizeFDiagCursor;
        case crSizeWE: return Qt::SizeHorCursor;
        case crUpArrow: return Qt::UpArrowCursor;
        case crHourGlass: return Qt::WaitCursor;
        case crDrag: return Qt::DragMoveCursor;
        case crNoDrop:
        case crNo: return Qt::ForbiddenCursor;
        case crHSplit: return Qt::SplitHCursor;
        case crVSplit: return Qt::SplitVCursor;
        case crMultiDrag: return Qt::DragCopyCursor;
        case crAppStart: return Qt::BusyCursor;
        case crHelp: return Qt::WhatsThisCursor;
        case crHandPoint: return Qt::PointingHandCursor;
        case crSizeAll: return Qt::SizeAllCursor;
        default: return Qt::ArrowCursor;
    }
}

// A cursor that ProgramCursor supplies takes precedence over the stock Qt shape.
QCursor CursorOf(TCursor c) {
    QCursor own;
    return ui_internal::ProgramCursor(c, own) ? own : QCursor(QtCursor(c));
}

// The toolkit shows the tip and sends the status tip (the application's
// hint) itself; an empty hint leaves both to the parents.
void ApplyHint(QWidget& w, const std::string& hint) {
    w.setToolTip(ui_internal::ToQ(hint));
    w.setStatusTip(ui_internal::ToQ(hint));
}

}  // namespace

// Merges keyboard modifiers and held mouse buttons into one shift state; for example, Ctrl held
// while the left button is down gives ssCtrl | ssLeft.
TShiftState ui_internal::ShiftOf(Qt::KeyboardModifiers m, Qt::MouseButtons b) {
    TShiftState s = 0;
    if (m & Qt::ShiftModifier) s |= ssShift;
    if (m & Qt::ControlModifier) s |= ssCtrl;
    if (m & Qt::AltModifier) s |= ssAlt;
    if (b & Qt::LeftButton) s |= ssLeft;
    if (b & Qt::RightButton) s |= ssRight;
    if (b & Qt::MiddleButton) s |= ssMiddle;
    return s;
}

// A function-local static, so every window shares one note; keyPressEvent resets it on each press
// and records in it whether the key was taken.
ui_internal::TKeyNote& ui_internal::LastKeyNote() {
    static TKeyNote note;
    return note;
}

// The virtual key of a key event. Shifted punctuation and digits map back
// to the key that carries them on a US layout, so Shift+1 is still '1'.
uint16_t ui_internal::VirtualKeyOf(int key, bool keypad) {
    // Letters map to 'A'..'Z' whatever the shift state; for example, Key_A gives 'A'.
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return uint16_t('A' + (key - Qt::Key_A));
    // The keypad flag separates the two digit rows: keypad 7 gives VK_NUMPAD0 + 7, and the main
    // row's 7 gives '7'.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return uint16_t(keypad ? VK_NUMPAD0 + (key - Qt::Key_0) : '0' + (key - Qt::Key_0));
    // Qt's function keys are contiguous, so F5 gives VK_F1 + 4.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return uint16_t(VK_F1 + (key - Qt::Key_F1));
    // The keypad operators are checked first, because Key_Plus, Key_Minus, Key_Period, Key_Slash
    // and Key_Asterisk also appear in the general switch below with different meanings.
    if (keypad) {
        switch (key) {
            case Qt::Key_Asterisk: return VK_MULTIPLY;
            case Qt::Key_Plus: return VK_ADD;
            case Qt::Key_Minus: return VK_SUBTRACT;
            case Qt::Key_Period: return VK_DECIMAL;
            case Qt::Key_Slash: return VK_DIVIDE;
            default: break;
        }
    }
    switch (key) {
        case Qt::Key_Backspace: return VK_BACK;
        case Qt::Key_Tab:
        case Qt::Key_Backtab: return VK_TAB;
        case Qt::Key_Return:
        case Qt::Key_Enter: return VK_RETURN;
        case Qt::Key_Shift: return VK_SHIFT;
        case Qt::Key_Control: return VK_CONTROL;
        case Qt::Key_Alt: return VK_MENU;
        case Qt::Key_Pause: return VK_PAUSE;
        case Qt::Key_CapsLock: return VK_CAPITAL;
        case Qt::Key_Escape: return VK_ESCAPE;
        case Qt::Key_Space: return VK_SPACE;
        case Qt::Key_PageUp: return VK_PRIOR;
        case Qt::Key_PageDown: return VK_NEXT;
        case Qt::Key_End: return VK_END;
        case Qt::Key_Home: return VK_HOME;
        case Qt::Key_Left: return VK_LEFT;
        case Qt::Key_Up: return VK_UP;
        case Qt::Key_Right: return VK_RIGHT;
        case Qt::Key_Down: return VK_DOWN;
        case Qt::Key_Print: return VK_SNAPSHOT;
        case Qt::Key_Insert: return VK_INSERT;
        case Qt::Key_Delete: return VK_DELETE;
        case Qt::Key_NumLock: return VK_NUMLOCK;
        case Qt::Key_ScrollLock: return VK_SCROLL;
        // Both characters a key carries give the same virtual key; for example, ';' and ':' both
        // give VK_OEM_1.
        case Qt::Key_Semicolon:
        case Qt::Key_Colon: return VK_OEM_1;
        case Qt::Key_Equal:
        case Qt::Key_Plus: return VK_OEM_PLUS;
        case Qt::Key_Comma:
        case Qt::Key_Less: return VK_OEM_COMMA;
        case Qt::Key_Minus:
        case Qt::Key_Underscore: return VK_OEM_MINUS;
        case Qt::Key_Period:
        case Qt::Key_Greater: return VK_OEM_PERIOD;
        case Qt::Key_Slash:
        case Qt::Key_Question: return VK_OEM_2;
        case Qt::Key_QuoteLeft:
        case Qt::Key_AsciiTilde: return VK_OEM_3;
        case Qt::Key_BracketLeft:
        case Qt::Key_BraceLeft: return VK_OEM_4;
        case Qt::Key_Backslash:
        case Qt::Key_Bar: return VK_OEM_5;
        case Qt::Key_BracketRight:
        case Qt::Key_BraceRight: return VK_OEM_6;
        case Qt::Key_Apostrophe:
        case Qt::Key_QuoteDbl: return VK_OEM_7;
        // The shifted digit-row symbols map back to their digit; for example, '!' gives '1'.
        case Qt::Key_Exclam: return '1';
        case Qt::Key_At: return '2';
        case Qt::Key_NumberSign: return '3';
        case Qt::Key_Dollar: return '4';
        case Qt::Key_Percent: return '5';
        case Qt::Key_AsciiCircum: return '6';
        case Qt::Key_Ampersand: return '7';
        case Qt::Key_Asterisk: return '8';
        case Qt::Key_ParenLeft: return '9';
        case Qt::Key_ParenRight: return '0';
        // Zero means the key has no virtual key, so keyPressEvent skips KeyDown and
        // keyReleaseEvent skips KeyUp.
        default: return 0;
    }
}

namespace {

// The character a key gives, as the classic keyboard translation made it:
// Enter CR (Ctrl+Enter LF), Backspace BS (Ctrl+Backspace DEL), Tab, Escape,
// Ctrl+letter the control characters 1..26, nothing for other Ctrl or Alt
// combinations, else the typed text (Text gets it when it is not a single
// ASCII character).
char CharOf(uint16_t vk, Qt::KeyboardModifiers mods, const QString& typed, std::string& text) {
    // Text is cleared first so that every return path leaves it empty unless the typed-text branch
    // fills it.
    bool ctrl = mods & Qt::ControlModifier;
    bool alt = mods & Qt::AltModifier;
    text.clear();
    // The four editing keys are decided by the virtual key alone, before the Ctrl and Alt rules,
    // so Escape gives 27 with any modifiers.
    switch (vk) {
        case VK_RETURN: return ctrl ? '\n' : '\r';
        case VK_BACK: return ctrl ? char(127) : char(8);
        case VK_TAB: return ctrl ? 0 : '\t';
        case VK_ESCAPE: return char(27);
        default: break;
    }
    // Ctrl+letter gives its control character; for example, Ctrl+C (vk 'C') gives 3. Ctrl with any
    // other key gives nothing, while Ctrl and Alt together fall through to the typed text.
    if (ctrl && !alt) return (vk >= 'A' && vk <= 'Z') ? char(vk - 'A' + 1) : 0;
    if (alt && !ctrl) return 0;
    std::string s = ui_internal::FromQ(typed);
    // A single byte counts only if it is printable ASCII (32..126); any other single byte gives
    // nothing.
    if (s.size() == 1) {
        unsigned char c = static_cast<unsigned char>(s[0]);
        return (c >= 32 && c < 127) ? char(c) : 0;
    }
    // Longer text goes to Text, for KeyPressText, unless its first byte is a control character.
    if (!s.empty() && static_cast<unsigned char>(s[0]) >= 32) text = s;
    return 0;
}

// The one caret of the program.
struct TCaretState {
    // The control that currently owns the caret; null when no control does.
    TWinControl* Owner = nullptr;
    QRect R;  // client coordinates
    // Starts at 1, so a caret is hidden until ShowCaret brings the count to 0. Each HideCaret
    // raises it by one.
    int HideCount = 1;
    // Flipped by the timer; the caret is drawn only while this is true.
    bool BlinkOn = true;
    // Made by the first CreateCaret and kept afterwards. It blinks whichever control owns the
    // caret at the time.
    QTimer* Timer = nullptr;
};

// A function-local static holding the one caret state of the program.
TCaretState& Caret() {
    static TCaretState caret;
    return caret;
}

}  // namespace

// ---------------------------------------------------------------- painting later

namespace {

// Paints running and edits going on: the user-interface thread's only.
int paintLaterCount = 0;

}  // namespace

// Scope counter: paintEvent holds one while painting, so that Update calls made during painting do
// not force a nested repaint.
TPaintLater::TPaintLater() { ++paintLaterCount; }

TPaintLater::~TPaintLater() { --paintLaterCount; }

// True while any TPaintLater object is alive.
bool PaintingLater() { return paintLaterCount > 0; }

// ---------------------------------------------------------------- the window

class TQtWindow : public QWidget {
public:
    // The control paints every pixel itself, hence the opaque-paint and no-background attributes.
    // Mouse tracking lets moves with no button held reach MouseMove and frame hovering.
    TQtWindow(TWinControl* owner, QWidget* parent, const TCreateParams& params)
        : QWidget(parent), Owner(owner), Params(params) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_InputMethodEnabled);
        setMouseTracking(true);
        // A client edge wins over WS_BORDER: a 2-pixel sunken frame instead of a 1-pixel line.
        if (params.ExStyle & WS_EX_CLIENTEDGE) BorderWidth = 2;
        else if (params.Style & WS_BORDER) BorderWidth = 1;
        // The bars are created hidden; ApplyScroll shows one only when its range has something to
        // scroll.
        if (params.Style & WS_HSCROLL) MakeBar(sbHorizontal);
        if (params.Style & WS_VSCROLL) MakeBar(sbVertical);
        // The frame margins are asked of the control at once, so ClientRect is right before the
        // first layout.
        CalcNC();
    }

    // Cleared by DestroyWnd. Every handler checks it before calling into the control, so a window
    // already disowned delivers nothing.
    TWinControl* Owner;
    TCreateParams Params;
    // Indexed by TScrollBarKind; null for a bar the create params did not ask for.
    QScrollBar* Bars[2] = {nullptr, nullptr};
    int BorderWidth = 0;
    // Set by PaintTo while grabbing, so the caret is not drawn into the captured image.
    bool Grabbing = false;
    QRegion Pending;  // invalid, not yet painted (widget coordinates)
    // Set by a left press in the client area and consumed by the release, which fires Click only
    // if it is set.
    bool Clicked = false;
    // The frame the control computes, paints and hit-tests itself, inside
    // the border; its children sit in client coordinates past it.
    QMargins NC;
    // True while the cursor shows a frame-part shape, so SetClientCursor restores the control's
    // cursor once rather than on every move.
    bool NCCursor = false;

    // A bar counts only if it exists and is not hidden.
    bool BarShown(TScrollBarKind k) const { return Bars[k] && !Bars[k]->isHidden(); }

    // Any negative margin the control reports counts as 0.
    void CalcNC() {
        TRect m;
        if (Owner) Owner->Perform(WM_NCCALCSIZE, 0, reinterpret_cast<intptr_t>(&m));
        NC = QMargins(std::max(0, m.Left), std::max(0, m.Top), std::max(0, m.Right), std::max(0, m.Bottom));
    }

    // The widget rectangle less the border and the frame margins on each side. For example, a
    // 100x50 widget with a client edge and a top margin of 20 gives left 2, top 22, width 96 and
    // height 26.
    QRect Inner() const {
        return rect().adjusted(BorderWidth + NC.left(), BorderWidth + NC.top(), -BorderWidth - NC.right(),
                               -BorderWidth - NC.bottom());
    }

    // Where a child window's client-coordinate bounds start in this window.
    static QPoint ChildOrigin(const QWidget* child) {
        // A top-level window has no parent frame to offset against.
        if (child->isWindow()) return QPoint();
        auto* p = dynamic_cast<const TQtWindow*>(child->parentWidget());
        // Under a parent that is not one of these windows, client coordinates equal widget
        // coordinates.
        return p ? QPoint(p->NC.left(), p->NC.top()) : QPoint();
    }

    // Inner less the shown bars. For example, an inner width of 96 with a 16-pixel vertical bar
    // leaves 80, and a negative result becomes 0.
    QRect ClientRect() const {
        QRect r = Inner();
        int ext = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        if (BarShown(sbVertical)) r.setRight(r.right() - ext);
        if (BarShown(sbHorizontal)) r.setBottom(r.bottom() - ext);
        if (r.width() < 0) r.setWidth(0);
        if (r.height() < 0) r.setHeight(0);
        return r;
    }

    // The vertical bar runs down Inner's right edge and the horizontal bar along its bottom. When
    // both are shown each is cut short by one bar width, leaving the corner square that DrawFrame
    // fills.
    void LayoutBars() {
        QRect r = Inner();
        int ext = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        bool v = BarShown(sbVertical), h = BarShown(sbHorizontal);
        if (v) Bars[sbVertical]->setGeometry(r.right() - ext + 1, r.top(), ext, std::max(0, r.height() - (h ? ext : 0)));
        if (h) Bars[sbHorizontal]->setGeometry(r.left(), r.bottom() - ext + 1, std::max(0, r.width() - (v ? ext : 0)), ext);
    }

    // Shows the bar's range; true when the client area changed with it.
    bool ApplyScroll(TScrollBarKind k, const TScrollInfo& si) {
        QScrollBar* b = Bars[k];
        if (!b) return false;
        QRect before = ClientRect();
        {
            // The blocker keeps these programmatic changes from emitting the bar's signals.
            QSignalBlocker block(b);
            // The page is at least 1. The Qt maximum is Max - Page + 1, the last position a page
            // can start at; for example, Min 0, Max 99 and Page 10 give a range of 0..90.
            int page = std::max(si.Page, 1);
            b->setRange(si.Min, std::max(si.Min, si.Max - page + 1));
            b->setPageStep(page);
            b->setSingleStep(1);
            b->setValue(si.Pos);
            b->setSliderPosition(si.Pos);
        }
        // Shown only when there is a range and the page does not cover it. For example, with Min 0
        // and Max 99, a Page of 100 hides the bar and a Page of 50 shows it.
        bool show = si.Max > si.Min && si.Page <= si.Max - si.Min;
        // A change of visibility moves the other bar and the client area, so the whole window is
        // laid out and repainted.
        if (show != !b->isHidden()) {
            b->setVisible(show);
            LayoutBars();
            update();
        }
        // The caller, SetScrollInfo, sends WM_SIZE when this is true.
        return ClientRect() != before;
    }

    // Takes widget coordinates. The rectangle is clipped to the client area and added to Pending
    // so that Update can repaint it synchronously.
    void InvalidateClient(const QRect& r) {
        QRect x = r & ClientRect();
        if (x.isEmpty()) return;
        Pending |= x;
        update(x);
    }

    // Repaints the caret's cell, converted from client to widget coordinates. Caret changes call
    // this before and after moving or hiding, so both the old and the new pixels are redrawn.
    void UpdateCaretRect() {
        TCaretState& c = Caret();
        if (c.Owner == Owner && !c.R.isEmpty()) update(c.R.translated(ClientRect().topLeft()));
    }

protected:
    // The bar never takes focus from the control and shows the arrow instead of the control's
    // cursor. The connection's context is the bar, so the connection ends when the bar does.
    void MakeBar(TScrollBarKind k) {
        auto* b = new QScrollBar(k == sbVertical ? Qt::Vertical : Qt::Horizontal, this);
        b->setFocusPolicy(Qt::NoFocus);
        b->setCursor(Qt::ArrowCursor);
        b->hide();
        Bars[k] = b;
        QObject::connect(b, &QAbstractSlider::actionTriggered, b, [this, k](int action) { BarAction(k, action); });
    }

    // Translates a user action on a bar into the scroll-message code. Other actions, such as
    // SliderNoAction, are ignored.
    void BarAction(TScrollBarKind k, int action) {
        if (!Owner) return;
        QScrollBar* b = Bars[k];
        int code;
        switch (action) {
            case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
            case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
            case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
            case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
            case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
            case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
            case QAbstractSlider::SliderMove: code = SB_THUMBTRACK; break;
            default: return;
        }
        // The position the user dragged or stepped to, sent with the code in wParam. The control
        // decides the real position.
        int pos = b->sliderPosition();
        // The guard detects a handler that destroyed the window while the message was being
        // handled.
        QPointer<TQtWindow> self(this);
        TWinControl* owner = Owner;
        SafeCall([&] { owner->Perform(k == sbVertical ? WM_VSCROLL : WM_HSCROLL, MakeWParam(code, pos), 0); });
        // The bar shows what the control decided, not where the mouse went.
        if (self && Owner && Bars[k]) Bars[k]->setSliderPosition(Owner->GetScrollInfo(k).Pos);
    }

    // Asks the control through WM_GETDLGCODE; the base WndProc answers 0, so by default no special
    // keys are wanted.
    bool WantsKey(intptr_t flags) {
        if (!Owner) return false;
        return (Owner->Perform(WM_GETDLGCODE) & flags) != 0;
    }

    bool event(QEvent* e) override {
        // A posted message is performed here, when the event loop reaches it, and is always
        // consumed, even if the window has lost its owner.
        if (e->type() == kPostedMessage) {
            if (Owner) {
                TMessage m = static_cast<TPostedMessageEvent*>(e)->Msg;
                TWinControl* owner = Owner;
                SafeCall([&] { owner->Perform(m.Msg, m.WParam, m.LParam); });
            }
            return true;
        }
        if (e->type() == QEvent::ShortcutOverride) {
            // A control that takes every key (a multi-line editor) gets
            // Enter and Escape itself: its form's default and cancel
            // buttons do not take them away.
            auto* k = static_cast<QKeyEvent*>(e);
            const bool dialogKey = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Escape;
            if (dialogKey && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
                WantsKey(DLGC_WANTALLKEYS)) {
                e->accept();
                return true;
            }
        }
        // QWidget::event would take Tab and Backtab for focus navigation. A control that wants
        // tabs gets them as ordinary key presses instead.
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) && WantsKey(DLGC_WANTTAB)) {
                keyPressEvent(k);
                return true;
            }
        }
        return QWidget::event(e);
    }

    // Returning false keeps the focus where it is when the control wants Tab.
    bool focusNextPrevChild(bool next) override {
        if (WantsKey(DLGC_WANTTAB)) return false;
        return QWidget::focusNextPrevChild(next);
    }

    // Paints in this order: the frame, then the margins the control paints itself, then the client
    // area. The client area is painted with the painter clipped to the region and translated to
    // the client origin.
    void paintEvent(QPaintEvent* e) override {
        TPaintLater painting;
        QPainter p(this);
        // The region being painted is no longer pending, so Update will not repaint it again.
        Pending -= e->region();
        DrawFrame(p);
        // A false result means the non-client painting destroyed the window, so nothing more may
        // be drawn.
        if (!NC.isNull() && !PaintNC(p, e->region())) return;
        QRect cr = ClientRect();
        QRegion rgn = e->region() & cr;
        if (rgn.isEmpty() || !Owner) return;
        p.save();
        p.setClipRegion(rgn);
        p.translate(cr.topLeft());
        QRect pr = rgn.boundingRect().translated(-cr.topLeft());
        TWinControl* owner = Owner;
        // PaintRect is in client coordinates with exclusive right and bottom edges. For example, a
        // region bounded by (10,5)..(19,14) inclusive gives Rect(10, 5, 20, 15).
        TWinControlAccess::SetPaintRect(*owner, Rect(pr.left(), pr.top(), pr.right() + 1, pr.bottom() + 1));
        TCanvas* canvas = TWinControlAccess::Canvas(*owner);
        if (canvas) ui_internal::BindCanvas(*canvas, &p);
        QPointer<TQtWindow> self(this);
        SafeCall([&] { owner->Perform(WM_PAINT); });
        // The canvas is unbound only if the window and its owner survived WM_PAINT.
        if (canvas && self && Owner) ui_internal::UnbindCanvas(*canvas);
        if (!self || !Owner) return;
        TCaretState& c = Caret();
        // The caret is XOR-painted over what the control drew, and only when this control owns it,
        // it is shown, the blink phase is on, and no grab is in progress.
        if (c.Owner == Owner && c.HideCount == 0 && c.BlinkOn && !Grabbing && !c.R.isEmpty()) {
            p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            p.fillRect(c.R, Qt::white);
        }
        p.restore();
    }

    // The control paints its frame on its canvas in window coordinates;
    // false when painting it took the window away.
    bool PaintNC(QPainter& p, const QRegion& region) {
        // The part of the region outside Inner, meaning the border and the margins. The canvas
        // works here in window coordinates, with no translation applied.
        QRegion rgn = region - QRegion(Inner());
        if (rgn.isEmpty() || !Owner) return true;
        TWinControl* owner = Owner;
        TCanvas* canvas = TWinControlAccess::Canvas(*owner);
        p.save();
        p.setClipRegion(rgn);
        if (canvas) ui_internal::BindCanvas(*canvas, &p);
        QPointer<TQtWindow> self(this);
        SafeCall([&] { owner->Perform(WM_NCPAINT); });
        if (canvas && self && Owner) ui_internal::UnbindCanvas(*canvas);
        p.restore();
        return self && Owner;
    }

    // A client edge draws two rings of lines: shadow on the top and left with highlight on the
    // bottom and right outside, then dark shadow and light inside, which gives a sunken look.
    // WS_BORDER draws a single window-frame rectangle.
    void DrawFrame(QPainter& p) {
        QRect r = rect();
        if (BorderWidth == 2) {
            auto line = [&](int x1, int y1, int x2, int y2, TColor c) {
                p.setPen(ToQColor(c));
                p.drawLine(x1, y1, x2, y2);
            };
            int R = r.right(), B = r.bottom();
            line(0, 0, R, 0, clBtnShadow);
            line(0, 0, 0, B, clBtnShadow);
            line(0, B, R, B, clBtnHighlight);
            line(R, 0, R, B, clBtnHighlight);
            line(1, 1, R - 1, 1, cl3DDkShadow);
            line(1, 1, 1, B - 1, cl3DDkShadow);
            line(1, B - 1, R - 1, B - 1, cl3DLight);
            line(R - 1, 1, R - 1, B - 1, cl3DLight);
        } else if (BorderWidth == 1) {
            p.setPen(ToQColor(clWindowFrame));
            p.drawRect(r.adjusted(0, 0, -1, -1));
        }
        // Fills the square left between two shown bars with the button face colour.
        if (BarShown(sbVertical) && BarShown(sbHorizontal)) {
            int ext = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
            QRect inner = Inner();
            p.fillRect(QRect(inner.right() - ext + 1, inner.bottom() - ext + 1, ext, ext), ToQColor(clBtnFace));
        }
    }

    // A size the toolkit chose, rather than one SetBounds set, is written back into the control's
    // bounds in parent client coordinates. WM_SIZE then follows with the client width and height
    // in lParam.
    void resizeEvent(QResizeEvent*) override {
        LayoutBars();
        if (!Owner) return;
        TWinControl* owner = Owner;
        if (!TWinControlAccess::InSetBounds(*owner)) {
            QRect g = geometry().translated(-ChildOrigin(this));
            SafeCall([&] { owner->SetBounds(g.x(), g.y(), g.width(), g.height()); });
        }
        // Owner is checked again because the SetBounds call above may have destroyed the window.
        if (Owner) SafeCall([&] { owner->Perform(WM_SIZE, 0, MakeWParam(ClientRect().width(), ClientRect().height())); });
    }

    // Same write-back as resizeEvent for a move made by the toolkit; no WM_SIZE follows.
    void moveEvent(QMoveEvent*) override {
        if (!Owner || TWinControlAccess::InSetBounds(*Owner)) return;
        QRect g = geometry().translated(-ChildOrigin(this));
        TWinControl* owner = Owner;
        SafeCall([&] { owner->SetBounds(g.x(), g.y(), g.width(), g.height()); });
    }

    void keyPressEvent(QKeyEvent* e) override {
        // Accepted so the press does not also travel to the parent widget.
        e->accept();
        if (!Owner) return;
        ui_internal::TKeyNote& note = ui_internal::LastKeyNote();
        // Resets the shared note for this press before any handler runs.
        note = {true, false};
        QPointer<TQtWindow> self(this);
        TWinControl* owner = Owner;
        Qt::KeyboardModifiers mods = e->modifiers();
        TShiftState shift = ShiftOf(mods, QGuiApplication::mouseButtons());
        uint16_t vk = ui_internal::VirtualKeyOf(e->key(), mods & Qt::KeypadModifier);
        if (vk) {
            uint16_t key = vk;
            SafeCall([&] { TWinControlAccess::KeyDown(*owner, key, shift); });
            // KeyDown takes the key by clearing it to 0.
            note.Taken = key == 0;
            if (!self || !Owner) return;
        }
        std::string text;
        // The character comes from the original virtual key, not from what KeyDown left in key, so
        // KeyPress follows whether or not KeyDown cleared the key.
        char ch = CharOf(vk, mods, e->text(), text);
        // A key that produces a character or text also counts as taken.
        if (ch || !text.empty()) note.Taken = true;
        if (ch) SafeCall([&] { TWinControlAccess::KeyPress(*owner, ch); });
        else if (!text.empty()) SafeCall([&] { TWinControlAccess::KeyPressText(*owner, text); });
    }

    void keyReleaseEvent(QKeyEvent* e) override {
        e->accept();
        // Auto-repeat releases are skipped, so each physical release gives at most one KeyUp.
        if (!Owner || e->isAutoRepeat()) return;
        uint16_t vk = ui_internal::VirtualKeyOf(e->key(), e->modifiers() & Qt::KeypadModifier);
        if (!vk) return;
        TShiftState shift = ShiftOf(e->modifiers(), QGuiApplication::mouseButtons());
        TWinControl* owner = Owner;
        SafeCall([&] { TWinControlAccess::KeyUp(*owner, vk, shift); });
    }

    // Only committed text is delivered; preedit text is ignored. A single printable ASCII
    // character goes to KeyPress, and anything else goes to KeyPressText.
    void inputMethodEvent(QInputMethodEvent* e) override {
        e->accept();
        if (!Owner || e->commitString().isEmpty()) return;
        std::string text = ui_internal::FromQ(e->commitString());
        TWinControl* owner = Owner;
        if (text.size() == 1 && static_cast<unsigned char>(text[0]) >= 32 && static_cast<unsigned char>(text[0]) < 127) {
            char ch = text[0];
            SafeCall([&] { TWinControlAccess::KeyPress(*owner, ch); });
        } else {
            SafeCall([&] { TWinControlAccess::KeyPressText(*owner, text); });
        }
    }

    // Any button other than right and middle counts as the left button.
    static TMouseButton ButtonOf(Qt::MouseButton b) {
        return b == Qt::RightButton ? mbRight : b == Qt::MiddleButton ? mbMiddle : mbLeft;
    }

    // A press on the frame: the control's hit test decides. Its client part
    // is pressed like the client area (at negative client coordinates left
    // of or above it); any other part gets the frame's own message.
    void NCPress(QMouseEvent* e, bool dbl) {
        QPoint pt = e->position().toPoint();
        QRect cr = ClientRect();
        TWinControl* owner = Owner;
        intptr_t where = MakeWParam(pt.x(), pt.y());
        intptr_t hit = HTNOWHERE;
        SafeCall([&] { hit = owner->Perform(WM_NCHITTEST, 0, where); });
        // A hit-test handler that destroyed the window leaves Owner cleared.
        if (!Owner) return;
        TMouseButton b = ButtonOf(e->button());
        if (hit == HTCLIENT) {
            QPointer<TQtWindow> self(this);
            TShiftState shift = ShiftOf(e->modifiers(), e->buttons()) | (dbl ? ssDouble : 0);
            Clicked = b == mbLeft;
            // On a double click in the client part, DblClick comes before a MouseDown flagged with
            // ssDouble.
            if (dbl && (TWinControlAccess::Style(*owner) & csClickEvents))
                SafeCall([&] { TWinControlAccess::DblClick(*owner); });
            if (!self || !Owner) return;
            SafeCall([&] { TWinControlAccess::MouseDown(*owner, b, shift, pt.x() - cr.left(), pt.y() - cr.top()); });
        } else if (hit != HTNOWHERE && b == mbLeft) {
            SafeCall([&] { owner->Perform(dbl ? WM_NCLBUTTONDBLCLK : WM_NCLBUTTONDOWN, hit, where); });
        }
    }

    // The pointer over the frame takes the shape of the part under it.
    void NCHover(const QPoint& pt) {
        // The hit-test point is in widget coordinates. Corner and edge parts get sizing shapes,
        // the client part restores the control's cursor, and every other part gets the arrow.
        intptr_t hit = HTNOWHERE;
        TWinControl* owner = Owner;
        SafeCall([&] { hit = owner->Perform(WM_NCHITTEST, 0, MakeWParam(pt.x(), pt.y())); });
        if (!Owner) return;
        Qt::CursorShape shape = Qt::ArrowCursor;
        switch (hit) {
            case HTLEFT:
            case HTRIGHT: shape = Qt::SizeHorCursor; break;
            case HTTOP:
            case HTBOTTOM: shape = Qt::SizeVerCursor; break;
            case HTTOPLEFT:
            case HTBOTTOMRIGHT: shape = Qt::SizeFDiagCursor; break;
            case HTTOPRIGHT:
            case HTBOTTOMLEFT: shape = Qt::SizeBDiagCursor; break;
            case HTCLIENT: SetClientCursor(); return;
            default: break;
        }
        NCCursor = true;
        setCursor(shape);
    }

    // Does nothing unless a frame shape is showing, so ordinary client moves leave the cursor
    // alone.
    void SetClientCursor() {
        if (!NCCursor || !Owner) return;
        NCCursor = false;
        setCursor(QtCursor(Owner->GetCursor()));
    }

    void mousePressEvent(QMouseEvent* e) override {
        QPoint pt = e->position().toPoint();
        QRect cr = ClientRect();
        // With frame margins present, a press inside the widget but outside the client area is a
        // frame press. Without margins, presses on the border are ignored.
        if (Owner && !NC.isNull() && !cr.contains(pt) && rect().contains(pt)) return NCPress(e, false);
        if (!Owner || !cr.contains(pt)) return;
        TWinControl* owner = Owner;
        TMouseButton b = ButtonOf(e->button());
        TShiftState shift = ShiftOf(e->modifiers(), e->buttons());
        Clicked = b == mbLeft;
        SafeCall([&] { TWinControlAccess::MouseDown(*owner, b, shift, pt.x() - cr.left(), pt.y() - cr.top()); });
    }

    void mouseDoubleClickEvent(QMouseEvent* e) override {
        if (!Owner) return;
        // A control without csDoubleClicks treats the second click as another plain press.
        if (!(TWinControlAccess::Style(*Owner) & csDoubleClicks)) return mousePressEvent(e);
        QPoint pt = e->position().toPoint();
        QRect cr = ClientRect();
        if (!NC.isNull() && !cr.contains(pt) && rect().contains(pt)) return NCPress(e, true);
        if (!cr.contains(pt)) return;
        QPointer<TQtWindow> self(this);
        TWinControl* owner = Owner;
        TMouseButton b = ButtonOf(e->button());
        TShiftState shift = ShiftOf(e->modifiers(), e->buttons()) | ssDouble;
        if (TWinControlAccess::Style(*owner) & csClickEvents)
            SafeCall([&] { TWinControlAccess::DblClick(*owner); });
        if (!self || !Owner) return;
        SafeCall([&] { TWinControlAccess::MouseDown(*owner, b, shift, pt.x() - cr.left(), pt.y() - cr.top()); });
    }

    // The release goes to the control even outside the client area, so coordinates may be negative
    // or beyond the client size. Click fires only for a left release inside the client area after
    // a left press there.
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (!Owner) return;
        QPoint pt = e->position().toPoint();
        QRect cr = ClientRect();
        QPointer<TQtWindow> self(this);
        TWinControl* owner = Owner;
        TMouseButton b = ButtonOf(e->button());
        TShiftState shift = ShiftOf(e->modifiers(), e->buttons());
        if (b == mbLeft && Clicked) {
            Clicked = false;
            if (cr.contains(pt) && (TWinControlAccess::Style(*owner) & csClickEvents))
                SafeCall([&] { TWinControlAccess::Click(*owner); });
            if (!self || !Owner) return;
        }
        SafeCall([&] { TWinControlAccess::MouseUp(*owner, b, shift, pt.x() - cr.left(), pt.y() - cr.top()); });
    }

    void mouseMoveEvent(QMouseEvent* e) override {
        if (!Owner) return;
        QPoint pt = e->position().toPoint();
        QRect cr = ClientRect();
        // Frame hovering is handled only while no button is held, so a drag that crosses the frame
        // keeps its cursor and keeps reaching MouseMove.
        if (!NC.isNull() && e->buttons() == Qt::NoButton) {
            if (!cr.contains(pt) && rect().contains(pt)) return NCHover(pt);
            SetClientCursor();
        }
        TWinControl* owner = Owner;
        TShiftState shift = ShiftOf(e->modifiers(), e->buttons());
        SafeCall([&] { TWinControlAccess::MouseMove(*owner, shift, pt.x() - cr.left(), pt.y() - cr.top()); });
    }

    // Only the vertical wheel delta is used, so a purely horizontal wheel does nothing. The shift
    // state goes with the delta in wParam, and the point, in client coordinates, goes in lParam.
    void wheelEvent(QWheelEvent* e) override {
        e->accept();
        int delta = e->angleDelta().y();
        if (!Owner || delta == 0) return;
        QPoint pt = e->position().toPoint() - ClientRect().topLeft();
        TShiftState shift = ShiftOf(e->modifiers(), e->buttons());
        TWinControl* owner = Owner;
        SafeCall([&] { owner->Perform(WM_MOUSEWHEEL, MakeWParam(shift, delta), MakeWParam(pt.x(), pt.y())); });
    }

    // Qt's focus changes become WM_SETFOCUS and WM_KILLFOCUS, which TWinControl::WndProc turns
    // into DoEnter and DoExit.
    void focusInEvent(QFocusEvent*) override {
        if (!Owner) return;
        TWinControl* owner = Owner;
        SafeCall([&] { owner->Perform(WM_SETFOCUS); });
    }

    void focusOutEvent(QFocusEvent*) override {
        if (!Owner) return;
        TWinControl* owner = Owner;
        SafeCall([&] { owner->Perform(WM_KILLFOCUS); });
    }
};

struct TWinControl::TImpl {
    // A QPointer, so it reads null once the widget is deleted, including when Qt deletes it along
    // with a parent widget.
    QPointer<TQtWindow> Widget;
};

// Returns false when the control is null or has no window, because posting never creates one. The
// message is performed later through TQtWindow::event, and Qt discards events still queued for a
// widget that is deleted first.
bool PostMessage(TWinControl* control, uint32_t msg, intptr_t wParam, intptr_t lParam) {
    if (!control || !control->HandleAllocated()) return false;
    auto* w = static_cast<QWidget*>(control->GetHandle());
    QCoreApplication::postEvent(w, new TPostedMessageEvent(TMessage{msg, wParam, lParam, 0}));
    return true;
}

// ---------------------------------------------------------------- TControl

namespace {

// A container lays out its children again when one moves, is sized, shown
// or hidden.
void ChildChanged(TControl* c) {
    // A parent that is being destroyed is not told, since it is about to drop all its children
    // anyway.
    TWinControl* p = c->GetParent();
    if (p && !(p->GetComponentState() & csDestroying)) p->Perform(CM_CONTROLCHANGED, reinterpret_cast<intptr_t>(c), 0);
}

// A tab stop takes focus from both Tab and clicks; otherwise clicks alone take focus if
// focusOnClick is set, and nothing does if not.
Qt::FocusPolicy FocusPolicyOf(bool tabStop, bool focusOnClick) {
    if (tabStop) return Qt::StrongFocus;
    return focusOnClick ? Qt::ClickFocus : Qt::NoFocus;
}

}  // namespace

TControl::TControl(TComponent* owner) : TComponent(owner) {
    // Any change to the font is reported to the control as CM_FONTCHANGED.
    FFont.OnChange = [this](TObject*) { Perform(CM_FONTCHANGED); };
}

TControl::~TControl() {
    // Marked as destroying first, so InsideWindowBeingFreed sees it while the control is leaving
    // its parent.
    FComponentState |= csDestroying;
    if (FParent) FParent->RemoveChild(this);
}

// Negative sizes become 0, and unchanged bounds return before anything is notified. Resize runs
// only when the size changed; for example, SetBounds(10, 10, -5, 20) stores width 0.
void TControl::SetBounds(int left, int top, int width, int height) {
    width = std::max(0, width);
    height = std::max(0, height);
    if (left == FLeft && top == FTop && width == FWidth && height == FHeight) return;
    bool resized = width != FWidth || height != FHeight;
    FLeft = left;
    FTop = top;
    FWidth = width;
    FHeight = height;
    BoundsChanged();
    if (resized) Resize();
    ChildChanged(this);
}

// Leaves the old parent's child list before joining the new one; the same parent again does
// nothing.
void TControl::SetParent(TWinControl* parent) {
    if (parent == FParent) return;
    if (FParent) FParent->RemoveChild(this);
    FParent = parent;
    if (FParent) FParent->AddChild(this);
}

void TControl::SetVisible(bool visible) {
    if (visible == FVisible) return;
    FVisible = visible;
    Perform(CM_VISIBLECHANGED, visible);
    // A control without a window is drawn by its parent, so the parent is repainted.
    if (FParent) FParent->Invalidate();
    ChildChanged(this);
}

void TControl::SetEnabled(bool enabled) {
    if (enabled == FEnabled) return;
    FEnabled = enabled;
    Perform(CM_ENABLEDCHANGED);
    Invalidate();
}

void TControl::SetColor(TColor color) {
    if (color == FColor) return;
    FColor = color;
    // An explicit colour stops the control from following its parent's colour.
    FParentColor = false;
    Perform(CM_COLORCHANGED);
    Invalidate();
}

void TControl::SetCursor(TCursor cursor) {
    if (cursor == FCursor) return;
    FCursor = cursor;
    Perform(CM_CURSORCHANGED);
}

void TControl::SetHint(const std::string& hint) {
    if (hint == FHint) return;
    FHint = hint;
    Perform(CM_HINTCHANGED);
}

void TControl::EndLoading() {
    // Loaded runs once, on the first call after loading; later calls find csLoading clear and
    // return.
    if (!(FComponentState & csLoading)) return;
    FComponentState &= ~csLoading;
    Loaded();
}

// Synchronous: the message goes straight through WndProc, and its Result starts at 0.
intptr_t TControl::Perform(uint32_t msg, intptr_t wParam, intptr_t lParam) {
    TMessage m{msg, wParam, lParam, 0};
    WndProc(m);
    return m.Result;
}

void TControl::WndProc(TMessage& message) { DefaultHandler(message); }

void TControl::DefaultHandler(TMessage&) {}

// A control without a window invalidates its bounds on the parent's client area.
void TControl::Invalidate() {
    if (FParent) FParent->InvalidateRect(GetBoundsRect());
}

void TControl::Update() {
    if (FParent) FParent->Update();
}

void TControl::Click() {
    if (OnClick) OnClick(this);
}

void TControl::DblClick() {
    if (OnDblClick) OnDblClick(this);
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
    if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

void TControl::Resize() {
    if (OnResize) OnResize(this);
}

// ---------------------------------------------------------------- TWinControl

TWinControl::TWinControl(TComponent* owner) : TControl(owner), FImpl(std::make_unique<TImpl>()) {}

TWinControl::~TWinControl() {
    FComponentState |= csDestroying;
    // The children that stay lose their windows now, while they are still
    // children, not later with this window's deletion behind their backs.
    if (HandleAllocated()) TWinControl::DestroyWnd();
    // A control that made the caret without a window (or whose window went
    // with a parent's) still owns it.
    DestroyCaret();
    // The remaining children only have their parent pointer cleared, without RemoveChild or any
    // messages; they are not deleted here.
    for (TControl* c : FChildren) c->FParent = nullptr;
    FChildren.clear();
}

// The widget must exist and still point back to this control, since DestroyWnd clears Owner before
// the widget is actually deleted.
bool TWinControl::HandleAllocated() const { return !FImpl->Widget.isNull() && FImpl->Widget->Owner == this; }

void TWinControl::HandleNeeded() {
    if (HandleAllocated()) return;
    if (FParent) {
        FParent->HandleNeeded();
        // Making the parent's window made those of its visible children:
        // a second one here would leave the first speaking for this
        // control after it is gone.
        if (HandleAllocated()) return;
    }
    // The Qt application must exist before any widget is made.
    ui_internal::EnsureToolkit();
    CreateWnd();
}

// Creates the window on demand, including the parents' windows.
void* TWinControl::GetHandle() {
    HandleNeeded();
    return static_cast<QWidget*>(FImpl->Widget.data());
}

void TWinControl::DestroyHandle() {
    if (HandleAllocated()) DestroyWnd();
}

void TWinControl::RecreateWnd() {
    if (!HandleAllocated()) return;
    // Visibility and focus are read before the old window goes, then restored on the new one.
    bool shown = FImpl->Widget->isVisible();
    bool focused = Focused();
    DestroyHandle();
    HandleNeeded();
    if (shown) FImpl->Widget->show();
    if (focused) SetFocus();
}

void TWinControl::CreateParams(TCreateParams& params) {
    // By default, no border and no scroll bars.
    params.Style = 0;
    params.ExStyle = 0;
}

void TWinControl::CreateWnd() {
    TCreateParams params;
    CreateParams(params);
    QWidget* parentWidget = nullptr;
    // The parent's window is used only if it already exists; otherwise the widget is made
    // top-level.
    if (FParent && FParent->HandleAllocated()) parentWidget = static_cast<QWidget*>(FParent->GetHandle());
    auto* w = new TQtWindow(this, parentWidget, params);
    FImpl->Widget = w;
    // Bounds are translated by the parent's frame origin, and the flag keeps the resulting resize
    // and move events from writing them back.
    FInSetBounds = true;
    w->setGeometry(QRect(FLeft, FTop, FWidth, FHeight).translated(TQtWindow::ChildOrigin(w)));
    FInSetBounds = false;
    w->setCursor(CursorOf(FCursor));
    ApplyHint(*w, FHint);
    w->setFocusPolicy(FocusPolicyOf(FTabStop, FFocusOnClick));
    w->setEnabled(FEnabled);
    // Scroll ranges set before the window existed are applied now.
    for (TScrollBarKind k : {sbHorizontal, sbVertical}) w->ApplyScroll(k, FScroll[k]);
    w->LayoutBars();
    // Only a child widget is shown here; a top-level window waits for SetVisible.
    if (parentWidget && FVisible) w->show();
    // Child windows are made last, once this widget exists to parent them.
    CreateChildWindows();
}

void TWinControl::CreateChildWindows() {
    // Only visible windowed children get windows now; hidden ones get theirs when SetVisible shows
    // them.
    for (TControl* c : FChildren)
        if (auto* wc = dynamic_cast<TWinControl*>(c); wc && wc->GetVisible()) wc->HandleNeeded();
}

void TWinControl::DestroyWnd() {
    // The caret is released while the window still exists, so its pixels are repainted.
    if (Caret().Owner == this) DestroyCaret();
    TQtWindow* w = FImpl->Widget.data();
    // Cleared before the children are destroyed, so HandleAllocated is already false during their
    // teardown.
    FImpl->Widget.clear();
    if (w) {
        // Disowned, so any event still delivered to the widget reaches no control.
        w->Owner = nullptr;
        // Hidden first, the window takes the focus out of everything in it
        // at once, instead of handing it from child to child while each of
        // them loses its window.
        w->hide();
    }
    for (TControl* c : FChildren)
        if (auto* wc = dynamic_cast<TWinControl*>(c)) wc->DestroyHandle();
    // The window may be in the middle of delivering one of its own events.
    if (w) w->deleteLater();
}

void TWinControl::SetParent(TWinControl* parent) {
    if (parent == FParent) return;
    bool had = HandleAllocated();
    // The Qt parent must change with the control's parent, so the old window is discarded first.
    if (had) DestroyHandle();
    TControl::SetParent(parent);
    // A control that joins a parent with a window gets its own at once and
    // shows with the parent (the parent's window, made later, makes those
    // of its controls).
    if (parent && parent->HandleAllocated() && FVisible) HandleNeeded();
}

// Unlike TControl, the window is shown or hidden even when the flag did not change; the message
// and the parent's relayout happen only on a real change.
void TWinControl::SetVisible(bool visible) {
    bool changed = visible != FVisible;
    FVisible = visible;
    // Shown only when there is no parent, making it a top-level window, or when the parent already
    // has a window.
    if (visible && (!FParent || FParent->HandleAllocated())) {
        HandleNeeded();
        FImpl->Widget->show();
    } else if (HandleAllocated()) {
        FImpl->Widget->hide();
    }
    if (changed) {
        Perform(CM_VISIBLECHANGED, visible);
        ChildChanged(this);
    }
}

// Same rules as TControl::SetBounds, and it also moves the widget, offset by the parent's frame
// origin.
void TWinControl::SetBounds(int left, int top, int width, int height) {
    width = std::max(0, width);
    height = std::max(0, height);
    if (left == FLeft && top == FTop && width == FWidth && height == FHeight) return;
    bool resized = width != FWidth || height != FHeight;
    FLeft = left;
    FTop = top;
    FWidth = width;
    FHeight = height;
    if (HandleAllocated()) {
        FInSetBounds = true;
        TQtWindow* w = FImpl->Widget.data();
        w->setGeometry(QRect(left, top, width, height).translated(TQtWindow::ChildOrigin(w)));
        FInSetBounds = false;
    }
    BoundsChanged();
    if (resized) Resize();
    ChildChanged(this);
}

// The origin is always (0, 0); only the width and height come from the window.
TRect TWinControl::GetClientRect() const {
    if (HandleAllocated()) {
        QRect r = FImpl->Widget->ClientRect();
        return Rect(0, 0, r.width(), r.height());
    }
    // Without a window: the bounds less the frame the window would have.
    TCreateParams p;
    const_cast<TWinControl*>(this)->CreateParams(p);
    int b = (p.ExStyle & WS_EX_CLIENTEDGE) ? 2 : (p.Style & WS_BORDER) ? 1 : 0;
    TRect nc;
    const_cast<TWinControl*>(this)->Perform(WM_NCCALCSIZE, 0, reinterpret_cast<intptr_t>(&nc));
    // Without a window, the size is the bounds less two border widths and the margins. For
    // example, 100x50 with a client edge and no margins gives 96x46.
    return Rect(0, 0, std::max(0, FWidth - 2 * b - nc.Left - nc.Right), std::max(0, FHeight - 2 * b - nc.Top - nc.Bottom));
}

void TWinControl::AddChild(TControl* c) {
    FChildren.push_back(c);
    // lParam 1 means added, and RemoveChild sends 0 for removed; neither message is sent while
    // this control is being destroyed.
    if (!(FComponentState & csDestroying)) Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<intptr_t>(c), 1);
}

void TWinControl::RemoveChild(TControl* c) {
    FChildren.erase(std::remove(FChildren.begin(), FChildren.end(), c), FChildren.end());
    if (!(FComponentState & csDestroying)) Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<intptr_t>(c), 0);
}

bool TWinControl::Focused() const { return HandleAllocated() && FImpl->Widget->hasFocus(); }

// Checks only this control's own flags, not those of its parents.
bool TWinControl::CanFocus() const { return FVisible && FEnabled; }

// Creates the window if needed and activates its top-level window, but only if that window is
// visible, before taking focus.
void TWinControl::SetFocus() {
    HandleNeeded();
    QWidget* w = FImpl->Widget.data();
    if (QWidget* top = w->window(); top->isVisible()) top->activateWindow();
    w->setFocus(Qt::OtherFocusReason);
}

void TWinControl::SetTabStop(bool v) {
    FTabStop = v;
    // The focus policy follows both flags, so it is recomputed from both.
    if (HandleAllocated()) FImpl->Widget->setFocusPolicy(FocusPolicyOf(FTabStop, FFocusOnClick));
}

void TWinControl::SetFocusOnClick(bool v) {
    FFocusOnClick = v;
    if (HandleAllocated()) FImpl->Widget->setFocusPolicy(FocusPolicyOf(FTabStop, FFocusOnClick));
}

void TWinControl::SetCtl3D(bool v) {
    if (v == FCtl3D) return;
    FCtl3D = v;
    Perform(CM_CTL3DCHANGED);
}

void TWinControl::Invalidate() {
    if (!HandleAllocated()) return;
    TQtWindow* w = FImpl->Widget.data();
    // The whole widget, frame included, becomes pending and is queued for painting.
    w->Pending |= w->rect();
    w->update();
}

// Takes client coordinates; empty rectangles and controls without a window are ignored.
void TWinControl::InvalidateRect(const TRect& r, bool) {
    if (!HandleAllocated() || r.IsEmpty()) return;
    TQtWindow* w = FImpl->Widget.data();
    w->InvalidateClient(QRect(r.Left, r.Top, r.Width(), r.Height()).translated(w->ClientRect().topLeft()));
}

void TWinControl::Update() {
    if (!HandleAllocated()) return;
    TQtWindow* w = FImpl->Widget.data();
    // Repaints at once only a visible window with something pending.
    if (!w->isVisible() || w->Pending.isEmpty()) return;
    QRegion r = w->Pending;
    // The invalid region is already asked of the event loop.
    if (PaintingLater()) return;
    w->repaint(r);
}

// The area is in client coordinates and is clipped to the client area, which is used whole when
// area is null.
void TWinControl::ScrollWindow(int dx, int dy, const TRect* area) {
    if (!HandleAllocated() || (dx == 0 && dy == 0)) return;
    TQtWindow* w = FImpl->Widget.data();
    QRect cr = w->ClientRect();
    QRect r = area ? (QRect(area->Left, area->Top, area->Width(), area->Height()).translated(cr.topLeft()) & cr) : cr;
    if (r.isEmpty()) return;
    // The caret's pixels would travel with the contents.
    TCaretState& c = Caret();
    if (c.Owner == this && !c.R.isEmpty()) {
        QRect cw = c.R.translated(cr.topLeft());
        w->InvalidateClient(cw.translated(dx, dy));
        w->InvalidateClient(cw);
    }
    // Pending paint inside the area moves with the contents. The strip the move uncovers is added
    // to it; for example, an area 100 high with dy = -10 adds its bottom 10 rows.
    QRegion inside = w->Pending & r;
    w->Pending = (w->Pending - r) | (inside.translated(dx, dy) & r);
    w->Pending |= QRegion(r) - QRegion(r.translated(dx, dy));
    w->scroll(dx, dy, r);
}

// Only the client area is captured; Grabbing keeps the caret out of the image.
void TWinControl::PaintTo(TBitmap& bitmap) {
    HandleNeeded();
    TQtWindow* w = FImpl->Widget.data();
    w->Grabbing = true;
    QPixmap pm = w->grab(w->ClientRect());
    w->Grabbing = false;
    ui_internal::SetBitmapImage(bitmap, pm.toImage());
}

// Normalises the values: Max is at least Min, Page lies within 0..Max - Min + 1, and Pos lies
// within Min..Max - Page + 1. For example, Min 0, Max 99, Page 10 and Pos 95 store Pos 90. The
// values are kept even without a window, and CreateWnd applies them later.
void TWinControl::SetScrollInfo(TScrollBarKind bar, const TScrollInfo& info) {
    TScrollInfo si = info;
    if (si.Max < si.Min) si.Max = si.Min;
    si.Page = std::clamp(si.Page, 0, si.Max - si.Min + 1);
    si.Pos = std::clamp(si.Pos, si.Min, std::max(si.Min, si.Max - std::max(si.Page - 1, 0)));
    FScroll[bar] = si;
    if (!HandleAllocated()) return;
    if (FImpl->Widget->ApplyScroll(bar, si)) {
        QRect cr = FImpl->Widget->ClientRect();
        // A bar that appeared or vanished changed the client size, so the control is told with
        // WM_SIZE.
        Perform(WM_SIZE, 0, MakeWParam(cr.width(), cr.height()));
    }
}

// Goes through SetScrollInfo, so the position is clamped the same way.
void TWinControl::SetScrollPos(TScrollBarKind bar, int pos) {
    TScrollInfo si = FScroll[bar];
    si.Pos = pos;
    SetScrollInfo(bar, si);
}

bool TWinControl::ScrollBarShown(TScrollBarKind bar) const { return HandleAllocated() && FImpl->Widget->BarShown(bar); }

// ---------------------------------------------------------------- caret

void TWinControl::CreateCaret(int width, int height) {
    TCaretState& c = Caret();
    // There is one caret for the program: another owner's caret is destroyed first, and this
    // control's old caret cell is repainted.
    if (c.Owner && c.Owner != this) c.Owner->DestroyCaret();
    else if (c.Owner == this && HandleAllocated()) FImpl->Widget->UpdateCaretRect();
    c.Owner = this;
    // The position survives re-creation unless the stored rectangle is null; the size is at least
    // 1x1. For example, a caret at (5,3) recreated at 2x16 stays at (5,3).
    c.R = QRect(c.R.isNull() ? 0 : c.R.left(), c.R.isNull() ? 0 : c.R.top(), std::max(1, width), std::max(1, height));
    // A new caret starts hidden, with a count of 1.
    c.HideCount = 1;
    c.BlinkOn = true;
    if (!c.Timer) {
        c.Timer = new QTimer();
        // The timer is created once and serves every later owner; it does nothing when the owner
        // has no window.
        QObject::connect(c.Timer, &QTimer::timeout, [] {
            TCaretState& k = Caret();
            if (!k.Owner || !k.Owner->HandleAllocated()) return;
            k.BlinkOn = !k.BlinkOn;
            static_cast<TQtWindow*>(k.Owner->GetHandle())->UpdateCaretRect();
        });
    }
}

// The cell is repainted so the caret disappears, and the timer stops. The stored position is kept
// for the next CreateCaret.
void TWinControl::DestroyCaret() {
    TCaretState& c = Caret();
    if (c.Owner != this) return;
    if (HandleAllocated()) FImpl->Widget->UpdateCaretRect();
    c.Owner = nullptr;
    c.HideCount = 1;
    if (c.Timer) c.Timer->stop();
}

void TWinControl::SetCaretPos(int x, int y) {
    TCaretState& c = Caret();
    if (c.Owner != this) return;
    if (c.R.topLeft() == QPoint(x, y)) return;
    if (HandleAllocated()) FImpl->Widget->UpdateCaretRect();
    c.R.moveTo(x, y);
    // The blink phase restarts in the on state and the running timer restarts, so a moving caret
    // stays visible.
    c.BlinkOn = true;
    if (c.Timer && c.Timer->isActive()) c.Timer->start();
    if (HandleAllocated()) FImpl->Widget->UpdateCaretRect();
}

TPoint TWinControl::GetCaretPos() const {
    const TCaretState& c = Caret();
    return c.Owner == this ? TPoint{c.R.left(), c.R.top()} : TPoint{};
}

// Shows are counted against hides: after CreateCaret (count 1) and one HideCaret (count 2), two
// ShowCaret calls are needed. The blink period is half the platform flash time, and there is no
// blinking when that time is 0 or less.
void TWinControl::ShowCaret() {
    TCaretState& c = Caret();
    if (c.Owner != this || c.HideCount == 0) return;
    if (--c.HideCount > 0) return;
    c.BlinkOn = true;
    int flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (flash > 0) c.Timer->start(flash / 2);
    if (HandleAllocated()) FImpl->Widget->UpdateCaretRect();
}

void TWinControl::HideCaret() {
    TCaretState& c = Caret();
    if (c.Owner != this) return;
    // Only the first hide of a run stops the blinking and erases the caret.
    if (c.HideCount++ == 0) {
        if (c.Timer) c.Timer->stop();
        if (HandleAllocated()) FImpl->Widget->UpdateCaretRect();
    }
}

bool TWinControl::CaretOwned() const { return Caret().Owner == this; }

bool TWinControl::CaretVisible() const { return Caret().Owner == this && Caret().HideCount == 0; }

// ---------------------------------------------------------------- messages and keys

namespace {

// A window being taken down moves the focus out of the controls in it.
// Their handlers belong to the window's owner, whose own part has been
// destroyed by then: the controls tell nobody.
bool InsideWindowBeingFreed(const TWinControl* control) {
    // Walks from the control up through its parents; any one of them being destroyed counts.
    for (const TWinControl* c = control; c; c = c->GetParent())
        if (c->GetComponentState() & csDestroying) return true;
    return false;
}

}  // namespace

void TWinControl::WndProc(TMessage& m) {
    switch (m.Msg) {
        case WM_SETFOCUS:
            if (!InsideWindowBeingFreed(this)) DoEnter();
            break;
        case WM_KILLFOCUS:
            if (!InsideWindowBeingFreed(this)) DoExit();
            break;
        case WM_PAINT: PaintWindow(); break;
        // By default a control wants no special keys: no Tab and no dialog keys.
        case WM_GETDLGCODE: m.Result = 0; break;
        case CM_CURSORCHANGED:
            if (HandleAllocated()) FImpl->Widget->setCursor(CursorOf(FCursor));
            break;
        case CM_HINTCHANGED:
            if (HandleAllocated()) ApplyHint(*FImpl->Widget, FHint);
            break;
        case CM_ENABLEDCHANGED:
            if (HandleAllocated()) FImpl->Widget->setEnabled(FEnabled);
            break;
        default: TControl::WndProc(m); break;
    }
}

void TWinControl::KeyDown(uint16_t& key, TShiftState shift) {
    if (OnKeyDown) OnKeyDown(this, key, shift);
}

void TWinControl::KeyPress(char& key) {
    if (OnKeyPress) OnKeyPress(this, key);
}

// Text that is not a single character is dropped unless a subclass handles it.
void TWinControl::KeyPressText(std::string&) {}

void TWinControl::KeyUp(uint16_t& key, TShiftState shift) {
    if (OnKeyUp) OnKeyUp(this, key, shift);
}

void TWinControl::DoEnter() {
    if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
    if (OnExit) OnExit(this);
}

// ---------------------------------------------------------------- TCustomControl

TCustomControl::TCustomControl(TComponent* owner) : TWinControl(owner) {}

// ---------------------------------------------------------------- window services

void RecalcNCArea(TWinControl& control) {
    // For use after a control changes its frame margins. The frame is recomputed, the bars are
    // laid out again, and child windows are moved so their client coordinates stay put. The window
    // is repainted, and WM_SIZE is sent only if the client size changed.
    if (!control.HandleAllocated()) return;
    auto* w = static_cast<TQtWindow*>(control.GetHandle());
    QMargins old = w->NC;
    QRect before = w->ClientRect();
    w->CalcNC();
    if (w->NC != old) {
        w->LayoutBars();
        // The children keep their client coordinates; their windows move.
        for (int i = 0; i < control.GetControlCount(); ++i) {
            auto* wc = dynamic_cast<TWinControl*>(control.GetControls(i));
            if (!wc || !wc->HandleAllocated()) continue;
            auto* cw = static_cast<TQtWindow*>(wc->GetHandle());
            TWinControlAccess::SetInSetBounds(*wc, true);
            cw->setGeometry(QRect(wc->GetLeft(), wc->GetTop(), wc->GetWidth(), wc->GetHeight()).translated(TQtWindow::ChildOrigin(cw)));
            TWinControlAccess::SetInSetBounds(*wc, false);
        }
    }
    control.Invalidate();
    QRect after = w->ClientRect();
    if (after.size() != before.size()) control.Perform(WM_SIZE, 0, MakeWParam(after.width(), after.height()));
}

// The client origin in window coordinates. Without a window only the margins count, not the
// border.
TPoint GetClientOrigin(TWinControl& control) {
    if (control.HandleAllocated()) {
        QPoint o = static_cast<TQtWindow*>(control.GetHandle())->ClientRect().topLeft();
        return TPoint{o.x(), o.y()};
    }
    TRect nc;
    control.Perform(WM_NCCALCSIZE, 0, reinterpret_cast<intptr_t>(&nc));
    return TPoint{nc.Left, nc.Top};
}

// Screen coordinates. Without a window, the position is the control's bounds placed through the
// parent's client-to-screen mapping.
TRect GetWindowRect(TWinControl& control) {
    if (control.HandleAllocated()) {
        auto* w = static_cast<QWidget*>(control.GetHandle());
        QPoint g = w->mapToGlobal(QPoint(0, 0));
        return Bounds(g.x(), g.y(), w->width(), w->height());
    }
    TPoint at{control.GetLeft(), control.GetTop()};
    if (TWinControl* parent = control.GetParent()) at = ClientToScreen(*parent, at);
    return Bounds(at.X, at.Y, control.GetWidth(), control.GetHeight());
}

// For example, a window at screen position (100,200) with its client origin at (2,22) maps client
// point (5,5) to (107,227).
TPoint ClientToScreen(TWinControl& control, TPoint p) {
    TRect w = GetWindowRect(control);
    TPoint o = GetClientOrigin(control);
    return TPoint{p.X + w.Left + o.X, p.Y + w.Top + o.Y};
}

// The inverse of ClientToScreen, using the screen position of client point (0, 0).
TPoint ScreenToClient(TWinControl& control, TPoint p) {
    TPoint z = ClientToScreen(control, TPoint{});
    return TPoint{p.X - z.X, p.Y - z.Y};
}

// Walks up from the given widget, so an inner Qt widget such as a scroll bar resolves to its
// control. The first window found answers, with null if it has been disowned.
TWinControl* FindControl(void* handle) {
    for (auto* w = static_cast<QWidget*>(handle); w; w = w->parentWidget())
        if (auto* t = dynamic_cast<TQtWindow*>(w)) return t->Owner;
    return nullptr;
}
