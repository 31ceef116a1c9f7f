// Replacing text, step by step: working out what a replacement does,
// making it in the store with its undo record while every position stays
// on its characters, and mending the attribute records around it.
#include <algorithm>

#include "editor/model/ParaText.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool PlainDynamic(const TAttributeRecord& r) { return (r.Style & stDynamic) && !(r.Style & stKeyed); }
bool ViaInterface(const TAttributeRecord& r) { return (r.Style & stKeyed) && r.Depth == -1; }
bool ContextRecord(const TAttributeRecord& r) {
    return (r.Style & (stKeyed | stDynamic)) == (stKeyed | stDynamic) && r.Depth >= 0;
}

}  // namespace

// ---------------------------------------------------------------- planning

namespace {

// The codes that close what the inserted text and the replaced text
// (paragraphs A at SIn to B at EIn) leave open, in a fixed order. (Breaks
// and blanks hold no codes: the text is read whole, as it came.)
std::string ClosingCodes(const TParagraphsList& store, std::string_view text, int64_t a, int32_t sIn, int64_t b,
                         int32_t eIn, bool& codes) {
    uint8_t acc = ToggleStaticStyles(0, text, &codes);
    acc = store.ToggleStyles(acc, a, sIn, b, std::min(eIn, store.Length(b)));
    std::string closing;
    for (char c : {fcUnderline, fcItalic, fcBold, fcHighlight, fcAltFont})
        if (acc & FormatCodeBit(c)) closing += c;
    return closing;
}

}  // namespace

bool TParaText::PlanReplacement(TParaNavigator& S, TParaNavigator& E, std::string_view text, bool balancing,
                                TReplacement& r) {
    int64_t s = S.GetOffset();
    const int64_t e = E.GetOffset();
    if (s == e && text.empty()) return false;
    // The inserted text in pieces: each CR (or CR LF) ends one; a lone LF
    // is an ordinary character. The first and the last are kept, those
    // between are walked through (a big edit holds millions) and read
    // again where they lie when the paragraphs are made.
    TPieceWalker walk(text, false);
    std::string_view& first = r.FirstPiece;
    std::string_view& last = r.LastPiece;
    const bool broken = walk.Next(first);
    size_t k = 0;
    if (broken) {
        r.Middle = walk.Rest;
        for (std::string_view piece; walk.Next(piece);) ++k;
        last = walk.Rest;
        r.Middle = r.Middle.substr(0, r.Middle.size() - last.size());
        ++k;
    } else {
        first = text;
    }
    const int64_t a = S.ParagraphIndex(), b = E.ParagraphIndex();
    int32_t sIn = S.OffsetInParagraph();
    const int32_t eIn = E.OffsetInParagraph();
    const int32_t lenB = FStore.Length(b);

    r.TrimMiddle = DiscardTrailingSpaces;
    if (DiscardTrailingSpaces) {
        // Blanks that would end a paragraph go: those the pieces end with,
        // and those before the start when blanks alone come there.
        const bool endAtParaEnd = eIn == lenB;
        const bool blankFirst = std::all_of(first.begin(), first.end(), IsBlank);
        if ((k >= 1 || endAtParaEnd) && blankFirst) {
            std::string_view ta = FStore.Text(a);
            const int32_t was = sIn;
            while (sIn > 0 && IsBlank(ta[size_t(sIn - 1)])) --sIn;
            if (sIn != was) {
                s -= was - sIn;
                S.SetOffset(s);
            }
        }
        auto trim = [](std::string_view& piece) {
            while (!piece.empty() && IsBlank(piece.back())) piece.remove_suffix(1);
        };
        if (k >= 1 || endAtParaEnd) trim(first);
        if (k >= 1 && endAtParaEnd) trim(last);
        if (s == e && k == 0 && first.empty()) return false;
    }

    // Codes left open by the inserted or the deleted text are closed, so
    // the style after the edit stays what it was.
    r.Codes = StaticFormat;
    if (StaticFormat && !balancing) {
        r.Codes = false;
        r.Closing = ClosingCodes(FStore, text, a, sIn, b, eIn, r.Codes);
    }
    // What the pieces between hold, as they will be put in.
    int64_t longest = 0;
    r.MiddleBytes = 0;
    if (k > 1) {
        TPieceWalker middle(r.Middle, r.TrimMiddle);
        for (std::string_view piece; middle.Next(piece);) {
            r.MiddleBytes += piece.size();
            longest = std::max(longest, int64_t(piece.size()));
        }
    }
    const std::string_view& lastPiece = k > 0 ? last : first;
    int64_t inserted = 2 * int64_t(k) + int64_t(r.Closing.size()) + int64_t(first.size()) + int64_t(r.MiddleBytes) +
                       (k > 0 ? int64_t(last.size()) : 0);

    // Every limit is checked before anything changes.
    const int64_t tailB = lenB - eIn;
    auto tooLong = [](int64_t n) {
        if (n > ParagraphLengthLimit()) throw Exception(STextTooLong);
    };
    if (k == 0) {
        tooLong(sIn + int64_t(first.size()) + int64_t(r.Closing.size()) + tailB);
    } else {
        tooLong(sIn + int64_t(first.size()));
        tooLong(longest);
        tooLong(int64_t(lastPiece.size()) + int64_t(r.Closing.size()) + tailB);
    }

    r.Start = s;
    r.End = e;
    r.Inserted = inserted;
    r.First = a;
    r.Last = b;
    r.Count = int64_t(k) + 1;
    r.StartIn = sIn;
    r.EndIn = eIn;
    r.FirstLength = FStore.Length(a);
    r.StartRecord = S.CurrentAttribute();
    r.EndRecord = E.CurrentAttribute();
    r.StartAttr = S.AttributeIndex();
    r.EndAttr = E.AttributeIndex();
    if (a == b) {
        r.Touched = r.EndAttr > r.StartAttr;
    } else {
        r.Touched = FStore.AttrCount(a) > r.StartAttr || r.EndAttr > 0 || FStore.AnyAttrs(a + 1, b - 1);
    }
    r.LastPrefix = 0;
    r.SkipParse = r.RangeStartMoved = r.RangeMoved = false;
    return true;
}

