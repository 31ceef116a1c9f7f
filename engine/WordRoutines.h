// Words of a line over a delimiter set, reserved-word casing and removal of
// string literals. Positions count from 1.
//
// The quote-aware routines never see a word inside a '...' literal: a quote
// starts a literal that runs to the next quote (or the end of the string),
// and a quote also ends a word.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/Classes.h"
#include "platform/core/SysUtils.h"

// Every control character and blank and all ASCII punctuation except "+",
// "?" and "~": letters, digits, those three and all bytes from 126 up are
// word characters; "_" and "." separate words.
extern const TCharSet CasingDelims;

// Reserved-word case modes.
enum TResWordCase : int { rcLeave = 0, rcUpper = 1, rcLower = 2, rcProper = 3, rcCustom = 4 };

// Quote-aware word routines.
int QuotedWordCount(std::string_view s, const TCharSet& delims);
int QuotedWordPosition(int n, std::string_view s, const TCharSet& delims);
std::string QuotedExtractWord(int n, std::string_view s, const TCharSet& delims);
// Number (from 1) of the first word equal to W ignoring case; 0 when none.
int QuotedWordIndex(std::string_view w, std::string_view s, const TCharSet& delims);
// True when some word equals W exactly.
bool IsWordPresent(std::string_view w, std::string_view s, const TCharSet& delims);

// Plain word routines: a word is a maximal run of characters outside Delims.
int WordCount(std::string_view s, const TCharSet& delims);
int WordPosition(int n, std::string_view s, const TCharSet& delims);
std::string ExtractWord(int n, std::string_view s, const TCharSet& delims);

// Line without its string literals: quotes and everything between an
// opening and a closing quote go; a doubled quote closes and reopens, so its
// text goes too; a carriage return ends a literal.
std::string StripStringLiterals(std::string_view line);

// Each word of Line's code that List holds (ignoring case) is replaced in
// place by the entry converted by Mode: 0 upper case, 1 lower case, 2 proper
// case, 4 as spelled in the list. Lengths never change. The words of string
// literals and of comments of all three kinds (compiler directives too)
// keep their case: each is passed over whole, whatever quotes or comment
// openers it holds, and one left open runs to the end of the line.
void ConvertWordCase(const TStrings& list, std::string_view line, int mode, std::string& result,
                     const TCharSet& delims);

// Casing by reserved-word case mode (rcLeave..rcCustom) over List: the words
// of List that act as reserved words or directives in Line, read as a line
// of code on its own (see CaseSourceWords, which reads a whole unit).
std::string CaseReservedWords(std::string_view line, int caseMode, const TStrings& list);
// The same into a buffer the caller keeps (no allocation once it is large).
void CaseReservedWordsInto(std::string_view line, int caseMode, const TStrings& list, std::string& result);
void CaseReservedWordsInPlace(std::string& line, int caseMode, const TStrings& list);
// One word, taken whole, by case mode: upper, lower or proper case, or the
// list's spelling (the word unchanged when the list lacks it).
std::string CaseReservedWord(std::string_view word, int caseMode, const TStrings& list);

// Finds a word of a list ignoring case without scanning the list for every
// word. The list must outlive the finder and stay unchanged while it is
// used.
class TWordFinder {
public:
    explicit TWordFinder(const TStrings& list);
    // False when the list surely holds no such word (most words of a
    // program: their first letter and length tell).
    bool MayHold(std::string_view word) const;
    // The first entry equal to Word ignoring case; -1 when there is none.
    int IndexOf(std::string_view word) const;

private:
    const TStrings& FList;
    bool FFast;
};
