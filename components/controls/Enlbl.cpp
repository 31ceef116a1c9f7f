/*
 * Greys a label while it is disabled, by recolouring its font on CM_ENABLEDCHANGED before the
 * label handles the message.
 */
#include "components/controls/Enlbl.h"

void TEnabLBL::WndProc(TMessage& m) {
    if (m.Msg == CM_ENABLEDCHANGED) {
        GetFont().SetColor(GetEnabled() ? clWindowText : clGray);
        Invalidate();
    }
    TLabel::WndProc(m);
}
