// The memo control's text store: paragraphs with their display lines,
// attribute records and start states, and the format codes inside the
// text. Paragraph records are kept in blocks of a few hundred, each block
// holding its paragraphs' text in one buffer and their attribute records,
// packed, in another, so an edit moves at most one block's bytes and shifts
// one number per following block; starts and first display lines are
// always exact, derived from per-block sums. The records' contents and the
// start states are kept once each in the store's pool, so a coloured text
// costs a few bytes a record beside its text.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/SysUtils.h"

// A paragraph longer than this cannot be stored ("Text too long").
inline constexpr int64_t MaxParagraphLength = 2147483547;
// The limit in force: MaxParagraphLength, lowered only by tests that must
// reach it without gigabytes of text.
int64_t ParagraphLengthLimit();
void SetParagraphLengthLimit(int64_t limit);
inline constexpr const char* STextTooLong = "Text too long";
inline constexpr const char* SInternalError = "Internal ParaMemo error";

// ---------------------------------------------------------------- format codes

// In-text codes: each toggles one bit of the static style from where it
// stands to the end of the paragraph (and beyond, until toggled again).
inline constexpr char fcItalic = 1;
inline constexpr char fcBold = 2;
inline constexpr char fcHighlight = 3;
inline constexpr char fcAltFont = 4;
inline constexpr char fcUnderline = 21;

// Static style bits: bold, italic, underline, strike-out as the font style
// set; then highlight and the alternate font.
inline constexpr uint8_t stBold = 0x01;
inline constexpr uint8_t stItalic = 0x02;
inline constexpr uint8_t stUnderline = 0x04;
inline constexpr uint8_t stStrikeOut = 0x08;
inline constexpr uint8_t stHighlight = 0x10;
inline constexpr uint8_t stAltFont = 0x20;
// Attribute style bits: a record made by the highlighter (or by the style
// interface when asked), and a dynamic attribute in force.
inline constexpr uint8_t stKeyed = 0x40;
inline constexpr uint8_t stDynamic = 0x80;

// The style bit a byte toggles, 0 for ordinary text.
inline uint8_t FormatCodeBit(char c) {
    switch (c) {
        case fcBold: return stBold;
        case fcItalic: return stItalic;
        case fcUnderline: return stUnderline;
        case fcHighlight: return stHighlight;
        case fcAltFont: return stAltFont;
        default: return 0;
    }
}
inline bool IsFormatCode(char c) { return FormatCodeBit(c) != 0; }
inline uint8_t ToggleStaticStyle(uint8_t style, char c) { return uint8_t(style ^ FormatCodeBit(c)); }
// Style toggled by every code in Text; long stretches without control
// characters are passed eight bytes at a time.
uint8_t ToggleStaticStyles(uint8_t style, std::string_view text);

// ---------------------------------------------------------------- records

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

// A dynamic attribute in force from Offset to the next record's offset. As
// a paragraph's start state, Offset is 0.
struct TAttributeRecord {
    int32_t Offset = 0;
    uint8_t Style = 0;
    int8_t Depth = 0;
    int32_t Background = 0;
    int32_t TextColor = 0;
    uint16_t Context = 0;
    uint16_t Cursor = 0;
    int16_t Stack[16] = {};
    uint8_t OpenLength = 0;
    uint8_t CloseLength = 0;
    uint16_t Spare = 0;
};

// Two records say the same (their offsets aside).
bool SameAttributes(const TAttributeRecord& a, const TAttributeRecord& b);

// Paragraph flags.
inline constexpr uint8_t pfFormatted = 0x01;
inline constexpr uint8_t pfStartStopApplied = 0x02;
inline constexpr uint8_t pfKeywordsApplied = 0x04;

// What the layout measured of a long line, in pieces that ride on their
// characters through edits, so that an edit is measured again only where
// it changed something. The store keeps the pieces on their characters as
// the text changes and marks the stretch where the text or the records
// changed since (ChangedFrom..ChangedTo); what a piece holds is the
// layout's. A piece's width does not depend on where it starts: up to its
// first TAB it is Pre wide, and from the tab stop that TAB reaches on it
// is Post wide.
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
    uint64_t Setup = 0;  // the layout's: what it measured with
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

// A paragraph to put into the store: its text, one unformatted line whose
// style is Style, attribute records, flags and start state, and what a
// layout measured of it when it comes from a long line.
struct TNewParagraph {
    std::string Text;
    uint8_t Style = 0;
    uint8_t Flags = 0;
    std::vector<TAttributeRecord> Attrs;
    TAttributeRecord State;
    std::unique_ptr<TLineMeasure> Measure;
};

