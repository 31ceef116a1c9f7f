/*
 * Implements a toolbar push button whose hot tracking is shared by every instance through
 * process-wide globals: one hot button, a 125 ms check timer and a dithered pattern bitmap, all
 * created by the first constructor and freed by the last destructor. Pointer handlers move FState
 * between up, hot, down, exclusive and disabled. Click then runs either the ordinary click, which
 * sets the modal result, or ShowDropdown. A weak_ptr to FAlive is checked after every handler that
 * may free the button. Paint fills the background and draws the edges, with a separate edge for
 * the split zone, then hands the inner area to DrawContents to place the glyph, caption and arrow.
 */
#include "components/toolbars/ToolbarButtons.h"

#include <algorithm>

#include "components/toolbars/DockCommon.h"
#include "platform/core/ScopeExit.h"
#include "platform/ui/DialogChars.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/EdgeDrawing.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/WindowHooks.h"
#include "platform/ui/WindowServices.h"

// What the process-wide hot tracking calls on a button.
struct TToolbarButtonAccess {
    // TToolbarButton declares this struct a friend, so the free functions in the anonymous
    // namespace can reach the private MouseLeft and FShowBorderWhenInactive.
    static void MouseLeft(TToolbarButton& b) { b.MouseLeft(); }
    static bool ShowBorderWhenInactive(TToolbarButton& b) { return b.FShowBorderWhenInactive; }
};

namespace {

// The live buttons, the one the pointer is over, the timer that checks it
// still is, and the dithered face of latched buttons.
int gButtonCount = 0;
// At most one button is hot at a time; only MouseMove sets this, and StopHotTracking clears it.
TToolbarButton* gHotButton = nullptr;
// Owned here: the first constructed button creates it and the last destroyed button deletes it.
TTimer* gHotTimer = nullptr;
// Built on first use by Pattern() and released together with the timer.
std::unique_ptr<TBitmap> gPattern;

// Checks the timer for null because it may already be gone.
void StopHotTracking() {
    gHotButton = nullptr;
    if (gHotTimer) gHotTimer->SetEnabled(false);
}

// The hot button leaves when the pointer moves over another control, and
// when the program is deactivated (unless it shows its border anyway).
void ButtonHookProc(THookProcCode code, TWinControl* wnd, intptr_t wParam, intptr_t) {
    // Every button registers this procedure for every matching message, so it does nothing unless
    // some button is hot.
    if (!gHotButton) return;
    // A zero wParam on the activate-app hook is the deactivation case; buttons with
    // ShowBorderWhenInactive stay hot through it.
    if (code == hpSendActivateApp) {
        if (wParam == 0 && !TToolbarButtonAccess::ShowBorderWhenInactive(*gHotButton))
            TToolbarButtonAccess::MouseLeft(*gHotButton);
    } else if (code == hpGetMessageMouseMove) {
        // wnd is the control the mouse move is addressed to; a move over any other control ends
        // the hot state.
        if (wnd != gHotButton) TToolbarButtonAccess::MouseLeft(*gHotButton);
    }
}

// Runs every 125 ms while a button is hot and ends the hot state once the control under the
// pointer is no longer that button. This covers a pointer that leaves without a mouse move
// reaching another control.
void HotTimerTick() {
    if (gHotButton && FindVCLWindow(GetCursorPos()) != gHotButton) TToolbarButtonAccess::MouseLeft(*gHotButton);
}

// Pixels where x and y have equal parity in the highlight colour, the
// others in the button face.
TBitmap& Pattern() {
    // An 8x8 checkerboard: (0,0) and (1,1) get the highlight colour, (1,0) and (0,1) get the face
    // colour.
    if (!gPattern) {
        gPattern = std::make_unique<TBitmap>(8, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) gPattern->GetCanvas().SetPixel(x, y, (x + y) % 2 == 0 ? clBtnHighlight : clBtnFace);
    }
    // The reference stays valid until the last button resets gPattern.
    return *gPattern;
}

// The small triangle of a drop-down arrow whose top row is centred on X.
void DrawArrowShape(TCanvas& c, int x, int y, TColor color) {
    // Rows of 5, 3 and 1 pixels, each centred on x; for x = 10 they cover columns 8–12, 9–11 and
    // 10.
    c.GetBrush().SetStyle(bsSolid);
    c.GetBrush().SetColor(color);
    c.FillRect(Rect(x - 2, y, x + 3, y + 1));
    c.FillRect(Rect(x - 1, y + 1, x + 2, y + 2));
    c.FillRect(Rect(x, y + 2, x + 1, y + 3));
}

}  // namespace

