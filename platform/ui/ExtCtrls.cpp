// The timer on a toolkit timer; its handler runs through SafeCall like every
// other event.
#include "platform/ui/ExtCtrls.h"

#include <algorithm>

#include <QTimer>

#include "platform/ui/UiInternal.h"

struct TTimer::TImpl {
    QTimer Timer;
};

TTimer::TTimer(TComponent* owner) : TComponent(owner) {
    ui_internal::EnsureToolkit();
    FImpl = std::make_unique<TImpl>();
    // OnTimer is checked on every tick, so a handler set after construction takes effect.
    QObject::connect(&FImpl->Timer, &QTimer::timeout, [this] {
        if (OnTimer) SafeCall([this] { OnTimer(this); });
    });
    // With the defaults the timer runs at once, every 1000 ms.
    Restart();
}

TTimer::~TTimer() { FImpl->Timer.stop(); }

void TTimer::Restart() {
    // Stopping first makes every start a fresh wait.
    FImpl->Timer.stop();
    if (FEnabled) FImpl->Timer.start(FInterval);
}

void TTimer::SetEnabled(bool enabled) {
    if (enabled == FEnabled) return;
    FEnabled = enabled;
    Restart();
}

void TTimer::SetInterval(int milliseconds) {
    // A negative value becomes 0 before the no-change check, so -5 on a timer already at 0 does
    // nothing.
    milliseconds = std::max(milliseconds, 0);
    if (milliseconds == FInterval) return;
    FInterval = milliseconds;
    Restart();
}