// ---------------------------------------------------------------- making it

void TParaText::EditInParagraph(TReplacement& r) {
    const int64_t a = r.First;
    std::string ins(r.FirstPiece);
    ins += r.Closing;
    FStore.ReplaceText(a, r.StartIn, r.EndIn - r.StartIn, ins);
    if (FStore.AttrCount(a)) {
        FStore.EraseAttrs(a, r.StartAttr, r.EndAttr);
        FStore.ShiftAttrs(a, r.StartAttr, int32_t(r.CharDelta()));
    }
    r.LastPrefix = r.StartIn + int32_t(ins.size());
}

void TParaText::EditParagraphs(TReplacement& r) {
    const int64_t a = r.First, b = r.Last;
    const size_t k = r.Breaks();
    std::string_view ta = FStore.Text(a), tb = FStore.Text(b);
    // The first new paragraph: what the first kept before the range and
    // the first piece; the last: the last piece and what the last kept
    // after it (one paragraph when the text holds no break). The pieces
    // between go in where they lie.
    TNewParagraph first, lastPara;
    first.Text.reserve(size_t(r.StartIn) + r.FirstPiece.size() + (k ? 0 : r.Closing.size() + tb.size() - size_t(r.EndIn)));
    first.Text.assign(ta.substr(0, size_t(r.StartIn)));
    first.Text += r.FirstPiece;
    first.Style = FStore.Style(a);
    first.State = *FStore.StartState(a);
    for (int32_t i = 0; i < r.StartAttr; ++i) first.Attrs.push_back(FStore.Attr(a, i));
    TNewParagraph& last = k > 0 ? lastPara : first;
    if (k > 0) last.Text.assign(r.LastPiece);
    r.LastPrefix = int32_t(last.Text.size() + r.Closing.size());
    last.Text += r.Closing;
    last.Text += tb.substr(size_t(r.EndIn));
    for (int32_t i = r.EndAttr; i < FStore.AttrCount(b); ++i) {
        TAttributeRecord rec = FStore.Attr(b, i);
        rec.Offset = rec.Offset - r.EndIn + r.LastPrefix;
        last.Attrs.push_back(rec);
    }
    // Later paragraphs start with no attribute in force unless none was at
    // s, and with the style the codes before them leave.
    const TAttributeRecord state = r.StartAttr == 0 ? *FStore.StartState(a) : TAttributeRecord{};
    lastPara.State = state;
    TPieceWalker walk(r.Middle, r.TrimMiddle);
    TMiddleParagraphs middle;
    middle.Texts = &walk;
    middle.Source = r.Middle;
    middle.Count = k > 0 ? k - 1 : 0;
    middle.Bytes = r.MiddleBytes;
    middle.Codes = r.Codes;
    middle.State = state;
    FStore.ReplaceParagraphs(a, b, first, middle, StaticFormat, k > 0 ? &lastPara : nullptr);
}

