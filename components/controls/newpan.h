// The status bar that holds other controls (the main window's progress bar
// lies over one of its panels).
#pragma once

#include "platform/ui/ComCtrls.h"

class TAStatusBar : public TStatusBar {
public:
    explicit TAStatusBar(TComponent* owner) : TStatusBar(owner) { FControlStyle |= csAcceptsControls; }
};
