// Construction, the selection, and the one operation every edit goes
// through: replacing the selection.
#include <algorithm>
#include <utility>

#include "editor/ParaMemo.h"
#include "platform/core/ScopeExit.h"

TParaMemo::TParaMemo(TComponent* owner) : TCustomControl(owner) {
    FText.SetObserver(this);
    for (auto& p : FOwnPositions) p = std::make_unique<TParaNavigator>(&FText, &FLayout);
    FTopPos = FOwnPositions[0].get();
    FSel.Attach(*FOwnPositions[1], *FOwnPositions[2]);
    FFormatPos = FOwnPositions[3].get();
    FPaintPos = FOwnPositions[4].get();
    FWork1 = FOwnPositions[5].get();
    FWork2 = FOwnPositions[6].get();
    FRangeStart = FOwnPositions[7].get();
    FRangeEnd = FOwnPositions[8].get();

    FControlStyle = csCaptureMouse | csClickEvents | csDoubleClicks;
    FProps.EndOfTextMark.SetColor(clRed);
    FProps.SpecUnderline.SetColor(clRed);
    FProps.EndOfTextMark.OnChange = [this](TObject*) { Invalidate(); };
    FProps.SpecUnderline.OnChange = [this](TObject*) { Invalidate(); };
    FProps.BackgroundBmp.OnChange = [this](TObject*) { Invalidate(); };
    FProps.AltFont.OnChange = [this](TObject*) { ReformatAndRepaint(); };

    FChgFirstPara = FStore.Count();
    FChgFirstLine = FLayout.LineCount();
    FPending.First = FStore.Count();
    FPending.Last = -1;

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
    FText.SetObserver(nullptr);
    ClearText();
    // Positions made by others outlive the control; they lose the text
    // when it goes.
    for (auto& p : FOwnPositions) p.reset();
}

// ---------------------------------------------------------------- selection

int64_t TParaMemo::GetSelStart() const { return FSel.Caret().GetOffset(); }

void TParaMemo::SetSelStart(int64_t offset) {
    // The selection it leaves is drawn away too, wherever the caret goes.
    if (!FBusy && HandleAllocated()) RepaintSelection();
    FSel.Collapse(offset);
    FText.BreakTyping();
    if (HandleAllocated()) UpdateCaret();
}

void TParaMemo::SetSelLength(int64_t length) {
    if (length == FSel.Length()) return;
    const int64_t oldOther = FSel.Moving().DisplayLine();
    FSel.SetLength(length, GetCharCount());
    FText.BreakTyping();
    if (!FBusy && HandleAllocated()) InvalidateLines(oldOther, FSel.Moving().DisplayLine());
}

void TParaMemo::NormaliseSelection() { FSel.Normalise(); }

std::string TParaMemo::GetSelText() {
    if (FSel.Length() == 0) return "";
    return GetTextRange(FSel.Start().GetOffset(), FSel.End().GetOffset());
}

int64_t TParaMemo::GetSelLine() { return FSel.Caret().DisplayLine(); }

int32_t TParaMemo::GetSelCol() { return FSel.Caret().Column() + FSel.VirtualSpaces; }

int64_t TParaMemo::CharStartAt(int64_t offset) {
    offset = std::clamp<int64_t>(offset, 0, GetCharCount());
    if (FEncoding != teUtf8 || FStore.Count() == 0) return offset;
    const int64_t p = FStore.IndexOfOffset(offset);
    const std::string_view t = FStore.Text(p);
    const size_t in = size_t(offset - FStore.Start(p));
    if (in >= t.size()) return offset;
    size_t lead = in;
    while (lead > 0 && in - lead < 3 && (static_cast<unsigned char>(t[lead]) & 0xC0) == 0x80) --lead;
    return lead < in && NextCharEnd(t, lead, true) > in ? FStore.Start(p) + int64_t(lead) : offset;
}

