#include "engine/ReservedWordCasing.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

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

// The table of Words by a hash of their lower-case spelling.
class TWordTable {
public:
    TWordTable() {
        for (const TWordInfo& w : Words) {
            size_t slot = Hash(w.Text, std::strlen(w.Text)) & (Size - 1);
            while (FSlots[slot]) slot = (slot + 1) & (Size - 1);
            FSlots[slot] = &w;
        }
    }
    // Word is lower case already.
    const TWordInfo* Find(const char* word, size_t length) const {
        for (size_t slot = Hash(word, length) & (Size - 1); FSlots[slot]; slot = (slot + 1) & (Size - 1)) {
            const TWordInfo* w = FSlots[slot];
            if (std::strncmp(w->Text, word, length) == 0 && w->Text[length] == 0) return w;
        }
        return nullptr;
    }

private:
    static constexpr size_t Size = 512;
    static uint32_t Hash(const char* s, size_t n) {
        uint32_t h = 2166136261u;
        for (size_t k = 0; k < n; ++k) h = (h ^ static_cast<unsigned char>(s[k])) * 16777619u;
        return h;
    }
    const TWordInfo* FSlots[Size] = {};
};

const TWordInfo* FindWord(std::string_view word) {
    static const TWordTable table;
    if (word.size() < 2 || word.size() > LongestWord) return nullptr;
    char lower[LongestWord];
    for (size_t k = 0; k < word.size(); ++k) {
        const char c = word[k];
        if (static_cast<unsigned char>(c) >= 0x80) return nullptr;
        lower[k] = LoCase(c);
    }
    return table.Find(lower, word.size());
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

// The flags of the word tables.
constexpr uint32_t WordFlags = (1u << 16) - 1;
// Token flags beside a word's.
constexpr uint32_t InAsmFlag = 1u << 31;     // a word of an asm block
constexpr uint32_t KeepCaseFlag = 1u << 30;  // on a line the formatter copies as written

class TCaser {
public:
    TCaser(std::string& text, int mode, const TStrings& list, bool keepCommentLines)
        : FText(text), FMode(mode), FList(list), FFinder(list), FKeepCommentLines(keepCommentLines) {}

    void Run() {
        Tokenize();
        Read();
        CaseTrailingComments();
    }

private:
    // ------------------------------------------------------------ scanning

    void Tokenize() {
        const char* d = FText.data();
        const size_t n = FText.size();
        FTok.reserve(n / 5 + 16);
        size_t i = 0;
        auto find = [&](std::string_view what, size_t from) {
            const size_t p = from < n ? std::string_view(d, n).find(what, from) : std::string_view::npos;
            return p;
        };
        while (i < n) {
            const char c = d[i];
            if (static_cast<unsigned char>(c) <= ' ') {
                if (c == '\n') {
                    FLineStart = true;
                    FCommentLine = false;
                }
                ++i;
                continue;
            }
            const char next = i + 1 < n ? d[i + 1] : '\0';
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
                continue;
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
                continue;
            }
            if (c == '&' && IsIdentByte(next)) {
                size_t j = i + 1;
                while (j < n && IsIdentByte(d[j])) ++j;
                Add(i, j, tkEscaped);
                i = j;
                continue;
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
                continue;
            }
            if (IsIdentByte(c)) {
                size_t j = i + 1;
                while (j < n && IsIdentByte(d[j])) ++j;
                Add(i, j, tkWord);
                i = j;
                continue;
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
        }
    }

    void Add(size_t start, size_t end, TTokKind kind) {
        TTok t{uint32_t(start), uint32_t(end - start), kind, 0, wOther,
               FCommentLine && FKeepCommentLines ? KeepCaseFlag : 0};
        FLineStart = false;
        if (kind == tkWord) {
            if (const TWordInfo* w = FindWord(std::string_view(FText).substr(start, end - start))) {
                t.Id = w->Id;
                t.Flags |= w->Flags;
            }
        }
        FTok.push_back(t);
    }
    void AddSymbol(size_t start, size_t length, char sym) {
        FTok.push_back(TTok{uint32_t(start), uint32_t(length), tkSymbol, sym, wOther, 0});
        FLineStart = false;
    }
    // The formatter copies a line that starts with a comment, or inside
    // one, as it is written: the code after such a comment on its line
    // keeps its case too.
    void AddComment(size_t start, size_t end, bool directive, bool closed) {
        const bool ownLine = FLineStart || FCommentLine;
        FComments.push_back(TComment{uint32_t(start), uint32_t(end - start), int32_t(FTok.size()) - 1, directive,
                                     closed, ownLine});
        if (ownLine || std::memchr(FText.data() + start, '\n', end - start)) FCommentLine = true;
        FLineStart = false;
    }

    // ------------------------------------------------------------ reading

    char Sym(int i) const { return i >= 0 && i < int(FTok.size()) ? FTok[size_t(i)].Sym : 0; }
    bool IsWord(int i) const {
        return i >= 0 && i < int(FTok.size()) && (FTok[size_t(i)].Kind == tkWord || FTok[size_t(i)].Kind == tkEscaped);
    }
    TWordId Id(int i) const { return i >= 0 && i < int(FTok.size()) ? FTok[size_t(i)].Id : wOther; }
    uint32_t Flags(int i) const { return i >= 0 && i < int(FTok.size()) ? FTok[size_t(i)].Flags : 0; }
    // Whether an operand starts at I: a word, a literal, a group or a sign.
    bool OperandAt(int i) const {
        if (i >= int(FTok.size())) return false;
        const TTok& t = FTok[size_t(i)];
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
        if (i + 1 < int(FTok.size()) && FTok[size_t(i + 1)].Kind == tkLiteral) return true;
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
        const TTok& t = FTok[size_t(i)];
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
        FHeaderEnd.assign(FTok.size(), false);
        for (int i = 0; i < int(FTok.size()); ++i) {
            TTok& t = FTok[size_t(i)];
            if (FInAsm) {
                // The assembler's words are its own, up to the block's end.
                if (t.Kind == tkWord && t.Id == wEnd && Sym(i - 1) != '@' && Sym(i - 1) != '.') {
                    FInAsm = false;
                } else {
                    t.Flags |= InAsmFlag;
                    continue;
                }
            }
            CloseUnclosedBrackets(i);
            if (t.Sym == ')' || t.Sym == ']') CloseBracket(i);
            while (!FHeadings.empty() && FHeadings.back().Depth > FDepth) FHeadings.pop_back();
            if (FIn != inNone && FClauseDepth > FDepth) FIn = inNone;
            if (t.Kind == tkSymbol) Symbol(i);
            else Word(i);
        }
    }

    // A bracket left open (a line cut short, one branch of a conditional
    // that holds half of a list) would keep the rest of the unit inside it:
    // an "end" that closes no block opened in the brackets (an anonymous
    // routine's), or the start of a part of the unit, closes them all.
    void CloseUnclosedBrackets(int i) {
        const TTok& t = FTok[size_t(i)];
        if (FDepth > 0 && t.Kind == tkWord && Sym(i - 1) != '.') {
            bool unclosed = t.Flags & fSection;
            if (t.Flags & fOpensEnd) ++FBlocksInBrackets;
            else if (t.Id == wEnd && FBlocksInBrackets-- == 0) unclosed = true;
            if (unclosed) {
                FDepth = 0;
                FOpens.clear();
            }
        }
        if (FDepth == 0) FBlocksInBrackets = 0;
    }

    void CloseBracket(int i) {
        FDepth = std::max(FDepth - 1, 0);
        if (FOpens.empty()) return;
        const int open = FOpens.back();
        FOpens.pop_back();
        // The parent list of a class, object or interface type ("class(",
        // "class abstract(", "objcclass external("): what follows it opens
        // the type's body.
        if ((Flags(open - 1) & fHeader) || (IsWord(open - 1) && (Flags(open - 2) & fHeader)))
            FHeaderEnd[size_t(i)] = true;
    }

    void Symbol(int i) {
        const char s = FTok[size_t(i)].Sym;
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
            FOpens.push_back(i);
            ++FDepth;
        }
    }

    bool StatementStart(int i) const { return i == 0 || Sym(i - 1) == ';'; }

    // A word, a literal or an escaped name.
    void Word(int i) {
        const TTok& t = FTok[size_t(i)];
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
        const TWordId id = FTok[size_t(i)].Id;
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
            if (p.StatementStart && After(enProperty) && FTok[size_t(i)].Id == wDefault && p.Next == ';')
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
        const TWordId id = FTok[size_t(i)].Id;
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
        const TWordId id = FTok[size_t(i)].Id;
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
        const TWordId id = FTok[size_t(i)].Id;
        if ((p.Flags & fVisibility) && !p.AfterDot && IsWord(i + 1) && FIn != inProperty && FIn != inExports) {
            const int b = i - 1;
            const TWordId before = Id(b);
            if (Sym(b) == ';' || (Flags(b) & (fVisibility | fHeader)) || before == wStrict || before == wSealed ||
                before == wVar || before == wConst || before == wType || (before == wAbstract && Id(b - 1) == wClass) ||
                (b >= 0 && FHeaderEnd[size_t(b)]) || (IsWord(b) && Id(b - 1) == wFor && Id(b - 2) == wHelper))
                p.Directive = true;
        }
        if ((id == wAbstract || id == wSealed || id == wHelper) && Id(i - 1) == wClass) p.Directive = true;
        if (id == wHelper && (Flags(i - 1) & fHeader)) p.Directive = true;
        if (id == wStrict && (Flags(i + 1) & fVisibility)) p.Directive = true;
        if (id == wAbsolute && FDeclColon && FHeadings.empty() && FIn != inProperty && FIn != inModifier &&
            (IsWord(i - 1) || Sym(i - 1) == ']' || Sym(i - 1) == ')' || Sym(i - 1) == '>') &&
            (IsWord(i + 1) || (i + 1 < int(FTok.size()) && FTok[size_t(i + 1)].Kind == tkLiteral)))
            p.Directive = true;
    }

    // Re-cases the word when it acts as a reserved word or a directive.
    void Case(int i, const TPlace& p) {
        const TTok& t = FTok[size_t(i)];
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
        const TWordId id = FTok[size_t(i)].Id;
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
        if (index < 0) return;
        const std::string& entry = FList[index];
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
    void Recase(int i) {
        const TTok& t = FTok[size_t(i)];
        if (!(t.Flags & KeepCaseFlag)) RecaseAt(t.Start, t.Length);
    }

    bool LineBreakBetween(size_t from, size_t to) const {
        return to > from && std::memchr(FText.data() + from, '\n', to - from) != nullptr;
    }

    // The reserved words of a comment that ends a line of code are re-cased
    // as the code's are: a directive word there directs nothing, and keeps
    // its case.
    void CaseTrailingComments() {
        const int count = int(FTok.size());
        for (const TComment& c : FComments) {
            if (c.Directive || !c.Closed || (c.OwnLine && FKeepCommentLines) || c.Before < 0) continue;
            const TTok& before = FTok[size_t(c.Before)];
            if (before.Flags & InAsmFlag) continue;
            const size_t end = c.Start + c.Length;
            if (LineBreakBetween(before.Start + before.Length, c.Start) || LineBreakBetween(c.Start, end)) continue;
            if (c.Before + 1 < count && !LineBreakBetween(end, FTok[size_t(c.Before) + 1].Start)) continue;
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
                RecaseAt(start, k - start);
            }
        }
    }

    std::string& FText;
    const int FMode;
    const TStrings& FList;
    const TWordFinder FFinder;
    const bool FKeepCommentLines;
    std::vector<TTok> FTok;
    std::vector<TComment> FComments;
    std::vector<bool> FHeaderEnd;  // a ")" that ends a type's parent list

    // Where the reading stands.
    int FDepth = 0;                // of brackets
    std::vector<int> FOpens;       // the open brackets, innermost last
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
