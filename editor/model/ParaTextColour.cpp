// Keyword and start/stop-key highlighting.
//
// A paragraph is always coloured whole, from the state in force at its
// start: first the start/stop keys (comments, strings) walk it and leave
// context records, then the keywords are matched in the text those contexts
// allow. So a paragraph's records depend only on its text and its start
// state, and colouring after an edit gives exactly what colouring the whole
// text from the top gives. When the state at a paragraph's end changes, the
// next paragraph gets the new state and is coloured again later, paragraph
// by paragraph in the background, until the states agree again.
//
// The highlighter marks the records it makes (their spare word); every
// other record (set through the style interface or by editing around one)
// is laid over the highlighting: it stays where it is, the highlighting
// under it is hidden, and where its range ends the highlighting in force
// there resumes.
#include <algorithm>
#include <array>

#include "editor/model/ParaText.h"

namespace {

constexpr uint8_t kContextStyle = stKeyed | stDynamic;

// The spare word of the records the highlighter makes.
constexpr uint16_t kHighlighted = 1;

bool Overlaid(const TAttributeRecord& r) { return r.Spare != kHighlighted; }

bool SameRecords(const std::vector<TAttributeRecord>& a, const std::vector<TAttributeRecord>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].Offset != b[i].Offset || !SameAttributes(a[i], b[i])) return false;
    return true;
}

int16_t StartStopEntry(int key) { return int16_t(key - StartStopEntryBase); }

uint8_t ByteLength(int64_t n) { return uint8_t(std::clamp<int64_t>(n, 0, 255)); }

}  // namespace

// What the highlighter keeps between paragraphs: the prepared lists and
// its working arrays.
struct THighlightWork {
    TKeywordMatcher Matcher;
    std::vector<TKeywordRecord> KeywordRecs;
    const TKeywordList* KeywordList = nullptr;
    uint64_t KeywordStamp = 0;

    // The start/stop keys as prepared for the control's separators.
    struct TKeyInfo {
        bool SepBeforeStart = false, SepAfterStart = false;
        bool SepBeforeStop = false, SepAfterStop = false;
        uint8_t OpenLength = 0, CloseLength = 0;
        int NextTwin = -1;  // the key that goes on where this one stops
    };
    const TStartStopKeyList* Keys = nullptr;
    uint64_t KeysStamp = 0;
    TCharSet KeySeparators;
    std::vector<TKeyInfo> Info;
    std::array<bool, 256> FirstByte{};

    // An interface range: from Start to End (INT32_MAX: on past the
    // paragraph), with its record unless it goes on from the start state.
    struct TRange {
        TAttributeRecord Rec;
        int32_t Start, End;
        bool HasRec;
    };
    std::vector<TRange> Ranges;
    std::vector<TAttributeRecord> Old, Base, Out, Final;
    std::vector<char> Allowed;
    std::vector<TKeywordMatch> Matches;
    std::array<TAttributeRecord, 16> Outer{};
    std::array<bool, 16> OuterSet{};

    void PrepareKeys(TStartStopKeyList& keys, const TCharSet& seps);
    void PrepareKeywords(const TKeywordList& list, const TCharSet& seps);
    bool FindStartKey(const TStartStopKeyList& keys, std::string_view t, int32_t from, const TCharSet& seps, int& key,
                      int32_t& at) const;
    bool FindStopKey(const TStartStopKey& key, const TKeyInfo& info, std::string_view t, int32_t from,
                     const TCharSet& seps, int32_t& start, int32_t& end) const;
    TAttributeRecord WalkBack(TParaText& m, int64_t p, int level) const;
    void StartStop(TParaText& m, int64_t p, std::string_view t, const TAttributeRecord& start);
    void Keywords(TParaText& m, std::string_view t, const TAttributeRecord& start, bool lastParagraph);
    void Overlay(const TAttributeRecord& start, int32_t length);
};

