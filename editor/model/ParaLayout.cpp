#include "editor/model/ParaLayout.h"

#include <algorithm>
#include <tuple>

#include "editor/model/ParaText.h"

namespace {

// Blocks are built this many records long and split when an edit makes one
// twice as long; a small one left by an edit is built anew with a
// neighbour, so that blocks do not crumble into many tiny ones.
constexpr size_t kBlock = 1024;

// A record's bits.
constexpr uint8_t kFormatted = 0x01;
constexpr uint8_t kStretchAtEnd = 0x02;  // the single line's stretch start is its end (else 0)
constexpr uint8_t kExtra = 0x04;         // more is kept beside the block

// The last of N places, ordered by Key, whose key is at or before V (0
// when none is).
template <class F>
size_t LastAtOrBefore(size_t n, int64_t v, F key) {
    size_t lo = 0, hi = n;
    while (hi - lo > 1) {
        const size_t mid = (lo + hi) / 2;
        if (key(mid) <= v) lo = mid;
        else hi = mid;
    }
    return lo;
}

uint16_t Clamp16(int32_t v) { return uint16_t(std::clamp(v, 0, 65535)); }

}  // namespace

// ---------------------------------------------------------------- measures of long lines

void TLineMeasure::Change(int32_t from, int32_t to) {
    ChangedFrom = std::min(ChangedFrom, from);
    ChangedTo = std::max(ChangedTo, to);
}

size_t TLineMeasure::PieceAt(int32_t offset) const {
    auto it = std::upper_bound(Pieces.begin(), Pieces.end(), offset,
                               [](int32_t v, const TPiece& piece) { return v < piece.Start; });
    return it == Pieces.begin() ? 0 : size_t(it - Pieces.begin()) - 1;
}

size_t TLineMeasure::PieceAtX(int64_t x) const {
    auto it = std::upper_bound(Pieces.begin(), Pieces.end(), x, [](int64_t v, const TPiece& piece) { return v < piece.X; });
    return it == Pieces.begin() ? 0 : size_t(it - Pieces.begin()) - 1;
}

void TLineMeasure::Edit(int32_t from, int32_t count, int32_t length) {
    const int32_t end = from + count, delta = length - count;
    // Pieces that started on characters taken out go; later ones move on.
    std::vector<TPiece> kept;
    kept.reserve(Pieces.size());
    for (TPiece piece : Pieces) {
        if (piece.Start > from && piece.Start < end) continue;
        if (piece.Start >= end && piece.Start > from) piece.Start += delta;
        kept.push_back(piece);
    }
    Pieces.swap(kept);
    auto moved = [&](int32_t o) { return o >= end ? o + delta : std::min(o, from); };
    if (Changed()) {
        ChangedFrom = moved(ChangedFrom);
        ChangedTo = moved(ChangedTo);
    }
    Change(from, from + length);
}

// ---------------------------------------------------------------- records and blocks

// Five bytes a paragraph: the widths of its one line and three bits. A
// paragraph whose lines one record cannot say (more than one, or one that
// does not start and end with its text or is wider than 16 bits) keeps
// them all in its extra part, as it does a long line's measure.
struct __attribute__((packed)) TParaLayout::TRec {
    uint16_t Width = 0;
    uint16_t WidthBlanks = 0;
    uint8_t Bits = 0;
};

struct TParaLayout::TExtra {
    std::vector<TLineRecord> Lines;  // every line, when the record cannot say them
    std::unique_ptr<TLineMeasure> Measure;
    bool Empty() const { return Lines.empty() && !Measure; }
};

struct TParaLayout::TBlock {
    std::vector<TRec> R;
    // The extra parts, by the index of their paragraph in the block.
    std::vector<std::pair<uint32_t, std::unique_ptr<TExtra>>> X;
    // Each paragraph's first line from the block's, once one of them has
    // more lines than one (until then a paragraph's first line is its
    // index).
    std::vector<uint32_t> Starts;
    int64_t FirstPara = 0;
    int64_t FirstLine = 0;
    int64_t& Lead() { return FirstLine; }
    int64_t Span() const { return Lines; }
    size_t Paras() const { return R.size(); }
    int64_t Lines = 0;
    // The widest line's width and paragraph in the block; -1 when the
    // lines changed since it was found.
    mutable int32_t MaxWidth = -1;
    mutable size_t MaxAt = 0;

