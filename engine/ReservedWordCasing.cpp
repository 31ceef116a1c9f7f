#include "engine/ReservedWordCasing.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <iterator>
#include <string_view>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "engine/Utils.h"
#include "engine/WordRoutines.h"

namespace {

// ---------------------------------------------------------------- words

// What a word is to casing and to the reading of the code around it.
enum TWordFlag : uint32_t {
    fHard = 1u << 0,        // reserved in every mode of every compiler
    fSoft = 1u << 1,        // reserved in Delphi; a name in Free Pascal's default mode
    fDirective = 1u << 2,   // re-cased only where it acts as a directive
    fModifier = 1u << 3,    // may follow a routine heading
    fTakesArg = 1u << 4,    // as a modifier, takes an argument up to the ";"
    fLinkArgs = 1u << 5,    // that argument may hold "name" and "index" clauses
    fPropSpec = 1u << 6,    // a property specifier
    fPropArg = 1u << 7,     // one that takes an argument
    fVisibility = 1u << 8,  // opens a visibility section of a class
    fVarModifier = 1u << 9, // may follow a variable's declaration
    fOperator = 1u << 10,   // a binary operator
    fBlock = 1u << 11,      // starts a block or a section: ends a heading that had no ";"
    fRoutine = 1u << 12,    // starts a routine heading
    fHeader = 1u << 13,     // a class, object, record or interface type's header word
    fOpensEnd = 1u << 14,   // opens a block that "end" closes
    fSection = 1u << 15,    // starts a part of a unit: never inside brackets
};

// Words with a part of their own in the reading.
enum TWordId : uint8_t {
    wOther,
    wAbsolute,
    wAbstract,
    wAsm,
    wClass,
    wContains,
    wDefault,
    wDelayed,
    wEnd,
    wExports,
    wFor,
    wHelper,
    wIndex,
    wName,
    wNot,
    wOperator,
    wPackage,
    wProperty,
    wRequires,
    wResident,
    wSealed,
    wStrict,
    wType,
    wConst,
    wVar,
};

struct TWordInfo {
    const char* Text;
    uint32_t Flags;
    TWordId Id;
};

constexpr uint32_t Mod = fDirective | fModifier;
constexpr uint32_t Spec = fDirective | fPropSpec;

// The reserved words, the directive words and the words of the reading
// that are neither (only a custom list may hold those).
constexpr TWordInfo Words[] = {
    // Reserved in every mode.
    {"and", fHard | fOperator, wOther},
    {"array", fHard, wOther},
    {"asm", fHard | fBlock | fOpensEnd, wAsm},
    {"begin", fHard | fBlock | fOpensEnd, wOther},
    {"case", fHard | fOpensEnd, wOther},
    {"const", fHard | fBlock, wConst},
    {"constructor", fHard | fRoutine, wOther},
    {"destructor", fHard | fRoutine, wOther},
    {"div", fHard | fOperator, wOther},
    {"do", fHard, wOther},
    {"downto", fHard, wOther},
    {"else", fHard, wOther},
    {"end", fHard, wEnd},
    {"file", fHard, wOther},
    {"for", fHard, wFor},
    {"function", fHard | fRoutine, wOther},
    {"goto", fHard, wOther},
    {"if", fHard, wOther},
    {"implementation", fHard | fBlock | fSection, wOther},
    {"in", fHard | fOperator, wOther},
    {"inherited", fHard, wOther},
    {"interface", fHard | fHeader, wOther},
    {"label", fHard | fBlock, wOther},
    {"mod", fHard | fOperator, wOther},
    {"nil", fHard, wOther},
    {"not", fHard, wNot},
    {"object", fHard | fHeader, wOther},
    {"of", fHard, wOther},
    {"or", fHard | fOperator, wOther},
    {"packed", fHard, wOther},
    {"procedure", fHard | fRoutine, wOther},
    {"program", fHard | fSection, wOther},
    {"record", fHard | fHeader | fOpensEnd, wOther},
    {"repeat", fHard, wOther},
    {"set", fHard, wOther},
    {"shl", fHard | fOperator, wOther},
    {"shr", fHard | fOperator, wOther},
    {"string", fHard, wOther},
    {"then", fHard, wOther},
    {"to", fHard, wOther},
    {"type", fHard | fBlock, wType},
    {"unit", fHard | fSection, wOther},
    {"until", fHard, wOther},
    {"uses", fHard | fSection, wOther},
    {"var", fHard | fBlock, wVar},
    {"while", fHard, wOther},
    {"with", fHard, wOther},
    {"xor", fHard | fOperator, wOther},
    // Reserved in Delphi's language, names in Free Pascal's default mode.
    {"as", fSoft | fOperator, wOther},
    {"class", fSoft | fHeader, wClass},
    {"dispinterface", fSoft | fHeader, wOther},
    {"except", fSoft, wOther},
    {"exports", fSoft, wExports},
    {"finalization", fSoft | fBlock | fSection, wOther},
    {"finally", fSoft, wOther},
    {"initialization", fSoft | fBlock | fSection, wOther},
    {"is", fSoft | fOperator, wOther},
    {"library", fSoft, wOther},
    {"on", fSoft, wOther},
    {"operator", fSoft, wOperator},
    {"out", fSoft, wOther},
    {"property", fSoft, wProperty},
    {"raise", fSoft, wOther},
    {"resourcestring", fSoft | fBlock, wOther},
    {"threadvar", fSoft | fBlock, wOther},
    {"try", fSoft | fOpensEnd, wOther},
    // Directive words.
    {"absolute", fDirective, wAbsolute},
    {"abstract", Mod, wAbstract},
    {"assembler", Mod, wOther},
    {"automated", fDirective | fVisibility, wOther},
    {"cdecl", Mod, wOther},
    {"contains", fDirective, wContains},
    {"default", Spec | fPropArg, wDefault},
    {"dispid", Mod | fTakesArg | fPropSpec | fPropArg, wOther},
    {"dynamic", Mod, wOther},
    {"export", Mod | fTakesArg | fLinkArgs | fVarModifier, wOther},
    {"external", Mod | fTakesArg | fLinkArgs | fVarModifier, wOther},
    {"far", Mod, wOther},
    {"forward", Mod, wOther},
    {"implements", Spec | fPropArg, wOther},
    {"index", Spec | fPropArg, wIndex},
    {"inline", Mod, wOther},
    {"message", Mod | fTakesArg, wOther},
    {"name", fDirective, wName},
    {"near", Mod, wOther},
    {"nodefault", Spec, wOther},
    {"overload", Mod, wOther},
    {"override", Mod, wOther},
    {"package", fDirective, wPackage},
    {"pascal", Mod, wOther},
    {"private", fDirective | fVisibility, wOther},
    {"protected", fDirective | fVisibility, wOther},
    {"public", Mod | fTakesArg | fLinkArgs | fVisibility | fVarModifier, wOther},
    {"published", fDirective | fVisibility, wOther},
    {"read", Spec | fPropArg, wOther},
    {"readonly", Spec, wOther},
    {"register", Mod, wOther},
    {"reintroduce", Mod, wOther},
    {"requires", fDirective, wRequires},
    {"resident", fDirective, wResident},
    {"safecall", Mod, wOther},
    {"stdcall", Mod, wOther},
    {"stored", Spec | fPropArg, wOther},
    {"virtual", Mod, wOther},
    {"write", Spec | fPropArg, wOther},
    {"writeonly", Spec, wOther},
    // Directives of the reading that the built-in list leaves out: they
    // keep a heading's modifiers going, and take their place in a custom
    // list.
    {"alias", Mod | fTakesArg, wOther},
    {"add", Spec | fPropArg, wOther},
    {"compilerproc", Mod, wOther},
    {"cppdecl", Mod, wOther},
    {"cvar", Mod | fVarModifier, wOther},
    {"delayed", fDirective, wDelayed},
    {"deprecated", Mod | fTakesArg | fPropSpec | fPropArg, wOther},
    {"enumerator", Mod | fTakesArg, wOther},
    {"experimental", Mod | fPropSpec, wOther},
    {"far16", Mod, wOther},
    {"final", Mod, wOther},
    {"hardfloat", Mod, wOther},
    {"helper", fDirective, wHelper},
    {"internconst", Mod | fTakesArg, wOther},
    {"internproc", Mod | fTakesArg, wOther},
    {"interrupt", Mod, wOther},
    {"iocheck", Mod, wOther},
    {"local", Mod, wOther},
    {"ms_abi_cdecl", Mod, wOther},
    {"ms_abi_default", Mod, wOther},
    {"mwpascal", Mod, wOther},
    {"noreturn", Mod, wOther},
    {"nostackframe", Mod, wOther},
    {"oldfpccall", Mod, wOther},
    {"platform", Mod | fPropSpec, wOther},
    {"remove", Spec | fPropArg, wOther},
    {"rtlproc", Mod, wOther},
    {"saveregisters", Mod, wOther},
    {"sealed", fDirective, wSealed},
    {"softfloat", Mod, wOther},
    {"static", Mod, wOther},
    {"strict", fDirective, wStrict},
    {"syscall", Mod | fTakesArg, wOther},
    {"sysv_abi_cdecl", Mod, wOther},
    {"sysv_abi_default", Mod, wOther},
    {"unimplemented", Mod | fPropSpec, wOther},
    {"varargs", Mod, wOther},
    {"vectorcall", Mod, wOther},
    {"weakexternal", Mod | fTakesArg | fLinkArgs | fVarModifier, wOther},
    {"objcclass", fHeader, wOther},
    {"objccategory", fHeader, wOther},
    {"objcprotocol", fHeader, wOther},
    {"winapi", Mod, wOther},
};

constexpr size_t LongestWord = 16;

// The table of Words by their length and their first and last letters: a
// word of a program is found, or found to be none of them, without a hash
// of the whole word (most names are none).
class TWordTable {
public:
    TWordTable() {
        for (size_t k = 0; k < std::size(Words); ++k) {
            const char* text = Words[k].Text;
            const size_t length = std::strlen(text);
            uint8_t& bucket = FBucket[length][Slot(text[0])][Slot(text[length - 1])];
            FNext[k] = bucket;  // (a chain, first word last)
            bucket = uint8_t(k + 1);
        }
    }
    const TWordInfo* Find(std::string_view word) const {
        const size_t n = word.size();
        if (n < 2 || n > LongestWord) return nullptr;
        const int first = Slot(word[0]), last = Slot(word[n - 1]);
        if (first < 0 || last < 0) return nullptr;
        for (uint8_t k = FBucket[n][first][last]; k; k = FNext[k - 1]) {
            const char* text = Words[k - 1].Text;
            size_t c = 1;
            while (c + 1 < n && LoCase(word[c]) == text[c]) ++c;
            if (c + 1 >= n) return &Words[k - 1];
        }
        return nullptr;
    }

private:
    // A letter (either case), a digit or "_" by a number of its own; -1
    // for any other byte, which no word holds.
    static int Slot(char c) {
        const char l = LoCase(c);
        if (l >= 'a' && l <= 'z') return l - 'a';
        if (c >= '0' && c <= '9') return 26 + (c - '0');
        return c == '_' ? 36 : -1;
    }
    uint8_t FBucket[LongestWord + 1][37][37] = {};  // 1 + a word's place in Words; 0 for none
    uint8_t FNext[std::size(Words)] = {};           // the next word of the same bucket
};

const TWordTable WordTable;

const TWordInfo* FindWord(std::string_view word) { return WordTable.Find(word); }

// The scan spends its time on runs of blanks (indentation) and of the
// bytes of words: sixteen at a time where the processor has the means.
size_t SkipBlanks(const char* d, size_t i, size_t n) {
#ifdef __SSE2__
    const __m128i blank = _mm_set1_epi8(' ');
    while (i + 16 <= n) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        // Not a blank: above " " (bytes of 128 and above too, as signed).
        const unsigned other = unsigned(_mm_movemask_epi8(_mm_cmpgt_epi8(v, blank))) |
                               unsigned(_mm_movemask_epi8(_mm_cmplt_epi8(v, _mm_setzero_si128()))) |
                               unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))));
        if (other) return i + size_t(__builtin_ctz(other));
        i += 16;
    }
