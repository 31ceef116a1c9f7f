// The selection's ends and the caret.
#include "editor/ParaSelection.h"

#include <algorithm>

namespace {

// An offset on the second half of a paragraph break moves to one of the
// break's edges: up (past the break) or down (before it).
int64_t BreakEdge(const TParagraphsList& s, int64_t offset, bool up) {
    // A paragraph's break takes the two offsets after its text. For a paragraph starting at 0 with
    // 10 characters, that is 10 and 11, and offset 11 becomes 12 going up or 10 going down. The
    // offset is clamped to the text first, and an empty store gives 0.
    if (s.Count() == 0) return 0;
    offset = std::clamp<int64_t>(offset, 0, s.CharCount());
    int64_t p = s.IndexOfOffset(offset);
    int64_t end = s.Start(p) + s.Length(p);
    if (offset == end + 1) return up ? end + 2 : end;
    return offset;
}

}  // namespace

void TParaSelection::Attach(TParaNavigator& start, TParaNavigator& end) {
    FStart = &start;
    FEnd = &end;
    FCaret = FStart;
}

bool TParaSelection::Covers(int64_t offset) const {
    return FLength != 0 && offset >= FStart->GetOffset() && offset < FEnd->GetOffset();
}

void TParaSelection::Collapse(int64_t offset) {
    offset = BreakEdge(FStore, offset, false);
    FLength = 0;
    VirtualSpaces = 0;
    // INT32_MIN leaves the next up or down move to take its x afresh.
    DesiredX = INT32_MIN;
    FStart->SetOffset(offset);
    FEnd->Assign(*FStart);
    FCaret = FStart;
}

void TParaSelection::CollapseTo(const TParaNavigator& pos) {
    VirtualSpaces = 0;
    FLength = 0;
    FStart->Assign(pos);
    FEnd->Assign(pos);
    FCaret = FStart;
}

void TParaSelection::SetLength(int64_t length, int64_t charCount) {
    const int64_t c = FCaret->GetOffset();
    // The caret plus Length is clamped into 0..charCount. For example, caret 20 and length −5 put
    // Start at 15, leave the caret on End, and give Length −5. A length of 0 takes this first
    // branch, so the caret lands on End.
    if (c + length < 0) length = -c;
    if (c + length > charCount) length = charCount - c;
    if (length < 1) {
        FEnd->SetOffset(c);
        FStart->SetOffset(BreakEdge(FStore, c + length, false));
        FCaret = FEnd;
        FLength = FStart->GetOffset() - c;
    } else {
        FStart->SetOffset(c);
        FEnd->SetOffset(BreakEdge(FStore, c + length, true));
        FCaret = FStart;
        FLength = FEnd->GetOffset() - c;
    }
}

void TParaSelection::Normalise() {
    const int64_t s = FStart->GetOffset(), e = FEnd->GetOffset();
    const int64_t ns = BreakEdge(FStore, s, false);
    // An empty selection keeps its end on its start. The sign of Length follows which end holds
    // the caret.
    const int64_t ne = s == e ? ns : BreakEdge(FStore, e, true);
    if (ns != s) FStart->SetOffset(ns);
    if (ne != e) FEnd->SetOffset(ne);
    if (ns != s || ne != e) FLength = FCaret == FStart ? ne - ns : ns - ne;
}

void TParaSelection::Recount() {
    // Length is positive when the caret is on Start and negative when it is on End.
    FLength = FCaret == FStart ? FEnd->GetOffset() - FStart->GetOffset() : FStart->GetOffset() - FEnd->GetOffset();
}
