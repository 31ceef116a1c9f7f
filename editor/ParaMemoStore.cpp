// Whole-text operations of the control: clearing, the empty text, and
// reading a whole text in.
#include <algorithm>
#include <cstring>

#include "editor/ParaMemo.h"
#include "platform/ui/Application.h"

void TParaMemo::ClearText() {
    FStore.Clear();
    FSelStartPos->Invalidate();
    FSelEndPos->Invalidate();
    FWork1->Invalidate();
    FWork2->Invalidate();
    // The undo history describes a text that is gone.
    ClearUndo();
}

void TParaMemo::MakeEmptyText() {
    ClearText();
    TAttributeRecord* state = NewState();
    FStore.EndParagraph(0, pfStartStopApplied | pfKeywordsApplied, state);
    for (TParaNavigator* p : FPositions) p->Invalidate();
}

void TParaMemo::SetEncoding(TTextEncoding e) {
    if (e == FEncoding) return;
    FEncoding = e;
    GetCanvas().SetEncoding(e);
    if (FOutputCanvas) FOutputCanvas->SetEncoding(e);
    ReformatAndRepaint();
}

namespace {

// Splits bytes into paragraphs as they arrive, in pieces of any size.
struct TLoader {
    TParagraphsList& S;
    bool StaticFormat;
    bool DiscardTrailing;
    char NullReplacement;
    TAttributeRecord* State;
    uint8_t Style = 0;      // running static style
    uint8_t ParaStyle = 0;  // style at the start of the current paragraph
    char Pair = 0;          // the byte that would complete the last break
    TUtf8Checker Utf8;
    uint8_t Class[256] = {};

    TLoader(TParagraphsList& s, bool staticFormat, bool discard, char nul, TAttributeRecord* state)
        : S(s), StaticFormat(staticFormat), DiscardTrailing(discard), NullReplacement(nul), State(state) {
        Class[uint8_t('\r')] = 1;
        Class[uint8_t('\n')] = 1;
        if (StaticFormat)
            for (char c : {fcBold, fcItalic, fcUnderline, fcHighlight, fcAltFont}) Class[uint8_t(c)] = 2;
    }

    void Append(const char* data, size_t n) {
        if (int64_t(S.PendingLength() + n) > ParagraphLengthLimit()) throw Exception(STextTooLong);
        S.AppendText(data, n);
    }

    void EndParagraph(bool last) {
        if (DiscardTrailing && !last) {
            std::string_view t = S.PendingText();
            size_t len = t.size();
            while (len > 0 && (t[len - 1] == ' ' || t[len - 1] == '\t')) --len;
            S.TruncatePending(len);
        }
        S.EndParagraph(ParaStyle, 0, State);
        ParaStyle = Style;
    }

    // The first byte from I on that the scan must look at; every such byte
    // is below 32, so most of the text is passed eight bytes at a time.
    size_t NextSpecial(const char* d, size_t i, size_t n) const {
        while (true) {
            while (i + 8 <= n) {
                uint64_t w;
                std::memcpy(&w, d + i, 8);
                if (((w - 0x2020202020202020ull) & ~w & 0x8080808080808080ull) != 0) break;
                i += 8;
            }
            size_t stop = std::min(n, i + 8);
            for (; i < stop; ++i)
                if (Class[uint8_t(d[i])]) return i;
            if (i >= n) return n;
        }
    }

    // Ends the current paragraph with N more bytes.
    void Finish(const char* d, size_t n) {
        if (S.PendingLength() != 0) {
            if (n) Append(d, n);
            EndParagraph(false);
            return;
        }
        if (DiscardTrailing)
            while (n > 0 && (d[n - 1] == ' ' || d[n - 1] == '\t')) --n;
        if (int64_t(n) > ParagraphLengthLimit()) throw Exception(STextTooLong);
        S.AppendParagraph(d, n, ParaStyle, 0, State);
        ParaStyle = Style;
    }