#endif
    while (i < n && static_cast<unsigned char>(d[i]) <= ' ' && d[i] != '\n') ++i;
    return i;
}

size_t SkipWordBytes(const char* d, size_t i, size_t n) {
#ifdef __SSE2__
    while (i + 16 <= n) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        const __m128i lower = _mm_or_si128(v, _mm_set1_epi8(0x20));
        auto in = [](__m128i x, char lo, char hi) {
            return _mm_and_si128(_mm_cmpgt_epi8(x, _mm_set1_epi8(char(lo - 1))),
                                 _mm_cmplt_epi8(x, _mm_set1_epi8(char(hi + 1))));
        };
        const __m128i word = _mm_or_si128(_mm_or_si128(in(lower, 'a', 'z'), in(v, '0', '9')),
                                          _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('_')),
                                                       _mm_cmplt_epi8(v, _mm_setzero_si128())));
        const unsigned end = ~unsigned(_mm_movemask_epi8(word)) & 0xFFFFu;
        if (end) return i + size_t(__builtin_ctz(end));
        i += 16;
    }
#endif
    while (i < n && IsIdentByte(d[i])) ++i;
    return i;
}

// ---------------------------------------------------------------- tokens

enum TTokKind : uint8_t { tkWord, tkEscaped, tkLiteral, tkSymbol };

