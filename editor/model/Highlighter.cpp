/*
 * Holds the keyword and start/stop key lists that colour text, and finds keywords in a line.
 * TKeywordList keeps each keyword's record as the string list's object, owns and deletes it, and
 * caches the keyword texts, folded unless they match case, rebuilt when its change stamp moves.
 * TStartStopKeyList keeps start and stop pairs, folded the same way, with each pair linked to the
 * latest earlier pair that opens alike; a shared counter stamps each change. TKeywordMatcher
 * builds lookup tables from a keyword list and then finds matches either word by word or keyword
 * by keyword in list order. THighlighterLink registers itself with a highlighter, which clears
 * every link when destroyed.
 */
#include "editor/model/Highlighter.h"

#include <cstring>

#include <algorithm>
#include <atomic>

#include "platform/core/ScopeExit.h"

namespace {

std::string UpperAscii(std::string_view s) {
    std::string u(s);
    // Uses the same UpCase folding that the matcher applies to the text, so folded keywords and
    // folded text compare alike.
    for (char& c : u) c = UpCase(c);
    return u;
}

uint64_t NextStamp() {
    // The counter is shared by every list and is atomic. Each call returns a new, larger value,
    // starting at 2.
    static std::atomic<uint64_t> stamp{1};
    return ++stamp;
}

}  // namespace

// ---------------------------------------------------------------- TKeywordList

TKeywordList::~TKeywordList() {
    // The records belong to the list, so they are deleted with it.
    for (int i = 0; i < GetCount(); ++i) delete GetObjects(i);
}

int TKeywordList::AddKeyword(std::string keyword, uint8_t options, uint8_t style, uint16_t context, uint16_t cursor,
                             int32_t background, int32_t textColor) {
    // A single BeginUpdate/EndUpdate pair wraps the add, and the scope guard makes EndUpdate run
    // even if something throws.
    BeginUpdate();
    TScopeExit update([this] { EndUpdate(); });
    const int index = AddObject(std::move(keyword), nullptr);
    auto* rec = dynamic_cast<TKeywordRecord*>(GetObjects(index));
    // If the slot already holds a record, that record is reused and overwritten rather than
    // replaced.
    if (!rec) {
        rec = new TKeywordRecord();
        SetObjects(index, rec);
    }
    rec->Options = options;
    rec->Style = style;
    rec->Context = context;
    rec->Cursor = cursor;
    rec->Background = background;
    rec->TextColor = textColor;
    rec->Length = int32_t(GetStrings(index).size());
    return index;
}

TKeywordRecord TKeywordList::GetKeyword(int index) const {
    // Returns a copy. An index without a record gives a default record with colours 0, and Length
    // is filled in only from a record.
    TKeywordRecord r;
    r.Background = 0;
    r.TextColor = 0;
    if (auto* rec = dynamic_cast<const TKeywordRecord*>(GetObjects(index))) {
        r.Options = rec->Options;
        r.Style = rec->Style;
        r.Context = rec->Context;
        r.Cursor = rec->Cursor;
        r.Background = rec->Background;
        r.TextColor = rec->TextColor;
        r.Length = int32_t(GetStrings(index).size());
    }
    return r;
}

void TKeywordList::Delete(int index) {
    // The record is read before the string goes, because it is no longer reachable afterwards.
    TObject* rec = GetObjects(index);
    TStringList::Delete(index);
    delete rec;
}

void TKeywordList::Clear() {
    std::vector<TObject*> recs;
    // Records are deleted only after the list is cleared, so the list never points to a freed
    // record while it clears.
    for (int i = 0; i < GetCount(); ++i) recs.push_back(GetObjects(i));
    TStringList::Clear();
    for (TObject* r : recs) delete r;
}

