// TParaText: the text of a memo control apart from any window: the
// paragraph store, the positions registered on it, the undo history and
// the colouring by keyword and start/stop-key rules. Every change of the
// text is made here, by one replacement (planning it, making it in the
// store with its undo record and positions, mending the attribute records
// around it) that ends in one notice to whoever shows the text; a text
// read in and the whole text replaced end in one notice too. How the text
// is broken into display lines is each view's (TParaLayout). Offsets count
// bytes from 0 and every paragraph break counts 2 (it stands for CR LF).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editor/model/Highlighter.h"
#include "editor/model/ParaNavigator.h"
#include "editor/model/ParaStore.h"
#include "editor/model/TextSearch.h"
#include "editor/model/Undo.h"
#include "platform/core/Classes.h"
#include "platform/core/SysUtils.h"

struct TReplacement;
class TParaNavigator;

// What the text tells whoever shows it: what a replacement did, and
// colouring that changed a paragraph, which means laying it out again.
class TParaTextObserver {
public:
    virtual ~TParaTextObserver() = default;
    // The one notice of a change of the text, sent once the text, its undo
    // record, its positions and its attribute records are whole again: R
    // says what changed. For an edit (R.Kind Edit), S and E are the
    // replacement's ends (both still where the replaced range started and
    // where the inserted text ends), and RangeStart and RangeEnd enclose
    // what is to be coloured again; for a whole new text (Whole, Load)
    // they stand at its start and its end. Whoever shows the text lays it
    // out, colours it (ColourEdit) and places its caret from here.
    virtual void Replaced(const TReplacement& r, TParaNavigator& S, TParaNavigator& E, TParaNavigator& rangeStart,
                          TParaNavigator& rangeEnd) = 0;
    // Paragraph P's attribute records changed, and with them the fonts
    // and colours of its text from From to To: it is broken into lines
    // again from its start.
    virtual void Recoloured(int64_t p, int32_t from, int32_t to) = 0;
    // The state at paragraph P's start changed: P is coloured and laid
    // out again later, in order.
    virtual void StartStateChanged(int64_t p) = 0;
};

// What a replacement was: an edit between two positions; the whole text
// replaced as one edit (or such an edit undone or redone), every position
// keeping its paragraph and column; or a text read in afresh, with no
// history, every position at its start.
enum class TChange { Edit, Whole, Load };

// Walks the pieces of an inserted text: each CR (or CR LF) ends one; a
// lone LF is an ordinary character. With Trim, the blanks ending a piece
// are dropped. After the last break, Rest holds what follows it.
class TPieceWalker : public TTextSource {
public:
    TPieceWalker(std::string_view text, bool trim) : Rest(text), FTrim(trim) {}
    bool Next(std::string_view& piece) override {
        const size_t i = Rest.find('\r');
        if (i == std::string_view::npos) return false;
        piece = Rest.substr(0, i);
        Rest.remove_prefix(i + 1 < Rest.size() && Rest[i + 1] == '\n' ? i + 2 : i + 1);
        if (FTrim)
            while (!piece.empty() && (piece.back() == ' ' || piece.back() == '\t')) piece.remove_suffix(1);
        return true;
    }
    std::string_view Rest;

private:
    bool FTrim;
};

// One replacement of the text between two positions: what it will do,
// worked out before anything changes, and what it did.
struct TReplacement {
    TChange Kind = TChange::Edit;
    // Planned.
    int64_t Start = 0, End = 0;            // the replaced range
    // The inserted text between its breaks: the first and the last piece,
    // and those between as they come (each with its break; their trailing
    // blanks dropped when TrimMiddle), MiddleBytes in all without breaks.
    std::string_view FirstPiece, LastPiece, Middle;
    bool TrimMiddle = false;
    uint64_t MiddleBytes = 0;
    std::string Closing;                   // codes closing what the edit leaves open
    bool Codes = true;                     // the inserted text may hold codes
    int64_t Inserted = 0;                  // characters put in, breaks counting 2
    int64_t First = 0, Last = 0;           // the paragraphs of the range's ends
    int64_t Count = 1;                     // the paragraphs put in their place
    int32_t StartIn = 0, EndIn = 0;        // the ends in their paragraphs
    int32_t FirstLength = 0;               // the first paragraph's length before
    int32_t StartAttr = 0, EndAttr = 0;    // their attribute indexes
    TAttributeRecord StartRecord, EndRecord;  // the records in force there
    bool Touched = false;                  // attribute records lie in the range
    // Made.
    int32_t LastPrefix = 0;    // where the old text after the range starts in its paragraph
    // Mended.
    bool SkipParse = false;        // the edit is inside a plain attribute: nothing to colour
    bool RangeStartMoved = false;  // colouring again starts before the edit
    bool RangeMoved = false;       // the range to colour again grew at either end

