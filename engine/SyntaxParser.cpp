/*
 * Tokenizes Object Pascal text held whole in memory, and uses the tokens to break lines around
 * block keywords and statement ends and to find the first code word of a line. TSyntaxParser reads
 * the rest of its stream on construction and scans one token per NextToken call. It counts lines
 * through white space and multi-line comments, and on destruction it sets the stream just past the
 * last token read. BreakMessyCode runs a parser over a memory copy of the text, copies the source
 * between the tokens it breaks around, and rewrites the caller's stream only after the parser is
 * gone. FindLeadingCodeWord joins lines with "\n" and maps token offsets back to a line and a
 * column.
 */
#include "engine/SyntaxParser.h"

#include <array>
#include <string_view>
#include <vector>

#include "engine/Utils.h"
#include "platform/core/ScopeExit.h"
#include "platform/core/SysUtils.h"

namespace {

inline bool IsDigit(char c) { return IsAsciiDigit(static_cast<unsigned char>(c)); }
// OR-ing with 0x20 folds an ASCII capital onto its small letter, so 'B' (0x42) becomes 'b' (0x62)
// and both count as hex digits.
inline bool IsHexDigit(char c) {
    return IsDigit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f');
}

// Words before which a line is broken, and after which.
bool IsBreakBefore(std::string_view w) {
    // Each entry is matched case-insensitively against one whole token, so "Begin" matches and
    // "beginning" never does.
    static const std::array<std::string_view, 19> words = {
        "until", "try", "except", "finally", "end", "else", "begin", "interface", "implementation", "uses",
        "while", "repeat", "for", "procedure", "function", "constructor", "destructor", "with", "resourcestring"};
    for (auto k : words)
        if (SameText(k, w)) return true;
    return false;
}

bool IsBreakAfter(std::string_view w) {
    // The words that appear in both lists, such as "begin", "try" and "else", end up on a line of
    // their own.
    static const std::array<std::string_view, 11> words = {
        "then", "try", "except", "finally", "else", "begin", ";", "interface", "implementation", "do",
        "resourcestring"};
    for (auto k : words)
        if (SameText(k, w)) return true;
    return false;
}

}  // namespace

// FOrigin turns offsets in FText back into stream offsets. The first NextToken call makes GetToken
// valid at once.
TSyntaxParser::TSyntaxParser(TStream& stream) : FStream(stream), FOrigin(stream.GetPosition()) {
    // The whole rest of the stream is held, so no line is ever too long.
    FText = stream.ReadString();
    NextToken();
}

// At end of text FPos lies past the trailing white space, so the stream is left at its end.
TSyntaxParser::~TSyntaxParser() { FStream.SetPosition(FOrigin + int64_t(FPos)); }

void TSyntaxParser::Error(const std::string& message) const {
    // FLine has not yet passed the line break that stopped an open string, so the message names
    // the line the string is on.
    throw EParserError(Format("%s on line %d", {message, FLine}));
}

std::string TSyntaxParser::GetTokenString() const {
    if (FToken == toString) return FStringValue;
    return GetTokenText();
}