// Two-character symbols, by a code of their own.
enum : char { syAssign = 'A', syRange = 'R', syLessEq = 'L', syGreaterEq = 'G', syNotEq = 'N' };

struct TTok {
    uint32_t Start;
    uint32_t Length;
    TTokKind Kind;
    char Sym;  // the symbol's character or code; 0 for no symbol
    TWordId Id;
    uint8_t Word;    // 1 + the word's place in Words; 0 for none
    uint32_t Flags;  // the word's flags; 0 for none
};

struct TComment {
    uint32_t Start;
    uint32_t Length;
    int32_t Before;  // the code token before it; -1 for none
    bool Directive;  // "{$" or "(*$": a compiler directive
    bool Closed;     // ends where its closer is (a line comment ends its line)
    bool OwnLine;    // starts its line, or follows one that does
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// What a byte is to the scan.
enum TCharClass : uint8_t {
    ccLetter,     // starts a word (a letter, "_" or a byte of 128 and above)
    ccDigit,      // goes on with one
    ccBlank,      // a blank or a control character other than a line break
    ccLineBreak,
    ccPlain,      // a symbol of its own, which starts nothing longer
    ccOther,      // the rest: quotes, comment openers, symbols that may pair
};
const struct TCharClasses {
    TCharClass Of[256];
    TCharClasses() {
        for (int c = 0; c < 256; ++c) {
            const char ch = char(c);
            Of[c] = c <= ' ' ? (ch == '\n' ? ccLineBreak : ccBlank)
                    : IsDigit(ch) ? ccDigit
                    : IsIdentByte(ch) ? ccLetter
                    : std::strchr(",;=+-*/^@[]}", ch) && ch != '/' ? ccPlain
                                                                   : ccOther;
        }
        Of[0] = ccBlank;
    }
} CharClasses;

// The flags of the word tables.
constexpr uint32_t WordFlags = (1u << 16) - 1;
// Token flags beside a word's.
constexpr uint32_t InAsmFlag = 1u << 31;     // a word of an asm block
constexpr uint32_t KeepCaseFlag = 1u << 30;  // on a line the formatter copies as written
constexpr uint32_t HeaderEndFlag = 1u << 29; // a ")" that ends a type's parent list

class TCaser {
public:
    TCaser(std::string& text, int mode, const TStrings& list, bool keepCommentLines)
        : FText(text), FMode(mode), FList(list), FFinder(list), FKeepCommentLines(keepCommentLines) {
        std::fill(std::begin(FListIndex), std::end(FListIndex), int16_t(-2));
        // A list of the known words only (the built-in one) spares the
        // look-up of every other name.
        for (int k = 0; k < list.GetCount() && !FListHasOthers; ++k) FListHasOthers = !FindWord(list[k]);
    }

    void Run() { Read(); }

private:
    // ------------------------------------------------------------ scanning

