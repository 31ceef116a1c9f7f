/*
 * Stores a memo's text as a list of blocks, each holding the text of up to 512 consecutive
 * paragraphs back to back without their breaks, a packed 13-byte record per paragraph and those
 * paragraphs' attribute records. Character offsets count every break as two characters, so a
 * paragraph starts at its block's start plus its text offset plus two for each earlier paragraph
 * in the block. Attribute records and paragraph start states are interned by content in a pool and
 * referred to by number, and the pool is swept of unused contents once it has grown. An edit
 * either changes one paragraph's text in place or rebuilds the blocks around a replaced range,
 * leaving later blocks owing the shift until it is settled; loading appends text to a pending
 * paragraph that EndParagraph closes. Large discarded stores are freed on a worker thread.
 */
#include "editor/model/ParaStore.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <tuple>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// A block closes at this many paragraphs or this much text; a paragraph
// longer than the text limit gets a block of its own, so editing a small
// paragraph never moves a big one.
constexpr size_t kMaxBlockParas = 512;
// The same limit decides when ReplaceText splits a block: that happens once the block's text
// passes twice this.
constexpr size_t kMaxBlockText = 64 * 1024;

// The pool is swept when it has grown to this many contents, and then at
// twice what was alive.
constexpr size_t kFirstSweep = 4096;

// Marks an empty slot in the recent-content cache, and is what Find returns when no content
// matches.
constexpr uint32_t kNoContent = UINT32_MAX;

}  // namespace

namespace {
// Starts at the maximum; ReplaceText and both ReplaceParagraphs check new paragraph lengths
// against it before changing anything.
int64_t gLengthLimit = MaxParagraphLength;
}  // namespace

int64_t ParagraphLengthLimit() { return gLengthLimit; }
// A limit of 0 or less becomes 1, and one above MaxParagraphLength becomes the maximum.
void SetParagraphLengthLimit(int64_t limit) { gLengthLimit = std::clamp<int64_t>(limit, 1, MaxParagraphLength); }

// ---------------------------------------------------------------- contents

bool SameAttributes(const TAttributeRecord& a, const TAttributeRecord& b) {
    // Every field but Offset is compared, so two records at different places in a paragraph count
    // as the same content; this is what lets the pool keep one entry for both.
    return a.Style == b.Style && a.Depth == b.Depth && a.Background == b.Background && a.TextColor == b.TextColor &&
           a.Context == b.Context && a.Cursor == b.Cursor && a.OpenLength == b.OpenLength &&
           a.CloseLength == b.CloseLength && a.Spare == b.Spare &&
           std::memcmp(a.Stack, b.Stack, sizeof a.Stack) == 0;
}

// Finds the stretch of a paragraph whose colouring differs between two sorted record lists: it
// skips the common head, then the common tail (never reaching back into the head), and reports
// from the earliest offset among the first differing records to the latest offset where the
// matching tail begins, or to Length when no tail matches. Returns false, leaving From and To
// alone, when the lists are identical.
bool ChangedStretch(const std::vector<TAttributeRecord>& before, const std::vector<TAttributeRecord>& after,
                    int32_t length, int32_t& from, int32_t& to) {
    auto same = [&](size_t i, size_t j) {
        return before[i].Offset == after[j].Offset && SameAttributes(before[i], after[j]);
    };
    const size_t n1 = before.size(), n2 = after.size();
    size_t i = 0;
    while (i < n1 && i < n2 && same(i, i)) ++i;
    if (i == n1 && i == n2) return false;
    size_t k = 0;
    while (k < n1 - i && k < n2 - i && same(n1 - 1 - k, n2 - 1 - k)) ++k;
    // Example: offsets {0, 5, 10} before and {0, 7, 10} after with equal contents give a head of 1
    // and a tail of 1; lo = min(5, 7) = 5 and hi = max(10, 10) = 10, so From is 5 and To is 10.
    int32_t lo = length;
    if (i < n1) lo = std::min(lo, before[i].Offset);
    if (i < n2) lo = std::min(lo, after[i].Offset);
    const int32_t hi = std::max(k > 0 ? before[n1 - k].Offset : length, k > 0 ? after[n2 - k].Offset : length);
    // Taking the smaller keeps From from ever passing To.
    from = std::min(lo, hi);
    to = hi;
    return true;
}

namespace {

// Folds one 64-bit value into the running hash; each step depends on the hash so far, so the order
// in which fields are folded in matters.
uint64_t Mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h * 0xFF51AFD7ED558CCDull;
}

// Offset is left out, as SameAttributes ignores it, so the same content at two places in a text
// hashes alike.
uint64_t ContentHash(const TAttributeRecord& r) {
    uint64_t h = Mix(0, uint64_t(r.Style) | uint64_t(uint8_t(r.Depth)) << 8 | uint64_t(r.Context) << 16 |
                            uint64_t(r.Cursor) << 32 | uint64_t(r.OpenLength) << 48 | uint64_t(r.CloseLength) << 56);
    h = Mix(h, uint64_t(uint32_t(r.Background)) | uint64_t(uint32_t(r.TextColor)) << 32);
    h = Mix(h, r.Spare);
    for (int i = 0; i < 16; i += 4) {
        uint64_t w;
        std::memcpy(&w, r.Stack + i, 8);
        h = Mix(h, w);
    }
    // The last shift brings high bits down into the low byte, which the recent cache uses as its
    // slot index.
    return h ^ (h >> 29);
}

}  // namespace

TAttrPool::TAttrPool() { Clear(); }

void TAttrPool::Clear() {
    FItems.clear();
    FFree.clear();
    FByHash.clear();
    // Emptied so no cached number outlives the contents it named.
    FRecent.fill(kNoContent);
    // Content 0: nothing in force, the state a new text starts with.
    FItems.emplace_back();
    // Content 0 is indexed like any other, and Sweep never frees it, so a new text always finds
    // its empty start state as number 0.
    FByHash.emplace(ContentHash(FItems[0]), 0);
}

// The recent cache is exchanged along with the contents, so each pool's cached numbers stay valid
// for the store that holds it.
void TAttrPool::Swap(TAttrPool& o) noexcept {
    FItems.swap(o.FItems);
    FFree.swap(o.FFree);
    FByHash.swap(o.FByHash);
    std::swap(FRecent, o.FRecent);
}

// Tries the 256-slot cache of recently interned contents first, then every entry with the same
// hash; contents are compared each time since different contents can share a hash.
uint32_t TAttrPool::Find(const TAttributeRecord& r, uint64_t h) const {
    const uint32_t recent = FRecent[h & 255];
    if (recent != kNoContent && SameAttributes(FItems[recent], r)) return recent;
    auto [a, b] = FByHash.equal_range(h);
    for (; a != b; ++a)
        if (SameAttributes(FItems[a->second], r)) return a->second;
    return kNoContent;
}

// Returns the number of an equal content, adding one when none exists; a stored content always has
// Offset 0, and a swept content's slot is reused before the pool grows. Either way the number is
// remembered in its hash's cache slot.
uint32_t TAttrPool::Intern(const TAttributeRecord& r) {
    const uint64_t h = ContentHash(r);
    uint32_t id = Find(r, h);
    if (id == kNoContent) {
        TAttributeRecord c = r;
        c.Offset = 0;
        if (!FFree.empty()) {
            id = FFree.back();
            FFree.pop_back();
            FItems[id] = c;
        } else {
            id = uint32_t(FItems.size());
            FItems.push_back(c);
        }
        FByHash.emplace(h, id);
    }
    FRecent[h & 255] = id;
    return id;
}

// Live holds one flag per content number; numbers beyond its end count as dead, and content 0 is
// kept whatever Live says.
void TAttrPool::Sweep(const std::vector<char>& live) {
    // Emptied first because the cache may name contents about to be freed.
    FRecent.fill(kNoContent);
    FFree.clear();
    for (auto it = FByHash.begin(); it != FByHash.end();) {
        if (it->second != 0 && (it->second >= live.size() || !live[it->second])) it = FByHash.erase(it);
        else ++it;
    }
    // Freed numbers are pushed from the highest down, so Intern, taking from the back, reuses the
    // lowest first; FItems keeps its size and a freed entry stays in place until reused.
    for (uint32_t id = uint32_t(FItems.size()); id-- > 1;)
        if (id >= live.size() || !live[id]) FFree.push_back(id);
}

