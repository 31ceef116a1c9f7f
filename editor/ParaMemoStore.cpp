// Whole-text operations of the control: clearing, the empty text, and
// reading a whole text in.
#include <algorithm>
#include <cstring>

#include "editor/ParaMemo.h"
#include "platform/ui/Application.h"

void TParaMemo::ClearText() {
    auto old = std::make_unique<TParagraphsList>();
    old->Swap(FStore);
    DisposeStore(std::move(old));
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

// Splits bytes into paragraphs as they arrive, in pieces of any size. A
// file's CR LF and LF CR are one break each; text put in as an edit breaks
// at CR LF, LF and a lone CR (so LF CR is two breaks).
struct TLoader {
    TParagraphsList& S;
    bool StaticFormat;
    bool DiscardTrailing;
    char NullReplacement;
    TAttributeRecord* State;
    bool Edit = false;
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
        if (DiscardTrailing && (!last || Edit)) {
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
                Pair = c == '\r' ? '\n' : Edit ? 0 : '\r';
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

bool TParaMemo::ReadText(TParagraphsList& fresh, TStream* stream, std::string_view text, bool replacing) {
    // The new text is built apart and only then takes the old one's place,
    // so a text that cannot be read (too long a paragraph, a failing
    // stream) leaves the control as it was.
    TAttributeRecord* state = NewState();
    AddStateRef(state);
    TLoader loader(fresh, FStaticFormat, HasOption(pmoDiscardTrailingSpaces), replacing ? '\0' : FNullReplacement,
                   state);
    loader.Edit = replacing;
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
    return loader.Utf8.Valid();
}

void TParaMemo::LoadBytes(TStream* stream, std::string_view text) {
    TParagraphsList fresh;
    const bool utf8 = ReadText(fresh, stream, text, false);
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
    std::shared_ptr<TParagraphsList> fresh = MakeSharedStore();
    bool utf8 = ReadText(*fresh, nullptr, text, true);
    // A text that was not UTF-8 stays in its encoding.
    if (FEncoding == teWin1252) utf8 = false;
    uint64_t rules = FRulesStamp;
    ExchangeText(*fresh, utf8, rules);
    // The old text, as it was stored, is the undo record.
    if (!FInUndoRedo) FUndo.DropRedo();
    TUndoRecord r;
    r.Start = 0;
    r.End = GetCharCount();
    r.Whole = std::move(fresh);
    r.WholeUtf8 = utf8;
    r.WholeRules = rules;
    FUndo.Put(std::move(r));
    if (FUndoDepth == 0) FUndo.Trim(FUndoMaxSpace);
    FinishExchange();
}

void TParaMemo::ExchangeText(TParagraphsList& text, bool& utf8, uint64_t& rules) {
    const int64_t para = FCaret->ParagraphIndex();
    const int32_t column = FCaret->OffsetInParagraph();
    FStore.Swap(text);
    const bool oldUtf8 = FEncoding == teUtf8;
    FEncoding = utf8 ? teUtf8 : teWin1252;
    GetCanvas().SetEncoding(FEncoding);
    utf8 = oldUtf8;
    if (rules != FRulesStamp) {
        // Coloured under other rules: coloured again from scratch.
        TAttributeRecord* first = FStore.StartState(0);
        for (int64_t p = 0; p < FStore.Count(); ++p) {
            if (FStore.AttrCount(p) > 0) {
                FStore.Attrs(p).clear();
                FStore.TrimAttrs(p);
            }
            FStore.SetFlags(p, 0);
            if (p > 0) FStore.SetStartState(p, first);
        }
    }
    rules = FRulesStamp;
    // Laid out again as it is shown and in the background; what is
    // coloured stays so.
    FStore.ClearFlagsAll(pfFormatted);
    FModified = true;
    FSelLength = 0;
    FVirtualSpaces = 0;
    FDesiredX = INT32_MIN;
    FBreakTyping = true;
    FChgFirstPara = FStore.Count();
    FChgFirstLine = FStore.LineCount();
    FChgLastPara = -1;
    FChgLineDelta = 0;
    FSamePara = false;
    FLastCaughtUp = -1;
    FLastHighlighted = -1;
    FMaxWidth = 0;
    FWidestLine = -1;
    for (TParaNavigator* p : FPositions) p->Invalidate();
    FCaret = FSelStartPos;
    FBgFirst = 0;
    FBgLast = FStore.Count() - 1;

    const int64_t p = std::min(para, FStore.Count() - 1);
    const std::string_view t = FStore.Text(p);
    size_t in = std::min<size_t>(size_t(std::max(column, 0)), t.size());
    if (FEncoding == teUtf8)
        while (in > 0 && in < t.size() && (static_cast<unsigned char>(t[in]) & 0xC0) == 0x80) --in;
    FSelStartPos->PlaceAt(p, int32_t(in));
    FSelEndPos->Assign(*FSelStartPos);
    const int lh = std::max(1, FLineHeight);
    FScrollY = std::clamp<int64_t>(FScrollY, 0, std::max<int64_t>(FStore.LineCount() - 1, 0) * lh);
    FTopPos->SetLine(GetTopLine());
}

void TParaMemo::FinishExchange() {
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