    // Scans the text on to its next token of code (passing its comments on
    // to those waiting for the code after them), or to its end.
    void ScanOne() {
        const char* d = FText.data();
        const size_t n = FText.size();
        // (A copy: a byte written through the text could be the position.)
        size_t i = FPos;
        auto find = [&](std::string_view what, size_t from) {
            const size_t p = from < n ? std::string_view(d, n).find(what, from) : std::string_view::npos;
            return p;
        };
        while (i < n) {
            const char c = d[i];
            const TCharClass kind = CharClasses.Of[static_cast<unsigned char>(c)];
            if (kind == ccBlank) {
                i = SkipBlanks(d, i + 1, n);
                continue;
            }
            if (kind == ccLineBreak) {
                FLineStart = true;
                FCommentLine = false;
                ++i;
                continue;
            }
            if (kind == ccLetter) {
                size_t j = i + 1;
                j = SkipWordBytes(d, j, n);
                Add(i, j, tkWord);
                i = j;
                FPos = i;
                return;
            }
            const char next = i + 1 < n ? d[i + 1] : '\0';
            if (kind == ccPlain) {  // a symbol of one character that starts nothing else
                AddSymbol(i, 1, c);
                ++i;
                FPos = i;
                return;
            }
            if (c == '{' || (c == '(' && next == '*')) {
                const bool brace = c == '{';
                const size_t close = find(brace ? "}" : "*)", i + (brace ? 1 : 2));
                const size_t end = close == std::string_view::npos ? n : close + (brace ? 1 : 2);
                const bool directive = brace ? next == '$' : (i + 2 < n && d[i + 2] == '$');
                AddComment(i, end, directive, close != std::string_view::npos);
                i = end;
                continue;
            }
            if (c == '/' && next == '/') {
                const size_t close = find("\n", i);
                const size_t end = close == std::string_view::npos ? n : close;
                AddComment(i, end, false, true);
                i = end;
                continue;
            }
            if (c == '\'') {
                size_t j = i + 1;
                for (;;) {
                    while (j < n && d[j] != '\'' && d[j] != '\n') ++j;
                    if (j >= n || d[j] == '\n') break;  // a literal left open ends with its line
                    ++j;
                    if (j < n && d[j] == '\'') {  // a doubled quote
                        ++j;
                        continue;
                    }
                    break;
                }
                Add(i, j, tkLiteral);
                i = j;
                FPos = i;
                return;
            }
            if (c == '#' || c == '$' || c == '%' || (c == '&' && IsDigit(next))) {
                // Character codes, hexadecimal, binary and octal numbers.
                size_t j = i + 1;
                if (c == '#' && next == '$') ++j;
                while (j < n && IsAsciiIdentChar(d[j])) ++j;
                if (j == i + 1) {
                    AddSymbol(i, 1, c);
                } else {
                    Add(i, j, tkLiteral);
                }
                i = j;
                FPos = i;
                return;
            }
            if (c == '&' && IsIdentByte(next)) {
                size_t j = i + 1;
                while (j < n && IsIdentByte(d[j])) ++j;
                Add(i, j, tkEscaped);
                i = j;
                FPos = i;
                return;
            }
            if (IsDigit(c)) {
                size_t j = i + 1;
                while (j < n && IsDigit(d[j])) ++j;
                if (j + 1 < n && d[j] == '.' && IsDigit(d[j + 1])) {
                    j += 2;
                    while (j < n && IsDigit(d[j])) ++j;
                }
                if (j < n && (d[j] == 'e' || d[j] == 'E')) {
                    size_t k = j + 1;
                    if (k < n && (d[k] == '+' || d[k] == '-')) ++k;
                    if (k < n && IsDigit(d[k])) {
                        while (k < n && IsDigit(d[k])) ++k;
                        j = k;
                    }
                }
                Add(i, j, tkLiteral);
                i = j;
                FPos = i;
                return;
            }
            // Symbols.
            char sym = c;
            size_t length = 1;
            if (c == ':' && next == '=') sym = syAssign;
            else if (c == '.' && next == '.') sym = syRange;
            else if (c == '<' && next == '=') sym = syLessEq;
            else if (c == '>' && next == '=') sym = syGreaterEq;
            else if (c == '<' && next == '>') sym = syNotEq;
            else if (c == '(' && next == '.') sym = '[';
            else if (c == '.' && next == ')') sym = ']';
            if (sym != c) length = 2;
            AddSymbol(i, length, sym);
            i += length;
            FPos = i;
            return;
        }
        FPos = i;
        FScannedAll = true;
    }

    void Add(size_t start, size_t end, TTokKind kind) {
        TTok t{uint32_t(start), uint32_t(end - start), kind, 0, wOther, 0,
               FCommentLine && FKeepCommentLines ? KeepCaseFlag : 0};
        FLineStart = false;
        if (kind == tkWord) {
            if (const TWordInfo* w = FindWord(std::string_view(FText).substr(start, end - start))) {
                t.Id = w->Id;
                t.Word = uint8_t(w - Words + 1);
                t.Flags |= w->Flags;
            }
        }
        At(FScanned++) = t;
    }
    void AddSymbol(size_t start, size_t length, char sym) {
        At(FScanned++) = TTok{uint32_t(start), uint32_t(length), tkSymbol, sym, wOther, 0, 0};
        FLineStart = false;
    }
    // The formatter copies a line that starts with a comment, or inside
    // one, as it is written: the code after such a comment on its line
    // keeps its case too.
    void AddComment(size_t start, size_t end, bool directive, bool closed) {
        const bool ownLine = FLineStart || FCommentLine;
        FComments.push_back(TComment{uint32_t(start), uint32_t(end - start), FScanned - 1, directive, closed, ownLine});
        if (ownLine || std::memchr(FText.data() + start, '\n', end - start)) FCommentLine = true;
        FLineStart = false;
    }

    // ------------------------------------------------------------ reading

    // The tokens are read as they are scanned: the one read and a few
    // before and after it are at hand, so that a text of any size takes no
    // more memory than this.
    static constexpr int Window = 8;
    TTok& At(int i) { return FRing[i & (Window - 1)]; }
    const TTok& At(int i) const { return FRing[i & (Window - 1)]; }
    // Whether token I is at hand (a token before the first or after the
    // last is none).
    bool Has(int i) const { return i >= 0 && i < FScanned; }
    char Sym(int i) const { return Has(i) ? At(i).Sym : 0; }
    bool IsWord(int i) const { return Has(i) && (At(i).Kind == tkWord || At(i).Kind == tkEscaped); }
    bool IsLiteral(int i) const { return Has(i) && At(i).Kind == tkLiteral; }
    TWordId Id(int i) const { return Has(i) ? At(i).Id : wOther; }
    uint32_t Flags(int i) const { return Has(i) ? At(i).Flags : 0; }
    // Whether an operand starts at I: a word, a literal, a group or a sign.
    bool OperandAt(int i) const {
        if (!Has(i)) return false;
        const TTok& t = At(i);
        if (t.Kind != tkSymbol) return !(t.Flags & fOperator);
        return t.Sym == '(' || t.Sym == '[' || t.Sym == '-' || t.Sym == '+' || t.Sym == '@';
    }
    // Whether the word at I is followed by what declares, assigns or
    // qualifies a name: "Name:", "Name :=", "Name.", one of a list "Name,",
    // and with Equals a type's or a constant's "Name =" (a modifier may
    // stand before a procedural variable's "= nil").
    bool NamedBy(int i, bool equals = true) const {
        const char s = Sym(i + 1);
        return s == ':' || s == syAssign || s == ',' || s == '.' || (equals && s == '=');
    }

