// The text as a whole: construction, the registered positions, reading a
// whole text in, and exchanging it for another as one edit.
#include "editor/model/ParaText.h"

#include <algorithm>
#include <cstring>

#include "platform/core/ScopeExit.h"

TParaText::TParaText() {
    FScan = std::make_unique<TParaNavigator>(this);
    FRangeStart = std::make_unique<TParaNavigator>(this);
    FRangeEnd = std::make_unique<TParaNavigator>(this);
    MakeEmpty();
}

TParaText::~TParaText() {
    FScan.reset();
    FRangeStart.reset();
    FRangeEnd.reset();
    Clear();
    // Positions made by others outlive the text; they only lose it.
    for (TParaNavigator* p : FPositions) p->FText = nullptr;
    FPositions.clear();
}

// ---------------------------------------------------------------- positions

void TParaText::Unregister(TParaNavigator* p) {
    FPositions.erase(std::remove(FPositions.begin(), FPositions.end(), p), FPositions.end());
}

void TParaText::InvalidatePositions(int64_t fromOffset, int64_t toParagraph) {
    for (TParaNavigator* p : FPositions) {
        if (!p->FPlaced || p->FOffset <= fromOffset || p->FPara > toParagraph) continue;
        p->FAttr = pnUnknown;
        p->FLine = pnUnknown;
    }
}

void TParaText::ResetPositions(bool toStart) {
    for (TParaNavigator* p : FPositions) {
        p->Invalidate();
        if (toStart) p->FOffset = 0;
    }
}

std::string TParaText::GetTextRange(int64_t start, int64_t stop) {
    start = std::max<int64_t>(start, 0);
    stop = std::min<int64_t>(stop, CharCount());
    if (start >= stop) return "";
    FScan->SetOffset(start);
    return FScan->GetText(stop - start);
}

// ---------------------------------------------------------------- searching

int64_t TParaText::FindText(const TKeyScanner& key, int64_t from, bool down, const TMatchEdges& accept) {
    const int64_t n = CharCount(), m = int64_t(key.Length());
    if (m == 0 || m > n || (!down && from < 0)) return -1;
    if (key.HasBreak()) {
        // Rare enough to read the text out whole.
        const std::string all = GetTextRange(0, n);
        return key.Find(all, down ? from : 0, down ? n : from, down, [&](size_t p) {
            return !accept || accept(p > 0 ? static_cast<unsigned char>(all[p - 1]) : -1,
                                     int64_t(p) + m < n ? static_cast<unsigned char>(all[p + size_t(m)]) : -1);
        });
    }
    // Run by run, where the store keeps the text: a match lies inside one
    // paragraph (the key holds no break), and the characters around it at
    // a paragraph's edges are the break's.
    const TParagraphsList& s = FStore;
    const int64_t last = s.Count() - 1;
    const int64_t at = std::clamp<int64_t>(down ? from : std::min(from, n - m), 0, n);
    const int64_t p0 = s.IndexOfOffset(at);
    const int32_t in = int32_t(std::min<int64_t>(at - s.Start(p0), s.Length(p0)));
    size_t run = s.RunOf(p0);
    int64_t k = int64_t(s.RunParagraphStart(run, size_t(p0 - s.RunFirstParagraph(run)))) + in;
    int64_t found = -1;
    while (true) {
        const std::string_view text = s.RunText(run);
        const int64_t first = s.RunFirstParagraph(run), count = s.RunParagraphCount(run);
        auto edges = [&](size_t c) {
            // The paragraph holding the match, and whether it holds all of it.
            int64_t lo = 0, hi = count;
            while (hi - lo > 1) {
                const int64_t mid = (lo + hi) / 2;
                if (s.RunParagraphStart(run, size_t(mid)) <= c) lo = mid;
                else hi = mid;
            }
            const size_t ps = s.RunParagraphStart(run, size_t(lo));
            const size_t pe = lo + 1 < count ? s.RunParagraphStart(run, size_t(lo + 1)) : text.size();
            if (c + size_t(m) > pe) return false;
            const int64_t p = first + lo;
            const int before = c > ps ? static_cast<unsigned char>(text[c - 1]) : p == 0 ? -1 : '\n';
            const int after = c + size_t(m) < pe ? static_cast<unsigned char>(text[c + size_t(m)]) : p == last ? -1 : '\r';
            if (accept && !accept(before, after)) return false;
            found = s.RunStart(run) + int64_t(c) + 2 * lo;
            return true;
        };
        if (down) {
            if (key.Find(text, k, int64_t(text.size()), true, edges) >= 0) return found;
            if (++run >= s.RunCount()) return -1;
            k = 0;
        } else {
            if (key.Find(text, 0, k, false, edges) >= 0) return found;
            if (run-- == 0) return -1;
            k = int64_t(s.RunText(run).size());
        }
    }
}

