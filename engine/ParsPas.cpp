#include "engine/ParsPas.h"

#include <algorithm>

// ---------------------------------------------------------------- fields

int FieldStart(std::string_view s, int n, const TCharSet& delims) {
    if (n < 1) return 0;
    size_t i = 0;
    const size_t len = s.size();
    int field = 0;
    while (i < len) {
        while (i < len && delims.Contains(s[i])) ++i;
        if (i >= len) break;
        if (++field == n) return int(i + 1);
        while (i < len && !delims.Contains(s[i])) ++i;
    }
    return 0;
}

void TrimCharSet(std::string& s, const TCharSet& delims) {
    size_t first = 0;
    while (first < s.size() && delims.Contains(s[first])) ++first;
    size_t last = s.size();
    while (last > first && delims.Contains(s[last - 1])) --last;
    s = s.substr(first, last - first);
}

void ExtractField(std::string_view s, int n, const TCharSet& delims, std::string& result) {
    result.clear();
    const int start = FieldStart(s, n, delims);
    if (start == 0) return;
    const int next = FieldStart(s, n + 1, delims);
    result = next == 0 ? std::string(s.substr(size_t(start - 1)))
                       : std::string(s.substr(size_t(start - 1), size_t(next - start)));
    TrimCharSet(result, delims);
}

std::string ExtractField(std::string_view s, int n, const TCharSet& delims) {
    std::string result;
    ExtractField(s, n, delims, result);
    return result;
}

// ---------------------------------------------------------------- scanner

bool TParserList::IsDelimiter(char c) {
    switch (c) {
        case '\n':
        case '\r':
        case ' ':
        case '\t':  // tab-indented declarations must split like blank-indented ones
        case '(':
        case ')':
        case ',':
        case '.':
        case ':':
        case ';':
        case '=':
            return true;
        default:
            return false;
    }
}

void TParserList::Reset() {
    FLine = 0;
    FColumn = 1;
    FCloser.clear();
}

void TParserList::SetLines(const TStrings& lines) {
    Assign(lines);
    Reset();
    // The implementation line of the previous text means nothing in this one.
    FImplementationLine = 0;
}

void TParserList::SetLine(int line) {
    FLine = line < 0 ? 0 : line;
    FColumn = 1;
    FCloser.clear();
}

std::string TParserList::NextWord() { return std::string(NextWordView()); }

std::string_view TParserList::NextWordView() {
    if (AtEnd()) return std::string_view();
    const std::string& s = GetStrings(FLine);
    const size_t len = s.size();
    size_t i = size_t(FColumn - 1);
    // Comments and string literals hold no words: "implementation" in a
    // comment does not end the interface, nor does a "begin" in one start a
    // body. A comment may run over lines.
    while (i < len) {
        if (!FCloser.empty()) {
            const size_t close = s.find(FCloser, i);
            i = close == std::string::npos ? len : close + FCloser.size();
            if (close != std::string::npos) FCloser.clear();
            continue;
        }
        const char c = s[i];
        const char next = i + 1 < len ? s[i + 1] : '\0';
        if (c == '{') {
            FCloser = "}";
            ++i;
        } else if (c == '(' && next == '*') {
            FCloser = "*)";
            i += 2;
        } else if (c == '/' && next == '/') {
            i = len;
        } else if (c == '\'') {
            const size_t close = s.find('\'', i + 1);
            i = close == std::string::npos ? len : close + 1;
        } else if (IsDelimiter(c)) {
            ++i;
        } else {
            break;
        }
    }
    const size_t start = i;
    while (i < len && !IsDelimiter(s[i]) && s[i] != '{' && s[i] != '\'' &&
           !(s[i] == '/' && i + 1 < len && s[i + 1] == '/'))
        ++i;
    const std::string_view word = std::string_view(s).substr(start, i - start);
    FWordLine = FLine;
    FWordColumn = int(start + 1);
    if (word.size() == 14 && SameText(word, "implementation")) FImplementationLine = FLine;
    if (i >= len) {
        ++FLine;
        FColumn = 1;
    } else {
        FColumn = int(i + 1);
    }
    return word;
}

