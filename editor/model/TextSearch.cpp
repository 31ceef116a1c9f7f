/*
 * Finds a key in text by one byte of it. The constructor scores each key byte with Commonness and
 * keeps the rarest one as the pivot, in both ASCII cases when case is ignored. Find asks NextOf or
 * PrevOf for the next place of either pivot byte, sixteen bytes per step under SSE2 and one byte
 * at a time otherwise. Only there is the whole key compared. Without MatchCase the key is stored
 * upper-cased, so MatchesAt upper-cases each text byte before comparing.
 */
#include "editor/model/TextSearch.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Maps ASCII letters only: 32 is the distance between the two cases, and other bytes pass
// unchanged.
char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// How common a byte is in text and source code, roughly: the key is found
// by its rarest byte.
int Commonness(char c, bool matchCase) {
    static const char* const byFrequency = "etaoinsrhlducmfpgwybvkjxqz";
    if (c == ' ') return 100;
    if (c == '\t' || c == '\r' || c == '\n') return 60;
    if (IsLetter(c)) {
        // The rank is the letter's index in the frequency string: 'e' gives 90 and 'z' gives 90 -
        // 3 * 25 = 15.
        const int rank = int(std::strchr(byFrequency, Lower(c)) - byFrequency);
        const int common = 90 - 3 * rank;
        // A capital of its own is rarer than the small letter.
        return matchCase && c >= 'A' && c <= 'Z' ? common / 3 : common;
    }
    if (c >= '0' && c <= '9') return 30;
    // Zero is excluded because strchr would find the string's own terminator.
    if (std::strchr(";(),.:=", c) && c != 0) return 35;
    if (static_cast<unsigned char>(c) >= 0x80) return 20;
    return 15;
}

// The first place from I before End holding A or B; End when none.
size_t NextOf(const char* s, size_t i, size_t end, char a, char b) {
#if defined(__SSE2__)
    const __m128i va = _mm_set1_epi8(a), vb = _mm_set1_epi8(b);
    while (i + 16 <= end) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const int m = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(x, va), _mm_cmpeq_epi8(x, vb)));
        // The mask's lowest set bit is the first matching byte of the block.
        if (m) return i + size_t(__builtin_ctz(unsigned(m)));
        i += 16;
    }
#endif
    for (; i < end; ++i)
        if (s[i] == a || s[i] == b) return i;
    return end;
}

// The last place from Lo before I holding A or B; SIZE_MAX when none.
size_t PrevOf(const char* s, size_t lo, size_t i, char a, char b) {
#if defined(__SSE2__)
    const __m128i va = _mm_set1_epi8(a), vb = _mm_set1_epi8(b);
    while (i >= lo + 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i - 16));
        const int m = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(x, va), _mm_cmpeq_epi8(x, vb)));
        // The highest set bit is the last matching byte: a mask of 0x0005 has clz 29, which gives
        // bit 2, so the place is i - 16 + 2.
        if (m) return i - 16 + size_t(31 - __builtin_clz(unsigned(m)));
        i -= 16;
    }
#endif
    for (; i > lo; --i)
        if (s[i - 1] == a || s[i - 1] == b) return i - 1;
    return SIZE_MAX;
}

}  // namespace

TKeyScanner::TKeyScanner(std::string_view key, bool matchCase) : FKey(key), FMatchCase(matchCase) {
    if (!matchCase)
        for (char& c : FKey) c = Upper(c);
    // This is above every score, so the first byte always sets the pivot, and a tie keeps the
    // earlier byte.
    int best = 1000;
    for (size_t i = 0; i < key.size(); ++i) {
        const int c = Commonness(key[i], matchCase);
        if (c < best) {
            best = c;
            FPivot = i;
        }
    }
    if (!FKey.empty()) {
        FA = FKey[FPivot];
        // With MatchCase, or for a non-letter, both hold the same byte.
        FB = matchCase ? FA : Lower(FA);
    }
}

bool TKeyScanner::MatchesAt(std::string_view text, size_t p) const {
    if (FMatchCase) return text.compare(p, FKey.size(), FKey) == 0;
    for (size_t j = 0; j < FKey.size(); ++j)
        if (Upper(text[p + j]) != FKey[j]) return false;
    return true;
}

int64_t TKeyScanner::Find(std::string_view text, int64_t lo, int64_t hi, bool down, const TAccept& accept) const {
    const int64_t m = int64_t(FKey.size());
    if (m == 0 || int64_t(text.size()) < m) return -1;
    lo = std::max<int64_t>(lo, 0);
    hi = std::min<int64_t>(hi, int64_t(text.size()) - m);
    if (lo > hi) return -1;
    const char* s = text.data();
    const size_t pivot = FPivot;
    if (down) {
        // Places of the pivot byte that can belong to a match from Lo to Hi.
        size_t q = size_t(lo) + pivot;
        // With key length 3, pivot 1, Lo 0 and Hi 7, pivot places 1 to 8 are scanned; Hi is
        // already clamped, so End never passes the text.
        const size_t end = size_t(hi) + pivot + 1;
        while ((q = NextOf(s, q, end, FA, FB)) < end) {
            const size_t p = q - pivot;
            if (MatchesAt(text, p) && (!accept || accept(p))) return int64_t(p);
            ++q;
        }
    } else {
        // PrevOf looks before Q, and a found place becomes the next Q, so each place is tried once
        // without a step.
        size_t q = size_t(hi) + pivot + 1;
        const size_t start = size_t(lo) + pivot;
        while ((q = PrevOf(s, start, q, FA, FB)) != SIZE_MAX) {
            const size_t p = q - pivot;
            if (MatchesAt(text, p) && (!accept || accept(p))) return int64_t(p);
        }
    }
    return -1;
}
