// Helpers for the memo control's tests: its paragraphs, the store's
// integrity rules (those of its text), and a control shown in a window of a
// known size and font.
#pragma once

#include <string>
#include <vector>

#include "editor/ParaMemo.h"
#include "model/ModelSupport.h"
#include "platform/ui/Application.h"

// The paragraphs of the text, one string each.
inline std::vector<std::string> Paras(TParaMemo& m) { return Paras(m.Text()); }

// Selects Length characters from Start (a negative length selects back).
inline void Select(TParaMemo& m, int64_t start, int64_t length) {
    m.SetSelStart(start);
    m.SetSelLength(length);
}

// The text's rules and those of the control's display lines over it.
inline std::string Integrity(TParaMemo& m) { return Integrity(m.Layout()); }

// A memo in a window of its own: no frame, no bars, Courier New 10 (which
// comes out as a fixed-pitch face of 8 pixels a character here).
struct TShownMemo {
    TParaMemo M{nullptr};
    explicit TShownMemo(int width = 400, int height = 200, TUpdateMode mode = umImmediate) {
        M.SetUpdateMode(mode);
        M.SetBorderStyle(bsNone);
        M.SetScrollBars(ssNone);
        M.GetFont().SetName("Courier New");
        M.GetFont().SetSize(10);
        M.SetBounds(0, 0, width, height);
        M.Show();
        GetApplication().ProcessMessages();
    }
};

// Handles events until Done is true (or a generous number of rounds).
template <class F>
bool PumpUntil(F done) {
    for (int i = 0; i < 100000 && !done(); ++i) GetApplication().ProcessMessages();
    return done();
}
