#include "engine/CommentTools.h"

#include <algorithm>
#include <vector>

#include "engine/FormatHost.h"
#include "engine/WordRoutines.h"
#include "platform/core/SysUtils.h"

namespace {

enum TSegmentKind { skText, skLiteral, skLineComment, skBraceComment, skParenComment };

struct TSegment {
    TSegmentKind Kind;
    size_t Start, End;                // the whole segment [Start, End)
    size_t BodyStart, BodyEnd;        // a comment's text between its delimiters
};

// Progress of a long scan on the host's progress bar.
class TScanProgress {
public:
    TScanProgress(TFormatHost* host, size_t total) : FProgress(total > 0 ? host : nullptr, int64_t(total)) {}
    void At(size_t pos) {
        if (pos >= FNext) {
            FProgress.Position(int64_t(pos));
            FNext = pos + 65536;
        }
    }

private:
    TProgressScope FProgress;
    size_t FNext = 0;
};

// Whether the comment opening ends at Brace (the "{", or the "*" of "(*")
// is a compiler directive, which the comment tools leave as it is.
bool IsDirective(std::string_view text, size_t brace) {
    size_t k = brace + 1;
    while (k < text.size() && (text[k] == ' ' || text[k] == '\t')) ++k;
    return k < text.size() && text[k] == '$';
}

// Calls F for each literal and comment and for the text between them.
template <typename F>
void ScanComments(std::string_view text, TScanProgress& progress, F&& f) {
    const size_t n = text.size();
    size_t textStart = 0, i = 0;
    auto flushText = [&](size_t upTo) {
        if (upTo > textStart) f(TSegment{skText, textStart, upTo, textStart, upTo});
    };
    while (i < n) {
        progress.At(i);
        const char c = text[i];
        const char next = i + 1 < n ? text[i + 1] : '\0';
        if (c == '\'') {
            size_t j = i + 1;
            while (j < n && text[j] != '\'' && text[j] != '\r' && text[j] != '\n') ++j;
            if (j < n && text[j] == '\'') ++j;
            flushText(i);
            f(TSegment{skLiteral, i, j, i, j});
            i = textStart = j;
        } else if (c == '/' && next == '/') {
            size_t j = text.find_first_of("\r\n", i + 2);
            if (j == std::string_view::npos) j = n;
            flushText(i);
            f(TSegment{skLineComment, i, j, i + 2, j});
            i = textStart = j;
        } else if ((c == '{' || (c == '(' && next == '*')) && IsDirective(text, i + (c == '{' ? 0 : 1))) {
            // A compiler directive is text, passed over whole: a quote or a
            // comment opener inside it is part of it.
            const std::string_view closer = c == '{' ? "}" : "*)";
            const size_t close = text.find(closer, i + closer.size() + 1);
            i = close == std::string_view::npos ? n : close + closer.size();
        } else if (c == '{') {
            size_t close = text.find('}', i + 1);
            size_t bodyEnd = close == std::string_view::npos ? n : close;
            size_t end = close == std::string_view::npos ? n : close + 1;
            flushText(i);
            f(TSegment{skBraceComment, i, end, i + 1, bodyEnd});
            i = textStart = end;
        } else if (c == '(' && next == '*') {
            size_t close = text.find("*)", i + 2);
            size_t bodyEnd = close == std::string_view::npos ? n : close;
            size_t end = close == std::string_view::npos ? n : close + 2;
            flushText(i);
            f(TSegment{skParenComment, i, end, i + 2, bodyEnd});
            i = textStart = end;
        } else {
            ++i;
        }
    }
    flushText(n);
}

// Lines of an editor's text (CR LF, CR or LF between them) with the offset
// each starts at.
struct TLineIndex {
    explicit TLineIndex(std::string_view text) {
        Starts.push_back(0);
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            if (text[i] == '\r' || text[i] == '\n') Starts.push_back(i + 1);
        }
        Text = text;
    }
    int Count() const { return int(Starts.size()); }
    std::string_view Line(int i) const {
        size_t s = Starts[size_t(i)];
        size_t e = i + 1 < Count() ? Starts[size_t(i) + 1] : Text.size();
        while (e > s && (Text[e - 1] == '\n' || Text[e - 1] == '\r')) --e;
        return Text.substr(s, e - s);
    }
    int LineOf(size_t offset) const {
        return int(std::upper_bound(Starts.begin(), Starts.end(), offset) - Starts.begin()) - 1;
    }
    std::vector<size_t> Starts;
    std::string_view Text;
};

