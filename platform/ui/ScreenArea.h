// Where windows may go on the screen, for forms that open centred.
#pragma once

#include "platform/ui/Graphics.h"

// The area of the primary screen that windows may cover (without panels
// and docks), in screen pixels.
TRect ScreenWorkArea();
// Bounds of a Width x Height window centred in the work area.
TRect ScreenCentredBounds(int width, int height);
