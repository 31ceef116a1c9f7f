// TTimer: runs OnTimer every Interval milliseconds from the event loop
// while it is enabled (an interval of 0: whenever the loop has nothing else
// to do).
#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/Classes.h"
#include "platform/ui/Controls.h"

class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* owner = nullptr);
    ~TTimer() override;

    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool enabled);
    // Changing the interval of a running timer starts its wait again.
    int GetInterval() const { return FInterval; }
    void SetInterval(int milliseconds);  // below 0 counts as 0

    TNotifyEvent OnTimer;

private:
    void Restart();
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
    bool FEnabled = true;
    int FInterval = 1000;
};
