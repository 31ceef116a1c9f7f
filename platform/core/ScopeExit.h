// Scope guards: state put back however a scope is left, an exception
// included, written once beside the change it undoes.
//
//     ++FLock;
//     TScopeExit unlock([&] { --FLock; });
//
// An exception raised by the guard's own work while another exception is
// passing is dropped: the first one says what went wrong. Otherwise it
// passes on as any other would.
#pragma once

#include <exception>
#include <utility>

template <class F>
class [[nodiscard]] TScopeExit {
public:
    explicit TScopeExit(F action) : FAction(std::move(action)), FExceptions(std::uncaught_exceptions()) {}
    TScopeExit(const TScopeExit&) = delete;
    TScopeExit& operator=(const TScopeExit&) = delete;
    ~TScopeExit() noexcept(false) {
        if (!FArmed) return;
        if (std::uncaught_exceptions() > FExceptions) {
            try {
                FAction();
            } catch (...) {
            }
        } else {
            FAction();
        }
    }
    // The work is no longer needed.
    void Release() { FArmed = false; }

private:
    F FAction;
    int FExceptions;
    bool FArmed = true;
};