TToolbarButton* TToolbarButton::HotButton() { return gHotButton; }
TTimer* TToolbarButton::HotTrackTimer() { return gHotTimer; }

TToolbarButton::TToolbarButton(TComponent* owner) : TCustomControl(owner), FGlyph(this) {
    // The post-increment makes only the 0→1 transition create the shared timer.
    if (gButtonCount++ == 0) {
        gHotTimer = new TTimer(nullptr);
        gHotTimer->SetEnabled(false);
        gHotTimer->SetInterval(125);
        gHotTimer->OnTimer = [](TObject*) { HotTimerTick(); };
    }
    // Every button adds the same procedure, and ButtonHookProc acts only on gHotButton.
    AddHookClient(ButtonHookProc, HookCode(hpSendActivateApp) | HookCode(hpGetMessageMouseMove),
                  (GetComponentState() & csDesigning) != 0);
    // Default size is 23×22.
    SetBounds(0, 0, 23, 22);
    // The button makes its clicks itself.
    FControlStyle = csCaptureMouse | csDoubleClicks | csOpaque;
    // A click runs a command on what has the focus (Cut, Paste): it stays
    // there.
    FFocusOnClick = false;
    FColor = clBtnFace;
    // Any glyph change repaints the button.
    FGlyph.OnChange = [this] { Redraw(); };
}

TToolbarButton::~TToolbarButton() {
    // Click checks csDestroying and skips its final redraw and MouseLeft once this is set.
    FComponentState |= csDestroying;
    // Unhooking and dropping the hot state come first, so neither the hook nor the timer can call
    // MouseLeft on a freed button.
    RemoveHookClient(ButtonHookProc);
    if (gHotButton == this) StopHotTracking();
    // The repeat timer's handler captures this, so the timer is destroyed explicitly while the
    // object is still whole.
    FRepeatTimer.reset();
    // The glyph's change handler also captures this.
    FGlyph.OnChange = nullptr;
    // The menu no longer needs to notify a button that is going away.
    if (FDropdownMenu) RemoveFreeNotification(FDropdownMenu);
    // The last button frees the shared timer and pattern; a later constructor creates the timer
    // again.
    if (--gButtonCount == 0) {
        delete gHotTimer;
        gHotTimer = nullptr;
        gPattern.reset();
    }
}

// ---------------------------------------------------------------- properties

void TToolbarButton::Redraw() { Invalidate(); }

// The parent shows through only for a flat, non-opaque button, which is exactly the case where
// Paint skips its background fill.
void TToolbarButton::ApplyLook() { SetParentBackground(*this, FFlat && !FOpaque); }

// Reapplies the caption accelerator, the Default/Cancel key registration and the background look
// once the window exists.
void TToolbarButton::CreateWnd() {
    TCustomControl::CreateWnd();
    SetAccelerator(*this, FCaption);
    SetDialogKeys(*this, FDefault, FCancel);
    ApplyLook();
}

void TToolbarButton::Loaded() {
    TCustomControl::Loaded();
    // The image of the state the button shows first, made ahead.
    FGlyph.CreateImage(GetEnabled() ? bdsUp : bdsDisabled);
}

void TToolbarButton::SetCaption(const std::string& caption) {
    if (caption == FCaption) return;
    FCaption = caption;
    SetAccelerator(*this, FCaption);
    // CM_TEXTCHANGED reaches WndProc, which repaints.
    Perform(CM_TEXTCHANGED);
}

// Like the other appearance setters, an unchanged value returns early so no needless repaint
// happens.
void TToolbarButton::SetAlignment(TAlignment value) {
    if (value == FAlignment) return;
    FAlignment = value;
    Redraw();
}

void TToolbarButton::SetDisplayMode(TButtonDisplayMode value) {
    if (value == FDisplayMode) return;
    FDisplayMode = value;
    Redraw();
}

void TToolbarButton::SetDropdownArrow(bool value) {
    if (value == FDropdownArrow) return;
    FDropdownArrow = value;
    Redraw();
}

void TToolbarButton::SetHighlightWhenDown(bool value) {
    if (value == FHighlightWhenDown) return;
    FHighlightWhenDown = value;
    Redraw();
}

