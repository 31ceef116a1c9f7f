#include "engine/Formatter.h"

#include <algorithm>
#include <vector>

#include "engine/CommentTools.h"
#include "engine/Tidy.h"
#include "engine/Utils.h"
#include "engine/WordRoutines.h"
#include "platform/core/FileUtils.h"
#include "platform/core/SysUtils.h"

namespace {

// The Begin On EOL switch: set by FormatSourceFile for style 2, read by
// IndentSource.
bool beginOnEOLSwitch = false;

const char* const Utf8Bom = "\xEF\xBB\xBF";

inline bool IsIdentChar(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return IsAsciiLetter(u) || IsAsciiDigit(u) || c == '_';
}

inline bool Begins(std::string_view s, std::string_view w) { return s.substr(0, w.size()) == w; }

inline bool Ends(std::string_view s, std::string_view w) {
    return s.size() >= w.size() && s.substr(s.size() - w.size()) == w;
}

// Keyword tests at a line's start or end take whole words: "TryCount" does
// not begin with "try", "Append" does not end with "end".
inline bool BeginsWord(std::string_view s, std::string_view w) {
    if (!Begins(s, w)) return false;
    return !IsIdentChar(w.back()) || s.size() == w.size() || !IsIdentChar(s[w.size()]);
}

inline bool EndsWord(std::string_view s, std::string_view w) {
    if (!Ends(s, w)) return false;
    return !IsIdentChar(w.front()) || s.size() == w.size() || !IsIdentChar(s[s.size() - w.size() - 1]);
}

inline bool Contains(std::string_view s, std::string_view w) { return s.find(w) != std::string_view::npos; }

void LowerInto(std::string_view s, std::string& out) {
    out.resize(s.size());
    for (size_t i = 0; i < s.size(); ++i) out[i] = LoCase(s[i]);
}

// Tabs become blanks, except inside string literals (where a tab is part
// of the program's data).
void ReplaceTabs(std::string& s) {
    if (s.find('\t') == std::string::npos) return;
    const size_t n = s.size();
    size_t i = 0;
    while (i < n) {
        const char c = s[i];
        if (c == '\'') {
            size_t j = i + 1;
            while (j < n && s[j] != '\'') ++j;
            i = j + 1;
        } else if (c == '/' && i + 1 < n && s[i + 1] == '/') {
            for (; i < n; ++i)
                if (s[i] == '\t') s[i] = ' ';
        } else if (c == '{' || (c == '(' && i + 1 < n && s[i + 1] == '*')) {
            const std::string_view closer = c == '{' ? "}" : "*)";
            size_t close = s.find(closer, i + 1);
            size_t end = close == std::string::npos ? n : close + closer.size();
            for (; i < end; ++i)
                if (s[i] == '\t') s[i] = ' ';
        } else {
            if (c == '\t') s[i] = ' ';
            ++i;
        }
    }
}

size_t LeadingBlanks(std::string_view s) {
    size_t n = 0;
    while (n < s.size() && s[n] == ' ') ++n;
    return n;
}

// The lines still to be formatted. The rules may insert a line right after
// the current one or change or delete the next one; a stack in front of the
// rest keeps each of those O(1).
class TLineSource {
public:
    explicit TLineSource(std::vector<std::string> lines) : FLines(std::move(lines)) {}
    bool AtEnd() const { return FFront.empty() && FPos >= FLines.size(); }
    std::string Take() {
        if (!FFront.empty()) {
            std::string s = std::move(FFront.back());
            FFront.pop_back();
            return s;
        }
        return std::move(FLines[FPos++]);
    }
    const std::string& Peek() const { return FFront.empty() ? FLines[FPos] : FFront.back(); }
    void SetNext(std::string s) {
        if (FFront.empty()) FLines[FPos] = std::move(s);
        else FFront.back() = std::move(s);
    }
    void DropNext() {
        if (FFront.empty()) ++FPos;
        else FFront.pop_back();
    }
    void InsertNext(std::string s) { FFront.push_back(std::move(s)); }
    size_t Consumed() const { return FPos; }

private:
    std::vector<std::string> FLines;
    std::vector<std::string> FFront;  // back() comes next
    size_t FPos = 0;
};

class TIndenter {
public:
    TIndenter(const TFormatSettings& settings, const TStrings& words, bool isProject, TFormatHost* host,
              bool newLineLayout, bool beginOnEOL)
        : S(settings), FWords(words), FIsProject(isProject), FHost(host), FBeginOnEOL(beginOnEOL && !newLineLayout),
          FNewLineLayout(newLineLayout), IW(settings.IndentWidth) {}