// An estimate: each hash-map node is counted as two pointers and 16 bytes, plus one pointer per
// bucket.
size_t TAttrPool::MemoryUsed() const {
    return FItems.size() * sizeof(TAttributeRecord) + FFree.capacity() * sizeof(uint32_t) +
           FByHash.size() * (sizeof(void*) * 2 + 16) + FByHash.bucket_count() * sizeof(void*);
}

// ---------------------------------------------------------------- records

uint8_t ToggleStaticStyles(uint8_t style, std::string_view text, bool* any) {
    // XORs into Style the bit of every format code in Text, so a code met twice leaves the style
    // as it was; Any, when given, is set (never cleared) once a code is found. Stretches with no
    // code are passed a block at a time, and only a block that may hold one goes through
    // FormatCodeBit byte by byte.
    const char* d = text.data();
    const size_t n = text.size();
    // The codes are 1 to 4 and 21: eight bytes at a time (the last few
    // padded with blanks), byte by byte only where one may be. Breaks and
    // TABs, below 32 too, go by at full speed.
    constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
    // Nonzero when some byte of W is below 5 or equal to 21: the first term flags bytes below 5 (0
    // included), the second finds a zero byte in W XOR 21, which is a byte equal to 21. A nonzero
    // result only sends the block to the byte loop, which decides.
    auto maybe = [](uint64_t w) {
        const uint64_t x = w ^ (kOnes * 21);
        return (((w - kOnes * 5) & ~w) | ((x - kOnes) & ~x)) & kHigh;
    };
    size_t i = 0;
#if defined(__SSE2__)
    // Thirty-two bytes at a time where the processor compares sixteen at
    // once: a byte is a code when it is at most 4 (and not 0) or 21.
    const __m128i four = _mm_set1_epi8(4), code21 = _mm_set1_epi8(21);
    // A byte equals min(byte, 4) exactly when it is at most 4; OR-ed with the test for 21 this
    // marks every candidate byte.
    auto codes = [&](__m128i v) { return _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(v, four), v), _mm_cmpeq_epi8(v, code21)); };
    while (i + 32 <= n) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i + 16));
        // Both halves are tested together, so a stretch with no candidate costs one mask per 32
        // bytes.
        if (_mm_movemask_epi8(_mm_or_si128(codes(a), codes(b))) == 0) {
            i += 32;
            continue;
        }
        for (const size_t stop = i + 32; i < stop; ++i) {
            const uint8_t bit = FormatCodeBit(d[i]);
            style ^= bit;
            if (bit && any) *any = true;
        }
    }
#endif
    // Sixteen bytes at a time for what the SSE2 loop left, or for all of Text without SSE2; memcpy
    // reads the words without alignment concerns.
    while (i + 16 <= n) {
        uint64_t w[2];
        std::memcpy(w, d + i, 16);
        if (!maybe(w[0]) && !maybe(w[1])) {
            i += 16;
            continue;
        }
        for (const size_t stop = i + 16; i < stop; ++i) {
            const uint8_t bit = FormatCodeBit(d[i]);
            style ^= bit;
            if (bit && any) *any = true;
        }
    }
    // The last fewer than sixteen bytes, one by one.
    for (; i < n; ++i) {
        const uint8_t bit = FormatCodeBit(d[i]);
        style ^= bit;
        if (bit && any) *any = true;
    }
    return style;
}

// 13 bytes per paragraph, packed. Its text offset is where the next
// paragraph's text starts, its records' offset where the next paragraph's
// records start. The last byte holds the static style at its start (six
// bits) and its two colouring flags.
struct __attribute__((packed)) TParagraphsList::TParaRec {
    uint32_t TextOff = 0;  // in the block's buffer
    uint32_t AttrOff = 0;  // the first of its records in the block's
    uint32_t State = 0;    // the content of its start state
    uint8_t Bits = 0;

    // Six bits of static style; Set drops any style bit above bit 5.
    static constexpr uint8_t kStyleMask = 0x3F;
    uint8_t Style() const { return Bits & kStyleMask; }
    // Bits 6 and 7 hold the two colouring flags shifted down one bit; Flags shifts them back up,
    // and Set drops any other flag bit.
    uint8_t Flags() const { return uint8_t((Bits >> 6) << 1); }
    void Set(uint8_t style, uint8_t flags) {
        Bits = uint8_t((style & kStyleMask) | ((flags & (pfStartStopApplied | pfKeywordsApplied)) >> 1) << 6);
    }
};

// A record as a block keeps it.
struct TParagraphsList::TPacked {
    // Off is the record's offset within its paragraph, Id its content number in the pool.
    int32_t Off;
    uint32_t Id;
};

// The records of a block's paragraphs, one after the other. Narrow, each
// is 32 bits: the offset in its paragraph (16 bits) and its content (16
// bits); a block with a longer paragraph or a content numbered beyond
// 65,535 keeps them wide, two 32-bit words each.
struct TBlockRecords {
    std::vector<uint32_t> W;
    bool Wide = false;

    // A record takes one word narrow, two wide.
    size_t Count() const { return Wide ? W.size() / 2 : W.size(); }
    // A negative offset also needs wide storage, since narrow keeps the offset as an unsigned
    // 16-bit field.
    static bool Fits(int32_t off, uint32_t id) { return off >= 0 && off <= 0xFFFF && id <= 0xFFFF; }
    int32_t Offset(size_t k) const { return Wide ? int32_t(W[2 * k]) : int32_t(W[k] & 0xFFFF); }
    uint32_t Id(size_t k) const { return Wide ? W[2 * k + 1] : W[k] >> 16; }
    // Splits each narrow word into its offset (low half) and content (high half); nothing here
    // narrows a block's records again, and only a block made anew by TBlockBuilder starts narrow.
    void Widen() {
        if (Wide) return;
        std::vector<uint32_t> w;
        w.reserve(W.size() * 2);
        for (uint32_t v : W) {
            w.push_back(v & 0xFFFF);
            w.push_back(v >> 16);
        }
        W.swap(w);
        Wide = true;
    }
    // Widens first when this record does not fit narrow; narrow, offset and content share one word
    // with the content in the high 16 bits.
    void Set(size_t k, int32_t off, uint32_t id) {
        if (!Wide && !Fits(off, id)) Widen();
        if (Wide) {
            W[2 * k] = uint32_t(off);
            W[2 * k + 1] = id;
        } else {
            W[k] = uint32_t(off) | id << 16;
        }
    }
    // Records From..To - 1 replaced by N new ones (offsets and contents).
    template <class TP>
    void Replace(size_t from, size_t to, const TP* v, size_t n) {
        // Every new record is checked before anything moves, so the unit size used for the index
        // arithmetic below cannot change midway.
        for (size_t i = 0; i < n; ++i)
            if (!Fits(v[i].Off, v[i].Id)) Widen();
        const size_t unit = Wide ? 2 : 1;
        const size_t oldN = to - from;
        // Size arithmetic is unsigned: when records shrink, (n - oldN) * unit wraps to minus the
        // removed words and the sum comes out right.
        const size_t size = W.size() + (n - oldN) * unit;
        // Growing past capacity reserves half as much again, so repeated single inserts do not
        // reallocate each time.
        if (n > oldN && size > W.capacity()) W.reserve(size + size / 2 + 8);
        if (n != oldN) {
            // Example, narrow: from 2, to 3, n 3 inserts two zero words at index 3 and Set then
            // writes indexes 2 to 4; from 2, to 5, n 1 erases words 3 and 4 and rewrites index 2.
            if (n > oldN) W.insert(W.begin() + std::ptrdiff_t(to * unit), (n - oldN) * unit, 0u);
            else W.erase(W.begin() + std::ptrdiff_t((from + n) * unit), W.begin() + std::ptrdiff_t(to * unit));
        }
        for (size_t i = 0; i < n; ++i) Set(from + i, v[i].Off, v[i].Id);
    }
    // Gives memory back only when the slack is more than a sixteenth of the size plus 16 words.
    void Trim() {
        if (W.capacity() > W.size() + W.size() / 16 + 16) W.shrink_to_fit();
    }
};

