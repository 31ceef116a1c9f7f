// The application object, window messages and the message loop services:
// messages sent to a control (Perform), messages posted to it (delivered
// later from the event loop, in order), processing pending events from
// inside long work, and a millisecond tick.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>

#include "platform/core/Classes.h"

// ---------------------------------------------------------------- messages

struct TMessage {
    uint32_t Msg = 0;
    intptr_t WParam = 0;
    intptr_t LParam = 0;
    intptr_t Result = 0;
};

// Message numbers. The program's own messages are WM_USER + n and keep
// their values (some travel between processes); nothing depends on the
// values of the others, which follow the classic numbering.
inline constexpr uint32_t WM_NULL = 0x0000;
inline constexpr uint32_t WM_CREATE = 0x0001;
inline constexpr uint32_t WM_DESTROY = 0x0002;
inline constexpr uint32_t WM_SIZE = 0x0005;
inline constexpr uint32_t WM_SETFOCUS = 0x0007;
inline constexpr uint32_t WM_KILLFOCUS = 0x0008;
inline constexpr uint32_t WM_PAINT = 0x000F;
inline constexpr uint32_t WM_ERASEBKGND = 0x0014;
inline constexpr uint32_t WM_GETDLGCODE = 0x0087;
inline constexpr uint32_t WM_KEYDOWN = 0x0100;
inline constexpr uint32_t WM_KEYUP = 0x0101;
inline constexpr uint32_t WM_CHAR = 0x0102;
inline constexpr uint32_t WM_HSCROLL = 0x0114;
inline constexpr uint32_t WM_VSCROLL = 0x0115;
inline constexpr uint32_t WM_MOUSEMOVE = 0x0200;
inline constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
inline constexpr uint32_t WM_LBUTTONUP = 0x0202;
inline constexpr uint32_t WM_LBUTTONDBLCLK = 0x0203;
inline constexpr uint32_t WM_MOUSEWHEEL = 0x020A;
inline constexpr uint32_t WM_CUT = 0x0300;
inline constexpr uint32_t WM_COPY = 0x0301;
inline constexpr uint32_t WM_PASTE = 0x0302;
inline constexpr uint32_t WM_CLEAR = 0x0303;
inline constexpr uint32_t WM_UNDO = 0x0304;
inline constexpr uint32_t WM_USER = 0x0400;

// Notifications the layer sends to a control about its own properties.
inline constexpr uint32_t CM_BASE = 0xB000;
inline constexpr uint32_t CM_FONTCHANGED = CM_BASE + 1;
inline constexpr uint32_t CM_COLORCHANGED = CM_BASE + 2;
inline constexpr uint32_t CM_CTL3DCHANGED = CM_BASE + 3;
inline constexpr uint32_t CM_TEXTCHANGED = CM_BASE + 4;
inline constexpr uint32_t CM_ENABLEDCHANGED = CM_BASE + 5;
inline constexpr uint32_t CM_VISIBLECHANGED = CM_BASE + 6;
inline constexpr uint32_t CM_CURSORCHANGED = CM_BASE + 7;
inline constexpr uint32_t CM_MOUSEENTER = CM_BASE + 8;
inline constexpr uint32_t CM_MOUSELEAVE = CM_BASE + 9;
inline constexpr uint32_t CM_HINTCHANGED = CM_BASE + 10;

// Answers to WM_GETDLGCODE: which keys a control takes for itself instead
// of leaving them to focus navigation.
inline constexpr intptr_t DLGC_WANTARROWS = 0x01;
inline constexpr intptr_t DLGC_WANTTAB = 0x02;
inline constexpr intptr_t DLGC_WANTALLKEYS = 0x04;
inline constexpr intptr_t DLGC_WANTCHARS = 0x80;

// Scroll requests (the low word of a WM_HSCROLL / WM_VSCROLL WParam; the
// high word carries the thumb position).
inline constexpr int SB_LINEUP = 0;
inline constexpr int SB_LINELEFT = 0;
inline constexpr int SB_LINEDOWN = 1;
inline constexpr int SB_LINERIGHT = 1;
inline constexpr int SB_PAGEUP = 2;
inline constexpr int SB_PAGELEFT = 2;
inline constexpr int SB_PAGEDOWN = 3;
inline constexpr int SB_PAGERIGHT = 3;
inline constexpr int SB_THUMBPOSITION = 4;
inline constexpr int SB_THUMBTRACK = 5;
inline constexpr int SB_TOP = 6;
inline constexpr int SB_BOTTOM = 7;
inline constexpr int SB_ENDSCROLL = 8;

constexpr intptr_t MakeWParam(int lo, int hi) { return intptr_t((uint32_t(lo) & 0xFFFF) | ((uint32_t(hi) & 0xFFFF) << 16)); }
constexpr int LoWord(intptr_t v) { return int(uint32_t(v) & 0xFFFF); }
constexpr int HiWord(intptr_t v) { return int((uint32_t(v) >> 16) & 0xFFFF); }
// The high word as a signed value (wheel deltas).
constexpr int SignedHiWord(intptr_t v) { return int(int16_t(uint16_t(uint32_t(v) >> 16))); }

class TWinControl;

// Queues Msg for Control; it is performed from the event loop after the
// events already pending. False when the control has no window.
bool PostMessage(TWinControl* control, uint32_t msg, intptr_t wParam, intptr_t lParam);

// Milliseconds from an arbitrary start, never going back.
uint32_t GetTickCount();
uint64_t GetTickCount64();

// ---------------------------------------------------------------- application

class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    // Starts the toolkit (once); controls call it themselves when needed.
    void Initialize();
    // Handles every event that is pending now, then returns.
    void ProcessMessages();
    // Handles events until Terminate is called.
    void Run();
    void Terminate();
    bool GetTerminated() const { return FTerminated; }

    // The one place where an exception that escaped an event handler ends:
    // OnException when assigned, else a message box; EAbort is silent.
    void HandleException(const std::exception& e);
    void ShowException(const std::exception& e);
    std::function<void(TObject* sender, const std::exception& e)> OnException;

    const std::string& GetTitle() const { return FTitle; }
    void SetTitle(std::string title) { FTitle = std::move(title); }

private:
    bool FTerminated = false;
    std::string FTitle = "brisko";
};

// The program's application object, made on first use.
extern TApplication* Application;
TApplication& GetApplication();

// Runs Fn; an exception it raises goes to the application's handler
// instead of crossing the toolkit's frames.
template <class Fn>
void SafeCall(Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        GetApplication().HandleException(e);
    }
}
