#include "engine/WordRoutines.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/ReservedWordCasing.h"
#include "engine/Utils.h"

namespace {

constexpr TCharSet MakeCasingDelims() {
    TCharSet s = TCharSet::Range(0, 42);
    s.IncludeRange(44, 47);
    s.IncludeRange(58, 62);
    s.Include(64);
    s.IncludeRange(91, 96);
    s.IncludeRange(123, 125);
    return s;
}

// Calls F(start, length) for every quote-aware word (start from 0) until F
// returns false.
template <typename F>
void ForEachQuotedWord(std::string_view s, const TCharSet& delims, F&& f) {
    const TCharSet stop = delims + TCharSet{'\''};  // what ends a word
    const size_t n = s.size();
    size_t i = 0;
    while (i < n) {
        char c = s[i];
        if (c == '\'') {
            size_t close = s.find('\'', i + 1);
            i = close == std::string_view::npos ? n : close + 1;
            continue;
        }
        if (delims.Contains(c)) {
            ++i;
            continue;
        }
        size_t start = i;
        while (i < n && !stop.Contains(s[i])) ++i;
        if (!f(start, i - start)) return;
    }
}

// What a byte is to the scan for words of code, over one delimiter set.
enum TCodeByte : unsigned char {
    cbWord,       // part of a word
    cbDelimiter,  // a delimiter
    cbOpener,     // a delimiter that may start a literal or a comment: ' { ( /
    cbWordOpener  // one of those that is no delimiter: it ends a word only where it starts one
};

// The kinds of every byte for Delims; the table of the last set asked for
// is kept (there is one set in practice: the casing delimiters).
const TCodeByte* CodeBytes(const TCharSet& delims) {
    struct TTable {
        bool Valid = false;
        TCharSet Delims;
        TCodeByte Kind[256];
    };
    static thread_local TTable table;
    if (!table.Valid || !(table.Delims == delims)) {
        for (int c = 0; c < 256; ++c) {
            const bool opener = c == '\'' || c == '{' || c == '(' || c == '/';
            const bool delimiter = delims.Contains(static_cast<unsigned char>(c));
            table.Kind[c] = opener ? (delimiter ? cbOpener : cbWordOpener) : delimiter ? cbDelimiter : cbWord;
        }
        table.Delims = delims;
        table.Valid = true;
    }
    return table.Kind;
}

// Calls F(start, length) for every word of code (start from 0) until F
// returns false. String literals and comments of all three kinds (compiler
// directives too) hold no words of code, and each is passed over whole,
// whatever quotes or comment openers it holds: "{'}" is a comment, not the
// start of a literal, and "'{'" a literal. One left open runs to the end.
template <typename F>
void ForEachCodeWord(std::string_view s, const TCharSet& delims, F&& f) {
    const TCodeByte* kind = CodeBytes(delims);
    const size_t n = s.size();
    const char* d = s.data();
    auto kindAt = [&](size_t k) { return kind[static_cast<unsigned char>(d[k])]; };
    // Whether a literal or a comment starts at K (an opener is there).
    auto opens = [&](size_t k) {
        const char c = d[k];
        return c == '\'' || c == '{' ||
               (k + 1 < n && ((c == '(' && d[k + 1] == '*') || (c == '/' && d[k + 1] == '/')));
    };
    size_t i = 0;
    while (i < n) {
        const TCodeByte k = kindAt(i);
        if (k == cbDelimiter) {
            ++i;
            continue;
        }
        if (k != cbWord && opens(i)) {
            const char c = d[i];
            if (c == '/') return;  // a line comment runs to the end
            const std::string_view closer = c == '\'' ? "'" : c == '{' ? "}" : "*)";
            const size_t close = s.find(closer, i + (c == '(' ? 2 : 1));
            i = close == std::string_view::npos ? n : close + closer.size();
            continue;
        }
        if (k == cbOpener) {  // a "(" or "/" that is a delimiter
            ++i;
            continue;
        }
        const size_t start = i++;
        for (; i < n; ++i) {
            const TCodeByte w = kindAt(i);
            if (w == cbWord) continue;
            if (w != cbWordOpener || opens(i)) break;
        }
        if (!f(start, i - start)) return;
    }
}

template <typename F>
void ForEachPlainWord(std::string_view s, const TCharSet& delims, F&& f) {
    const size_t n = s.size();
    size_t i = 0;
    while (i < n) {
        if (delims.Contains(s[i])) {
            ++i;
            continue;
        }
        size_t start = i;
        while (i < n && !delims.Contains(s[i])) ++i;
        if (!f(start, i - start)) return;
    }
}

// Finds the first index of a word in a string list, ignoring case, without
// scanning the list for every word: an open-addressing table of the
// lower-cased entries, rebuilt when the list changes.
class TWordTable {
public:
    // Prepares the table for List; false when List keeps no change stamp
    // (then the caller falls back to the list's own IndexOf).
    bool Prepare(const TStrings& list) {
        const uint64_t stamp = list.GetChangeStamp();
        if (stamp == 0) return false;
        if (stamp != FStamp) Rebuild(list, stamp);
        return true;
    }