// Start and FirstPara can lag behind edits to earlier blocks until the owed shifts are settled, so
// they are read through BlockStart and BlockFirstPara; Chars counts two for every paragraph's
// break, the last one included.
struct TParagraphsList::TBlock {
    std::vector<TParaRec> P;
    std::string Text;
    TBlockRecords A;
    int64_t Start = 0;      // offset of the first paragraph
    int64_t FirstPara = 0;  // index of the first paragraph
    int64_t Chars = 0;      // sum of (length + 2)
    int64_t& Lead() { return Start; }
    int64_t Span() const { return Chars; }
    size_t Paras() const { return P.size(); }

    // A paragraph's records end where the next paragraph's begin, and the last paragraph's at the
    // block's record count.
    size_t AttrEnd(size_t i) const { return i + 1 < P.size() ? P[i + 1].AttrOff : A.Count(); }
};

TParagraphsList::TParagraphsList() {
    // The record is packed to 13 bytes, and the per-paragraph memory use depends on it staying so.
    static_assert(sizeof(TParaRec) == 13, "paragraph record grew");
}

TParagraphsList::~TParagraphsList() { Clear(); }

// FHint is a block index into this store's own list and means nothing for the other, so both start
// over at 0.
void TParagraphsList::Swap(TParagraphsList& o) noexcept {
    std::swap(FBlocks, o.FBlocks);
    std::swap(FCount, o.FCount);
    std::swap(FChars, o.FChars);
    std::swap(FPendingLength, o.FPendingLength);
    std::swap(FPending, o.FPending);
    FOwed.Swap(o.FOwed);
    FPool.Swap(o.FPool);
    std::swap(FSweepAt, o.FSweepAt);
    std::swap(FLastState, o.FLastState);
    FHint = 0;
    o.FHint = 0;
}

// Resets the sweep threshold with the pool, so a cleared store next sweeps at 4096 contents.
void TParagraphsList::Clear() {
    FBlocks.clear();
    FOwed.Clear();
    FCount = FChars = 0;
    FPendingLength = 0;
    FPending = false;
    FHint = 0;
    FPool.Clear();
    FSweepAt = kFirstSweep;
    FLastState = 0;
}

// A paragraph ends where the next begins; the last paragraph of the last block ends before any
// pending text, which sits at the end of the same buffer but belongs to no paragraph yet.
uint32_t TParagraphsList::LenOf(const TBlock& b, size_t i) const {
    size_t end;
    if (i + 1 < b.P.size()) end = b.P[i + 1].TextOff;
    else end = b.Text.size() - (FPending && &b == FBlocks.back().get() ? FPendingLength : 0);
    return uint32_t(end - b.P[i].TextOff);
}

TParagraphsList::TLoc TParagraphsList::Loc(int64_t p) const {
    // Throws for any index outside 0..Count - 1; FHint, the block last found, is passed to the
    // search.
    if (p < 0 || p >= FCount) throw EListError(SListIndexError);
    const size_t i = FOwed.Find(FBlocks, p, FHint);
    TBlock* b = FBlocks[i].get();
    return TLoc{b, uint32_t(p - BlockFirstPara(i)), i};
}

const TParagraphsList::TParaRec& TParagraphsList::Rec(int64_t p) const {
    TLoc l = Loc(p);
    return l.B->P[l.I];
}

TParagraphsList::TParaRec& TParagraphsList::Rec(int64_t p) {
    TLoc l = Loc(p);
    return l.B->P[l.I];
}

void TParagraphsList::ShiftAfter(size_t block, int64_t chars, int64_t paras) { FOwed.After(FBlocks, block, chars, paras); }

void TParagraphsList::Settle() const { FOwed.Settle(FBlocks); }

void TParagraphsList::SettleTo(size_t last) const { FOwed.SettleTo(FBlocks, last); }

int64_t TParagraphsList::BlockStart(size_t i) const { return FOwed.Lead(FBlocks, i); }

int64_t TParagraphsList::BlockFirstPara(size_t i) const { return FOwed.FirstPara(FBlocks, i); }

// Recomputes the blocks from From on and sets both totals from the result; the hint is reset since
// block indexes may have moved.
void TParagraphsList::Renumber(size_t from) {
    std::tie(FChars, FCount) = FOwed.Renumber(FBlocks, from);
    FHint = 0;
}

// ---------------------------------------------------------------- finding

namespace {

// The last of N places, ordered by Key, whose key is at or before V (0
// when none is).
template <class F>
size_t LastAtOrBefore(size_t n, int64_t v, F key) {
    // Keys must not decrease; index 0 is taken without testing its key.
    size_t lo = 0, hi = n;
    while (hi - lo > 1) {
        const size_t mid = (lo + hi) / 2;
        if (key(mid) <= v) lo = mid;
        else hi = mid;
    }
    return lo;
}

}  // namespace

// An offset on a paragraph's break belongs to that paragraph. Example: a block starting at 100
// with paragraphs of 3 and 5 characters has keys 0 and 5 (3 + 2); offset 104, the break's second
// half, gives 4 and so paragraph 0. Returns -1 for an empty store, and offsets past the end give
// the last paragraph.
int64_t TParagraphsList::IndexOfOffset(int64_t offset) const {
    if (FCount == 0) return -1;
    offset = std::clamp<int64_t>(offset, 0, CharCount());
    const size_t bi = LastAtOrBefore(FBlocks.size(), offset, [&](size_t i) { return BlockStart(i); });
    const TBlock& b = *FBlocks[bi];
    // Paragraph I starts at TextOff + 2 I inside the block.
    const size_t i = LastAtOrBefore(b.P.size(), offset - BlockStart(bi),
                                    [&](size_t k) { return int64_t(b.P[k].TextOff) + 2 * int64_t(k); });
    // Remembered so that a following lookup near this offset starts from this block.
    FHint = bi;
    return BlockFirstPara(bi) + int64_t(i);
}

// ---------------------------------------------------------------- whole stretches

void TParagraphsList::AppendText(int64_t p, int64_t in, int64_t count, std::string& out) const {
    // Copies Count characters from offset In of paragraph P, breaks as CR LF; In may equal the
    // paragraph's length (starting on the CR) or be one more (starting on the LF). It stops at the
    // end of the last paragraph, which has no break, and may end on a CR. Example: paragraphs "ab"
    // and "c" with P 0, In 1, Count 4 give "b", the whole break, then "c".
    if (count <= 0 || p < 0 || p >= FCount) return;
    TLoc l = Loc(p);
    size_t bi = l.Block;
    size_t i = l.I;
    while (count > 0) {
        const TBlock& b = *FBlocks[bi];
        const int64_t len = LenOf(b, i);
        if (in < len) {
            const int64_t n = std::min(count, len - in);
            out.append(b.Text.data() + b.P[i].TextOff + in, size_t(n));
            count -= n;
            in += n;
            // The next paragraph's index is checked so the last paragraph never gets a break.
            if (count >= 2 && BlockFirstPara(bi) + int64_t(i) + 1 < FCount) {
                // The whole break at once.
                out.append("\r\n", 2);
                count -= 2;
                in = 0;
                if (++i == b.P.size()) {
                    ++bi;
                    i = 0;
                }
            }
            continue;
        }
        if (BlockFirstPara(bi) + int64_t(i) + 1 >= FCount) break;
        // With In at the length a CR comes first; past it only the LF.
        if (in == len) {
            out += '\r';
            if (--count == 0) break;
        }
        out += '\n';
        --count;
        in = 0;
        if (++i == b.P.size()) {
            ++bi;
            i = 0;
        }
    }
}