void TParaText::MovePositions(const TReplacement& r, const TParaNavigator& S, const TParaNavigator& E) {
    // Positions inside the replaced range go to its start; those after it
    // stay on their characters.
    const int64_t s = r.Start, e = r.End, a = r.First, b = r.Last;
    const int64_t delta = r.CharDelta(), dp = r.ParagraphDelta();
    for (TParaNavigator* p : FPositions) {
        if (p == &S || p == &E) continue;
        const int64_t o = p->FOffset;
        if (o >= s && o <= e) {
            p->Place(s, a, r.StartIn, r.StartAttr, pnUnknown);
        } else if (o > e) {
            p->FOffset = o + delta;
            if (!p->FPlaced) continue;
            if (p->FPara > b) {
                p->FPara += dp;
            } else {
                p->FPara = a + int64_t(r.Breaks());
                if (p->FInPara != pnUnknown) p->FInPara = p->FInPara - r.EndIn + r.LastPrefix;
                p->FAttr = pnUnknown;
                p->FLine = pnUnknown;
            }
        } else if (p->FPlaced && p->FPara == a) {
            // Its paragraph's lines are laid out again.
            p->FLine = pnUnknown;
        }
    }
}

void TParaText::ApplyReplacement(TReplacement& r, TParaNavigator& S, TParaNavigator& E) {
    RecordUndo(r.Start, r.End, r.Inserted);
    if (r.First == r.Last && r.Breaks() == 0) EditInParagraph(r);
    else EditParagraphs(r);
    MovePositions(r, S, E);
    S.Place(r.Start, r.First, r.StartIn, r.StartAttr, pnUnknown);
    E.Place(r.Caret(), r.First + int64_t(r.Breaks()), r.LastPrefix, pnUnknown, pnUnknown);
}

// ---------------------------------------------------------------- mending the attributes