void TToolbarButton::SetLayout(TButtonLayout value) {
    if (value == FLayout) return;
    FLayout = value;
    Redraw();
}

void TToolbarButton::SetNoBorder(bool value) {
    if (value == FNoBorder) return;
    FNoBorder = value;
    Redraw();
}

void TToolbarButton::SetSpacing(int value) {
    if (value == FSpacing) return;
    FSpacing = value;
    Redraw();
}

void TToolbarButton::SetWordWrap(bool value) {
    if (value == FWordWrap) return;
    FWordWrap = value;
    Redraw();
}

// Cancel and Default have no early return: each call registers both keys again.
void TToolbarButton::SetCancel(bool value) {
    FCancel = value;
    SetDialogKeys(*this, FDefault, FCancel);
}

void TToolbarButton::SetDefault(bool value) {
    FDefault = value;
    SetDialogKeys(*this, FDefault, FCancel);
}

void TToolbarButton::SetFlat(bool value) {
    if (value == FFlat) return;
    FFlat = value;
    ApplyLook();
    Redraw();
}

void TToolbarButton::SetOpaque(bool value) {
    if (value == FOpaque) return;
    FOpaque = value;
    ApplyLook();
    Redraw();
}

void TToolbarButton::SetMargin(int value) {
    // Values below -1 are dropped silently; -1 tells DrawContents to compute the margin.
    if (value < -1 || value == FMargin) return;
    FMargin = value;
    Redraw();
}

void TToolbarButton::SetGlyph(const TBitmap* value) { FGlyph.SetGlyph(value); }
void TToolbarButton::SetGlyphMask(const TBitmap* value) { FGlyph.SetGlyphMask(value); }
void TToolbarButton::SetImages(TCustomImageList* value) { FGlyph.SetImages(value); }
void TToolbarButton::SetImageIndex(int value) { FGlyph.SetImageIndex(value); }
void TToolbarButton::SetOldDisabledStyle(bool value) { FGlyph.SetOldDisabledStyle(value); }
// Clamped to the strip's 1–5 images, so 7 becomes 5 and 0 becomes 1.
void TToolbarButton::SetNumGlyphs(int value) { FGlyph.SetNumGlyphs(std::clamp(value, 1, 5)); }

void TToolbarButton::SetDropdownArrowWidth(int value) {
    // Never narrower than 7; a request for 3 stores 7.
    value = std::max(value, 7);
    if (value == FDropdownArrowWidth) return;
    const int diff = value - FDropdownArrowWidth;
    FDropdownArrowWidth = value;
    // A split button grows or shrinks by the difference so its main part keeps its width; going
    // from 9 to 12 widens it by 3. While loading, the width is left as stored.
    if (FDropdownCombo && !(GetComponentState() & csLoading)) SetWidth(GetWidth() + diff);
    Redraw();
}

void TToolbarButton::SetDropdownCombo(bool value) {
    if (value == FDropdownCombo) return;
    FDropdownCombo = value;
    if (!(GetComponentState() & csLoading)) {
        // The same arrow-plus-2 zone that Paint and MouseDown use, e.g. 11 pixels for the default
        // width of 9; turning split off never shrinks the button below 1 pixel.
        const int zone = FDropdownArrowWidth + 2;
        SetWidth(value ? GetWidth() + zone : std::max(1, GetWidth() - zone));
    }
    Redraw();
}

void TToolbarButton::SetUsesDropdown() {
    // A drop-down is in use when DropdownAlways is set or a menu is assigned.
    const bool uses = FDropdownAlways || FDropdownMenu;
    if (uses == FUsesDropdown) return;
    FUsesDropdown = uses;
    // Only the inline arrow and the split part depend on this flag, so only they need a repaint.
    if (FDropdownArrow || FDropdownCombo) Redraw();
}

void TToolbarButton::SetDropdownAlways(bool value) {
    FDropdownAlways = value;
    SetUsesDropdown();
}

void TToolbarButton::SetDropdownMenu(TPopupMenu* value) {
    if (value == FDropdownMenu) return;
    // The free notification moves to the new menu, so Notification can clear the pointer if that
    // menu is destroyed.
    if (FDropdownMenu) RemoveFreeNotification(FDropdownMenu);
    FDropdownMenu = value;
    if (value) FreeNotification(value);
    SetUsesDropdown();
}

