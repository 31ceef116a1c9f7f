#include "engine/Formatter.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <exception>
#include <thread>
#include <vector>

#include "engine/CommentTools.h"
#include "engine/ReservedWordCasing.h"
#include "engine/Tidy.h"
#include "engine/Utils.h"
#include "engine/WordRoutines.h"
#include "platform/core/FileBatch.h"
#include "platform/core/FileUtils.h"
#include "platform/core/ScopeExit.h"
#include "platform/core/SysUtils.h"

namespace {

const std::string_view Utf8Bom = "\xEF\xBB\xBF";

struct TLowerTable {
    char Map[256];
    constexpr TLowerTable() : Map() {
        for (int c = 0; c < 256; ++c) Map[c] = (c >= 'A' && c <= 'Z') ? char(c + 32) : char(c);
    }
};
constexpr TLowerTable Lower;

inline char Lo(char c) { return Lower.Map[static_cast<unsigned char>(c)]; }

// The line tests below run many times on every line: they are always
// inlined, whatever the size the rule functions that use them grow to.
// (The first or last character is compared first: most tests fail there.)
[[gnu::always_inline]] inline bool Begins(std::string_view s, std::string_view w) {
    return s.size() >= w.size() && s[0] == w[0] && s.substr(0, w.size()) == w;
}

[[gnu::always_inline]] inline bool Ends(std::string_view s, std::string_view w) {
    return s.size() >= w.size() && s.back() == w.back() && s.substr(s.size() - w.size()) == w;
}

// Keyword tests at a line's start or end take whole words: "TryCount" does
// not begin with "try", "Append" does not end with "end".
[[gnu::always_inline]] inline bool BeginsWord(std::string_view s, std::string_view w) {
    if (!Begins(s, w)) return false;
    return !IsIdentByte(w.back()) || s.size() == w.size() || !IsIdentByte(s[w.size()]);
}

[[gnu::always_inline]] inline bool EndsWord(std::string_view s, std::string_view w) {
    if (!Ends(s, w)) return false;
    return !IsIdentByte(w.front()) || s.size() == w.size() || !IsIdentByte(s[s.size() - w.size() - 1]);
}

inline bool Contains(std::string_view s, std::string_view w) { return s.find(w) != std::string_view::npos; }

void LowerInto(std::string_view s, std::string& out) {
    const size_t n = s.size();
    out.resize(n);
    char* o = out.data();
    const char* in = s.data();
    size_t i = 0;
    // Eight bytes at a time: a byte gets 0x20 added when it is an ASCII
    // capital (bytes of 128 and above are left alone).
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, in + i, 8);
        const uint64_t x = w & 0x7F7F7F7F7F7F7F7Full;
        const uint64_t geA = x + 0x3F3F3F3F3F3F3F3Full;  // high bit: >= 'A'
        const uint64_t gtZ = x + 0x2525252525252525ull;  // high bit: > 'Z'
        const uint64_t upper = geA & ~gtZ & ~w & 0x8080808080808080ull;
        w |= upper >> 2;
        std::memcpy(o + i, &w, 8);
    }
    for (; i < n; ++i) o[i] = Lo(in[i]);
}

// Whether S holds "implementation" in any letter case. The declaration
// part asks it of every line: a Horspool search looks at one byte in
// fourteen where the word is not.
bool ContainsImplementation(std::string_view s) {
    static constexpr std::string_view w = "implementation";
    constexpr size_t m = w.size();
    struct TShifts {
        unsigned char Of[256];
        constexpr TShifts() : Of() {
            for (auto& o : Of) o = m;
            for (size_t k = 0; k + 1 < m; ++k) {
                Of[static_cast<unsigned char>(w[k])] = static_cast<unsigned char>(m - 1 - k);
                Of[static_cast<unsigned char>(w[k] - 32)] = static_cast<unsigned char>(m - 1 - k);
            }
        }
    };
    static constexpr TShifts shifts;
    for (size_t i = 0; i + m <= s.size(); i += shifts.Of[static_cast<unsigned char>(s[i + m - 1])]) {
        size_t k = m;
        while (k > 0 && Lo(s[i + k - 1]) == w[k - 1]) --k;
        if (k == 0) return true;
    }
    return false;
}

// Words a line is tested for again and again: found in one pass.
enum TWordFlag : unsigned {
    wfBegin = 1, wfElse = 2, wfOf = 4, wfCase = 8, wfEndSemicolon = 16, wfSqlAdd = 32, wfImplementation = 64,
    wfEnd = 128, wfUntil = 256
};
// The words that close a block.
constexpr unsigned wfClosers = wfEnd | wfUntil;

template <size_t N>
inline bool At(std::string_view s, size_t i, const char (&w)[N]) {
    if (i + N - 1 > s.size()) return false;
    for (size_t k = 1; k < N - 1; ++k)  // the first letter is known to match
        if (s[i + k] != w[k]) return false;
    return true;
}

unsigned WordFlags(std::string_view lc) {
    unsigned flags = 0;
    const size_t n = lc.size();
    for (size_t i = 0; i < n; ++i) {
        switch (lc[i]) {
        case 'b':
            if (At(lc, i, "begin")) flags |= wfBegin;
            break;
        case 'e':
            if (At(lc, i, "else")) flags |= wfElse;
            else if (At(lc, i, "end")) flags |= At(lc, i, "end;") ? wfEnd | wfEndSemicolon : wfEnd;
            break;
        case 'u':
            if (At(lc, i, "until")) flags |= wfUntil;
            break;
        case 'o':
            if (i + 1 < n && lc[i + 1] == 'f') flags |= wfOf;
            break;
        case 'c':
            if (At(lc, i, "case")) flags |= wfCase;
            break;
        case 's':
            if (At(lc, i, "sql.add")) flags |= wfSqlAdd;
            break;
        case 'i':
            if (At(lc, i, "implementation")) flags |= wfImplementation;
            break;
        default:
            break;
        }
    }
    return flags;
}

// Whether a declaration's code (trimmed, lower-cased) opens a body that an
// "end" closes: a class, object, interface or record type ("TFoo =
// class(TBar)", "TRec = packed record"), or a field of a record type.
bool OpensTypeBody(std::string_view code) {
    if (Ends(code, ";")) return false;
    auto endsWithWord = [&](std::string_view w) {
        return Ends(code, w) && (code.size() == w.size() || !IsIdentByte(code[code.size() - w.size() - 1]));
    };
    if (endsWithWord("record")) return true;
    const size_t eq = code.find('=');
    if (eq == std::string_view::npos) return false;
    std::string_view rest = TrimBlanks(code.substr(eq + 1));
    if (rest.substr(0, 7) == "packed ") rest = TrimBlanks(rest.substr(7));
    for (std::string_view w : {"class", "object", "record", "interface", "dispinterface"})
        if (rest.substr(0, w.size()) == w && (rest.size() == w.size() || !IsIdentByte(rest[w.size()])))
            return true;
    return false;
}

// Tabs become blanks, except inside string literals (where a tab is part
// of the program's data). Closer: that of a comment the line starts in.
void ReplaceTabs(std::string& s, std::string_view closer) {
    if (s.find('\t') == std::string::npos) return;
    const size_t n = s.size();
    size_t i = 0;
    auto blankUpTo = [&](size_t end) {
        for (; i < end; ++i)
            if (s[i] == '\t') s[i] = ' ';
    };
    if (!closer.empty()) {
        const size_t close = s.find(closer);
        blankUpTo(close == std::string::npos ? n : close + closer.size());
    }
    while (i < n) {
        const char c = s[i];
        if (c == '\'') {
            size_t j = i + 1;
            while (j < n && s[j] != '\'') ++j;
            i = j + 1;
        } else if (c == '/' && i + 1 < n && s[i + 1] == '/') {
            blankUpTo(n);
        } else if (c == '{' || (c == '(' && i + 1 < n && s[i + 1] == '*')) {
            const std::string_view comment = c == '{' ? "}" : "*)";
            const size_t close = s.find(comment, i + comment.size());
            blankUpTo(close == std::string::npos ? n : close + comment.size());
        } else {
            if (c == '\t') s[i] = ' ';
            ++i;
        }
    }
}