int32_t TParaMemo::GetSelCharCol() {
    const int32_t column = FSel.Caret().Column();
    if (FEncoding != teUtf8) return column + FSel.VirtualSpaces;
    const int32_t in = FSel.Caret().OffsetInParagraph();
    std::string_view line = FStore.Text(FSel.Caret().ParagraphIndex()).substr(size_t(in - column), size_t(column));
    int32_t n = 0;
    for (size_t at = 0; at < line.size(); at = NextCharEnd(line, at, true)) ++n;
    return n + FSel.VirtualSpaces;
}

void TParaMemo::EndUpdate() {
    if (FUpdateLock <= 0) return;
    if (--FUpdateLock == 0) PostEditUpdate();
    DrawHeldBack();
}

// ---------------------------------------------------------------- replacing

void TParaMemo::OpenChange(int64_t a, int64_t b, int32_t lineOfA) {
    if (FChgLastPara < 0) {
        FChgFirstPara = FStore.Count();
        FChgFirstLine = FLayout.LineCount();
    }
    if (a <= FChgFirstPara) {
        FChgFirstPara = a;
        FChgFirstLine = std::min(FChgFirstLine, FLayout.FirstLine(a) + lineOfA);
    }
    FChgLastPara = std::max(FChgLastPara, b);
    if (a <= FText.LastHighlighted) FText.LastHighlighted = a - 1;
    // Start/stop keys are caught up again from the changed paragraph on.
    if (a <= FLastCaughtUp) FLastCaughtUp = a - 1;
    FSamePara = false;
}

void TParaMemo::ReplaceSelection(std::string_view text) {
    // Only typing merges with the typing before it; whatever else is put
    // in (a paste, a template, a command's text) is undone alone, and the
    // typing after it starts a step of its own.
    const bool typing = std::exchange(FTyping, false);
    if (!typing) FText.BreakTyping();
    {
        // Nothing the edit's events do paints the text before it is whole.
        TPaintLater editing;
        NormaliseSelection();
        // The text tells what changed (Replaced below).
        FText.Replace(FSel.Start(), FSel.End(), text, FBalancing);
    }
    if (!typing) FText.BreakTyping();
}

void TParaMemo::Replaced(const TReplacement& r, TParaNavigator& S, TParaNavigator& E, TParaNavigator& rangeStart,
                         TParaNavigator& rangeEnd) {
    // The lines follow the paragraphs first: what else follows reads them.
    const TParaLayout::TEdited lines = FLayout.Apply(r);
    if (r.Kind == TChange::Load && FReadLines) {
        // A structure read with its lines.
        for (int64_t p = 0; p < FLayout.Count() && p < int64_t(FReadLines->size()); ++p) {
            FLayout.SetLines(p, (*FReadLines)[size_t(p)]);
            FLayout.SetFormatted(p, FReadLinesLaidOut);
        }
        FReadLines = nullptr;
    }
    if (r.Kind != TChange::Edit) {
        WholeReplaced(r);
        return;
    }
    // The pending change grows over the edit (the paragraphs before it
    // did not move), and the layout's ranges follow the paragraphs.
    FSel.VirtualSpaces = 0;
    FSel.DesiredX = INT32_MIN;
    OpenChange(r.First, r.Last, lines.StartLine);
    FModified = true;
    if (FWidest.Line >= lines.StartDisplay && FWidest.Line <= lines.EndDisplay) FWidest.Line = -1;
    const int64_t a = r.First, b = r.Last, dp = r.ParagraphDelta();
    // A one-paragraph edit that kept the paragraph's lines is broken into
    // lines again from the changed line only.
    if (lines.LinesKept && FUpdateLock == 0) FSamePara = true;
    FChgLineDelta += lines.LineDelta;
    FChgLastPara += dp;
    if (FWidest.Line > lines.EndDisplay) FWidest.Line += lines.LineDelta;
    FPending.Replaced(a, b, dp, a + int64_t(r.Breaks()));

    FRangeStart->Assign(rangeStart);
    FRangeEnd->Assign(rangeEnd);
    if (r.RangeStartMoved) {
        // An opening key the edit reached into is coloured again, and the
        // lines from it laid out again.
        const int64_t p = FRangeStart->ParagraphIndex();
        if (p < FChgFirstPara) FChgFirstPara = p;
        FChgFirstLine = std::min(FChgFirstLine, FRangeStart->DisplayLine());
    }
    if (r.RangeMoved) FSamePara = false;
    {
        ++FUpdateLock;
        TScopeExit unlock([this] {
            --FUpdateLock;
            DrawHeldBack();
        });
        if (!r.SkipParse) {
            if (OnParse) OnParse(this, FRangeStart->GetOffset(), FRangeEnd->GetOffset());
            if (FUpdateLock == 1) {
                FText.ColourEdit(r, *FRangeStart, FChgFirstPara);
            } else {
                const int64_t p = std::clamp<int64_t>(FChgFirstPara, 0, FStore.Count() - 1);
                FStore.SetFlags(p, 0);
                FLayout.SetFormatted(p, false);
                // The range opened by earlier edits of the lock may start
                // before this edit's paragraph: that one is coloured again
                // too.
                FStore.SetFlags(r.First, 0);
                FLayout.SetFormatted(r.First, false);
            }
        }
        S.SetOffset(r.Caret());
        E.Assign(S);
        FSel.CollapseTo(S);
    }
    FRangeStart->SetOffset(0);
    FRangeEnd->SetOffset(0);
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
    if (ScrollBarShown(sbHorizontal)) SetScrollPos(sbHorizontal, FView.X / FView.HUnit);
    if (ScrollBarShown(sbVertical)) SetScrollPos(sbVertical, int(FView.Y / FView.VUnit));
    FInSetBounds = false;
}