void THighlightWork::PrepareKeys(TStartStopKeyList& keys, const TCharSet& seps) {
    if (Keys == &keys && KeysStamp == keys.GetChangeStamp() && keys.GetPrepared() && KeySeparators == seps)
        return;
    Keys = &keys;
    KeysStamp = keys.GetChangeStamp();
    KeySeparators = seps;
    const int n = keys.GetCount();
    Info.assign(size_t(n), TKeyInfo{});
    FirstByte.fill(false);
    auto sep = [&](char c) { return seps.Contains(c) && c != MaskChar; };
    for (int k = 0; k < n; ++k) {
        const TStartStopKey& key = keys.GetKey(k);
        TKeyInfo& i = Info[size_t(k)];
        // A whole-word key needs a separator on each side where its own
        // character is not one.
        if (key.Options & koWholeWord) {
            if (!key.StartKey.empty()) {
                i.SepAfterStart = !sep(key.StartKey.back());
                i.SepBeforeStart = !sep(key.StartKey.front());
            }
            if (!key.StopKey.empty()) {
                i.SepAfterStop = !sep(key.StopKey.back());
                i.SepBeforeStop = !sep(key.StopKey.front());
            }
        }
        i.OpenLength = ByteLength(int64_t(key.StartKey.size()) + (i.SepAfterStart ? 1 : 0));
        i.CloseLength = ByteLength(int64_t(key.StopKey.size()) + (i.SepBeforeStop ? 1 : 0));
        if (key.Twin >= 0 && key.Twin < k && Info[size_t(key.Twin)].NextTwin < 0) Info[size_t(key.Twin)].NextTwin = k;
        if (!key.StartKey.empty()) {
            unsigned char c = static_cast<unsigned char>(key.StartKey[0]);
            FirstByte[c] = true;
            if (!(key.Options & koMatchCase)) FirstByte[static_cast<unsigned char>(LoCase(char(c)))] = true;
        }
    }
    keys.SetPrepared(true);
}

void THighlightWork::PrepareKeywords(const TKeywordList& list, const TCharSet& seps) {
    Matcher.Prepare(list, seps);
    if (KeywordList == &list && KeywordStamp == list.GetChangeStamp()) return;
    KeywordList = &list;
    KeywordStamp = list.GetChangeStamp();
    KeywordRecs.clear();
    for (int i = 0; i < list.GetCount(); ++i) KeywordRecs.push_back(list.GetKeyword(i));
}

namespace {

bool MatchAt(std::string_view t, int32_t at, const std::string& key, bool matchCase) {
    if (size_t(at) + key.size() > t.size()) return false;
    if (matchCase) return t.compare(size_t(at), key.size(), key) == 0;
    for (size_t j = 0; j < key.size(); ++j)
        if (UpCase(t[size_t(at) + j]) != key[j]) return false;
    return true;
}

}  // namespace

bool THighlightWork::FindStartKey(const TStartStopKeyList& keys, std::string_view t, int32_t from, const TCharSet& seps,
                                  int& key, int32_t& at) const {
    const int32_t n = int32_t(t.size());
    const int count = keys.GetCount();
    auto sep = [&](int32_t i) { return i < 0 || i >= n || (seps.Contains(t[size_t(i)]) && t[size_t(i)] != MaskChar); };
    for (int32_t o = from; o < n; ++o) {
        if (!FirstByte[static_cast<unsigned char>(t[size_t(o)])]) continue;
        // At each place the keys are tried in list order.
        for (int k = 0; k < count; ++k) {
            const TStartStopKey& sk = keys.GetKey(k);
            if (sk.StartKey.empty() || !MatchAt(t, o, sk.StartKey, sk.Options & koMatchCase)) continue;
            const TKeyInfo& i = Info[size_t(k)];
            if (i.SepBeforeStart && !sep(o - 1)) continue;
            if (i.SepAfterStart && !sep(o + int32_t(sk.StartKey.size()))) continue;
            key = k;
            at = o;
            return true;
        }
    }
    return false;
}

