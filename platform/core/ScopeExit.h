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

// Holds an object's updates (its BeginUpdate and EndUpdate) for a scope; the
// end of the updates raises as TScopeExit's work does.
template <class T>
class [[nodiscard]] TUpdateLock {
public:
    explicit TUpdateLock(T& object) : FObject(object), FExceptions(std::uncaught_exceptions()) {
        FObject.BeginUpdate();
    }
    TUpdateLock(const TUpdateLock&) = delete;
    TUpdateLock& operator=(const TUpdateLock&) = delete;
    ~TUpdateLock() noexcept(false) {
        if (std::uncaught_exceptions() > FExceptions) {
            try {
                FObject.EndUpdate();
            } catch (...) {
            }
        } else {
            FObject.EndUpdate();
        }
    }

private:
    T& FObject;
    int FExceptions;
};

// Sets a variable for the length of a scope and gives it back its old value
// at the end.
template <class T>
class [[nodiscard]] TValueScope {
public:
    TValueScope(T& variable, T value) : FVariable(variable), FOld(std::move(variable)) { FVariable = std::move(value); }
    TValueScope(const TValueScope&) = delete;
    TValueScope& operator=(const TValueScope&) = delete;
    ~TValueScope() { FVariable = std::move(FOld); }

private:
    T& FVariable;
    T FOld;
};