// The lines still to be formatted: views of the text, so nothing is copied.
// The rules may insert a line right after the current one or change or
// delete the next one; a stack of such lines in front of the rest keeps
// each of those O(1).
class TLineSource {
public:
    explicit TLineSource(std::vector<std::string_view> lines) : FLines(std::move(lines)) {}
    bool AtEnd() const { return FFront.empty() && FPos >= FLines.size(); }
    void TakeInto(std::string& line) {
        if (!FFront.empty()) {
            line.swap(FFront.back());
            FFront.pop_back();
        } else {
            line.assign(FLines[FPos++]);
        }
    }
    std::string_view Peek() const { return FFront.empty() ? FLines[FPos] : std::string_view(FFront.back()); }
    void SetNext(std::string s) {
        if (FFront.empty()) {
            ++FPos;
            FFront.push_back(std::move(s));
        } else {
            FFront.back() = std::move(s);
        }
    }
    void DropNext() {
        if (FFront.empty()) ++FPos;
        else FFront.pop_back();
    }
    void InsertNext(std::string s) { FFront.push_back(std::move(s)); }
    // The I-th line still to come (0: the next one); false past the end.
    bool PeekAt(size_t i, std::string_view& line) const {
        if (i < FFront.size()) {
            line = FFront[FFront.size() - 1 - i];
            return true;
        }
        i += FPos - FFront.size();
        if (i >= FLines.size()) return false;
        line = FLines[i];
        return true;
    }
    size_t Consumed() const { return FPos; }
    // Whether the routine whose header was just taken has a body: a line
    // that begins with "begin" or "asm" comes before the next routine's
    // header (looked for over a bounded stretch of the rest).
    bool BodyFollows() const {
        std::string lc;
        const size_t end = std::min(FLines.size(), FPos + 4000);
        for (size_t i = FPos; i < end; ++i) {
            const std::string_view t = TrimBlanks(FLines[i]);
            lc.assign(t.substr(0, std::min<size_t>(t.size(), 16)));
            for (char& c : lc) c = char(std::tolower(static_cast<unsigned char>(c)));
            if (BeginsWord(lc, "begin") || BeginsWord(lc, "asm")) return true;
            const std::string_view h = BeginsWord(lc, "class") ? TrimBlanks(std::string_view(lc).substr(5)) : lc;
            for (const char* w : {"procedure", "function", "constructor", "destructor", "operator"})
                if (BeginsWord(h, w)) return false;
        }
        return false;
    }

private:
    std::vector<std::string_view> FLines;
    std::vector<std::string> FFront;  // back() comes next
    size_t FPos = 0;
};

// The finished text, line by line, joined by the input's line break.
class TOutput {
public:
    explicit TOutput(std::string_view lineBreak, size_t expectedSize) : FBreak(lineBreak) {
        FText.reserve(expectedSize + expectedSize / 8 + 64);
    }
    void Add(std::string_view line) {
        FText.append(line);
        FText.append(FBreak);
        ++FCount;
    }
    void AddIndented(int indent, std::string_view line) {
        if (indent > 0 && !line.empty()) FText.append(size_t(indent), ' ');
        Add(line);
    }
    size_t Count() const { return FCount; }
    std::string Finish(bool trailingBreak) {
        if (!trailingBreak && FCount > 0) FText.resize(FText.size() - FBreak.size());
        return std::move(FText);
    }

private:
    std::string FText;
    std::string FBreak;
    size_t FCount = 0;
};

class TIndenter {
public:
    TIndenter(const TFormatSettings& settings, bool isProject, TFormatHost* host, bool newLineLayout,
              bool beginOnEOL)
        : S(settings), FIsProject(isProject), FHost(host), FBeginOnEOL(beginOnEOL && !newLineLayout),
          FNewLineLayout(newLineLayout), IW(settings.IndentWidth) {}

    void Run(TLineSource& input, TOutput& output);
    bool MayHoldTabs = true;  // (most texts hold none: then no line is searched for one)

private:
    // ---- the current line and what is derived from it (asked for again
    // and again on every line: the small ones are always inlined)
    void LineChanged() { ++FLineVersion; }
    // A change of letter case only: what is derived in lower case stays.
    void CaseChanged() {
        const uint64_t old = FLineVersion++;
        if (FLcVersion == old) FLcVersion = FLineVersion;
        if (FFlagsVersion == old) FFlagsVersion = FLineVersion;
        if (FStrippedVersion == old) FStrippedVersion = FLineVersion;
        if (FTailVersion == old) FTailVersion = FLineVersion;
    }
    void SetLine(std::string_view s) {
        FLine.assign(s);
        FPad = 0;
        LineChanged();
    }
    void SwapLine(std::string& s) {
        FLine.swap(s);
        LineChanged();
    }
    // The line gets N blanks in front. They are kept apart from its text
    // (which stays trimmed) and written with it.
    void Indent(int n) {
        if (n > 0 && !FLine.empty()) FPad = n;
    }
    [[gnu::always_inline]] const std::string& Lc() {  // trimmed and lower-cased
        if (FLcVersion != FLineVersion) {
            LowerInto(TrimBlanks(FLine), FLc);
            FLcVersion = FLineVersion;
        }
        return FLc;
    }
    [[gnu::always_inline]] bool Has(unsigned w) {  // whether Lc() contains one of the words, as text
        if (FFlagsVersion != FLineVersion) {
            FFlags = WordFlags(Lc());
            FFlagsVersion = FLineVersion;
        }
        return FFlags & w;
    }
    // The next input line, trimmed and lower-cased; empty at the end.
    const std::string& Next() {
        if (!FNextValid) {
            if (FIn->AtEnd()) FNext.clear();
            else LowerInto(TrimBlanks(FIn->Peek()), FNext);
            FNextValid = true;
        }
        return FNext;
    }
    // The line without comments and without the contents of its string
    // literals, lower-cased.
    const std::string& Stripped() {
        if (FStrippedVersion != FLineVersion) {
            StripLine(FLine, FStripped, nullptr);
            FStrippedVersion = FLineVersion;
        }
        return FStripped;
    }
    // What ends the line: where its code stops (trimmed, lower-cased: the
    // length of Lc() without the comments after the code), and whether a
    // "//" comment or a comment left open runs to the line's end. Tests at
    // the end of a line look at the code: "end // note" ends a block, and
    // "then" at the end of a comment is no "then". (A compiler directive
    // counts as code.)
    struct TLineTail {
        size_t CodeLength = 0;
        bool SlashComment = false;
        bool OpenComment = false;
        bool OpenParenStar = false;  // the comment left open began with "(*"
    };
    [[gnu::always_inline]] const TLineTail& Tail() {
        if (FTailVersion != FLineVersion) {
            FTail = TailOf(Lc());
            FTailVersion = FLineVersion;
        }
        return FTail;
    }
    [[gnu::always_inline]] std::string_view Code() { return std::string_view(Lc()).substr(0, Tail().CodeLength); }
    // The closer of a comment the line leaves open; "" when it leaves none.
    std::string_view OpenCommentCloser() {
        // (Most lines hold no comment opener at all.)
        if (FTailVersion != FLineVersion && FLine.find('{') == std::string::npos &&
            FLine.find('*') == std::string::npos)
            return {};
        const TLineTail& t = Tail();
        return !t.OpenComment ? "" : t.OpenParenStar ? "*)" : "}";
    }
    static TLineTail TailOf(std::string_view lc);
    static void StripLine(std::string_view line, std::string& out, std::vector<uint32_t>* map);
    static size_t FindKeyword(std::string_view stripped, std::string_view w);
    bool HasKeyword(std::string_view w) { return FindKeyword(Stripped(), w) != std::string::npos; }
    size_t KeywordPosition(std::string_view w);  // in the line; npos when absent
    // Where W (lower case) first stands in the line's code, outside literals
    // and comments, in any letter case; npos when it does not.
    size_t CodePosition(std::string_view w);
    static std::string CommentFree(std::string_view s);  // trimmed, lower-cased

    void Tidy() {
        TidyDelimitersInto(FLine, true, FScratch);
        SwapLine(FScratch);
    }

    // ---- steps
    void CodeLine();
    void ChainLine(bool afterOwner);
    void ElseRule(std::string_view code, bool trailingDoOrThen);
    void BlockRules();
    void IndentDeclarationLine();
    void EmitFormattedLine();