    size_t ExtraIndex(uint32_t i) const {
        return size_t(std::lower_bound(X.begin(), X.end(), i, [](const auto& x, uint32_t v) { return x.first < v; }) -
                      X.begin());
    }
    TExtra* Find(uint32_t i) const {
        if (!(R[i].Bits & kExtra)) return nullptr;
        const size_t k = ExtraIndex(i);
        return k < X.size() && X[k].first == i ? X[k].second.get() : nullptr;
    }
    int32_t LineCountAt(uint32_t i) const {
        const TExtra* x = Find(i);
        return x && !x->Lines.empty() ? int32_t(x->Lines.size()) : 1;
    }
    // The sums and first lines made what the records say.
    void Close() {
        Lines = int64_t(R.size());
        for (const auto& x : X)
            if (!x.second->Lines.empty()) Lines += int64_t(x.second->Lines.size()) - 1;
        Starts.clear();
        if (Lines != int64_t(R.size())) {
            Starts.resize(R.size());
            uint32_t line = 0;
            size_t k = 0;
            for (uint32_t i = 0; i < R.size(); ++i) {
                Starts[i] = line;
                int32_t n = 1;
                if (k < X.size() && X[k].first == i) {
                    if (!X[k].second->Lines.empty()) n = int32_t(X[k].second->Lines.size());
                    ++k;
                }
                line += uint32_t(n);
            }
        }
        Starts.shrink_to_fit();
        MaxWidth = -1;
    }
};

namespace {

// Collects records into new blocks of the usual size, with their extras.
template <class TBlockT, class TRecT, class TExtraT>
struct TLayoutBuilder {
    std::vector<std::unique_ptr<TBlockT>> Out;
    TBlockT* Cur = nullptr;

    void Room() {
        if (Cur && Cur->R.size() < kBlock) return;
        Out.push_back(std::make_unique<TBlockT>());
        Cur = Out.back().get();
    }
    void Add(TRecT rec, std::unique_ptr<TExtraT> x) {
        Room();
        if (x && !x->Empty()) {
            Cur->X.emplace_back(uint32_t(Cur->R.size()), std::move(x));
            rec.Bits |= kExtra;
        } else {
            rec.Bits &= uint8_t(~kExtra);
        }
        Cur->R.push_back(rec);
    }
    // N records of paragraphs not laid out yet.
    void AddBlank(int64_t n) {
        while (n > 0) {
            Room();
            const size_t k = size_t(std::min<int64_t>(n, int64_t(kBlock - Cur->R.size())));
            Cur->R.resize(Cur->R.size() + k);
            n -= int64_t(k);
        }
    }
    void Close() {
        for (auto& b : Out) {
            b->R.shrink_to_fit();
            b->Close();
        }
    }
};

}  // namespace

// ---------------------------------------------------------------- construction

TParaLayout::TParaLayout(TParaText& text) : FText(&text) {
    static_assert(sizeof(TRec) == 5, "layout record grew");
    Reset();
}

TParaLayout::~TParaLayout() = default;

void TParaLayout::Reset() {
    FBlocks.clear();
    FOwed.Clear();
    TLayoutBuilder<TBlock, TRec, TExtra> build;
    build.AddBlank(FText->Store().Count());
    build.Close();
    FBlocks = std::move(build.Out);
    Renumber(0);
}

// ---------------------------------------------------------------- finding

TParaLayout::TLoc TParaLayout::Loc(int64_t p) const {
    if (p < 0 || p >= FCount) throw EListError(SListIndexError);
    const size_t i = FOwed.Find(FBlocks, p, FHint);
    TBlock* b = FBlocks[i].get();
    return TLoc{b, uint32_t(p - BlockFirstPara(i)), i};
}

TParaLayout::TExtra* TParaLayout::ExtraOf(const TLoc& l) const { return l.B->Find(l.I); }

