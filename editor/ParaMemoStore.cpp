// Whole-text operations of the control: clearing, the empty text, reading
// a whole text in, replacing it as one edit, and reading it out.
#include <algorithm>
#include <cstring>

#include "editor/ParaMemo.h"
#include "platform/ui/Application.h"

void TParaMemo::ClearText() { FText.Clear(); }

void TParaMemo::MakeEmptyText() { FText.MakeEmpty(); }

void TParaMemo::SetEncoding(TTextEncoding e) {
    if (e == FEncoding) return;
    FEncoding = e;
    FText.Utf8 = e == teUtf8;
    GetCanvas().SetEncoding(e);
    if (FOutputCanvas) FOutputCanvas->SetEncoding(e);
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
    const bool utf8 = FText.Read(fresh, stream, text, false, FNullReplacement, [&](int64_t done, int64_t total) {
        if (!OnProgress || GetTickCount64() - lastReport <= 300) return;
        FProgress = total > 0 ? int(std::min<int64_t>(99, done * 100 / total)) : 0;
        OnProgress(this);
        lastReport = GetTickCount64();
    });
    ++FUpdateLock;
    AdoptStore(fresh, utf8, -1, 0);
    if (OnParse) OnParse(this, 0, GetCharCount());
    --FUpdateLock;
    FScrollX = 0;
    FScrollY = 0;
    FProgress = 100;
    if (OnProgress) OnProgress(this);
    if (FUpdateLock > 0) {
        FChgFirstPara = 0;
        FChgFirstLine = 0;
        FChgLastPara = FStore.Count() - 1;
        if (HandleAllocated()) SetScrollPos(sbVertical, 0);
    }
    Invalidate();
    if (HandleAllocated() && FUpdateLock == 0) {
        int width = GetClientWidth();
        UpdateScrollBars();
        // A change of the client area has laid everything out already.
        if (width == GetClientWidth() || !(FWordWrap || FAlignment != taLeftJustify)) {
            FBgFirst = 0;
            FBgLast = FStore.Count() - 1;
            StartBackground();
        }
        SetScrollPos(sbVertical, 0);
        SetScrollPos(sbHorizontal, 0);
        UpdateHRange();
        UpdateCaret();
    }
    Change();
}

// ---------------------------------------------------------------- replacing the whole text

void TParaMemo::ReplaceAllText(std::string_view text) {
    const TCaretPlace place = CaretPlace();
    FText.ReplaceAll(text);
    AfterExchange(place);
    FinishExchange();
}

TParaMemo::TCaretPlace TParaMemo::CaretPlace() {
    return TCaretPlace{FCaret->ParagraphIndex(), FCaret->OffsetInParagraph()};
}

void TParaMemo::AfterExchange(TCaretPlace place) {
    StartAfresh(-1, 0);
    FBgFirst = 0;
    FBgLast = FStore.Count() - 1;

    const int64_t p = std::min(place.Paragraph, FStore.Count() - 1);
    const std::string_view t = FStore.Text(p);
    size_t in = std::min<size_t>(size_t(std::max(place.Column, 0)), t.size());
    if (FEncoding == teUtf8)
        while (in > 0 && in < t.size() && (static_cast<unsigned char>(t[in]) & 0xC0) == 0x80) --in;
    FSelStartPos->PlaceAt(p, int32_t(in));
    FSelEndPos->Assign(*FSelStartPos);
    const int lh = std::max(1, FLineHeight);
    FScrollY = std::clamp<int64_t>(FScrollY, 0, std::max<int64_t>(FLayout.LineCount() - 1, 0) * lh);
    FTopPos->SetLine(GetTopLine());
}

void TParaMemo::FinishExchange() {
    TPaintLater editing;
    ++FUpdateLock;
    if (OnParse) OnParse(this, 0, GetCharCount());
    --FUpdateLock;
    if (FUpdateLock > 0) {
        FChgFirstPara = 0;
        FChgFirstLine = 0;
        FChgLastPara = FStore.Count() - 1;
    }
    Invalidate();
    if (HandleAllocated() && FUpdateLock == 0) {
        int width = GetClientWidth();
        UpdateScrollBars();
        // The window is painted first; the background begins after it.
        if (width == GetClientWidth() || !(FWordWrap || FAlignment != taLeftJustify)) {
            if (FUpdateMode == umBackground) PostSlice();
            else StartBackground();
        }
        SetScrollPos(sbVertical, int(FScrollY / FVUnit));
        UpdateHRange();
        ScrollInView();
        UpdateCaret();
    }
    Change();
}

void TParaMemo::AdoptStore(TParagraphsList& fresh, bool utf8, int64_t highlightedUpTo, int maxWidth) {
    FText.Adopt(fresh, utf8);
    FText.LastHighlighted = highlightedUpTo;
    StartAfresh(highlightedUpTo, maxWidth);
    FBgFirst = FStore.Count();
    FBgLast = -1;
}

void TParaMemo::StartAfresh(int64_t colouredUpTo, int maxWidth) {
    FModified = true;
    FEncoding = FText.Utf8 ? teUtf8 : teWin1252;
    GetCanvas().SetEncoding(FEncoding);
    FSelLength = 0;
    FVirtualSpaces = 0;
    FDesiredX = INT32_MIN;
    FChgFirstPara = FStore.Count();
    FChgFirstLine = FLayout.LineCount();
    FChgLastPara = -1;
    FChgLineDelta = 0;
    FSamePara = false;
    FLastCaughtUp = colouredUpTo;
    FMaxWidth = maxWidth;
    FWidestLine = -1;
    FCaret = FSelStartPos;
}