// Applies the format codes from (A, AIn) up to, not including, (B, BIn) to Style; a reversed range
// or one outside the store leaves it unchanged.
uint8_t TParagraphsList::ToggleStyles(uint8_t style, int64_t a, int32_t aIn, int64_t b, int32_t bIn) const {
    if (a > b || a < 0 || b >= FCount) return style;
    const TLoc la = Loc(a), lb = Loc(b);
    for (size_t bi = la.Block; bi <= lb.Block; ++bi) {
        const TBlock& blk = *FBlocks[bi];
        // Paragraphs lie one after the other in their block's text, and
        // breaks hold no codes: a block's stretch is one run.
        const size_t from = bi == la.Block ? blk.P[la.I].TextOff + size_t(aIn) : 0;
        // Blocks after the first run to their last paragraph's end, pending text left out.
        const size_t to = bi == lb.Block ? blk.P[lb.I].TextOff + size_t(bIn) : size_t(RunText(bi).size());
        if (to > from) style = ToggleStaticStyles(style, std::string_view(blk.Text.data() + from, to - from));
    }
    return style;
}

// True when paragraphs From..To hold any attribute record; the range is clamped to the store, so
// an empty store gives false.
bool TParagraphsList::AnyAttrs(int64_t from, int64_t to) const {
    from = std::max<int64_t>(from, 0);
    to = std::min(to, FCount - 1);
    if (from > to) return false;
    const TLoc la = Loc(from), lb = Loc(to);
    for (size_t bi = la.Block; bi <= lb.Block; ++bi) {
        const TBlock& blk = *FBlocks[bi];
        const size_t i0 = bi == la.Block ? la.I : 0, i1 = bi == lb.Block ? lb.I : blk.P.size() - 1;
        // Records of consecutive paragraphs lie consecutively, so the block's range from the first
        // paragraph's start to the last one's end is empty exactly when none of them has a record.
        if (blk.AttrEnd(i1) > blk.P[i0].AttrOff) return true;
    }
    return false;
}

// ---------------------------------------------------------------- reading

std::string_view TParagraphsList::Text(int64_t p) const {
    // The view points into the block's buffer and may dangle after the next edit or append to that
    // block.
    TLoc l = Loc(p);
    return std::string_view(l.B->Text.data() + l.B->P[l.I].TextOff, LenOf(*l.B, l.I));
}

int32_t TParagraphsList::Length(int64_t p) const {
    TLoc l = Loc(p);
    return int32_t(LenOf(*l.B, l.I));
}

int64_t TParagraphsList::Start(int64_t p) const {
    TLoc l = Loc(p);
    // Example: paragraph 2 of a block starting at 100, with TextOff 8, starts at 100 + 8 + 4 =
    // 112, two break characters for each of the two paragraphs before it in the block.
    return BlockStart(l.Block) + l.B->P[l.I].TextOff + 2 * int64_t(l.I);
}

uint8_t TParagraphsList::Style(int64_t p) const { return Rec(p).Style(); }

void TParagraphsList::OneLine(int64_t p, int32_t& length, uint8_t& style, int32_t& recordsAtStart) const {
    const TLoc l = Loc(p);
    const TParaRec& r = l.B->P[l.I];
    length = int32_t(LenOf(*l.B, l.I));
    style = r.Style();
    recordsAtStart = 0;
    // Records with offset 0 or less count as at the start; since records are sorted, counting
    // stops at the first later one.
    for (size_t k = r.AttrOff, e = l.B->AttrEnd(l.I); k < e && l.B->A.Offset(k) <= 0; ++k) ++recordsAtStart;
}

uint8_t TParagraphsList::Flags(int64_t p) const { return Rec(p).Flags(); }

void TParagraphsList::SetFlags(int64_t p, uint8_t flags) {
    TParaRec& r = Rec(p);
    // Keeps the static style; only the two colouring flags survive Set.
    r.Set(r.Style(), flags);
}

const TAttributeRecord* TParagraphsList::StartState(int64_t p) const { return &FPool.Get(Rec(p).State); }

uint32_t TParagraphsList::StateId(const TAttributeRecord& state) {
    // Paragraphs read or made one after the other mostly start alike.
    if (FLastState < FPool.Count() && SameAttributes(FPool.Get(FLastState), state)) return FLastState;
    MakeRoom();
    FLastState = FPool.Intern(state);
    return FLastState;
}

void TParagraphsList::SetStartState(int64_t p, const TAttributeRecord& state) {
    const uint32_t id = StateId(state);
    Rec(p).State = id;
}

// ---------------------------------------------------------------- attribute records

int32_t TParagraphsList::AttrCount(int64_t p) const {
    TLoc l = Loc(p);
    return int32_t(l.B->AttrEnd(l.I) - l.B->P[l.I].AttrOff);
}

int32_t TParagraphsList::AttrOffset(int64_t p, int32_t i) const {
    TLoc l = Loc(p);
    const size_t k = l.B->P[l.I].AttrOff + size_t(i);
    if (i < 0 || k >= l.B->AttrEnd(l.I)) throw EListError(SListIndexError);
    return l.B->A.Offset(k);
}

TAttributeRecord TParagraphsList::Attr(int64_t p, int32_t i) const {
    TLoc l = Loc(p);
    const size_t k = l.B->P[l.I].AttrOff + size_t(i);
    if (i < 0 || k >= l.B->AttrEnd(l.I)) throw EListError(SListIndexError);
    // The pooled content has Offset 0, so the record's own offset is put back.
    TAttributeRecord r = FPool.Get(l.B->A.Id(k));
    r.Offset = l.B->A.Offset(k);
    return r;
}

std::vector<TAttributeRecord> TParagraphsList::GetAttrs(int64_t p) const {
    TLoc l = Loc(p);
    std::vector<TAttributeRecord> out;
    const size_t from = l.B->P[l.I].AttrOff, to = l.B->AttrEnd(l.I);
    out.reserve(to - from);
    for (size_t k = from; k < to; ++k) {
        out.push_back(FPool.Get(l.B->A.Id(k)));
        out.back().Offset = l.B->A.Offset(k);
    }
    return out;
}

int32_t TParagraphsList::AttrIndexAt(int64_t p, int32_t offset) const {
    // Counts the paragraph's records at or before Offset (an upper-bound search), which is the
    // index of the first record after it. Example: offsets {0, 4, 4, 9} and Offset 4 give 3.
    TLoc l = Loc(p);
    size_t lo = l.B->P[l.I].AttrOff, hi = l.B->AttrEnd(l.I);
    const size_t base = lo;
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        if (l.B->A.Offset(mid) <= offset) lo = mid + 1;
        else hi = mid;
    }
    return int32_t(lo - base);
}

void TParagraphsList::MakeRoom() {
    // Sweeps only when no freed slot is left to reuse and the pool has reached the threshold.
    if (FPool.FreeCount() == 0 && FPool.Count() >= FSweepAt) Sweep();
}

void TParagraphsList::Sweep() {
    // Marks content 0, every paragraph's start state, every attribute record's content and the
    // last state handed out, then frees the rest; the next sweep waits until the pool is twice
    // what survived, at least 4096. Example: 3,000 alive sets the next threshold at 6,000.
    std::vector<char> live(FPool.Count(), 0);
    live[0] = 1;
    for (const auto& b : FBlocks) {
        for (const auto& r : b->P) live[r.State] = 1;
        for (size_t k = 0, n = b->A.Count(); k < n; ++k) live[b->A.Id(k)] = 1;
    }
    if (FLastState < live.size()) live[FLastState] = 1;
    FPool.Sweep(live);
    const size_t alive = size_t(std::count(live.begin(), live.end(), 1));
    FSweepAt = std::max(kFirstSweep, 2 * alive);
}

void TParagraphsList::ReplaceRecords(TLoc l, size_t from, size_t to, const TPacked* records, size_t n) {
    // Only later paragraphs of the same block move, since each block numbers its records from 0.
    l.B->A.Replace(from, to, records, n);
    const int64_t delta = int64_t(n) - int64_t(to - from);
    if (delta != 0)
        for (size_t i = l.I + 1; i < l.B->P.size(); ++i) l.B->P[i].AttrOff = uint32_t(int64_t(l.B->P[i].AttrOff) + delta);
}

void TParagraphsList::SetAttrs(int64_t p, const std::vector<TAttributeRecord>& records) {
    // MakeRoom is the only step here that may sweep, and it runs before any content is interned,
    // so none of the new numbers is freed before it is stored.
    MakeRoom();
    std::vector<TPacked> packed;
    packed.reserve(records.size());
    for (const auto& r : records) packed.push_back(TPacked{r.Offset, FPool.Intern(r)});
    TLoc l = Loc(p);
    const size_t from = l.B->P[l.I].AttrOff, to = l.B->AttrEnd(l.I);
    ReplaceRecords(l, from, to, packed.data(), packed.size());
}

