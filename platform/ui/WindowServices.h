// Services of a control's window beyond painting and input: a frame
// around the client area that the control computes, paints and hit-tests
// itself (the non-client area), the window's place on the screen, and the
// notices a container gets when a control joins or leaves it, moves,
// changes size, or is shown or hidden.
//
// The frame lies inside the window and outside the client area. Children
// keep client coordinates: their windows sit past the frame. A press on
// the frame goes through the hit test: where it answers HTCLIENT the press
// arrives as a client press (MouseDown, at negative client coordinates
// left of or above the client area; a double click with ssDouble); any
// other part but HTNOWHERE gets WM_NCLBUTTONDOWN or WM_NCLBUTTONDBLCLK.
// The pointer over the frame takes the sizing shape of the part under it.
#pragma once

#include <cstdint>

#include "platform/ui/Controls.h"

// LParam points to a TRect (all zero on entry) whose Left, Top, Right and
// Bottom the control sets to the widths of its frame on each side. Asked
// when the window is made and again by RecalcNCArea.
inline constexpr uint32_t WM_NCCALCSIZE = 0x0083;
// LParam holds a point in window coordinates (MakeWParam(x, y)); the
// result names the part of the window there (HT*).
inline constexpr uint32_t WM_NCHITTEST = 0x0084;
// The control paints its frame on its canvas in window coordinates; the
// canvas is clipped to the frame's invalid part.
inline constexpr uint32_t WM_NCPAINT = 0x0085;
// WParam the hit code, LParam the point in window coordinates.
inline constexpr uint32_t WM_NCLBUTTONDOWN = 0x00A1;
inline constexpr uint32_t WM_NCLBUTTONDBLCLK = 0x00A3;

// Hit-test answers.
inline constexpr intptr_t HTNOWHERE = 0;
inline constexpr intptr_t HTCLIENT = 1;
inline constexpr intptr_t HTCAPTION = 2;
inline constexpr intptr_t HTLEFT = 10;
inline constexpr intptr_t HTRIGHT = 11;
inline constexpr intptr_t HTTOP = 12;
inline constexpr intptr_t HTTOPLEFT = 13;
inline constexpr intptr_t HTTOPRIGHT = 14;
inline constexpr intptr_t HTBOTTOM = 15;
inline constexpr intptr_t HTBOTTOMLEFT = 16;
inline constexpr intptr_t HTBOTTOMRIGHT = 17;
inline constexpr intptr_t HTBORDER = 18;
inline constexpr intptr_t HTCLOSE = 20;

// Sent to a container when a control joined (LParam 1) or left (LParam 0)
// its controls; WParam is the control. Not sent while the container is
// being destroyed; a leaving control may be half destroyed already.
inline constexpr uint32_t CM_CONTROLLISTCHANGE = CM_BASE + 44;
// Sent to a container after one of its controls (WParam) moved, changed
// size, or was shown or hidden, so that it can lay them out again.
inline constexpr uint32_t CM_CONTROLCHANGED = CM_BASE + 45;

// Asks the control for its frame again (after a change of what the frame
// holds), moves the children's windows with the client area, repaints the
// window and sends WM_SIZE when the client area changed size.
void RecalcNCArea(TWinControl& control);

// Where the client area starts, in window coordinates.
TPoint GetClientOrigin(TWinControl& control);
// The window's rectangle in screen coordinates (from its bounds and its
// parents' when it has no window yet).
TRect GetWindowRect(TWinControl& control);
TPoint ClientToScreen(TWinControl& control, TPoint p);
TPoint ScreenToClient(TWinControl& control, TPoint p);
// The control whose window is Handle or holds it; null for none.
TWinControl* FindControl(void* handle);
