/*
 * A bitmap button whose option bits light its caption while the pointer is over it, set a hand
 * pointer, and move the pointer to its centre when it gets the focus.
 */
#include "components/controls/xbitbtn.h"

#include "platform/ui/Pointer.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WindowServices.h"

// Loads the "HAND" cursor into the crHand slot.
TBitBtnw::TBitBtnw(TComponent* owner) : TBitBtn(owner) { LoadCursorResource(crHand, "HAND"); }

void TBitBtnw::SetOptions(TButtonOptions value) {
    FOptions = value;
    if (FOptions & HandCursor) SetCursor(crHand);
}

void TBitBtnw::WndProc(TMessage& m) {
    if ((FOptions & HighLight) && (m.Msg == CM_MOUSEENTER || m.Msg == CM_MOUSELEAVE))
        GetFont().SetColor(m.Msg == CM_MOUSEENTER ? clNavy : clWindowText);
    TBitBtn::WndProc(m);
}

void TBitBtnw::DoEnter() {
    TBitBtn::DoEnter();
    if (!(FOptions & SmartMouse)) return;
    // Client origin converted to screen coordinates, plus half the size, is the centre.
    TPoint origin = ClientToScreen(*this, TPoint{0, 0});
    SetCursorPos(origin.X + GetWidth() / 2, origin.Y + GetHeight() / 2);
}
