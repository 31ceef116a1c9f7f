/*
 * Adds a status-bar hint to the shared entry box: the hint shows on entry and clears on exit,
 * unless the required check kept the focus.
 */
#include "components/controls/Ednew.h"

#include "platform/core/MessageBoxes.h"

void TTextBox::SetStatusbar(TPanel* panel) {
    TEntryBox::SetStatusbar(panel);
    if (panel) FShowHint = true;
}

void TTextBox::DoEnter() {
    if (FStatusbar) FStatusbar->SetCaption(FStatusHint);
    TEntryBox::DoEnter();
}

void TTextBox::DoExit() {
    TEntryBox::DoExit();
    if (FStatusbar && !Focused()) FStatusbar->SetCaption("");
}

void TTextBox::RefuseToLeave(const std::string& message) {
    SetFocus();
    // The focus is put back before the warning is shown.
    MessageDlg(message, mtWarning, mbOK);
}