    const TFormatSettings& S;
    const bool FIsProject;
    bool FIsProgram = false;     // a program or library found by its first line, or a fragment
    bool FIsFragment = false;    // a fragment that is no unit, program or library (an include file)
    int FTypeBodies = 0;         // class, object or record declarations open in its declarations
    bool FFirstCodeLine = true;  // no code line has been seen yet
    TFormatHost* FHost;
    const bool FBeginOnEOL;
    const bool FNewLineLayout;
    const int IW;

    TLineSource* FIn = nullptr;
    TOutput* FOut = nullptr;

    std::string FLine;        // the current line
    std::string FRaw;         // tabs replaced, untrimmed
    std::string FNext;        // see Next()
    bool FNextValid = false;
    int FPad = 0;             // blanks in front of the current line
    int FPreviousIndent = 0;  // those of the last code line handed to the emitter
    std::string FCloser;      // "}" or "*)" while a comment runs over lines
    std::string FSplitBegin;  // the "begin" cut off the line, as it will be written
    std::string FScratch;
    uint64_t FLineVersion = 1, FLcVersion = 0, FStrippedVersion = 0, FFlagsVersion = 0, FTailVersion = 0;
    unsigned FFlags = 0;
    TLineTail FTail;
    std::string FLc, FStripped;

    int FIndent = 0;
    bool FOpenedHere = false;
    int FBlocksOpened = 0;
    bool FSingleStatement = false;
    int FIndentNext = -1;  // where the next code line stands, when the line before ended a chain (below)
    bool FBlankLinesPending = false;
    bool FAfterImplementation = false;
    bool FBeginSplitPending = false;
    bool FLineHadBegin = false;  // the line held a "begin" before it was cut off
    bool FRestInserted = false;  // what followed that "begin" is the next line
    bool FInDeclarations = false;  // between a routine's header (or a section keyword) and its begin
    size_t FSplitColumn = 0;     // where the cut line stood (or would have)

    // The blocks open in the routine, innermost last: the column of the
    // line that opened each (where the line that closes it goes) and the
    // indent of the statement after it. The closing line of a block takes
    // its column from here rather than from the steps counted since, so a
    // line the rules read wrongly inside a block cannot shift what follows
    // the block, nor the rest of the routine.
    struct TOpenBlock {
        int Column;
        int After;
        size_t ChainSize;  // the owners (below) of the statement the block is, up to and with its own line
    };
    std::vector<TOpenBlock> FOpen;
    bool FOpensBlock = false;  // the line being emitted opens a block
    int FOpenAfter = -1;       // ... and the statement after it goes here (-1: in line with it)

    // The owners of the single statement being read: the lines ending in
    // a then, do or else whose statement has not ended yet (an if ... then
    // whose statement stands on its own line counts as well), outermost
    // first, with the column each stands in. They nest ("if a then / for
    // ... do / x;"), and one ";" ends them all: Pascal lets no else follow
    // it. The statement after the chain stands where its first owner
    // stands; an else, where the innermost if of the chain that has no else
    // yet stands. A block that is the statement of an owner keeps the chain
    // for its closing line, which ends it or meets the else; the chains of
    // the blocks open around the line lie below the floor.
    enum TOwnerKind { okNone, okOther, okIf, okElse };  // okIf: an if whose else may still follow
    struct TOwner {
        int Column;
        TOwnerKind Kind;
    };
    std::vector<TOwner> FChain;
    TOwnerKind FOwner = okNone;  // the line being emitted is an owner
    bool FOwnerLine = false;     // the last code line was one
    bool FInStatement = false;   // the line is part of the statement of the chain's innermost owner
    size_t ChainFloor() const { return FOpen.empty() ? 0 : FOpen.back().ChainSize; }
    bool InChain() const { return FChain.size() > ChainFloor(); }
    // The chain ends: the line after it stands where its first owner
    // stands.
    int EndChain() {
        const size_t floor = ChainFloor();
        if (FChain.size() <= floor) return FIndent;
        const int column = FChain[floor].Column;
        FChain.resize(floor);
        return column;
    }
    // An else meets the innermost if of the chain that has none: the owners
    // inside that if end, and the else stands in the if's column. When the
    // chain holds no such if (the else is a case's or an exception block's)
    // the chain ends, and the else stands where it began. -1: no chain.
    int PairElse() {
        const size_t floor = ChainFloor();
        size_t k = FChain.size();
        while (k > floor && FChain[k - 1].Kind != okIf) --k;
        if (k == floor) {
            const int column = FChain.size() > floor ? FChain[floor].Column : -1;
            FChain.resize(floor);
            return column;
        }
        const int column = FChain[k - 1].Column;
        FChain.resize(k - 1);
        return column;
    }
    static TOwnerKind TrailingOwner(std::string_view code);
    bool NextCodeBeginsWith(std::string_view w);
    void ForgetBlocks() {
        FOpen.clear();
        FOpensBlock = false;
        FChain.clear();
    }
    void OpensBlock(int after) {
        FOpensBlock = true;
        FOpenAfter = after;
    }
    struct TBlockWords {
        int Opens = 0, Closes = 0;
        size_t FirstOpen = std::string::npos, FirstClose = std::string::npos;
    };
    static TBlockWords BlockWords(std::string_view stripped);
    int RegisterListEnd();
    bool EndSemicolonRule();
    int CloserRule();
};

// The characters at which TailOf's plain runs stop.
struct TTailStops {
    bool Stop[256];
    constexpr TTailStops() : Stop() {
        for (unsigned char c : {'\'', '/', '{', '('}) Stop[c] = true;
    }
};
constexpr TTailStops TailStops;

TIndenter::TLineTail TIndenter::TailOf(std::string_view s) {
    TLineTail t;
    const size_t n = s.size();
    const char* d = s.data();
    size_t i = 0;
    while (i < n) {
        // A run of plain code, up to the next quote, slash or parenthesis.
        size_t j = i;
        while (j < n && !TailStops.Stop[static_cast<unsigned char>(d[j])]) ++j;
        if (j > i) {
            size_t e = j;
            while (e > i && d[e - 1] == ' ') --e;
            if (e > i) t.CodeLength = e;
            i = j;
            if (i >= n) break;
        }
        const char c = d[i];
        if (c == '\'') {
            const size_t close = s.find('\'', i + 1);
            i = close == std::string_view::npos ? n : close + 1;
            t.CodeLength = i;
        } else if (c == '/' && i + 1 < n && d[i + 1] == '/') {
            t.SlashComment = true;
            break;
        } else if (c == '{' || (c == '(' && i + 1 < n && d[i + 1] == '*')) {
            const std::string_view closer = c == '{' ? "}" : "*)";
            const size_t close = s.find(closer, i + (c == '{' ? 1 : 2));
            if (close == std::string_view::npos) {
                t.OpenComment = true;
                t.OpenParenStar = c == '(';
                break;
            }
            size_t k = i + 1;
            while (c == '{' && k < n && d[k] == ' ') ++k;
            i = close + closer.size();
            if (c == '{' && d[k] == '$') t.CodeLength = i;  // a compiler directive
        } else {
            t.CodeLength = i + 1;  // a "/" or "(" of the code
            ++i;
        }
    }
    return t;
}

void TIndenter::StripLine(std::string_view line, std::string& out, std::vector<uint32_t>* map) {
    out.clear();
    if (map) map->clear();
    const size_t n = line.size();
    size_t i = 0;
    while (i < n) {
        // Plain text runs up to the next quote or comment opener.
        size_t run = i;
        while (run < n && line[run] != '\'' && line[run] != '/' && line[run] != '{' && line[run] != '(') ++run;
        for (size_t k = i; k < run; ++k) {
            out.push_back(Lo(line[k]));
            if (map) map->push_back(uint32_t(k));
        }
        i = run;
        if (i >= n) break;
        const char c = line[i];
        if (c == '\'') {
            size_t j = i + 1;
            while (j < n && line[j] != '\'' && line[j] != '\r' && line[j] != '\n') ++j;
            i = (j < n && line[j] == '\'') ? j + 1 : j;
            continue;
        }
        if (c == '/' && i + 1 < n && line[i + 1] == '/') {
            size_t j = line.find_first_of("\r\n", i);
            i = j == std::string_view::npos ? n : j;
            continue;
        }
        // (A compiler directive goes too: its words are no keywords.)
        if (c == '{') {
            size_t close = line.find('}', i + 1);
            i = close == std::string_view::npos ? n : close + 1;
            continue;
        } else if (c == '(' && i + 1 < n && line[i + 1] == '*') {
            size_t close = line.find("*)", i + 2);
            i = close == std::string_view::npos ? n : close + 2;
            continue;
        }
        out.push_back(Lo(c));
        if (map) map->push_back(uint32_t(i));
        ++i;
    }
}