    void Run(std::vector<std::string> input, std::vector<std::string>& output);

private:
    // ---- the current line and what is derived from it
    void SetLine(std::string s) {
        FLine = std::move(s);
        ++FLineVersion;
    }
    const std::string& Lc() {  // trimmed and lower-cased
        if (FLcVersion != FLineVersion) {
            LowerInto(TrimView(FLine), FLc);
            FLcVersion = FLineVersion;
        }
        return FLc;
    }
    // The line without comments and without the contents of its string
    // literals, lower-cased; Map gives each byte's place in the line.
    const std::string& Stripped() {
        if (FStrippedVersion != FLineVersion) {
            StripLine(FLine, FStripped, &FStrippedMap);
            FStrippedVersion = FLineVersion;
        }
        return FStripped;
    }
    static void StripLine(std::string_view line, std::string& out, std::vector<uint32_t>* map);
    bool HasKeyword(std::string_view w);
    size_t KeywordPosition(std::string_view w);  // in the line; npos when absent
    static std::string CommentFree(std::string_view s);  // trimmed, lower-cased

    std::string CaseWords(std::string_view s) const { return CaseReservedWords(s, S.ModifyResWords, FWords); }
    std::string CaseWord(std::string_view s) const { return CaseReservedWord(s, S.ModifyResWords, FWords); }
    std::string Tidied(std::string_view s) const { return TidyDelimiters(s, true); }

    // ---- steps
    void CodeLine();
    void BlockRules();
    void IndentDeclarationLine();
    void EmitFormattedLine();
    void Emit(std::string line);
    void ReadNext();

    const TFormatSettings& S;
    const TStrings& FWords;
    const bool FIsProject;
    TFormatHost* FHost;
    const bool FBeginOnEOL;
    const bool FNewLineLayout;
    const int IW;

    TLineSource* FIn = nullptr;
    std::vector<std::string>* FOut = nullptr;

    std::string FLine;       // the current line
    std::string FRaw;        // tabs replaced, untrimmed
    std::string FNext;       // the next input line, trimmed and lower-cased
    std::string FPrevious;   // the last code line handed to the emitter
    std::string FCloser;     // "}" or "*)" while a comment runs over lines
    std::string FSplitBegin; // the "begin" cut off the line, as it will be written
    uint64_t FLineVersion = 1, FLcVersion = 0, FStrippedVersion = 0;
    std::string FLc, FStripped;
    std::vector<uint32_t> FStrippedMap;

