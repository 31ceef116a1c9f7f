#pragma once
// The blocks of a long list (the text's paragraphs, a view's display lines)
// each know their place in the whole: their first paragraph and one
// running count (where their text starts, their first display line). An
// edit in one block moves every later one on; with many edits in a row
// (a replace-all, Enter after Enter, the background laying out a wrapped
// text) they move once, when asked: what they still owe is kept here for
// all from From on, and paid for a stretch whenever an edit lands before
// or beyond it.
//
// Block gives `int64_t& Lead()` (the running count), `FirstPara`,
// `int64_t Span() const` (what it adds to the running count) and
// `size_t Paras() const`.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

template <class Block>
class TOwedShift {
public:
    using TBlocks = std::vector<std::unique_ptr<Block>>;

    // The blocks after Block move on by Lead and Paras.
    void After(const TBlocks& blocks, size_t block, int64_t lead, int64_t paras) {
        const size_t from = block + 1;
        if (from >= blocks.size() || (lead == 0 && paras == 0)) return;
        if (FFrom == kNone) {
            FFrom = from;
        } else if (from >= FFrom) {
            Pay(blocks, FFrom, from, FLead, FParas);
            FFrom = from;
        } else {
            Pay(blocks, from, FFrom, lead, paras);
        }
        FLead += lead;
        FParas += paras;
    }

    // Every block made what it is.
    void Settle(const TBlocks& blocks) const {
        if (FFrom == kNone) return;
        Pay(blocks, FFrom, blocks.size(), FLead, FParas);
        Clear();
    }

    // Blocks up to Last made what they are (what later ones owe stays).
    void SettleTo(const TBlocks& blocks, size_t last) const {
        if (FFrom == kNone || FFrom > last) return;
        Pay(blocks, FFrom, std::min(last + 1, blocks.size()), FLead, FParas);
        FFrom = last + 1;
    }

    int64_t Lead(const TBlocks& blocks, size_t i) const { return blocks[i]->Lead() + (i >= FFrom ? FLead : 0); }
    int64_t FirstPara(const TBlocks& blocks, size_t i) const {
        return blocks[i]->FirstPara + (i >= FFrom ? FParas : 0);
    }

    // The block that holds paragraph P (0 <= P < the paragraphs in all),
    // looked for first at Hint and beside it, as a reader going on from
    // where it was finds it; Hint follows.
    size_t Find(const TBlocks& blocks, int64_t p, size_t& hint) const {
        auto holds = [&](size_t i) {
            const int64_t first = FirstPara(blocks, i);
            return p >= first && p < first + int64_t(blocks[i]->Paras());
        };
        size_t i = hint < blocks.size() ? hint : 0;
        if (holds(i)) return i;
        if (i + 1 < blocks.size() && holds(i + 1)) {
            ++i;
        } else if (i > 0 && holds(i - 1)) {
            --i;
        } else {
            size_t lo = 0, hi = blocks.size();
            while (hi - lo > 1) {
                const size_t mid = (lo + hi) / 2;
                if (FirstPara(blocks, mid) <= p) lo = mid;
                else hi = mid;
            }
            i = lo;
        }
        hint = i;
        return i;
    }

    // Every block from From on placed afresh after the one before it;
    // gives the running count and the paragraphs in all.
    std::pair<int64_t, int64_t> Renumber(const TBlocks& blocks, size_t from) {
        Settle(blocks);
        int64_t lead = 0, paras = 0;
        if (from > 0 && from <= blocks.size()) {
            Block& prev = *blocks[from - 1];
            lead = prev.Lead() + prev.Span();
            paras = prev.FirstPara + int64_t(prev.Paras());
        }
        for (size_t i = from; i < blocks.size(); ++i) {
            Block& b = *blocks[i];
            b.Lead() = lead;
            b.FirstPara = paras;
            lead += b.Span();
            paras += int64_t(b.Paras());
        }
        return {lead, paras};
    }

    // Blocks First..Last were replaced by Count new ones: what was owed
    // from after the old blocks on is owed from after the new.
    void Replaced(size_t first, size_t last, size_t count) {
        if (FFrom != kNone) FFrom = FFrom - (last + 1 - first) + count;
    }

    void Clear() const {
        FFrom = kNone;
        FLead = FParas = 0;
    }

    void Swap(TOwedShift& o) noexcept {
        std::swap(FFrom, o.FFrom);
        std::swap(FLead, o.FLead);
        std::swap(FParas, o.FParas);
    }

private:
    static constexpr size_t kNone = SIZE_MAX;

    static void Pay(const TBlocks& blocks, size_t from, size_t to, int64_t lead, int64_t paras) {
        for (size_t i = from; i < to; ++i) {
            if (!blocks[i]) continue;  // a block being rebuilt
            blocks[i]->Lead() += lead;
            blocks[i]->FirstPara += paras;
        }
    }

    mutable size_t FFrom = kNone;
    mutable int64_t FLead = 0, FParas = 0;
};