void TParaText::RepairAttributes(TReplacement& r, TParaNavigator& S, TParaNavigator& E, TParaNavigator& rangeStart,
                                 TParaNavigator& rangeEnd) {
    TParaNavigator work(this);
    const TAttributeRecord& rs = r.StartRecord;
    const TAttributeRecord& re = r.EndRecord;
    // Back over the opening keys the edit reached into.
    auto walkStartBack = [&] {
        bool moved = false;
        while (true) {
            work.Assign(rangeStart);
            if (!work.PreviousAttribute(0)) break;
            const TAttributeRecord& rec = FStore.Attr(work.ParagraphIndex(), work.AttributeIndex());
            if (rangeStart.GetOffset() - work.GetOffset() > rec.OpenLength) break;
            rangeStart.Assign(work);
            moved = true;
        }
        if (moved) r.RangeStartMoved = true;
        return moved;
    };
    // On over the closing key the edit reached into.
    auto walkEndForward = [&](const TAttributeRecord& rec) {
        if (!(rec.Style & stKeyed)) return false;
        work.Assign(rangeEnd);
        if (!work.NextAttribute(rangeEnd.GetOffset() + rec.CloseLength)) return false;
        rangeEnd.Assign(work);
        return true;
    };
    auto toNeighbours = [&] {
        rangeStart.PreviousAttribute(0);
        rangeEnd.NextAttribute(CharCount());
    };
    if (r.Touched) {
        if (PlainDynamic(rs)) {
            TAttributeRecord plain = rs;
            plain.Style = 0;
            S.InsertAttribute(plain);
        } else if (ViaInterface(rs)) {
            toNeighbours();
        } else if (ContextRecord(rs)) {
            walkStartBack();
        }
        if (PlainDynamic(re)) E.InsertAttribute(re);
        else walkEndForward(re);
    } else if (rs.Style & stDynamic) {
        if (PlainDynamic(rs)) {
            r.SkipParse = true;
        } else if (ViaInterface(rs)) {
            toNeighbours();
        } else if (ContextRecord(rs)) {
            bool moved = walkStartBack();
            moved = walkEndForward(re) || moved;
            if (moved) r.RangeMoved = true;
        }
    }
}

// ---------------------------------------------------------------- the one road

bool TParaText::Replace(TParaNavigator& S, TParaNavigator& E, std::string_view text, bool balancing) {
    TParaNavigator* lo = &S;
    TParaNavigator* hi = &E;
    if (hi->GetOffset() < lo->GetOffset()) std::swap(lo, hi);
    // An end on the second half of a break goes to the break's edge: the
    // start before it, the end (of a range) past it.
    auto onSecondHalf = [this](TParaNavigator& n) {
        return n.OffsetInParagraph() > FStore.Length(n.ParagraphIndex());
    };
    const bool empty = lo->GetOffset() == hi->GetOffset();
    if (onSecondHalf(*lo)) lo->SetOffset(lo->GetOffset() - 1);
    if (empty) hi->Assign(*lo);
    else if (onSecondHalf(*hi)) hi->SetOffset(hi->GetOffset() + 1);
    TReplacement r;
    if (!PlanReplacement(*lo, *hi, text, balancing, r)) return false;
    if (r.First <= LastHighlighted) LastHighlighted = r.First - 1;
    ApplyReplacement(r, *lo, *hi);
    FRangeStart->Assign(*lo);
    FRangeEnd->Assign(*hi);
    RepairAttributes(r, *lo, *hi, *FRangeStart, *FRangeEnd);
    if (FObserver) {
        FObserver->Replaced(r, *lo, *hi, *FRangeStart, *FRangeEnd);
    } else if (!r.SkipParse) {
        const int64_t rs = FRangeStart->ParagraphIndex();
        ColourEdit(r, *FRangeStart, r.RangeStartMoved ? std::min(rs, r.First) : r.First);
    }
    lo->SetOffset(r.Caret());
    hi->Assign(*lo);
    FRangeStart->SetOffset(0);
    FRangeEnd->SetOffset(0);
    return true;
}

void TParaText::ColourEdit(const TReplacement& r, TParaNavigator& rangeStart, int64_t firstChanged) {
    // The first changed paragraph is coloured at once when it was coloured
    // before; the rest is left to the background (or CatchUpColours).
    const int64_t p = std::clamp<int64_t>(firstChanged, 0, FStore.Count() - 1);
    if (!(FStore.Flags(p) & (pfStartStopApplied | pfKeywordsApplied))) return;
    const int64_t a = std::min(rangeStart.ParagraphIndex(), p);
    ColourParagraphs(a, std::max(p, r.First));
}
