// The keyboard as the window system keeps it: the state of its lock keys
// (and, for the layer's own shortcuts, which key of the layout a press came
// from: see InputInternal.h).
#pragma once

// Whether Caps Lock is on. False where the window system does not say
// (the off-screen platform).
bool CapsLockOn();