// The distinct contents of a store's attribute records and start states.
// A record names its content by number, so a text coloured by a few dozen
// rules keeps a few dozen contents however many records it has; contents
// no record names any more are swept now and then, and their numbers used
// again.
class TAttrPool {
public:
    TAttrPool();
    // The number of Record's content (its offset aside), added when new.
    uint32_t Intern(const TAttributeRecord& record);
    // The content, at offset 0; it stays where it is until a sweep finds
    // it unnamed.
    const TAttributeRecord& Get(uint32_t id) const { return FItems[id]; }
    size_t Count() const { return FItems.size(); }
    size_t FreeCount() const { return FFree.size(); }
    void Clear();
    void Swap(TAttrPool& other) noexcept;
    // Contents not marked Live are dropped (0, the empty record, stays).
    void Sweep(const std::vector<char>& live);
    size_t MemoryUsed() const;

private:
    uint32_t Find(const TAttributeRecord& record, uint64_t hash) const;
    std::deque<TAttributeRecord> FItems;  // never moved
    std::vector<uint32_t> FFree;
    std::unordered_multimap<uint64_t, uint32_t> FByHash;
    std::array<uint32_t, 256> FRecent;  // the last content of each hash bucket
};

// ---------------------------------------------------------------- the store

class TParagraphsList {
public:
    TParagraphsList();
    ~TParagraphsList();
    TParagraphsList(const TParagraphsList&) = delete;
    TParagraphsList& operator=(const TParagraphsList&) = delete;
    void Swap(TParagraphsList& other) noexcept;

    int64_t Count() const { return FCount; }
    // Characters with every break counting 2; 0 without paragraphs.
    int64_t CharCount() const { return FCount ? FChars - 2 : 0; }
    int64_t LineCount() const { return FLines; }
    // Removes every paragraph.
    void Clear();

    // The paragraph holding Offset (a break's two halves belong to the
    // paragraph before it); offsets out of range are clamped.
    int64_t IndexOfOffset(int64_t offset) const;
    // The paragraph holding display line Line (clamped).
    int64_t IndexOfLine(int64_t line) const;

    std::string_view Text(int64_t p) const;
    int32_t Length(int64_t p) const;
    int64_t Start(int64_t p) const;
    int64_t FirstLine(int64_t p) const;
    int32_t LineCount(int64_t p) const;
    uint8_t Flags(int64_t p) const;
    // Sets the colouring flags (pfStartStopApplied, pfKeywordsApplied);
    // pfFormatted is the layout's and stays as it is.
    void SetFlags(int64_t p, uint8_t flags);
    // The attribute in force at the paragraph's start. Paragraphs whose
    // states say the same share one record.
    const TAttributeRecord* StartState(int64_t p) const;
    void SetStartState(int64_t p, const TAttributeRecord& state);

    TLineRecord Line(int64_t p, int32_t i) const;

    // A paragraph's attribute records, sorted by offset. They are kept
    // packed: an offset and the number of a content in the store's pool,
    // four bytes a record in paragraphs below 64 KB.
    int32_t AttrCount(int64_t p) const;
    TAttributeRecord Attr(int64_t p, int32_t i) const;
    int32_t AttrOffset(int64_t p, int32_t i) const;
    std::vector<TAttributeRecord> GetAttrs(int64_t p) const;
    void SetAttrs(int64_t p, const std::vector<TAttributeRecord>& records);
    void InsertAttr(int64_t p, int32_t i, const TAttributeRecord& record);
    // Removes records From..To - 1.
    void EraseAttrs(int64_t p, int32_t from, int32_t to);
    // Moves the offsets of records From.. on by Delta: with the text an
    // edit moved (ReplaceText marks what changed).
    void ShiftAttrs(int64_t p, int32_t from, int32_t delta);
    void ClearAttrs(int64_t p) { EraseAttrs(p, 0, AttrCount(p)); }
    // The number of records at or before Offset (binary search).
    int32_t AttrIndexAt(int64_t p, int32_t offset) const;
    // Gives back the room records no longer use (after a paragraph's
    // layout, as its records settle).
    void TrimAttrs(int64_t p);

    // What the layout measured of the paragraph's long line, when it did.
    const TLineMeasure* LineMeasure(int64_t p) const;

    // Replaces Count characters at From with Text inside one paragraph.
    // Lines and attributes are left to the caller.
    void ReplaceText(int64_t p, int32_t from, int32_t count, std::string_view text);
    // Replaces paragraphs A..B (B = A - 1 inserts) by Paragraphs.
    void ReplaceParagraphs(int64_t a, int64_t b, std::vector<TNewParagraph>& paragraphs);

    // Appends paragraphs at the end, text piece by piece (loading).
    void AppendText(const char* data, size_t n);
    void EndParagraph(uint8_t style, uint8_t flags, const TAttributeRecord& state);
    // AppendText and EndParagraph in one.
    void AppendParagraph(const char* data, size_t n, uint8_t style, uint8_t flags, const TAttributeRecord& state);
    // The text of the paragraph being appended so far.
    size_t PendingLength() const { return FPendingLength; }
    std::string_view PendingText() const;
    // Drops the last PendingLength - Length bytes of the pending paragraph.
    void TruncatePending(size_t length);

