// The memo control's text store: paragraphs with their attribute records
// and start states, and the format codes inside the text. Paragraph
// records are kept in blocks of a few hundred, each block holding its
// paragraphs' text in one buffer and their attribute records, packed, in
// another, so an edit moves at most one block's bytes and shifts one number
// per following block; starts are always exact, derived from per-block
// sums. The records' contents and the start states are kept once each in
// the store's pool, so a coloured text costs a few bytes a record beside
// its text. How the text is broken into display lines is no business of
// the store: each view keeps its own (TParaLayout).
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "OwedShift.h"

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
// Style toggled by every code in Text; long stretches without codes are
// passed sixteen bytes at a time. Any, when given, says whether Text holds
// a code at all.
uint8_t ToggleStaticStyles(uint8_t style, std::string_view text, bool* any = nullptr);

// ---------------------------------------------------------------- records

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
// The stretch of a paragraph Length long whose attributes differ between
// two lists of its records (sorted by offset): from the first record that
// differs to the first of those that end both lists alike. False, with
// From and To as they were, when the lists say the same.
bool ChangedStretch(const std::vector<TAttributeRecord>& before, const std::vector<TAttributeRecord>& after,
                    int32_t length, int32_t& from, int32_t& to);

// Paragraph flags: how far colouring has got with the paragraph.
inline constexpr uint8_t pfStartStopApplied = 0x02;
inline constexpr uint8_t pfKeywordsApplied = 0x04;

// Texts handed over one at a time, read where they lie.
class TTextSource {
public:
    // The next text; false when there is none.
    virtual bool Next(std::string_view& text) = 0;

protected:
    ~TTextSource() = default;
};

// A paragraph to put into the store: its text, the static style at its
// start, attribute records, flags and start state.
struct TNewParagraph {
    std::string Text;
    uint8_t Style = 0;
    uint8_t Flags = 0;
    std::vector<TAttributeRecord> Attrs;
    TAttributeRecord State;
};

// The paragraphs between the first and the last of an edit: Count texts
// from Texts, Bytes bytes in all, the longest no longer than a paragraph
// may be; Codes false when they hold no format code.
struct TMiddleParagraphs {
    TTextSource* Texts = nullptr;
    std::string_view Source;  // the bytes the texts are read from
    size_t Count = 0;
    uint64_t Bytes = 0;
    bool Codes = true;
    TAttributeRecord State;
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
    // Removes every paragraph.
    void Clear();

    // The paragraph holding Offset (a break's two halves belong to the
    // paragraph before it); offsets out of range are clamped.
    int64_t IndexOfOffset(int64_t offset) const;

    // Whole stretches of text, walked block by block (a big edit reads
    // millions of paragraphs): Count characters from offset In of
    // paragraph P appended to Out, breaks as CR LF; the static style
    // Style toggled by every code from paragraph A at AIn to paragraph B
    // at BIn; whether paragraphs From..To hold any attribute record.
    void AppendText(int64_t p, int64_t in, int64_t count, std::string& out) const;
    uint8_t ToggleStyles(uint8_t style, int64_t a, int32_t aIn, int64_t b, int32_t bIn) const;
    bool AnyAttrs(int64_t from, int64_t to) const;

    std::string_view Text(int64_t p) const;
    int32_t Length(int64_t p) const;
    int64_t Start(int64_t p) const;
    // The static style in force at the paragraph's start (what the format
    // codes before it leave).
    uint8_t Style(int64_t p) const;
    // What a paragraph shown as one line needs, found at once: its length,
    // its style and the number of its records at offset 0.
    void OneLine(int64_t p, int32_t& length, uint8_t& style, int32_t& recordsAtStart) const;
    uint8_t Flags(int64_t p) const;
    // Sets the colouring flags (pfStartStopApplied, pfKeywordsApplied).
    void SetFlags(int64_t p, uint8_t flags);
    // The attribute in force at the paragraph's start. Paragraphs whose
    // states say the same share one record.
    const TAttributeRecord* StartState(int64_t p) const;
    void SetStartState(int64_t p, const TAttributeRecord& state);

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

    // Replaces Count characters at From with Text inside one paragraph.
    // Attributes are left to the caller.
    void ReplaceText(int64_t p, int32_t from, int32_t count, std::string_view text);
    // Replaces paragraphs A..B (B = A - 1 inserts) by Paragraphs.
    void ReplaceParagraphs(int64_t a, int64_t b, std::vector<TNewParagraph>& paragraphs);
    // Replaces paragraphs A..B by First, then a paragraph for each of the
    // middle texts, then Last when there is one. The middle ones are
    // uncoloured and start in the middle state; they and Last start in
    // the static style the codes before them leave (from First's) under
    // StaticFormat, else in none. The middle texts are read where they
    // lie, so a big edit (undoing a replace-all) costs one copy of its
    // text.
    void ReplaceParagraphs(int64_t a, int64_t b, const TNewParagraph& first, const TMiddleParagraphs& middle,
                           bool staticFormat, TNewParagraph* last);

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

    // Every derived sum and link recomputed and compared; "" when sound.
    std::string Verify() const;
    size_t MemoryUsed() const;

private:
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
    // The blocks after Block move on by Chars characters and Paras
    // paragraphs.
    void ShiftAfter(size_t block, int64_t chars, int64_t paras = 0);
    // Every block's start made what it is; up to block Last only (what
    // later ones owe stays).
    void Settle() const;
    void SettleTo(size_t last) const;
    int64_t BlockStart(size_t i) const;
    int64_t BlockFirstPara(size_t i) const;
    void CloseBlock(TBlock& b);
    void SplitIfLarge(size_t block);
    uint32_t LenOf(const TBlock& b, size_t i) const;
    // The number of the state, the last one asked for remembered.
    uint32_t StateId(const TAttributeRecord& state);
    // Room for new contents in the pool: a sweep when it has grown.
    void MakeRoom();
    void Sweep();
    void ReplaceRecords(TLoc l, size_t from, size_t to, const TPacked* records, size_t n);
    // A new paragraph's record and packed records, its contents numbered
    // in the pool without a sweep.
    uint32_t Prepare(const TNewParagraph& n, TParaRec& rec, std::vector<TPacked>& records);
    // Paragraphs A..B replaced by the Count new ones AddNew gives the
    // block builder, in blocks of about TextHint bytes of text, read from
    // Source (or from elsewhere).
    template <class F>
    void Rebuild(int64_t a, int64_t b, int64_t count, size_t textHint, std::string_view source, F&& addNew);

    std::vector<std::unique_ptr<TBlock>> FBlocks;
    int64_t FCount = 0;
    int64_t FChars = 0;  // sum of (length + 2)
    size_t FPendingLength = 0;
    bool FPending = false;
    mutable size_t FHint = 0;
    // What the blocks still owe of their places (see ShiftAfter).
    TOwedShift<TBlock> FOwed;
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