void TToolbarButton::Notification(TComponent* component, TOperation operation) {
    TCustomControl::Notification(component, operation);
    // Only removals matter here.
    if (operation != opRemove) return;
    if (component == FDropdownMenu) {
        FDropdownMenu = nullptr;
        SetUsesDropdown();
    }
    // The glyph is told of every removal, whatever the component.
    FGlyph.ComponentRemoved(component);
}

// ---------------------------------------------------------------- groups

// The other buttons of the group take this one's AllowAllUp; when this one
// is down, those that are down go up.
void TToolbarButton::UpdateExclusive() {
    // GroupIndex 0 means no group. Only controls under the same parent are scanned, so equal
    // indices on other parents do not interact.
    if (FGroupIndex == 0 || !GetParent()) return;
    TWinControl* parent = GetParent();
    for (int i = 0; i < parent->GetControlCount(); ++i) {
        auto* b = dynamic_cast<TToolbarButton*>(parent->GetControls(i));
        if (!b || b == this || b->FGroupIndex != FGroupIndex) continue;
        // The sibling's fields are set directly because SetDown would return early for a down
        // button whose group does not allow all up.
        if (FDown && b->FDown) {
            b->FDown = false;
            b->FState = bdsUp;
            b->Redraw();
        }
        b->FAllowAllUp = FAllowAllUp;
    }
}

void TToolbarButton::SetDown(bool value) {
    // A button outside a group can never latch down.
    if (FGroupIndex == 0) value = false;
    if (value == FDown) return;
    // A down button in a group that does not allow all up cannot be raised directly; it goes up
    // only when another member goes down, through UpdateExclusive.
    if (FDown && !FAllowAllUp) return;
    FDown = value;
    FState = !GetEnabled() ? bdsDisabled : value ? bdsExclusive : bdsUp;
    Redraw();
    // Only going down affects the other members.
    if (value) UpdateExclusive();
}

void TToolbarButton::SetGroupIndex(int value) {
    if (value == FGroupIndex) return;
    FGroupIndex = value;
    UpdateExclusive();
}

void TToolbarButton::SetAllowAllUp(bool value) {
    if (value == FAllowAllUp) return;
    FAllowAllUp = value;
    UpdateExclusive();
}

// ---------------------------------------------------------------- the pointer

void TToolbarButton::MouseEntered() {
    // Ignored while disabled or when the pointer is already counted as inside.
    if (!GetEnabled() || FMouseInControl) return;
    FMouseInControl = true;
    // Only an up button turns hot; down and exclusive looks stay.
    if (FState == bdsUp) FState = bdsHot;
    // Repaints only where the hot state looks different: a flat button gains its border, or the
    // glyph strip has a fifth, hot image.
    if (FFlat || GetNumGlyphs() >= 5) Redraw();
    if (OnMouseEnter) OnMouseEnter(this);
}

void TToolbarButton::MouseLeft() {
    // While the left button is held after a press, the button keeps its pointer state even if the
    // pointer leaves.
    if (!GetEnabled() || !FMouseInControl || FMouseIsDown) return;
    FMouseInControl = false;
    if (gHotButton == this) StopHotTracking();
    const TButtonDrawState old = FState;
    // Hot always reverts; down reverts only outside Click, whose FInClick flag keeps the pressed
    // look during the handler. A latched group member returns to exclusive.
    if (FState == bdsHot || (FState == bdsDown && !FInClick)) FState = (FDown && FGroupIndex != 0) ? bdsExclusive : bdsUp;
    // A raised button shows nothing for the hot state unless its strip has
    // an image for it.
    if (FFlat || GetNumGlyphs() >= 5 || (old != FState && old != bdsHot)) Redraw();
    if (OnMouseExit) OnMouseExit(this);
}

void TToolbarButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // A disabled button only does the base handling.
    if (!GetEnabled()) return TCustomControl::MouseDown(button, shift, x, y);
    // Other mouse buttons only mark the button hot.
    if (button != mbLeft) {
        MouseEntered();
        return TCustomControl::MouseDown(button, shift, x, y);
    }
    MouseEntered();
    // The press opens the menu when a drop-down is in use and the button is not split, or when the
    // press lands in the split zone; for width 40 and arrow width 9, that means x ≥ 29.
    FMenuIsDown = FUsesDropdown && (!FDropdownCombo || x >= GetWidth() - (FDropdownArrowWidth + 2));
    if (!FDown) {
        FState = bdsDown;
        Redraw();
    } else if (FAllowAllUp) {
        Redraw();
    }
    // A menu press never sets FMouseIsDown, so the release does not click a second time.
    if (!FMenuIsDown) FMouseIsDown = true;
    // The base MouseDown runs the user's handler, which may free the button; alive expires if it
    // does.
    std::weak_ptr<int> alive = FAlive;
    TCustomControl::MouseDown(button, shift, x, y);
    if (alive.expired()) return;
    // The menu opens at the press, not at the release.
    if (FMenuIsDown) {
        Click();
        if (alive.expired()) return;
    } else if (FRepeating) {
        Click();
        if (alive.expired()) return;
        if (!FRepeatTimer) {
            FRepeatTimer = std::make_unique<TTimer>(nullptr);
            FRepeatTimer->OnTimer = [this](TObject*) { RepeatTimerTick(); };
        }
        FRepeatTimer->SetInterval(FRepeatDelay);
        FRepeatTimer->SetEnabled(true);
    }
    FMenuIsDown = false;
    // A double click is passed on only for a latched button.
    if ((shift & ssDouble) && FDown) DblClick();
}

void TToolbarButton::MouseMove(TShiftState shift, int x, int y) {
    TCustomControl::MouseMove(shift, x, y);
    if (FMouseIsDown) {
        // While held, the pressed look follows whether the pointer is over the main part; the
        // split zone counts as outside.
        const int right = GetClientWidth() - (IsSplit() ? FDropdownArrowWidth + 2 : 0);
        const bool inside = x >= 0 && x < right && y >= 0 && y < GetClientHeight();
        // RepeatTimerTick pauses the timer when the pointer strays, and coming back resumes it.
        if (inside && FRepeatTimer) FRepeatTimer->SetEnabled(true);
        const TButtonDrawState state = FDown ? bdsExclusive : inside ? bdsDown : bdsUp;
        if (state != FState) {
            FState = state;
            Redraw();
        }
    }
    // Hot tracking: the pointer came onto this button.
    if (gHotButton != this && FindVCLWindow(ClientToScreen(*this, TPoint{x, y})) == this) {
        // The previous hot button leaves first, so only one stays hot.
        if (gHotButton) TToolbarButtonAccess::MouseLeft(*gHotButton);
        // In an inactive application, only buttons with ShowBorderWhenInactive become hot.
        if (FShowBorderWhenInactive || IsApplicationActive()) {
            gHotButton = this;
            gHotTimer->SetEnabled(true);
            MouseEntered();
        }
    }
}

void TToolbarButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    // Any release ends auto-repeat.
    FRepeatTimer.reset();
    // A right-button release clears the held state and the hot state.
    if (button == mbRight && GetEnabled()) {
        FMouseIsDown = false;
        MouseLeft();
    }
    std::weak_ptr<int> alive = FAlive;
    TCustomControl::MouseUp(button, shift, x, y);
    // Only a left release that followed a non-menu press goes on; the base handler may also have
    // freed the button.
    if (alive.expired() || button != mbLeft || !FMouseIsDown) return;
    FMouseIsDown = false;
    const int right = GetClientWidth() - (IsSplit() ? FDropdownArrowWidth + 2 : 0);
    const bool inside = x >= 0 && x < right && y >= 0 && y < GetClientHeight();
    // A repeating button has already clicked at the press and on each tick, so its release does
    // not click. A release outside the main part does not click either.
    if (inside && !FRepeating) Click();
    else MouseLeft();
}

void TToolbarButton::RepeatTimerTick() {
    // After the first tick, the delay gives way to the repeat interval.
    FRepeatTimer->SetInterval(FRepeatInterval);
    // Clicks only while the button is still held over this button; otherwise the timer pauses
    // until MouseMove brings the pointer back.
    if (FRepeating && FMouseIsDown && MouseButtonHeld() && FindVCLWindow(GetCursorPos()) == this) Click();
    else if (FRepeatTimer) FRepeatTimer->SetEnabled(false);
}

// ---------------------------------------------------------------- clicking