bool THighlightWork::FindStopKey(const TStartStopKey& key, const TKeyInfo& info, std::string_view t, int32_t from,
                                 const TCharSet& seps, int32_t& start, int32_t& end) const {
    const int32_t n = int32_t(t.size());
    const int32_t len = int32_t(key.StopKey.size());
    const bool matchCase = key.Options & koMatchCase;
    auto sep = [&](int32_t i) { return i < 0 || i >= n || (seps.Contains(t[size_t(i)]) && t[size_t(i)] != MaskChar); };
    int32_t o = from;
    while (o + len <= n) {
        if (matchCase) {
            size_t f = t.find(key.StopKey, size_t(o));
            if (f == std::string_view::npos) return false;
            o = int32_t(f);
        } else if (!MatchAt(t, o, key.StopKey, false)) {
            ++o;
            continue;
        }
        if ((!info.SepBeforeStop || sep(o - 1)) && (!info.SepAfterStop || sep(o + len))) {
            start = o;
            end = o + len;
            return true;
        }
        ++o;
    }
    return false;
}

TAttributeRecord THighlightWork::WalkBack(TParaText& m, int64_t p, int level) const {
    // The record in force where a context opened in an earlier paragraph:
    // the first one, going back, below the context's level.
    const TParagraphsList& s = m.Store();
    for (int64_t q = p - 1; q >= 0; --q) {
        for (int32_t i = s.AttrCount(q) - 1; i >= 0; --i) {
            const TAttributeRecord& r = s.Attr(q, i);
            if (r.Depth >= 0 && r.Depth < level) return r.Depth == level - 1 ? r : TAttributeRecord{};
        }
        const TAttributeRecord& st = *s.StartState(q);
        if (st.Depth >= 0 && st.Depth < level) return st.Depth == level - 1 ? st : TAttributeRecord{};
    }
    return TAttributeRecord{};
}

