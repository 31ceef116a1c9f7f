// Sizes the desktop decides: the frames and captions of small windows,
// which are fixed here so that layouts come out the same on every
// desktop, and the screens with the areas windows may cover on them.
#pragma once

#include "platform/ui/Graphics.h"

inline constexpr int SM_CXSCREEN = 0;      // primary screen
inline constexpr int SM_CYSCREEN = 1;
inline constexpr int SM_CYCAPTION = 4;     // caption of a normal window
inline constexpr int SM_CXFIXEDFRAME = 7;  // frame of a window that cannot be sized
inline constexpr int SM_CYFIXEDFRAME = 8;
inline constexpr int SM_CXSIZEFRAME = 32;  // frame of a window that can be sized
inline constexpr int SM_CYSIZEFRAME = 33;
inline constexpr int SM_CYSMCAPTION = 51;  // small caption of a tool window
inline constexpr int SM_CMONITORS = 80;    // number of screens

// 0 for an index not listed above.
int GetSystemMetrics(int index);

// The work area of the screen nearest R: the one R overlaps most, else
// the one closest to it.
TRect MonitorWorkAreaFromRect(const TRect& r);
// The work area of the screen holding P, else of the one closest to it.
TRect MonitorWorkAreaFromPoint(TPoint p);
