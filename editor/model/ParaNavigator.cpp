// Positions: offsets that remember their paragraph, line and attribute
// record, so that walking the text from a known place is cheap.
#include "editor/model/ParaNavigator.h"

#include <algorithm>

#include "editor/model/ParaText.h"

// Registers with the text only when one is given, so the text can reach this position (for example
// through InvalidatePositions); with a null text, every later Store call throws.
TParaNavigator::TParaNavigator(TParaText* text, const TParaLayout* layout) : FText(text), FLayout(layout) {
    if (text) text->Register(this);
}

// Unregisters before OnDestroy runs, so the callback sees a position the text no longer lists.
TParaNavigator::~TParaNavigator() {
    if (FText) FText->Unregister(this);
    if (OnDestroy) OnDestroy(this);
}

TParagraphsList& TParaNavigator::Store() {
    // Every read goes through here, so a position without a text fails with an exception rather
    // than a null dereference.
    if (!FText) throw Exception(SInternalError);
    return FText->Store();
}

// Sets every cached field at once and marks the position placed; callers pass pnUnknown for what
// they do not know, and the getters work it out when first asked.
void TParaNavigator::Place(int64_t offset, int64_t p, int32_t inParagraph, int32_t attr, int32_t line) {
    FOffset = offset;
    FPara = p;
    FInPara = inParagraph;
    FAttr = attr;
    FLine = line;
    FPlaced = true;
}

// Finds the paragraph of the offset; what depended on the old one is
// forgotten.
void TParaNavigator::Find() {
    TParagraphsList& s = Store();
    if (s.Count() == 0) throw Exception(SInternalError);
    // The offset is clamped into the text first; with CharCount 50, offset 80 becomes 50 and lands
    // in the last paragraph.
    const int64_t offset = std::clamp<int64_t>(FOffset, 0, s.CharCount());
    const int64_t p = s.IndexOfOffset(offset);
    Place(offset, p, int32_t(offset - s.Start(p)), pnUnknown, pnUnknown);
}

// The line and attribute are left unknown, and inParagraph is not checked against the paragraph's
// length.
void TParaNavigator::PlaceAt(int64_t p, int32_t inParagraph) {
    Place(Store().Start(p) + inParagraph, p, inParagraph, pnUnknown, pnUnknown);
}

int64_t TParaNavigator::ParagraphIndex() {
    // The paragraph is looked up only when the position was moved off its old one.
    if (!FPlaced) Find();
    return FPara;
}

int32_t TParaNavigator::OffsetInParagraph() {
    if (!FPlaced) Find();
    if (FInPara == pnUnknown) FInPara = int32_t(FOffset - Store().Start(FPara));
    return FInPara;
}

int32_t TParaNavigator::AttributeIndex() {
    int32_t in = OffsetInParagraph();
    if (FAttr == pnUnknown) {
        TParagraphsList& s = Store();
        // Records are sorted: count those that start before the position.
        int32_t lo = 0, hi = s.AttrCount(FPara);
        // Lower bound over the records' offsets: with offsets {2,5,5,9} and in = 5, mid 2 and then
        // mid 1 give hi = 1, mid 0 gives lo = 1, so FAttr is 1. A record at the position itself is
        // not counted.
        while (lo < hi) {
            int32_t mid = lo + (hi - lo) / 2;
            if (s.AttrOffset(FPara, mid) < in) lo = mid + 1;
            else hi = mid;
        }
        FAttr = lo;
    }
    return FAttr;
}

int32_t TParaNavigator::LineIndex() {
    int32_t in = OffsetInParagraph();
    if (FLine == pnUnknown) {
        // Without a layout every paragraph is one line, so index 0 is cached.
        if (!FLayout) return FLine = 0;
        const int32_t n = FLayout->LineCount(FPara);
        // The first line that ends after the position (a position at the
        // end of a wrapped line belongs to the next one), or the last.
        int32_t lo = 0, hi = n - 1;
        while (lo < hi) {
            int32_t mid = lo + (hi - lo) / 2;
            if (FLayout->Line(FPara, mid).End > in) hi = mid;
            else lo = mid + 1;
        }
        FLine = lo;
    }
    return FLine;
}

int64_t TParaNavigator::DisplayLine() {
    int32_t line = LineIndex();
    // Without a layout the display line is the paragraph index.
    return FLayout ? FLayout->FirstLine(FPara) + line : FPara;
}

