// Construction, the selection, and the one operation every edit goes
// through: replacing the selection.
#include <algorithm>

#include "editor/ParaMemo.h"

TParaMemo::TParaMemo(TComponent* owner) : TCustomControl(owner) {
    for (auto& p : FOwnPositions) p = std::make_unique<TParaNavigator>(this);
    FTopPos = FOwnPositions[0].get();
    FSelStartPos = FOwnPositions[1].get();
    FSelEndPos = FOwnPositions[2].get();
    FFormatPos = FOwnPositions[3].get();
    FPaintPos = FOwnPositions[4].get();
    FWork1 = FOwnPositions[5].get();
    FWork2 = FOwnPositions[6].get();
    FRangeStart = FOwnPositions[7].get();
    FRangeEnd = FOwnPositions[8].get();
    FCaret = FSelStartPos;

    FControlStyle = csCaptureMouse | csClickEvents | csDoubleClicks;
    FEndOfTextMark.SetColor(clRed);
    FSpecUnderline.SetColor(clRed);
    FEndOfTextMark.OnChange = [this](TObject*) { Invalidate(); };
    FSpecUnderline.OnChange = [this](TObject*) { Invalidate(); };
    FBackgroundBmp.OnChange = [this](TObject*) { Invalidate(); };
    FAltFont.OnChange = [this](TObject*) { ReformatAndRepaint(); };

    MakeEmptyText();
    FChgFirstPara = FStore.Count();
    FChgFirstLine = FStore.LineCount();
    FBgFirst = FStore.Count();
    FBgLast = -1;

    FCursor = crIBeam;
    FColor = clWindow;
    FParentColor = false;
    FTabStop = true;
    SetBounds(0, 0, 100, 60);
    Perform(CM_FONTCHANGED);
}

TParaMemo::~TParaMemo() {
    *FAlive = false;
    FComponentState |= csDestroying;
    DestroyHandle();
    ClearText();
    for (auto& p : FOwnPositions) p.reset();
    // Positions made by others outlive the control; they only lose it.
    for (TParaNavigator* p : FPositions) p->FMemo = nullptr;
    FPositions.clear();
}

// ---------------------------------------------------------------- selection

int64_t TParaMemo::GetSelStart() const { return FCaret->GetOffset(); }

namespace {

// An offset on the second half of a paragraph break moves to one of the
// break's edges: up (past the break) or down (before it).
int64_t BreakEdge(const TParagraphsList& s, int64_t offset, bool up) {
    if (s.Count() == 0) return 0;
    offset = std::clamp<int64_t>(offset, 0, s.CharCount());
    int64_t p = s.IndexOfOffset(offset);
    int64_t end = s.Start(p) + s.Length(p);
    if (offset == end + 1) return up ? end + 2 : end;
    return offset;
}

}  // namespace

void TParaMemo::SetSelStart(int64_t offset) {
    offset = BreakEdge(FStore, offset, false);
    FSelLength = 0;
    FVirtualSpaces = 0;
    FDesiredX = INT32_MIN;
    FSelStartPos->SetOffset(offset);
    FSelEndPos->Assign(*FSelStartPos);
    FCaret = FSelStartPos;
    FBreakTyping = true;
    if (HandleAllocated()) UpdateCaret();
}

void TParaMemo::SetSelLength(int64_t length) {
    if (length == FSelLength) return;
    int64_t c = FCaret->GetOffset();
    if (c + length < 0) length = -c;
    if (c + length > GetCharCount()) length = GetCharCount() - c;
    TParaNavigator* other = FSelLength < 1 ? FSelStartPos : FSelEndPos;
    int64_t oldOther = other->DisplayLine();
    if (length < 1) {
        FSelEndPos->SetOffset(c);
        FSelStartPos->SetOffset(BreakEdge(FStore, c + length, false));
        FCaret = FSelEndPos;
        FSelLength = FSelStartPos->GetOffset() - c;
    } else {
        FSelStartPos->SetOffset(c);
        FSelEndPos->SetOffset(BreakEdge(FStore, c + length, true));
        FCaret = FSelStartPos;
        FSelLength = FSelEndPos->GetOffset() - c;
    }
    FBreakTyping = true;
    if (!FBusy && HandleAllocated()) {
        TParaNavigator* now = FSelLength < 1 ? FSelStartPos : FSelEndPos;
        InvalidateLines(oldOther, now->DisplayLine());
    }
}