TParaLayout::TExtra& TParaLayout::MakeExtra(const TLoc& l) {
    if (TExtra* x = ExtraOf(l)) return *x;
    TBlock& b = *l.B;
    const size_t k = b.ExtraIndex(l.I);
    b.X.emplace(b.X.begin() + std::ptrdiff_t(k), l.I, std::make_unique<TExtra>());
    b.R[l.I].Bits |= kExtra;
    return *b.X[k].second;
}

void TParaLayout::DropExtraIfEmpty(const TLoc& l) {
    TExtra* x = ExtraOf(l);
    if (!x || !x->Empty()) return;
    TBlock& b = *l.B;
    b.X.erase(b.X.begin() + std::ptrdiff_t(b.ExtraIndex(l.I)));
    b.R[l.I].Bits &= uint8_t(~kExtra);
}

void TParaLayout::ShiftAfter(size_t block, int64_t lines, int64_t paras) { FOwed.After(FBlocks, block, lines, paras); }

void TParaLayout::Settle() const { FOwed.Settle(FBlocks); }

void TParaLayout::SettleTo(size_t last) const { FOwed.SettleTo(FBlocks, last); }

int64_t TParaLayout::BlockFirstLine(size_t i) const { return FOwed.Lead(FBlocks, i); }

int64_t TParaLayout::BlockFirstPara(size_t i) const { return FOwed.FirstPara(FBlocks, i); }

void TParaLayout::Renumber(size_t from) {
    std::tie(FLines, FCount) = FOwed.Renumber(FBlocks, from);
    FHint = 0;
}

void TParaLayout::LinesChanged(const TLoc& l, int32_t delta) {
    if (delta == 0) return;
    TBlock& b = *l.B;
    if (b.Starts.empty()) {
        // Every paragraph of the block had one line until now.
        b.Starts.resize(b.R.size());
        for (uint32_t i = 0; i < b.R.size(); ++i) b.Starts[i] = i;
    }
    for (size_t i = l.I + 1; i < b.R.size(); ++i) b.Starts[i] += uint32_t(delta);
    b.Lines += delta;
    FLines += delta;
    ShiftAfter(l.Block, delta);
    if (b.Lines == int64_t(b.R.size())) {
        b.Starts.clear();
        b.Starts.shrink_to_fit();
    }
}

// ---------------------------------------------------------------- reading

int32_t TParaLayout::LineCount(int64_t p) const {
    const TLoc l = Loc(p);
    return l.B->LineCountAt(l.I);
}

int64_t TParaLayout::FirstLine(int64_t p) const {
    const TLoc l = Loc(p);
    return BlockFirstLine(l.Block) + (l.B->Starts.empty() ? int64_t(l.I) : int64_t(l.B->Starts[l.I]));
}

int64_t TParaLayout::IndexOfLine(int64_t line) const {
    if (FCount == 0) return -1;
    line = std::clamp<int64_t>(line, 0, FLines - 1);
    const size_t bi = LastAtOrBefore(FBlocks.size(), line, [&](size_t i) { return BlockFirstLine(i); });
    const TBlock& b = *FBlocks[bi];
    const int64_t rel = line - BlockFirstLine(bi);
    const size_t i = b.Starts.empty() ? size_t(std::min<int64_t>(rel, int64_t(b.R.size()) - 1))
                                      : LastAtOrBefore(b.R.size(), rel, [&](size_t k) { return int64_t(b.Starts[k]); });
    FHint = bi;
    return BlockFirstPara(bi) + int64_t(i);
}

TLineRecord TParaLayout::Line(int64_t p, int32_t i) const {
    const TLoc l = Loc(p);
    if (const TExtra* x = ExtraOf(l); x && !x->Lines.empty()) {
        if (i < 0 || size_t(i) >= x->Lines.size()) throw EListError(SListIndexError);
        return x->Lines[size_t(i)];
    }
    if (i != 0) throw EListError(SListIndexError);
    // The paragraph's one line: from its start to its end, in the style
    // its text starts with.
    const TRec& r = l.B->R[l.I];
    TLineRecord line;
    line.Start = 0;
    FText->Store().OneLine(p, line.End, line.Style, line.AttrIndex);
    line.Width = r.Width;
    line.WidthBlanks = r.WidthBlanks;
    line.InnerBlanks = 0;
    line.StretchStart = (r.Bits & kStretchAtEnd) ? line.End : 0;
    return line;
}

