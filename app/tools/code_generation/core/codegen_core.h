// What the code-generation commands do to a unit's text, without their
// windows: the skeleton of a new routine with its declaration, a boxed
// comment, and the unit header block with its reading back. They work on
// the text's paragraphs (its logical lines), so a wrapped display never
// turns into hard line breaks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Classes.h"

// ---------------------------------------------------------------- new routine

// Where a new routine is declared: in the unit's interface, or among the
// public or private members of the unit's form class.
enum TDeclaration { dcGlobal, dcPublic, dcPrivate };

struct TNewRoutine {
    bool Function = false;
    TDeclaration Declaration = dcGlobal;
    // The name box's text ("Name;", with the class prefix for a member).
    std::string Name;
    // The comment's lines.
    std::vector<std::string> Comment;
    // The form class's name and "." ('' for a global routine).
    std::string ClassPrefix;
};

// The form class's prefix: the text before the "=" of the first line that
// holds "class(TForm)", trimmed, and "."; '' when there is no such line.
std::string FindClassPrefix(const TStrings& lines);

// The name box as it is left: ";" added to a text that does not end in
// one; an empty box stays empty.
std::string NameBoxOnExit(const std::string& text);
// The name box holds no name (nothing but one ";" and blanks).
bool RoutineNameEmpty(std::string_view text);

// Inserts the routine's skeleton (its comment box, header, "begin", a line
// of three blanks, "end;" and an empty line) before the unit's last line
// that holds "end.", and its declaration: a global one on the line before
// the first line that holds "implementation", a private one before the
// line before the first "public", a public one before the end of the form
// class (the first "end" after its "private" line). A routine whose
// declaration has no place is inserted without one. CaretLine and
// CaretColumn give the three-blank line and its end. False, with nothing
// changed, when the text has no "end." line.
bool InsertNewRoutine(TStrings& lines, const TNewRoutine& routine, int& caretLine, int& caretColumn);

// ---------------------------------------------------------------- comments

// The lines boxed as a comment: an empty line, a border of W + 1 border
// characters in braces, each line in braces padded to W + 1, and the
// border again; W is the longest line's length, at least 10. A line that
// starts with "$" gets a blank before it, so that it stays a comment.
std::vector<std::string> BoxedComment(const std::vector<std::string>& lines, char border);

// ---------------------------------------------------------------- unit header

// What the header dialog holds.
struct TUnitHeader {
    std::string SubName;
    std::string Purpose;
    std::string Language;
    std::vector<std::string> Author;
    std::vector<std::string> Description;
    // The revision grid's rows below its headings, four cells each.
    std::vector<std::vector<std::string>> Revisions;
    bool operator==(const TUnitHeader&) const = default;
};

inline constexpr int RevisionColumns = 4;
// The revision grid's headings and column widths in pixels.
extern const char* const RevisionHeadings[RevisionColumns];
extern const int RevisionColumnWidths[RevisionColumns];

// The line whose code begins with the keyword "unit" (a comment or a
// string that says "unit", or a word such as "units", is none); -1 when
// there is none.
int FindUnitLine(const TStrings& lines);
// The text holds "unit" anywhere (letter case ignored).
bool MentionsUnit(std::string_view text);

// The header block: lines of 73 characters between "{" and "}" and a last
// empty line.
std::vector<std::string> UnitHeaderLines(const TUnitHeader& header, char border);
// The block as text, every line ended by CR LF.
std::string UnitHeaderText(const TUnitHeader& header, char border);

// A header written above the unit line read back (all lines but the last
// when there is no unit line). A section ends at a border line, whatever
// border character wrote it.
TUnitHeader ReadUnitHeader(const TStrings& lines);

// The header put in place: every line above the unit line goes, then the
// block goes first. Without a unit line nothing is deleted and the block
// goes first.
void ApplyUnitHeader(TStrings& lines, const TUnitHeader& header, char border);
