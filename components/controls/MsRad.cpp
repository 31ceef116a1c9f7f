#include "components/controls/MsRad.h"

#include <algorithm>
#include <vector>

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
    // (The tab stops follow the states.)
    if (TWinControl* parent = GetParent())
        for (int i = 0; i < parent->GetControlCount(); ++i)
            if (auto* other = dynamic_cast<TMSRadio*>(parent->GetControls(i)); other && other != this)
                other->SetChecked(false);
}

void TMSRadio::DoEnter() {
    TBitCheckBox::DoEnter();
    // Tabbing onto a radio button picks it. A press of the mouse brings the
    // focus too, and its own click follows.
    if (!GetChecked() && !MouseButtonHeld()) Click();
}

void TMSRadio::StateChanged() {
    // However it was checked, only the checked one of the radio buttons
    // side by side is a tab stop (with none checked, each one is): tabbing
    // through them must not land on another and pick it.
    std::vector<TMSRadio*> radios{this};
    if (TWinControl* parent = GetParent())
        for (int i = 0; i < parent->GetControlCount(); ++i)
            if (auto* other = dynamic_cast<TMSRadio*>(parent->GetControls(i)); other && other != this)
                radios.push_back(other);
    const bool anyChecked =
        std::any_of(radios.begin(), radios.end(), [](const TMSRadio* r) { return r->GetChecked(); });
    for (TMSRadio* r : radios) r->SetTabStop(!anyChecked || r->GetChecked());
}