bool TParaLayout::Formatted(int64_t p) const {
    const TLoc l = Loc(p);
    return (l.B->R[l.I].Bits & kFormatted) != 0;
}

const TLineMeasure* TParaLayout::LineMeasure(int64_t p) const {
    const TExtra* x = ExtraOf(Loc(p));
    return x ? x->Measure.get() : nullptr;
}

int64_t TParaLayout::Widest(int32_t& width) const {
    width = 0;
    int64_t best = -1;
    for (size_t bi = 0; bi < FBlocks.size(); ++bi) {
        const TBlock* b = FBlocks[bi].get();
        // Each block remembers its own widest line until its lines change.
        if (b->MaxWidth < 0) {
            b->MaxWidth = 0;
            b->MaxAt = 0;
            size_t k = 0;
            for (uint32_t i = 0; i < b->R.size(); ++i) {
                const TRec& r = b->R[i];
                int32_t w = r.WidthBlanks;
                if (r.Bits & kExtra) {
                    while (k < b->X.size() && b->X[k].first < i) ++k;
                    if (k < b->X.size() && b->X[k].first == i && !b->X[k].second->Lines.empty()) {
                        const auto& lines = b->X[k].second->Lines;
                        w = lines.back().WidthBlanks;
                        for (size_t j = 0; j + 1 < lines.size(); ++j) w = std::max(w, lines[j].Width);
                    }
                }
                if (w > b->MaxWidth) {
                    b->MaxWidth = w;
                    b->MaxAt = i;
                }
            }
        }
        if (best < 0 || b->MaxWidth > width) {
            width = b->MaxWidth;
            best = BlockFirstPara(bi) + int64_t(b->MaxAt);
        }
    }
    return best;
}

// ---------------------------------------------------------------- laying out

void TParaLayout::SetFormatted(int64_t p, bool formatted) {
    const TLoc l = Loc(p);
    uint8_t& bits = l.B->R[l.I].Bits;
    bits = formatted ? uint8_t(bits | kFormatted) : uint8_t(bits & ~kFormatted);
}

void TParaLayout::UnformatAll() {
    for (auto& b : FBlocks)
        for (auto& r : b->R) r.Bits &= uint8_t(~kFormatted);
}

void TParaLayout::SetLines(int64_t p, const std::vector<TLineRecord>& lines) {
    if (lines.empty()) throw EListError(SListIndexError);
    const TLoc l = Loc(p);
    TRec& r = l.B->R[l.I];
    const int32_t before = l.B->LineCountAt(l.I);
    bool compact = false;
    if (lines.size() == 1) {
        const TLineRecord& x = lines[0];
        r.Width = Clamp16(x.Width);
        r.WidthBlanks = Clamp16(x.WidthBlanks);
        r.Bits = x.StretchStart == x.End && x.End != 0 ? uint8_t(r.Bits | kStretchAtEnd) : uint8_t(r.Bits & ~kStretchAtEnd);
        if (TExtra* e = ExtraOf(l)) e->Lines.clear();
        compact = Line(p, 0) == x;
    }
    if (compact) DropExtraIfEmpty(l);
    else MakeExtra(l).Lines = lines;
    l.B->MaxWidth = -1;
    LinesChanged(l, int32_t(lines.size()) - before);
}

void TParaLayout::SetLine(int64_t p, int32_t i, const TLineRecord& line) {
    const TLoc l = Loc(p);
    if (TExtra* x = ExtraOf(l); x && !x->Lines.empty()) {
        if (i < 0 || size_t(i) >= x->Lines.size()) throw EListError(SListIndexError);
        x->Lines[size_t(i)] = line;
        l.B->MaxWidth = -1;
        return;
    }
    if (i != 0) throw EListError(SListIndexError);
    SetLines(p, std::vector<TLineRecord>{line});
}

