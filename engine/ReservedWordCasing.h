// Reserved-word casing that reads the code. The compiler keeps the spelling
// of a name: the C name an external routine links against, an enumeration
// value's or a published member's name in the type information, what a
// streaming or JSON writer puts out. So casing changes the spelling of the
// reserved words, and of the directive words where they act as directives
// (a calling convention after a routine heading, "read" in a property), and
// of nothing else: never an identifier that holds a reserved word
// ("lua_type"), a directive word that names something ("Name", "Index",
// "Register", "ReadOnly" as a property or a routine), a member after ".",
// nor an identifier escaped with "&".
#pragma once

#include <string>

#include "platform/core/Classes.h"

// Re-cases in place, by reserved-word case mode (rcUpper..rcCustom; any
// other mode leaves it alone), the words of List that act as reserved words
// or directives in Source: Object Pascal, whole lines in order, joined by
// line breaks. The words of string literals, of compiler directives and of
// comments keep their case, but for the reserved words of a comment that
// ends a line of code (and is closed on it): those are re-cased as the
// code's are. The words of an asm block are the assembler's and keep
// theirs. With KeepCommentLines, a line that starts with a comment (or
// inside one) keeps the case of all its words, as the formatter copies
// such a line as it is written. Lengths never change.
void CaseSourceWords(std::string& source, int caseMode, const TStrings& list, bool keepCommentLines = true);
