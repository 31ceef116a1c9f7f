#include "components/controls/MSgroupbx.h"

#include "platform/ui/DialogChars.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/Forms.h"

TMSGroupBox::TMSGroupBox(TComponent* owner) : TCustomControl(owner) {
    FControlStyle |= csAcceptsControls;
    SetBounds(0, 0, 185, 105);
    EnsureContainerFocusNotices();
}

TMSGroupBox::~TMSGroupBox() {
    if (FStatusbar) RemoveFreeNotification(FStatusbar);
}

void TMSGroupBox::SetCaption(const std::string& caption) {
    if (caption == FCaption) return;
    FCaption = caption;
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
    const TRect r = Rect(0, h / 2 - 1, GetWidth(), GetHeight());
    auto frame = [&](const TRect& f, TColor topLeft, TColor bottomRight) {
        c.GetPen().SetColor(topLeft);
        c.MoveTo(f.Left, f.Bottom - 1);
        c.LineTo(f.Left, f.Top);
        c.LineTo(f.Right - 1, f.Top);
        c.GetPen().SetColor(bottomRight);
        c.LineTo(f.Right - 1, f.Bottom - 1);
        c.LineTo(f.Left - 1, f.Bottom - 1);
    };
    frame(r, clBtnHighlight, clBtnShadow);
    frame(Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1), clBtnShadow, clBtnHighlight);
    c.FillRect(Rect(r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2));
    if (FCaption.empty()) return;
    c.GetBrush().SetColor(FColor);
    TRect t = Rect(8, 0, GetWidth(), h);
    DrawText(c, FCaption, t, DT_SINGLELINE);
}
