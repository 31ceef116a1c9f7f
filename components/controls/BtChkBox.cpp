/*
 * Implements a custom-drawn three-state check box. A mouse click, Space and the caption's hotkey
 * all go through Click, which calls Toggle to step the state. SetState then fires StateChanged and
 * repaints. Each state has its own bitmap and image count, and Paint picks the pair by FState.
 * Paint draws the caption and focus rectangle, then the glyph with its corner colour made
 * transparent. Enter is swallowed and posts WM_NEXTDLGCTL so the form moves the focus on.
 */
#include "components/controls/BtChkBox.h"

#include <algorithm>

#include "platform/ui/DialogChars.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Resources.h"

TBitCheckBox::TBitCheckBox(TComponent* owner) : TCustomControl(owner) {
    SetBounds(0, 0, 97, 17);
    FTabStop = true;
    // A quick second click is another click, not a double click.
    FControlStyle = csClickEvents;
    // Loads the default drawings by the resource names in the F*Resource fields; each image count
    // stays 1.
    LoadBitmapResource(FCheckedGlyph, FCheckedResource);
    LoadBitmapResource(FUncheckedGlyph, FUncheckedResource);
    LoadBitmapResource(FGrayedGlyph, FGrayedResource);
}

TBitCheckBox::~TBitCheckBox() = default;

void TBitCheckBox::SetCaption(const std::string& caption) {
    if (caption == FCaption) return;
    FCaption = caption;
    // Registers the caption's & accelerator. CM_TEXTCHANGED then reaches WndProc, which repaints.
    SetAccelerator(*this, FCaption);
    Perform(CM_TEXTCHANGED);
}

void TBitCheckBox::CreateWnd() {
    TCustomControl::CreateWnd();
    // Registers the accelerator again once the window has been created.
    SetAccelerator(*this, FCaption);
}

void TBitCheckBox::SetGlyph(TBitmap& bitmap, int& numGlyphs, const TBitmap* value, const char* resource) {
    if (value) bitmap.Assign(*value);
    else LoadBitmapResource(bitmap, resource);
    // An empty bitmap holds one (empty) image.
    int w = bitmap.GetWidth(), h = bitmap.GetHeight();
    // For example, a 32x16 bitmap gives 2 images and 16x16 gives 1. A 48x16 bitmap gives 3,
    // clamped to 2. A 30x16 bitmap is not a whole number of squares and gives 1.
    numGlyphs = (h > 0 && w % h == 0) ? std::clamp(w / h, 1, 2) : 1;
    Invalidate();
}

void TBitCheckBox::SetCheckedGlyph(const TBitmap* value) {
    SetGlyph(FCheckedGlyph, FCheckedNumGlyphs, value, FCheckedResource);
}

void TBitCheckBox::SetUncheckedGlyph(const TBitmap* value) {
    SetGlyph(FUncheckedGlyph, FUncheckedNumGlyphs, value, FUncheckedResource);
}

void TBitCheckBox::SetGrayedGlyph(const TBitmap* value) { SetGlyph(FGrayedGlyph, FGrayedNumGlyphs, value, FGrayedResource); }

void TBitCheckBox::SetCheckedNumGlyphs(int value) {
    // Out-of-range values are clamped (0 becomes 1, 5 becomes 2), without checking the bitmap's
    // width. The control repaints even when the value is unchanged.
    FCheckedNumGlyphs = std::clamp(value, 1, 2);
    Invalidate();
}

void TBitCheckBox::SetUncheckedNumGlyphs(int value) {
    FUncheckedNumGlyphs = std::clamp(value, 1, 2);
    Invalidate();
}

void TBitCheckBox::SetGrayedNumGlyphs(int value) {
    FGrayedNumGlyphs = std::clamp(value, 1, 2);
    Invalidate();
}

void TBitCheckBox::SetAlignment(TAlignment value) {
    if (value == FAlignment) return;
    FAlignment = value;
    Invalidate();
}

void TBitCheckBox::SetState(TCheckBoxState value) {
    // An equal state returns early, so StateChanged fires only on a real change.
    if (value == FState) return;
    FState = value;
    StateChanged();
    Invalidate();
}

void TBitCheckBox::Toggle() {
    switch (FState) {
        // The cycle is unchecked, grayed (only with AllowGrayed), checked, unchecked. Without
        // AllowGrayed it alternates between unchecked and checked.
        case cbUnchecked: SetState(FAllowGrayed ? cbGrayed : cbChecked); break;
        case cbChecked: SetState(cbUnchecked); break;
        case cbGrayed: SetState(cbChecked); break;
    }
}

void TBitCheckBox::Click() {
    Toggle();
    // The state changes before the base Click, so click handlers already see the new state.
    TCustomControl::Click();
    if (CanFocus()) SetFocus();
}