TLineRecord TParaNavigator::CurrentLine() {
    int32_t line = LineIndex();
    if (FLayout) return FLayout->Line(FPara, line);
    // The paragraph as one line.
    TParagraphsList& s = Store();
    // Widths stay 0; the record only gives the paragraph's range, style and first attribute index.
    TLineRecord l;
    l.End = s.Length(FPara);
    l.StretchStart = l.End;
    l.Style = s.Style(FPara);
    l.AttrIndex = s.AttrIndexAt(FPara, 0);
    return l;
}

int32_t TParaNavigator::Column() {
    int32_t in = OffsetInParagraph();
    return in - CurrentLine().Start;
}

void TParaNavigator::SetOffset(int64_t offset) {
    if (FPlaced) {
        TParagraphsList& s = Store();
        int64_t start = s.Start(FPara);
        int32_t len = s.Length(FPara);
        // The range runs to len + 1, so both offsets after the characters (the break that CharAt
        // reads as '\r' and '\n') stay in this paragraph.
        if (offset >= start && offset <= start + len + 1) {
            int32_t in = int32_t(offset - start);
            // A forward move keeps the caches valid, because the loops below step them by the same
            // rules as the searches. A backward move clears them, and the searches run again.
            if (offset >= FOffset) {
                // Forward within the paragraph: the cached record and line
                // only move on.
                if (FAttr != pnUnknown) {
                    int32_t n = s.AttrCount(FPara);
                    while (FAttr < n && s.AttrOffset(FPara, FAttr) < in) ++FAttr;
                }
                if (FLine != pnUnknown && FLayout) {
                    int32_t n = FLayout->LineCount(FPara);
                    while (FLine < n - 1 && FLayout->Line(FPara, FLine).End <= in) ++FLine;
                }
            } else {
                FAttr = pnUnknown;
                FLine = pnUnknown;
            }
            FInPara = in;
            FOffset = offset;
            return;
        }
        // Leaving the paragraph drops everything, and Find runs at the next read.
        FPlaced = false;
    }
    FOffset = offset;
    FInPara = pnUnknown;
    FAttr = pnUnknown;
    FLine = pnUnknown;
}

void TParaNavigator::SetLine(int64_t line) {
    TParagraphsList& s = Store();
    if (!FLayout) {
        // Without a layout, line numbers are paragraph indexes and the line index is 0.
        const int64_t p = std::clamp<int64_t>(line, 0, s.Count() - 1);
        Place(s.Start(p), p, 0, pnUnknown, 0);
        return;
    }
    line = std::clamp<int64_t>(line, 0, FLayout->LineCount() - 1);
    const int64_t p = FLayout->IndexOfLine(line);
    const int32_t li = int32_t(line - FLayout->FirstLine(p));
    const int32_t in = FLayout->Line(p, li).Start;
    // The line index is cached, so LineIndex needs no search.
    Place(s.Start(p) + in, p, in, pnUnknown, li);
}

void TParaNavigator::SetColumn(int32_t column) {
    TLineRecord line = CurrentLine();
    // The column may reach the line's End. For a wrapped line, SetOffset's forward step then moves
    // FLine to the next line, as LineIndex would.
    column = std::clamp<int32_t>(column, 0, line.End - line.Start);
    SetOffset(Store().Start(FPara) + line.Start + column);
}

char TParaNavigator::CharAt() {
    int32_t in = OffsetInParagraph();
    TParagraphsList& s = Store();
    int32_t len = s.Length(FPara);
    if (in < len) return s.Text(FPara)[size_t(in)];
    // At the paragraph's length this reads '\r' and one past it '\n', so a break counts as two
    // characters.
    return in == len ? '\r' : '\n';
}

uint8_t TParaNavigator::StaticStyle() {
    // Static styles are off without a text or without StaticFormat.
    if (!FText || !FText->StaticFormat) return 0;
    int32_t in = OffsetInParagraph();
    TLineRecord line = CurrentLine();
    std::string_view text = Store().Text(FPara);
    const int32_t end = std::min<int32_t>(in, int32_t(text.size()));
    if (end <= line.Start) return line.Style;
    // The style at the line start, toggled by the characters from that start up to the position
    // (capped at the text's end).
    return ToggleStaticStyles(line.Style, text.substr(size_t(line.Start), size_t(end - line.Start)));
}

TAttributeRecord TParaNavigator::CurrentAttribute() {
    int32_t i = AttributeIndex();
    TParagraphsList& s = Store();
    // Index i counts the records before the position, so record i - 1 is the one in force; with
    // none, the paragraph's start state applies.
    return i == 0 ? *s.StartState(FPara) : s.Attr(FPara, i - 1);
}