    // Most words of a program are no entry: their first letter and length
    // tell so at once.
    bool MayHold(std::string_view word) const {
        const size_t n = word.size();
        if (n < FMinLength || n > FMaxLength) return false;
        return n >= 64 || ((FFirstAndLength[static_cast<unsigned char>(LoCase(word[0]))] >> n) & 1);
    }

    int Find(std::string_view word) const {
        if (!MayHold(word)) return -1;
        const size_t n = word.size();
        uint32_t h = 2166136261u;
        for (char c : word) h = (h ^ static_cast<unsigned char>(LoCase(c))) * 16777619u;
        for (size_t slot = h & FMask;; slot = (slot + 1) & FMask) {
            const TSlot& e = FSlots[slot];
            if (e.Index < 0) return -1;
            if (e.Hash != h || e.Length != n) continue;
            const char* key = FPool.data() + e.Offset;
            size_t k = 0;
            while (k < n && LoCase(word[k]) == key[k]) ++k;
            if (k == n) return e.Index;
        }
    }

private:
    struct TSlot {
        uint32_t Hash = 0;
        int32_t Index = -1;
        uint32_t Offset = 0;
        uint32_t Length = 0;
    };

    void Rebuild(const TStrings& list, uint64_t stamp) {
        const int count = list.GetCount();
        size_t size = 16;
        while (size < size_t(count) * 2 + 2) size *= 2;
        FSlots.assign(size, TSlot{});
        FMask = size - 1;
        FPool.clear();
        FMinLength = SIZE_MAX;
        FMaxLength = 0;
        std::fill(std::begin(FFirstAndLength), std::end(FFirstAndLength), 0);
        for (int i = 0; i < count; ++i) {
            const std::string& entry = list[i];
            uint32_t h = 2166136261u;
            for (char c : entry) h = (h ^ static_cast<unsigned char>(LoCase(c))) * 16777619u;
            size_t slot = h & FMask;
            bool duplicate = false;
            for (; FSlots[slot].Index >= 0; slot = (slot + 1) & FMask) {
                const TSlot& e = FSlots[slot];
                if (e.Hash == h && e.Length == entry.size() &&
                    SameText(std::string_view(FPool.data() + e.Offset, e.Length), entry)) {
                    duplicate = true;  // the first of equal entries wins
                    break;
                }
            }
            if (duplicate) continue;
            FSlots[slot] = TSlot{h, i, uint32_t(FPool.size()), uint32_t(entry.size())};
            for (char c : entry) FPool.push_back(LoCase(c));
            if (!entry.empty()) {
                const size_t len = entry.size();
                FFirstAndLength[static_cast<unsigned char>(LoCase(entry[0]))] |= len < 64 ? uint64_t(1) << len : 0;
            }
            FMinLength = std::min(FMinLength, entry.size());
            FMaxLength = std::max(FMaxLength, entry.size());
        }
        FStamp = stamp;
    }

    uint64_t FStamp = 0;
    std::vector<TSlot> FSlots;
    size_t FMask = 0;
    std::string FPool;
    size_t FMinLength = SIZE_MAX, FMaxLength = 0;
    uint64_t FFirstAndLength[256] = {};  // bit L of entry C: an entry of length L starts with C
};

}  // namespace

namespace {
// One table a thread: the units of a batch are formatted on several.
TWordTable& FinderTable() {
    static thread_local TWordTable table;
    return table;
}
}  // namespace

TWordFinder::TWordFinder(const TStrings& list) : FList(list), FFast(FinderTable().Prepare(list)) {}

bool TWordFinder::MayHold(std::string_view word) const { return !FFast || FinderTable().MayHold(word); }

int TWordFinder::IndexOf(std::string_view word) const {
    if (!FFast) return FList.IndexOf(word);
    const TWordTable& table = FinderTable();
    return table.MayHold(word) ? table.Find(word) : -1;
}

const TCharSet CasingDelims = MakeCasingDelims();

namespace {

// Both kinds of word scan by one flag: quote-aware or plain.
template <bool Quoted, typename F>
void ForEachWord(std::string_view s, const TCharSet& delims, F&& f) {
    if constexpr (Quoted) ForEachQuotedWord(s, delims, std::forward<F>(f));
    else ForEachPlainWord(s, delims, std::forward<F>(f));
}

template <bool Quoted>
int CountWords(std::string_view s, const TCharSet& delims) {
    int count = 0;
    ForEachWord<Quoted>(s, delims, [&](size_t, size_t) {
        ++count;
        return true;
    });
    return count;
}

// The N-th word's start (from 0) and length; false when there is none.
template <bool Quoted>
bool NthWord(int n, std::string_view s, const TCharSet& delims, size_t& start, size_t& length) {
    int k = 0;
    bool found = false;
    ForEachWord<Quoted>(s, delims, [&](size_t at, size_t len) {
        if (++k != n) return true;
        start = at;
        length = len;
        found = true;
        return false;
    });
    return found;
}

template <bool Quoted>
int NthWordPosition(int n, std::string_view s, const TCharSet& delims) {
    size_t start, len;
    return NthWord<Quoted>(n, s, delims, start, len) ? int(start) + 1 : 0;
}

template <bool Quoted>
std::string NthWordText(int n, std::string_view s, const TCharSet& delims) {
    size_t start, len;
    return NthWord<Quoted>(n, s, delims, start, len) ? std::string(s.substr(start, len)) : std::string();
}

}  // namespace