    int FIndent = 0;
    bool FOpenedHere = false;
    int FBlocksOpened = 0;
    bool FSingleStatement = false;
    bool FDedentPending = false;
    bool FBlankLinesPending = false;
    bool FAfterImplementation = false;
    bool FBeginSplitPending = false;
    bool FLineHadBegin = false;   // the line held a "begin" before it was cut off
    size_t FSplitColumn = 0;      // where the cut line stood (or would have)
};

void TIndenter::StripLine(std::string_view line, std::string& out, std::vector<uint32_t>* map) {
    out.clear();
    if (map) map->clear();
    const size_t n = line.size();
    size_t i = 0;
    auto keep = [&](size_t k) {
        out.push_back(LoCase(line[k]));
        if (map) map->push_back(uint32_t(k));
    };
    while (i < n) {
        const char c = line[i];
        if (c == '\'') {
            size_t j = i + 1;
            while (j < n && line[j] != '\'' && line[j] != '\r' && line[j] != '\n') ++j;
            i = (j < n && line[j] == '\'') ? j + 1 : j;
        } else if (c == '/' && i + 1 < n && line[i + 1] == '/') {
            size_t j = line.find_first_of("\r\n", i);
            i = j == std::string_view::npos ? n : j;
        } else if (c == '{') {
            size_t k = i + 1;
            while (k < n && (line[k] == ' ' || line[k] == '\t')) ++k;
            if (k < n && line[k] == '$') {  // a compiler directive is text
                keep(i++);
                continue;
            }
            size_t close = line.find('}', i + 1);
            i = close == std::string_view::npos ? n : close + 1;
        } else if (c == '(' && i + 1 < n && line[i + 1] == '*') {
            size_t close = line.find("*)", i + 2);
            i = close == std::string_view::npos ? n : close + 2;
        } else {
            keep(i++);
        }
    }
}

size_t TIndenter::KeywordPosition(std::string_view w) {
    const std::string& s = Stripped();
    const bool semicolonIsPart = w.find(';') != std::string_view::npos;
    auto isDelim = [&](char c) {
        return c == ' ' || c == '(' || c == ')' || c == ':' || c == '[' || c == ']' || (c == ';' && !semicolonIsPart);
    };
    size_t at = s.find(w);
    while (at != std::string::npos) {
        bool before = at == 0 || isDelim(s[at - 1]);
        bool after = at + w.size() == s.size() || isDelim(s[at + w.size()]);
        if (before && after) return FStrippedMap[at];
        at = s.find(w, at + 1);
    }
    return std::string::npos;
}

bool TIndenter::HasKeyword(std::string_view w) { return KeywordPosition(w) != std::string::npos; }

std::string TIndenter::CommentFree(std::string_view s) {
    return LowerCase(TrimView(StripComments(s, true)));
}

void TIndenter::ReadNext() {
    if (FIn->AtEnd()) {
        FNext.clear();
        return;
    }
    LowerInto(TrimView(FIn->Peek()), FNext);
}

void TIndenter::Run(std::vector<std::string> input, std::vector<std::string>& output) {
    TLineSource source(std::move(input));
    FIn = &source;
    FOut = &output;
    const bool blankLineSwitch = S.NoLinesBetweenMethods > -1;
    while (!source.AtEnd()) {
        // Blank lines between routines: the set number, whatever was there.
        if (FAfterImplementation && blankLineSwitch && FIndent == 0 && FBlankLinesPending) {
            for (int k = 0; k < S.NoLinesBetweenMethods; ++k) output.emplace_back();
            while (TrimView(source.Peek()).empty()) {
                std::string blank = source.Take();
                if (source.AtEnd()) {  // never the last line
                    source.InsertNext(std::move(blank));
                    break;
                }
            }
            FBlankLinesPending = false;
        }
        FRaw = source.Take();
        ReplaceTabs(FRaw);
        SetLine(Trim(FRaw));
        ReadNext();
        if (FHost) FHost->ProgressPosition(int64_t(source.Consumed()));

        // Comment lines go out as they are, at the indent.
        if (!FCloser.empty()) {
            output.push_back(Blanks(FIndent) + FLine);
            if (PosText(FCloser, FLine)) FCloser.clear();
            continue;
        }
        if (Begins(FLine, "{") || Begins(FLine, "//") || Begins(FLine, "(*")) {
            if (Begins(FLine, "{")) FCloser = "}";
            else if (Begins(FLine, "(*")) FCloser = "*)";
            if (!FCloser.empty() && PosText(FCloser, std::string_view(FLine).substr(FCloser.size()))) FCloser.clear();
            output.push_back(Blanks(FIndent) + FLine);
            continue;
        }
        CodeLine();
    }
}

void TIndenter::CodeLine() {
    // 1. Casing.
    SetLine(CaseWords(FLine));
    if (Lc() == "end.") SetLine(CaseWord(FLine));
    // 2. (progress is set by the loop)
    // 3. Delimiters.
    if (S.TidyDel) SetLine(Tidied(FLine));
    // 4. A dedent asked for by the line before.
    if (FDedentPending) {
        FIndent -= IW;
        FDedentPending = false;
    }
    // 5. The statement after a trailing do, then or else.
    if (FSingleStatement) {
        FSingleStatement = false;
        if (BeginsWord(Lc(), "begin")) {
            FIndent -= IW;
        } else {
            const std::string code = CommentFree(FLine);
            const std::string nextCode = CommentFree(FNext);
            if (Ends(code, ";") || BeginsWord(code, "else") || BeginsWord(code, "end") || BeginsWord(code, "if") ||
                BeginsWord(code, "while") || BeginsWord(nextCode, "else")) {
                FDedentPending = true;
            } else {
                FSingleStatement = true;  // the statement goes on
            }
        }
    }
    // 6. Implementation (every line of a project file counts as lying after
    // it; the indent is reset once, at its first code line).
    if (Contains(Lc(), "implementation") && HasKeyword("implementation")) {
        FIndent = 0;
        FAfterImplementation = true;
    } else if (FIsProject && !FAfterImplementation) {
        FIndent = 0;
        FAfterImplementation = true;
    }
    // 7. The declaration part.
    if (!FAfterImplementation) {
        SetLine(CaseWords(FRaw));
        if (S.TidyDel) SetLine(Tidied(FLine));
        IndentDeclarationLine();
        return;
    }
    // 8.
    BlockRules();
}

void TIndenter::BlockRules() {
    FLineHadBegin = false;
    // 1. Routine header.
    {
        const std::string& t = Lc();
        bool header = Begins(t, "procedure ") || Begins(t, "function ") || Begins(t, "destructor ") ||
                      Begins(t, "constructor ");
        if (!FNewLineLayout)
            header = header || Begins(t, "initialization ") || t == "initialization" || t == "finalization" ||
                     Begins(t, "finalization ");
        if (header) {
            FIndent = 0;
            FBlocksOpened = 0;
            FBlankLinesPending = false;
        }
    }
    // 2. Begin On EOL: pull a "begin" from the next line onto this one.
    if (FBeginOnEOL && !FIn->AtEnd() &&
        (EndsWord(Lc(), "do") || EndsWord(Lc(), "then") || EndsWord(Lc(), "else"))) {
        std::string_view nextTrimmed = TrimView(FIn->Peek());
        std::string nextLower;
        LowerInto(nextTrimmed, nextLower);
        if (BeginsWord(nextLower, "begin")) {
            const std::string begin = CaseWords(nextTrimmed.substr(0, 5));
            SetLine(FLine + " " + begin);
            FRaw += " " + begin;
            std::string rest = FIn->Peek();
            const int64_t p = PosText("begin", rest);
            Delete(rest, p, 5);
            if (TrimView(rest).empty()) FIn->DropNext();
            else FIn->SetNext(std::move(rest));
            ReadNext();
        }
    }
    // 3. begin
    if (Contains(Lc(), "begin") && HasKeyword("begin")) {
        if (FNewLineLayout && Lc() != "begin") {
            // Cut the line at its first whole-word "begin" outside literals
            // and comments; the rest is formatted as the next line.
            const size_t p = KeywordPosition("begin");
            const std::string written = FLine.substr(p, 5);
            std::string after = FLine.substr(p + 5);
            if (!after.empty()) FIn->InsertNext(std::move(after));
            SetLine(Trim(std::string_view(FLine).substr(0, p)));
            FNext = "begin";
            FBeginSplitPending = true;
            FSplitBegin = CaseWord(written);
            FLineHadBegin = true;
        }
        if (FBlocksOpened == 0) FIndent = IW;
        else if (!BeginsWord(Lc(), "begin")) FIndent += IW;
        else FIndent = int(LeadingBlanks(FPrevious)) + IW;
        FOpenedHere = true;
        ++FBlocksOpened;
    }
    const std::string& t = Lc();
    // 4. asm
    if (BeginsWord(t, "asm")) {
        FIndent += IW;
        FOpenedHere = true;
        ++FBlocksOpened;
    }
    // 5. "SQL.Add" spelled as the library spells it.
    if (int64_t p = PosText("sql.add", FLine)) {
        std::string l = FLine;
        l.replace(size_t(p - 1), 7, "SQL.Add");
        SetLine(std::move(l));
    }
    const std::string& lc = Lc();
    // 6, 7. try, repeat
    if (BeginsWord(lc, "try") || BeginsWord(lc, "repeat")) {
        FIndent += IW;
        FOpenedHere = true;
        ++FBlocksOpened;
    }
    // 8. except, finally: in line with their try.
    if (BeginsWord(lc, "except") || BeginsWord(lc, "finally")) {
        FOpenedHere = true;
        ++FBlocksOpened;
    }
    // 9, 10. A trailing do or then with its statement on the next line.
    if ((EndsWord(lc, "do") || EndsWord(lc, "then")) && !BeginsWord(FNext, "begin")) {
        FIndent += IW;
        FOpenedHere = true;
        FSingleStatement = true;
    }
    // 11. else
    if (Contains(lc, "else") && !Contains(lc, "begin") && !FLineHadBegin && HasKeyword("else") &&
        !Begins(FNext, "{") && !Begins(FNext, "//") && !Ends(lc, ";")) {
        FIndent += IW;
        FSingleStatement = true;
        FOpenedHere = true;
    }
    // 12. A declaration section inside the implementation.
    for (const char* k : {"var", "const", "uses", "type", "public"}) {
        if (!BeginsWord(Lc(), k) || !HasKeyword(k)) continue;
        FBlocksOpened = 0;
        FIndent = IW;
        FOpenedHere = true;
        if (FNewLineLayout) {
            // The keyword goes on a line of its own at the left margin.
            for (const char* key : {"var", "const", "uses", "type", "public"}) {
                const std::string_view keyword = key;
                if (!BeginsWord(Lc(), keyword) || FLine.size() <= keyword.size()) continue;
                Emit(CaseWord(FLine.substr(0, keyword.size())));
                FOpenedHere = false;
                SetLine(Trim(std::string_view(FLine).substr(keyword.size())));
                break;
            }
        }
        break;
    }
    // 13. of
    if (EndsWord(Lc(), "of") && HasKeyword("of")) {
        FIndent += IW;
        FOpenedHere = true;
        ++FBlocksOpened;
    } else if (HasKeyword("of") && Contains(Lc(), "case") && Contains(Lc(), "of")) {
        FIndent += IW;
        FOpenedHere = true;
        ++FBlocksOpened;
    }
    // 14. end else: the end closes the block, the else opens the next.
    if (HasKeyword("else") && HasKeyword("end")) {
        FIndent -= IW;
        EmitFormattedLine();
        return;
    }
    // 15, 16. A line ending in "end", or an until.
    if (EndsWord(Lc(), "end") || BeginsWord(Lc(), "until")) {
        FIndent -= IW;
        SetLine(Blanks(FIndent) + FLine);
        EmitFormattedLine();
        return;
    }
    // 17. end;
    {
        const std::string& l = Lc();
        bool endsInEnd = EndsWord(l, "end;");
        if (!endsInEnd) {
            size_t brace = l.find('{');
            if (brace != std::string::npos) endsInEnd = EndsWord(TrimRightView(std::string_view(l).substr(0, brace)), "end;");
        }
        if (!endsInEnd) {
            size_t slashes = l.find("//");
            if (slashes != std::string::npos)
                endsInEnd = EndsWord(TrimRightView(std::string_view(l).substr(0, slashes)), "end;");
        }
        if (endsInEnd && HasKeyword("end;")) {
            FIndent -= IW;
            if (FBlocksOpened == 1) FIndent = 0;
            if (FIndent == 0) FBlankLinesPending = true;
            SetLine(Blanks(FIndent) + FLine);
            EmitFormattedLine();
            return;
        }
    }
    // 18. end.
    if (EndsWord(Lc(), "end.") && HasKeyword("end.")) {
        FIndent = 0;
        EmitFormattedLine();
        return;
    }
    // 19.
    if (!FOpenedHere && !FLine.empty()) SetLine(Blanks(FIndent) + FLine);
    EmitFormattedLine();
}

void TIndenter::IndentDeclarationLine() {
    std::string r;
    LowerInto(FLine, r);
    const std::string_view t = TrimView(r);
    const std::string trimmed = Trim(FLine);
    // 1. Lines at the left margin.
    if (BeginsWord(t, "unit") || BeginsWord(t, "interface") || BeginsWord(t, "implementation")) {
        SetLine(trimmed);
        EmitFormattedLine();
        FIndent = 0;
        return;
    }
    if (BeginsWord(r, "uses") || BeginsWord(r, "type") || (BeginsWord(t, "var") && !Contains(t, ");")) ||
        (BeginsWord(t, "const") && !Contains(t, ");") && !Contains(t, "constructor"))) {
        SetLine(trimmed);
        EmitFormattedLine();
        FIndent = IW;
        return;
    }
    // 2. Section lines, one step in; what follows them two steps.
    if (Begins(t, "end;") || BeginsWord(t, "private") || BeginsWord(t, "public") || BeginsWord(t, "type") ||
        BeginsWord(t, "protected") || BeginsWord(t, "published")) {
        SetLine(Blanks(IW) + trimmed);
        FIndent = 2 * IW;
        EmitFormattedLine();
        return;
    }
    // 3. Type openers.
    if ((Contains(t, "class") && !Ends(trimmed, ";") && Begins(t, "t")) || (Contains(t, "=") && EndsWord(t, "record"))) {
        SetLine(Blanks(IW) + trimmed);
        FIndent = 2 * IW;
        EmitFormattedLine();
        return;
    }
    // 4.
    SetLine(Blanks(FIndent) + trimmed);
    EmitFormattedLine();
}

void TIndenter::Emit(std::string line) {
    // A line of blanks is written empty: no trailing white space.
    if (TrimRightView(line).empty()) line.clear();
    FOut->push_back(std::move(line));
}

void TIndenter::EmitFormattedLine() {
    // 1. Below the left margin: the block structure is off here.
    if (FIndent < 0) {
        if (S.ShowResults && FHost) {
            FHost->AddResult("Possible error on line " + IntToStr(int64_t(FOut->size()) + 1));
            FHost->RefreshResults();
        }
        FIndent = 0;
    }
    // 2. A line that opened a block stands one step left of its contents.
    if (FOpenedHere) {
        SetLine(Blanks(FIndent - IW) + Trim(FLine));
        FOpenedHere = false;
    }
    FSplitColumn = LeadingBlanks(FLine);
    // 3. Blank lines inside routines may go.
    const bool blank = TrimView(FLine).empty();
    if (FLine.empty() && S.StripBlanks && FIndent > 0) {
        // dropped
    } else {
        Emit(FLine);
    }
    // 4. Blank lines do not count as the previous line.
    if (!blank) FPrevious = FLine;
    // The "begin" cut off the line follows on a line of its own, in the
    // column the cut line stood in (or would have stood in when dropped).
    if (FBeginSplitPending) {
        FBeginSplitPending = false;
        FSingleStatement = false;
        FPrevious = Blanks(int(FSplitColumn)) + FSplitBegin;
        FOut->push_back(FPrevious);
    }
}

}  // namespace

