#include "platform/ui/Notifier.h"

#include <QSocketNotifier>

#include "platform/ui/Application.h"
#include "platform/ui/UiInternal.h"

namespace {

// Frees a toolkit object that may be inside one of its own signals right
// now: later from the event loop in that case, at once otherwise.
void Dispose(QObject* object, bool dispatching) {
    if (!object) return;
    if (dispatching) object->deleteLater();
    else delete object;
}

}  // namespace

struct TReadNotifier::TImpl {
    QSocketNotifier* Notifier = nullptr;
    // How deep OnReadable runs now; the count outlives the object through
    // the pointer the signal handler holds.
    std::shared_ptr<int> Dispatching = std::make_shared<int>(0);
};

TReadNotifier::TReadNotifier(int fd) : FImpl(std::make_unique<TImpl>()) {
    ui_internal::EnsureToolkit();
    FImpl->Notifier = new QSocketNotifier(fd, QSocketNotifier::Read);
    std::shared_ptr<int> dispatching = FImpl->Dispatching;
    QObject::connect(FImpl->Notifier, &QSocketNotifier::activated, FImpl->Notifier, [this, dispatching] {
        if (!OnReadable) return;
        ++*dispatching;
        // Copied: the handler may destroy this object (and the function).
        std::function<void()> handler = OnReadable;
        SafeCall(handler);
        --*dispatching;
    });
}

TReadNotifier::~TReadNotifier() {
    FImpl->Notifier->setEnabled(false);
    Dispose(FImpl->Notifier, *FImpl->Dispatching > 0);
}

void TReadNotifier::SetEnabled(bool enabled) { FImpl->Notifier->setEnabled(enabled); }

bool TReadNotifier::GetEnabled() const { return FImpl->Notifier->isEnabled(); }