void TParaLayout::ResetLines(int64_t p) {
    TLineRecord l;
    FText->Store().OneLine(p, l.End, l.Style, l.AttrIndex);
    SetLines(p, std::vector<TLineRecord>{l});
}

TLineMeasure* TParaLayout::LineMeasure(int64_t p) {
    TExtra* x = ExtraOf(Loc(p));
    return x ? x->Measure.get() : nullptr;
}

TLineMeasure& TParaLayout::MakeLineMeasure(int64_t p) {
    TExtra& x = MakeExtra(Loc(p));
    if (!x.Measure) x.Measure = std::make_unique<TLineMeasure>();
    return *x.Measure;
}

void TParaLayout::DropLineMeasure(int64_t p) {
    const TLoc l = Loc(p);
    if (TExtra* x = ExtraOf(l)) {
        x->Measure.reset();
        DropExtraIfEmpty(l);
    }
}

// ---------------------------------------------------------------- following the text

void TParaLayout::Splice(int64_t a, int64_t b, int64_t count, std::unique_ptr<TExtra> firstExtra,
                         std::unique_ptr<TExtra> lastExtra) {
    TLayoutBuilder<TBlock, TRec, TExtra> build;
    bool added = false;
    auto addNew = [&] {
        added = true;
        if (count <= 0) return;
        build.Add(TRec{}, std::move(firstExtra));
        if (count == 1) return;
        build.AddBlank(count - 2);
        build.Add(TRec{}, std::move(lastExtra));
    };
    size_t first = 0, last = 0;
    const bool any = !FBlocks.empty();
    if (any) {
        // The blocks holding A..B, and a small neighbour.
        const size_t ia = a < FCount ? Loc(a).Block : FBlocks.size() - 1;
        const size_t ib = b >= a ? Loc(b).Block : ia;
        first = ia;
        last = ib;
        int64_t keep = 0;
        for (size_t i = ia; i <= ib; ++i) keep += int64_t(FBlocks[i]->R.size());
        keep = keep - (b - a + 1) + count;
        if (keep < int64_t(kBlock / 4)) {
            if (first > 0 && FBlocks[first - 1]->R.size() + size_t(keep) < kBlock * 3 / 4) --first;
            else if (last + 1 < FBlocks.size() && FBlocks[last + 1]->R.size() + size_t(keep) < kBlock * 3 / 4) ++last;
        }
        for (size_t bi = first; bi <= last; ++bi) {
            TBlock& blk = *FBlocks[bi];
            size_t k = 0;
            for (uint32_t i = 0; i < blk.R.size(); ++i) {
                const int64_t q = BlockFirstPara(bi) + int64_t(i);
                if (q == a && !added) addNew();
                std::unique_ptr<TExtra> x;
                while (k < blk.X.size() && blk.X[k].first < i) ++k;
                if (k < blk.X.size() && blk.X[k].first == i) x = std::move(blk.X[k].second);
                if (q >= a && q <= b) continue;
                build.Add(blk.R[i], std::move(x));
            }
        }
    }
    if (!added) addNew();
    build.Close();
    if (!any) {
        FBlocks = std::move(build.Out);
        Renumber(0);
        return;
    }
    // The new blocks take the old ones' places; those after them owe the
    // difference, paid when asked (an edit near the top of a big text
    // touches no block after its own).
    SettleTo(last);
    int64_t oldLines = 0, oldParas = 0, newLines = 0, newParas = 0;
    for (size_t i = first; i <= last; ++i) {
        oldLines += FBlocks[i]->Lines;
        oldParas += int64_t(FBlocks[i]->R.size());
    }
    int64_t line = FBlocks[first]->FirstLine, para = FBlocks[first]->FirstPara;
    for (auto& nb : build.Out) {
        nb->FirstLine = line;
        nb->FirstPara = para;
        line += nb->Lines;
        para += int64_t(nb->R.size());
        newLines += nb->Lines;
        newParas += int64_t(nb->R.size());
    }
    const size_t blocks = build.Out.size();
    FBlocks.erase(FBlocks.begin() + std::ptrdiff_t(first), FBlocks.begin() + std::ptrdiff_t(last + 1));
    FBlocks.insert(FBlocks.begin() + std::ptrdiff_t(first), std::make_move_iterator(build.Out.begin()),
                   std::make_move_iterator(build.Out.end()));
    FOwed.Replaced(first, last, blocks);
    FLines += newLines - oldLines;
    FCount += newParas - oldParas;
    FHint = first;
    if (blocks > 0) ShiftAfter(first + blocks - 1, newLines - oldLines, newParas - oldParas);
    else Renumber(first);
}