char TParserList::PeekChar() {
    if (AtEnd()) return '\0';
    const std::string& s = GetStrings(FLine);
    size_t i = size_t(FColumn - 1);
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    FColumn = int(i + 1);
    return i < s.size() ? s[i] : '\0';
}

// ---------------------------------------------------------------- the list

namespace {

bool IsRoutineWord(std::string_view w) {
    return SameText(w, "procedure") || SameText(w, "function") || SameText(w, "constructor") ||
           SameText(w, "destructor");
}

// At a "(" after "class": true when the ancestor list closes on this line
// and a ";" follows at once ("EFoo = class(Exception);"), so the class has
// no body and no "end" will close it.
bool AncestorsOnly(const std::string& line, int column) {
    size_t i = size_t(column - 1);
    int depth = 0;
    for (; i < line.size(); ++i) {
        if (line[i] == '(') {
            ++depth;
        } else if (line[i] == ')') {
            if (--depth == 0) break;
        }
    }
    if (i >= line.size()) return false;
    ++i;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    return i < line.size() && line[i] == ';';
}

// Whether the word "class" at Column (from 1) of Line starts the body of a
// class with no ancestor list ("TFoo = class", its members below or after
// it): not a forward declaration ("class;"), a class reference type
// ("class of TFoo") nor a class member ("class function", "class var").
bool ClassBodyFollows(std::string_view line, int column) {
    const size_t at = size_t(column - 1);
    if (at + 5 > line.size()) return false;
    if (!EndsStr("=", TrimRightView(line.substr(0, at)))) return false;
    const std::string_view rest = TrimView(line.substr(at + 5));
    if (rest.empty() || StartsStr("{", rest) || StartsStr("(*", rest) || StartsStr("//", rest)) return true;
    if (!IsAsciiLetter(static_cast<unsigned char>(rest[0])) && rest[0] != '_') return false;
    size_t n = 0;
    while (n < rest.size() && IsAsciiIdentChar(rest[n])) ++n;
    const std::string_view next = rest.substr(0, n);
    for (const char* member : {"of", "procedure", "function", "constructor", "destructor", "operator", "var",
                               "threadvar", "property"})
        if (SameText(next, member)) return false;
    return true;
}

// What may follow "procedure" or "function" when a routine's name comes
// next: not the "(", ";" or ":" of a procedural type
// ("TNotify = procedure(Sender: TObject) of object"); code 0 when the name
// is on a later line.
bool IsNameStart(char c) { return c == '\0' || c == '_' || IsAsciiLetter(static_cast<unsigned char>(c)); }

bool MatchesPrefix(std::string_view pattern, std::string_view s) {
    if (s.size() < pattern.size()) return false;
    for (size_t i = 0; i < pattern.size(); ++i)
        if (pattern[i] != ' ' && UpCase(pattern[i]) != UpCase(s[i])) return false;
    return true;
}

}  // namespace

TMethodList::TMethodList() : FParser(std::make_unique<TParserList>()) {}

TMethodList::~TMethodList() { Clear(); }

void TMethodList::Clear() {
    for (void* p : FItems) delete static_cast<TMethod*>(p);
    TList::Clear();
}

TMethod* TMethodList::AddEntry(std::string name, std::string owner, std::string kind, std::string fullName) {
    auto entry = std::make_unique<TMethod>(std::move(name), std::move(owner), std::move(kind), std::move(fullName));
    Add(entry.get());
    return entry.release();
}

std::string_view TMethodList::NextFilledWord() {
    while (!FParser->AtEnd()) {
        const std::string_view w = FParser->NextWordView();
        if (!w.empty()) return w;
    }
    return std::string_view();
}

