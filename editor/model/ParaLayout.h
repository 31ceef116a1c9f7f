// TParaLayout: the display lines of one view of a text: how each paragraph
// is broken into lines, whether it is laid out, and what was measured of a
// long line. The view that lays the text out owns one and writes lines
// only through it; the text itself moves lines with their characters as
// an edit changes them and reads them to place its positions.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "editor/model/ParaStore.h"

class TParaLayout {
public:
    explicit TParaLayout(TParagraphsList& store) : FStore(&store) {}
    TParaLayout(const TParaLayout&) = delete;
    TParaLayout& operator=(const TParaLayout&) = delete;

    // ------------------------------------------------ reading
    int64_t LineCount() const { return FStore->LineCount(); }
    int32_t LineCount(int64_t p) const { return FStore->LineCount(p); }
    // The display line a paragraph starts on.
    int64_t FirstLine(int64_t p) const { return FStore->FirstLine(p); }
    // The paragraph holding display line Line (clamped).
    int64_t IndexOfLine(int64_t line) const { return FStore->IndexOfLine(line); }
    TLineRecord Line(int64_t p, int32_t i) const { return FStore->Line(p, i); }
    bool Formatted(int64_t p) const { return (FStore->Flags(p) & pfFormatted) != 0; }
    const TLineMeasure* LineMeasure(int64_t p) const { return std::as_const(*FStore).LineMeasure(p); }
    // The paragraph whose widest line is widest, and that width; -1
    // without paragraphs.
    int64_t Widest(int32_t& width) const { return FStore->Widest(width); }

    // ------------------------------------------------ laying out
    void SetFormatted(int64_t p, bool formatted) {
        const uint8_t f = FStore->Flags(p);
        FStore->SetAllFlags(p, formatted ? uint8_t(f | pfFormatted) : uint8_t(f & ~pfFormatted));
    }
    // Every paragraph is to be laid out again.
    void UnformatAll() { FStore->ClearFlagsAll(pfFormatted); }
    // Replaces every line of the paragraph; display line sums follow.
    void SetLines(int64_t p, const std::vector<TLineRecord>& lines) { FStore->SetLines(p, lines); }
    void SetLine(int64_t p, int32_t i, const TLineRecord& line) { FStore->SetLine(p, i, line); }
    // The paragraph as one line, not yet measured, keeping its style.
    void ResetLines(int64_t p) { FStore->ResetLines(p, FStore->Line(p, 0).Style); }
    TLineMeasure* LineMeasure(int64_t p) { return FStore->LineMeasure(p); }
    TLineMeasure& MakeLineMeasure(int64_t p) { return FStore->MakeLineMeasure(p); }
    void DropLineMeasure(int64_t p) { FStore->DropLineMeasure(p); }

private:
    TParagraphsList* FStore;
};
