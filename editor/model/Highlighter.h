// The rules the memo control colours its text with: keywords (words with a
// style, colours, a context number and a cursor) and start/stop keys (pairs
// such as comment and string delimiters whose range may run over many
// paragraphs), a component that adds rules of its own through hooks, and
// the matcher that finds keywords in a paragraph.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "editor/model/ParaStore.h"
#include "platform/core/Classes.h"
#include "platform/core/SysUtils.h"

class TParaText;

// Options of keywords and start/stop keys.
inline constexpr uint8_t koMatchCase = 0x01;
inline constexpr uint8_t koWholeWord = 0x02;

// Contexts nest below this level; the stack of an attribute record holds
// levels 0 .. 15.
inline constexpr int MaxContextLevel = 15;
// A start/stop context is known in the stack by this plus the key's index
// (negative as a signed 16-bit number); a keyword context by its index.
inline constexpr int StartStopEntryBase = 32768;

// Never a separator: what the keyword search writes over text it must not
// look at.
inline constexpr char MaskChar = 5;

// ---------------------------------------------------------------- keywords

class TKeywordRecord : public TObject {
public:
    uint8_t Options = 0;
    uint8_t Style = 0;
    uint16_t Context = 0;
    uint16_t Cursor = 0;
    int32_t Background = -1;
    int32_t TextColor = -1;
    int32_t Length = 0;
};

// A string list whose strings are keywords, each with its record (owned).
class TKeywordList : public TStringList {
public:
    TKeywordList() = default;
    ~TKeywordList() override;
    TKeywordList(const TKeywordList&) = delete;
    TKeywordList& operator=(const TKeywordList&) = delete;

    // Adds the keyword (or, in a sorted list that has it, takes the record
    // at its index) and returns its index.
    int AddKeyword(std::string keyword, uint8_t options, uint8_t style, uint16_t context, uint16_t cursor,
                   int32_t background, int32_t textColor);
    // A copy of the keyword's record; zeros when the string has none.
    TKeywordRecord GetKeyword(int index) const;

    void Delete(int index) override;
    void Clear() override;
    // From another keyword list: the strings with copies of their records.
    void Assign(const TPersistent& source) override;

    // Keywords also apply inside contexts opened by keywords.
    bool GetNesting() const { return FNesting; }
    void SetNesting(bool v) { FNesting = v; }
    // The length of the longest keyword, and whether any ignores case.
    int32_t GetLongest() const;
    bool HasCaseInsensitive() const;
    // The keyword as it is searched for: upper-cased when it ignores case.
    const std::string& PreparedText(int index) const;

private:
    void Prepare() const;
    mutable std::vector<std::string> FPrepared;
    mutable int32_t FLongest = 0;
    mutable bool FCaseInsensitive = false;
    mutable uint64_t FPreparedStamp = 0;
    bool FNesting = false;
};

// ---------------------------------------------------------------- start/stop keys

struct TStartStopKey {
    uint8_t Options = 0;
    uint8_t Style = 0;
    uint16_t Context = 0;
    uint16_t Cursor = 0;
    int32_t Background = -1;
    int32_t TextColor = -1;
    std::string StartKey;  // upper-cased unless the key matches case
    std::string StopKey;   // empty: the range ends with its paragraph
    bool SingleLine = false;
    // An earlier key with the same options and start key, -1 when none;
    // when that key's range ends at its stop key, this one goes on.
    int Twin = -1;
};

class TStartStopKeyList : public TPersistent {
public:
    int AddStartStopKey(std::string startKey, std::string stopKey, uint8_t options, uint8_t style, uint16_t context,
                        uint16_t cursor, int32_t background, int32_t textColor, bool singleLine);
    int GetCount() const { return int(FKeys.size()); }
    // "List index out of bounds" outside 0 .. Count - 1.
    const TStartStopKey& GetKey(int index) const;
    void Clear();
    void Assign(const TPersistent& source) override;
    int GetLongestStart() const { return FLongestStart; }
    int GetLongestStop() const { return FLongestStop; }
    // Cleared by every change and by a change of the separators that the
    // keys' word boundaries are judged by.
    bool GetPrepared() const { return FPrepared; }
    void SetPrepared(bool v) { FPrepared = v; }
    // Changes with every change of the keys.
    uint64_t GetChangeStamp() const { return FStamp; }

private:
    std::vector<TStartStopKey> FKeys;
    int FLongestStart = 0;
    int FLongestStop = 0;
    bool FPrepared = false;
    uint64_t FStamp = 1;
};