void TToolbarButton::Click() {
    // Auto-repeat clicks skip the state handling and fire only the base click; the menu part of a
    // repeating button still takes the full path.
    if (FRepeating && !FMenuIsDown) return TCustomControl::Click();
    std::weak_ptr<int> alive = FAlive;
    // Stops MouseLeft from reverting the down state while the handler runs.
    FInClick = true;
    {
        // (The handler may free the button.)
        TScopeExit clicked([&] {
            if (!alive.expired()) FInClick = false;
        });
        // A group member toggles its latch, except when the press was on the menu.
        if (FGroupIndex != 0 && !FMenuIsDown) SetDown(!FDown);
        // A click not started by a press (for example an accelerator key) still shows pressed
        // during its handler.
        if (FState == bdsUp || FState == bdsHot) {
            FState = bdsDown;
            Redraw();
        }
        // FMouseIsDown is already clear here, so this ends the hot state; FInClick keeps the down
        // look.
        MouseLeft();
        // A plain button, or the main part of a split one, sets the form's modal result and fires
        // OnClick.
        if (!FUsesDropdown || (FDropdownCombo && !FMenuIsDown)) {
            if (TForm* form = GetParentForm(this)) form->SetModalResult(FModalResult);
            TCustomControl::Click();
        } else {
            // A whole-button drop-down fires OnClick and then opens the menu; the menu part of a
            // split button only opens the menu.
            if (!FDropdownCombo) TCustomControl::Click();
            if (!alive.expired()) ShowDropdown();
        }
    }
    if (alive.expired()) return;
    // FInClick is clear now, so the pressed look can revert.
    if (FState == bdsDown) FState = bdsUp;
    if (!(GetComponentState() & csDestroying)) {
        Redraw();
        MouseLeft();
    }
}

void TToolbarButton::ShowDropdown() {
    bool showMenu = FDropdownMenu != nullptr;
    bool removeClicks = true;
    // The handler can cancel the menu or keep the clicks that close it.
    if (OnDropdown) OnDropdown(this, showMenu, removeClicks);
    // Also stops if the handler cleared the menu.
    if (!showMenu || !FDropdownMenu) return;
    // Below the button; beside it on a toolbar docked at the left; to the
    // left of it on one docked at the right.
    const int position = DockPositionQuery && GetParent() ? DockPositionQuery(GetParent()) : 4;
    TPoint at{0, GetHeight()};
    TPopupAlignment alignment = paLeft;
    if (position == 2) {
        at = TPoint{GetWidth(), 0};
    } else if (position == 3) {
        at = TPoint{0, 0};
        alignment = paRight;
    }
    // Popup takes screen coordinates.
    at = ClientToScreen(*this, at);
    TPopupMenu* menu = FDropdownMenu;
    const TPopupAlignment saved = menu->GetAlignment();
    menu->SetAlignment(alignment);
    menu->SetPopupComponent(this);
    // The press that closes the menu over this button only closes it.
    if (removeClicks) menu->SetNoReplayFor(this);
    // The menu's alignment and no-replay setting are restored whenever ShowDropdown returns.
    TScopeExit restore([&] {
        menu->SetNoReplayFor(nullptr);
        menu->SetAlignment(saved);
    });
    menu->Popup(at.X, at.Y);
}

// ---------------------------------------------------------------- messages

void TToolbarButton::WndProc(TMessage& m) {
    switch (m.Msg) {
        case CM_ENABLEDCHANGED:
            // Disabling clears the pointer and press state, the hot state and the auto-repeat
            // timer. Re-enabling leaves the disabled state for exclusive or up.
            if (!GetEnabled()) {
                FState = bdsDisabled;
                FMouseInControl = false;
                FMouseIsDown = false;
                if (gHotButton == this) StopHotTracking();
                FRepeatTimer.reset();
            } else if (FState == bdsDisabled) {
                FState = (FDown && FGroupIndex != 0) ? bdsExclusive : bdsUp;
            }
            Redraw();
            break;
        case CM_FONTCHANGED:
        case CM_TEXTCHANGED: Redraw(); break;
        case CM_DIALOGCHAR:
            // The caption's accelerator clicks the button unless only the glyph is shown. Result 1
            // marks the key as handled, and the base handler is skipped.
            if (char(m.WParam) == GetHotkey(FCaption) && GetParent() && GetParent()->CanFocus() && GetEnabled() &&
                GetVisible() && FDisplayMode != dmGlyphOnly) {
                Click();
                m.Result = 1;
            }
            return;
        case CM_DIALOGKEY:
            // Enter clicks a Default button and Escape clicks a Cancel button, under the same
            // parent and visibility checks.
            if (((m.WParam == VK_RETURN && FDefault) || (m.WParam == VK_ESCAPE && FCancel)) && GetParent() &&
                GetParent()->CanFocus() && GetEnabled() && GetVisible()) {
                Click();
                m.Result = 1;
            }
            return;
        default: break;
    }
    TCustomControl::WndProc(m);
}