void THighlightWork::StartStop(TParaText& m, int64_t p, std::string_view t, const TAttributeRecord& start) {
    Base.clear();
    OuterSet.fill(false);
    TStartStopKeyList& keys = m.GetStartStopKeys();
    const TCharSet& seps = m.Separators;
    PrepareKeys(keys, seps);
    const int keyCount = keys.GetCount();
    const int keywordCount = m.GetKeywords().GetCount();
    TParaHighlighter* hl = m.GetHighlighter();
    const int32_t n = int32_t(t.size());
    TAttributeRecord cur = start;
    bool local = false;  // the record in force is Base.back()
    auto emit = [&](int32_t at, TAttributeRecord r) {
        r.Offset = at;
        r.Spare = kHighlighted;
        if (!Base.empty() && Base.back().Offset == at) Base.back() = r;
        else Base.push_back(r);
        cur = r;
        local = true;
    };
    // What goes on when the context at Level ends.
    auto outer = [&](int level) {
        if (level >= 1 && level < 16 && OuterSet[size_t(level)]) return Outer[size_t(level)];
        if (level <= 1) return TAttributeRecord{};
        return WalkBack(m, p, level);
    };
    int32_t i = 0;
    while (true) {
        const int ctx = std::min(TParaNavigator::ContextOf(cur), MaxContextLevel);
        const int top = ctx >= 0 ? cur.Stack[ctx] : 0;
        const bool listContext = ctx >= 0 && top < 0 && top + StartStopEntryBase < keyCount;
        if (listContext) {
            // Inside a start/stop context only its stop key counts.
            const int k = top + StartStopEntryBase;
            const TStartStopKey& key = keys.GetKey(k);
            const TKeyInfo& info = Info[size_t(k)];
            int32_t ss, se;
            if (!key.StopKey.empty() && FindStopKey(key, info, t, i, seps, ss, se)) {
                if (local) Base.back().CloseLength = info.CloseLength;
                if (info.NextTwin >= 0) {
                    // The next stage of the construct begins at once.
                    const TStartStopKey& tk = keys.GetKey(info.NextTwin);
                    TAttributeRecord r = cur;
                    r.Style = uint8_t(tk.Style | kContextStyle);
                    r.Background = tk.Background;
                    r.TextColor = tk.TextColor;
                    r.Context = tk.Context;
                    r.Cursor = tk.Cursor;
                    r.Stack[ctx] = StartStopEntry(info.NextTwin);
                    r.OpenLength = info.CloseLength;
                    r.CloseLength = Info[size_t(info.NextTwin)].CloseLength;
                    emit(se, r);
                } else {
                    emit(se, outer(ctx));
                }
                i = se;
                continue;
            }
            if (key.StopKey.empty() || key.SingleLine) emit(n, outer(ctx));
            break;
        }
        const int depth = cur.Depth;
        const bool canOpen = depth < MaxContextLevel;
        int32_t startAt = INT32_MAX, startLen = 0;
        TAttributeRecord opened;
        int k = -1;
        int32_t ko = -1;
        if (canOpen && m.ApplyStartStopKeys && keyCount > 0 && (ctx < 0 || depth < 0 || top >= -1) &&
            FindStartKey(keys, t, i, seps, k, ko)) {
            const TStartStopKey& key = keys.GetKey(k);
            const TKeyInfo& info = Info[size_t(k)];
            startAt = ko;
            startLen = int32_t(key.StartKey.size());
            opened.Style = uint8_t(key.Style | kContextStyle);
            opened.Background = key.Background;
            opened.TextColor = key.TextColor;
            opened.Context = key.Context;
            opened.Cursor = key.Cursor;
            opened.Stack[0] = StartStopEntry(k);  // moved to its level below
            opened.OpenLength = info.OpenLength;
            opened.CloseLength = info.CloseLength;
        }
        int32_t stopStart = INT32_MAX, stopEnd = 0;
        if (hl) {
            // The highlighter ends the contexts it opened, and opens its
            // own where no key of the list does first.
            const bool keywordContext = ctx >= 0 && top >= 0 && top < keywordCount;
            if (ctx >= 0 && !keywordContext) {
                int32_t a = 0, b = 0;
                if (hl->FindStop(m, t, i, n, cur, a, b) && a >= i && b >= a && b <= n) {
                    stopStart = a;
                    stopEnd = b;
                }
            }
            TContextStart found;
            int32_t limit = startAt == INT32_MAX ? n : startAt;
            if (canOpen && hl->FindStart(m, t, i, limit, keyCount, cur, found) && found.Offset >= i &&
                found.Length >= 1 && found.Offset + found.Length <= n && found.Offset < limit) {
                startAt = found.Offset;
                startLen = found.Length;
                opened = TAttributeRecord{};
                opened.Style = uint8_t(found.Style | kContextStyle);
                opened.Background = found.Background;
                opened.TextColor = found.TextColor;
                opened.Context = found.Context;
                opened.Cursor = found.Cursor;
                opened.Stack[0] = found.Entry;
                opened.OpenLength = ByteLength(found.Length);
                opened.CloseLength = found.CloseLength;
            }
        }
        if (stopStart != INT32_MAX && stopStart <= startAt) {
            if (local) Base.back().CloseLength = ByteLength(stopEnd - stopStart);
            emit(stopEnd, outer(ctx));
            i = stopEnd;
            continue;
        }
        if (startAt == INT32_MAX) break;
        // A context opens at the next level; the record it interrupts no
        // longer closes anything where the new one starts.
        if (ctx >= 0 && local) Base.back().CloseLength = 0;
        const int level = depth + 1;
        TAttributeRecord before = local ? Base.back() : cur;
        Outer[size_t(level)] = before;
        OuterSet[size_t(level)] = true;
        TAttributeRecord r = before;
        const int16_t entry = opened.Stack[0];
        r.Style = opened.Style;
        r.Background = opened.Background;
        r.TextColor = opened.TextColor;
        r.Context = opened.Context;
        r.Cursor = opened.Cursor;
        r.Depth = int8_t(level);
        for (int j = level; j < 16; ++j) r.Stack[j] = 0;
        r.Stack[level] = entry;
        r.OpenLength = opened.OpenLength;
        r.CloseLength = opened.CloseLength;
        emit(startAt, r);
        i = startAt + startLen;
    }
}