    // Whether the word at I, after a variable's declaration, is one of its
    // modifiers ("cvar;", "external 'lib' name 'x';", "public name 'x';")
    // rather than what starts the next member ("public procedure X;").
    bool VarModifierAt(int i) const {
        const char next = Sym(i + 1);
        if (next == ';' || Id(i + 1) == wName) return true;
        if (IsLiteral(i + 1)) return true;
        // "external libname;", "external libname name 'x';" (a member
        // after "public" starts with a name too, but is no library's)
        return !(Flags(i) & fVisibility) && IsWord(i + 1) && !(Flags(i + 1) & (fHard | fSoft)) &&
               (Sym(i + 2) == ';' || Id(i + 2) == wName);
    }

    // An argument being read: an expression (or a designator) whose end is
    // found from its shape, so that a word after it can be the next clause.
    struct TArg {
        bool Expect = true;  // an operand comes next
        int Depth = 0;       // the depth the argument stands at
    };
    // Whether token I still belongs to argument A.
    bool Feed(TArg& a, int i) const {
        if (FDepth > a.Depth) return true;
        const TTok& t = At(i);
        if (t.Kind != tkSymbol) {
            if (a.Expect) {
                if (t.Id != wNot) a.Expect = false;
                return true;
            }
            if (t.Flags & fOperator) {
                a.Expect = true;
                return true;
            }
            return false;
        }
        switch (t.Sym) {
        case ';': return false;
        case '(':
        case '[':
        case ')':
        case ']':
        case '^': a.Expect = false; return true;
        case '.':
        case ',':
        case '+':
        case '-':
        case '*':
        case '/':
        case '=':
        case '<':
        case '>':
        case '@':
        case syLessEq:
        case syGreaterEq:
        case syNotEq:
        case syRange: a.Expect = true; return true;
        default: return true;
        }
    }

    enum TEnded : uint8_t { enOther, enHeading, enModifier, enProperty, enVarDecl };
    enum THeadingPhase : uint8_t { hpName, hpAfterName, hpResult, hpTail };
    struct THeading {
        int Depth;
        THeadingPhase Phase;
    };
    // The clause being read up to its ";": a property, an exports clause,
    // or one modifier of a routine or a variable.
    enum TClause : uint8_t { inNone, inProperty, inExports, inModifier };
    enum TPropPhase : uint8_t { ppName, ppAfterName, ppType, ppSpec, ppArg };
    enum TModKind : uint8_t { mkNone, mkPlain, mkLink };

    // What a word is where it stands.
    struct TPlace {
        bool Word;           // a word (not a literal, nor a name escaped with "&")
        bool AfterDot;       // a member
        bool Name;           // names something there
        bool Directive;      // acts as a directive there
        bool Named;          // followed by what declares, assigns or qualifies a name
        bool ModifierNamed;  // the same, but for "=" (a modifier may stand before "= nil")
        bool StatementStart; // the first word after a ";"
        uint32_t Flags;      // the word's
        char Next;           // the symbol after it
    };

    bool After(TEnded kind) const { return FLastEnded == kind && FLastEndedDepth == FDepth; }
    void Ended(TEnded kind) {
        FLastEnded = kind;
        FLastEndedDepth = FDepth;
        if (FDepth == 0) FDeclColon = false;
    }
    bool In(TClause clause) const { return FIn == clause && FDepth == FClauseDepth; }
    void Begin(TClause clause) {
        FIn = clause;
        FClauseDepth = FDepth;
    }
    // The heading being read at the current depth, if any.
    THeading* Heading() { return !FHeadings.empty() && FHeadings.back().Depth == FDepth ? &FHeadings.back() : nullptr; }

    void Read() {
        for (int i = 0;; ++i) {
            // The two tokens after this one are scanned.
            while (FScanned < i + 3 && !FScannedAll) ScanOne();
            if (i >= FScanned) break;
            if (!FComments.empty()) CaseTrailingComments(i);
            TTok& t = At(i);
            if (FInAsm) {
                // The assembler's words are its own, up to the block's end.
                if (t.Kind == tkWord && t.Id == wEnd && Sym(i - 1) != '@' && Sym(i - 1) != '.') {
                    FInAsm = false;
                } else {
                    t.Flags |= InAsmFlag;
                    continue;
                }
            }
            if (t.Kind == tkSymbol) {
                if (t.Sym == ')' || t.Sym == ']') CloseBracket(i);
                Symbol(i);
            } else {
                if (FDepth > 0 && t.Kind == tkWord) CloseUnclosedBrackets(i);
                Word(i);
            }
        }
        CaseTrailingComments(FScanned);
    }

    // A bracket left open (a line cut short, one branch of a conditional
    // that holds half of a list) would keep the rest of the unit inside it:
    // an "end" that closes no block opened in the brackets (an anonymous
    // routine's), or the start of a part of the unit, closes them all.
    void CloseUnclosedBrackets(int i) {
        const TTok& t = At(i);
        if (Sym(i - 1) == '.') return;
        bool unclosed = t.Flags & fSection;
        if (t.Flags & fOpensEnd) ++FBlocksInBrackets;
        else if (t.Id == wEnd && FBlocksInBrackets-- == 0) unclosed = true;
        if (!unclosed) return;
        FOpens.clear();
        Closed(0);
    }

    void CloseBracket(int i) {
        if (FOpens.empty()) return;
        if (FOpens.back()) At(i).Flags |= HeaderEndFlag;
        FOpens.pop_back();
        Closed(FDepth - 1);
    }

    // The brackets are closed down to Depth: what was read inside them ends.
    void Closed(int depth) {
        FDepth = depth;
        if (FDepth == 0) FBlocksInBrackets = 0;
        while (!FHeadings.empty() && FHeadings.back().Depth > FDepth) FHeadings.pop_back();
        if (FIn != inNone && FClauseDepth > FDepth) FIn = inNone;
    }

