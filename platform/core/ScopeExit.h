// Runs a piece of clean-up when a scope ends, however it ends: the place for
// restoring state that an exception must not leave changed.
#pragma once

#include <utility>

template <typename F>
class TScopeExit {
public:
    explicit TScopeExit(F f) : FAction(std::move(f)) {}
    ~TScopeExit() {
        if (FArmed) FAction();
    }
    TScopeExit(const TScopeExit&) = delete;
    TScopeExit& operator=(const TScopeExit&) = delete;
    // The clean-up is not wanted after all.
    void Dismiss() { FArmed = false; }

private:
    F FAction;
    bool FArmed = true;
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
