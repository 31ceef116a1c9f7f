/*
 * Shows the hourglass pointer while busy, then restores the pointer that showed before it.
 */
#include "components/shell/ATShell.h"

#include "platform/ui/Screen.h"

TATShell::TATShell(TComponent* owner) : TCustomATShell(owner) {}

void TATShell::SetBusy(bool busy) {
    if (busy) {
        FSavedCursor = GetScreenCursor();
        SetScreenCursor(crHourGlass);
    } else {
        SetScreenCursor(FSavedCursor);
    }
}