int QuotedWordCount(std::string_view s, const TCharSet& delims) { return CountWords<true>(s, delims); }

int QuotedWordPosition(int n, std::string_view s, const TCharSet& delims) {
    return NthWordPosition<true>(n, s, delims);
}

std::string QuotedExtractWord(int n, std::string_view s, const TCharSet& delims) {
    return NthWordText<true>(n, s, delims);
}

int QuotedWordIndex(std::string_view w, std::string_view s, const TCharSet& delims) {
    int k = 0, found = 0;
    ForEachQuotedWord(s, delims, [&](size_t start, size_t len) {
        ++k;
        if (SameText(s.substr(start, len), w)) {
            found = k;
            return false;
        }
        return true;
    });
    return found;
}

bool IsWordPresent(std::string_view w, std::string_view s, const TCharSet& delims) {
    bool found = false;
    ForEachQuotedWord(s, delims, [&](size_t start, size_t len) {
        found = s.substr(start, len) == w;
        return !found;
    });
    return found;
}

int WordCount(std::string_view s, const TCharSet& delims) { return CountWords<false>(s, delims); }

int WordPosition(int n, std::string_view s, const TCharSet& delims) { return NthWordPosition<false>(n, s, delims); }

std::string ExtractWord(int n, std::string_view s, const TCharSet& delims) { return NthWordText<false>(n, s, delims); }

std::string StripStringLiterals(std::string_view line) {
    if (line.find('\'') == std::string_view::npos) return std::string(line);
    std::string r;
    r.reserve(line.size());
    bool inLiteral = false;
    for (char c : line) {
        if (c == '\'') {
            inLiteral = !inLiteral;
        } else if (inLiteral) {
            if (c == '\r') {
                inLiteral = false;
                r.push_back(c);
            }
        } else {
            r.push_back(c);
        }
    }
    return r;
}

namespace {

// Replaces each listed word of S in place; lengths never change, so the
// scan goes on over the changed text unaffected.
void ConvertWordsInPlace(const TStrings& list, std::string& s, int mode, const TCharSet& delims) {
    const TWordFinder lookup(list);
    const std::string_view view = s;
    ForEachCodeWord(view, delims, [&](size_t start, size_t len) {
        int i = lookup.IndexOf(view.substr(start, len));
        if (i < 0) return true;
        const std::string& entry = list[i];
        if (entry.size() != len) return true;  // cannot happen with ASCII case rules
        char* out = s.data() + start;
        switch (mode) {
        case 0:
            for (size_t k = 0; k < len; ++k) out[k] = UpCase(entry[k]);
            break;
        case 1:
            for (size_t k = 0; k < len; ++k) out[k] = LoCase(entry[k]);
            break;
        case 2:
            for (size_t k = 0; k < len; ++k)
                out[k] = (k == 0 || entry[k - 1] == ' ') ? UpCase(entry[k]) : LoCase(entry[k]);
            break;
        case 4:
            std::memcpy(out, entry.data(), len);
            break;
        default:
            break;
        }
        return true;
    });
}

}  // namespace

void ConvertWordCase(const TStrings& list, std::string_view line, int mode, std::string& result,
                     const TCharSet& delims) {
    result.assign(line);
    ConvertWordsInPlace(list, result, mode, delims);
}

void CaseReservedWordsInPlace(std::string& line, int caseMode, const TStrings& list) {
    // A line on its own: a comment at its start is no reason to leave its
    // code as written.
    CaseSourceWords(line, caseMode, list, false);
}

void CaseReservedWordsInto(std::string_view line, int caseMode, const TStrings& list, std::string& result) {
    result.assign(line);
    CaseReservedWordsInPlace(result, caseMode, list);
}

std::string CaseReservedWords(std::string_view line, int caseMode, const TStrings& list) {
    std::string result;
    CaseReservedWordsInto(line, caseMode, list, result);
    return result;
}

std::string CaseReservedWord(std::string_view word, int caseMode, const TStrings& list) {
    switch (caseMode) {
    case rcUpper: return UpperCase(word);
    case rcLower: return LowerCase(word);
    case rcProper: return ProperCase(word);
    case rcCustom: {
        int i = TWordFinder(list).IndexOf(word);
        return i >= 0 ? list[i] : std::string(word);
    }
    default: return std::string(word);
    }
}