void TParaMemo::ScrollInView() {
    if (FUpdateLock > 0 || !HandleAllocated() || FMetrics.LineHeight < 1) return;
    int64_t cp = FSel.Caret().ParagraphIndex();
    if (!FLayout.Formatted(cp)) FormatParagraphs(cp, cp, false);
    int cw = GetClientWidth(), ch = GetClientHeight();
    int target = FView.X;
    if (FProps.WordWrap || (FProps.Alignment != taLeftJustify && FView.X == 0)) {
        target = 0;
    } else {
        int x = OffsetToX(FSel.Caret().ParagraphIndex(), FSel.Caret().LineIndex(), FSel.Caret().Column()) + FSel.VirtualSpaces * FMetrics.BlankWidth;
        int step = 5 * std::max(1, FMetrics.AvgCharWidth);
        if (x >= cw) target = FView.X + ((x - cw) / step + 1) * step;
        else if (x < 0) target = std::max(0, FView.X + (x / step - 1) * step);
    }
    const int64_t page = FView.VisibleLines;
    int64_t top = GetTopLine();
    int64_t topPara = FLayout.IndexOfLine(top);
    int64_t c = FSel.Caret().DisplayLine();
    bool partialTop = FView.Y % FMetrics.LineHeight != 0;
    if (top <= c && !(c == top && partialTop)) {
        if (LineToY(c - top) <= ch - FMetrics.LineHeight) {
            ScrollTo(FView.Y, target);
            return;
        }
        // The lines before the caret on the page must be laid out to know
        // where the caret will stand.
        int64_t from = cp - topPara <= 2 * page ? topPara : std::max<int64_t>(cp - page, 0);
        if (from < cp) FormatParagraphs(std::max<int64_t>(from, std::max<int64_t>(cp - page, 0)), cp - 1, false);
        c = FSel.Caret().DisplayLine();
        int64_t y = HasOption(pmoNoFineScroll) ? (c - page + 2) * FMetrics.LineHeight : c * FMetrics.LineHeight + FMetrics.LineHeight - ch;
        ScrollTo(std::max<int64_t>(y, 0), target);
    } else {
        if (cp + page >= topPara) {
            int64_t to = std::min(topPara, cp + page);
            if (to > cp) FormatParagraphs(cp + 1, to, false);
        }
        c = FSel.Caret().DisplayLine();
        ScrollTo(c * FMetrics.LineHeight, target);
    }
}