    void Symbol(int i) {
        const char s = At(i).Sym;
        // Outside headings and clauses only these tell anything.
        if (FIn == inNone && s != ';' && s != ':' && s != '(' && s != '[' && !Heading()) return;
        if (THeading* h = Heading()) {
            if (s == ';') {
                // (Also in a variant record's brackets: modifiers may follow.)
                FHeadings.pop_back();
                Ended(enHeading);
                return;
            }
            // After "=": a method resolution, the name of the routine that
            // implements it.
            if (s == ':' || s == '=') h->Phase = hpResult;
            else if (s == '.' && h->Phase == hpAfterName) h->Phase = hpName;
            else if (s == '(' && h->Phase == hpName) h->Phase = hpAfterName;
        }
        if (In(inProperty)) {
            if (s == ';') {
                FIn = inNone;
                Ended(enProperty);
                FDeclColon = false;
                return;
            }
            if (FPropPhase == ppAfterName && s == ':') FPropPhase = ppType;
            else if (FPropPhase == ppArg) Feed(FArg, i);
        } else if (In(inExports)) {
            if (s == ';') FIn = inNone;
            else Feed(FArg, i);
        } else if (In(inModifier)) {
            if (s == ';') {
                FIn = inNone;
                Ended(FLastEnded == enVarDecl ? enVarDecl : enModifier);
                FDeclColon = false;
                return;
            }
            if (FModKind != mkNone) Feed(FArg, i);
        }
        if (s == ';') {
            Ended(FDeclColon && FDepth == 0 ? enVarDecl : enOther);
        } else if (s == ':' && FDepth == 0 && FHeadings.empty() && FIn == inNone) {
            FDeclColon = true;
        } else if (s == '[' && StatementStart(i) && (After(enHeading) || After(enModifier))) {
            Begin(inModifier);  // a bracketed list of a routine's modifiers
            FModKind = mkNone;
        }
        if (s == '(' || s == '[') {
            // The parent list of a class, object or interface type ("class(",
            // "class abstract(", "objcclass external("): what follows it
            // opens the type's body.
            FOpens.push_back((Flags(i - 1) & fHeader) || (IsWord(i - 1) && (Flags(i - 2) & fHeader)));
            ++FDepth;
        }
    }

    bool StatementStart(int i) const { return i == 0 || Sym(i - 1) == ';'; }

    // A word, a literal or an escaped name.
    void Word(int i) {
        const TTok& t = At(i);
        // Most tokens are names and literals outside any heading or clause:
        // there is nothing to read of them, and a name is re-cased only when
        // a custom list holds it.
        if ((t.Kind != tkWord || !(t.Flags & WordFlags)) && FIn == inNone && !Heading() &&
            !(StatementStart(i) && (After(enHeading) || After(enModifier)))) {
            if (FListHasOthers && t.Kind == tkWord && Sym(i - 1) != '.') Recase(i);
            return;
        }
        TPlace p{};
        p.Word = t.Kind == tkWord;
        p.AfterDot = Sym(i - 1) == '.';
        p.Name = !p.Word || p.AfterDot;
        p.Flags = p.Word ? t.Flags : 0;
        p.Next = Sym(i + 1);
        p.Named = NamedBy(i);
        p.ModifierNamed = NamedBy(i, false);
        p.StatementStart = StatementStart(i);
        PackageWord(i, p);
        HeadingWord(i, p);
        PropertyWord(i, p);
        ExportsWord(i, p);
        ModifierWord(i, p);
        TypeWord(i, p);
        if (!p.Word || p.AfterDot) return;
        Case(i, p);
        Starts(i, p);
    }

    // A package's heading and its requires and contains clauses.
    void PackageWord(int i, TPlace& p) {
        const TWordId id = At(i).Id;
        if (!p.Word) return;
        if (i == 0 && id == wPackage && IsWord(i + 1)) {
            p.Directive = true;
            FPackage = true;
        } else if (FPackage && p.StatementStart && FDepth == 0 && (id == wRequires || id == wContains) &&
                   IsWord(i + 1)) {
            p.Directive = true;
        }
    }

    // A routine heading: its name, its result type and the directives that
    // follow it before its ";".
    void HeadingWord(int, TPlace& p) {
        THeading* h = Heading();
        if (!h) return;
        if (p.Flags & fBlock) {
            FHeadings.pop_back();  // an anonymous routine's body
            return;
        }
        switch (h->Phase) {
        case hpName:
            if (p.Flags & fHard) {
                h->Phase = hpTail;  // "procedure of object"
            } else {
                p.Name = true;
                h->Phase = hpAfterName;
            }
            break;
        case hpResult:
            p.Name = true;
            h->Phase = hpTail;
            break;
        case hpAfterName:
        case hpTail:
            if ((p.Flags & fModifier) && !p.Name && !p.ModifierNamed) p.Directive = true;
            h->Phase = hpTail;
            break;
        }
    }

    // A property: its name, its type, its specifiers and their arguments;
    // and "default;" after an array property.
    void PropertyWord(int i, TPlace& p) {
        if (!In(inProperty)) {
            if (p.StatementStart && After(enProperty) && At(i).Id == wDefault && p.Next == ';')
                p.Directive = true;
            return;
        }
        bool spec = false;
        switch (FPropPhase) {
        case ppName:
            p.Name = true;
            FPropPhase = ppAfterName;
            break;
        case ppAfterName:
        case ppSpec: spec = true; break;
        case ppType: {
            // The type runs up to the first specifier after a whole type
            // name.
            const char before = Sym(i - 1);
            spec = (p.Flags & fPropSpec) && !p.AfterDot &&
                   (IsWord(i - 1) || before == '>' || before == ']' || before == ')');
            if (!spec) p.Name = true;
            break;
        }
        case ppArg:
            if (Feed(FArg, i)) p.Name = !(p.Flags & (fHard | fOperator));
            else spec = true;
            break;
        }
        if (!spec) return;
        if (p.Flags & fPropSpec) p.Directive = true;
        // A word the reading does not know there takes what follows it as
        // its argument.
        if (!(p.Flags & fPropSpec) || (p.Flags & fPropArg)) {
            FPropPhase = ppArg;
            FArg = TArg{true, FDepth};
        } else {
            FPropPhase = ppSpec;
        }
    }

