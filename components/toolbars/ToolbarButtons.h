// The push button of the docking toolbars: flat or raised, with a glyph
// from a strip bitmap or an image list and an optional caption, hot
// tracking (one hot button in the program), exclusive groups, auto-repeat,
// and a drop-down arrow or a split part that opens a popup menu on the
// side its toolbar's dock calls for.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "components/toolbars/ButtonGlyph.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"

enum TButtonDisplayMode { dmBoth, dmGlyphOnly, dmTextOnly };
enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

using TButtonDropdownEvent = std::function<void(TObject* sender, bool& showMenu, bool& removeClicks)>;

class TToolbarButton : public TCustomControl {
public:
    explicit TToolbarButton(TComponent* owner);
    ~TToolbarButton() override;

    const std::string& GetCaption() const { return FCaption; }
    void SetCaption(const std::string& caption);
    TAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment value);
    bool GetAllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool value);
    // Escape (Cancel) or Enter (Default) in the form clicks the button.
    bool GetCancel() const { return FCancel; }
    void SetCancel(bool value);
    bool GetDefault() const { return FDefault; }
    void SetDefault(bool value);
    TButtonDisplayMode GetDisplayMode() const { return FDisplayMode; }
    void SetDisplayMode(TButtonDisplayMode value);
    // Latched down; only buttons of a group (GroupIndex not 0) stay down.
    bool GetDown() const { return FDown; }
    void SetDown(bool value);
    bool GetDropdownAlways() const { return FDropdownAlways; }
    void SetDropdownAlways(bool value);
    bool GetDropdownArrow() const { return FDropdownArrow; }
    void SetDropdownArrow(bool value);
    // At least 7.
    int GetDropdownArrowWidth() const { return FDropdownArrowWidth; }
    void SetDropdownArrowWidth(int value);
    // A split button: the arrow part at the right opens the menu.
    bool GetDropdownCombo() const { return FDropdownCombo; }
    void SetDropdownCombo(bool value);
    TPopupMenu* GetDropdownMenu() const { return FDropdownMenu; }
    void SetDropdownMenu(TPopupMenu* value);
    bool GetFlat() const { return FFlat; }
    void SetFlat(bool value);
    TBitmap& GetGlyph() { return FGlyph.GetGlyph(); }
    void SetGlyph(const TBitmap* value);
    TBitmap& GetGlyphMask() { return FGlyph.GetGlyphMask(); }
    void SetGlyphMask(const TBitmap* value);
    int GetGroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int value);
    int GetHelpContext() const { return FHelpContext; }
    void SetHelpContext(int value) { FHelpContext = value; }
    bool GetHighlightWhenDown() const { return FHighlightWhenDown; }
    void SetHighlightWhenDown(bool value);
    TCustomImageList* GetImages() const { return FGlyph.GetImages(); }
    void SetImages(TCustomImageList* value);
    int GetImageIndex() const { return FGlyph.GetImageIndex(); }
    void SetImageIndex(int value);
    TButtonLayout GetLayout() const { return FLayout; }
    void SetLayout(TButtonLayout value);
    // -1 centres the contents; values below -1 are ignored.
    int GetMargin() const { return FMargin; }
    void SetMargin(int value);
    int GetModalResult() const { return FModalResult; }
    void SetModalResult(int value) { FModalResult = value; }
    bool GetNoBorder() const { return FNoBorder; }
    void SetNoBorder(bool value);
    // 1 to 5: up, disabled, down, exclusive, hot.
    int GetNumGlyphs() const { return FGlyph.GetNumGlyphs(); }
    void SetNumGlyphs(int value);
    bool GetOldDisabledStyle() const { return FGlyph.GetOldDisabledStyle(); }
    void SetOldDisabledStyle(bool value);
    bool GetOpaque() const { return FOpaque; }
    void SetOpaque(bool value);
    bool GetRepeating() const { return FRepeating; }
    void SetRepeating(bool value) { FRepeating = value; }
    int GetRepeatDelay() const { return FRepeatDelay; }
    void SetRepeatDelay(int value) { FRepeatDelay = value; }
    int GetRepeatInterval() const { return FRepeatInterval; }
    void SetRepeatInterval(int value) { FRepeatInterval = value; }
    bool GetShowBorderWhenInactive() const { return FShowBorderWhenInactive; }
    void SetShowBorderWhenInactive(bool value) { FShowBorderWhenInactive = value; }
    // The gap between glyph and caption; -1 spreads the contents evenly.
    int GetSpacing() const { return FSpacing; }
    void SetSpacing(int value);
    std::string GetVersion() const { return "Dock toolbar version 1.0"; }
    void SetVersion(const std::string&) {}
    bool GetWordWrap() const { return FWordWrap; }
    void SetWordWrap(bool value);

    TButtonDrawState GetState() const { return FState; }
    // The pointer is over the button (it is the hot one).
    bool GetMouseInControl() const { return FMouseInControl; }
    // The auto-repeat timer while the button is held (null otherwise).
    TTimer* GetRepeatTimer() const { return FRepeatTimer.get(); }

    void Click() override;
    void WndProc(TMessage& message) override;

    TButtonDropdownEvent OnDropdown;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseExit;

    // The button the pointer is over now, and the shared timer that checks
    // that it still is (null while no button exists).
    static TToolbarButton* HotButton();
    static TTimer* HotTrackTimer();

protected:
    void Paint() override;
    void Loaded() override;
    void CreateWnd() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    friend struct TToolbarButtonAccess;
    void Redraw();
    void MouseEntered();
    void MouseLeft();
    void UpdateExclusive();
    void RepeatTimerTick();
    void ApplyLook();
    void SetUsesDropdown();
    bool IsSplit() const { return FDropdownCombo && FUsesDropdown; }
    void ShowDropdown();
    void DrawContents(TCanvas& canvas, const TRect& area, int offset);

    std::string FCaption;
    TAlignment FAlignment = taCenter;
    bool FAllowAllUp = false;
    bool FCancel = false;
    bool FDefault = false;
    TButtonDisplayMode FDisplayMode = dmBoth;
    bool FDown = false;
    bool FDropdownAlways = false;
    bool FDropdownArrow = true;
    int FDropdownArrowWidth = 9;
    bool FDropdownCombo = false;
    TPopupMenu* FDropdownMenu = nullptr;
    bool FFlat = true;
    int FGroupIndex = 0;
    int FHelpContext = 0;
    bool FHighlightWhenDown = true;
    TButtonLayout FLayout = blGlyphLeft;
    int FMargin = -1;
    int FModalResult = 0;
    bool FNoBorder = false;
    bool FOpaque = true;
    bool FRepeating = false;
    int FRepeatDelay = 400;
    int FRepeatInterval = 100;
    bool FShowBorderWhenInactive = false;
    int FSpacing = 4;
    bool FWordWrap = false;

    TButtonDrawState FState = bdsUp;
    bool FMouseInControl = false;
    bool FMouseIsDown = false;
    bool FMenuIsDown = false;
    bool FUsesDropdown = false;
    bool FInClick = false;
    std::unique_ptr<TTimer> FRepeatTimer;
    TButtonGlyph FGlyph;
    // Expires when the button is destroyed (an event handler may free it).
    std::shared_ptr<int> FAlive = std::make_shared<int>(0);
};