// W as a whole word of a stripped line, words being separated by blanks,
// parentheses, brackets, ":" and ";" (";" is part of a word that holds one).
size_t TIndenter::FindKeyword(std::string_view s, std::string_view w) {
    const bool semicolonIsPart = w.find(';') != std::string_view::npos;
    auto isDelim = [&](char c) {
        return c == ' ' || c == '(' || c == ')' || c == ':' || c == '[' || c == ']' || (c == ';' && !semicolonIsPart);
    };
    size_t at = s.find(w);
    while (at != std::string_view::npos) {
        bool before = at == 0 || isDelim(s[at - 1]);
        bool after = at + w.size() == s.size() || isDelim(s[at + w.size()]);
        if (before && after) return at;
        at = s.find(w, at + 1);
    }
    return std::string_view::npos;
}

size_t TIndenter::KeywordPosition(std::string_view w) {
    std::string stripped;
    std::vector<uint32_t> map;
    StripLine(FLine, stripped, &map);
    size_t at = FindKeyword(stripped, w);
    return at == std::string::npos ? at : map[at];
}

size_t TIndenter::CodePosition(std::string_view w) {
    std::string stripped;
    std::vector<uint32_t> map;
    StripLine(FLine, stripped, &map);
    for (size_t at = stripped.find(w); at != std::string::npos; at = stripped.find(w, at + 1))
        if (map[at + w.size() - 1] - map[at] == w.size() - 1) return map[at];  // (not across a comment)
    return std::string::npos;
}

std::string TIndenter::CommentFree(std::string_view s) { return LowerCase(TrimView(StripComments(s, true))); }

void TIndenter::Run(TLineSource& source, TOutput& output) {
    FIn = &source;
    FOut = &output;
    const bool blankLineSwitch = S.NoLinesBetweenMethods > -1;
    while (!source.AtEnd()) {
        // Blank lines between routines: the set number, whatever was there.
        if (FAfterImplementation && blankLineSwitch && FIndent == 0 && FBlankLinesPending) {
            for (int k = 0; k < S.NoLinesBetweenMethods; ++k) output.Add(std::string_view());
            while (TrimBlanks(source.Peek()).empty()) {
                source.TakeInto(FRaw);
                if (source.AtEnd()) {  // never the last line
                    source.InsertNext(FRaw);
                    break;
                }
            }
            FBlankLinesPending = false;
        }
        source.TakeInto(FRaw);
        FNextValid = false;
        if (MayHoldTabs) ReplaceTabs(FRaw, FCloser);
        SetLine(TrimBlanks(FRaw));
        if (FHost && (source.Consumed() & 255) == 0) FHost->ProgressPosition(int64_t(source.Consumed()));

        // Comment lines go out as they are, at the indent: the lines of a
        // comment that runs over lines, and a line that starts with a
        // comment. Either may leave a comment open for the lines after it.
        if (!FCloser.empty()) {
            output.AddIndented(FIndent, FLine);
            // (A closer holds no letter: a plain search finds it.)
            if (FLine.find(FCloser) != std::string::npos) FCloser = CommentOpenAtEnd(FLine, FCloser);
            continue;
        }
        if (Begins(FLine, "{") || Begins(FLine, "//") || Begins(FLine, "(*")) {
            FCloser = CommentOpenAtEnd(FLine, {});
            output.AddIndented(FIndent, FLine);
            continue;
        }
        FRestInserted = false;
        CodeLine();
        // A comment opened after the code and left open runs over the
        // lines after it: they are comment, whatever words they hold. (When
        // the line was cut at its "begin", the comment went on with the
        // rest, which is formatted next.)
        if (!FRestInserted) FCloser = OpenCommentCloser();
    }
}

void TIndenter::CodeLine() {
    // A program or a library that is no ".dpr" (Free Pascal's end in ".pp",
    // ".pas" or ".lpr"; one may start with its uses clause) has no
    // implementation line: its declarations are read as a unit's
    // interface is, up to its first routine or its main block, and what
    // follows as a unit's implementation. (A routine's header inside a
    // class or record declaration is a method's: the declarations go on.)
    if (FFirstCodeLine && !TrimBlanks(FRaw).empty()) {
        FFirstCodeLine = false;
        LowerInto(TrimBlanks(FRaw), FScratch);
        FIsProgram = !FIsProject && (BeginsWord(FScratch, "program") || BeginsWord(FScratch, "library") ||
                                     BeginsWord(FScratch, "uses"));
        // So is a fragment that is no unit (an include file), but there a
        // routine's header starts the bodies only when a body follows it: a
        // file of declarations (a header included in an interface) declares
        // routines without one and stays declarations.
        FIsFragment = !FIsProject && !FIsProgram && !BeginsWord(FScratch, "unit") &&
                      !BeginsWord(FScratch, "interface") && !BeginsWord(FScratch, "implementation") &&
                      !BeginsWord(FScratch, "package");
        FIsProgram = FIsProgram || FIsFragment;
    }
    bool bodyStarts = false;
    if (FIsProgram && !FAfterImplementation) {
        LowerInto(TrimBlanks(FRaw), FScratch);
        const std::string_view t = FScratch;
        const std::string_view code = t.substr(0, TailOf(t).CodeLength);
        if (OpensTypeBody(code)) {
            ++FTypeBodies;
        } else if (FTypeBodies > 0) {
            if (BeginsWord(code, "end")) --FTypeBodies;
        } else {
            const std::string_view h = BeginsWord(t, "class") ? TrimBlanks(t.substr(5)) : t;
            for (const char* w : {"procedure", "function", "constructor", "destructor", "operator", "begin"})
                if (BeginsWord(h, w)) bodyStarts = true;
            if (bodyStarts && FIsFragment && !BeginsWord(h, "begin")) bodyStarts = FIn->BodyFollows();
        }
    }
    // Lines before the implementation are spaced again from the raw line
    // below; only a line that may end that part needs it here.
    const bool declarationOnly = !FAfterImplementation && !FIsProject && !bodyStarts &&
                                 !ContainsImplementation(FRaw);
    if (!declarationOnly) {
        // 1. (The whole text was cased before the lines were read.)
        // 3. Delimiters.
        if (S.TidyDel) Tidy();
    }
    // 4. The line before ended a chain of single statements. (A "begin"
    // here, which stands under the line before it, stands where the chain
    // began.)
    if (FIndentNext >= 0) {
        FIndent = FIndentNext;
        FPreviousIndent = FIndentNext;
        FIndentNext = -1;
    }
    // 5. The statement after a trailing do, then or else.
    FOwner = okNone;
    FInStatement = false;
    const bool afterOwner = FOwnerLine;
    if (!FLine.empty()) FOwnerLine = false;
    if (FSingleStatement || InChain()) ChainLine(afterOwner);
    // 6. Implementation (every line of a project file counts as lying after
    // it; the indent is reset once, at its first code line).
    if (!declarationOnly && Has(wfImplementation) && HasKeyword("implementation")) {
        FIndent = 0;
        FAfterImplementation = true;
        ForgetBlocks();
    } else if ((FIsProject || bodyStarts) && !FAfterImplementation) {
        FIndent = 0;
        FAfterImplementation = true;
    }
    // 7. The declaration part. (The line is spaced from the raw line;
    // blanks around it do not change that, and it goes out trimmed.)
    if (!FAfterImplementation) {
        if (!declarationOnly) SetLine(TrimBlanks(FRaw));
        if (S.TidyDel) Tidy();
        IndentDeclarationLine();
        return;
    }
    // 8.
    BlockRules();
}