int ExtSum(std::string_view s) {
    int sum = 0;
    for (char c : s) sum += static_cast<unsigned char>(c);
    return sum;
}

std::string BackupName(const std::string& fileName) {
    const std::string ext = ExtractFileExt(fileName);
    const std::string base = fileName.substr(0, fileName.size() - ext.size());
    if (ext.empty()) return fileName + "~";
    return base + ("." + ("~" + ext.substr(1))).substr(0, 4);
}

namespace {

void FormatLinesAs(const TStrings& input, TStrings& output, const TFormatSettings& settings,
                   const TStrings& resWords, bool isProject, TFormatHost* host, bool newLineLayout,
                   bool beginOnEOL) {
    TStringList work;
    work.Assign(input);
    // A byte-order mark is kept, but is no part of the first line's text.
    std::string bom;
    if (work.GetCount() > 0 && StartsStr(Utf8Bom, work[0])) {
        bom = Utf8Bom;
        work.SetStrings(0, work[0].substr(3));
    }
    if (settings.TidyCmt) {
        const char border = settings.BorderChar.empty() || settings.BorderChar[0] == '\0' ? '-' : settings.BorderChar[0];
        TidyComments(work, border);
    }
    if (host) host->ProgressShow(work.GetCount());
    std::vector<std::string> out;
    out.reserve(size_t(work.GetCount()) + 16);
    TFormatSettings s = settings;
    if (s.IndentWidth < 0) s.IndentWidth = 0;
    TIndenter indenter(s, resWords, isProject, host, newLineLayout, beginOnEOL);
    try {
        indenter.Run(work.TakeStrings(), out);
    } catch (...) {
        if (host) host->ProgressHide();
        throw;
    }
    if (!bom.empty() && !out.empty()) out[0].insert(0, bom);
    output.BeginUpdate();
    output.Clear();
    if (auto* sl = dynamic_cast<TStringList*>(&output)) sl->Reserve(out.size());
    for (auto& l : out) output.Add(std::move(l));
    output.SetLineBreak(input.GetLineBreak());
    output.SetTrailingLineBreak(input.GetTrailingLineBreak());
    output.EndUpdate();
    if (host) host->ProgressHide();
}

// One run on a file: its text from the editor, or from disk in batch mode,
// formatted and delivered back to where it came from.
bool FormatFile(const std::string& fileName, bool newLineLayout, bool beginOnEOL) {
    TFormatHost& host = FormatHost();
    const TFormatSettings settings = host.Settings();
    TStringList input, output;
    if (settings.BatchFormatting) input.SetText(ReadFileBytes(fileName));
    else input.SetText(host.GetEditorText());
    const bool isProject = ExtractFileExt(fileName) == ".dpr";
    FormatLinesAs(input, output, settings, host.ResWords().GetHolder(), isProject, &host, newLineLayout,
                  beginOnEOL);
    if (settings.BatchFormatting) {
        // The old version stays under the backup name; the file is replaced
        // only once the new text is safely on disk.
        ReplaceFileContents(fileName, output.GetText(), BackupName(fileName));
    } else {
        host.SetEditorLines(output);
    }
    if (settings.ShowResults) {
        host.AddResult(fileName + " completed");
        host.RefreshResults();
    }
    return true;
}

}  // namespace

void FormatLines(const TStrings& input, TStrings& output, const TFormatSettings& settings,
                 const TStrings& resWords, bool isProject, TFormatHost* host) {
    FormatLinesAs(input, output, settings, resWords, isProject, host, settings.FormatStyle == fsBeginsOnNewLine,
                  settings.FormatStyle == fsBeginOnEOL);
}

bool IndentSource(const std::string& fileName) { return FormatFile(fileName, false, beginOnEOLSwitch); }

bool IndentSourceBeginOnNewLine(const std::string& fileName) { return FormatFile(fileName, true, false); }

bool FormatSourceFile(const std::string& fileName) {
    TFormatHost& host = FormatHost();
    if (host.Settings().ModifyResWords == rcCustom) host.ResWords().GetHolder().LoadFromFile(ReservedWordFile());
    beginOnEOLSwitch = false;
    switch (host.Settings().FormatStyle) {
    case fsBeginsOnNewLine: return IndentSourceBeginOnNewLine(fileName);
    case fsBeginOnEOL:
        beginOnEOLSwitch = true;
        return IndentSource(fileName);
    default: return IndentSource(fileName);
    }
}
