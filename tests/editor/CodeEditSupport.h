// A code editor shown in a window of a known size and font, for the code
// editor's tests.
#pragma once

#include <string_view>

#include "editor/CodeEdit.h"
#include "platform/ui/Application.h"

struct TShownCode {
    TCodeEdit M{nullptr};
    TShownCode() {
        M.SetUpdateMode(umImmediate);
        M.SetBorderStyle(bsNone);
        M.SetScrollBars(ssNone);
        M.SetWordWrap(false);
        M.GetFont().SetName("Courier New");
        M.GetFont().SetSize(10);
        M.SetBounds(0, 0, 600, 300);
        M.Show();
        GetApplication().ProcessMessages();
    }
    explicit TShownCode(std::string_view text) : TShownCode() { M.SetTextBuf(text); }
};