// First occurrence of Target in Text[from, to) ignoring case whose last
// character is not followed by an identifier character (so a routine name
// matches whole); npos when none.
size_t FindName(std::string_view text, std::string_view target, size_t from, size_t to) {
    to = std::min(to, text.size());
    while (from < to) {
        int64_t p = PosText(target, text.substr(from, to - from));
        if (!p) return std::string_view::npos;
        size_t at = from + size_t(p - 1);
        size_t after = at + target.size();
        if (after >= text.size() || !IsAsciiIdentChar(text[after])) return at;
        from = at + 1;
    }
    return std::string_view::npos;
}

bool IsRoutineKind(std::string_view w) {
    return w == "procedure" || w == "function" || w == "destructor" || w == "constructor";
}

// Calls F with each whole word of code (outside comments and literals) from
// From on, in order, until it answers 1 (the word is the one: its offset is
// returned) or -1 (there is none: npos). npos at the text's end.
template <typename F>
size_t FindCodeWord(std::string_view text, size_t from, F&& f) {
    TScanProgress quiet(nullptr, 0);
    size_t result = std::string_view::npos;
    bool done = false;
    ScanComments(text, quiet, [&](const TSegment& s) {
        if (done || s.Kind != skText || s.End <= from) return;
        size_t i = std::max(s.Start, from);
        // (A word that From cuts is not one of those from From on.)
        if (i > s.Start && IsAsciiIdentChar(text[i - 1]))
            while (i < s.End && IsAsciiIdentChar(text[i])) ++i;
        while (i < s.End && !done) {
            if (!IsAsciiIdentChar(text[i])) {
                ++i;
                continue;
            }
            const size_t start = i;
            while (i < s.End && IsAsciiIdentChar(text[i])) ++i;
            const int answer = f(LowerCase(text.substr(start, i - start)));
            if (answer != 0) {
                done = true;
                if (answer > 0) result = start;
            }
        }
    });
    return result;
}

// Where a routine's body starts after its header: its "begin" (or "asm");
// npos for a routine that has none there (external, or declared forward, its
// body further on: what comes next is another routine's), Forward telling
// which. A directive of a routine nested in this one is not this one's.
size_t FindBody(std::string_view text, size_t from, bool& forward) {
    bool nested = false;
    forward = false;
    return FindCodeWord(text, from, [&](const std::string& w) {
        if (w == "begin" || w == "asm") return 1;
        if (!nested && (w == "external" || w == "forward")) {
            forward = w == "forward";
            return -1;
        }
        if (IsRoutineKind(w)) nested = true;
        return 0;
    });
}

}  // namespace

std::string StripComments(std::string_view text, bool singleLine, TFormatHost* host) {
    TScanProgress progress(singleLine ? nullptr : host, text.size());
    std::string out;
    out.reserve(text.size());
    ScanComments(text, progress, [&](const TSegment& s) {
        if (s.Kind == skText || s.Kind == skLiteral) out.append(text.substr(s.Start, s.End - s.Start));
    });
    return out;
}

std::string UncommentLines(std::string_view text, TFormatHost* host) {
    TScanProgress progress(host, text.size());
    std::string out;
    out.reserve(text.size());
    ScanComments(text, progress, [&](const TSegment& s) {
        if (s.Kind == skText || s.Kind == skLiteral) out.append(text.substr(s.Start, s.End - s.Start));
        else out.append(text.substr(s.BodyStart, s.BodyEnd - s.BodyStart));
    });
    return out;
}