// Step 5: where the line stands in a chain of single statements (see
// FChain), and whether it ends the chain, meets an else, or goes on.
// (AfterOwner: the line is the first after an owner's.)
void TIndenter::ChainLine(bool afterOwner) {
    const bool statement = FSingleStatement;  // the line is that statement, or goes on with it
    FSingleStatement = false;
    const std::string_view lc = Lc();
    bool endsHere = false;  // the line is the statement's last
    if (BeginsWord(lc, "else")) {
        const int column = PairElse();
        if (column >= 0) FIndent = column;
        endsHere = true;
    } else if (BeginsWord(lc, "begin")) {
        if (statement) FIndent -= IW;  // the block is the statement
        FInStatement = true;
    } else if (!statement || BeginsWord(lc, "end") || BeginsWord(lc, "until") || BeginsWord(lc, "except") ||
               BeginsWord(lc, "finally")) {
        // The chain ended without a ";": before what closes the block
        // it lies in (or before text the rules cannot read).
        FIndent = EndChain();
    } else {
        FInStatement = true;
        endsHere = true;
        // An if that is the statement of an else stands in line with
        // it, as in "else if c then": a ladder of "else" and "if" lines
        // does not walk right.
        if (statement && afterOwner && InChain() && FChain.back().Kind == okElse && BeginsWord(lc, "if"))
            FIndent = FChain.back().Column;
    }
    if (endsHere) {
        const std::string code = CommentFree(FLine);
        std::string_view afterElse = code;
        if (BeginsWord(afterElse, "else")) afterElse = TrimBlanks(afterElse.substr(4));
        if (Ends(code, ";")) {
            FIndentNext = EndChain();
        } else if (BeginsWord(afterElse, "if") && HasKeyword("then") && TrailingOwner(Code()) == okNone) {
            // "if b then x": an else on a later line is this if's.
            FOwner = okIf;
            if (!BeginsWord(CommentFree(Next()), "else")) FSingleStatement = true;
        } else if (FInStatement && TrailingOwner(Code()) == okNone && !BeginsWord(CommentFree(Next()), "else")) {
            FSingleStatement = true;  // the statement goes on
        }
    }
}

// The words that open and close blocks in a stripped line: how many, and
// where the first of each stands.
TIndenter::TBlockWords TIndenter::BlockWords(std::string_view s) {
    TBlockWords w;
    const size_t n = s.size();
    size_t i = 0;
    while (i < n) {
        if (!IsIdentByte(s[i])) {
            ++i;
            continue;
        }
        const size_t start = i;
        while (i < n && IsIdentByte(s[i])) ++i;
        // (A field or a property of that name is no keyword.)
        if (start > 0 && (s[start - 1] == '.' || s[start - 1] == '&')) continue;
        const std::string_view word = s.substr(start, i - start);
        if (word == "begin" || word == "try" || word == "repeat" || word == "case" || word == "asm" ||
            word == "record") {
            if (w.Opens++ == 0) w.FirstOpen = start;
        } else if (word == "end" || word == "until") {
            if (w.Closes++ == 0) w.FirstClose = start;
        }
    }
    return w;
}

// The end of an assembler block that names the registers it uses
// ("end ['eax', 'ebx'];"): 2 with its semicolon, 1 without, else 0.
int TIndenter::RegisterListEnd() {
    if (!Has(wfEnd)) return 0;
    const std::string_view code = Code();
    if (!BeginsWord(code, "end")) return 0;
    const std::string_view rest = TrimBlanks(code.substr(3));
    if (!Begins(rest, "[")) return 0;
    if (Ends(rest, "];")) return 2;
    return Ends(rest, "]") ? 1 : 0;
}

// Rule 17's test: the line's code ends with "end;" (a comment or a
// directive may follow).
bool TIndenter::EndSemicolonRule() {
    if (!Has(wfEndSemicolon)) return false;
    const std::string& l = Lc();
    bool endsInEnd = EndsWord(Code(), "end;");
    if (!endsInEnd) {  // "end; {$ENDIF}"
        size_t brace = l.find('{');
        if (brace != std::string::npos)
            endsInEnd = EndsWord(TrimRightView(std::string_view(l).substr(0, brace)), "end;");
    }
    return endsInEnd && HasKeyword("end;");
}

// Whether the line's code ends in a then, do or else whose statement
// follows ("... then begin" too: the block is the statement).
TIndenter::TOwnerKind TIndenter::TrailingOwner(std::string_view code) {
    // (Most lines end in ";": one look at the last letter tells.)
    if (code.empty() || (code.back() != 'n' && code.back() != 'e' && code.back() != 'o')) return okNone;
    if (EndsWord(code, "begin")) code = TrimRightView(code.substr(0, code.size() - 5));
    if (EndsWord(code, "then")) return okIf;
    if (EndsWord(code, "else")) return okElse;
    return EndsWord(code, "do") ? okOther : okNone;
}

// Whether the next line of code, past comment lines and blank ones,
// begins with the word W (looked for over a few lines).
bool TIndenter::NextCodeBeginsWith(std::string_view w) {
    std::string_view closer;  // of a comment running over lines
    std::string start;
    std::string_view line;
    for (size_t i = 0; i < 64 && FIn->PeekAt(i, line); ++i) {
        const std::string_view t = TrimBlanks(line);
        if (!closer.empty()) {
            if (t.find(closer) != std::string_view::npos) closer = CommentOpenAtEnd(t, closer);
            continue;
        }
        if (t.empty()) continue;
        if (Begins(t, "{") || Begins(t, "//") || Begins(t, "(*")) {
            closer = CommentOpenAtEnd(t, {});
            continue;
        }
        LowerInto(t.substr(0, std::min(t.size(), w.size() + 1)), start);
        return BeginsWord(start, w);
    }
    return false;
}

// Which of the rules for "end" and "until" takes the line: 14 ("end
// else"), 15 (a line ending in "end"; 16, a line beginning with "until",
// goes the same way) or 17 ("end;"); 0 when none does.
int TIndenter::CloserRule() {
    if (!Has(wfClosers)) return 0;
    if (Has(wfElse) && HasKeyword("else") && HasKeyword("end")) return 14;
    if (EndsWord(Code(), "end") || (Has(wfUntil) && BeginsWord(Lc(), "until"))) return 15;
    switch (RegisterListEnd()) {
    case 1:
        return 15;
    case 2:
        return 17;
    default:
        return EndSemicolonRule() ? 17 : 0;
    }
}

// Rule 11: a line with an else (an "else if c then" has opened its one
// step already, for the statement after the then).
void TIndenter::ElseRule(std::string_view code, bool trailingDoOrThen) {
    if (HasKeyword("else") && !(Has(wfBegin) && HasKeyword("begin")) && !FLineHadBegin && !Ends(code, ";") &&
        !(trailingDoOrThen && !BeginsWord(Next(), "begin"))) {
        if (FOwner == okNone) FOwner = okElse;
        // Comment lines between an else and the begin of its block take no
        // step, nor does an "else case x of" or "else try" (the block they
        // open is the else's statement, and its lines take the block's
        // steps).
        const bool commentNext = Begins(Next(), "{") || Begins(Next(), "//") || Begins(Next(), "(*");
        if (!(commentNext && NextCodeBeginsWith("begin")) && BlockWords(Stripped()).Opens == 0) {
            FSingleStatement = true;
            // The statement stands in line with the else after a compiler
            // directive ("else {$endif} x := 1;" is read either way), and
            // after an "else if" whose condition goes on over lines (its
            // then stands in line with it, as an if's does).
            const size_t at = BeginsWord(code, "end") ? code.find("else") : 0;
            const bool elseIf = at != std::string_view::npos && Begins(code.substr(at), "else") &&
                                BeginsWord(TrimBlanks(code.substr(at + 4)), "if") && !HasKeyword("then");
            if (!elseIf && !Begins(Next(), "{$")) {
                FIndent += IW;
                FOpenedHere = true;
            }
        }
    }
}