void TParagraphsList::InsertAttr(int64_t p, int32_t i, const TAttributeRecord& record) {
    MakeRoom();
    const TPacked one{record.Offset, FPool.Intern(record)};
    TLoc l = Loc(p);
    const size_t k = l.B->P[l.I].AttrOff + size_t(i);
    if (i < 0 || k > l.B->AttrEnd(l.I)) throw EListError(SListIndexError);
    ReplaceRecords(l, k, k, &one, 1);
}

void TParagraphsList::EraseAttrs(int64_t p, int32_t from, int32_t to) {
    TLoc l = Loc(p);
    const size_t base = l.B->P[l.I].AttrOff;
    if (from < 0 || to < from || base + size_t(to) > l.B->AttrEnd(l.I)) throw EListError(SListIndexError);
    // Removes records From..To - 1 of the paragraph; an empty range does nothing.
    if (from == to) return;
    ReplaceRecords(l, base + size_t(from), base + size_t(to), static_cast<const TPacked*>(nullptr), 0);
}

void TParagraphsList::ShiftAttrs(int64_t p, int32_t from, int32_t delta) {
    TLoc l = Loc(p);
    TBlockRecords& a = l.B->A;
    // Moves the records from index From on (a negative From counts as 0) by Delta; a result above
    // 65,535 or below 0 widens the block's records.
    for (size_t k = l.B->P[l.I].AttrOff + size_t(std::max(from, 0)), e = l.B->AttrEnd(l.I); k < e; ++k)
        a.Set(k, a.Offset(k) + delta, a.Id(k));
}

void TParagraphsList::TrimAttrs(int64_t p) {
    // The records of a block settle as its last paragraph is laid out.
    TLoc l = Loc(p);
    if (l.I + 1 == l.B->P.size()) l.B->A.Trim();
}

// ---------------------------------------------------------------- editing

void TParagraphsList::ReplaceText(int64_t p, int32_t from, int32_t count, std::string_view text) {
    // Replaces Count characters at From within one paragraph, never across a break; the block's
    // later paragraphs, its width and the total shift by the difference, and later blocks are left
    // owing it.
    TLoc l = Loc(p);
    const int64_t len = LenOf(*l.B, l.I);
    if (from < 0 || count < 0 || int64_t(from) + count > len) throw EListError(SListIndexError);
    int64_t delta = int64_t(text.size()) - count;
    // Both checks come before anything changes, so a throw leaves the paragraph as it was.
    if (len + delta > ParagraphLengthLimit()) throw Exception(STextTooLong);
    std::string& t = l.B->Text;
    size_t need = t.size() + size_t(std::max<int64_t>(delta, 0));
    // Growing reserves a sixty-fourth more plus 64 bytes, so typing a character at a time rarely
    // reallocates.
    if (need > t.capacity()) t.reserve(need + need / 64 + 64);
    t.replace(l.B->P[l.I].TextOff + uint32_t(from), size_t(count), text);
    for (size_t i = l.I + 1; i < l.B->P.size(); ++i) l.B->P[i].TextOff = uint32_t(int64_t(l.B->P[i].TextOff) + delta);
    l.B->Chars += delta;
    FChars += delta;
    ShiftAfter(l.Block, delta);
    // Shrink only when the buffer is well over what it holds.
    if (t.capacity() > t.size() + t.size() / 8 + 4096) t.shrink_to_fit();
    // Example: a block of several paragraphs whose text passes 128 KiB is rebuilt into blocks of
    // at most 64 KiB of text each, a longer paragraph alone in its own.
    if (t.size() > 2 * kMaxBlockText && l.B->P.size() > 1) SplitIfLarge(l.Block);
}

void TParagraphsList::CloseBlock(TBlock& b) {
    // Frees the slack of a block that will not grow at its end any more.
    if (b.Text.capacity() > b.Text.size() + b.Text.size() / 16 + 256) b.Text.shrink_to_fit();
    if (b.P.capacity() > b.P.size() + b.P.size() / 16 + 4) b.P.shrink_to_fit();
    b.A.Trim();
}

namespace {

// Collects paragraph records into new blocks of the usual size, with their
// attribute records.
template <class TBlockT, class TRecT, class TPackedT>
struct TBlockBuilder {
    std::vector<std::unique_ptr<TBlockT>> Out;
    TBlockT* Cur = nullptr;
    // Sizes the text buffers of new blocks, capped at 64 KiB.
    size_t TextHint = 0;

    void Add(std::string_view text, TRecT rec, const std::vector<TPackedT>& records) {
        // A new block begins when there is none, the current one holds 512 paragraphs, or the text
        // would pass 64 KiB in a block that already has a paragraph; a paragraph over 64 KiB then
        // ends its block so the next one starts another.
        if (!Cur || Cur->P.size() >= kMaxBlockParas || (!Cur->P.empty() && Cur->Text.size() + text.size() > kMaxBlockText))
            NewBlock(text.size());
        // Text and record offsets count from the current block's start; Start and FirstPara are
        // left for the caller to set.
        rec.TextOff = uint32_t(Cur->Text.size());
        rec.AttrOff = uint32_t(Cur->A.Count());
        if (!records.empty()) Cur->A.Replace(Cur->A.Count(), Cur->A.Count(), records.data(), records.size());
        Cur->Text.append(text);
        Cur->P.push_back(rec);
        Cur->Chars += int64_t(text.size()) + 2;
        if (text.size() > kMaxBlockText) Cur = nullptr;
    }
    void NewBlock(size_t first) {
        Out.push_back(std::make_unique<TBlockT>());
        Cur = Out.back().get();
        // Reserves room for the first paragraph or the hint, whichever is larger; a block for one
        // oversized paragraph reserves one paragraph record only.
        Cur->Text.reserve(std::max(first, std::min(TextHint, kMaxBlockText)));
        Cur->P.reserve(first > kMaxBlockText ? 1 : kMaxBlockParas);
    }
};

}  // namespace

void TParagraphsList::SplitIfLarge(size_t bi) {
    // Settles first since the block is rebuilt in place and everything from it on is renumbered;
    // records are copied with their content numbers, so the pool is untouched.
    Settle();
    std::unique_ptr<TBlock> old = std::move(FBlocks[bi]);
    TBlockBuilder<TBlock, TParaRec, TPacked> build;
    std::vector<TPacked> records;
    for (size_t i = 0; i < old->P.size(); ++i) {
        const TParaRec& r = old->P[i];
        records.clear();
        for (size_t k = r.AttrOff, e = old->AttrEnd(i); k < e; ++k)
            records.push_back(TPacked{old->A.Offset(k), old->A.Id(k)});
        build.Add(std::string_view(old->Text.data() + r.TextOff, LenOf(*old, i)), r, records);
    }
    for (auto& b : build.Out) CloseBlock(*b);
    FBlocks.erase(FBlocks.begin() + std::ptrdiff_t(bi));
    FBlocks.insert(FBlocks.begin() + std::ptrdiff_t(bi), std::make_move_iterator(build.Out.begin()),
                   std::make_move_iterator(build.Out.end()));
    Renumber(bi);
}