    // An exports clause: each routine's name, then its "name", "index" and
    // "resident".
    void ExportsWord(int i, TPlace& p) {
        if (!In(inExports)) return;
        const TWordId id = At(i).Id;
        if (!FArg.Expect && (id == wName || id == wIndex || id == wResident)) {
            p.Directive = true;
            FArg = TArg{id != wResident, FDepth};
        } else if (Feed(FArg, i)) {
            p.Name = !(p.Flags & (fHard | fOperator));
        }
    }

    // The modifiers after a routine heading, each up to its ";" (an
    // external routine's with its "name" and "index"), and those after a
    // variable's declaration.
    void ModifierWord(int i, TPlace& p) {
        const TWordId id = At(i).Id;
        if (In(inModifier)) {
            if (FModKind == mkLink && (id == wName || id == wIndex) && OperandAt(i + 1)) {
                p.Directive = true;
                FArg = TArg{true, FDepth};
            } else if (FModKind == mkLink && id == wDelayed) {
                p.Directive = true;
            } else if (FModKind != mkNone && Feed(FArg, i)) {
                p.Name = !(p.Flags & (fHard | fOperator));
            } else if ((p.Flags & fModifier) && !p.ModifierNamed) {
                p.Directive = true;
                FModKind = ModKindOf(p.Flags);
                FArg = TArg{true, FDepth};
            }
            return;
        }
        if (!p.Word || !p.StatementStart) return;
        const bool afterHeading = After(enHeading) || After(enModifier);
        if (afterHeading && !(p.Flags & WordFlags) && p.Next == ';') {
            // A word the reading does not know, alone after a routine's
            // heading: a macro that stands for its modifiers.
            Begin(inModifier);
            FModKind = mkNone;
            return;
        }
        if (p.ModifierNamed) return;
        // ("public" after a routine is its modifier only as "public;" or
        // "public name"; else it opens a section.)
        const bool routine = afterHeading && (p.Flags & fModifier) &&
                             (!(p.Flags & fVisibility) || p.Next == ';' || Id(i + 1) == wName);
        const bool variable = After(enVarDecl) && (p.Flags & fVarModifier) && VarModifierAt(i);
        if (!routine && !variable) return;
        p.Directive = true;
        Begin(inModifier);
        FModKind = ModKindOf(p.Flags);
        FArg = TArg{true, FDepth};
    }

    // Words of type declarations: a visibility section at the start of a
    // member; "class abstract", "class sealed", "class helper", "record
    // helper" and "strict private"; "absolute" after a variable's type.
    void TypeWord(int i, TPlace& p) {
        if (!p.Word) return;
        const TWordId id = At(i).Id;
        if ((p.Flags & fVisibility) && !p.AfterDot && IsWord(i + 1) && FIn != inProperty && FIn != inExports) {
            const int b = i - 1;
            const TWordId before = Id(b);
            if (Sym(b) == ';' || (Flags(b) & (fVisibility | fHeader)) || before == wStrict || before == wSealed ||
                before == wVar || before == wConst || before == wType || (before == wAbstract && Id(b - 1) == wClass) ||
                (Flags(b) & HeaderEndFlag) || (IsWord(b) && Id(b - 1) == wFor && Id(b - 2) == wHelper))
                p.Directive = true;
        }
        if ((id == wAbstract || id == wSealed || id == wHelper) && Id(i - 1) == wClass) p.Directive = true;
        if (id == wHelper && (Flags(i - 1) & fHeader)) p.Directive = true;
        if (id == wStrict && (Flags(i + 1) & fVisibility)) p.Directive = true;
        if (id == wAbsolute && FDeclColon && FHeadings.empty() && FIn != inProperty && FIn != inModifier &&
            (IsWord(i - 1) || Sym(i - 1) == ']' || Sym(i - 1) == ')' || Sym(i - 1) == '>') &&
            (IsWord(i + 1) || IsLiteral(i + 1)))
            p.Directive = true;
    }

    // Re-cases the word when it acts as a reserved word or a directive.
    void Case(int i, const TPlace& p) {
        const TTok& t = At(i);
        if (p.Flags & fHard) {
            Recase(i);
        } else if (p.Flags & fSoft) {
            // A name in Free Pascal's default mode where it stands as one:
            // declared, assigned, listed, or a member's owner. ("class"
            // stands before a comma in a generic's constraints.)
            const bool constraint = t.Id == wClass && (Sym(i - 1) == ':' || Sym(i - 1) == ',');
            if (!p.Name && (constraint || (!p.Named && p.Next != ')'))) Recase(i);
        } else if (p.Flags & fDirective) {
            if (p.Directive) Recase(i);
        } else {
            Recase(i);  // a word of a custom list that the reading does not know
        }
    }

    // What the word starts: a routine heading, a property, an exports
    // clause, an asm block.
    void Starts(int i, const TPlace& p) {
        const TWordId id = At(i).Id;
        if (p.Flags & fRoutine) {  // ("function: Integer" is a function type)
            FHeadings.push_back(THeading{FDepth, hpName});
        } else if (id == wOperator && (Id(i - 1) == wClass || (p.StatementStart && (IsWord(i + 1) ||
                                                                                   (p.Next && Sym(i + 2) == '('))))) {
            FHeadings.push_back(THeading{FDepth, hpName});  // an operator's heading
        } else if (id == wProperty && !p.Named && IsWord(i + 1) && FIn != inProperty) {
            Begin(inProperty);
            FPropPhase = ppName;
        } else if (id == wExports && !p.Named && FIn != inExports) {
            Begin(inExports);
            FArg = TArg{true, FDepth};
        } else if (id == wAsm) {
            FInAsm = true;
        }
    }

