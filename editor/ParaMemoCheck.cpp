// The integrity check of Ctrl+E, what happens once the control has been
// read from a form, and the switches of the highlighting passes.
#include <string>

#include "editor/ParaMemo.h"

void TParaMemo::CheckIntegrity() {
    auto fail = [this](int n) { throw Exception("Error " + std::to_string(n) + " in " + GetVersion()); };
    int64_t line = 0, offset = 0;
    for (int64_t p = 0; p < FStore.Count(); ++p) {
        if (FLayout.FirstLine(p) != line) fail(1);
        if (FStore.Start(p) != offset) fail(2);
        int32_t end = 0;
        const int32_t n = FLayout.LineCount(p);
        for (int32_t i = 0; i < n; ++i) {
            TLineRecord l = FLayout.Line(p, i);
            if (l.Start != end) fail(3);
            end = l.End;
        }
        if (FStore.Length(p) != end) fail(4);
        line += n;
        offset += FStore.Length(p) + 2;
    }
    if (GetCharCount() + 2 != offset) fail(5);
    if (FLayout.LineCount() != line) fail(6);
}

void TParaMemo::Loaded() {
    TCustomControl::Loaded();
    ClearUndo();
    if ((FText.ApplyKeyWords && GetKeywords().GetCount() > 0) ||
        (FText.ApplyStartStopKeys && GetStartStopKeys().GetCount() > 0))
        ReApplyKeywords();
}

// At run time a switch takes effect with the next highlighting; in the
// designer the text is coloured again at once.
void TParaMemo::SetApplyKeyWords(bool v) {
    FText.ApplyKeyWords = v;
    if (FComponentState & csDesigning) ReApplyKeywords();
}

void TParaMemo::SetApplyStartStopKeys(bool v) {
    FText.ApplyStartStopKeys = v;
    if (FComponentState & csDesigning) ReApplyKeywords();
}