void TMethodList::ScanUnit(const TStrings& lines) {
    Clear();
    TParserList& p = *FParser;
    p.SetLines(lines);
    std::string previous, currentClass;
    bool classOpen = false;
    while (!p.AtEnd()) {
        std::string word(p.NextWordView());
        if (word.empty()) continue;
        if (SameText(word, "implementation")) {
            AddEntry(word, "Unit", word, word);
            break;
        }
        if (SameText(word, "class")) {
            const int line = p.GetWordLine(), column = p.GetWordColumn();
            if (p.PeekChar() == '(' && !previous.empty()) {
                currentClass = previous;
                AddEntry(previous, "class", previous, previous);
                classOpen = p.AtEnd() || !AncestorsOnly(p[p.GetLine()], p.GetColumn());
                if (!classOpen) currentClass.clear();
            } else if (!previous.empty() && ClassBodyFollows(p[line], column)) {
                // A class with no ancestor list is a class all the same.
                currentClass = previous;
                AddEntry(previous, "class", previous, previous);
                classOpen = true;
            }
        } else if (classOpen && SameText(word, "end")) {
            classOpen = false;
            currentClass.clear();
        } else if (IsRoutineWord(word) && IsNameStart(p.PeekChar())) {
            std::string name(NextFilledWord());
            // "procedure of object" is a type, not a routine named "of".
            if (!name.empty() && !SameText(name, "of")) {
                std::string fullName = currentClass.empty() ? name : currentClass + "." + name;
                AddEntry(name, currentClass, word, std::move(fullName));
                word = std::move(name);
            }
        }
        previous = std::move(word);
    }
}

bool TMethodList::LocateMethod(const TMethod& entry, int& line, int& column) {
    line = 1;
    column = 1;
    TParserList& p = *FParser;
    p.Reset();
    const bool isClass = entry.IsClass();
    const bool isUnitEnd = entry.IsUnitEnd();
    if (!isClass && !isUnitEnd) p.SetLine(p.GetImplementationLine());
    while (!p.AtEnd()) {
        const std::string_view word = p.NextWordView();
        if (word.empty() || !SameText(word, entry.Kind)) continue;
        if (isClass) {
            if (!SameText(NextFilledWord(), "class")) continue;
            const int classLine = p.GetWordLine(), classColumn = p.GetWordColumn();
            if (p.PeekChar() != '(' && !ClassBodyFollows(p[classLine], classColumn)) continue;
        } else if (!isUnitEnd) {
            std::string_view name = NextFilledWord();
            if (!entry.Owner.empty()) {
                if (!SameText(name, entry.Owner)) continue;
                name = NextFilledWord();
            }
            if (!SameText(name, entry.Name)) continue;
            // The body starts at the next "begin" (or "asm"). An external
            // routine has none (the next routine's body would come next) and
            // one declared forward has it further on, where its header comes
            // again; a directive of a routine nested in this one is not
            // this one's. A routine without a body, or a text that ends
            // first, is not found rather than read past.
            bool atBody = false, nested = false, forward = false;
            while (!atBody && !forward && !p.AtEnd()) {
                const std::string_view w = p.NextWordView();
                if (SameText(w, "begin") || SameText(w, "asm")) atBody = true;
                else if (!nested && SameText(w, "external")) return false;
                else if (!nested && SameText(w, "forward")) forward = true;
                else if (IsRoutineWord(w)) nested = true;
            }
            if (forward) continue;
            if (!atBody || NextFilledWord().empty()) return false;
        }
        line = p.GetWordLine() + 1;
        column = std::max(1, p.GetWordColumn());
        return true;
    }
    return false;
}

std::unique_ptr<TStringList> TMethodList::FilterByPrefix(std::string_view text) const {
    static constexpr TCharSet dot{'.'};
    // ".Name" asks for routines of any class: a blank class part matches any
    // owner but not the empty one of routines outside a class.
    std::string t;
    if (!text.empty() && text[0] == '.') t = " ";
    t += text;
    std::string classPart, namePart;
    if (t.find('.') == std::string::npos) {
        namePart = t;
    } else {
        ExtractField(t, 1, dot, classPart);
        ExtractField(t, 2, dot, namePart);
    }
    auto result = std::make_unique<TStringList>();
    for (int i = 0; i < GetCount(); ++i) {
        TMethod* m = GetItems(i);
        if (MatchesPrefix(classPart, m->Owner) && MatchesPrefix(namePart, m->Name)) result->AddObject(m->FullName, m);
    }
    return result;
}