bool TBitCheckBox::EnterAsTab(char& key) {
    if (key != '\r') return false;
    // Zeroing the key keeps the base class and the Space test in KeyPress from acting on Enter.
    key = 0;
    if (AfterEnterKey) AfterEnterKey(this);
    // The message is posted, so the focus moves only after the current key handling returns.
    if (TForm* form = GetParentForm(this)) PostMessage(form, WM_NEXTDLGCTL, 0, 0);
    return true;
}

void TBitCheckBox::KeyPress(char& key) {
    EnterAsTab(key);
    TCustomControl::KeyPress(key);
    if (key == ' ') Click();
}

void TBitCheckBox::DoEnter() {
    // Repainting on focus changes draws or removes the focus rectangle.
    Invalidate();
    TCustomControl::DoEnter();
}

void TBitCheckBox::DoExit() {
    Invalidate();
    TCustomControl::DoExit();
}

void TBitCheckBox::WndProc(TMessage& m) {
    switch (m.Msg) {
        case CM_DIALOGCHAR:
            // Matches the letter after & in the caption; Result 1 marks the message as handled.
            // Every CM_DIALOGCHAR returns here without reaching the base handler, matched or not.
            if (GetEnabled() && CanFocus() && char(m.WParam) == GetHotkey(FCaption)) {
                Click();
                m.Result = 1;
            }
            return;
        case CM_FONTCHANGED:
        case CM_TEXTCHANGED:
        case CM_COLORCHANGED:
        case CM_ENABLEDCHANGED:
        case CM_CTL3DCHANGED: Invalidate(); break;
        default: break;
    }
    TCustomControl::WndProc(m);
}

void TBitCheckBox::Paint() {
    TCanvas& c = FCanvas;
    const TRect client = GetClientRect();
    c.GetBrush().SetColor(FColor);
    c.FillRect(client);

    // The bitmap and its image count are chosen together by state, so they always belong to the
    // same glyph.
    TBitmap& glyph = FState == cbChecked ? FCheckedGlyph : FState == cbGrayed ? FGrayedGlyph : FUncheckedGlyph;
    const int count = FState == cbChecked ? FCheckedNumGlyphs : FState == cbGrayed ? FGrayedNumGlyphs : FUncheckedNumGlyphs;
    // The width of one image: a 32-wide bitmap holding two images gives 16.
    const int imageWidth = glyph.GetWidth() / count;

    c.SetFont(FFont);
    TSize text = c.TextExtent(FCaption);
    TRect r;
    // With taRightJustify, the text starts 4 px past the glyph; otherwise it starts at 1.
    r.Left = FAlignment == taRightJustify ? imageWidth + 4 : 1;
    // The measured extent includes one '&', which is not drawn, so the width of one '&' is taken
    // off when the caption contains any.
    r.Right = r.Left + text.cx + 1 - (FCaption.find('&') != std::string::npos ? c.TextWidth("&") : 0);
    // The text is centred with a 2 px upward shift, and 3 px of slack leave room for the focus
    // rectangle.
    r.Top = (client.Height() - text.cy) / 2 - 2;
    r.Bottom = r.Top + text.cy + 3;
    r = IntersectRect(r, client);
    c.GetBrush().SetStyle(bsClear);
    if (GetEnabled()) {
        TRect t = r;
        DrawText(c, FCaption, t, DT_SINGLELINE | DT_VCENTER);
    } else {
        if (GetCtl3D()) {
            c.GetFont().SetColor(clBtnHighlight);
            // When disabled with Ctrl3D on, a highlight copy 1 px down and right sits under the
            // gray text, giving an engraved look.
            TRect t{r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1};
            DrawText(c, FCaption, t, DT_SINGLELINE | DT_VCENTER);
        }
        c.GetFont().SetColor(clGrayText);
        TRect t = r;
        DrawText(c, FCaption, t, DT_SINGLELINE | DT_VCENTER);
        // Restores the canvas font to the control's own colour after the gray drawing.
        c.GetFont().SetColor(FFont.GetColor());
    }
    if (Focused()) DrawFocusRect(c, r);

    // An empty bitmap draws no glyph; the caption is already painted.
    if (imageWidth <= 0 || glyph.GetHeight() <= 0) return;
    // taLeftJustify puts the glyph at the right edge; otherwise it sits at the left.
    const int x = FAlignment == taLeftJustify ? client.Width() - imageWidth : 0;
    const int y = (client.Height() - glyph.GetHeight()) / 2;
    // The second image is used only while disabled and only when the bitmap holds two.
    const int source = (!GetEnabled() && count == 2) ? 1 : 0;
    // The bitmap's bottom-left pixel sets the colour drawn as transparent.
    const TColor transparent = glyph.GetCanvas().GetPixel(0, glyph.GetHeight() - 1);
    DrawTransparent(c, x, y, glyph, Bounds(source * imageWidth, 0, imageWidth, glyph.GetHeight()), transparent);
}