    size_t Breaks() const { return size_t(Count - 1); }
    int64_t ParagraphDelta() const { return int64_t(Breaks()) - (Last - First); }
    int64_t CharDelta() const { return Inserted - (End - Start); }
    int64_t Caret() const { return Start + Inserted; }
};

class TParaText {
public:
    // One empty paragraph.
    TParaText();
    ~TParaText();
    TParaText(const TParaText&) = delete;
    TParaText& operator=(const TParaText&) = delete;

    TParagraphsList& Store() { return FStore; }
    const TParagraphsList& Store() const { return FStore; }
    int64_t CharCount() const { return FStore.CharCount(); }
    void SetObserver(TParaTextObserver* observer) { FObserver = observer; }

    // ------------------------------------------------ settings
    // In-text format codes toggle the static style.
    bool StaticFormat = true;
    // UTF-8 text (else Windows-1252): characters are stepped over whole.
    bool Utf8 = true;
    // Blanks ending a paragraph are not kept.
    bool DiscardTrailingSpaces = false;
    // The separators of keywords and start/stop keys.
    TCharSet Separators{'\t', ' ', ',', '.', ':', ';'};
    bool ApplyKeyWords = true;
    bool ApplyStartStopKeys = true;

    // ------------------------------------------------ positions
    const std::vector<TParaNavigator*>& Positions() const { return FPositions; }
    // Positions whose line and attribute index lie after FromOffset and in
    // paragraphs up to ToParagraph forget them.
    void InvalidatePositions(int64_t fromOffset, int64_t toParagraph);
    // Every position finds its paragraph again; ToStart puts them at 0.
    void ResetPositions(bool toStart);

    // ------------------------------------------------ whole texts
    // The characters from Start to Stop (clamped), breaks as CR LF.
    std::string GetTextRange(int64_t start, int64_t stop);
    // Splits Text (or the bytes from the stream's position to its end)
    // into paragraphs in Fresh: as a file is read (CR LF and LF CR one
    // break, CR CR and LF LF two, NUL bytes replaced when asked) or, as an
    // Edit, with the breaks an edit takes (CR LF, LF, a lone CR). True when
    // the bytes are UTF-8. Progress gets (done, total) now and then.
    using TProgress = std::function<void(int64_t done, int64_t total)>;
    bool Read(TParagraphsList& fresh, TStream* stream, std::string_view text, bool edit, char nullReplacement,
              const TProgress& progress = {}) const;
    // Text read as a file is, taken in place of the whole text (Load).
    void Load(std::string_view text);
    // Takes a freshly read store in place of the text, with no history:
    // positions at 0, coloured up to paragraph ColouredUpTo (-1: not at
    // all). The observer hears of it (a Load).
    void Load(TParagraphsList& fresh, bool utf8, int64_t colouredUpTo = -1);
    // No paragraphs, no positions placed, no undo: a text being let go of
    // (nobody is told).
    void Clear();
    // Replaces the whole text with Text as one edit: the old text, as it
    // was stored, becomes the undo record (kept whatever the space). Every
    // position keeps its paragraph and column, as far as the new text
    // has them; the observer hears of it (a Whole).
    void ReplaceAll(std::string_view text);
    // When the newest record (the next to redo) is a whole-text one:
    // exchanges it with the text and moves the position past it, as
    // ReplaceAll does; true when it did.
    bool UndoWhole();
    bool RedoWhole();

