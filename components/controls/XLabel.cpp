/*
 * Greys a label's font while disabled and repaints it on every enabled change.
 */
#include "components/controls/XLabel.h"

void TLabelW::WndProc(TMessage& m) {
    if (m.Msg == CM_ENABLEDCHANGED) {
        GetFont().SetColor(GetEnabled() ? clWindowText : clGray);
        Invalidate();
    }
    TLabel::WndProc(m);
}
