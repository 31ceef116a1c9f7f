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
    // Whether token I (at depth Depth) still belongs to argument A.
    bool Feed(TArg& a, int i, int depth) const {
        if (depth > a.Depth) return true;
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
    enum TPropPhase : uint8_t { ppName, ppAfterName, ppType, ppSpec, ppArg };
    enum TModKind : uint8_t { mkNone, mkPlain, mkLink };

    void Read() {
        const int count = int(FTok.size());
        int depth = 0;
        std::vector<int> opens;  // the open brackets, innermost last
        int blocksInBrackets = 0;  // blocks opened inside them (anonymous routines')
        std::vector<THeading> headings;
        // What the last ";" ended, and the depth it stood at.
        TEnded lastEnded = enOther;
        int lastEndedDepth = 0;
        auto after = [&](TEnded kind) { return lastEnded == kind && lastEndedDepth == depth; };
        bool stmtColon = false;
        bool package = false;
        bool inAsm = false;
        // The property, exports clause or modifier being read, if any.
        bool inProperty = false, inExports = false, inModifier = false;
        int constructDepth = 0;
        TPropPhase propPhase = ppName;
        TModKind modKind = mkNone;
        TArg arg;
        FHeaderEnd.assign(size_t(count), false);

        for (int i = 0; i < count; ++i) {
            TTok& t = FTok[size_t(i)];
            if (inAsm) {
                // The assembler's words are its own, up to the block's end.
                if (t.Kind == tkWord && t.Id == wEnd && Sym(i - 1) != '@' && Sym(i - 1) != '.') {
                    inAsm = false;
                } else {
                    FTok[size_t(i)].Flags |= InAsmFlag;
                    continue;
                }
            }
            // A bracket left open (a line cut short, one branch of a
            // conditional that holds half of a list) would keep the rest of
            // the unit inside it: an "end" that closes no block opened in
            // the brackets (an anonymous routine's), or the start of a part
            // of the unit, closes them all.
            if (depth > 0 && t.Kind == tkWord && Sym(i - 1) != '.') {
                bool unclosed = t.Flags & fSection;
                if (t.Flags & fOpensEnd) ++blocksInBrackets;
                else if (t.Id == wEnd && blocksInBrackets-- == 0) unclosed = true;
                if (unclosed) {
                    depth = 0;
                    opens.clear();
                }
            }
            if (depth == 0) blocksInBrackets = 0;
            const bool stmtStart = i == 0 || Sym(i - 1) == ';';
            if (t.Sym == ')' || t.Sym == ']') {
                depth = std::max(depth - 1, 0);
                if (!opens.empty()) {
                    const int open = opens.back();
                    opens.pop_back();
                    // The parent list of a class, object or interface type:
                    // what follows it opens the type's body.
                    // ("class abstract (", "objcclass external (")
                    if ((Flags(open - 1) & fHeader) || (IsWord(open - 1) && (Flags(open - 2) & fHeader)))
                        FHeaderEnd[size_t(i)] = true;
                }
            }
            while (!headings.empty() && headings.back().Depth > depth) headings.pop_back();
            if ((inProperty || inExports || inModifier) && constructDepth > depth)
                inProperty = inExports = inModifier = false;

            if (t.Kind == tkSymbol) {
                const char s = t.Sym;
                if (!headings.empty() && headings.back().Depth == depth) {
                    THeading& h = headings.back();
                    if (s == ';') {
                        // (Also in a variant record's brackets: modifiers
                        // may follow.)
                        headings.pop_back();
                        lastEnded = enHeading;
                        lastEndedDepth = depth;
                        if (depth == 0) stmtColon = false;
                        continue;
                    } else if (s == ':') {
                        h.Phase = hpResult;
                    } else if (s == '=') {
                        h.Phase = hpResult;  // a method resolution: the name of the routine that implements it
                    } else if (s == '.') {
                        if (h.Phase == hpAfterName) h.Phase = hpName;
                    } else if (s == '(' && h.Phase == hpName) {
                        h.Phase = hpAfterName;
                    }
                }
                if (inProperty && depth == constructDepth) {
                    if (s == ';') {
                        inProperty = false;
                        lastEnded = enProperty;
                        lastEndedDepth = depth;
                        stmtColon = false;
                        continue;
                    }
                    if (propPhase == ppAfterName && s == ':') propPhase = ppType;
                    else if (propPhase == ppArg) Feed(arg, i, depth);
                } else if (inExports && depth == constructDepth) {
                    if (s == ';') inExports = false;
                    else Feed(arg, i, depth);
                } else if (inModifier && depth == constructDepth) {
                    if (s == ';') {
                        inModifier = false;
                        if (lastEnded != enVarDecl) lastEnded = enModifier;
                        lastEndedDepth = depth;
                        stmtColon = false;
                        continue;
                    }
                    if (modKind != mkNone) Feed(arg, i, depth);
                }
                if (s == ';') {
                    lastEnded = stmtColon && depth == 0 ? enVarDecl : enOther;
                    lastEndedDepth = depth;
                    if (depth == 0) stmtColon = false;
                } else if (s == ':' && depth == 0 && headings.empty() && !inProperty && !inExports && !inModifier) {
                    stmtColon = true;
                } else if (s == '[' && stmtStart && (after(enHeading) || after(enModifier))) {
                    // A bracketed list of a routine's modifiers.
                    inModifier = true;
                    modKind = mkNone;
                    constructDepth = depth;
                }
                if (s == '(' || s == '[') {
                    opens.push_back(i);
                    ++depth;
                }
                continue;
            }

            // A word, a literal or an escaped name.
            const bool word = t.Kind == tkWord;
            const bool afterDot = Sym(i - 1) == '.';
            // A name the code declares or uses, by where it stands.
            bool name = !word || afterDot;
            bool directive = false;
            const uint32_t flags = word ? t.Flags : 0;
            const char nextSym = Sym(i + 1);
            const bool namedHere = NamedBy(i);
            const bool modifierNamed = NamedBy(i, false);

            // Package files.
            if (word && i == 0 && t.Id == wPackage && IsWord(i + 1)) {
                directive = true;
                package = true;
            } else if (word && package && stmtStart && depth == 0 && (t.Id == wRequires || t.Id == wContains) && IsWord(i + 1)) {
                directive = true;
            }

            // A routine heading: its name, its result type and the
            // directives that follow it before its ";".
            if (!headings.empty() && headings.back().Depth == depth) {
                THeading& h = headings.back();
                if (flags & fBlock) {
                    headings.pop_back();  // an anonymous routine's body
                } else {
                    switch (h.Phase) {
                    case hpName:
                        if (flags & fHard) {
                            h.Phase = hpTail;  // "procedure of object"
                        } else {
                            name = true;
                            h.Phase = hpAfterName;
                        }
                        break;
                    case hpResult:
                        name = true;
                        h.Phase = hpTail;
                        break;
                    case hpAfterName:
                    case hpTail:
                        if ((flags & fModifier) && !name && !modifierNamed) directive = true;
                        h.Phase = hpTail;
                        break;
                    }
                }
            }

            // A property: its name, its type, its specifiers and their
            // arguments.
            if (inProperty && depth == constructDepth) {
                bool spec = false;
                switch (propPhase) {
                case ppName:
                    name = true;
                    propPhase = ppAfterName;
                    break;
                case ppAfterName:
                case ppSpec: spec = true; break;
                case ppType: {
                    // The type runs up to the first specifier after a whole
                    // type name.
                    const char p = Sym(i - 1);
                    spec = (flags & fPropSpec) && !afterDot && (IsWord(i - 1) || p == '>' || p == ']' || p == ')');
                    if (!spec) name = true;
                    break;
                }
                case ppArg:
                    if (Feed(arg, i, depth)) name = !(flags & (fHard | fOperator));
                    else spec = true;
                    break;
                }
                if (spec) {
                    if (flags & fPropSpec) directive = true;
                    // A word the reading does not know there takes what
                    // follows it as its argument.
                    if (!(flags & fPropSpec) || (flags & fPropArg)) {
                        propPhase = ppArg;
                        arg = TArg{true, depth};
                    } else {
                        propPhase = ppSpec;
                    }
                }
            } else if (stmtStart && after(enProperty) && t.Id == wDefault && nextSym == ';') {
                directive = true;  // "default;" after an array property
            }

            // An exports clause: each routine's name, then its "name",
            // "index" and "resident".
            if (inExports && depth == constructDepth) {
                if (!arg.Expect && (t.Id == wName || t.Id == wIndex || t.Id == wResident)) {
                    directive = true;
                    arg = TArg{t.Id != wResident, depth};
                } else if (Feed(arg, i, depth)) {
                    name = !(flags & (fHard | fOperator));
                }
            }

            // The modifiers after a routine heading, each up to its ";"
            // (those of an external routine with its "name" and "index"),
            // and those after a variable's declaration.
            if (inModifier && depth == constructDepth) {
                if (modKind == mkLink && (t.Id == wName || t.Id == wIndex) && OperandAt(i + 1)) {
                    directive = true;
                    arg = TArg{true, depth};
                } else if (modKind == mkLink && t.Id == wDelayed) {
                    directive = true;
                } else if (modKind != mkNone && Feed(arg, i, depth)) {
                    name = !(flags & (fHard | fOperator));
                } else if ((flags & fModifier) && !modifierNamed) {
                    directive = true;
                    modKind = ModKindOf(flags);
                    arg = TArg{true, depth};
                }
            } else if (word && stmtStart && !(flags & WordFlags) && nextSym == ';' &&
                       (after(enHeading) || after(enModifier))) {
                // A word the reading does not know, alone after a routine's
                // heading: a macro that stands for its modifiers.
                inModifier = true;
                inProperty = inExports = false;
                constructDepth = depth;
                modKind = mkNone;
            } else if (word && stmtStart && !modifierNamed &&
                       (((after(enHeading) || after(enModifier)) && (flags & fModifier) &&
                         (!(flags & fVisibility) || nextSym == ';' || Id(i + 1) == wName)) ||
                        (after(enVarDecl) && (flags & fVarModifier) && VarModifierAt(i)))) {
                directive = true;
                inModifier = true;
                inProperty = inExports = false;
                constructDepth = depth;
                modKind = ModKindOf(flags);
                arg = TArg{true, depth};
            }

            // A visibility section of a class, an object, a record or an
            // interface, at the start of a member.
            if (word && (flags & fVisibility) && !afterDot && IsWord(i + 1) && !inProperty && !inExports) {
                const int p = i - 1;
                if (Sym(p) == ';' || (Flags(p) & (fVisibility | fHeader)) || Id(p) == wStrict || Id(p) == wSealed ||
                    Id(p) == wVar || Id(p) == wConst || Id(p) == wType ||
                    (Id(p) == wAbstract && Id(p - 1) == wClass) || (p >= 0 && FHeaderEnd[size_t(p)]) ||
                    (IsWord(p) && Id(p - 1) == wFor && Id(p - 2) == wHelper))
                    directive = true;
            }
            // "class abstract", "class sealed", "class helper" and
            // "record helper"; "strict private".
            if (word && (t.Id == wAbstract || t.Id == wSealed || t.Id == wHelper) && Id(i - 1) == wClass)
                directive = true;
            if (word && t.Id == wHelper && (Flags(i - 1) & fHeader)) directive = true;
            if (word && t.Id == wStrict && (Flags(i + 1) & fVisibility)) directive = true;

            // "absolute" after a variable's type.
            if (word && t.Id == wAbsolute && stmtColon && headings.empty() && !inProperty && !inModifier &&
                (IsWord(i - 1) || Sym(i - 1) == ']' || Sym(i - 1) == ')' || Sym(i - 1) == '>') &&
                (IsWord(i + 1) || (i + 1 < count && FTok[size_t(i + 1)].Kind == tkLiteral)))
                directive = true;

            // What the word is, then.
            if (word && !afterDot) {
                if (flags & fHard) {
                    Recase(i);
                } else if (flags & fSoft) {
                    // A name in Free Pascal's default mode where it stands
                    // as one: declared, assigned, listed, or a member's
                    // owner. ("class" stands before a comma in a generic's
                    // constraints.)
                    const bool constraint = t.Id == wClass && (Sym(i - 1) == ':' || Sym(i - 1) == ',');
                    if (!name && (constraint || (!namedHere && nextSym != ')'))) Recase(i);
                } else if (flags & fDirective) {
                    if (directive) Recase(i);
                } else {
                    Recase(i);  // a word of a custom list that the reading does not know
                }
            }

            // What the word starts.
            if (word && !afterDot) {
                if (flags & fRoutine) {  // ("function: Integer" is a function type)
                    headings.push_back(THeading{depth, hpName});
                } else if (t.Id == wOperator &&
                           (Id(i - 1) == wClass || (stmtStart && (IsWord(i + 1) || (nextSym && Sym(i + 2) == '('))))) {
                    headings.push_back(THeading{depth, hpName});  // an operator's heading
                } else if (t.Id == wProperty && !namedHere && IsWord(i + 1) && !inProperty) {
                    inProperty = true;
                    inExports = inModifier = false;
                    constructDepth = depth;
                    propPhase = ppName;
                } else if (t.Id == wExports && !namedHere && !inExports) {
                    inExports = true;
                    inProperty = inModifier = false;
                    constructDepth = depth;
                    arg = TArg{true, depth};
                } else if (t.Id == wAsm) {
                    inAsm = true;
                }
            }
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