    void Feed(const char* data, size_t n) {
        if (NullReplacement && std::memchr(data, 0, n)) {
            Buf.assign(data, n);
            std::replace(Buf.begin(), Buf.end(), '\0', NullReplacement);
            data = Buf.data();
        }
        Utf8.Feed(data, n);
        size_t i = 0;
        while (i < n) {
            if (Pair) {
                // A CR after the LF that ended a paragraph (or the reverse)
                // belongs to the same break, and pairs with nothing more.
                bool second = data[i] == Pair;
                Pair = 0;
                if (second) {
                    ++i;
                    continue;
                }
            }
            size_t j = NextSpecial(data, i, n);
            if (j >= n) {
                if (j > i) Append(data + i, j - i);
                return;
            }
            char c = data[j];
            if (c == '\r' || c == '\n') {
                Finish(data + i, j - i);
                Pair = c == '\r' ? '\n' : '\r';
            } else {
                Style = ToggleStaticStyle(Style, c);
                Append(data + i, j + 1 - i);
            }
            i = j + 1;
        }
    }
    std::string Buf;
};

}  // namespace

void TParaMemo::SetTextBuf(std::string_view text) {
    if (text.empty() && GetCharCount() == 0) return;
    LoadBytes(nullptr, text);
}

void TParaMemo::LoadFromStream(TStream& stream) { LoadBytes(&stream, {}); }

void TParaMemo::LoadBytes(TStream* stream, std::string_view text) {
    // The new text is built apart and only then takes the old one's place,
    // so a text that cannot be read (too long a paragraph, a failing
    // stream) leaves the control as it was.
    TParagraphsList fresh;
    TAttributeRecord* state = NewState();
    AddStateRef(state);
    TLoader loader(fresh, FStaticFormat, HasOption(pmoDiscardTrailingSpaces), FNullReplacement, state);
    uint64_t lastReport = GetTickCount64();
    auto progress = [&](int64_t done, int64_t total) {
        if (!OnProgress || GetTickCount64() - lastReport <= 300) return;
        FProgress = total > 0 ? int(std::min<int64_t>(99, done * 100 / total)) : 0;
        OnProgress(this);
        lastReport = GetTickCount64();
    };
    try {
        if (stream) {
            int64_t total = stream->GetSize() - stream->GetPosition();
            std::string chunk(65536, '\0');
            int64_t done = 0;
            while (true) {
                int64_t n = stream->Read(chunk.data(), int64_t(chunk.size()));
                if (n <= 0) break;
                loader.Feed(chunk.data(), size_t(n));
                done += n;
                progress(done, total);
            }
        } else {
            for (size_t at = 0; at < text.size(); at += 1 << 20) {
                loader.Feed(text.data() + at, std::min<size_t>(1 << 20, text.size() - at));
                progress(int64_t(at), int64_t(text.size()));
            }
        }
        loader.EndParagraph(true);
    } catch (...) {
        fresh.Clear();
        ReleaseState(state);
        throw;
    }
    ReleaseState(state);

    ++FUpdateLock;
    AdoptStore(fresh, loader.Utf8.Valid(), -1, 0);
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

void TParaMemo::AdoptStore(TParagraphsList& fresh, bool utf8, int64_t highlightedUpTo, int maxWidth) {
    FModified = true;
    ClearText();
    FStore.Swap(fresh);
    FEncoding = utf8 ? teUtf8 : teWin1252;
    GetCanvas().SetEncoding(FEncoding);
    FSelLength = 0;
    FVirtualSpaces = 0;
    FDesiredX = INT32_MIN;
    FChgFirstPara = FStore.Count();
    FChgFirstLine = FStore.LineCount();
    FChgLastPara = -1;
    FChgLineDelta = 0;
    FSamePara = false;
    FLastCaughtUp = highlightedUpTo;
    FLastHighlighted = highlightedUpTo;
    FMaxWidth = maxWidth;
    FWidestLine = -1;
    for (TParaNavigator* p : FPositions) {
        p->Invalidate();
        p->FOffset = 0;
    }
    FCaret = FSelStartPos;
    FBgFirst = FStore.Count();
    FBgLast = -1;
}
