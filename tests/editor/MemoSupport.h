// Helpers for the memo control's tests: the store's integrity rules, and a
// control shown in a window of a known size and font.
#pragma once

#include <string>
#include <vector>

#include "editor/ParaMemo.h"
#include "platform/ui/Application.h"

// The paragraphs of the text, one string each.
inline std::vector<std::string> Paras(TParaMemo& m) {
    std::vector<std::string> out;
    for (int64_t p = 0; p < m.GetParagraphCount(); ++p) out.push_back(m.GetParagraphText(p));
    return out;
}

// Selects Length characters from Start (a negative length selects back).
inline void Select(TParaMemo& m, int64_t start, int64_t length) {
    m.SetSelStart(start);
    m.SetSelLength(length);
}

// The integrity rules of the text store, numbered as the control's own
// check numbers them, then the store's internal sums and links.
inline std::string Integrity(TParaMemo& m) {
    TParagraphsList& s = m.Paragraphs();
    if (s.Count() < 1) return "no paragraph";
    int64_t line = 0, offset = 0;
    for (int64_t p = 0; p < s.Count(); ++p) {
        if (s.FirstLine(p) != line) return "Error 1 at " + std::to_string(p);
        if (s.Start(p) != offset) return "Error 2 at " + std::to_string(p);
        int32_t prev = 0;
        for (int32_t i = 0; i < s.LineCount(p); ++i) {
            TLineRecord l = s.Line(p, i);
            if (l.Start != prev) return "Error 3 at " + std::to_string(p);
            prev = l.End;
        }
        if (prev != s.Length(p)) return "Error 4 at " + std::to_string(p);
        line += s.LineCount(p);
        offset += s.Length(p) + 2;
    }
    if (m.GetCharCount() + 2 != offset) return "Error 5";
    if (m.GetLineCount() != line) return "Error 6";
    return s.Verify();
}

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
