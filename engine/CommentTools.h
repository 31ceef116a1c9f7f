// Comment tools over Object Pascal text, and the caret jump between a
// routine's declaration and its implementation.
//
// The scanners share one view of the text: a quote starts a string literal
// that runs to the next quote, CR or LF and is copied as it is; "//" starts
// a comment that runs to the line end; "{" one that runs to the next "}",
// except a "{" whose first character other than blanks and tabs is "$" (a
// compiler directive, kept as text); "(*" one that runs to the next "*)".
// Comments do not nest.
#pragma once

#include <string>
#include <string_view>

#include "engine/FormatHost.h"

// The text without its comments; line comments leave their line end. With
// SingleLine false Host's progress bar follows the scan.
std::string StripComments(std::string_view text, bool singleLine, TFormatHost* host = nullptr);
// The text with every comment's delimiters removed and its words kept.
std::string UncommentLines(std::string_view text, TFormatHost* host = nullptr);
// Every comment re-delimited with StartDelim and StopDelim (a line
// comment's StopDelim goes before its line end); one whose text holds
// StopDelim, or of several lines when StartDelim makes line comments, is
// left as it was.
std::string ConvertComments(std::string_view text, std::string_view startDelim, std::string_view stopDelim,
                            TFormatHost* host = nullptr);

// Where the jump from the caret's line goes, in the text of an editor (CR LF
// between lines): Line and Column from 0. False when the caret's line is
// not a routine header (or no target is found).
bool FindDeclImplTarget(std::string_view text, int caretLine, int64_t caretOffset, int& line, int& column);
