// A file descriptor watched from the event loop: its event comes when the
// descriptor has something to read (a child's output pipe), between other
// events, so a window stays responsive while a tool runs.
#pragma once

#include <functional>
#include <memory>

class TReadNotifier {
public:
    // Watches Fd (not owned) from now on.
    explicit TReadNotifier(int fd);
    // May be destroyed from inside its own OnReadable.
    ~TReadNotifier();
    TReadNotifier(const TReadNotifier&) = delete;
    TReadNotifier& operator=(const TReadNotifier&) = delete;

    // Stop watching before the descriptor is closed; a closed descriptor
    // must not stay watched.
    void SetEnabled(bool enabled);
    bool GetEnabled() const;

    // Fd can be read without blocking (data, or the other end closed). It
    // keeps firing while that stays so.
    std::function<void()> OnReadable;

    struct TImpl;

private:
    std::unique_ptr<TImpl> FImpl;
};
