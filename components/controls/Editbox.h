// The entry box of the add-auto-text dialog and the HTML title prompt: a
// TTextBox-like box that takes a focus colour from the settings, shows
// its text right-aligned or centred while it does not have the focus, and
// lets its owner veto Enter.
#pragma once

#include <functional>
#include <string>

#include "components/controls/EntryBox.h"

using TCanExitEvent = std::function<void(TObject* sender, bool& allowExit)>;

class TEditBox : public TEntryBox {
public:
    explicit TEditBox(TComponent* owner);

    // How the text stands while the box does not have the focus.
    TAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment value);
    // Its text after the first character is the status hint.
    const std::string& GetHint() const { return FHint; }
    void SetHint(const std::string& hint) { FHint = hint; }
    // Setting a panel switches the status hint on, clearing it off.
    void SetStatusbar(TPanel* panel) override;
    bool GetStatusHintOn() const { return FStatusHintOn; }
    // As read from the settings when the box was made.
    bool GetFocusColoring() const { return FFocusColoring; }
    TColor GetFocusColor() const { return FFocusColor; }

    // May veto the move to the next control on Enter.
    TCanExitEvent AfterEnterKey;

    // The settings key of the focus colour.
    static constexpr const char* FocusKey = "\\Software\\Vorn\\ShowFocus";

protected:
    void DoEnter() override;
    void DoExit() override;
    bool MayLeaveOnEnter() override;
    bool CompletesAfter(uint16_t key) override { return TEntryBox::CompletesAfter(key) && key != VK_BACK; }
    bool CompletesToSameLength() override { return false; }
    std::vector<std::string> ExitCaptions() const override { return {"&cancel", "&exit", "cancel", "exit"}; }
    void RefuseToLeave(const std::string& message) override;
    TColor EnabledColor() override;

private:
    bool FFocusColoring = true;
    TColor FFocusColor = clWindow;
    TColor FNormalColor = clWindow;
    TAlignment FAlignment = taLeftJustify;
    TAlignment FSavedAlignment = taLeftJustify;
    std::string FHint;
    bool FStatusHintOn = false;
};
