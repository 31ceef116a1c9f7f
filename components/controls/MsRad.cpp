#include "components/controls/MsRad.h"

#include "platform/ui/Pointer.h"
#include "platform/ui/Resources.h"

TMSRadio::TMSRadio(TComponent* owner) : TBitCheckBox(owner) {
    FCheckedResource = "MSPICKED";
    FUncheckedResource = "MSUNPICKED";
    LoadBitmapResource(FCheckedGlyph, FCheckedResource);
    LoadBitmapResource(FUncheckedGlyph, FUncheckedResource);
}

void TMSRadio::Toggle() {
    if (GetChecked()) SetState(cbUnchecked);
    TBitCheckBox::Toggle();
    if (!GetChecked()) return;
    SetTabStop(true);
    if (TWinControl* parent = GetParent())
        for (int i = 0; i < parent->GetControlCount(); ++i)
            if (auto* other = dynamic_cast<TMSRadio*>(parent->GetControls(i)); other && other != this) {
                other->SetChecked(false);
                other->SetTabStop(false);
            }
}

void TMSRadio::DoEnter() {
    TBitCheckBox::DoEnter();
    // Tabbing onto a radio button picks it. A press of the mouse brings the
    // focus too, and its own click follows.
    if (!GetChecked() && !MouseButtonHeld()) Click();
}