// ---------------------------------------------------------------- highlighter component

// A context that a highlighter found where no start/stop key matched.
struct TContextStart {
    int32_t Offset = 0;  // where its opening text starts in the paragraph
    int32_t Length = 1;  // of the opening text, at least 1
    uint8_t Style = 0;
    int32_t Background = -1;
    int32_t TextColor = -1;
    uint16_t Context = 0;
    uint16_t Cursor = 0;
    // How the context is known in the stack: the highlighter's own number,
    // distinct from the keyword indexes and the start/stop keys' entries.
    int16_t Entry = 0;
    uint8_t CloseLength = 0;
};

class THighlighterLink;

// Adds rules of its own to the texts it is attached to (each memo
// control's). The base component adds nothing.
class TParaHighlighter : public TComponent {
public:
    explicit TParaHighlighter(TComponent* owner = nullptr) : TComponent(owner) {}
    ~TParaHighlighter() override;

    // Called at the start of every keyword pass.
    virtual void BeforeKeywords(int keywordCount);
    // Asked for a context that opens in Paragraph (a paragraph of Owner)
    // between From and To where no start/stop key of the list opened one.
    // InForce is the attribute in force at From; KeyCount the number of
    // start/stop keys.
    virtual bool FindStart(TParaText& owner, std::string_view paragraph, int32_t from, int32_t to, int keyCount,
                           const TAttributeRecord& inForce, TContextStart& found);
    // Asked for the end of a context that no start/stop key opened: the
    // closing text from StopStart to StopEnd, found between From and To.
    virtual bool FindStop(TParaText& owner, std::string_view paragraph, int32_t from, int32_t to,
                          const TAttributeRecord& inForce, int32_t& stopStart, int32_t& stopEnd);

    int GetControlCount() const { return int(FLinks.size()); }

private:
    friend class THighlighterLink;
    std::vector<THighlighterLink*> FLinks;
};

// A text's attachment to its highlighter; going, it detaches.
class THighlighterLink {
public:
    explicit THighlighterLink(TParaText* text) : FText(text) {}
    ~THighlighterLink() { Set(nullptr); }
    THighlighterLink(const THighlighterLink&) = delete;
    THighlighterLink& operator=(const THighlighterLink&) = delete;
    void Set(TParaHighlighter* h);
    TParaHighlighter* Get() const { return FHighlighter; }
    TParaText* Text() const { return FText; }

private:
    friend class TParaHighlighter;
    TParaText* FText;
    TParaHighlighter* FHighlighter = nullptr;
};

// ---------------------------------------------------------------- keyword matching

struct TKeywordMatch {
    int32_t Keyword;
    int32_t Start;
    int32_t End;
    bool operator==(const TKeywordMatch&) const = default;
};

// Finds the keywords of a list in a paragraph as the list order decides:
// each keyword in turn takes its matches in the text the earlier ones left,
// and text the caller masks takes none. When every keyword that applies is
// a whole word without a separator inside, a match is a whole word of the
// text and one look-up per word gives the same result as searching keyword
// after keyword; otherwise it searches keyword after keyword.
class TKeywordMatcher {
public:
    // Made again only when the list or the separators changed.
    void Prepare(const TKeywordList& list, const TCharSet& separators);
    bool Empty() const { return FApplied == 0; }
    bool FastPath() const { return FSimple; }
    // Matches in Text sorted by their start; Allowed[i] false masks byte i
    // (empty: nothing masked). ListOrder forces the search keyword by
    // keyword.
    void Find(std::string_view text, const std::vector<char>& allowed, std::vector<TKeywordMatch>& out,
              bool listOrder = false);

private:
    void FindByWords(std::string_view text, const std::vector<char>& allowed, std::vector<TKeywordMatch>& out);
    void FindByList(std::string_view text, const std::vector<char>& allowed, std::vector<TKeywordMatch>& out);

    struct THash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    struct TEq {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const { return a == b; }
    };

    const TKeywordList* FList = nullptr;
    uint64_t FStamp = 0;
    TCharSet FSeparators;
    int FApplied = 0;  // keywords with a context
    bool FSimple = false;
    int32_t FShortest = 0, FLongest = 0;
    std::unordered_map<std::string, int32_t, THash, TEq> FExact, FFolded;
    struct TEntry {
        std::string Text;  // as searched for
        bool MatchCase;
        bool WholeWord;
        int32_t Index;
    };
    std::vector<TEntry> FEntries;  // in list order, context 0 left out
    std::string FWork, FUpper, FWord;
};
