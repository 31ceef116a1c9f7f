// Restoring state however a scope ends: the place for what an exception
// must not leave changed, instead of catching and raising again.
#pragma once

#include <exception>
#include <utility>

// Runs a piece of clean-up when the scope ends. Should the clean-up itself
// raise while another exception is already on its way out, that one goes
// on; otherwise the clean-up's exception leaves the scope as any would.
template <typename F>
class TScopeExit {
public:
    explicit TScopeExit(F f) : FAction(std::move(f)), FExceptions(std::uncaught_exceptions()) {}
    ~TScopeExit() noexcept(false) {
        if (!FArmed) return;
        if (std::uncaught_exceptions() == FExceptions) {
            FAction();
            return;
        }
        try {
            FAction();
        } catch (...) {
        }
    }
    TScopeExit(const TScopeExit&) = delete;
    TScopeExit& operator=(const TScopeExit&) = delete;
    // The clean-up is not wanted after all (the work succeeded).
    void Dismiss() { FArmed = false; }

private:
    F FAction;
    int FExceptions;
    bool FArmed = true;
};

// Holds an object's updates (its BeginUpdate and EndUpdate) for a scope; the
// end of the updates raises as TScopeExit's clean-up does.
template <typename T>
class TUpdateLock {
public:
    explicit TUpdateLock(T& object) : FObject(object), FExceptions(std::uncaught_exceptions()) {
        FObject.BeginUpdate();
    }
    ~TUpdateLock() noexcept(false) {
        if (std::uncaught_exceptions() == FExceptions) {
            FObject.EndUpdate();
            return;
        }
        try {
            FObject.EndUpdate();
        } catch (...) {
        }
    }
    TUpdateLock(const TUpdateLock&) = delete;
    TUpdateLock& operator=(const TUpdateLock&) = delete;

private:
    T& FObject;
    int FExceptions;
};

// Sets a variable for the length of a scope and gives it back its old value
// at the end.
template <typename T>
class TValueScope {
public:
    TValueScope(T& variable, T value) : FVariable(variable), FOld(std::move(variable)) { FVariable = std::move(value); }
    ~TValueScope() { FVariable = std::move(FOld); }
    TValueScope(const TValueScope&) = delete;
    TValueScope& operator=(const TValueScope&) = delete;

private:
    T& FVariable;
    T FOld;
};
