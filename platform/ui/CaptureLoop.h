// Modal mouse loops: while a control drags, sizes or presses something,
// it holds the mouse and the keyboard, and every mouse and key message of
// the program goes to one handler of its own instead of the window it was
// meant for; everything else (painting, timers, posted messages) is
// handled as usual meanwhile.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/ui/Controls.h"

inline constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
inline constexpr uint32_t WM_RBUTTONUP = 0x0205;
inline constexpr uint32_t WM_RBUTTONDBLCLK = 0x0206;
inline constexpr uint32_t WM_MBUTTONDOWN = 0x0207;
inline constexpr uint32_t WM_MBUTTONUP = 0x0208;
inline constexpr uint32_t WM_MBUTTONDBLCLK = 0x0209;

struct TCaptureMessage {
    // WM_MOUSEMOVE, WM_[LRM]BUTTON{DOWN,UP,DBLCLK}, WM_KEYDOWN or WM_KEYUP.
    uint32_t Msg = 0;
    // The virtual key of a key message.
    uint16_t Key = 0;
    bool AutoRepeat = false;
    TShiftState Shift = 0;
    // The pointer, in screen coordinates (a key message: where it was
    // last seen).
    TPoint Pos;
};

// Runs the loop until Handler returns false (true is returned) or the
// capture is lost (false is returned): the program stopped being the
// active one, a popup menu opened, the program is ending, or Control's
// window went away. A loop started inside another takes over; the outer
// one resumes when it ends.
bool RunCaptureLoop(TWinControl& control, const std::function<bool(const TCaptureMessage&)>& handler);
// True while a capture loop runs.
bool CaptureLoopRunning();

// Paints now every window that waits to be painted, so that what a loop
// draws above the windows does not meet stale pixels.
void ProcessPaintMessages();
