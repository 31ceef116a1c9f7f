// Glue between the toolkit's input events and the layer's: only the
// layer's own .cpp files include this.
#pragma once

#include <QtCore/qnamespace.h>

#include "platform/ui/Controls.h"

namespace ui_internal {

// The shift state of a mouse or key event: keys and buttons held.
TShiftState ShiftOf(Qt::KeyboardModifiers m, Qt::MouseButtons b);

}  // namespace ui_internal