void THighlightWork::Keywords(TParaText& m, std::string_view t, const TAttributeRecord& start, bool lastParagraph) {
    TKeywordList& list = m.GetKeywords();
    if (TParaHighlighter* hl = m.GetHighlighter()) hl->BeforeKeywords(list.GetCount());
    if (!m.ApplyKeyWords || list.GetCount() == 0 || t.empty()) {
        Out.swap(Base);
        return;
    }
    PrepareKeywords(list, m.Separators);
    if (Matcher.Empty()) {
        Out.swap(Base);
        return;
    }
    const int32_t n = int32_t(t.size());
    const bool nesting = list.GetNesting();
    auto allows = [&](const TAttributeRecord& r) {
        if (!(r.Style & stDynamic) || r.Context == 0) return true;
        int c = TParaNavigator::ContextOf(r);
        return nesting && c >= 0 && c < 16 && r.Stack[c] >= 0;
    };
    // Text under a context that takes no keywords, or under an interface
    // range, is not searched.
    Allowed.clear();
    bool any = !allows(start);
    for (const auto& r : Base) any = any || !allows(r);
    if (any || !Ranges.empty()) {
        Allowed.assign(size_t(n), 1);
        int32_t from = 0;
        bool ok = allows(start);
        for (const auto& r : Base) {
            if (!ok) std::fill(Allowed.begin() + from, Allowed.begin() + std::clamp(r.Offset, from, n), 0);
            from = std::clamp(r.Offset, from, n);
            ok = allows(r);
        }
        if (!ok) std::fill(Allowed.begin() + from, Allowed.end(), 0);
        for (const auto& g : Ranges) {
            int32_t a = std::clamp(g.Start, 0, n), b = std::clamp(g.End, a, n);
            std::fill(Allowed.begin() + a, Allowed.begin() + b, 0);
        }
    }
    Matcher.Find(t, Allowed, Matches);
    Out.clear();
    if (Matches.empty()) {
        Out.swap(Base);
        return;
    }
    // Each match becomes a context record over it; what was in force
    // resumes after it (not at the very end of the text).
    size_t bi = 0;
    const size_t nb = Base.size();
    TAttributeRecord inForce = start;
    auto copyBefore = [&](int32_t limit) {
        while (bi < nb && Base[bi].Offset < limit) {
            Out.push_back(Base[bi]);
            inForce = Base[bi];
            ++bi;
        }
    };
    for (const TKeywordMatch& mt : Matches) {
        copyBefore(mt.Start);
        TAttributeRecord rin = inForce;
        for (size_t k = bi; k < nb && Base[k].Offset == mt.Start; ++k) rin = Base[k];
        const int d = rin.Depth;
        if (d >= MaxContextLevel || d < 0) continue;
        TAttributeRecord remembered = rin;
        while (!Out.empty() && Out.back().Offset >= mt.Start) Out.pop_back();
        while (bi < nb && Base[bi].Offset <= mt.End) remembered = Base[bi++];
        if (!Out.empty()) Out.back().CloseLength = 0;
        const TKeywordRecord& kw = KeywordRecs[size_t(mt.Keyword)];
        TAttributeRecord r = rin;
        r.Offset = mt.Start;
        r.Style = uint8_t(kw.Style | kContextStyle);
        r.Background = kw.Background;
        r.TextColor = kw.TextColor;
        r.Context = kw.Context;
        r.Cursor = kw.Cursor;
        r.Depth = int8_t(d + 1);
        for (int j = d + 1; j < 16; ++j) r.Stack[j] = 0;
        r.Stack[d + 1] = int16_t(mt.Keyword);
        r.OpenLength = r.CloseLength = ByteLength(mt.End - mt.Start);
        r.Spare = kHighlighted;
        Out.push_back(r);
        if (lastParagraph && mt.End == n) {
            inForce = r;
        } else {
            remembered.Offset = mt.End;
            remembered.Spare = kHighlighted;
            Out.push_back(remembered);
            inForce = remembered;
        }
    }
    copyBefore(INT32_MAX);
}