    // The text in runs, as the store keeps it: a run holds the characters
    // of a few hundred paragraphs one after the other, without their
    // breaks. Searching a run at a time goes at the speed of memory.
    size_t RunCount() const { return FBlocks.size(); }
    size_t RunOf(int64_t p) const { return Loc(p).Block; }
    std::string_view RunText(size_t run) const;
    int64_t RunFirstParagraph(size_t run) const;
    int64_t RunParagraphCount(size_t run) const;
    // Where the I-th paragraph of the run begins in its text.
    uint32_t RunParagraphStart(size_t run, size_t i) const;
    // The offset of the run's first character.
    int64_t RunStart(size_t run) const;

    // The paragraph whose widest line is widest (its last line counting its
    // trailing blanks), and that width; -1 without paragraphs.
    int64_t Widest(int32_t& width) const;

    // Every derived sum and link recomputed and compared; "" when sound.
    std::string Verify() const;
    size_t MemoryUsed() const;

private:
    // The display lines, the formatted flag and the measures of long lines
    // are the layout's (TParaLayout): only it, and the text while an edit
    // moves them with their characters, write them.
    friend class TParaLayout;
    friend class TParaText;
    void SetLine(int64_t p, int32_t i, const TLineRecord& line);
    // Replaces every line of the paragraph; display line sums follow.
    void SetLines(int64_t p, const std::vector<TLineRecord>& lines);
    // Makes the paragraph one unformatted line with the given style.
    void ResetLines(int64_t p, uint8_t style);
    // Every flag, the layout's too.
    void SetAllFlags(int64_t p, uint8_t flags);
    // Clears Mask in every paragraph's flags.
    void ClearFlagsAll(uint8_t mask);
    TLineMeasure* LineMeasure(int64_t p);
    TLineMeasure& MakeLineMeasure(int64_t p);
    void DropLineMeasure(int64_t p);
    // Hands the measure over, for a paragraph made of this one.
    std::unique_ptr<TLineMeasure> TakeLineMeasure(int64_t p);

    struct TParaExtra;
    struct TParaRec;
    struct TBlock;

    struct TLoc {
        TBlock* B;
        uint32_t I;
        size_t Block;
    };
    struct TPacked;
    TLoc Loc(int64_t p) const;
    const TParaRec& Rec(int64_t p) const;
    TParaRec& Rec(int64_t p);
    void Renumber(size_t fromBlock);
    // The blocks after Block move on by Chars characters and Lines lines.
    void ShiftAfter(size_t block, int64_t chars, int64_t lines);
    // Every block's start and first line made what it is.
    void Settle() const;
    int64_t BlockStart(size_t i) const;
    int64_t BlockFirstLine(size_t i) const;
    void FreeRec(TParaRec& r);
    void CloseBlock(TBlock& b);
    void SplitIfLarge(size_t block);
    int32_t LineCountOf(const TParaRec& r) const;
    uint32_t LenOf(const TBlock& b, size_t i) const;
    // The number of the state, the last one asked for remembered.
    uint32_t StateId(const TAttributeRecord& state);
    // Room for new contents in the pool: a sweep when it has grown.
    void MakeRoom();
    void Sweep();
    void ReplaceRecords(TLoc l, size_t from, size_t to, const TPacked* records, size_t n);
    // The text or the records from From to To changed, for a measure.
    void MarkChanged(TLoc l, int32_t from, int32_t to);

    std::vector<std::unique_ptr<TBlock>> FBlocks;
    int64_t FCount = 0;
    int64_t FChars = 0;  // sum of (length + 2)
    int64_t FLines = 0;
    size_t FPendingLength = 0;
    bool FPending = false;
    mutable size_t FHint = 0;
    // What the blocks from FShiftFrom on still owe their starts and first
    // lines (see ShiftAfter).
    mutable size_t FShiftFrom = SIZE_MAX;
    mutable int64_t FShiftChars = 0, FShiftLines = 0;
    TAttrPool FPool;
    size_t FSweepAt = 4096;
    uint32_t FLastState = 0;
};

// Frees a store that is no longer wanted. A big one goes to a worker
// thread: freeing a million paragraphs takes a good tenth of a second that
// the window need not wait for. The store must be shared with nothing.
void DisposeStore(std::unique_ptr<TParagraphsList> store);
// A store that is disposed of so when its last owner lets it go.
std::shared_ptr<TParagraphsList> MakeSharedStore();

// ---------------------------------------------------------------- characters

// The end of the character that starts at I: one byte, or a whole UTF-8
// sequence in UTF-8 text (a broken sequence counts byte by byte).
size_t NextCharEnd(std::string_view s, size_t i, bool utf8);
// The start of the character that ends at I.
size_t PrevCharStart(std::string_view s, size_t i, bool utf8);

// Checks UTF-8 text handed over in pieces.
class TUtf8Checker {
public:
    void Feed(const char* data, size_t n);
    bool Valid() const { return FValid && FNeed == 0; }

private:
    bool FValid = true;
    int FNeed = 0;
    uint32_t FCode = 0;
    int FLen = 0;
};
