// TParaLayout: the display lines of one view of a text: how each paragraph
// is broken into lines, whether it is laid out, how wide its lines are and
// what was measured of a long line. The view that lays the text out owns
// one; the text itself knows nothing of lines. The layout keeps its own
// blocks of paragraph records, a few bytes each (a paragraph with more
// than one line, or a measured long one, keeps the rest beside its block),
// with per-block sums of lines, so that first lines are exact and a line
// is found by a binary search. It follows the text through the text's
// notices (Apply), and positions made for this view ask it for their
// lines.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "OwedShift.h"

#include "editor/model/ParaStore.h"

class TParaText;
struct TReplacement;

// One display line of a paragraph. Offsets are within the paragraph.
struct TLineRecord {
    int32_t Start = 0;
    int32_t End = 0;
    int32_t Width = 0;         // pixels, without trailing blanks
    int32_t WidthBlanks = 0;   // pixels, with trailing blanks
    int32_t InnerBlanks = 0;   // blanks justification may widen
    int32_t StretchStart = 0;  // the line's last TAB, or its start
    uint8_t Style = 0;         // static style at the line start
    int32_t AttrIndex = 0;     // attribute records at or before the start
    bool operator==(const TLineRecord&) const = default;
};

// What the layout measured of a long line, in pieces that ride on their
// characters through edits, so that an edit is measured again only where
// it changed something. The layout keeps the pieces on their characters
// as the text changes and marks the stretch where the text or the records
// changed since (ChangedFrom..ChangedTo). A piece's width does not depend
// on where it starts: up to its first TAB it is Pre wide, and from the tab
// stop that TAB reaches on it is Post wide.
struct TLineMeasure {
    struct TPiece {
        int32_t Start = 0;  // in the paragraph
        uint8_t Style = 0;  // the static style in force at Start
        bool Tab = false;   // it holds a TAB
        int64_t Pre = 0;
        int64_t Post = 0;
        int64_t X = 0;  // where it starts on the line (the layout's sum)
    };
    std::vector<TPiece> Pieces;
    uint64_t Setup = 0;  // what it was measured with
    int32_t ChangedFrom = INT32_MAX, ChangedTo = -1;

    bool Changed() const { return ChangedFrom <= ChangedTo; }
    void Change(int32_t from, int32_t to);
    // The last piece that starts at or before Offset (0 when none does).
    size_t PieceAt(int32_t offset) const;
    // The last piece whose X is at or before X.
    size_t PieceAtX(int64_t x) const;
    // The text from From on lost Count characters and got Length new ones.
    void Edit(int32_t from, int32_t count, int32_t length);
    // Where the walk over the piece from X ends.
    static int64_t After(const TPiece& piece, int64_t x, int tab) {
        return piece.Tab ? (x + piece.Pre) / tab * tab + tab + piece.Post : x + piece.Pre;
    }
};

class TParaLayout {
public:
    // One unformatted line for each paragraph of the text as it is.
    explicit TParaLayout(TParaText& text);
    ~TParaLayout();
    TParaLayout(const TParaLayout&) = delete;
    TParaLayout& operator=(const TParaLayout&) = delete;

    TParaText& Text() const { return *FText; }

    // ------------------------------------------------ reading
    int64_t Count() const { return FCount; }
    int64_t LineCount() const { return FLines; }
    int32_t LineCount(int64_t p) const;
    // The display line a paragraph starts on.
    int64_t FirstLine(int64_t p) const;
    // The paragraph holding display line Line (clamped).
    int64_t IndexOfLine(int64_t line) const;
    TLineRecord Line(int64_t p, int32_t i) const;
    bool Formatted(int64_t p) const;
    const TLineMeasure* LineMeasure(int64_t p) const;
    // The paragraph whose widest line is widest (its last line counting its
    // trailing blanks), and that width; -1 without paragraphs.
    int64_t Widest(int32_t& width) const;

    // ------------------------------------------------ laying out
    void SetFormatted(int64_t p, bool formatted);
    // Every paragraph is to be laid out again.
    void UnformatAll();
    // Replaces every line of the paragraph; display line sums follow.
    void SetLines(int64_t p, const std::vector<TLineRecord>& lines);
    void SetLine(int64_t p, int32_t i, const TLineRecord& line);
    // The paragraph as one line, not yet measured, keeping its style.
    void ResetLines(int64_t p);
    TLineMeasure* LineMeasure(int64_t p);
    TLineMeasure& MakeLineMeasure(int64_t p);
    void DropLineMeasure(int64_t p);

    // ------------------------------------------------ following the text
    // What the lines did in an edit, for the view.
    struct TEdited {
        int32_t StartLine = 0;     // the edit's start in its paragraph's lines
        int64_t StartDisplay = 0;  // the edit's ends as display lines
        int64_t EndDisplay = 0;
        int64_t LineDelta = 0;     // display lines gained
        bool LinesKept = false;    // a one-paragraph edit kept its paragraph's lines
    };
    // The text changed as its notice R says: an edit's paragraphs take
    // their new places (a paragraph edited within keeps its lines, moved
    // with their characters, so that breaking can start at the changed
    // line), a whole new text is one unformatted line a paragraph.
    TEdited Apply(const TReplacement& r);
    // Every paragraph one unformatted line, as after a whole new text.
    void Reset();
    // Paragraph P's attribute records changed from From to To (fonts and
    // colours there): it is laid out again, and a long line measured again
    // there.
    void Recoloured(int64_t p, int32_t from, int32_t to);
    // Positions of this view in paragraphs First..Last forget their line
    // (laid out again); with FromLine, in First only from that line on.
    void ForgetLines(int64_t first, int64_t last, int32_t fromLine = 0);

    // Every sum and link recomputed and compared, and the lines against
    // the text; "" when sound.
    std::string Verify() const;
    size_t MemoryUsed() const;

private:
    struct TRec;
    struct TExtra;
    struct TBlock;
    struct TLoc {
        TBlock* B;
        uint32_t I;
        size_t Block;
    };
    TLoc Loc(int64_t p) const;
    TExtra* ExtraOf(const TLoc& l) const;
    TExtra& MakeExtra(const TLoc& l);
    void DropExtraIfEmpty(const TLoc& l);
    // The line count of paragraph P changed by Delta.
    void LinesChanged(const TLoc& l, int32_t delta);
    // The blocks after Block move on by Lines lines and Paras paragraphs.
    void ShiftAfter(size_t block, int64_t lines, int64_t paras = 0);
    void Settle() const;
    // Blocks up to Last made what they are (what later ones owe stays).
    void SettleTo(size_t last) const;
    int64_t BlockFirstLine(size_t i) const;
    int64_t BlockFirstPara(size_t i) const;
    void Renumber(size_t fromBlock);
    // Paragraphs A..B (B = A - 1: none) replaced by Count unformatted
    // ones; the new ones' extras (long lines' measures) come with them.
    void Splice(int64_t a, int64_t b, int64_t count, std::unique_ptr<TExtra> firstExtra,
                std::unique_ptr<TExtra> lastExtra);

    TParaText* FText;
    std::vector<std::unique_ptr<TBlock>> FBlocks;
    int64_t FCount = 0;
    int64_t FLines = 0;
    mutable size_t FHint = 0;
    // What the blocks still owe of their places (see ShiftAfter).
    TOwedShift<TBlock> FOwed;
};
