/*
 * Implements the folder and string helpers of engine/Utils.h on top of the platform's SysUtils
 * routines. The string helpers return an empty string for a count or width of zero or less instead
 * of failing, and they clamp positions past the end of the text. The searching and number routines
 * return 0 when nothing is found or the input does not parse.
 */
#include "engine/Utils.h"

#include <algorithm>

#include "platform/core/SysUtils.h"

std::string WindowsFolder() { return AddTrailingBackslash(ConfigFolder()); }

std::string AddTrailingBackslash(std::string_view s) {
    std::string r(s);
    if (!r.empty() && r.back() != '/') r.push_back('/');
    return r;
}

std::string Blanks(int n) { return n > 0 ? std::string(size_t(n), ' ') : std::string(); }

std::string RepeatChar(char c, int n) { return n > 0 ? std::string(size_t(n), c) : std::string(); }

std::string PadToWidth(std::string_view s, int width) {
    if (width <= 0) return std::string();
    std::string r(s.substr(0, size_t(width)));
    r.resize(size_t(width), ' ');
    return r;
}

std::string LeftStr(std::string_view s, int n) { return n > 0 ? std::string(s.substr(0, size_t(n))) : std::string(); }

std::string RightStr(std::string_view s, int n) {
    if (n <= 0) return std::string();
    // The min keeps the start inside S when N exceeds its length: RightStr("abc", 5) starts at 0
    // and gives "abc".
    return std::string(s.substr(s.size() - std::min(s.size(), size_t(n))));
}

std::string DropFirstChar(std::string_view s) { return s.empty() ? std::string() : std::string(s.substr(1)); }

char CharAt(std::string_view s, int index) {
    // For "ab", index 1 gives 'a', while index 0 or 3 gives code 0.
    return index >= 1 && size_t(index) <= s.size() ? s[size_t(index - 1)] : '\0';
}

char FirstChar(std::string_view s) { return CharAt(s, 1); }

std::string ProperCase(std::string_view s) {
    std::string r = LowerCase(s);
    for (size_t i = 0; i < r.size(); ++i)
        if (i == 0 || r[i - 1] == ' ') r[i] = UpCase(r[i]);
    return r;
}

int StrToIntOrZero(std::string_view s) {
    if (s.empty()) return 0;
    size_t i = (s[0] == '+' || s[0] == '-') ? 1 : 0;
    // A lone "+" or "-" has no digits and counts as no number.
    if (i == s.size()) return 0;
    for (size_t k = i; k < s.size(); ++k)
        if (!IsAsciiDigit(static_cast<unsigned char>(s[k]))) return 0;
    int v;
    return TryStrToInt(s, v) ? v : 0;
}

bool YNToBool(std::string_view s) { return SameText(s, "Y"); }

std::string BoolToYN(bool b) { return b ? "Y" : "N"; }

int SearchPos(std::string_view pattern, std::string_view text, bool caseSensitive, int endPos, int startOffset) {
    if (startOffset < 0) startOffset = 0;
    size_t end = endPos < 1 ? text.size() : std::min(text.size(), size_t(endPos));
    // Returns 0 at once when the pattern is empty or longer than the range left to search.
    if (pattern.empty() || size_t(startOffset) >= end || end - size_t(startOffset) < pattern.size()) return 0;
    std::string_view range = text.substr(size_t(startOffset), end - size_t(startOffset));
    int64_t p = caseSensitive ? Pos(pattern, range) : PosText(pattern, range);
    // Pos and PosText count from 1 within Range, so the offset is added back. For pattern "c" in
    // "abcabc" with StartOffset 3 and EndPos 0, Range is "abc", p is 3 and the result is 6.
    return p ? int(p) + startOffset : 0;
}

std::string ReplaceStr(std::string_view s, std::string_view oldText, std::string_view newText) {
    if (oldText.empty()) return std::string(s);
    std::string r(s);
    if (newText.find(oldText) != std::string_view::npos) {
        // Each occurrence once, going on after what was put in.
        size_t p = r.find(oldText);
        while (p != std::string::npos) {
            r.replace(p, oldText.size(), newText);
            // Searching on after the inserted text stops the loop from finding Old inside New
            // forever. With Old "a" and New "aa", "a" becomes "aa" and the search resumes at 2.
            p = r.find(oldText, p + newText.size());
        }
        return r;
    }
    // Replacing can form new occurrences, but none can start earlier than
    // Old's length before the replaced spot: the text before it held none.
    size_t p = r.find(oldText);
    while (p != std::string::npos) {
        r.replace(p, oldText.size(), newText);
        // For Old "ab" and New "" on "aabb": "ab" at 1 is removed, leaving "ab". The search
        // restarts at 0, finds the new "ab" and removes it as well.
        size_t from = p >= oldText.size() - 1 ? p - (oldText.size() - 1) : 0;
        p = r.find(oldText, from);
    }
    return r;
}
