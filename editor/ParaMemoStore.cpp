// Whole-text operations of the control: reading a whole text in, replacing
// it as one edit (the text tells the control of either as of any edit),
// and reading it out.
#include <algorithm>
#include <cstring>
#include <optional>

#include "editor/ParaMemo.h"
#include "platform/ui/Application.h"

void TParaMemo::ClearText() { FText.Clear(); }

void TParaMemo::SetEncoding(TTextEncoding e) {
    if (e == FEncoding) return;
    FEncoding = e;
    FText.Utf8 = e == teUtf8;
    GetCanvas().SetEncoding(e);
    if (FPainter.OutputCanvas()) FPainter.OutputCanvas()->SetEncoding(e);
    ReformatAndRepaint();
}

// ---------------------------------------------------------------- reading out

std::string TParaMemo::GetTextBuf() { return FText.GetTextRange(0, GetCharCount()); }

std::string TParaMemo::GetTextBuf(int64_t bufSize) {
    if (bufSize < 2) return "";
    return FText.GetTextRange(0, std::min(bufSize - 1, GetCharCount()));
}

std::string TParaMemo::GetTextRange(int64_t start, int64_t stop) { return FText.GetTextRange(start, stop); }

// ---------------------------------------------------------------- reading in

void TParaMemo::SetTextBuf(std::string_view text) {
    if (text.empty() && GetCharCount() == 0) return;
    LoadBytes(nullptr, text);
}

void TParaMemo::LoadFromStream(TStream& stream) { LoadBytes(&stream, {}); }

void TParaMemo::LoadBytes(TStream* stream, std::string_view text) {
    TParagraphsList fresh;
    uint64_t lastReport = GetTickCount64();
    const bool utf8 = FText.Read(fresh, stream, text, false, FProps.NullReplacement, [&](int64_t done, int64_t total) {
        if (!OnProgress || GetTickCount64() - lastReport <= 300) return;
        FBackground.SetProgress(total > 0 ? int(std::min<int64_t>(99, done * 100 / total)) : 0);
        OnProgress(this);
        lastReport = GetTickCount64();
    });
    // The text tells what changed (WholeReplaced below).
    FText.Load(fresh, utf8);
}

// ---------------------------------------------------------------- replacing the whole text

void TParaMemo::ReplaceAllText(std::string_view text) { FText.ReplaceAll(text); }

void TParaMemo::WholeReplaced(const TReplacement& r) {
    // A new text (a load) starts at its top; one that replaced the text as
    // an edit keeps the caret where the text put it, on its paragraph and
    // column, and the view where it was.
    const bool load = r.Kind == TChange::Load;
    std::optional<TPaintLater> editing;
    if (!load) editing.emplace();
    TParaNavigator* caret = &FSel.Caret();
    StartAfresh(FText.LastHighlighted, 0);
    FSel.Start().Assign(*caret);
    FSel.End().Assign(*caret);
    const int64_t count = FStore.Count();
    if (load) {
        FPending.First = count;
        FPending.Last = -1;
        FView.X = 0;
        FView.Y = 0;
    } else {
        FPending.First = 0;
        FPending.Last = count - 1;
        const int lh = std::max(1, FMetrics.LineHeight);
        FView.Y = std::clamp<int64_t>(FView.Y, 0, std::max<int64_t>(FLayout.LineCount() - 1, 0) * lh);
    }
    FTopPos->SetLine(GetTopLine());
    ++FUpdateLock;
    if (OnParse) OnParse(this, 0, GetCharCount());
    --FUpdateLock;
    DrawHeldBack();
    if (load) {
        FBackground.SetProgress(100);
        if (OnProgress) OnProgress(this);
    }
    if (FUpdateLock > 0) {
        FChgFirstPara = 0;
        FChgFirstLine = 0;
        FChgLastPara = count - 1;
        if (load && HandleAllocated()) SetScrollPos(sbVertical, 0);
    }
    Invalidate();
    if (HandleAllocated() && FUpdateLock == 0) {
        int width = GetClientWidth();
        UpdateScrollBars();
        // A change of the client area has laid everything out already. A
        // text replaced as an edit is painted first, and the background
        // begins after it.
        if (width == GetClientWidth() || !(FProps.WordWrap || FProps.Alignment != taLeftJustify)) {
            FPending.First = 0;
            FPending.Last = count - 1;
            if (!load && FProps.UpdateMode == umBackground) PostSlice();
            else StartBackground();
        }
        SetScrollPos(sbVertical, int(FView.Y / FView.VUnit));
        if (load) SetScrollPos(sbHorizontal, 0);
        UpdateHRange();
        if (!load) ScrollInView();
        UpdateCaret();
    }
    Change();
}

void TParaMemo::StartAfresh(int64_t colouredUpTo, int maxWidth) {
    FModified = true;
    FEncoding = FText.Utf8 ? teUtf8 : teWin1252;
    GetCanvas().SetEncoding(FEncoding);
    FSel.Forget();
    FChgFirstPara = FStore.Count();
    FChgFirstLine = FLayout.LineCount();
    FChgLastPara = -1;
    FChgLineDelta = 0;
    FSamePara = false;
    FLastCaughtUp = colouredUpTo;
    FWidest.Width = maxWidth;
    FWidest.Line = -1;
}