void TKeywordList::Assign(const TPersistent& source) {
    auto* other = dynamic_cast<const TKeywordList*>(&source);
    if (!other) {
        TStringList::Assign(source);
        return;
    }
    // Assigning to itself would clear the source first, so it returns. Copying through AddKeyword
    // gives this list records of its own.
    if (other == this) return;
    BeginUpdate();
    TScopeExit update([this] { EndUpdate(); });
    Clear();
    for (int i = 0; i < other->GetCount(); ++i) {
        TKeywordRecord r = other->GetKeyword(i);
        AddKeyword(other->GetStrings(i), r.Options, r.Style, r.Context, r.Cursor, r.Background, r.TextColor);
    }
    FNesting = other->FNesting;
}

void TKeywordList::Prepare() const {
    // Const but rebuilds the cached texts. It skips the work when the stamp and the count both
    // still match. FLongest uses the unfolded length, and any keyword without koMatchCase makes
    // the list case-insensitive.
    if (FPreparedStamp == GetChangeStamp() && FPrepared.size() == size_t(GetCount())) return;
    FPrepared.clear();
    FLongest = 0;
    FCaseInsensitive = false;
    for (int i = 0; i < GetCount(); ++i) {
        const std::string& s = GetStrings(i);
        bool matchCase = GetKeyword(i).Options & koMatchCase;
        FPrepared.push_back(matchCase ? s : UpperAscii(s));
        FLongest = std::max(FLongest, int32_t(s.size()));
        if (!matchCase) FCaseInsensitive = true;
    }
    FPreparedStamp = GetChangeStamp();
}

int32_t TKeywordList::GetLongest() const {
    Prepare();
    return FLongest;
}

bool TKeywordList::HasCaseInsensitive() const {
    Prepare();
    return FCaseInsensitive;
}

const std::string& TKeywordList::PreparedText(int index) const {
    Prepare();
    // An index outside the list throws EListError.
    if (index < 0 || index >= int(FPrepared.size())) throw EListError(SListIndexError);
    return FPrepared[size_t(index)];
}

// ---------------------------------------------------------------- TStartStopKeyList

int TStartStopKeyList::AddStartStopKey(std::string startKey, std::string stopKey, uint8_t options, uint8_t style,
                                       uint16_t context, uint16_t cursor, int32_t background, int32_t textColor,
                                       bool singleLine) {
    // The list holds fewer than StartStopEntryBase keys; one more throws.
    if (FKeys.size() >= size_t(StartStopEntryBase)) throw EListError(SListIndexError);
    TStartStopKey k;
    k.Options = options;
    k.Style = style;
    k.Context = context;
    k.Cursor = cursor;
    k.Background = background;
    k.TextColor = textColor;
    k.StartKey = (options & koMatchCase) ? std::move(startKey) : UpperAscii(startKey);
    k.StopKey = (options & koMatchCase) ? std::move(stopKey) : UpperAscii(stopKey);
    k.SingleLine = singleLine;
    // The nearest earlier key that opens the same way: this one goes on
    // where that one stops, so chains of several stages work.
    for (int i = int(FKeys.size()) - 1; i >= 0; --i)
        if (FKeys[size_t(i)].Options == k.Options && FKeys[size_t(i)].StartKey == k.StartKey) {
            // For example, if keys 0 and 2 open alike, a new key that also opens alike gets Twin
            // 2.
            k.Twin = i;
            break;
        }
    FLongestStart = std::max(FLongestStart, int(k.StartKey.size()));
    FLongestStop = std::max(FLongestStop, int(k.StopKey.size()));
    // A single-line key counts a stop of at least two characters.
    if (singleLine) FLongestStop = std::max(FLongestStop, 2);
    FKeys.push_back(std::move(k));
    FPrepared = false;
    FStamp = NextStamp();
    return int(FKeys.size()) - 1;
}

const TStartStopKey& TStartStopKeyList::GetKey(int index) const {
    if (index < 0 || index >= int(FKeys.size())) throw EListError(SListIndexError);
    return FKeys[size_t(index)];
}

void TStartStopKeyList::Clear() {
    FKeys.clear();
    // Releases the memory as well, and a new stamp marks the change.
    FKeys.shrink_to_fit();
    FLongestStart = FLongestStop = 0;
    FPrepared = false;
    FStamp = NextStamp();
}