TParaLayout::TEdited TParaLayout::Apply(const TReplacement& r) {
    TEdited e;
    const int64_t linesBefore = FLines;
    if (r.Kind != TChange::Edit) {
        Reset();
        e.LineDelta = FLines - linesBefore;
        return e;
    }
    const TParagraphsList& s = FText->Store();
    const int64_t a = r.First, b = r.Last;
    // The lines of the range's ends, as they were laid out: the first line
    // that ends after the end (one at the end of a wrapped line belongs to
    // the next), or the last.
    auto lineAt = [&](int64_t p, int32_t in) {
        const int32_t n = LineCount(p);
        int32_t lo = 0, hi = n - 1;
        while (lo < hi) {
            const int32_t mid = lo + (hi - lo) / 2;
            if (Line(p, mid).End > in) hi = mid;
            else lo = mid + 1;
        }
        return lo;
    };
    // The first attribute record after In (or the end): as far as records
    // an edit took out or put in reach.
    auto recordAfter = [&](int64_t p, int32_t in) {
        const int32_t k = s.AttrIndexAt(p, in);
        return k < s.AttrCount(p) ? s.AttrOffset(p, k) : s.Length(p);
    };
    const int32_t lineS = lineAt(a, r.StartIn), lineE = lineAt(b, r.EndIn);
    e.StartLine = lineS;
    e.StartDisplay = FirstLine(a) + lineS;
    e.EndDisplay = FirstLine(b) + lineE;
    if (a == b && r.Count == 1) {
        const int32_t delta = int32_t(r.CharDelta());
        const int32_t newEnd = r.LastPrefix;
        const TLoc l = Loc(a);
        // The lines keep their places so that breaking can start at the
        // changed line (a paragraph's only line ends with its text, so a
        // record that says it needs nothing).
        if (const TExtra* x = ExtraOf(l); x && !x->Lines.empty()) {
            std::vector<TLineRecord> lines = x->Lines;
            const int32_t n = int32_t(lines.size());
            if (lineS == lineE) {
                lines[size_t(lineS)].End += delta;
            } else {
                lines[size_t(lineS)].End = newEnd;
                for (int32_t i = lineS + 1; i < lineE; ++i) lines[size_t(i)].Start = lines[size_t(i)].End = newEnd;
                lines[size_t(lineE)].Start = newEnd;
                lines[size_t(lineE)].End += delta;
            }
            for (int32_t i = lineE + 1; i < n; ++i) {
                TLineRecord& line = lines[size_t(i)];
                line.Start += delta;
                line.End += delta;
                line.StretchStart += delta;
            }
            for (auto& line : lines) line.StretchStart = std::clamp(line.StretchStart, line.Start, line.End);
            SetLines(a, lines);
        }
        if (TLineMeasure* m = LineMeasure(a)) {
            m->Edit(r.StartIn, r.EndIn - r.StartIn, newEnd - r.StartIn);
            if (r.Touched) m->Change(r.StartIn, recordAfter(a, newEnd));
        }
        // Records in the range went: the paragraph is broken from its start.
        e.LinesKept = !r.Touched;
        if (r.Touched) ResetLines(a);
    } else {
        // A long line's measure goes with its characters: the first new
        // paragraph keeps what lay before the edit, the last what lay after
        // it.
        std::unique_ptr<TExtra> firstExtra, lastExtra;
        if (const TLineMeasure* ma = LineMeasure(a)) {
            firstExtra = std::make_unique<TExtra>();
            firstExtra->Measure = std::make_unique<TLineMeasure>(*ma);
            firstExtra->Measure->Edit(r.StartIn, r.FirstLength - r.StartIn, s.Length(a) - r.StartIn);
        }
        if (const TLineMeasure* mb = LineMeasure(b); mb && r.Count > 1) {
            lastExtra = std::make_unique<TExtra>();
            lastExtra->Measure = std::make_unique<TLineMeasure>(*mb);
            lastExtra->Measure->Edit(0, r.EndIn, r.LastPrefix);
            if (r.Touched) lastExtra->Measure->Change(0, recordAfter(a + r.Count - 1, r.LastPrefix));
        }
        Splice(a, b, r.Count, std::move(firstExtra), std::move(lastExtra));
    }
    e.LineDelta = FLines - linesBefore;
    return e;
}