// Replaces paragraphs A..B (none when B is A - 1; A may be Count to append) with Count paragraphs
// that AddNew feeds to the builder, rebuilding every block they touch. TextHint sizes the new
// blocks' buffers, and Source is text AddNew reads, which may lie inside the old blocks.
template <class F>
void TParagraphsList::Rebuild(int64_t a, int64_t b, int64_t count, size_t textHint, std::string_view source,
                              F&& addNew) {
    // The blocks to rebuild: those holding A..B, and a small neighbour so
    // that blocks do not crumble into many tiny ones.
    size_t ia, ib;
    if (FCount == 0) {
        ia = 0;
        ib = 0;
    } else {
        // A at Count means appending, and the last block is the one rebuilt.
        ia = a < FCount ? Loc(a).Block : FBlocks.size() - 1;
        ib = b >= a ? Loc(b).Block : ia;
        if (a == FCount) ib = ia;
    }
    size_t first = ia, last = FCount ? ib : 0;
    if (FCount) {
        int64_t keep = 0;
        for (size_t i = ia; i <= ib; ++i) keep += int64_t(FBlocks[i]->P.size());
        // Example: one block of 100 paragraphs with 10 replaced by 2 keeps 92, under 128; a
        // previous block of 200 makes 292, under 384, so it is rebuilt with it.
        keep = keep - (b - a + 1) + count;
        if (keep < int64_t(kMaxBlockParas / 4)) {
            if (first > 0 && FBlocks[first - 1]->P.size() + size_t(keep) < kMaxBlockParas * 3 / 4) --first;
            else if (last + 1 < FBlocks.size() && FBlocks[last + 1]->P.size() + size_t(keep) < kMaxBlockParas * 3 / 4)
                ++last;
        }
    }
    // What the blocks to rebuild hold, before some go early.
    int64_t oldChars = 0, oldParas = 0;
    if (FCount)
        for (size_t i = first; i <= last; ++i) {
            oldChars += FBlocks[i]->Chars;
            oldParas += int64_t(FBlocks[i]->P.size());
        }
    TBlockBuilder<TBlock, TParaRec, TPacked> build;
    build.TextHint = std::max(textHint, FCount ? FBlocks[ia]->Text.size() : 0);
    bool added = false;
    std::vector<TPacked> records;
    // Called once: when the first replaced paragraph is reached, or after the loop when the new
    // paragraphs go after every kept one.
    auto add = [&](size_t bi) {
        added = true;
        // The blocks that hold nothing but replaced paragraphs go first, so
        // that the new ones take their room rather than fresh memory (not
        // when the new text is read from them).
        for (size_t j = bi + 1; j < ib; ++j) {
            const TBlock& blk = *FBlocks[j];
            if (source.data() < blk.Text.data() + blk.Text.size() && blk.Text.data() < source.data() + source.size())
                continue;
            FBlocks[j].reset();
        }
        addNew(build);
    };
    if (FCount) {
        // Old paragraphs before A, the new ones where A..B were, the old
        // ones after B.
        for (size_t bi = first; bi <= last; ++bi) {
            // Blocks freed by add are skipped; every paragraph in them was replaced.
            if (!FBlocks[bi]) continue;
            TBlock& blk = *FBlocks[bi];
            for (size_t i = 0; i < blk.P.size(); ++i) {
                int64_t q = BlockFirstPara(bi) + int64_t(i);
                if (q == a && !added) add(bi);
                if (q >= a && q <= b) continue;
                const TParaRec& r = blk.P[i];
                records.clear();
                for (size_t k = r.AttrOff, e = blk.AttrEnd(i); k < e; ++k)
                    records.push_back(TPacked{blk.A.Offset(k), blk.A.Id(k)});
                build.Add(std::string_view(blk.Text.data() + r.TextOff, LenOf(blk, i)), r, records);
            }
        }
    }
    if (!added) add(FBlocks.size());
    for (auto& nb : build.Out) CloseBlock(*nb);
    if (FCount == 0) {
        FBlocks = std::move(build.Out);
        Renumber(0);
        return;
    }
    // Where the new blocks start: what the blocks to rebuild owe is paid
    // (those after them owe the difference, paid when asked).
    SettleTo(last);
    // Block First is never freed by add, which frees only blocks after the one holding A.
    int64_t start = FBlocks[first]->Start, para = FBlocks[first]->FirstPara, newChars = 0, newParas = 0;
    // The old blocks of a big edit are let go of on the side.
    if (b - a >= 65536) {
        auto old = std::make_unique<TParagraphsList>();
        old->FBlocks.assign(std::make_move_iterator(FBlocks.begin() + std::ptrdiff_t(first)),
                            std::make_move_iterator(FBlocks.begin() + std::ptrdiff_t(last + 1)));
        // Blocks freed by add leave null entries, dropped here; the count is filled in because
        // DisposeStore checks the store's Count.
        old->FBlocks.erase(std::remove(old->FBlocks.begin(), old->FBlocks.end(), nullptr), old->FBlocks.end());
        for (const auto& ob : old->FBlocks) old->FCount += int64_t(ob->P.size());
        DisposeStore(std::move(old));
    }
    for (auto& nb : build.Out) {
        nb->Start = start;
        nb->FirstPara = para;
        start += nb->Chars;
        para += int64_t(nb->P.size());
        newChars += nb->Chars;
        newParas += int64_t(nb->P.size());
    }
    const size_t blocks = build.Out.size();
    FBlocks.erase(FBlocks.begin() + std::ptrdiff_t(first), FBlocks.begin() + std::ptrdiff_t(last + 1));
    FBlocks.insert(FBlocks.begin() + std::ptrdiff_t(first), std::make_move_iterator(build.Out.begin()),
                   std::make_move_iterator(build.Out.end()));
    FOwed.Replaced(first, last, blocks);
    FChars += newChars - oldChars;
    FCount += newParas - oldParas;
    FHint = first;
    // Blocks after the new ones owe the change in characters and paragraphs; with no new block
    // left, numbering is recomputed from First.
    if (blocks > 0) ShiftAfter(first + blocks - 1, newChars - oldChars, newParas - oldParas);
    else Renumber(first);
}

uint32_t TParagraphsList::Prepare(const TNewParagraph& n, TParaRec& rec, std::vector<TPacked>& records) {
    // Fills a paragraph record's style, flags and start state and packs its records; the last
    // state is reused without hashing when it matches. It never sweeps, so callers run MakeRoom
    // before it.
    rec.Set(n.Style, n.Flags);
    if (FLastState >= FPool.Count() || !SameAttributes(FPool.Get(FLastState), n.State))
        FLastState = FPool.Intern(n.State);
    rec.State = FLastState;
    records.clear();
    for (const auto& x : n.Attrs) records.push_back(TPacked{x.Offset, FPool.Intern(x)});
    return rec.State;
}

void TParagraphsList::ReplaceParagraphs(int64_t a, int64_t b, std::vector<TNewParagraph>& paras) {
    // Replaces paragraphs A..B with Paras; B = A - 1 inserts before A, and A = Count appends.
    // Every length is checked before the store changes, so a throw leaves it as it was.
    if (a < 0 || a > FCount || b < a - 1 || b >= FCount) throw EListError(SListIndexError);
    for (const auto& n : paras)
        if (int64_t(n.Text.size()) > ParagraphLengthLimit()) throw Exception(STextTooLong);
    // The pool is swept now or not at all until the new paragraphs stand in
    // their blocks: their contents are numbered before, and named nowhere
    // else.
    MakeRoom();
    std::vector<TParaRec> recs(paras.size());
    std::vector<std::vector<TPacked>> packed(paras.size());
    for (size_t i = 0; i < paras.size(); ++i) Prepare(paras[i], recs[i], packed[i]);
    Rebuild(a, b, int64_t(paras.size()), 0, {}, [&](auto& build) {
        for (size_t i = 0; i < paras.size(); ++i) build.Add(paras[i].Text, recs[i], packed[i]);
    });
}