void TParaMemo::NormaliseSelection() {
    int64_t s = FSelStartPos->GetOffset(), e = FSelEndPos->GetOffset();
    int64_t ns = BreakEdge(FStore, s, false);
    int64_t ne = s == e ? ns : BreakEdge(FStore, e, true);
    if (ns != s) FSelStartPos->SetOffset(ns);
    if (ne != e) FSelEndPos->SetOffset(ne);
    if (ns != s || ne != e) FSelLength = FCaret == FSelStartPos ? ne - ns : ns - ne;
}

std::string TParaMemo::GetSelText() {
    if (FSelLength == 0) return "";
    return GetTextRange(FSelStartPos->GetOffset(), FSelEndPos->GetOffset());
}

int64_t TParaMemo::GetSelLine() { return FCaret->DisplayLine(); }

int32_t TParaMemo::GetSelCol() { return FCaret->Column() + FVirtualSpaces; }

void TParaMemo::EndUpdate() {
    if (FUpdateLock <= 0) return;
    if (--FUpdateLock == 0) PostEditUpdate();
}

// ---------------------------------------------------------------- replacing

void TParaMemo::OpenChange(int64_t a, int64_t b, int32_t lineOfA) {
    if (FChgLastPara < 0) {
        FChgFirstPara = FStore.Count();
        FChgFirstLine = FStore.LineCount();
    }
    if (a <= FChgFirstPara) {
        FChgFirstPara = a;
        FChgFirstLine = std::min(FChgFirstLine, FStore.FirstLine(a) + lineOfA);
    }
    FChgLastPara = std::max(FChgLastPara, b);
    if (a <= FLastHighlighted) FLastHighlighted = a - 1;
    // Start/stop keys are caught up again from the changed paragraph on.
    if (a <= FLastCaughtUp) FLastCaughtUp = a - 1;
    FSamePara = false;
}

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool PlainDynamic(const TAttributeRecord& r) { return (r.Style & stDynamic) && !(r.Style & stKeyed); }
bool ViaInterface(const TAttributeRecord& r) { return (r.Style & stKeyed) && r.Depth == -1; }
bool ContextRecord(const TAttributeRecord& r) {
    return (r.Style & (stKeyed | stDynamic)) == (stKeyed | stDynamic) && r.Depth >= 0;
}

}  // namespace

