/*
 * A group box that paints an etched frame with its caption set into the top edge and accepts child
 * controls, laying them out on each resize. While the focus is inside it, it shows its hint in a
 * status panel, which it clears on leaving. A free notification on that panel lets Notification
 * drop the pointer when the panel is destroyed.
 */
#include "components/controls/MSgroupbx.h"

#include "platform/ui/DialogChars.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/EdgeDrawing.h"
#include "platform/ui/Forms.h"

TMSGroupBox::TMSGroupBox(TComponent* owner) : TCustomControl(owner) {
    FControlStyle |= csAcceptsControls;
    // The default size is 185 by 105.
    SetBounds(0, 0, 185, 105);
    EnsureContainerFocusNotices();
}

TMSGroupBox::~TMSGroupBox() {
    // Ends the free notification so the panel keeps no link to a destroyed box.
    if (FStatusbar) RemoveFreeNotification(FStatusbar);
}

void TMSGroupBox::SetCaption(const std::string& caption) {
    if (caption == FCaption) return;
    FCaption = caption;
    // CM_TEXTCHANGED makes WndProc repaint with the new caption.
    Perform(CM_TEXTCHANGED);
}

void TMSGroupBox::SetStatusbar(TPanel* panel) {
    if (panel == FStatusbar) return;
    if (FStatusbar) RemoveFreeNotification(FStatusbar);
    FStatusbar = panel;
    if (FStatusbar) FreeNotification(FStatusbar);
}

void TMSGroupBox::Notification(TComponent* component, TOperation operation) {
    TCustomControl::Notification(component, operation);
    if (operation == opRemove && component == FStatusbar) FStatusbar = nullptr;
}

void TMSGroupBox::Resize() {
    // Children are aligned within the new client area before the base handler runs.
    AlignControls(this, GetClientRect());
    TCustomControl::Resize();
}

void TMSGroupBox::WndProc(TMessage& m) {
    switch (m.Msg) {
        case CM_ENTER:
            if (FStatusbar) FStatusbar->SetCaption(FStatusBarHint);
            break;
        case CM_EXIT:
            if (FStatusbar) FStatusbar->SetCaption("");
            break;
        case CM_FONTCHANGED:
        case CM_TEXTCHANGED:
        // Font, caption or colour changes all alter the painted frame, so each invalidates.
        case CM_COLORCHANGED: Invalidate(); break;
        default: break;
    }
    TCustomControl::WndProc(m);
}

void TMSGroupBox::Paint() {
    TCanvas& c = FCanvas;
    c.SetFont(FFont);
    c.GetBrush().SetColor(FColor);
    c.FillRect(GetClientRect());
    const int h = c.TextHeight("0");
    // An etched frame: a raised ring outside a sunken one.
    TRect r = Rect(0, h / 2 - 1, GetWidth(), GetHeight());
    DrawEdge(c, r, BDR_RAISEDINNER, BF_RECT | BF_ADJUST);
    DrawEdge(c, r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    c.GetBrush().SetColor(FColor);
    // Only the area inside both rings is filled.
    c.FillRect(r);
    if (FCaption.empty()) return;
    TRect t = Rect(8, 0, GetWidth(), h);
    // The caption starts 8 pixels in, and its background in the box colour covers the frame line
    // behind the text.
    DrawText(c, FCaption, t, DT_SINGLELINE);
}
