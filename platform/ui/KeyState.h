// The state of the keyboard's lock keys, as the window system keeps it.
#pragma once

// Whether Caps Lock is on. False where the window system does not say
// (the off-screen platform).
bool CapsLockOn();