void TParaMemo::ReplaceSelection(std::string_view text) {
    NormaliseSelection();
    TParaNavigator& S = *FSelStartPos;
    TParaNavigator& E = *FSelEndPos;
    int64_t s = S.GetOffset(), e = E.GetOffset();
    if (s == e && text.empty()) return;

    // The inserted text in pieces: each CR (or CR LF) ends one; a lone LF
    // is an ordinary character.
    std::vector<std::string_view> pieces;
    {
        size_t from = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] != '\r') continue;
            pieces.push_back(text.substr(from, i - from));
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            from = i + 1;
        }
        pieces.push_back(text.substr(from));
    }
    const size_t k = pieces.size() - 1;
    const int64_t a = S.ParagraphIndex(), b = E.ParagraphIndex();
    int32_t sIn = S.OffsetInParagraph();
    const int32_t eIn = E.OffsetInParagraph();
    const int32_t lenB = FStore.Length(b);

    if (HasOption(pmoDiscardTrailingSpaces)) {
        bool endAtParaEnd = eIn == lenB;
        bool blankFirst = std::all_of(pieces[0].begin(), pieces[0].end(), IsBlank);
        if ((k >= 1 || endAtParaEnd) && blankFirst) {
            std::string_view ta = FStore.Text(a);
            int32_t from = sIn;
            while (sIn > 0 && IsBlank(ta[size_t(sIn - 1)])) --sIn;
            if (sIn != from) {
                s -= from - sIn;
                S.SetOffset(s);
            }
        }
        for (size_t i = 0; i <= k; ++i)
            if (i < k || endAtParaEnd)
                while (!pieces[i].empty() && IsBlank(pieces[i].back())) pieces[i].remove_suffix(1);
        if (s == e && k == 0 && pieces[0].empty()) return;
    }

    // Codes left open by the inserted or the deleted text are closed, so
    // the style after the edit stays what it was.
    std::string closing;
    if (FStaticFormat) {
        uint8_t acc = 0;
        for (std::string_view piece : pieces)
            for (char c : piece) acc = ToggleStaticStyle(acc, c);
        for (int64_t p = a; p <= b; ++p) {
            std::string_view t = FStore.Text(p);
            size_t from = p == a ? size_t(sIn) : 0, to = p == b ? size_t(eIn) : t.size();
            for (size_t i = from; i < to; ++i) acc = ToggleStaticStyle(acc, t[i]);
        }
        if (!FBalancing)
            for (char c : {fcUnderline, fcItalic, fcBold, fcHighlight, fcAltFont})
                if (acc & FormatCodeBit(c)) closing += c;
    }
    int64_t inserted = 2 * int64_t(k) + int64_t(closing.size());
    for (std::string_view piece : pieces) inserted += int64_t(piece.size());

    // Every limit is checked before anything changes.
    const int64_t tailB = lenB - eIn;
    auto tooLong = [](int64_t n) {
        if (n > ParagraphLengthLimit()) throw Exception(STextTooLong);
    };
    if (k == 0) {
        tooLong(sIn + int64_t(pieces[0].size()) + int64_t(closing.size()) + tailB);
    } else {
        tooLong(sIn + int64_t(pieces[0].size()));
        for (size_t i = 1; i < k; ++i) tooLong(int64_t(pieces[i].size()));
        tooLong(int64_t(pieces[k].size()) + int64_t(closing.size()) + tailB);
    }

    const int32_t lineS = S.LineIndex(), lineE = E.LineIndex();
    const int64_t dispS = S.DisplayLine(), dispE = E.DisplayLine();
    FVirtualSpaces = 0;
    FDesiredX = INT32_MIN;
    OpenChange(a, b, lineS);
    FModified = true;
    const TAttributeRecord rs = S.CurrentAttribute();
    const TAttributeRecord re = E.CurrentAttribute();
    FSavedState = re;
    if (FWidestLine >= dispS && FWidestLine <= dispE) FWidestLine = -1;
    const int32_t idxS = S.AttributeIndex(), idxE = E.AttributeIndex();
    bool touched;
    if (a == b) {
        touched = idxE > idxS;
    } else {
        touched = FStore.AttrCount(a) > idxS || idxE > 0;
        for (int64_t p = a + 1; !touched && p < b; ++p) touched = FStore.AttrCount(p) > 0;
    }
    RecordUndo(s, e, inserted);

    const int64_t linesBefore = FStore.LineCount();
    const int64_t delta = inserted - (e - s);
    const int64_t dp = int64_t(k) - (b - a);
    int32_t lastPrefix;  // where the old text after e starts in paragraph a + k
    if (a == b && k == 0) {
        std::string ins(pieces[0]);
        ins += closing;
        // The lines as they were (a paragraph's only line ends with its
        // text, so it is read before the text changes).
        int32_t n = FStore.LineCount(a);
        std::vector<TLineRecord> lines(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i) lines[size_t(i)] = FStore.Line(a, i);
        FStore.ReplaceText(a, sIn, eIn - sIn, ins);
        if (FStore.AttrCount(a)) {
            auto& at = FStore.Attrs(a);
            at.erase(at.begin() + idxS, at.begin() + idxE);
            for (size_t i = size_t(idxS); i < at.size(); ++i) at[i].Offset = int32_t(at[i].Offset + delta);
        }
        // The lines keep their places so that breaking can start at the
        // changed line.
        const int32_t newEnd = sIn + int32_t(ins.size());
        if (lineS == lineE) {
            lines[size_t(lineS)].End = int32_t(lines[size_t(lineS)].End + delta);
        } else {
            lines[size_t(lineS)].End = newEnd;
            for (int32_t i = lineS + 1; i < lineE; ++i) lines[size_t(i)].Start = lines[size_t(i)].End = newEnd;
            lines[size_t(lineE)].Start = newEnd;
            lines[size_t(lineE)].End = int32_t(lines[size_t(lineE)].End + delta);
        }
        for (int32_t i = lineE + 1; i < n; ++i) {
            TLineRecord& l = lines[size_t(i)];
            l.Start = int32_t(l.Start + delta);
            l.End = int32_t(l.End + delta);
            l.StretchStart = int32_t(l.StretchStart + delta);
        }
        for (auto& l : lines) l.StretchStart = std::clamp(l.StretchStart, l.Start, l.End);
        FStore.SetLines(a, lines);
        if (FUpdateLock == 0) FSamePara = true;
        if (touched) {
            FStore.ResetLines(a, lines[0].Style);
            FSamePara = false;
        }
        lastPrefix = newEnd;
    } else {
        std::vector<TNewParagraph> paras(k + 1);
        std::string_view ta = FStore.Text(a), tb = FStore.Text(b);
        const uint8_t style0 = FStore.Line(a, 0).Style;
        paras[0].Text.assign(ta.substr(0, size_t(sIn)));
        paras[0].Text += pieces[0];
        paras[0].Style = style0;
        paras[0].State = FStore.StartState(a);
        for (int32_t i = 0; i < idxS; ++i) paras[0].Attrs.push_back(FStore.Attr(a, i));
        TNewParagraph& last = paras[k];
        if (k > 0) {
            for (size_t i = 1; i < k; ++i) paras[i].Text.assign(pieces[i]);
            last.Text.assign(pieces[k]);
        }
        lastPrefix = int32_t(last.Text.size() + closing.size());
        last.Text += closing;
        last.Text += tb.substr(size_t(eIn));
        for (int32_t i = idxE; i < FStore.AttrCount(b); ++i) {
            TAttributeRecord r = FStore.Attr(b, i);
            r.Offset = r.Offset - eIn + lastPrefix;
            last.Attrs.push_back(r);
        }
        if (k > 0) {
            // Later paragraphs start with the style the codes before them
            // leave, and with no attribute in force unless none was at s.
            TAttributeRecord* state = idxS == 0 ? FStore.StartState(a) : NewState();
            uint8_t style = style0;
            for (size_t i = 1; i <= k; ++i) {
                for (char c : paras[i - 1].Text) style = ToggleStaticStyle(style, c);
                paras[i].Style = FStaticFormat ? style : 0;
                paras[i].State = state;
            }
        }
        FStore.ReplaceParagraphs(a, b, paras);
    }
    const int64_t lineDelta = FStore.LineCount() - linesBefore;
    FChgLineDelta += lineDelta;
    FChgLastPara += dp;
    if (FWidestLine > dispE) FWidestLine += lineDelta;
    if (FBgFirst > a) FBgFirst = FBgFirst > b ? FBgFirst + dp : a;
    if (FBgLast > b) FBgLast += dp;
    else if (FBgLast >= a) FBgLast = a + int64_t(k);

    // Positions inside the replaced range go to its start; those after it
    // stay on their characters.
    const bool linesOfAChanged = !(a == b && k == 0) || touched;
    for (TParaNavigator* p : FPositions) {
        if (p == &S || p == &E) continue;
        int64_t o = p->FOffset;
        if (o >= s && o <= e) {
            p->FOffset = s;
            p->FPara = a;
            p->FInPara = sIn;
            p->FAttr = idxS;
            p->FLine = pnUnknown;
            p->FPlaced = true;
        } else if (o > e) {
            p->FOffset = o + delta;
            if (!p->FPlaced) continue;
            if (p->FPara > b) {
                p->FPara += dp;
            } else {
                p->FPara = a + int64_t(k);
                if (p->FInPara != pnUnknown) p->FInPara = p->FInPara - eIn + lastPrefix;
                p->FAttr = pnUnknown;
                p->FLine = pnUnknown;
            }
        } else if (p->FPlaced && p->FPara == a && linesOfAChanged) {
            p->FLine = pnUnknown;
        }
    }
    S.FOffset = s;
    S.FPara = a;
    S.FInPara = sIn;
    S.FAttr = idxS;
    S.FPlaced = true;
    S.FLine = linesOfAChanged ? pnUnknown : lineS;
    const int64_t caret = s + inserted;
    E.FOffset = caret;
    E.FPara = a + int64_t(k);
    E.FInPara = lastPrefix;
    E.FAttr = pnUnknown;
    E.FLine = pnUnknown;
    E.FPlaced = true;

    // Attribute repair: the range handed to the highlighter grows over
    // every key the edit touched.
    FRangeStart->Assign(S);
    FRangeEnd->Assign(E);
    bool skipParse = false;
    auto walkStartBack = [&] {
        bool moved = false;
        while (true) {
            FWork2->Assign(*FRangeStart);
            if (!FWork2->PreviousAttribute(0)) break;
            const TAttributeRecord& r = FStore.Attr(FWork2->ParagraphIndex(), FWork2->FAttr);
            if (FRangeStart->GetOffset() - FWork2->GetOffset() > r.OpenLength) break;
            FRangeStart->Assign(*FWork2);
            moved = true;
        }
        if (moved) {
            int64_t p = FRangeStart->ParagraphIndex();
            if (p < FChgFirstPara) FChgFirstPara = p;
            FChgFirstLine = std::min(FChgFirstLine, FRangeStart->DisplayLine());
        }
        return moved;
    };
    auto walkEndForward = [&](const TAttributeRecord& r) {
        if (!(r.Style & stKeyed)) return false;
        FWork2->Assign(*FRangeEnd);
        if (!FWork2->NextAttribute(FRangeEnd->GetOffset() + r.CloseLength)) return false;
        FSavedState = FStore.Attr(FWork2->ParagraphIndex(), FWork2->FAttr);
        FRangeEnd->Assign(*FWork2);
        return true;
    };
    auto toNeighbours = [&] {
        FRangeStart->PreviousAttribute(0);
        FRangeEnd->NextAttribute(GetCharCount());
    };
    if (touched) {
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
            skipParse = true;
        } else if (ViaInterface(rs)) {
            toNeighbours();
        } else if (ContextRecord(rs)) {
            bool moved = walkStartBack();
            moved = walkEndForward(re) || moved;
            if (moved) FSamePara = false;
        }
    }

    ++FUpdateLock;
    if (!skipParse) {
        if (OnParse) OnParse(this, FRangeStart->GetOffset(), FRangeEnd->GetOffset());
        int64_t p = std::clamp<int64_t>(FChgFirstPara, 0, FStore.Count() - 1);
        if (FUpdateLock == 1) {
            uint8_t flags = FStore.Flags(p);
            FWork1->Assign(*FRangeEnd);
            int64_t paraEnd = FStore.Start(p) + FStore.Length(p);
            if (FWork1->GetOffset() > paraEnd) FWork1->SetOffset(paraEnd);
            if (flags & pfStartStopApplied) HighlightStartStopKeys(*FRangeStart, *FWork1);
            if (flags & pfKeywordsApplied) {
                HighlightKeywords(*FRangeStart, *FWork1);
                FStore.SetFlags(p, FStore.Flags(p) | pfKeywordsApplied);
            }
        } else {
            FStore.SetFlags(p, 0);
            // The range opened by earlier edits of the lock may start
            // before this edit's paragraph: that one is coloured again too.
            FStore.SetFlags(a, 0);
        }
    }

    FVirtualSpaces = 0;
    FSelLength = 0;
    S.SetOffset(caret);
    E.Assign(S);
    FCaret = &S;
    --FUpdateLock;
    if (FUpdateLock > 0) {
        FSamePara = false;
        return;
    }
    PostEditUpdate();
    ScrollInView();
    FSamePara = false;
}