void TStartStopKeyList::Assign(const TPersistent& source) {
    auto* other = dynamic_cast<const TStartStopKeyList*>(&source);
    if (!other) {
        TPersistent::Assign(source);
        return;
    }
    if (other == this) return;
    // Keys are copied in the same order, so their Twin indexes still point to the right keys.
    FKeys = other->FKeys;
    FLongestStart = other->FLongestStart;
    FLongestStop = other->FLongestStop;
    FPrepared = false;
    FStamp = NextStamp();
}

// ---------------------------------------------------------------- TParaHighlighter

TParaHighlighter::~TParaHighlighter() {
    // Links are detached so that none still points to this highlighter after it is gone.
    for (THighlighterLink* l : FLinks) l->FHighlighter = nullptr;
    FLinks.clear();
}

// Base behaviour: nothing is done before keywords, and no start or stop is ever found.
void TParaHighlighter::BeforeKeywords(int) {}

bool TParaHighlighter::FindStart(TParaText&, std::string_view, int32_t, int32_t, int, const TAttributeRecord&,
                                 TContextStart&) {
    return false;
}

bool TParaHighlighter::FindStop(TParaText&, std::string_view, int32_t, int32_t, const TAttributeRecord&, int32_t&,
                                int32_t&) {
    return false;
}