void THighlightWork::Overlay(const TAttributeRecord& start, int32_t length) {
    if (Ranges.empty()) {
        Final.swap(Out);
        return;
    }
    Final.clear();
    size_t j = 0;
    const size_t n = Out.size();
    TAttributeRecord inForce = start;
    auto advance = [&](int64_t limit, bool keep) {
        while (j < n && Out[j].Offset < limit) {
            if (keep) Final.push_back(Out[j]);
            inForce = Out[j];
            ++j;
        }
    };
    for (size_t g = 0; g < Ranges.size(); ++g) {
        const TRange& r = Ranges[g];
        advance(r.Start, true);
        if (r.HasRec) {
            TAttributeRecord rec = r.Rec;
            rec.Offset = r.Start;
            Final.push_back(rec);
        }
        advance(r.End, false);
        const bool nextStartsHere = g + 1 < Ranges.size() && Ranges[g + 1].Start == r.End;
        if (r.End <= length && !nextStartsHere && !(j < n && Out[j].Offset == r.End)) {
            TAttributeRecord t = inForce;
            t.Offset = r.End;
            t.Spare = kHighlighted;
            Final.push_back(t);
        }
    }
    advance(INT64_MAX, true);
}

// ---------------------------------------------------------------- the text

bool TParaText::RehighlightParagraph(int64_t p) {
    if (!FHighlightWork) FHighlightWork = std::make_shared<THighlightWork>();
    THighlightWork& w = *FHighlightWork;
    const std::string_view t = FStore.Text(p);
    const int32_t n = int32_t(t.size());
    const TAttributeRecord* state = FStore.StartState(p);
    const int32_t count = FStore.AttrCount(p);
    w.Old.clear();
    for (int32_t i = 0; i < count; ++i) w.Old.push_back(FStore.Attr(p, i));

    // Records the highlighter did not make stay as they are, each over
    // the text up to the record after it.
    w.Ranges.clear();
    const bool overlaidStart = Overlaid(*state) && (state->Style & stDynamic);
    if (overlaidStart) w.Ranges.push_back({*state, 0, w.Old.empty() ? INT32_MAX : w.Old[0].Offset, false});
    for (size_t i = 0; i < w.Old.size(); ++i)
        if (Overlaid(w.Old[i]))
            w.Ranges.push_back(
                {w.Old[i], w.Old[i].Offset, i + 1 < w.Old.size() ? w.Old[i + 1].Offset : INT32_MAX, true});
    // Under such a range at the start the highlighting starts plain.
    const TAttributeRecord start =
        overlaidStart || (Overlaid(*state) && state->Depth < 0) ? TAttributeRecord{} : *state;

    w.StartStop(*this, p, t, start);
    w.Keywords(*this, t, start, p + 1 == FStore.Count());
    w.Overlay(start, n);

    const bool changed = !SameRecords(w.Final, w.Old);
    if (changed) {
        int32_t from = 0, to = n;
        ChangedStretch(w.Old, w.Final, n, from, to);
        FStore.SetAttrs(p, w.Final);
        InvalidatePositions(FStore.Start(p) - 1, p);
        if (FObserver) FObserver->Recoloured(p, from, to);
    }
    FStore.SetFlags(p, FStore.Flags(p) | pfStartStopApplied | pfKeywordsApplied);
    if (p > LastHighlighted) LastHighlighted = p;
    return changed;
}

void TParaText::PassStateOn(int64_t p) {
    if (p + 1 >= FStore.Count()) return;
    const int32_t count = FStore.AttrCount(p);
    // Paragraphs whose states say the same share one record.
    const TAttributeRecord* next = FStore.StartState(p + 1);
    const TAttributeRecord end = count == 0 ? *FStore.StartState(p) : FStore.Attr(p, count - 1);
    if (SameAttributes(*next, end)) return;
    FStore.SetStartState(p + 1, end);
    // The next paragraph is coloured again, in the background or when it
    // is shown.
    FStore.SetFlags(p + 1, 0);
    InvalidatePositions(FStore.Start(p + 1) - 1, p + 1);
    if (FObserver) FObserver->StartStateChanged(p + 1);
}

void TParaText::ColourParagraphs(int64_t a, int64_t b) {
    b = std::min(b, FStore.Count() - 1);
    for (int64_t p = std::max<int64_t>(a, 0); p <= b; ++p) {
        RehighlightParagraph(p);
        PassStateOn(p);
    }
}

