// Small routines the engine and the program call: folders and string
// helpers. String positions count from 1. (The registry reads with a default
// are in platform/core/Registry.h, the message boxes with fixed button sets
// in platform/ui/Dialogs.h.)
#pragma once

#include <string>
#include <string_view>

#include "platform/core/Paths.h"  // ProgramFolder
#include "platform/core/SysUtils.h"

// A byte of an identifier: an ASCII letter, digit or "_", or any byte of 128
// and above. UTF-8 and Windows-1252 both put letters there (Delphi names
// may hold them), so such a byte never ends a word or starts one: no
// keyword test finds "begin" in "begin\xC3\xA9".
inline bool IsIdentByte(char c) { return IsAsciiIdentChar(c) || static_cast<unsigned char>(c) >= 0x80; }

// S without the blanks and tabs at its ends. The formatter trims its lines
// so: any other control byte there is part of the text (a bell in a
// comment, a form feed between routines) and is written back as it was.
inline std::string_view TrimLeftBlanks(std::string_view s) {
    size_t b = 0;
    while (b < s.size() && (s[b] == ' ' || s[b] == '\t')) ++b;
    return s.substr(b);
}
inline std::string_view TrimRightBlanks(std::string_view s) {
    size_t e = s.size();
    while (e > 0 && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return s.substr(0, e);
}
inline std::string_view TrimBlanks(std::string_view s) { return TrimRightBlanks(TrimLeftBlanks(s)); }

// The folder legacy settings files went to; here the user's config folder.
std::string WindowsFolder();
// S with "/" appended when its last character is not one already; an empty
// S stays empty, so it never turns into the root folder.
std::string AddTrailingBackslash(std::string_view s);

std::string Blanks(int n);
std::string RepeatChar(char c, int n);
// S padded with blanks to Width, or cut to its first Width characters.
std::string PadToWidth(std::string_view s, int width);
std::string LeftStr(std::string_view s, int n);
std::string RightStr(std::string_view s, int n);
std::string DropFirstChar(std::string_view s);
// The character at Index (from 1); code 0 beyond the end.
char CharAt(std::string_view s, int index);
char FirstChar(std::string_view s);
// Lower case, then upper case for the first character and every character
// that follows a blank.
std::string ProperCase(std::string_view s);
// Decimal with an optional sign; 0 when S is not such a number.
int StrToIntOrZero(std::string_view s);
bool YNToBool(std::string_view s);
std::string BoolToYN(bool b);
// 1-based position of Pattern in Text, looking only at Text from StartOffset
// + 1 to EndPos (EndPos < 1: the end; StartOffset < 0: 0); 0 when absent.
int SearchPos(std::string_view pattern, std::string_view text, bool caseSensitive, int endPos, int startOffset);
// Replaces Old by New until S holds no Old; when New holds Old each
// occurrence is replaced once. An empty Old leaves S as it is.
std::string ReplaceStr(std::string_view s, std::string_view oldText, std::string_view newText);