// ---------------------------------------------------------------- bounds and view

void TParaMemo::SetBounds(int left, int top, int width, int height) {
    TCustomControl::SetBounds(left, top, width, height);
    if (!HandleAllocated() || FInSetBounds) return;
    FInSetBounds = true;
    UpdateHRange();
    UpdateScrollBars();
    if (ScrollBarShown(sbHorizontal)) SetScrollPos(sbHorizontal, FScrollX / FHUnit);
    if (ScrollBarShown(sbVertical)) SetScrollPos(sbVertical, int(FScrollY / FVUnit));
    FInSetBounds = false;
}

void TParaMemo::ScrollInView() {
    if (FUpdateLock > 0 || !HandleAllocated() || FLineHeight < 1) return;
    int64_t cp = FCaret->ParagraphIndex();
    if (!(FStore.Flags(cp) & pfFormatted)) FormatParagraphs(cp, cp, false);
    int cw = GetClientWidth(), ch = GetClientHeight();
    int target = FScrollX;
    if (FWordWrap || (FAlignment != taLeftJustify && FScrollX == 0)) {
        target = 0;
    } else {
        int x = OffsetToX(FCaret->ParagraphIndex(), FCaret->LineIndex(), FCaret->Column()) + FVirtualSpaces * FBlankWidth;
        int step = 5 * std::max(1, FAvgCharWidth);
        if (x >= cw) target = FScrollX + ((x - cw) / step + 1) * step;
        else if (x < 0) target = std::max(0, FScrollX + (x / step - 1) * step);
    }
    const int64_t page = FVisibleLines;
    int64_t top = GetTopLine();
    int64_t topPara = FStore.IndexOfLine(top);
    int64_t c = FCaret->DisplayLine();
    bool partialTop = FScrollY % FLineHeight != 0;
    if (top <= c && !(c == top && partialTop)) {
        if (LineToY(c - top) <= ch - FLineHeight) {
            ScrollTo(FScrollY, target);
            return;
        }
        // The lines before the caret on the page must be laid out to know
        // where the caret will stand.
        int64_t from = cp - topPara <= 2 * page ? topPara : std::max<int64_t>(cp - page, 0);
        if (from < cp) FormatParagraphs(std::max<int64_t>(from, std::max<int64_t>(cp - page, 0)), cp - 1, false);
        c = FCaret->DisplayLine();
        int64_t y = HasOption(pmoNoFineScroll) ? (c - page + 2) * FLineHeight : c * FLineHeight + FLineHeight - ch;
        ScrollTo(std::max<int64_t>(y, 0), target);
    } else {
        if (cp + page >= topPara) {
            int64_t to = std::min(topPara, cp + page);
            if (to > cp) FormatParagraphs(cp + 1, to, false);
        }
        c = FCaret->DisplayLine();
        ScrollTo(c * FLineHeight, target);
    }
}
