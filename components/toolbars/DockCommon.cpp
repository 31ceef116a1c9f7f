/*
 * Keeps up to three per-thread window hooks, each counted by its users, and hands the messages
 * they catch to the callbacks registered for each kind. AddHookClient records a callback with its
 * kinds and takes the hooks those kinds need (HooksFor); the hook procedures keep only the
 * messages of interest and pass them to CallClients; RemoveHookClient gives one registration and
 * its hooks back. The shared state is hookTable, indexed by THook, and the client list, which
 * exists only while a callback is registered. A static object takes every hook down at program
 * end. The list sort adapter and the rounding MulDiv round out the file.
 */
#include "components/toolbars/DockCommon.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "platform/ui/WindowHooks.h"

TDockPositionQuery DockPositionQuery = nullptr;

namespace {

struct THookClient {
    THookProc Proc;
    int Count;
    THookProcCodes Codes;
};

struct THookEntry {
    THookHandle Handle = 0;
    int Count = 0;
};

// Indexed by THook value: Count is the number of users, and Handle is nonzero only while the hook
// is set.
THookEntry hookTable[3];
std::unique_ptr<std::vector<THookClient>> clients;

// For example, hpPreDestroy with hpGetMessageMouseMove gives the bits of hkCBT and hkGetMessage,
// 0x06.
THookSet HooksFor(THookProcCodes codes) {
    THookSet s = 0;
    if (codes & (HookCode(hpSendActivateApp) | HookCode(hpSendWindowPosChanged))) s |= HookBit(hkCallWndProc);
    if (codes & HookCode(hpPreDestroy)) s |= HookBit(hkCBT);
    if (codes & HookCode(hpGetMessageMouseMove)) s |= HookBit(hkGetMessage);
    return s;
}

// Every client of the kind, in the order they came; one that leaves
// meanwhile is not called.
void CallClients(THookProcCode code, TWinControl* wnd, intptr_t wParam, intptr_t lParam) {
    if (!clients) return;
    std::vector<THookClient> snapshot = *clients;
    for (const THookClient& c : snapshot) {
        if (!(c.Codes & HookCode(code))) continue;
        if (!clients || std::none_of(clients->begin(), clients->end(), [&](const THookClient& x) { return x.Proc == c.Proc; }))
            continue;
        c.Proc(code, wnd, wParam, lParam);
    }
}

void HookCallWndProc(const THookMessage& m) {
    if (m.Code != HC_ACTION) return;
    if (m.Msg == WM_ACTIVATEAPP) CallClients(hpSendActivateApp, m.Window, m.WParam, m.LParam);
    else if (m.Msg == WM_WINDOWPOSCHANGED) CallClients(hpSendWindowPosChanged, m.Window, m.WParam, m.LParam);
}

void HookCbt(const THookMessage& m) {
    if (m.Code == HCBT_DESTROYWND) CallClients(hpPreDestroy, m.Window, 0, 0);
}

void HookGetMessage(const THookMessage& m) {
    if (m.Code == HC_ACTION && m.Msg == WM_MOUSEMOVE) CallClients(hpGetMessageMouseMove, m.Window, m.WParam, m.LParam);
}

constexpr int kHookIds[3] = {WH_CALLWNDPROC, WH_CBT, WH_GETMESSAGE};
constexpr TWindowHookProc kHookProcs[3] = {HookCallWndProc, HookCbt, HookGetMessage};

// At the end of the program every hook goes, whoever still counts on it.
struct TFinalization {
    ~TFinalization() {
        RemoveThreadHooks(AllHooks, true);
        clients.reset();
    }
} finalization;

}  // namespace

void InstallThreadHooks(THookSet hooks) {
    for (int h = 0; h < 3; ++h) {
        if (!(hooks & HookBit(THook(h)))) continue;
        ++hookTable[h].Count;
        // Only the first user sets the hook; later users only raise the count.
        if (!hookTable[h].Handle) hookTable[h].Handle = SetWindowsHook(kHookIds[h], kHookProcs[h]);
    }
}

void RemoveThreadHooks(THookSet hooks, bool force) {
    for (int h = 0; h < 3; ++h) {
        if (!(hooks & HookBit(THook(h)))) continue;
        // The count never drops below zero. With force the hook is removed even while users
        // remain, and because Handle returns to 0, a later InstallThreadHooks sets it again.
        if (hookTable[h].Count > 0) --hookTable[h].Count;
        if ((hookTable[h].Count == 0 || force) && hookTable[h].Handle) {
            UnhookWindowsHook(hookTable[h].Handle);
            hookTable[h].Handle = 0;
        }
    }
}

int ThreadHookUseCount(THook hook) { return hookTable[hook].Count; }

bool ThreadHookInstalled(THook hook) { return hookTable[hook].Handle != 0; }

void AddHookClient(THookProc proc, THookProcCodes codes, bool onlyCount) {
    if (!proc) return;
    if (!clients) clients = std::make_unique<std::vector<THookClient>>();
    auto it = std::find_if(clients->begin(), clients->end(), [&](const THookClient& c) { return c.Proc == proc; });
    if (it != clients->end()) {
        ++it->Count;
        // Removal releases the hooks of the kinds first registered: so
        // does each registration take them, or the counts would drift.
        codes = it->Codes;
    } else {
        // A new client starts with a count of 1, and its kinds stay fixed from this point.
        clients->push_back(THookClient{proc, 1, codes});
    }
    // With onlyCount the registration is counted but no hook is taken.
    if (!onlyCount) InstallThreadHooks(HooksFor(codes));
}

void RemoveHookClient(THookProc proc) {
    if (!clients) return;
    auto it = std::find_if(clients->begin(), clients->end(), [&](const THookClient& c) { return c.Proc == proc; });
    if (it == clients->end()) return;
    THookProcCodes codes = it->Codes;
    if (--it->Count == 0) clients->erase(it);
    // The hooks are released on every call, including the one that forgets the client.
    RemoveThreadHooks(HooksFor(codes), false);
    if (clients->empty()) clients.reset();
}

int HookClientUseCount(THookProc proc) {
    if (!clients) return 0;
    auto it = std::find_if(clients->begin(), clients->end(), [&](const THookClient& c) { return c.Proc == proc; });
    return it == clients->end() ? 0 : it->Count;
}

void SortListByCompare(TList& list, TListSortCompareEx compare, void* data) {
    // The items are copied out, sorted by SortByCompare and written back in order.
    std::vector<void*> items(size_t(list.GetCount()));
    for (int i = 0; i < list.GetCount(); ++i) items[size_t(i)] = list.GetItems(i);
    SortByCompare(items, [&](void* a, void* b) { return compare(a, b, data); });
    for (int i = 0; i < list.GetCount(); ++i) list.SetItems(i, items[size_t(i)]);
}

// For example, MulDiv(5, 3, 2): the product is 15, q is 7 and r is 1; since 2*1 >= 2, q becomes 8.
// MulDiv(-5, 3, 2): the product is -15, truncation gives q = -7 and r = -1, and because the signs
// differ the result is -8.
int MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) return -1;
    int64_t product = int64_t(number) * numerator;
    int64_t q = product / denominator;
    int64_t r = product % denominator;
    // Half away from zero: the remainder counts when it is at least half.
    if (2 * (r < 0 ? -r : r) >= (denominator < 0 ? -int64_t(denominator) : int64_t(denominator)))
        q += ((product < 0) != (denominator < 0)) ? -1 : 1;
    // Overflow gives the same -1 as a zero denominator.
    if (q > INT_MAX || q < INT_MIN) return -1;
    return int(q);
}
