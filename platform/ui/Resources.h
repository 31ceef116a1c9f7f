// Bitmaps and cursors loaded by name from the program's resources: our own
// drawings, built into the program. Bitmaps: "CHECKED", "UNCHECKED",
// "GRAYED", "MSPICKED", "MSUNPICKED", "TTF_FONT", "PRN_FONT", "FAVFOLD"
// (two images), "FAVOVL", "FAVNOFOLD", and the toolbar images no theme has
// a standard name for: "SAVEALL", "FORMATCODE"; cursors: "HAND", "DRAGCOPY".
#pragma once

#include <string>

#include "platform/ui/Controls.h"

BRISKO_EXCEPTION(EResNotFound, Exception)

// Replaces Bitmap's pixels by the named bitmap (opaque; its key colour is
// in its bottom-left pixel). EResNotFound ("Resource X not found") for a
// name that is not a bitmap resource.
void LoadBitmapResource(TBitmap& bitmap, const std::string& name);

// Puts the named cursor into the screen's cursor table at Slot (a
// positive number), as the class library's Screen.Cursors[Slot] :=
// LoadCursor(...): a control or the screen that is given cursor Slot
// afterwards shows it. EResNotFound for an unknown cursor. The slot
// crDragCopy holds "DRAGCOPY" until something else is put there.
void LoadCursorResource(TCursor slot, const std::string& name);
// Whether the screen's cursor table holds a cursor at Slot.
bool ScreenCursorLoaded(TCursor slot);
