// A tokenizer for Object Pascal that, unlike a plain parser, gives comments
// as tokens of their own; and the breaking of messy code, several
// statements to a line, into lines the formatter can indent.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/FormatHost.h"
#include "platform/core/Classes.h"

// Token kinds; any other character is a token by itself whose kind is its
// character code (";" is 59).
enum : int { toEOF = 0, toSymbol = 1, toString = 2, toInteger = 3, toFloat = 4, toComment = 5 };

class TSyntaxParser : public TObject {
public:
    // Reads the stream from its position; the first token is read at once.
    explicit TSyntaxParser(TStream& stream);
    // Leaves the stream just after the last token read.
    ~TSyntaxParser() override;

    int NextToken();
    int GetToken() const { return FToken; }
    int GetSourceLine() const { return FTokenLine; }
    int64_t GetSourcePos() const { return FOrigin + int64_t(FTokenStart); }
    // The token's text; for a string its value (quotes and #codes decoded).
    std::string GetTokenString() const;
    // The token as it stands in the source.
    std::string GetTokenText() const { return FText.substr(FTokenStart, FPos - FTokenStart); }

private:
    [[noreturn]] void Error(const std::string& message) const;

    TStream& FStream;
    int64_t FOrigin;
    std::string FText;
    size_t FPos = 0;
    size_t FTokenStart = 0;
    int FLine = 1;
    int FTokenLine = 1;
    int FToken = toEOF;
    std::string FStringValue;
};

// Breaks the text in Stream, in place, so that block keywords and statement
// ends stand at line starts or ends. An unterminated string raises
// "Invalid string constant on line N" and leaves the stream as it was.
bool BreakMessyCode(TStream& stream);
// The engine's part of the Format Messy Code command: Text broken as
// BreakMessyCode breaks it, the status text on Host saying so meanwhile.
// Raises as BreakMessyCode does; the caller formats the result.
std::string FormatMessyCode(std::string_view text, TFormatHost* host = nullptr);

// Where a heading word (unit, program, library) stands in code: the first
// word of code on its line, never inside a comment or a string, and the
// whole word (not the start of a longer one). Line is 0-based, -1 when no
// line begins its code with one of Words; Column is the byte the word starts
// at; Word is the one found, as Words spells it.
struct TCodeWordPlace {
    int Line = -1;
    size_t Column = 0;
    std::string Word;
};
TCodeWordPlace FindLeadingCodeWord(const TStrings& lines, std::initializer_list<const char*> words);