void TParaText::CatchUpColours() {
    for (int64_t p = 0; p < FStore.Count(); ++p)
        if (!(FStore.Flags(p) & pfStartStopApplied)) {
            RehighlightParagraph(p);
            PassStateOn(p);
        }
}

void TParaText::DropColours() {
    ++FRulesStamp;
    const int64_t n = FStore.Count();
    const TAttributeRecord first = *FStore.StartState(0);
    for (int64_t p = 0; p < n; ++p) {
        FStore.ClearAttrs(p);
        FStore.SetFlags(p, 0);
        if (p > 0) FStore.SetStartState(p, first);
    }
    InvalidatePositions(-1, n);
    LastHighlighted = -1;
}

// ---------------------------------------------------------------- the style interface

void TParaText::SetDynAttribute(TParaNavigator& startPos, TParaNavigator& stopPos, bool startAttribute,
                                const TAttributeRecord& record) {
    TParaNavigator* lo = &startPos;
    TParaNavigator* hi = &stopPos;
    if (hi->GetOffset() < lo->GetOffset()) std::swap(lo, hi);
    const int64_t a = lo->ParagraphIndex(), b = hi->ParagraphIndex();
    // An end on the second half of a break stands for the paragraph's end.
    const int32_t loIn = std::min(lo->OffsetInParagraph(), FStore.Length(a));
    const int32_t hiIn = std::min(hi->OffsetInParagraph(), FStore.Length(b));

    TAttributeRecord rec = record;
    if (startAttribute) {
        rec.Style |= stDynamic;
    } else {
        rec.Style = 0;
        rec.Depth = 0;
    }
    // What is in force at the lower end, and from where.
    int32_t idx = 0;
    const int32_t countA = FStore.AttrCount(a);
    while (idx < countA && FStore.AttrOffset(a, idx) < loIn) ++idx;
    TAttributeRecord remembered = idx > 0 ? FStore.Attr(a, idx - 1) : *FStore.StartState(a);
    int64_t rememberedAt = FStore.Start(a) + (idx > 0 ? FStore.AttrOffset(a, idx - 1) : 0);
    if (startAttribute || (remembered.Style & stDynamic)) {
        rec.Offset = loIn;
        FStore.InsertAttr(a, idx, rec);
        ++idx;
    }
    // The range's own records go; the last of them is what was in force
    // where the range ends.
    for (int64_t p = a; p <= b; ++p) {
        const int32_t count = FStore.AttrCount(p);
        if (count > 0) {
            const int32_t from = p == a ? idx : 0;
            int32_t to = from;
            while (to < count && (p < b || FStore.AttrOffset(p, to) <= hiIn)) ++to;
            if (to > from) {
                remembered = FStore.Attr(p, to - 1);
                rememberedAt = FStore.Start(p) + remembered.Offset;
                FStore.EraseAttrs(p, from, to);
            }
        }
        if (p > a) FStore.SetStartState(p, rec);
    }
    const int64_t stop = FStore.Start(b) + hiIn;
    // The opening key of what resumes lies partly under the range.
    const int64_t passed = stop - rememberedAt;
    remembered.OpenLength = uint8_t(std::max<int64_t>(0, int64_t(remembered.OpenLength) - passed));
    if (stop < CharCount() && (startAttribute || (remembered.Style & stDynamic))) {
        int32_t j = 0;
        for (const int32_t n = FStore.AttrCount(b); j < n && FStore.AttrOffset(b, j) < hiIn;) ++j;
        remembered.Offset = hiIn;
        FStore.InsertAttr(b, j, remembered);
    }
    InvalidatePositions(FStore.Start(a) + loIn - 1, b);
    if (!FObserver) return;
    // What changed: from the range's start to the first record after its
    // end, where what was in force before goes on.
    for (int64_t p = a; p <= b; ++p) {
        int32_t to = FStore.Length(p);
        if (p == b) {
            const int32_t k = FStore.AttrIndexAt(b, hiIn);
            if (k < FStore.AttrCount(b)) to = FStore.AttrOffset(b, k);
        }
        FObserver->Recoloured(p, p == a ? loIn : 0, to);
    }
}