    // ------------------------------------------------ searching
    // The first place at or after From (Down), or the last at or before
    // it, where Key matches the text (breaks read as CR LF) and Accept
    // holds for the characters just before and just after the match (-1
    // at the text's ends); -1 when there is none. The text is searched
    // where it lies, never copied (unless the key holds a break).
    using TMatchEdges = std::function<bool(int before, int after)>;
    int64_t FindText(const TKeyScanner& key, int64_t from, bool down, const TMatchEdges& accept);

    // ------------------------------------------------ replacing
    // The one way the text changes by an edit: S..E replaced by Text,
    // whose breaks are CR and CR LF (a lone LF is a character); ends
    // inside a break go to its edges first. Under DiscardTrailingSpaces
    // blanks ending a paragraph go; under StaticFormat codes the edit
    // leaves open are closed unless Balancing. It records the undo record,
    // edits the store keeping every position on its characters (those in
    // the replaced range go to its start), mends the attribute records
    // around the edit and sends the observer its one notice (Replaced);
    // with no observer it colours the edit itself (ColourEdit). S and E
    // then stand at the end of what was put in. Raises "Text too long"
    // before anything changes; false when it changed nothing.
    bool Replace(TParaNavigator& S, TParaNavigator& E, std::string_view text, bool balancing = false);
    // Colours again what an edit changed, when FirstChanged (the first
    // paragraph whose layout it changed) was coloured: the paragraphs from
    // RangeStart's to the edited one.
    void ColourEdit(const TReplacement& r, TParaNavigator& rangeStart, int64_t firstChanged);

    // ------------------------------------------------ undo
    TUndoList& UndoList() { return FUndo; }
    const TUndoList& UndoList() const { return FUndo; }
    int64_t UndoMaxSpace = 65536;
    // The next edit starts a record of its own (typing at one place grows
    // one record until the caret moves).
    void BreakTyping() { FBreakTyping = true; }
    // The edits made from BeginCompound to the matching EndCompound are
    // undone and redone as one: one record holds what the span they
    // touched held before, however many edits there were and however far
    // apart.
    void BeginCompound();
    void EndCompound();
    bool CanUndo() const;
    bool CanRedo() const;
    void ClearUndo() { FUndo.Clear(); }
    // How undo and redo replace text: the caller's replacement, which
    // shows what changed.
    using TReplaceFn = std::function<void(int64_t start, int64_t end, std::string_view text)>;
    // What an Undo or a Redo took back or made again: the last record it
    // went over, the first place it changed (the lowest start of its
    // records, where the text before it is as it was) and whether any of
    // its records was part of a change of many places.
    struct TStepDone {
        TUndoRecord Last;
        int64_t First = 0;
        bool Spread = false;
    };
    // Undoes the newest record (with the records grouped with it); Done
    // tells what it undid. False when there is nothing to undo or the
    // record is a whole-text one (see UndoWhole).
    bool Undo(const TReplaceFn& replace, TStepDone* done = nullptr);
    bool Redo(const TReplaceFn& replace, TStepDone* done = nullptr);

