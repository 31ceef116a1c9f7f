#include "platform/ui/X11Server.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>

#include <algorithm>
#include <deque>
#include <utility>
#include <vector>

#ifdef BRISKO_HAVE_X11
// After the toolkit's headers: X's names clash with them.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <xcb/xcb.h>
#endif

_XDisplay* ui_internal::X11Display() {
#ifdef BRISKO_HAVE_X11
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
#else
    return nullptr;
#endif
}

bool ui_internal::X11WindowBounds(uintptr_t winId, TRect& bounds) {
#ifdef BRISKO_HAVE_X11
    Display* display = X11Display();
    if (!display || winId == 0) return false;
    const Window window = Window(winId);
    Window root = 0, child = 0;
    int x = 0, y = 0, screenX = 0, screenY = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    if (!XGetGeometry(display, window, &root, &x, &y, &width, &height, &border, &depth)) return false;
    if (!XTranslateCoordinates(display, window, root, 0, 0, &screenX, &screenY, &child)) return false;
    bounds = Bounds(screenX, screenY, int(width), int(height));
    return true;
#else
    (void)winId;
    (void)bounds;
    return false;
#endif
}

#ifdef BRISKO_HAVE_X11

namespace {

// Who stands between the program and the X server's placing of its windows.
enum class TManager { Absent, Answers, Silent };

// The answers awaited from the window manager. Each question goes out for
// a small window of our own, made for it and never shown: the manager
// answers by setting that window's frame extents, which the program hears
// of as a property change of that window. A window per question ties each
// answer to its question for certain, also should a manager answer twice
// or skip one.
class TDesktopAnswers : public QAbstractNativeEventFilter {
public:
    explicit TDesktopAnswers(Display* display) : FDisplay(display) {
        FRequest = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
        FExtents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
        FSupported = XInternAtom(display, "_NET_SUPPORTED", False);
        FCheck = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    Display* GetDisplay() const { return FDisplay; }

    TManager Manager() const {
        const Window root = DefaultRootWindow(FDisplay);
        XWindowAttributes a;
        if (!XGetWindowAttributes(FDisplay, root, &a)) return TManager::Silent;
        // Only a window manager has the server hand it what others ask of
        // the top-level windows.
        if (!(a.all_event_masks & SubstructureRedirectMask)) return TManager::Absent;
        // A manager that follows the desktop's conventions names a window
        // of its own on the root window, and that window names itself for
        // as long as the manager runs (a name left by one that has gone
        // names nothing, or a window that says otherwise).
        const Window check = WindowProperty(root, FCheck);
        if (!check || WindowProperty(check, FCheck) != check) return TManager::Silent;
        return Supports(FRequest) ? TManager::Answers : TManager::Silent;
    }

    uint64_t Ask(std::function<void()> onAnswered) {
        XSetWindowAttributes attributes{};
        attributes.event_mask = PropertyChangeMask;
        const Window root = DefaultRootWindow(FDisplay);
        const Window asker =
            XCreateWindow(FDisplay, root, -10, -10, 1, 1, 0, CopyFromParent, InputOutput, CopyFromParent, CWEventMask,
                          &attributes);
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = asker;
        e.xclient.message_type = FRequest;
        e.xclient.format = 32;
        XSendEvent(FDisplay, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
        // Out now, after everything the toolkit had queued before it.
        XFlush(FDisplay);
        FSent.push_back({++FLastTicket, asker, std::move(onAnswered)});
        return FLastTicket;
    }

    void Forget(uint64_t ticket) {
        for (TQuestion& q : FSent)
            if (q.Ticket == ticket) q.OnAnswered = nullptr;
    }

    // No manager will answer what is still awaited (the one asked has
    // gone, or one took its place that cannot be asked): the server has
    // what there is to have.
    void AnswerAll() {
        if (FSent.empty()) return;
        Answered(FSent.back().Asker);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
        auto* change = reinterpret_cast<xcb_property_notify_event_t*>(event);
        if (change->atom == FExtents && change->state == XCB_PROPERTY_NEW_VALUE) Answered(Window(change->window));
        return false;
    }

private:
    struct TQuestion {
        uint64_t Ticket;
        Window Asker;
        std::function<void()> OnAnswered;
    };

    // The manager has answered the question asked for Asker, and so, as it
    // answers in order, every question before it.
    void Answered(Window asker) {
        const auto it = std::find_if(FSent.begin(), FSent.end(), [&](const TQuestion& q) { return q.Asker == asker; });
        if (it == FSent.end()) return;
        std::vector<std::function<void()>> run;
        for (auto q = FSent.begin(); q != std::next(it); ++q) {
            XDestroyWindow(FDisplay, q->Asker);
            if (q->OnAnswered) run.push_back(std::move(q->OnAnswered));
        }
        FSent.erase(FSent.begin(), std::next(it));
        XFlush(FDisplay);
        // Each may ask again.
        for (auto& f : run) f();
    }

    Window WindowProperty(Window window, Atom name) const {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        Window out = 0;
        if (XGetWindowProperty(FDisplay, window, name, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
                Success &&
            type == XA_WINDOW && format == 32 && count == 1)
            out = Window(reinterpret_cast<unsigned long*>(data)[0]);
        if (data) XFree(data);
        return out;
    }

    bool Supports(Atom feature) const {
        const Window root = DefaultRootWindow(FDisplay);
        bool found = false;
        for (long offset = 0;;) {
            Atom type = None;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(FDisplay, root, FSupported, offset, 256, False, XA_ATOM, &type, &format, &count,
                                   &after, &data) != Success ||
                type != XA_ATOM || format != 32) {
                if (data) XFree(data);
                return false;
            }
            const auto* atoms = reinterpret_cast<unsigned long*>(data);
            found = std::find(atoms, atoms + count, feature) != atoms + count;
            XFree(data);
            if (found || after == 0 || count == 0) return found;
            offset += long(count);
        }
    }

    Display* FDisplay;
    Atom FRequest, FExtents, FSupported, FCheck;
    std::deque<TQuestion> FSent;
    uint64_t FLastTicket = 0;
};

// Made on the first question, for the toolkit's connection of the time.
TDesktopAnswers* answers = nullptr;

}  // namespace

#endif

ui_internal::TDesktopAnswer ui_internal::X11AskDesktop(std::function<void()> onAnswered, uint64_t& ticket) {
    ticket = 0;
#ifdef BRISKO_HAVE_X11
    Display* display = X11Display();
    if (!display) return TDesktopAnswer::Done;
    // The toolkit keeps one connection for its life; a new one would be a
    // new toolkit, whose windows the old questions are not about.
    if (answers && answers->GetDisplay() != display) answers = nullptr;
    if (!answers) answers = new TDesktopAnswers(display);  // lives as long as the toolkit's connection
    switch (answers->Manager()) {
        case TManager::Absent: answers->AnswerAll(); return TDesktopAnswer::Done;
        case TManager::Silent: answers->AnswerAll(); return TDesktopAnswer::Unknown;
        case TManager::Answers: break;
    }
    ticket = answers->Ask(std::move(onAnswered));
    return TDesktopAnswer::Awaited;
#else
    (void)onAnswered;
    return TDesktopAnswer::Done;
#endif
}

void ui_internal::X11ForgetAnswer(uint64_t ticket) {
#ifdef BRISKO_HAVE_X11
    if (answers && ticket) answers->Forget(ticket);
#else
    (void)ticket;
#endif
}