// Every byte up to a space is skipped, but only '\n' counts a line, so "\r\n" counts once.
// FTokenStart and FTokenLine are set before the scan, so the line reported for a multi-line
// comment is its first line.
int TSyntaxParser::NextToken() {
    const size_t n = FText.size();
    const char* s = FText.data();
    size_t i = FPos;
    while (i < n && static_cast<unsigned char>(s[i]) <= ' ') {
        if (s[i] == '\n') ++FLine;
        ++i;
    }
    FTokenStart = i;
    FTokenLine = FLine;
    if (i >= n) {
        FPos = i;
        return FToken = toEOF;
    }
    const char c = s[i];
    // (A byte of 128 and above is a letter of the name it stands in: "beginé"
    // is one name, never "begin" and a character.)
    if (IsAsciiIdentStart(c) || static_cast<unsigned char>(c) >= 0x80) {
        while (i < n && IsIdentByte(s[i])) ++i;
        FToken = toSymbol;
    } else if (c == '\'' || c == '#') {
        // Quoted parts and #codes run together into one token: 'a'#13#10'b' decodes to four bytes.
        FStringValue.clear();
        for (;;) {
            if (i < n && s[i] == '\'') {
                ++i;
                for (;;) {
                    if (i >= n || s[i] == '\r' || s[i] == '\n') {
                        // FPos is set before the throw, so the destructor leaves the stream at the
                        // failing byte.
                        FPos = i;
                        Error("Invalid string constant");
                    }
                    if (s[i] == '\'') {
                        // A doubled quote inside the literal stands for one quote.
                        if (i + 1 < n && s[i + 1] == '\'') {
                            FStringValue.push_back('\'');
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    FStringValue.push_back(s[i++]);
                }
            } else if (i < n && s[i] == '#') {
                ++i;
                unsigned code = 0;
                while (i < n && IsDigit(s[i])) code = (code * 10 + unsigned(s[i++] - '0')) & 0xFFFF;
                FStringValue.push_back(char(code));
            } else {
                break;
            }
        }
        FToken = toString;
    } else if (c == '$') {
        // A "$" with no hex digits after it is still a one-byte toInteger.
        ++i;
        while (i < n && IsHexDigit(s[i])) ++i;
        FToken = toInteger;
    } else if (IsDigit(c)) {
        while (i < n && IsDigit(s[i])) ++i;
        FToken = toInteger;
        // A fraction or an exponent; "1..5" is a range, not a number.
        if (i + 1 < n && s[i] == '.' && IsDigit(s[i + 1])) {
            FToken = toFloat;
            ++i;
            while (i < n && IsDigit(s[i])) ++i;
        }
        // The exponent is taken only when a digit follows the optional sign: "1.5E-3" is one
        // float, while in "1e" the "e" starts the next token.
        if (i < n && (s[i] == 'e' || s[i] == 'E')) {
            size_t k = i + 1;
            if (k < n && (s[k] == '+' || s[k] == '-')) ++k;
            if (k < n && IsDigit(s[k])) {
                FToken = toFloat;
                i = k;
                while (i < n && IsDigit(s[i])) ++i;
            }
        }
    } else if (c == '/' && i + 1 < n && s[i + 1] == '/') {
        while (i < n && s[i] != '\r' && s[i] != '\n') ++i;
        FToken = toComment;
    } else if (c == '{' || (c == '(' && i + 1 < n && s[i + 1] == '*')) {
        const std::string_view closer = c == '{' ? "}" : "*)";
        // An unclosed comment runs to the end of the text. Its line breaks are counted, so FLine
        // is at its end while FTokenLine stays at its start.
        size_t close = FText.find(closer, i + (c == '{' ? 1 : 2));
        size_t end = close == std::string::npos ? n : close + closer.size();
        for (; i < end; ++i)
            if (s[i] == '\n') ++FLine;
        FToken = toComment;
    } else {
        // Other characters are single tokens, so ":=" comes as ':' then '='.
        ++i;
        FToken = static_cast<unsigned char>(c);
    }
    FPos = i;
    return FToken;
}

bool BreakMessyCode(TStream& stream) {
    stream.SetPosition(0);
    const std::string source = stream.ReadString();
    // Breaks take the text's own kind of line end.
    std::string lineBreak = "\r\n";
    // The first line end decides the break: CR LF gives "\r\n", otherwise the single byte found.
    // Text with no line end gets "\r\n".
    if (size_t p = source.find_first_of("\r\n"); p != std::string::npos)
        lineBreak = (source[p] == '\r' && p + 1 < source.size() && source[p + 1] == '\n') ? "\r\n" : source.substr(p, 1);

    std::string dest;
    dest.reserve(source.size() + source.size() / 8);
    // This is the source offset up to which text has been copied into dest.
    size_t copied = 0;
    {
        TMemoryStream src;
        src.SetDataString(source);
        TSyntaxParser parser(src);
        int previousLine = 0;  // no token yet
        int token = parser.GetToken();
        while (token != toEOF) {
            // A string is compared with its quotes, so the literal 'begin' never matches a
            // keyword.
            const std::string word = token == toString ? QuotedStr(parser.GetTokenString()) : parser.GetTokenText();
            const bool before = IsBreakBefore(word);
            const bool after = IsBreakAfter(word);
            if (!before && !after) {
                previousLine = parser.GetSourceLine();
                token = parser.NextToken();
                continue;
            }
            const size_t start = size_t(parser.GetSourcePos());
            dest.append(source, copied, start - copied);
            // A break before a word is made only when the previous token shares its line. For
            // example, "if a then b else c" becomes "if a then", " b ", "else", " c": the blanks
            // around each break are kept.
            if (before && previousLine == parser.GetSourceLine()) dest += lineBreak;
            dest += parser.GetTokenText();
            copied = start + parser.GetTokenText().size();
            const int line = parser.GetSourceLine();
            previousLine = line;
            token = parser.NextToken();
            if (after) {
                // The break after a word depends on the next code token. A comment after the word
                // is skipped, so a line that already ends in a comment gets no second break.
                while (token == toComment) {
                    previousLine = parser.GetSourceLine();
                    token = parser.NextToken();
                }
                if (token != toEOF && parser.GetSourceLine() == line) {
                    dest += lineBreak;
                    // A break-before word that follows, as in "then begin", sees a new line and
                    // adds no empty line.
                    previousLine = line + 1;
                }
            }
        }
    }
    dest.append(source, copied, std::string::npos);
    // The stream is truncated and rewritten, then left at position 0.
    stream.SetSize(0);
    stream.SetPosition(0);
    stream.WriteString(dest);
    stream.SetPosition(0);
    return true;
}

std::string FormatMessyCode(std::string_view text, TFormatHost* host) {
    TMemoryStream stream;
    stream.SetDataString(std::string(text));
    if (host) host->SetStatusText("Formatting Messy Code...");
    {
        TScopeExit status([host] {
            if (host) host->SetStatusText("");
        });
        BreakMessyCode(stream);
    }
    if (host) host->ProgressPosition(0);
    return stream.GetDataString();
}

TCodeWordPlace FindLeadingCodeWord(const TStrings& lines, std::initializer_list<const char*> words) {
    std::string text;
    std::vector<size_t> starts;
    for (int i = 0; i < lines.GetCount(); ++i) {
        // starts holds each line's offset in text. Because lines are joined by "\n", parser line N
        // is list index N-1.
        starts.push_back(text.size());
        text += lines[i];
        text += '\n';
    }
    TMemoryStream stream;
    stream.SetDataString(text);
    TCodeWordPlace place;
    try {
        // The constructor reads the first token, so it must sit inside the try.
        TSyntaxParser parser(stream);
        // The line of the last token of code read: a word on another line
        // begins that line's code.
        int codeLine = 0;
        for (int token = parser.GetToken(); token != toEOF; token = parser.NextToken()) {
            if (token == toComment) continue;
            const int at = parser.GetSourceLine();
            // Comments do not update codeLine, so "{ c } unit" still finds "unit" as its line's
            // first code word.
            if (at != codeLine && token == toSymbol) {
                // The words are compared after lowering the token, so Words must be spelled in
                // lower case.
                const std::string word = LowerCase(parser.GetTokenText());
                for (const char* w : words)
                    if (word == w) {
                        place.Line = at - 1;
                        // For "  unit X;" on its line, Column is 2.
                        place.Column = size_t(parser.GetSourcePos()) - starts[size_t(place.Line)];
                        place.Word = w;
                        return place;
                    }
            }
            codeLine = at;
        }
    } catch (const Exception&) {
        // A string left open ends the search: nothing after it is code the
        // scanner can vouch for.
    }
    return place;
}
