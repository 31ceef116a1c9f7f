/*
 * Extends the shared entry box with a focus colour read from the registry, an alignment applied
 * only while unfocused, a status-bar hint, and an owner veto on Enter. DoEnter saves the
 * alignment, left-justifies the text, shows the hint and applies the colour. DoExit runs the base
 * exit with its required check, and undoes these steps only if the focus really left.
 */
#include "components/controls/Editbox.h"

#include "platform/core/Registry.h"
#include "platform/core/MessageBoxes.h"

TEditBox::TEditBox(TComponent* owner) : TEntryBox(owner) {
    // A missing value counts as on.
    FFocusColoring = ReadRegString(HKEY_CURRENT_USER, FocusKey, "OnOff") != "N";
    // The colour is read only when colouring is on; a missing value gives clWindow.
    if (FFocusColoring) FFocusColor = ReadRegInteger(HKEY_CURRENT_USER, FocusKey, "FColour", clWindow);
}

void TEditBox::SetAlignment(TAlignment value) {
    if (value == FAlignment) return;
    FAlignment = value;
    // While the box has the focus its text stands at the left.
    if (!Focused()) TEntryBox::SetAlignment(value);
    Invalidate();
}

void TEditBox::SetStatusbar(TPanel* panel) {
    TEntryBox::SetStatusbar(panel);
    // The hint is shown only while a panel is set.
    FStatusHintOn = panel != nullptr;
}

bool TEditBox::MayLeaveOnEnter() {
    bool allowExit = true;
    // A handler that sets allowExit to false keeps the focus in the box on Enter.
    if (AfterEnterKey) AfterEnterKey(this, allowExit);
    return allowExit;
}

void TEditBox::DoEnter() {
    FSavedAlignment = FAlignment;
    TEntryBox::SetAlignment(taLeftJustify);
    // Shows the hint without its first character; an empty hint clears the panel.
    if (FStatusHintOn && FStatusbar) FStatusbar->SetCaption(FHint.empty() ? std::string() : FHint.substr(1));
    if (FFocusColoring) SetColor(FFocusColor);
    TEntryBox::DoEnter();
}

void TEditBox::DoExit() {
    TEntryBox::DoExit();
    if (Focused()) return;  // refused to be left
    if (FStatusbar) FStatusbar->SetCaption("");
    FAlignment = FSavedAlignment;
    TEntryBox::SetAlignment(FAlignment);
    // Restores FNormalColor, which is clWindow unless changed elsewhere.
    if (FFocusColoring) SetColor(FNormalColor);
}

void TEditBox::RefuseToLeave(const std::string& message) {
    // The text "NOMSG" keeps the focus in the box without showing a dialog.
    if (message != "NOMSG") MessageDlg(message, mtWarning, mbOK);
    SetFocus();
}

// The colour after re-enabling is the focus colour only while the box is focused and colouring is
// on.
TColor TEditBox::EnabledColor() { return (Focused() && FFocusColoring) ? FFocusColor : clWindow; }