void TParaNavigator::SkipAttributesHere() {
    int32_t in = OffsetInParagraph();
    int32_t i = AttributeIndex();
    TParagraphsList& s = Store();
    int32_t n = s.AttrCount(FPara);
    while (i < n && s.AttrOffset(FPara, i) <= in) ++i;
    FAttr = i;
}

bool TParaNavigator::NextAttribute(int64_t limit) {
    int32_t in = OffsetInParagraph();
    TParagraphsList& s = Store();
    int64_t p = FPara;
    int32_t i = AttributeIndex();
    int32_t n = s.AttrCount(p);
    while (i < n && s.AttrOffset(p, i) <= in) ++i;
    while (true) {
        int64_t start = s.Start(p);
        // The search ends once a paragraph, or a record in it, starts past Limit; it also ends
        // after the last paragraph.
        if (start > limit) return false;
        if (i < n) {
            int32_t off = s.AttrOffset(p, i);
            if (start + off > limit) return false;
            Place(start + off, p, off, i, pnUnknown);
            return true;
        }
        if (++p >= s.Count()) return false;
        i = 0;
        n = s.AttrCount(p);
    }
}

bool TParaNavigator::PreviousAttribute(int64_t limit) {
    // The search walks back from the record just before the cached index, through earlier
    // paragraphs. It ends when a record starts before Limit, or when an earlier paragraph ends
    // before Limit.
    int32_t i = AttributeIndex() - 1;
    TParagraphsList& s = Store();
    int64_t p = FPara;
    while (true) {
        int64_t start = s.Start(p);
        if (i >= 0) {
            int32_t off = s.AttrOffset(p, i);
            if (start + off < limit) return false;
            Place(start + off, p, off, i, pnUnknown);
            return true;
        }
        if (p == 0) return false;
        --p;
        if (s.Start(p) + s.Length(p) < limit) return false;
        i = s.AttrCount(p) - 1;
    }
}

void TParaNavigator::InsertAttribute(const TAttributeRecord& record) {
    int32_t in = OffsetInParagraph();
    int32_t i = AttributeIndex();
    TAttributeRecord r = record;
    r.Offset = in;
    // The record goes in at index i, before any records already starting at this position; FAttr
    // is set again after InvalidatePositions, pointing past the new record.
    Store().InsertAttr(FPara, i, r);
    FAttr = i + 1;
    FText->InvalidatePositions(FOffset - 1, FPara);
    FAttr = i + 1;
}

void TParaNavigator::DeleteAttribute() {
    int32_t in = OffsetInParagraph();
    int32_t i = AttributeIndex();
    TParagraphsList& s = Store();
    // Throws unless a record starts exactly at the position.
    if (i >= s.AttrCount(FPara) || s.AttrOffset(FPara, i) != in) throw Exception(SInternalError);
    s.EraseAttrs(FPara, i, i + 1);
    FText->InvalidatePositions(FOffset - 1, FPara);
    FAttr = i;
    FLine = pnUnknown;
}

void TParaNavigator::Assign(const TParaNavigator& o) {
    FOffset = o.FOffset;
    FPara = o.FPara;
    FPlaced = o.FPlaced;
    FInPara = o.FInPara;
    FAttr = o.FAttr;
    // A line of another view's layout means nothing here.
    FLine = o.FLayout == FLayout ? o.FLine : pnUnknown;
}

std::string TParaNavigator::GetText(int64_t count) {
    std::string out;
    if (count <= 0) return out;
    TParagraphsList& s = Store();
    const int64_t p = ParagraphIndex();
    const int64_t in = OffsetInParagraph();
    // The reservation is capped at the characters left after this offset plus one.
    out.reserve(size_t(std::clamp<int64_t>(count, 0, s.CharCount() - FOffset + 1)));
    s.AppendText(p, in, count, out);
    return out;
}

void TParaNavigator::Invalidate() {
    FPlaced = false;
    // FPara -1 marks no paragraph, and the next read runs Find.
    FPara = -1;
    FInPara = pnUnknown;
    FAttr = pnUnknown;
    FLine = pnUnknown;
}

int TParaNavigator::ContextOf(const TAttributeRecord& r) {
    // Depth counts only for records that are both keyed and dynamic; every other record gives -1.
    return (r.Style & (stKeyed | stDynamic)) == (stKeyed | stDynamic) ? r.Depth : -1;
}