void TParaLayout::Recoloured(int64_t p, int32_t from, int32_t to) {
    SetFormatted(p, false);
    if (TLineMeasure* m = LineMeasure(p)) m->Change(from, std::max(from, to));
}

void TParaLayout::ForgetLines(int64_t first, int64_t last, int32_t fromLine) {
    for (TParaNavigator* p : FText->Positions()) {
        if (p->FLayout != this || !p->FPlaced || p->FPara < first || p->FPara > last) continue;
        if (p->FPara == first && p->FLine != pnUnknown && p->FLine < fromLine) continue;
        p->FLine = pnUnknown;
    }
}

// ---------------------------------------------------------------- checking

std::string TParaLayout::Verify() const {
    Settle();
    const TParagraphsList& s = FText->Store();
    if (FCount != s.Count()) return "paragraph count";
    int64_t line = 0, para = 0;
    for (size_t bi = 0; bi < FBlocks.size(); ++bi) {
        const TBlock& b = *FBlocks[bi];
        const std::string where = "layout block " + std::to_string(bi);
        if (b.R.empty()) return where + ": empty";
        if (b.FirstLine != line) return where + ": first line";
        if (b.FirstPara != para) return where + ": first paragraph";
        int64_t lines = 0;
        for (size_t k = 0; k < b.X.size(); ++k) {
            if (b.X[k].first >= b.R.size() || (k > 0 && b.X[k].first <= b.X[k - 1].first)) return where + ": extras";
            if (!(b.R[b.X[k].first].Bits & kExtra) || b.X[k].second->Empty()) return where + ": extras";
        }
        for (uint32_t i = 0; i < b.R.size(); ++i) {
            const int64_t p = para + int64_t(i);
            const std::string at = "layout of paragraph " + std::to_string(p);
            if ((b.R[i].Bits & kExtra) && !b.Find(i)) return at + ": extra";
            const int64_t first = b.Starts.empty() ? int64_t(i) : int64_t(b.Starts[i]);
            if (first != lines) return at + ": first line";
            const int32_t n = b.LineCountAt(i);
            int32_t prevEnd = 0;
            for (int32_t j = 0; j < n; ++j) {
                const TLineRecord l = Line(p, j);
                if (l.Start != prevEnd) return at + ": lines not contiguous";
                if (l.End < l.Start) return at + ": line ends before it starts";
                prevEnd = l.End;
            }
            if (prevEnd != s.Length(p)) return at + ": last line end";
            lines += n;
        }
        if (lines != b.Lines) return where + ": line sum";
        if (b.Starts.empty() != (b.Lines == int64_t(b.R.size()))) return where + ": first lines";
        line += lines;
        para += int64_t(b.R.size());
    }
    if (line != FLines || para != FCount) return "layout totals";
    return "";
}

size_t TParaLayout::MemoryUsed() const {
    size_t n = FBlocks.capacity() * sizeof(void*);
    for (const auto& b : FBlocks) {
        n += sizeof(TBlock) + b->R.capacity() * sizeof(TRec) + b->Starts.capacity() * sizeof(uint32_t) +
             b->X.capacity() * sizeof(b->X[0]);
        for (const auto& x : b->X)
            n += sizeof(TExtra) + x.second->Lines.capacity() * sizeof(TLineRecord) +
                 (x.second->Measure ? sizeof(TLineMeasure) + x.second->Measure->Pieces.capacity() *
                                                                 sizeof(TLineMeasure::TPiece)
                                    : 0);
    }
    return n;
}
