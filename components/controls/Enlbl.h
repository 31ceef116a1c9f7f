// A label that greys out while it is disabled (the one the About box and
// the tool windows use).
#pragma once

#include "platform/ui/StdCtrls.h"

class TEnabLBL : public TLabel {
public:
    explicit TEnabLBL(TComponent* owner) : TLabel(owner) {}
    void WndProc(TMessage& message) override;
};