void TIndenter::BlockRules() {
    FLineHadBegin = false;
    // 1. Routine header.
    {
        const std::string& t = Lc();
        // (A class method and Free Pascal's operator are routines too.)
        const std::string_view h = Begins(t, "class ") ? TrimBlanks(std::string_view(t).substr(6)) : t;
        bool header = Begins(h, "procedure ") || Begins(h, "function ") || Begins(h, "destructor ") ||
                      Begins(h, "constructor ") || Begins(h, "operator ");
        if (!FNewLineLayout)
            header = header || Begins(t, "initialization ") || t == "initialization" || t == "finalization" ||
                     Begins(t, "finalization ");
        if (header) {
            FIndent = 0;
            FBlocksOpened = 0;
            FBlankLinesPending = false;
            ForgetBlocks();
            FInDeclarations = true;
        }
    }
    // Where a statement on this line stands: the statement after a block
    // that this line opens goes there again (or, when the block is the
    // statement of a trailing do, then or else, where the chain of those
    // began: see the emitter).
    const int lineStart = FIndent;
    // A block that is the statement of a trailing do, then or else ends
    // that statement where it ends.
    auto absorbHang = [this] {
        if (!FInStatement) return;
        FSingleStatement = false;
        FIndentNext = -1;
    };
    // 2. Begin On EOL: pull a "begin" from the next line onto this one;
    // never behind a "//" comment, which would swallow it, nor out of a
    // comment this line leaves open.
    if (FBeginOnEOL && !FIn->AtEnd() && !Tail().SlashComment && !Tail().OpenComment &&
        (EndsWord(Code(), "do") || EndsWord(Code(), "then") || EndsWord(Code(), "else")) &&
        BeginsWord(Next(), "begin")) {
        const std::string begin(TrimBlanks(FIn->Peek()).substr(0, 5));
        FLine += " " + begin;
        LineChanged();
        FRaw += " " + begin;
        std::string rest(FIn->Peek());
        Delete(rest, PosText("begin", rest), 5);
        if (TrimBlanks(rest).empty()) FIn->DropNext();
        else FIn->SetNext(std::move(rest));
        FNextValid = false;
    }
    // 3. (In the begins-on-new-line layout a line is cut at its first
    // whole-word "begin" outside literals and comments, first of all: the
    // rest is formatted as the next line, and the rules below read what
    // stands before the "begin".)
    const bool hasBegin = Has(wfBegin) && HasKeyword("begin");
    if (hasBegin && FNewLineLayout && Lc() != "begin") {
        const size_t p = KeywordPosition("begin");
        const std::string written = FLine.substr(p, 5);
        std::string after = FLine.substr(p + 5);
        if (!after.empty()) {
            FIn->InsertNext(std::move(after));
            FRestInserted = true;
        }
        SetLine(TrimBlanks(std::string_view(FLine).substr(0, p)));
        FNext = "begin";
        FNextValid = true;
        FBeginSplitPending = true;
        FSplitBegin = written;
        FLineHadBegin = true;
    }
    // A whole block on one line ("begin x; end;", "if a then begin x; end
    // else y;", "repeat x; until y;") stands where a statement stands and
    // leaves the indent as it found it.
    bool selfContained = false;
    if (Has(wfClosers)) {
        const TBlockWords words = BlockWords(Stripped());
        selfContained = words.Opens > 0 && words.Opens == words.Closes && words.FirstOpen < words.FirstClose;
    }
    // A line that closes a block starts from the block's own indent.
    bool closed = false;
    TOpenBlock block{0, 0, 0};
    const int closerRule = selfContained ? 0 : CloserRule();
    if (closerRule != 0 && !FOpen.empty()) {
        block = FOpen.back();
        FOpen.pop_back();
        closed = true;
        FIndent = block.Column + IW;
        FSingleStatement = false;
        FIndentNext = -1;
        // What opened inside the block ends with it; the chain the block is
        // the statement of is read on, and its else meets its if.
        if (FChain.size() > block.ChainSize) FChain.resize(block.ChainSize);
        if (closerRule == 14) PairElse();
    }
    // 3. begin
    if (!selfContained && hasBegin) {
        const int after = closed ? block.After : lineStart;
        FInDeclarations = false;
        if (FBlocksOpened == 0) FIndent = IW;
        else if (!BeginsWord(Lc(), "begin")) FIndent += IW;
        else FIndent = FPreviousIndent + IW;
        FOpenedHere = true;
        ++FBlocksOpened;
        OpensBlock(after);
        absorbHang();
    }
    // 4. asm
    if (!selfContained && BeginsWord(Lc(), "asm")) {
        FInDeclarations = false;
        FIndent += IW;
        FOpenedHere = true;
        ++FBlocksOpened;
        OpensBlock(lineStart);
        absorbHang();
    }
    // 5. "SQL.Add" spelled as the library spells it (in the code: a
    // literal or a comment keeps its text).
    if (const size_t p = Has(wfSqlAdd) ? CodePosition("sql.add") : std::string::npos; p != std::string::npos) {
        std::memcpy(FLine.data() + p, "SQL.Add", 7);
        CaseChanged();
    }
    const std::string& lc = Lc();
    const std::string_view code = Code();
    if (FOwner == okNone) FOwner = TrailingOwner(code);
    if (selfContained) {
        // The main block of a routine or a program, whole on one line,
        // stands at the margin as its begin would on a line of its own, and
        // ends the routine.
        if (FBlocksOpened == 0 && BeginsWord(lc, "begin")) {
            FIndent = 0;
            FInDeclarations = false;
            ForgetBlocks();
            if (!EndsWord(code, "end.")) FBlankLinesPending = true;
            EmitFormattedLine();
            return;
        }
        // Only a trailing do, then or else opens a step, for the statement
        // on the next line.
        if ((EndsWord(code, "do") || EndsWord(code, "then")) && !BeginsWord(Next(), "begin")) {
            FIndent += IW;
            FOpenedHere = true;
            FSingleStatement = true;
        } else if (EndsWord(code, "else") && !Begins(Next(), "{") && !Begins(Next(), "//")) {
            FIndent += IW;
            FOpenedHere = true;
            FSingleStatement = true;
        } else {
            Indent(FIndent);
        }
        EmitFormattedLine();
        return;
    }
    // 6, 7. try, repeat
    if (BeginsWord(lc, "try") || BeginsWord(lc, "repeat")) {
        FIndent += IW;
        FOpenedHere = true;
        ++FBlocksOpened;
        OpensBlock(lineStart);
        absorbHang();
    }
    // 8. except, finally: in line with their try.
    if (BeginsWord(lc, "except") || BeginsWord(lc, "finally")) {
        FOpenedHere = true;
        ++FBlocksOpened;
    }
    // 9, 10. A trailing do or then with its statement on the next line.
    const bool trailingDoOrThen = EndsWord(code, "do") || EndsWord(code, "then");
    if (trailingDoOrThen && !BeginsWord(Next(), "begin")) {
        FIndent += IW;
        FOpenedHere = true;
        FSingleStatement = true;
    }
    // 11. else
    if (Has(wfElse)) ElseRule(code, trailingDoOrThen);
    // 12. A declaration section inside the implementation.
    for (const char* k : {"var", "const", "uses", "type", "public"}) {
        if (!BeginsWord(Lc(), k) || !HasKeyword(k)) continue;
        FBlocksOpened = 0;
        ForgetBlocks();
        FInDeclarations = true;
        FIndent = IW;
        FOpenedHere = true;
        if (FNewLineLayout) {
            // The keyword goes on a line of its own at the left margin.
            for (const char* key : {"var", "const", "uses", "type", "public"}) {
                const std::string_view keyword = key;
                if (!BeginsWord(Lc(), keyword) || FLine.size() <= keyword.size()) continue;
                FOut->Add(std::string_view(FLine).substr(0, keyword.size()));
                FOpenedHere = false;
                SetLine(TrimBlanks(std::string_view(FLine).substr(keyword.size())));
                break;
            }
        }
        break;
    }
    // 13. of
    if (Has(wfOf)) {
        if ((EndsWord(Code(), "of") && HasKeyword("of")) ||
            (Has(wfCase) && HasKeyword("case") && HasKeyword("of"))) {
            FIndent += IW;
            FOpenedHere = true;
            // Among declarations it is the variant part of a record, which
            // the record's end closes: no block of the routine's.
            if (!FInDeclarations) {
                ++FBlocksOpened;
                OpensBlock(lineStart);
                absorbHang();
            }
        }
    }
    // 14. end else: the end closes the block, the else opens the next.
    if (closerRule == 14) {
        FIndent -= IW;
        if (!FOpenedHere) Indent(FIndent);
        EmitFormattedLine();
        return;
    }
    // 15, 16. A line ending in "end", or an until.
    if (closerRule == 15) {
        FIndent -= IW;
        Indent(FIndent);
        if (closed && Ends(Code(), ";")) {
            FIndent = block.After;
            EndChain();
        }
        EmitFormattedLine();
        return;
    }
    // 17. end;
    if (closerRule == 17) {
        FIndent -= IW;
        // (Only the end of the routine's own block: an "end;" once every
        // block has closed is one too many, and is reported below the
        // margin however few blocks the routine had.)
        if (closed && FBlocksOpened == 1) FIndent = 0;
        Indent(FIndent);
        if (closed) {
            FIndent = block.After;
            EndChain();
        }
        if (FIndent == 0) FBlankLinesPending = true;
        EmitFormattedLine();
        return;
    }
    // 18. end.
    if (EndsWord(Code(), "end.") && HasKeyword("end.")) {
        FIndent = 0;
        ForgetBlocks();
        EmitFormattedLine();
        return;
    }
    // 19.
    if (!FOpenedHere) Indent(FIndent);
    EmitFormattedLine();
}