void TParagraphsList::ReplaceParagraphs(int64_t a, int64_t b, const TNewParagraph& first,
                                        const TMiddleParagraphs& middle, bool staticFormat, TNewParagraph* last) {
    // The same for text read in one pass: First, then Middle.Count paragraphs from Middle.Texts
    // with no records and Middle's start state, then Last if given.
    if (a < 0 || a > FCount || b < a - 1 || b >= FCount) throw EListError(SListIndexError);
    auto tooLong = [](size_t n) {
        if (int64_t(n) > ParagraphLengthLimit()) throw Exception(STextTooLong);
    };
    tooLong(first.Text.size());
    if (last) tooLong(last->Text.size());
    // No reader means no middle paragraphs.
    const size_t middleCount = middle.Texts ? middle.Count : 0;
    const uint64_t total = first.Text.size() + middle.Bytes + (last ? last->Text.size() : 0);
    MakeRoom();
    TParaRec firstRec, lastRec, middleRec;
    std::vector<TPacked> firstRecords, lastRecords;
    const std::vector<TPacked> none;
    Prepare(first, firstRec, firstRecords);
    if (last) Prepare(*last, lastRec, lastRecords);
    TNewParagraph plain;
    plain.State = middle.State;
    std::vector<TPacked> unused;
    Prepare(plain, middleRec, unused);
    const int64_t count = 1 + int64_t(middleCount) + (last ? 1 : 0);
    // New blocks as full as the new paragraphs fill them, with a little
    // room more: most then neither grow on the way nor shrink at the end
    // (either copies the block).
    const uint64_t fill = total * kMaxBlockParas / uint64_t(count);
    // Example: 1,000,000 bytes in 10,000 paragraphs fill a 512-paragraph block with 51,200 bytes;
    // a sixteenth and 64 more give a hint of 54,464, under the 64 KiB cap.
    const size_t hint = size_t(std::min<uint64_t>(kMaxBlockText, fill + fill / 16 + 64));
    Rebuild(a, b, count, hint, middle.Source, [&](auto& build) {
        build.Add(first.Text, firstRec, firstRecords);
        // Each paragraph starts in the style the codes before it leave
        // (all alike when they hold none).
        uint8_t style = ToggleStaticStyles(first.Style, first.Text);
        // Without static format every middle paragraph starts in style 0; without Codes the style
        // is not recomputed, so each one takes the style First leaves.
        middleRec.Set(staticFormat ? style : 0, 0);
        std::string_view text;
        for (size_t i = 0; i < middleCount && middle.Texts->Next(text); ++i) {
            if (middle.Codes) middleRec.Set(staticFormat ? style : 0, 0);
            build.Add(text, middleRec, none);
            if (middle.Codes) style = ToggleStaticStyles(style, text);
        }
        if (last) {
            lastRec.Set(staticFormat ? style : 0, last->Flags);
            build.Add(last->Text, lastRec, lastRecords);
        }
    });
}

// ---------------------------------------------------------------- appending

void TParagraphsList::AppendText(const char* data, size_t n) {
    // Adds N bytes to the paragraph being loaded, opening one when none is pending; the text sits
    // at the end of the last block until EndParagraph records it. New blocks here take Start and
    // FirstPara straight from the totals.
    Settle();
    if (!FPending) {
        TBlock* last = FBlocks.empty() ? nullptr : FBlocks.back().get();
        if (!last || last->P.size() >= kMaxBlockParas || last->Text.size() >= kMaxBlockText) {
            if (last) CloseBlock(*last);
            auto b = std::make_unique<TBlock>();
            b->Start = FChars;
            b->FirstPara = FCount;
            // Blocks of one text tend to be alike: guess from the last.
            size_t guess = last ? last->Text.size() + last->Text.size() / 8 + 256 : 4096;
            b->Text.reserve(std::min(guess, kMaxBlockText));
            b->P.reserve(kMaxBlockParas);
            FBlocks.push_back(std::move(b));
        }
        FPending = true;
        FPendingLength = 0;
    }
    TBlock& b = *FBlocks.back();
    // Example: a block holding other paragraphs and 60 KiB of pending text gets 8 KiB more; the 60
    // KiB move to a new block, which then takes the rest.
    if (FPendingLength + n > kMaxBlockText && !b.P.empty()) {
        // A long paragraph leaves the shared block for one of its own.
        auto nb = std::make_unique<TBlock>();
        nb->Start = FChars;
        nb->FirstPara = FCount;
        // The pending bytes are the block's last FPendingLength bytes.
        nb->Text.assign(b.Text, b.Text.size() - FPendingLength, FPendingLength);
        b.Text.resize(b.Text.size() - FPendingLength);
        CloseBlock(b);
        FBlocks.push_back(std::move(nb));
    }
    TBlock& cur = *FBlocks.back();
    // Reserves a quarter more than needed, so a paragraph fed in many small pieces is copied few
    // times.
    if (cur.Text.size() + n > cur.Text.capacity()) {
        size_t need = cur.Text.size() + n;
        cur.Text.reserve(need + need / 4);
    }
    cur.Text.append(data, n);
    FPendingLength += n;
}

std::string_view TParagraphsList::PendingText() const {
    // Empty when nothing is pending; the view may dangle after the next append.
    if (!FPending) return {};
    const std::string& t = FBlocks.back()->Text;
    return std::string_view(t.data() + t.size() - FPendingLength, FPendingLength);
}

void TParagraphsList::TruncatePending(size_t length) {
    // Only shortens: a Length at or past the pending size does nothing.
    if (!FPending || length >= FPendingLength) return;
    TBlock& b = *FBlocks.back();
    b.Text.resize(b.Text.size() - (FPendingLength - length));
    FPendingLength = length;
}

void TParagraphsList::EndParagraph(uint8_t style, uint8_t flags, const TAttributeRecord& state) {
    // With nothing pending this ends an empty paragraph; the paragraph's text is the pending bytes
    // at the block's end, so its TextOff is the buffer size less their length.
    if (!FPending) AppendText("", 0);
    const uint32_t id = StateId(state);
    TBlock& b = *FBlocks.back();
    const size_t len = FPendingLength;
    TParaRec r;
    r.TextOff = uint32_t(b.Text.size() - len);
    r.AttrOff = uint32_t(b.A.Count());
    r.Set(style, flags);
    r.State = id;
    b.P.push_back(r);
    b.Chars += int64_t(len) + 2;
    FChars += int64_t(len) + 2;
    FCount += 1;
    FPending = false;
    FPendingLength = 0;
    // A paragraph over 64 KiB leaves its block at or past the limit, so the next append opens
    // another block and this paragraph stays alone.
    if (len > kMaxBlockText) CloseBlock(b);
}

void TParagraphsList::AppendParagraph(const char* data, size_t n, uint8_t style, uint8_t flags,
                                      const TAttributeRecord& state) {
    // Takes the fast path only when nothing is pending and the text fits the open block's
    // paragraph count, 64 KiB limit and current capacity, so the buffer never reallocates here;
    // otherwise it goes through AppendText and EndParagraph.
    TBlock* b = FBlocks.empty() ? nullptr : FBlocks.back().get();
    if (FPending || !b || b->P.size() >= kMaxBlockParas || b->Text.size() + n > kMaxBlockText ||
        b->Text.size() + n > b->Text.capacity()) {
        AppendText(data, n);
        EndParagraph(style, flags, state);
        return;
    }
    // The common case of loading: a whole paragraph into the open block.
    const uint32_t id = StateId(state);
    TParaRec r;
    r.TextOff = uint32_t(b->Text.size());
    r.AttrOff = uint32_t(b->A.Count());
    r.Set(style, flags);
    r.State = id;
    b->Text.append(data, n);
    b->P.push_back(r);
    b->Chars += int64_t(n) + 2;
    FChars += int64_t(n) + 2;
    FCount += 1;
}

// ---------------------------------------------------------------- runs

std::string_view TParagraphsList::RunText(size_t run) const {
    // A run is a block: its paragraphs' text back to back without breaks, pending text left out;
    // at() throws for a run out of range.
    const TBlock& b = *FBlocks.at(run);
    const size_t pending = FPending && run + 1 == FBlocks.size() ? FPendingLength : 0;
    return std::string_view(b.Text.data(), b.Text.size() - pending);
}

int64_t TParagraphsList::RunFirstParagraph(size_t run) const {
    if (run >= FBlocks.size()) throw EListError(SListIndexError);
    return BlockFirstPara(run);
}

int64_t TParagraphsList::RunParagraphCount(size_t run) const { return int64_t(FBlocks.at(run)->P.size()); }

uint32_t TParagraphsList::RunParagraphStart(size_t run, size_t i) const { return FBlocks.at(run)->P.at(i).TextOff; }

int64_t TParagraphsList::RunStart(size_t run) const {
    if (run >= FBlocks.size()) throw EListError(SListIndexError);
    return BlockStart(run);
}

// ---------------------------------------------------------------- checking