void THighlighterLink::Set(TParaHighlighter* h) {
    // Setting the same highlighter again does nothing, so a link is never registered twice.
    if (h == FHighlighter) return;
    if (FHighlighter) {
        auto& v = FHighlighter->FLinks;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    FHighlighter = h;
    if (h) h->FLinks.push_back(this);
}

// ---------------------------------------------------------------- TKeywordMatcher

void TKeywordMatcher::Prepare(const TKeywordList& list, const TCharSet& separators) {
    TCharSet seps = separators;
    // The mask character is removed from the separators, so masked text never splits a word.
    // Rebuilding happens only when the list, its stamp or the separators changed.
    seps.Exclude(static_cast<unsigned char>(MaskChar));
    if (FList == &list && FStamp == list.GetChangeStamp() && FSeparators == seps) return;
    FList = &list;
    FStamp = list.GetChangeStamp();
    FSeparators = seps;
    FEntries.clear();
    FExact.clear();
    FFolded.clear();
    FApplied = 0;
    FSimple = true;
    FShortest = INT32_MAX;
    FLongest = 0;
    for (int i = 0; i < list.GetCount(); ++i) {
        TKeywordRecord r = list.GetKeyword(i);
        // A keyword without a context colours nothing.
        if (r.Context == 0) continue;
        const std::string& text = list.PreparedText(i);
        if (text.empty()) continue;
        ++FApplied;
        TEntry e{text, (r.Options & koMatchCase) != 0, (r.Options & koWholeWord) != 0, int32_t(i)};
        // A keyword counts as simple when it is whole-word only and holds no separator or mask
        // character, so it can be found as one word. A single keyword that is not simple sends
        // every search to FindByList.
        bool simple = e.WholeWord;
        for (char c : text) {
            // A folded keyword meets the text in either case.
            if (seps.Contains(c) || c == MaskChar || (!e.MatchCase && seps.Contains(LoCase(c)))) simple = false;
        }
        if (!simple) FSimple = false;
        FShortest = std::min(FShortest, int32_t(text.size()));
        FLongest = std::max(FLongest, int32_t(text.size()));
        // The earliest keyword of a text takes its words.
        if (e.MatchCase) FExact.emplace(text, int32_t(i));
        else FFolded.emplace(text, int32_t(i));
        FEntries.push_back(std::move(e));
    }
}

void TKeywordMatcher::Find(std::string_view text, const std::vector<char>& allowed, std::vector<TKeywordMatch>& out,
                           bool listOrder) {
    out.clear();
    if (FApplied == 0 || text.empty()) return;
    // listOrder forces the search keyword by keyword in list order.
    if (FSimple && !listOrder) FindByWords(text, allowed, out);
    else FindByList(text, allowed, out);
}

void TKeywordMatcher::FindByWords(std::string_view text, const std::vector<char>& allowed,
                                  std::vector<TKeywordMatch>& out) {
    const size_t n = text.size();
    const bool masked = !allowed.empty();
    const bool folded = !FFolded.empty();
    const bool exact = !FExact.empty();
    size_t i = 0;
    while (i < n) {
        while (i < n && FSeparators.Contains(text[i])) ++i;
        if (masked && i < n && !allowed[i]) {
            // Masked text (a comment, a string) is passed at once; a word
            // it reaches into is no keyword.
            const void* next = std::memchr(allowed.data() + i, 1, n - i);
            // Jumps to the next allowed byte, which holds 1. Then it skips the rest of any word
            // that began in masked text.
            i = next ? size_t(static_cast<const char*>(next) - allowed.data()) : n;
            while (i < n && i > 0 && !FSeparators.Contains(text[i - 1]) && !FSeparators.Contains(text[i])) ++i;
            continue;
        }
        size_t s = i;
        while (i < n && !FSeparators.Contains(text[i])) ++i;
        size_t len = i - s;
        if (len == 0 || int32_t(len) < FShortest || int32_t(len) > FLongest) continue;
        if (masked) {
            bool ok = true;
            // A word counts only if every character of it is allowed.
            for (size_t k = s; k < i && ok; ++k) ok = allowed[k] != 0;
            if (!ok) continue;
        }
        std::string_view word = text.substr(s, len);
        int32_t best = INT32_MAX;
        if (exact) {
            auto it = FExact.find(word);
            if (it != FExact.end()) best = it->second;
        }
        if (folded) {
            FWord.assign(word);
            for (char& c : FWord) c = UpCase(c);
            auto it = FFolded.find(std::string_view(FWord));
            // When both tables match, the lower list index wins. For example, folded keyword 2 and
            // exact keyword 5 on the same word give 2.
            if (it != FFolded.end()) best = std::min(best, it->second);
        }
        if (best != INT32_MAX) out.push_back(TKeywordMatch{best, int32_t(s), int32_t(i)});
    }
}

void TKeywordMatcher::FindByList(std::string_view text, const std::vector<char>& allowed,
                                 std::vector<TKeywordMatch>& out) {
    const size_t n = text.size();
    // Disallowed characters are masked in a working copy. Folded keywords are searched in an
    // upper-cased copy of it.
    FWork.assign(text);
    if (!allowed.empty())
        for (size_t k = 0; k < n; ++k)
            if (!allowed[k]) FWork[k] = MaskChar;
    bool anyFolded = !FFolded.empty();
    if (anyFolded) {
        FUpper = FWork;
        for (char& c : FUpper) c = UpCase(c);
    }
    auto sep = [&](size_t at) { return FSeparators.Contains(text[at]); };
    for (const TEntry& e : FEntries) {
        std::string& buf = e.MatchCase ? FWork : FUpper;
        const size_t len = e.Text.size();
        size_t from = 0;
        while (from + len <= n) {
            size_t at = buf.find(e.Text, from);
            if (at == std::string::npos) break;
            size_t end = at + len;
            // Word edges are checked on the original text. A keyword that is not a whole word
            // there is searched again from the next character.
            if (e.WholeWord && !((at == 0 || sep(at - 1)) && (end == n || sep(end)))) {
                from = at + 1;
                continue;
            }
            out.push_back(TKeywordMatch{e.Index, int32_t(at), int32_t(end)});
            // Later keywords find nothing inside this match.
            std::fill(FWork.begin() + std::ptrdiff_t(at), FWork.begin() + std::ptrdiff_t(end), MaskChar);
            if (anyFolded)
                std::fill(FUpper.begin() + std::ptrdiff_t(at), FUpper.begin() + std::ptrdiff_t(end), MaskChar);
            from = end;
        }
    }
    // Matches come out in keyword order and are sorted by where they start.
    std::sort(out.begin(), out.end(), [](const TKeywordMatch& a, const TKeywordMatch& b) { return a.Start < b.Start; });
}
