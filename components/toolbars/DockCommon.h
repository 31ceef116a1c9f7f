// What the docks, tool windows and toolbar buttons share: one set of
// window hooks for the whole program, counted by its users, that hands
// each kind of message to the callbacks that asked for it; a comparison
// sort that stays inside the list whatever the comparison answers; integer
// scaling with the desktop's rounding; and the query through which a
// control learns where its tool window is docked.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/core/Classes.h"
#include "platform/ui/Controls.h"

// ---------------------------------------------------------------- hooks

// The kinds of messages a hook client hears, numbered as it receives them.
enum THookProcCode {
    hpSendActivateApp,       // the program became active (WParam 1) or inactive (0)
    hpSendWindowPosChanged,  // a top-level window was shown, hidden, moved, sized; LParam a TWindowPos*
    hpPreDestroy,            // the window is about to be destroyed
    hpGetMessageMouseMove,   // the pointer moved over the window; WParam shift, LParam client point
};
using THookProcCodes = uint8_t;
constexpr THookProcCodes HookCode(THookProcCode c) { return THookProcCodes(1u << c); }

using THookProc = void (*)(THookProcCode code, TWinControl* wnd, intptr_t wParam, intptr_t lParam);

// Registers Proc for the kinds in Codes; a callback already registered is
// counted once more (its kinds stay those of the first registration).
// Unless OnlyCount, the hooks the kinds need are set.
void AddHookClient(THookProc proc, THookProcCodes codes, bool onlyCount = false);
// Counts one registration of Proc off, forgetting it at 0, and releases
// the hooks its kinds need.
void RemoveHookClient(THookProc proc);
// How often Proc is registered now (0: not at all).
int HookClientUseCount(THookProc proc);

// The three hooks the kinds need: activation and window positions are
// heard on hkCallWndProc, destruction on hkCBT, mouse moves on
// hkGetMessage.
enum THook { hkCallWndProc, hkCBT, hkGetMessage };
using THookSet = uint8_t;
constexpr THookSet HookBit(THook h) { return THookSet(1u << h); }
inline constexpr THookSet AllHooks = 0x07;

// Each hook of the set gains a user; a hook not yet set is set.
void InstallThreadHooks(THookSet hooks);
// Each hook of the set with users loses one; a hook left without users,
// or any hook of the set when Force, is removed.
void RemoveThreadHooks(THookSet hooks, bool force);
int ThreadHookUseCount(THook hook);
bool ThreadHookInstalled(THook hook);

// ---------------------------------------------------------------- sorting

// Compare answers below 0, 0 or above 0 for Item1 before, level with or
// after Item2; Data is passed through.
using TListSortCompareEx = int (*)(void* item1, void* item2, void* data);

// A quicksort on the middle item of each range as pivot. Equal items have
// no defined order. The scans never leave the range, so a comparison that
// contradicts itself gives some order, never a read past the list.
template <class T, class Compare>
void SortByCompare(std::vector<T>& list, Compare compare) {
    if (list.size() < 2) return;
    struct Sorter {
        std::vector<T>& L;
        Compare& C;
        void Sort(int lo, int hi) {
            int i, j;
            do {
                i = lo;
                j = hi;
                T pivot = L[size_t((lo + hi) >> 1)];
                do {
                    while (i < hi && C(L[size_t(i)], pivot) < 0) ++i;
                    while (j > lo && C(L[size_t(j)], pivot) > 0) --j;
                    if (i <= j) {
                        std::swap(L[size_t(i)], L[size_t(j)]);
                        ++i;
                        --j;
                    }
                } while (i <= j);
                if (lo < j) Sort(lo, j);
                lo = i;
            } while (i < hi);
        }
    } sorter{list, compare};
    sorter.Sort(0, int(list.size()) - 1);
}

void SortListByCompare(TList& list, TListSortCompareEx compare, void* data);

// ---------------------------------------------------------------- scaling

// Number * Numerator / Denominator with a 64-bit product, rounded half away
// from zero; -1 when Denominator is 0 or the result does not fit.
int MulDiv(int number, int numerator, int denominator);

// ---------------------------------------------------------------- dock position

// The dock position of the tool window that holds Control: 0 top,
// 1 bottom, 2 left, 3 right, 4 when it floats or there is none.
using TDockPositionQuery = int (*)(TControl* control);
// Null until the first tool window is made, which installs it.
extern TDockPositionQuery DockPositionQuery;