// ---------------------------------------------------------------- painting

void TToolbarButton::Paint() {
    TCanvas& c = FCanvas;
    const TRect client = GetClientRect();
    // The fill is skipped only for a flat, transparent button, whose parent shows through.
    if (FOpaque || !FFlat) {
        c.GetBrush().SetStyle(bsSolid);
        c.GetBrush().SetColor(FColor);
        c.FillRect(client);
    }
    c.SetFont(FFont);
    const bool downLook = FState == bdsDown || FState == bdsExclusive;
    const bool split = IsSplit();
    // When the menu part of a split button is pressed, only the split zone sinks; the main part
    // stays raised.
    const bool edgeDown = downLook && !(split && FMenuIsDown);
    // Design time always shows the border. Otherwise NoBorder hides it; a raised button always has
    // one, and a flat one shows it when pressed or when hot and enabled.
    const bool border = (GetComponentState() & csDesigning) ||
                        (!FNoBorder && (!FFlat || downLook || (FMouseInControl && FState != bdsDisabled)));
    auto edge = [&](TRect r, bool pressed) {
        if (FFlat) DrawEdge(c, r, pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
        else DrawEdge(c, r, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE);
    };
    TRect area = client;
    const int zone = FDropdownArrowWidth + 2;
    if (split) {
        if (border) edge(Rect(client.Right - zone, 0, client.Right, client.Bottom), downLook && FMenuIsDown);
        area.Right = client.Right - zone;
    }
    if (border) edge(area, edgeDown);
    if (!FNoBorder) {
        // A flat border is 1 pixel thick and a raised one 2.
        const int inset = FFlat ? 1 : 2;
        area = Rect(area.Left + inset, area.Top + inset, area.Right - inset, area.Bottom - inset);
    }
    // Pressed contents move 1 pixel down and right.
    const int offset = edgeDown ? 1 : 0;
    // The dither marks a latched group member with HighlightWhenDown; on a flat button only while
    // the pointer is away.
    if (edgeDown && FState == bdsExclusive && FHighlightWhenDown && (!FFlat || !FMouseInControl))
        c.TiledDraw(area, Pattern(), 0, 0);
    DrawContents(c, area, offset);
    if (split) {
        // The arrow is centred in the zone: with Right 40 and arrow width 9, the zone starts at 29
        // and x = 33.
        const int x = client.Right - zone + FDropdownArrowWidth / 2, y = client.Bottom / 2 - 1;
        // A disabled arrow is drawn twice, highlight offset by one under shadow, to look embossed.
        if (FState == bdsDisabled) {
            DrawArrowShape(c, x + 1, y + 1, clBtnHighlight);
            DrawArrowShape(c, x, y, clBtnShadow);
        } else {
            DrawArrowShape(c, x, y, FFont.GetColor());
        }
    }
}

// Lays the glyph, the caption and the arrow out in Area and draws them.
void TToolbarButton::DrawContents(TCanvas& c, const TRect& area, int offset) {
    const int W = area.Width(), H = area.Height();
    TSize glyph = FGlyph.GetImageSize();
    // A glyph counts only with a positive size and when the mode is not text only.
    const bool hasGlyph = glyph.cx > 0 && glyph.cy > 0 && FDisplayMode != dmTextOnly;
    if (!hasGlyph) glyph = TSize{};
    TButtonLayout layout = FLayout;
    // Top and bottom layouts fall back to left when there is no glyph.
    if ((layout == blGlyphTop || layout == blGlyphBottom) && !hasGlyph) layout = blGlyphLeft;
    const bool horizontal = layout == blGlyphLeft || layout == blGlyphRight;
    // The inline arrow is only for a non-split drop-down; a split button draws its arrow in Paint.
    const bool hasArrow = FDropdownArrow && !FDropdownCombo && FUsesDropdown;
    const int arrowWidth = hasArrow ? FDropdownArrowWidth : 0, arrowHeight = hasArrow ? 3 : 0;

    // The caption's size.
    const bool hasText = FDisplayMode != dmGlyphOnly && !FCaption.empty();
    TSize text{};
    if (hasText) {
        // For W = 60, margin -1 and spacing 4, a wrapped caption gets 60 − 8 = 52 pixels, or 32
        // beside a 16-pixel glyph.
        int box = W - (horizontal ? arrowWidth : 0);
        if (FWordWrap) {
            box -= 2 * (FMargin != -1 ? FMargin : FSpacing != -1 ? FSpacing : 4);
            if (horizontal && hasGlyph) box -= glyph.cx + (FSpacing == -1 ? 4 : FSpacing);
        }
        TRect r = Rect(0, 0, std::max(box, 0), 0);
        // DT_CALCRECT only measures, into r.
        DrawText(c, FCaption, r, DT_CALCRECT | (FWordWrap ? DT_WORDBREAK : DT_SINGLELINE));
        text = TSize{r.Width(), r.Height()};
    }

    // Across the main axis everything is centred.
    TPoint g, t, a;
    if (horizontal) {
        // The +1 rounds odd leftovers towards the far side.
        g.Y = (H - glyph.cy + 1) / 2;
        t.Y = (H - text.cy + 1) / 2;
    } else {
        g.X = (W - glyph.cx - arrowWidth + 1) / 2;
        t.X = (W - text.cx + 1) / 2;
    }
    // Along it: margin, glyph, spacing, text (and the arrow).
    int spacing = (hasText && hasGlyph) ? FSpacing : 0;
    int margin = FMargin;
    const int size = horizontal ? W : H;
    const int contents = horizontal ? glyph.cx + text.cx + arrowWidth : glyph.cy + text.cy;
    // With margin -1, the block is centred: size 60, contents 36 and spacing 4 give a margin of
    // (60 − 40 + 1)/2 = 10. If both are -1, margin = spacing = (60 − 36)/3 = 8. A fixed margin
    // with spacing -1 splits the rest in half.
    if (margin == -1) {
        if (spacing != -1) {
            margin = (size - (contents + spacing) + 1) / 2;
        } else {
            margin = (size - contents) / 3;
            spacing = margin;
        }
    } else if (spacing == -1) {
        spacing = (size - (margin + contents)) / 2;
    }
    switch (layout) {
        case blGlyphLeft:
            g.X = margin;
            t.X = g.X + glyph.cx + spacing;
            a.X = t.X + text.cx;
            break;
        case blGlyphRight:
            a.X = W - margin - arrowWidth;
            g.X = a.X - glyph.cx;
            t.X = g.X - spacing - text.cx;
            break;
        case blGlyphTop:
            g.Y = margin;
            t.Y = g.Y + glyph.cy + spacing;
            break;
        case blGlyphBottom:
            g.Y = H - margin - glyph.cy;
            t.Y = g.Y - spacing - text.cy;
            break;
    }
    // In vertical layouts the arrow follows the glyph, or the text when there is no glyph.
    if (!horizontal) a.X = hasGlyph ? g.X + glyph.cx : t.X + text.cx;
    a.X += 1;
    // The 3-pixel arrow is centred vertically on the glyph or the text.
    a.Y = hasGlyph ? g.Y + (glyph.cy - arrowHeight) / 2 : t.Y + (text.cy - arrowHeight) / 2;
    const int dx = area.Left + offset, dy = area.Top + offset;

    if (hasGlyph) FGlyph.DrawImage(c, g.X + dx, g.Y + dy, FState);
    if (hasText) {
        const unsigned format = (FWordWrap ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER) |
                                (FAlignment == taLeftJustify ? DT_LEFT : FAlignment == taRightJustify ? DT_RIGHT : DT_CENTER);
        c.GetBrush().SetStyle(bsClear);
        TRect r = Bounds(t.X + dx, t.Y + dy, text.cx, text.cy);
        // Disabled text is embossed like the disabled arrow, and the font colour is restored
        // afterwards.
        if (FState == bdsDisabled) {
            TRect lit = Bounds(r.Left + 1, r.Top + 1, text.cx, text.cy);
            c.GetFont().SetColor(clBtnHighlight);
            DrawText(c, FCaption, lit, format);
            c.GetFont().SetColor(clBtnShadow);
            DrawText(c, FCaption, r, format);
            c.GetFont().SetColor(FFont.GetColor());
        } else {
            DrawText(c, FCaption, r, format);
        }
    }
    if (hasArrow) {
        const int x = a.X + dx + arrowWidth / 2, y = a.Y + dy;
        if (FState == bdsDisabled) {
            DrawArrowShape(c, x + 1, y + 1, clBtnHighlight);
            DrawArrowShape(c, x, y, clBtnShadow);
        } else {
            DrawArrowShape(c, x, y, FFont.GetColor());
        }
    }
}
