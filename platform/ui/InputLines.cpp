/*
 * Reads a file descriptor whenever the event loop's socket notifier reports it readable, splits
 * the bytes into lines and hands each to OnLine. At end of input or on a read error it delivers
 * any unfinished line, then calls OnClosed. Pending carries a partial line from one read to the
 * next.
 */
#include "platform/ui/InputLines.h"

#include <QSocketNotifier>

#include <unistd.h>

#include <cerrno>

#include "platform/ui/Application.h"
#include "platform/ui/UiInternal.h"

struct TInputLines::TImpl {
    int Fd = -1;
    std::unique_ptr<QSocketNotifier> Notifier;
    std::string Pending;
};

TInputLines::TInputLines(int fd) : FImpl(std::make_unique<TImpl>()) {
    ui_internal::EnsureToolkit();
    FImpl->Fd = fd;
    FImpl->Notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(FImpl->Notifier.get(), &QSocketNotifier::activated, FImpl->Notifier.get(), [this] {
        char buf[4096];
        ssize_t n = ::read(FImpl->Fd, buf, sizeof buf);
        // These errors pass; the notifier fires again later.
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
        if (n <= 0) {
            // Disabling stops repeated notifications at end of input; swapping empties Pending
            // before any callback runs.
            FImpl->Notifier->setEnabled(false);
            std::string last;
            last.swap(FImpl->Pending);
            if (!last.empty() && OnLine) SafeCall([&] { OnLine(last); });
            if (OnClosed) SafeCall([&] { OnClosed(); });
            return;
        }
        FImpl->Pending.append(buf, size_t(n));
        size_t nl;
        // Pending "a\r\nb" yields the line "a" and keeps "b" until more bytes or the close arrive.
        while ((nl = FImpl->Pending.find('\n')) != std::string::npos) {
            std::string line = FImpl->Pending.substr(0, nl);
            FImpl->Pending.erase(0, nl + 1);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (OnLine) SafeCall([&] { OnLine(line); });
        }
    });
}

TInputLines::~TInputLines() = default;
