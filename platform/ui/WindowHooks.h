// Window hooks: procedures that hear of messages addressed to any window
// of the program, whoever owns the window. Three hooks exist, as on the
// desktop the program was first written for:
// - WH_CALLWNDPROC: the program became active or inactive (WM_ACTIVATEAPP,
//   WParam 1 or 0, Window the main form) and a top-level window was shown,
//   hidden, moved, sized or minimized/restored (WM_WINDOWPOSCHANGED,
//   LParam points to a TWindowPos; a change of the minimized state counts
//   as SWP_FRAMECHANGED);
// - WH_CBT: a window is about to be destroyed (Code HCBT_DESTROYWND); forms
//   announce it at the start of their destruction, while what they own
//   still exists;
// - WH_GETMESSAGE: the pointer moved over a control (WM_MOUSEMOVE, Window
//   the control, WParam the shift state, LParam the point in its client
//   coordinates as two signed 16-bit halves).
// They are one application-wide event filter, present while at least one
// hook is set.
#pragma once

#include <cstdint>

#include "platform/ui/Controls.h"

inline constexpr int WH_GETMESSAGE = 3;
inline constexpr int WH_CALLWNDPROC = 4;
inline constexpr int WH_CBT = 5;

inline constexpr int HC_ACTION = 0;
inline constexpr int HCBT_DESTROYWND = 4;

inline constexpr uint32_t WM_ACTIVATEAPP = 0x001C;
inline constexpr uint32_t WM_WINDOWPOSCHANGED = 0x0047;

inline constexpr uint32_t SWP_NOSIZE = 0x0001;
inline constexpr uint32_t SWP_NOMOVE = 0x0002;
inline constexpr uint32_t SWP_FRAMECHANGED = 0x0020;
inline constexpr uint32_t SWP_SHOWWINDOW = 0x0040;
inline constexpr uint32_t SWP_HIDEWINDOW = 0x0080;

struct TWindowPos {
    TWinControl* Window = nullptr;
    int X = 0;
    int Y = 0;
    int CX = 0;
    int CY = 0;
    uint32_t Flags = 0;
};

struct THookMessage {
    int Code = HC_ACTION;
    TWinControl* Window = nullptr;
    uint32_t Msg = 0;
    intptr_t WParam = 0;
    intptr_t LParam = 0;
};

// A hook procedure runs inside the program's event handling; an exception
// it raises goes to the application's handler.
using TWindowHookProc = void (*)(const THookMessage& message);
// 0 is no hook.
using THookHandle = int;

// Sets a hook of kind IdHook (WH_*); 0 for an unknown kind or no procedure.
THookHandle SetWindowsHook(int idHook, TWindowHookProc proc);
// Removes a hook; false when Hook was not set.
bool UnhookWindowsHook(THookHandle hook);
// True while any hook is set, that is while the event filter is installed.
bool WindowHooksActive();

// Forms call this at the start of their destruction.
void NotifyWindowDestroying(TWinControl* window);

// Whether the program is the active one on the desktop (as the last
// activation notice said).
bool IsApplicationActive();