std::string ConvertComments(std::string_view text, std::string_view startDelim, std::string_view stopDelim,
                            TFormatHost* host) {
    TScanProgress progress(host, text.size());
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    ScanComments(text, progress, [&](const TSegment& s) {
        if (s.Kind == skText || s.Kind == skLiteral) {
            out.append(text.substr(s.Start, s.End - s.Start));
            return;
        }
        // A comment the new delimiters cannot hold stays as it was: one whose
        // text holds the new end (the rest would become code), or one of
        // several lines turned into a line comment.
        const std::string_view body = text.substr(s.BodyStart, s.BodyEnd - s.BodyStart);
        const bool endsEarly = !stopDelim.empty() && body.find(stopDelim) != std::string_view::npos;
        const bool linesLost = StartsStr("//", startDelim) && body.find_first_of("\r\n") != std::string_view::npos;
        if (endsEarly || linesLost) {
            out.append(text.substr(s.Start, s.End - s.Start));
            return;
        }
        out.append(startDelim);
        out.append(body);
        out.append(stopDelim);
    });
    return out;
}

bool FindDeclImplTarget(std::string_view text, int caretLine, int64_t caretOffset, int& line, int& column) {
    const TLineIndex lines(text);
    if (caretLine < 0 || caretLine >= lines.Count()) return false;
    // The section's word in any letter case (Format may have re-cased it),
    // never a part of a longer name.
    // (Only the word in code: a comment or a string that names the
    // implementation does not start it.)
    const size_t implAt =
        FindCodeWord(text, 0, [](const std::string& w) { return w == "implementation" ? 1 : 0; });
    const int64_t implPos = implAt == std::string_view::npos ? 0 : int64_t(implAt) + 1;  // 1-based; 0 when absent
    const size_t impl = implPos ? size_t(implPos - 1) : 0;

    if (implPos && caretOffset < int64_t(impl)) {
        // From a declaration to its implementation.
        const std::string header = Trim(lines.Line(caretLine));
        const std::string kind = LowerCase(ExtractWord(1, header, CasingDelims));
        if (!IsRoutineKind(kind)) return false;
        const std::string name = ExtractWord(2, header, CasingDelims);
        if (name.empty()) return false;
        std::string target = kind + " " + name;
        for (int l = caretLine; l >= 0; --l) {
            std::string_view candidate = lines.Line(l);
            // A class's "end" above the routine: it is declared outside.
            if (l < caretLine && LowerCase(ExtractWord(1, candidate, CasingDelims)) == "end") break;
            int k = QuotedWordIndex("class", candidate, CasingDelims);
            // "class function", "class var": a member, not the class's header.
            if (k == 1) continue;
            if (k > 0) {
                if (k > 1) target = kind + " " + QuotedExtractWord(k - 1, candidate, CasingDelims) + "." + name;
                break;
            }
        }
        size_t found = FindName(text, target, impl, text.size());
        size_t begin = std::string_view::npos;
        bool forward = true;
        while (found != std::string_view::npos && forward) {
            begin = FindBody(text, found + target.size(), forward);
            if (forward) found = FindName(text, target, found + target.size(), text.size());
        }
        if (begin == std::string_view::npos) return false;
        int beginLine = lines.LineOf(begin);
        if (beginLine + 1 >= lines.Count()) return false;
        line = beginLine + 1;
        column = 0;
        return true;
    }

    // From inside an implementation back to the declaration.
    const int stopLine = implPos ? lines.LineOf(impl) : 0;
    for (int l = caretLine; l >= stopLine; --l) {
        std::string_view candidate = lines.Line(l);
        std::string kind;
        for (const char* k : {"procedure", "function", "destructor", "constructor"}) {
            if (QuotedWordIndex(k, candidate, CasingDelims) > 0) {
                kind = LowerCase(ExtractWord(1, candidate, CasingDelims));
                break;
            }
        }
        if (kind.empty()) continue;
        std::string name;
        size_t from = 0;
        if (candidate.find('.') != std::string_view::npos) {
            const std::string cls = ExtractWord(2, candidate, CasingDelims);
            name = ExtractWord(3, candidate, CasingDelims);
            int64_t c = cls.empty() ? 0 : PosText(cls, text.substr(0, impl));
            if (c) from = size_t(c - 1);
        } else {
            name = ExtractWord(2, candidate, CasingDelims);
        }
        if (name.empty()) return false;
        const std::string target = kind + " " + name;
        size_t found = FindName(text, target, from, implPos ? impl : text.size());
        if (found == std::string_view::npos) return false;
        line = lines.LineOf(found);
        column = int(found - lines.Starts[size_t(line)]);
        return true;
    }
    return false;
}