void TIndenter::IndentDeclarationLine() {
    // (The tests of "uses" and "type" in rule 1 take the word only at the
    // very start of the untrimmed line; every line goes out trimmed.)
    const bool atMargin = !FRaw.empty() && static_cast<unsigned char>(FRaw[0]) > ' ';
    if (TrimBlanks(FLine).size() != FLine.size()) SetLine(TrimBlanks(FLine));
    const std::string& t = Lc();
    // 1. Lines at the left margin.
    if (BeginsWord(t, "unit") || BeginsWord(t, "interface") || BeginsWord(t, "implementation")) {
        EmitFormattedLine();
        FIndent = 0;
        return;
    }
    if ((atMargin && (BeginsWord(t, "uses") || BeginsWord(t, "type"))) ||
        (BeginsWord(t, "var") && !Contains(t, ");")) ||
        (BeginsWord(t, "const") && !Contains(t, ");") &&
         !(Contains(t, "constructor") && Contains(Stripped(), "constructor")))) {
        EmitFormattedLine();
        FIndent = IW;
        return;
    }
    // 2. Section lines, one step in; what follows them two steps.
    if (Begins(t, "end;") || BeginsWord(t, "private") || BeginsWord(t, "public") || BeginsWord(t, "type") ||
        BeginsWord(t, "protected") || BeginsWord(t, "published")) {
        Indent(IW);
        FIndent = 2 * IW;
        EmitFormattedLine();
        return;
    }
    // 3. Type openers.
    const std::string_view code = Code();
    if ((Contains(t, "class") && !Ends(code, ";") && Begins(t, "t") && Contains(Stripped(), "class")) ||
        (Contains(t, "=") && EndsWord(code, "record"))) {
        Indent(IW);
        FIndent = 2 * IW;
        EmitFormattedLine();
        return;
    }
    // 4. (A blank line stays blank: its indent would only be trailing white
    // space; it is still no empty line for the blank-line rules.)
    Indent(FIndent);
    if (t.empty() && FIndent > 0) {
        FOut->Add(std::string_view());
        return;
    }
    EmitFormattedLine();
}

void TIndenter::EmitFormattedLine() {
    // 1. Below the left margin: the block structure is off here.
    if (FIndent < 0) {
        if (S.ShowResults && FHost) {
            FHost->AddResult("Possible error on line " + IntToStr(int64_t(FOut->Count()) + 1));
            FHost->RefreshResults();
        }
        FIndent = 0;
    }
    // 2. A line that opened a block stands one step left of its contents.
    if (FOpenedHere) {
        FPad = 0;
        Indent(FIndent - IW);
        FSplitColumn = size_t(std::max(0, FIndent - IW));
        FOpenedHere = false;
    } else {
        FSplitColumn = size_t(FPad);
    }
    if (FOwner != okNone) {
        FChain.push_back({int(FSplitColumn), FOwner});
        FOwner = okNone;
        FOwnerLine = true;
    }
    if (FOpensBlock) {
        FOpensBlock = false;
        const int column = int(FSplitColumn);
        // (A "begin" at a line's start stands under the line before it; a
        // routine's own at the margin, whatever indent its declarations had.
        // A block in a chain of single statements ends the chain.)
        const size_t floor = ChainFloor();
        const int after = FChain.size() > floor ? FChain[floor].Column
                          : FOpenAfter < 0      ? column
                                                : std::min(column, FOpenAfter);
        FOpen.push_back({column, after, FChain.size()});
    }
    // 3. Blank lines inside routines may go (a line that would be made of
    // blanks is not empty, but is written empty: its blanks would only be
    // trailing white space).
    const bool empty = FLine.empty() && FSplitColumn == 0;
    if (!(empty && S.StripBlanks && FIndent > 0)) FOut->AddIndented(FPad, FLine);
    // 4. Blank lines do not count as the previous line.
    if (!FLine.empty()) FPreviousIndent = FPad;
    // The "begin" cut off the line follows on a line of its own, in the
    // column the cut line stood in (or would have stood in when dropped).
    if (FBeginSplitPending) {
        FBeginSplitPending = false;
        FSingleStatement = false;
        FOut->AddIndented(int(FSplitColumn), FSplitBegin);
        FPreviousIndent = int(FSplitColumn);
    }
}

// Where the text's lines are, and how they end.
struct TSplitText {
    std::vector<std::string_view> Lines;
    std::string LineBreak = "\n";
    bool TrailingBreak = true;
    bool MayHoldTabs = true;  // false when the text is known to hold none
};

TSplitText SplitText(std::string_view text) {
    TSplitText r;
    const size_t n = text.size();
    const char* d = text.data();
    r.Lines.reserve(n / 32 + 1);
    // The next CR and LF at or after the scan, each searched again only
    // once the scan has passed it.
    auto find = [&](char c, size_t from) {
        const void* p = from < n ? std::memchr(d + from, c, n - from) : nullptr;
        return p ? size_t(static_cast<const char*>(p) - d) : n;
    };
    size_t nextCR = find('\r', 0), nextLF = find('\n', 0);
    size_t start = 0;
    bool seen = false;
    while (start < n) {
        if (nextCR < start) nextCR = find('\r', start);
        if (nextLF < start) nextLF = find('\n', start);
        const size_t p = std::min(nextCR, nextLF);
        if (p >= n) break;
        const size_t len = (d[p] == '\r' && p + 1 < n && d[p + 1] == '\n') ? 2 : 1;
        r.Lines.push_back(text.substr(start, p - start));
        if (!seen) {
            seen = true;
            r.LineBreak.assign(d + p, len);
        }
        start = p + len;
    }
    if (start < n) r.Lines.push_back(text.substr(start));
    r.TrailingBreak = n == 0 || start == n;
    return r;
}

// The whole run over lines (views), with comment tidying first when set.
std::string FormatSplit(TSplitText split, size_t textSize, const TFormatSettings& settings,
                        const TStrings& resWords, bool isProject, TFormatHost* host, bool newLineLayout,
                        bool beginOnEOL) {
    // A byte-order mark is kept, but is no part of the first line's text.
    const bool bom = !split.Lines.empty() && StartsStr(Utf8Bom, split.Lines[0]);
    if (bom) split.Lines[0].remove_prefix(Utf8Bom.size());
    TStringList tidied;
    if (settings.TidyCmt) {
        for (auto l : split.Lines) tidied.Add(std::string(l));
        TidyComments(tidied, BorderCharOf(settings.BorderChar));
        split.Lines.clear();
        for (int i = 0; i < tidied.GetCount(); ++i) split.Lines.push_back(tidied[i]);
    }
    // Casing reads the whole unit (a routine's heading and its directives,
    // a property's specifiers, may stand on several lines), before the
    // lines are laid out; it changes no length and no line.
    std::string cased;
    if (settings.ModifyResWords >= rcUpper && settings.ModifyResWords <= rcCustom && !split.Lines.empty()) {
        cased.reserve(textSize + split.Lines.size());
        for (auto l : split.Lines) {
            cased.append(l);
            cased.push_back('\n');
        }
        CaseSourceWords(cased, settings.ModifyResWords, resWords);
        size_t at = 0;
        for (auto& l : split.Lines) {
            l = std::string_view(cased).substr(at, l.size());
            at += l.size() + 1;
        }
    }
    TFormatSettings s = settings;
    if (s.IndentWidth < 0) s.IndentWidth = 0;
    TOutput out(split.LineBreak, textSize);
    {
        TProgressScope progress(host, int64_t(split.Lines.size()));
        TLineSource source(std::move(split.Lines));
        TIndenter indenter(s, isProject, host, newLineLayout, beginOnEOL);
        indenter.MayHoldTabs = split.MayHoldTabs;
        indenter.Run(source, out);
    }
    std::string text = out.Finish(split.TrailingBreak);
    if (bom && out.Count() > 0) text.insert(0, Utf8Bom);
    return text;
}