// ---------------------------------------------------------------- reading

namespace {

// Splits bytes into paragraphs as they arrive, in pieces of any size. A
// file's CR LF and LF CR are one break each; text put in as an edit breaks
// at CR LF, LF and a lone CR (so LF CR is two breaks).
struct TLoader {
    TParagraphsList& S;
    bool StaticFormat;
    bool DiscardTrailing;
    char NullReplacement;
    TAttributeRecord State;
    bool Edit = false;
    uint8_t Style = 0;      // running static style
    uint8_t ParaStyle = 0;  // style at the start of the current paragraph
    char Pair = 0;          // the byte that would complete the last break
    TUtf8Checker Utf8;
    uint8_t Class[256] = {};

    TLoader(TParagraphsList& s, bool staticFormat, bool discard, char nul)
        : S(s), StaticFormat(staticFormat), DiscardTrailing(discard), NullReplacement(nul) {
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

bool TParaText::Read(TParagraphsList& fresh, TStream* stream, std::string_view text, bool edit, char nullReplacement,
                     const TProgress& progress) const {
    // The new text is built apart and only then takes the old one's place,
    // so a text that cannot be read (too long a paragraph, a failing
    // stream) leaves everything as it was.
    TLoader loader(fresh, StaticFormat, DiscardTrailingSpaces, edit ? '\0' : nullReplacement);
    loader.Edit = edit;
    TScopeExit failed([&] { fresh.Clear(); });
    if (stream) {
        int64_t total = stream->GetSize() - stream->GetPosition();
        std::string chunk(65536, '\0');
        int64_t done = 0;
        while (true) {
            int64_t n = stream->Read(chunk.data(), int64_t(chunk.size()));
            if (n <= 0) break;
            loader.Feed(chunk.data(), size_t(n));
            done += n;
            if (progress) progress(done, total);
        }
    } else {
        for (size_t at = 0; at < text.size(); at += 1 << 20) {
            loader.Feed(text.data() + at, std::min<size_t>(1 << 20, text.size() - at));
            if (progress) progress(int64_t(at), int64_t(text.size()));
        }
    }
    loader.EndParagraph(true);
    failed.Release();
    return loader.Utf8.Valid();
}

void TParaText::Load(std::string_view text) {
    TParagraphsList fresh;
    const bool utf8 = Read(fresh, nullptr, text, false, '\0');
    Load(fresh, utf8);
}

void TParaText::Clear() {
    auto old = std::make_unique<TParagraphsList>();
    old->Swap(FStore);
    DisposeStore(std::move(old));
    ResetPositions(false);
    // The undo history describes a text that is gone.
    FUndo.Clear();
}

void TParaText::MakeEmpty() {
    Clear();
    FStore.EndParagraph(0, pfStartStopApplied | pfKeywordsApplied, TAttributeRecord{});
    ResetPositions(false);
}

TParaText::TOldText TParaText::OldText() const {
    const int64_t n = FStore.Count();
    return TOldText{n, CharCount(), n ? FStore.Length(n - 1) : 0};
}

void TParaText::Load(TParagraphsList& fresh, bool utf8, int64_t colouredUpTo) {
    const TOldText old = OldText();
    Clear();
    FStore.Swap(fresh);
    if (FStore.Count() == 0) FStore.EndParagraph(0, pfStartStopApplied | pfKeywordsApplied, TAttributeRecord{});
    Utf8 = utf8;
    LastHighlighted = std::min(colouredUpTo, FStore.Count() - 1);
    ResetPositions(true);
    FBreakTyping = true;
    WholeReplaced(TChange::Load, old);
}

void TParaText::WholeReplaced(TChange kind, const TOldText& old) {
    if (!FObserver) return;
    TReplacement r;
    r.Kind = kind;
    r.Start = 0;
    r.End = old.Chars;
    r.Inserted = CharCount();
    r.First = 0;
    r.Last = old.Count - 1;
    r.Count = FStore.Count();
    r.EndIn = old.LastLength;
    r.LastPrefix = FStore.Length(FStore.Count() - 1);
    FRangeStart->SetOffset(0);
    FRangeEnd->SetOffset(CharCount());
    FObserver->Replaced(r, *FRangeStart, *FRangeEnd, *FRangeStart, *FRangeEnd);
    FRangeEnd->SetOffset(0);
}

// ---------------------------------------------------------------- exchanging the whole text

TParaText::TOldText TParaText::Exchange(TParagraphsList& text, bool& utf8, uint64_t& rules) {
    // Every position keeps its paragraph and column, as far as the new
    // text has them, and never lands inside a character.
    struct TPlace {
        int64_t Para;
        int32_t In;
    };
    std::vector<TPlace> places;
    places.reserve(FPositions.size());
    for (TParaNavigator* p : FPositions) places.push_back(TPlace{p->ParagraphIndex(), p->OffsetInParagraph()});
    const TOldText old = OldText();
    FStore.Swap(text);
    std::swap(Utf8, utf8);
    if (rules != FRulesStamp) {
        // Coloured under other rules: coloured anew.
        const TAttributeRecord first = *FStore.StartState(0);
        for (int64_t p = 0; p < FStore.Count(); ++p) {
            FStore.ClearAttrs(p);
            FStore.SetFlags(p, 0);
            if (p > 0) FStore.SetStartState(p, first);
        }
    }
    rules = FRulesStamp;
    LastHighlighted = -1;
    FBreakTyping = true;
    for (size_t i = 0; i < FPositions.size(); ++i) {
        const int64_t p = std::min(places[i].Para, FStore.Count() - 1);
        const std::string_view t = FStore.Text(p);
        size_t in = std::min<size_t>(size_t(std::max(places[i].In, 0)), t.size());
        if (Utf8)
            while (in > 0 && in < t.size() && (static_cast<unsigned char>(t[in]) & 0xC0) == 0x80) --in;
        FPositions[i]->PlaceAt(p, int32_t(in));
    }
    return old;
}

void TParaText::ReplaceAll(std::string_view text) {
    std::shared_ptr<TParagraphsList> fresh = MakeSharedStore();
    bool utf8 = Read(*fresh, nullptr, text, true, '\0');
    // A text that was not UTF-8 stays in its encoding.
    if (!Utf8) utf8 = false;
    uint64_t rules = FRulesStamp;
    const TOldText old = Exchange(*fresh, utf8, rules);
    if (!FInUndoRedo) FUndo.DropRedo();
    TUndoRecord r;
    r.Start = 0;
    r.End = CharCount();
    r.Whole = std::move(fresh);
    r.WholeUtf8 = utf8;
    r.WholeRules = rules;
    FUndo.Put(std::move(r));
    if (FUndoDepth == 0) FUndo.Trim(UndoMaxSpace);
    WholeReplaced(TChange::Whole, old);
}

TParaText::TOldText TParaText::ExchangeWithRecord(int64_t index) {
    // The record's text and this one change places: the record then holds
    // what the next Redo (or Undo) brings back.
    TParagraphsList text;
    bool utf8 = true;
    uint64_t rules = 0;
    FUndo.ExchangeWhole(index, text, utf8, rules);
    const TOldText old = Exchange(text, utf8, rules);
    FUndo.ExchangeWhole(index, text, utf8, rules);
    return old;
}

bool TParaText::UndoWhole() {
    const int64_t pos = FUndo.Position();
    if (pos == 0 || !FUndo.Get(pos - 1).Whole) return false;
    const TOldText old = ExchangeWithRecord(pos - 1);
    FUndo.SetPosition(pos - 1);
    WholeReplaced(TChange::Whole, old);
    return true;
}

bool TParaText::RedoWhole() {
    const int64_t pos = FUndo.Position();
    if (pos >= FUndo.Count() || !FUndo.Get(pos).Whole) return false;
    const TOldText old = ExchangeWithRecord(pos);
    FUndo.SetPosition(pos + 1);
    WholeReplaced(TChange::Whole, old);
    return true;
}