std::string TParagraphsList::Verify() const {
    // Returns an empty string when the store is consistent, else where the first inconsistency
    // lies: block starts and paragraph numbers, text offsets and sizes, record order and range,
    // content numbers within the pool, and the totals.
    Settle();
    int64_t start = 0, para = 0;
    for (size_t bi = 0; bi < FBlocks.size(); ++bi) {
        const TBlock& b = *FBlocks[bi];
        std::string where = "block " + std::to_string(bi);
        if (b.P.empty()) return where + ": empty";
        if (b.Start != start) return where + ": start";
        if (b.FirstPara != para) return where + ": first paragraph";
        if (b.P[0].AttrOff != 0) return where + ": records";
        uint64_t off = 0;
        int64_t chars = 0;
        for (size_t i = 0; i < b.P.size(); ++i) {
            const TParaRec& r = b.P[i];
            const uint32_t length = LenOf(b, i);
            std::string at = "paragraph " + std::to_string(para + int64_t(i));
            if (r.TextOff != off) return at + ": text offset";
            off += length;
            if (off > b.Text.size()) return at + ": text beyond its block";
            if (r.State >= FPool.Count()) return at + ": start state";
            const size_t end = b.AttrEnd(i);
            if (end < r.AttrOff || end > b.A.Count()) return at + ": records";
            int32_t prev = -1;
            for (size_t k = r.AttrOff; k < end; ++k) {
                const int32_t o = b.A.Offset(k);
                if (o < prev) return at + ": attributes not sorted";
                // A record may sit at the paragraph's end (offset equal to its length) but not
                // past it.
                if (o < 0 || uint32_t(o) > length) return at + ": attribute outside";
                if (b.A.Id(k) >= FPool.Count()) return at + ": attribute content";
                prev = o;
            }
            chars += int64_t(length) + 2;
        }
        if (off != b.Text.size() - (FPending && bi + 1 == FBlocks.size() ? FPendingLength : 0))
            return where + ": text size";
        if (chars != b.Chars) return where + ": character sum";
        start += chars;
        para += int64_t(b.P.size());
    }
    if (start != FChars || para != FCount) return "totals";
    return "";
}

size_t TParagraphsList::MemoryUsed() const {
    // An estimate by capacities, not by what is in use.
    size_t n = FBlocks.capacity() * sizeof(void*) + FPool.MemoryUsed();
    for (const auto& b : FBlocks) {
        n += sizeof(TBlock) + b->P.capacity() * sizeof(TParaRec) + b->Text.capacity() +
             b->A.W.capacity() * sizeof(uint32_t);
    }
    return n;
}

// ---------------------------------------------------------------- disposal

namespace {

// False once the worker is gone at exit: what is disposed of after that
// is freed at once.
std::atomic<bool> gDisposerAlive{false};

// Frees queued stores on its own thread, so a large store's blocks are not released on the
// caller's; the one instance is made on first use and its destructor runs at program exit.
class TDisposer {
public:
    TDisposer() {
        FThread = std::thread([this] { Run(); });
        // Set only once the thread exists.
        gDisposerAlive = true;
    }
    ~TDisposer() {
        // Cleared first, so stores disposed of during shutdown are freed by their callers rather
        // than queued behind the join.
        gDisposerAlive = false;
        {
            std::lock_guard<std::mutex> lock(FMutex);
            FStop = true;
        }
        FWake.notify_one();
        FThread.join();
    }
    void Add(std::unique_ptr<TParagraphsList> store) {
        {
            std::lock_guard<std::mutex> lock(FMutex);
            FQueue.push_back(std::move(store));
        }
        FWake.notify_one();
    }

private:
    void Run() {
        std::unique_lock<std::mutex> lock(FMutex);
        while (true) {
            // After FStop the loop keeps freeing until the queue is empty, and returns only then.
            FWake.wait(lock, [this] { return FStop || !FQueue.empty(); });
            if (FQueue.empty()) return;
            std::unique_ptr<TParagraphsList> s = std::move(FQueue.front());
            FQueue.pop_front();
            // The lock is released while freeing, so Add is not held up by a slow free.
            lock.unlock();
            s.reset();
            lock.lock();
        }
    }
    std::mutex FMutex;
    std::condition_variable FWake;
    std::deque<std::unique_ptr<TParagraphsList>> FQueue;
    bool FStop = false;
    std::thread FThread;
};

}  // namespace

// Stores under 65,536 paragraphs, and every store once the worker is gone, are freed here when
// Store goes out of scope; larger ones go to the worker.
void DisposeStore(std::unique_ptr<TParagraphsList> store) {
    if (!store || store->Count() < 65536) return;
    static TDisposer disposer;
    if (gDisposerAlive) disposer.Add(std::move(store));
}

std::shared_ptr<TParagraphsList> MakeSharedStore() {
    // The last owner's release goes through DisposeStore, so a large shared store is freed on the
    // worker too.
    auto dispose = [](TParagraphsList* s) { DisposeStore(std::unique_ptr<TParagraphsList>(s)); };
    return std::shared_ptr<TParagraphsList>(new TParagraphsList(), dispose);
}

// ---------------------------------------------------------------- characters

namespace {

// Sequence length from a lead byte; 0xC0, 0xC1, 0xF5 upward and continuation bytes give 1,
// counting as a single byte.
int SequenceLength(unsigned char c) {
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) return 2;
    if (c >= 0xE0 && c <= 0xEF) return 3;
    if (c >= 0xF0 && c <= 0xF4) return 4;
    return 1;
}

}  // namespace

// End of the character at I: a complete sequence in UTF-8 mode, otherwise one byte, also for a bad
// lead, a truncated sequence or a missing continuation byte. Example: bytes C3 A9 from 0 give 2.
size_t NextCharEnd(std::string_view s, size_t i, bool utf8) {
    if (i >= s.size()) return s.size();
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (!utf8 || c < 0x80) return i + 1;
    int n = SequenceLength(c);
    if (n == 1 || i + size_t(n) > s.size()) return i + 1;
    for (int k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + size_t(k)]) & 0xC0) != 0x80) return i + 1;
    return i + size_t(n);
}

// Looks back at most four bytes for a lead and takes it only if its sequence ends exactly at I,
// else steps back one byte. Example: bytes 61 C3 A9 with I 3 find C3 at 1, whose sequence ends at
// 3, so 1.
size_t PrevCharStart(std::string_view s, size_t i, bool utf8) {
    if (i == 0) return 0;
    if (i > s.size()) i = s.size();
    if (!utf8) return i - 1;
    for (size_t back = 1; back <= 4 && back <= i; ++back) {
        size_t k = i - back;
        unsigned char c = static_cast<unsigned char>(s[k]);
        if ((c & 0xC0) != 0x80) return NextCharEnd(s, k, true) == i ? k : i - 1;
    }
    return i - 1;
}

// Checks UTF-8 across calls: FNeed carries the continuation bytes still expected from the previous
// call, and once invalid the checker stays so and ignores further input.
void TUtf8Checker::Feed(const char* data, size_t n) {
    if (!FValid) return;
    for (size_t i = 0; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(data[i]);
        if (FNeed == 0) {
            if (c < 0x80) {
                // ASCII eight bytes at a time.
                while (i + 8 < n) {
                    uint64_t w;
                    std::memcpy(&w, data + i + 1, 8);
                    if (w & 0x8080808080808080ull) break;
                    i += 8;
                }
                continue;
            }
            int len = SequenceLength(c);
            if (len == 1) {
                FValid = false;
                return;
            }
            FLen = len;
            FNeed = len - 1;
            // Keeps the lead's payload bits: 5, 4 or 3 for sequences of 2, 3 or 4 bytes.
            FCode = c & (0xFF >> (len + 1));
            continue;
        }
        if ((c & 0xC0) != 0x80) {
            FValid = false;
            return;
        }
        FCode = (FCode << 6) | (c & 0x3F);
        if (--FNeed == 0) {
            // Rejects overlong forms (a value that fits a shorter sequence), values past 0x10FFFF
            // and surrogates. Example: E2 82 AC builds 0x02, then 0x82, then 0x20AC, at least
            // 0x800, so it passes.
            static const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
            if (FCode < least[FLen] || FCode > 0x10FFFF || (FCode >= 0xD800 && FCode <= 0xDFFF)) {
                FValid = false;
                return;
            }
        }
    }
}
