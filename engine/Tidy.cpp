#include "engine/Tidy.h"

#include <algorithm>
#include <vector>

#include "engine/FormatHost.h"
#include "engine/Utils.h"
#include "platform/core/SysUtils.h"

namespace {

// Width of a comment line as a reader sees it: characters, not bytes, when
// the text is UTF-8, so boxes stay square around accented text.
size_t DisplayWidth(std::string_view s, bool utf8) {
    if (!utf8) return s.size();
    size_t w = 0;
    for (char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++w;
    return w;
}

// True when Out ends in the "e" or "E" of a decimal number such as 1.5e,
// so that a sign after it belongs to the exponent.
bool EndsInNumberExponent(const std::string& out) {
    if (out.size() < 2) return false;
    size_t k = out.size() - 1;
    if (out[k] != 'e' && out[k] != 'E') return false;
    size_t j = k;
    while (j > 0 && (IsAsciiDigit(static_cast<unsigned char>(out[j - 1])) || out[j - 1] == '.')) --j;
    if (j == k || !IsAsciiDigit(static_cast<unsigned char>(out[j]))) return false;
    return j == 0 || (!IsIdentByte(out[j - 1]) && out[j - 1] != '$' && out[j - 1] != '#');
}

}  // namespace

std::string_view CommentOpenAtEnd(std::string_view line, std::string_view closer) {
    // (What comes back never points into the caller's closer.)
    if (!closer.empty()) closer = closer == "}" ? "}" : "*)";
    const size_t n = line.size();
    size_t i = 0;
    for (;;) {
        if (!closer.empty()) {
            const size_t close = line.find(closer, i);
            if (close == std::string_view::npos) return closer;
            i = close + closer.size();
            closer = {};
        }
        i = line.find_first_of("'/{(", i);
        if (i == std::string_view::npos) return {};
        const char c = line[i];
        if (c == '\'') {
            const size_t close = line.find('\'', i + 1);
            if (close == std::string_view::npos) return {};
            i = close + 1;
        } else if (c == '{') {
            closer = "}";
            ++i;
        } else if (i + 1 < n && c == '(' && line[i + 1] == '*') {
            closer = "*)";
            i += 2;
        } else if (i + 1 < n && c == '/' && line[i + 1] == '/') {
            return {};
        } else {
            ++i;
        }
    }
}

// The text of a brace or "(*" comment between its delimiters; false when
// Text is no such comment or must stay as it is.
static bool CommentBody(std::string_view text, std::string_view& body) {
    // (A control byte at either end is the comment's text.)
    const std::string_view t = TrimBlanks(text);
    if (StartsStr("{", t) && EndsStr("}", t) && t.size() >= 2) {
        body = t.substr(1, t.size() - 2);
        return true;
    }
    if (StartsStr("(*", t) && EndsStr("*)", t) && t.size() >= 4) {
        body = t.substr(2, t.size() - 4);
        // Boxed, the comment becomes brace lines: a "}" in it would end
        // one early, and a "{" in it would open a comment that Free Pascal
        // (whose brace comments nest) reads on past the box to the file's
        // end. A "(*" in it nests there too, so the comment does not end
        // where it seems to: it is left as written.
        return body.find_first_of("{}") == std::string_view::npos && body.find("(*") == std::string_view::npos;
    }
    return false;
}

void BoxComment(std::string_view text, TStrings& lines, int index, char borderChar) {
    if (text.substr(0, 2) == "//") {
        std::string_view t = TrimRightBlanks(text);
        if (!EndsStr("//", t)) lines.SetStrings(index, std::string(t) + " //");
        return;
    }
    std::string_view body;
    if (!CommentBody(text, body)) return;
    if (borderChar == '\0') borderChar = '-';
    const bool utf8 = IsValidUtf8(body);
    std::vector<std::string> bodyLines;
    SplitLines(body, bodyLines);
    if (bodyLines.empty()) bodyLines.emplace_back();
    size_t width = 10;
    for (auto& l : bodyLines) {
        l = std::string(TrimLeftBlanks(l));
        // Right after the brace, "$Id: ..." would be a compiler directive.
        if (StartsStr("$", l)) l.insert(0, 1, ' ');
        width = std::max(width, DisplayWidth(l, utf8));
    }
    std::vector<std::string> box;
    box.emplace_back();
    const std::string border = "{" + std::string(width + 1, borderChar) + "}";
    box.push_back(border);
    for (const auto& l : bodyLines) box.push_back("{" + l + std::string(width + 1 - DisplayWidth(l, utf8), ' ') + "}");
    box.push_back(border);
    for (size_t k = 0; k < box.size(); ++k) lines.Insert(index + int(k), std::move(box[k]));
}

bool IsBorderChar(char c) { return c > ' ' && c <= '~' && c != '{' && c != '}' && c != '$'; }

char BorderCharOf(std::string_view setting) {
    // An empty setting would put NUL bytes into source files, a brace would
    // end the box's comment early or (where brace comments nest) open one
    // that swallows the code after it, "{$" makes a border a compiler
    // directive, and the first byte of a letter's UTF-8 form is no
    // character at all.
    return !setting.empty() && IsBorderChar(setting[0]) ? setting[0] : '-';
}

void TidyComments(TStrings& lines, char borderChar) {
    // The closer of a comment left open by the lines before: a line inside
    // a comment is comment text, whatever it starts with.
    std::string_view open;
    // The last line is never examined: a comment starting there has no body.
    for (int i = 0; i < lines.GetCount() - 1; ++i) {
        if (!open.empty()) {
            open = CommentOpenAtEnd(lines[i], open);
            continue;
        }
        const std::string t(TrimBlanks(lines[i]));
        std::string_view closer;
        if (StartsStr("//", t)) {
            BoxComment(lines[i], lines, i, borderChar);
            continue;
        }
        if (StartsStr("{", t)) closer = "}";
        else if (StartsStr("(*", t)) closer = "*)";
        // Look past the opener, so that "(*)" does not close itself.
        if (closer.empty() || PosText(closer, std::string_view(t).substr(closer.size()))) {
            open = CommentOpenAtEnd(lines[i], {});  // code, or a one-line comment, may leave one open
            continue;
        }

        // Find the comment's last line first: one that never closes is left
        // as it stands, and so is one that cannot be boxed.
        int last = -1;
        for (int j = i + 1; j < lines.GetCount() && last < 0; ++j)
            if (PosText(closer, lines[j])) last = j;
        if (last < 0) return;
        // A compiler directive over several lines is no comment: boxed, its
        // condition would change.
        if (t.size() > closer.size() && t[t[0] == '{' ? 1 : 2] == '$') {
            i = last;
            open = CommentOpenAtEnd(lines[last], closer);
            continue;
        }
        std::string collected;
        for (int j = i; j < last; ++j) (collected += TrimBlanks(lines[j])) += "\r\n";
        const std::string& closing = lines[last];
        const size_t closeAt = size_t(PosText(closer, closing) - 1) + closer.size();
        collected += TrimBlanks(std::string_view(closing).substr(0, closeAt));
        std::string_view body;
        if (!CommentBody(collected, body)) {
            i = last;
            open = CommentOpenAtEnd(lines[last], closer);
            continue;
        }
        // (The text after the closer stays on a line of its own after the
        // box, which the loop reaches in turn.)
        std::string after = closing.substr(closeAt);
        for (int j = last; j > i; --j) lines.Delete(j);
        lines.SetStrings(i, std::move(after));
        BoxComment(collected, lines, i, borderChar);
    }
}

std::string TidyDelimiters(std::string_view text, bool singleLine, TFormatHost* host) {
    std::string out;
    TidyDelimitersInto(text, singleLine, out, host);
    return out;
}

void TidyDelimitersInto(std::string_view text, bool singleLine, std::string& out, TFormatHost* host) {
    // Characters the scan must stop at; everything else is copied in runs.
    static const TCharSet special{'\'', '/', '{', '(', '+', '-', '*', ',', ':', ';', '='};
    const size_t n = text.size();
    TProgressScope progress(!singleLine && n > 0 ? host : nullptr, int64_t(n));
    out.clear();
    out.reserve(n + n / 4 + 8);
    auto prevIsBlank = [&] {
        if (out.empty()) return true;  // nothing to separate from at the start
        char p = out.back();
        return p == ' ' || p == '\t' || p == '\r' || p == '\n';
    };
    size_t i = 0;
    size_t nextProgress = 0;
    while (i < n) {
        if (i >= nextProgress) {
            progress.Position(int64_t(i));
            nextProgress = i + 65536;
        }
        size_t run = i;
        while (run < n && !special.Contains(text[run])) ++run;
        if (run > i) {
            out.append(text.data() + i, run - i);
            i = run;
            if (i >= n) break;
        }
        const char c = text[i];
        const bool last = i + 1 >= n;
        const char next = last ? '\r' : text[i + 1];
        if (c == '\'') {
            size_t j = i + 1;
            while (j < n && text[j] != '\'' && text[j] != '\r' && text[j] != '\n') ++j;
            if (j < n && text[j] == '\'') ++j;
            out.append(text.substr(i, j - i));
            i = j;
            continue;
        }
        if (c == '/' && next == '/' && !last) {
            size_t j = text.find_first_of("\r\n", i);
            if (j == std::string_view::npos) j = n;
            out.append(text.substr(i, j - i));
            i = j;
            continue;
        }
        if (c == '{' || (c == '(' && next == '*' && !last)) {
            const std::string_view closer = c == '{' ? "}" : "*)";
            size_t close = text.find(closer, i + (c == '{' ? 1 : 2));
            size_t j = close == std::string_view::npos ? n : close + closer.size();
            out.append(text.substr(i, j - i));
            i = j;
            continue;
        }
        // Free Pascal's "+=", "-=", "*=", "/=" and "**" are one operator
        // each: spaced as one, never split into two.
        if ((c == '+' || c == '-' || c == '*' || c == '/') && !last && (next == '=' || (c == '*' && next == '*'))) {
            if (!prevIsBlank()) out.push_back(' ');
            out.push_back(c);
            out.push_back(next);
            i += 2;
            if (i < n && text[i] != ' ' && text[i] != '\t' && text[i] != '\r' && text[i] != '\n') out.push_back(' ');
            continue;
        }
        bool blankBefore = false, removeBefore = false, blankAfter = false;
        switch (c) {
        case '+':
        case '-':
            if (EndsInNumberExponent(out) && IsAsciiDigit(static_cast<unsigned char>(next))) break;
            blankBefore = blankAfter = true;
            break;
        case '/':
            blankBefore = blankAfter = true;
            break;
        case '*':
            blankBefore = true;
            blankAfter = next != ')';
            break;
        case ',':
            blankAfter = true;
            break;
        case ':':
            if (next == '=' && !last) {
                blankBefore = true;
            } else {
                removeBefore = true;
                blankAfter = true;
            }
            break;
        case ';':
            removeBefore = true;
            blankAfter = true;
            break;
        case '=': {
            char p = out.empty() ? '\0' : out.back();
            if (p == ':' || p == '>' || p == '<') {
                blankAfter = true;
            } else {
                blankBefore = blankAfter = true;
            }
            break;
        }
        default:  // "(" not starting a comment
            break;
        }
        if (blankBefore && !prevIsBlank()) out.push_back(' ');
        if (removeBefore && !out.empty() && (out.back() == ' ' || out.back() == '\t')) out.pop_back();
        out.push_back(c);
        // Never a blank at a line end: it would only be trailing white space.
        if (blankAfter && !last && next != ' ' && next != '\t' && next != '\r' && next != '\n') out.push_back(' ');
        ++i;
    }
    if (singleLine) out.resize(TrimRightBlanks(out).size());
}
