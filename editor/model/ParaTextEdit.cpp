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

// The inserted text in pieces: each CR (or CR LF) ends one; a lone LF is
// an ordinary character.
void SplitAtBreaks(std::string_view text, std::vector<std::string_view>& pieces) {
    pieces.clear();
    size_t from = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') continue;
        pieces.push_back(text.substr(from, i - from));
        if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        from = i + 1;
    }
    pieces.push_back(text.substr(from));
}

// The codes that close what the inserted pieces and the replaced text
// (paragraphs A at SIn to B at EIn) leave open, in a fixed order.
std::string ClosingCodes(const TParagraphsList& store, const std::vector<std::string_view>& pieces, int64_t a,
                         int32_t sIn, int64_t b, int32_t eIn) {
    uint8_t acc = 0;
    for (std::string_view piece : pieces)
        for (char c : piece) acc = ToggleStaticStyle(acc, c);
    for (int64_t p = a; p <= b; ++p) {
        std::string_view t = store.Text(p);
        const size_t lo = p == a ? size_t(sIn) : 0, hi = p == b ? size_t(eIn) : t.size();
        for (size_t i = lo; i < hi; ++i) acc = ToggleStaticStyle(acc, t[i]);
    }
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
    std::vector<std::string_view>& pieces = r.Pieces;
    SplitAtBreaks(text, pieces);
    const size_t k = pieces.size() - 1;
    const int64_t a = S.ParagraphIndex(), b = E.ParagraphIndex();
    int32_t sIn = S.OffsetInParagraph();
    const int32_t eIn = E.OffsetInParagraph();
    const int32_t lenB = FStore.Length(b);

    if (DiscardTrailingSpaces) {
        // Blanks that would end a paragraph go: those the pieces end with,
        // and those before the start when blanks alone come there.
        const bool endAtParaEnd = eIn == lenB;
        const bool blankFirst = std::all_of(pieces[0].begin(), pieces[0].end(), IsBlank);
        if ((k >= 1 || endAtParaEnd) && blankFirst) {
            std::string_view ta = FStore.Text(a);
            const int32_t was = sIn;
            while (sIn > 0 && IsBlank(ta[size_t(sIn - 1)])) --sIn;
            if (sIn != was) {
                s -= was - sIn;
                S.SetOffset(s);
            }
        }
        for (size_t i = 0; i <= k; ++i)
            if (i < k || endAtParaEnd)
                while (!pieces[i].empty() && IsBlank(pieces[i].back())) pieces[i].remove_suffix(1);
        if (s == e && k == 0 && pieces[0].empty()) return false;
    }

    // Codes left open by the inserted or the deleted text are closed, so
    // the style after the edit stays what it was.
    r.Closing = StaticFormat && !balancing ? ClosingCodes(FStore, pieces, a, sIn, b, eIn) : std::string();
    int64_t inserted = 2 * int64_t(k) + int64_t(r.Closing.size());
    for (std::string_view piece : pieces) inserted += int64_t(piece.size());

    // Every limit is checked before anything changes.
    const int64_t tailB = lenB - eIn;
    auto tooLong = [](int64_t n) {
        if (n > ParagraphLengthLimit()) throw Exception(STextTooLong);
    };
    if (k == 0) {
        tooLong(sIn + int64_t(pieces[0].size()) + int64_t(r.Closing.size()) + tailB);
    } else {
        tooLong(sIn + int64_t(pieces[0].size()));
        for (size_t i = 1; i < k; ++i) tooLong(int64_t(pieces[i].size()));
        tooLong(int64_t(pieces[k].size()) + int64_t(r.Closing.size()) + tailB);
    }

    r.Start = s;
    r.End = e;
    r.Inserted = inserted;
    r.First = a;
    r.Last = b;
    r.Count = int64_t(pieces.size());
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
        r.Touched = FStore.AttrCount(a) > r.StartAttr || r.EndAttr > 0;
        for (int64_t p = a + 1; !r.Touched && p < b; ++p) r.Touched = FStore.AttrCount(p) > 0;
    }
    r.LastPrefix = 0;
    r.SkipParse = r.RangeStartMoved = r.RangeMoved = false;
    return true;
}

// ---------------------------------------------------------------- making it

void TParaText::EditInParagraph(TReplacement& r) {
    const int64_t a = r.First;
    std::string ins(r.Pieces[0]);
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
    std::vector<TNewParagraph> paras(k + 1);
    std::string_view ta = FStore.Text(a), tb = FStore.Text(b);
    const uint8_t style0 = FStore.Style(a);
    paras[0].Text.assign(ta.substr(0, size_t(r.StartIn)));
    paras[0].Text += r.Pieces[0];
    paras[0].Style = style0;
    paras[0].State = *FStore.StartState(a);
    for (int32_t i = 0; i < r.StartAttr; ++i) paras[0].Attrs.push_back(FStore.Attr(a, i));
    TNewParagraph& last = paras[k];
    if (k > 0) {
        for (size_t i = 1; i < k; ++i) paras[i].Text.assign(r.Pieces[i]);
        last.Text.assign(r.Pieces[k]);
    }
    r.LastPrefix = int32_t(last.Text.size() + r.Closing.size());
    last.Text += r.Closing;
    last.Text += tb.substr(size_t(r.EndIn));
    for (int32_t i = r.EndAttr; i < FStore.AttrCount(b); ++i) {
        TAttributeRecord rec = FStore.Attr(b, i);
        rec.Offset = rec.Offset - r.EndIn + r.LastPrefix;
        last.Attrs.push_back(rec);
    }
    if (k > 0) {
        // Later paragraphs start with the style the codes before them
        // leave, and with no attribute in force unless none was at s.
        const TAttributeRecord state = r.StartAttr == 0 ? *FStore.StartState(a) : TAttributeRecord{};
        uint8_t style = style0;
        for (size_t i = 1; i <= k; ++i) {
            for (char c : paras[i - 1].Text) style = ToggleStaticStyle(style, c);
            paras[i].Style = StaticFormat ? style : 0;
            paras[i].State = state;
        }
    }
    FStore.ReplaceParagraphs(a, b, paras);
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
