// A label that greys out while it is disabled.
#pragma once

#include "platform/ui/StdCtrls.h"

class TLabelW : public TLabel {
public:
    explicit TLabelW(TComponent* owner) : TLabel(owner) {}
    void WndProc(TMessage& message) override;
};
