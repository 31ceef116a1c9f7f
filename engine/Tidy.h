// Two optional passes of the formatter: boxing multi-line comments and
// closing line comments, and spacing delimiters on code lines.
#pragma once

#include <string>
#include <string_view>

#include "engine/FormatHost.h"
#include "platform/core/Classes.h"

// Whether C may draw a comment box's border: one visible ASCII character
// other than "{" and "}", which would open or close a comment, and "$",
// which would make the border a compiler directive. (A blank draws no
// border, and the unit header tool could not find its sections again.)
bool IsBorderChar(char c);
// The characters IsBorderChar allows, as a person reads them.
inline constexpr const char* BorderCharsAllowed =
    "an ASCII letter, a digit or an ASCII punctuation mark other than { } and $";

// The border character of the BorderChar setting: its first character when
// IsBorderChar allows it, else (an empty setting too) "-".
char BorderCharOf(std::string_view setting);

// The closer of the comment a line leaves open at its end ("}" or "*)"),
// "" when it leaves none; Closer is that of the comment open at its start
// ("" when there is none). Literals and comments are passed over whole,
// from the left, so that a quote inside a comment starts no literal and an
// opener inside a literal no comment. What comes back is never a view of
// Closer.
std::string_view CommentOpenAtEnd(std::string_view line, std::string_view closer);

// Boxes every multi-line brace or "(*" comment of Lines and closes every
// line comment that starts in the first column with " //". Border lines use
// BorderChar. A comment counts where a line starts with it; a line inside a
// comment that the lines before left open is that comment's text.
void TidyComments(TStrings& lines, char borderChar);

// Boxes one comment Text into Lines at Index (a "//" text closes line Index
// instead).
void BoxComment(std::string_view text, TStrings& lines, int index, char borderChar);

// Blanks around operators and after separators, outside literals and
// comments. With SingleLine false Host's progress bar follows the scan.
std::string TidyDelimiters(std::string_view text, bool singleLine, TFormatHost* host = nullptr);
// The same into a buffer the caller keeps.
void TidyDelimitersInto(std::string_view text, bool singleLine, std::string& out, TFormatHost* host = nullptr);