void FormatLinesAs(const TStrings& input, TStrings& output, const TFormatSettings& settings,
                   const TStrings& resWords, bool isProject, TFormatHost* host, bool newLineLayout,
                   bool beginOnEOL) {
    TSplitText split;
    size_t size = 0;
    split.Lines.reserve(size_t(input.GetCount()));
    for (int i = 0; i < input.GetCount(); ++i) {
        split.Lines.push_back(input[i]);
        size += input[i].size() + 1;
    }
    // The output's lines are joined with LF here and split again below; the
    // list keeps the input's own break kind.
    split.LineBreak = "\n";
    split.TrailingBreak = true;
    const std::string text = FormatSplit(std::move(split), size, settings, resWords, isProject, host,
                                         newLineLayout, beginOnEOL);
    output.BeginUpdate();
    output.SetText(text);
    output.SetLineBreak(input.GetLineBreak());
    output.SetTrailingLineBreak(input.GetTrailingLineBreak());
    output.EndUpdate();
}

bool IsProjectFile(const std::string& fileName) { return ExtractFileExt(fileName) == ".dpr"; }

// In the custom case mode the list comes from the word file, for this run
// and later ones.
void LoadCaseWords(const TFormatSettings& settings, THold& resWords) {
    if (settings.ModifyResWords == rcCustom) resWords.GetHolder().LoadFromFile(ReservedWordFile());
}

// The run on one text, with the word list as it stands; the messages of
// the end of a run are left to the caller.
std::string FormatWithWords(std::string_view text, const std::string& fileName, const TFormatSettings& settings,
                            const THold& resWords, TFormatHost* host) {
    return FormatText(text, settings, resWords.GetHolder(), IsProjectFile(fileName), host);
}

void ReportCompleted(const std::string& fileName, const TFormatSettings& settings, TFormatHost* host) {
    if (!settings.ShowResults || !host) return;
    host->AddResult(fileName + " completed");
    host->RefreshResults();
}

// Runs Work(0) .. Work(Count - 1) on a few threads at once.
template <typename F>
void ParallelFor(int count, F&& work) {
    std::atomic<int> next{0};
    auto run = [&] {
        for (int k; (k = next++) < count;) work(k);
    };
    const int threads = std::min(count, int(std::clamp(std::thread::hardware_concurrency(), 1u, 8u)));
    std::vector<std::thread> workers;
    for (int t = 1; t < threads; ++t) workers.emplace_back(run);
    run();
    for (std::thread& t : workers) t.join();
}

// Why a file of a batch is left as it is.
enum class TLeftAlone { No, NotText, NotPascal };

// One unit of a batch, formatted: its text, its messages, or why it could
// not be.
struct TFormattedUnit {
    std::string Text;
    TStringList Messages;
    std::exception_ptr Failure;
    TLeftAlone Left = TLeftAlone::No;
};

}  // namespace

int ExtSum(std::string_view s) {
    int sum = 0;
    for (char c : s) sum += static_cast<unsigned char>(c);
    return sum;
}

std::string FormatText(std::string_view text, const TFormatSettings& settings, const TStrings& resWords,
                       bool isProject, TFormatHost* host) {
    TSplitText split = SplitText(text);
    split.MayHoldTabs = !text.empty() && std::memchr(text.data(), '\t', text.size()) != nullptr;
    return FormatSplit(std::move(split), text.size(), settings, resWords, isProject, host,
                       settings.FormatStyle == fsBeginsOnNewLine, settings.FormatStyle == fsBeginOnEOL);
}

void FormatLines(const TStrings& input, TStrings& output, const TFormatSettings& settings,
                 const TStrings& resWords, bool isProject, TFormatHost* host) {
    FormatLinesAs(input, output, settings, resWords, isProject, host, settings.FormatStyle == fsBeginsOnNewLine,
                  settings.FormatStyle == fsBeginOnEOL);
}

std::string FormatSource(std::string_view text, const std::string& fileName, const TFormatSettings& settings,
                         THold& resWords, TFormatHost* host) {
    LoadCaseWords(settings, resWords);
    std::string result = FormatWithWords(text, fileName, settings, resWords, host);
    ReportCompleted(fileName, settings, host);
    return result;
}

bool FormatSourceFile(const std::string& fileName, const TFormatSettings& settings, THold& resWords,
                      TFormatHost* host) {
    TStringList one;
    one.Add(fileName);
    FormatSourceFiles(one, settings, resWords, host);
    return true;
}

namespace {

bool HasPascalExtension(const std::string& fileName) {
    const std::string ext = LowerCase(ExtractFileExt(fileName));
    return ext == ".pas" || ext == ".dpr";
}

}  // namespace

bool IsPascalSourceName(const std::string& fileName) {
    // A link named "run.pas" may lead to a shell script: what is written is
    // the file the name leads to, so that file's name is judged too.
    return HasPascalExtension(fileName) && HasPascalExtension(ResolveSymlinks(fileName));
}

std::string NotTextMessage(const std::string& fileName) {
    return fileName + " is not text (it holds NUL bytes), not formatted";
}

std::string NotPascalMessage(const std::string& fileName) {
    const std::string target = ResolveSymlinks(fileName);
    const std::string link = target != fileName ? " (a link to " + ExpandFileName(target) + ")" : std::string();
    return fileName + link + " is not a Pascal unit or project (.pas or .dpr), not formatted";
}

void FormatSourceFiles(const TStrings& fileNames, const TFormatSettings& settings, THold& resWords,
                       TFormatHost* host, TStrings* notText, TStrings* notPascal) {
    LoadCaseWords(settings, resWords);
    const int count = fileNames.GetCount();
    TProgressScope progress(host, count);
    TFileBatch batch;
    // The units staged, with their messages: reported once they are in
    // place, each unit's messages followed by its " completed" (or, for a
    // file left alone, the line that says why).
    struct TStaged {
        std::string Name;
        TStringList Messages;
        TLeftAlone Left;
    };
    std::vector<TStaged> staged;
    // The files staged are put in place, then reported, however the run
    // ends: what was done before a failure stands.
    TScopeExit commit([&] {
        batch.Commit();
        for (const TStaged& s : staged) {
            if (s.Left != TLeftAlone::No) {
                if (host)
                    host->AddResult(s.Left == TLeftAlone::NotText ? NotTextMessage(s.Name) : NotPascalMessage(s.Name));
                continue;
            }
            if (host)
                for (int i = 0; i < s.Messages.GetCount(); ++i) host->AddResult(s.Messages[i]);
            ReportCompleted(s.Name, settings, host);
        }
    });
    // The units are read and formatted several at a time (they share
    // nothing), and staged in list order.
    const int slice = 64;
    for (int first = 0; first < count; first += slice) {
        const int n = std::min(slice, count - first);
        std::vector<TFormattedUnit> units(static_cast<size_t>(n));
        ParallelFor(n, [&](int k) {
            const std::string& name = fileNames[first + k];
            TFormattedUnit& u = units[size_t(k)];
            // A list or a uses clause may name any file at all (a script, a
            // file of the system's): only Pascal sources are rewritten.
            if (!IsPascalSourceName(name)) {
                u.Left = TLeftAlone::NotPascal;
                return;
            }
            try {
                const std::string text = ReadFileBytes(name);
                // A NUL byte would not come back as it was (an executable
                // named as a unit would come out mangled).
                if (HoldsNul(text)) {
                    u.Left = TLeftAlone::NotText;
                    return;
                }
                TFormatHost messages;
                u.Text = FormatWithWords(text, name, settings, resWords, &messages);
                u.Messages.Assign(messages.Results());
            } catch (...) {
                u.Failure = std::current_exception();
            }
        });
        for (int k = 0; k < n; ++k) {
            TFormattedUnit& u = units[size_t(k)];
            if (u.Failure) std::rethrow_exception(u.Failure);
            const std::string& name = fileNames[first + k];
            if (u.Left == TLeftAlone::No) {
                batch.Add(name, u.Text, BackupName(name));
                std::string().swap(u.Text);
            } else if (TStrings* list = u.Left == TLeftAlone::NotText ? notText : notPascal) {
                list->Add(name);
            }
            staged.push_back({name, std::move(u.Messages), u.Left});
            progress.Position(first + k + 1);
        }
    }
}