    // ------------------------------------------------ colouring
    TKeywordList& GetKeywords() { return *FKeywords; }
    // Lists handed over are not owned; none: the text's own again.
    void SetKeywords(TKeywordList* list) { FKeywords = list ? list : FOwnKeywords.get(); }
    TStartStopKeyList& GetStartStopKeys() { return *FStartStopKeys; }
    void SetStartStopKeys(TStartStopKeyList* list) {
        FStartStopKeys = list ? list : FOwnStartStopKeys.get();
    }
    TParaHighlighter* GetHighlighter() const { return FHighlighterLink.Get(); }
    void SetHighlighter(TParaHighlighter* highlighter) { FHighlighterLink.Set(highlighter); }
    // Colours paragraph P again from its start state; true when its
    // attribute records changed.
    bool RehighlightParagraph(int64_t p);
    // Hands the state at the end of paragraph P on to the next one; when
    // it differs there, the next paragraph is coloured again later.
    void PassStateOn(int64_t p);
    // Both, for paragraphs A..B in order.
    void ColourParagraphs(int64_t a, int64_t b);
    // Colours every paragraph not coloured yet, in order, as the
    // background does.
    void CatchUpColours();
    // Drops every attribute record: the text is coloured anew.
    void DropColours();
    // Changes whenever the text is coloured anew under changed rules.
    uint64_t RulesStamp() const { return FRulesStamp; }
    // The last paragraph colouring reached.
    int64_t LastHighlighted = -1;
    // Stores Record over the text between two positions; what was in
    // force resumes after it. A record that is no attribute (not
    // StartAttribute) ends what is in force there.
    void SetDynAttribute(TParaNavigator& startPos, TParaNavigator& stopPos, bool startAttribute,
                         const TAttributeRecord& record);

private:
    friend class TParaNavigator;
    friend struct THighlightWork;
    void Register(TParaNavigator* p) { FPositions.push_back(p); }
    void Unregister(TParaNavigator* p);
    // The undo record of an edit of S..E that puts in Inserted characters.
    void RecordUndo(int64_t s, int64_t e, int64_t inserted);
    // The store edit of a replacement, in one paragraph or across several.
    void EditInParagraph(TReplacement& r);
    void EditParagraphs(TReplacement& r);
    // The steps of Replace: working it out (false when it changes
    // nothing), making it, and mending the attribute records around it
    // while RangeStart..RangeEnd grows over every opening or closing key
    // the edit touched.
    bool PlanReplacement(TParaNavigator& S, TParaNavigator& E, std::string_view text, bool balancing, TReplacement& r);
    void ApplyReplacement(TReplacement& r, TParaNavigator& S, TParaNavigator& E);
    void RepairAttributes(TReplacement& r, TParaNavigator& S, TParaNavigator& E, TParaNavigator& rangeStart,
                          TParaNavigator& rangeEnd);
    // Keeps every other position on its characters.
    void MovePositions(const TReplacement& r, const TParaNavigator& S, const TParaNavigator& E);
    // One empty paragraph.
    void MakeEmpty();
    // What the text was before a whole new one came: its paragraphs, its
    // characters and its last paragraph's length.
    struct TOldText {
        int64_t Count, Chars;
        int32_t LastLength;
    };
    TOldText OldText() const;
    // Exchanges the whole text with Text, a text of the given encoding
    // coloured under the given rules (both then hold the old text's). A
    // text coloured under other rules loses its colours. Positions keep
    // their paragraphs and columns.
    TOldText Exchange(TParagraphsList& text, bool& utf8, uint64_t& rules);
    TOldText ExchangeWithRecord(int64_t index);
    // Tells the observer the whole text changed (Whole or Load).
    void WholeReplaced(TChange kind, const TOldText& old);

    TParagraphsList FStore;
    std::vector<TParaNavigator*> FPositions;
    TParaTextObserver* FObserver = nullptr;
    TUndoList FUndo;
    bool FBreakTyping = true;
    // The compound edit being made: the span it touched (as the text is
    // now) and what the span held before, in front pieces (last first) and
    // the rest.
    struct TCompound {
        int Depth = 0;
        bool Any = false;
        int64_t Edits = 0;
        int64_t Start = 0, End = 0;
        std::vector<std::string> Front;
        std::string Back;
    } FCompound;
    bool FInUndoRedo = false;
    // The last replacement put a record in (or ended the history).
    bool FRecorded = false;
    bool FInUndo = false;
    int FUndoDepth = 0;
    uint64_t FRulesStamp = 1;
    std::unique_ptr<TKeywordList> FOwnKeywords = std::make_unique<TKeywordList>();
    std::unique_ptr<TStartStopKeyList> FOwnStartStopKeys = std::make_unique<TStartStopKeyList>();
    TKeywordList* FKeywords = FOwnKeywords.get();
    TStartStopKeyList* FStartStopKeys = FOwnStartStopKeys.get();
    THighlighterLink FHighlighterLink{this};
    std::shared_ptr<struct THighlightWork> FHighlightWork;
    std::unique_ptr<TParaNavigator> FScan;  // reads text for undo records and ranges
    // What an edit colours again (see Replace).
    std::unique_ptr<TParaNavigator> FRangeStart, FRangeEnd;
};