    static TModKind ModKindOf(uint32_t flags) {
        if (!(flags & fTakesArg)) return mkNone;
        return (flags & fLinkArgs) ? mkLink : mkPlain;
    }

    // ------------------------------------------------------------ casing


    // Spells the word at [Start, Start + Length) of the text as the list
    // entry the mode asks for, when the list holds it.
    void RecaseAt(size_t start, size_t length) {
        const std::string_view word(FText.data() + start, length);
        if (!FFinder.MayHold(word)) return;
        const int index = FFinder.IndexOf(word);
        if (index >= 0) Spell(start, length, FList[index]);
    }
    void Spell(size_t start, size_t length, const std::string& entry) {
        if (entry.size() != length) return;  // cannot happen with ASCII case rules
        char* out = FText.data() + start;
        switch (FMode) {
        case rcUpper:
            for (size_t k = 0; k < length; ++k) out[k] = UpCase(entry[k]);
            break;
        case rcLower:
            for (size_t k = 0; k < length; ++k) out[k] = LoCase(entry[k]);
            break;
        case rcProper:
            for (size_t k = 0; k < length; ++k)
                out[k] = (k == 0 || entry[k - 1] == ' ') ? UpCase(entry[k]) : LoCase(entry[k]);
            break;
        case rcCustom: std::memcpy(out, entry.data(), length); break;
        default: break;
        }
    }
    // The same for a known word W (null: any other word).
    void RecaseAt(size_t start, size_t length, const TWordInfo* w) {
        if (!w) {
            if (FListHasOthers) RecaseAt(start, length);
            return;
        }
        int16_t& index = FListIndex[w - Words];
        if (index == -2) index = int16_t(FFinder.IndexOf(std::string_view(FText.data() + start, length)));
        if (index >= 0) Spell(start, length, FList[index]);
    }
    void Recase(int i) {
        const TTok& t = At(i);
        if (!(t.Flags & KeepCaseFlag)) RecaseAt(t.Start, t.Length, t.Word ? &Words[t.Word - 1] : nullptr);
    }

    bool LineBreakBetween(size_t from, size_t to) const {
        return to > from && std::memchr(FText.data() + from, '\n', to - from) != nullptr;
    }

    // The reserved words of a comment that ends a line of code are re-cased
    // as the code's are: a directive word there directs nothing, and keeps
    // its case. The comments before token Next (the end, past the last)
    // are judged once the code before them has been read.
    void CaseTrailingComments(int next) {
        while (!FComments.empty() && FComments.front().Before < next) {
            const TComment c = FComments.front();
            FComments.pop_front();
            if (c.Directive || !c.Closed || (c.OwnLine && FKeepCommentLines) || c.Before < 0) continue;
            const TTok& before = At(c.Before);
            if (before.Flags & InAsmFlag) continue;
            const size_t end = c.Start + c.Length;
            if (LineBreakBetween(before.Start + before.Length, c.Start) || LineBreakBetween(c.Start, end)) continue;
            if (Has(next) && !LineBreakBetween(end, At(next).Start)) continue;
            const char* d = FText.data();
            size_t k = c.Start;
            while (k < end) {
                if (!IsIdentByte(d[k])) {
                    ++k;
                    continue;
                }
                const size_t start = k;
                while (k < end && IsIdentByte(d[k])) ++k;
                if (start > c.Start && (d[start - 1] == '.' || d[start - 1] == '&')) continue;
                const TWordInfo* w = FindWord(std::string_view(d + start, k - start));
                if (w && (w->Flags & fDirective)) continue;
                RecaseAt(start, k - start, w);
            }
        }
    }

    std::string& FText;
    const int FMode;
    const TStrings& FList;
    const TWordFinder FFinder;
    const bool FKeepCommentLines;
    // Where the list holds each known word (-1: it does not; -2: not
    // looked up yet), and whether it holds other words.
    int16_t FListIndex[std::size(Words)];
    bool FListHasOthers = false;
    TTok FRing[Window] = {};
    int FScanned = 0;               // tokens scanned so far
    size_t FPos = 0;                // where the scan stands
    bool FScannedAll = false;
    // Comments scanned whose code after them is still to come.
    std::deque<TComment> FComments;

    // Where the reading stands.
    int FDepth = 0;                // of brackets
    std::vector<uint8_t> FOpens;   // the open brackets, innermost last: a type's parent list
    int FBlocksInBrackets = 0;     // blocks opened inside them (anonymous routines')
    std::vector<THeading> FHeadings;
    TEnded FLastEnded = enOther;   // what the last ";" ended
    int FLastEndedDepth = 0;       // and the depth it stood at
    bool FDeclColon = false;       // the statement so far declares something ("x: T")
    bool FPackage = false;         // the text is a package
    bool FInAsm = false;
    TClause FIn = inNone;
    int FClauseDepth = 0;
    TPropPhase FPropPhase = ppName;
    TModKind FModKind = mkNone;
    TArg FArg;
    bool FLineStart = true;        // nothing of the line was read yet
    bool FCommentLine = false;     // the line started with a comment, or inside one
};

}  // namespace

void CaseSourceWords(std::string& source, int caseMode, const TStrings& list, bool keepCommentLines) {
    if (caseMode < rcUpper || caseMode > rcCustom || source.empty() || list.GetCount() == 0) return;
    if (source.size() < UINT32_MAX) {
        TCaser(source, caseMode, list, keepCommentLines).Run();
        return;
    }
    // Offsets are kept in 32 bits: a text of 4 GiB or more is read a line
    // at a time (what stands on several lines is then read apart).
    size_t start = 0;
    while (start < source.size()) {
        size_t end = source.find('\n', start);
        if (end == std::string::npos) end = source.size();
        if (end - start < UINT32_MAX) {
            std::string line = source.substr(start, end - start);
            TCaser(line, caseMode, list, keepCommentLines).Run();
            source.replace(start, line.size(), line);
        }
        start = end + 1;
    }
}
