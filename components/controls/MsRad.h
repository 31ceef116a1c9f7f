// A radio button on the glyph check box: checking one unchecks the other
// radio buttons beside it, and only the checked one is a tab stop.
#pragma once

#include "components/controls/BtChkBox.h"

class TMSRadio : public TBitCheckBox {
public:
    explicit TMSRadio(TComponent* owner);
    // A checked radio button stays checked; an unchecked one becomes
    // checked and unchecks its siblings.
    void Toggle() override;

protected:
    void DoEnter() override;
    void StateChanged() override;
};
