/*
 * String helpers that count positions from 1, compare text through UpCase byte by byte, parse and
 * format integers, and check, decode and encode UTF-8. Positions and counts are int64_t, and
 * indexes out of range are clamped or give an empty result rather than raising. The view functions
 * return slices of their argument and copy nothing. Format and the integer parsers raise
 * EConvertError on bad input, while the Try forms return false and leave their output untouched.
 */
#include "platform/core/SysUtils.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

void Abort() { throw EAbort("Operation aborted"); }

std::string ExceptionText(const std::exception& e) {
    // A std::bad_alloc gives the SOutOfMemory text instead of its what(), which the standard
    // leaves to each implementation; any other exception gives its what().
    return dynamic_cast<const std::bad_alloc*>(&e) ? SOutOfMemory : e.what();
}

namespace {
// Every byte up to and including space counts as blank, so NUL and control characters are trimmed.
// Bytes from 0x80 up are kept because callers cast to unsigned first.
inline bool IsTrimmed(unsigned char c) { return c <= ' '; }
}  // namespace

// Returns a view into s that is valid only while s's storage lives. For example, "\t a \n" gives
// "a", and an all-blank string gives an empty view because b reaches e.
std::string_view TrimView(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && IsTrimmed(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && IsTrimmed(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

std::string_view TrimRightView(std::string_view s) {
    size_t e = s.size();
    while (e > 0 && IsTrimmed(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(0, e);
}

std::string Trim(std::string_view s) { return std::string(TrimView(s)); }

std::string TrimLeft(std::string_view s) {
    size_t b = 0;
    while (b < s.size() && IsTrimmed(static_cast<unsigned char>(s[b]))) ++b;
    return std::string(s.substr(b));
}

std::string TrimRight(std::string_view s) { return std::string(TrimRightView(s)); }

std::string UpperCase(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = UpCase(c);
    return r;
}

std::string LowerCase(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = LoCase(c);
    return r;
}

// Unequal lengths fail before any byte is compared. Multibyte UTF-8 text is compared byte by byte
// through UpCase.
bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (UpCase(a[i]) != UpCase(b[i])) return false;
    return true;
}

// Uppercased bytes are compared as unsigned, so bytes from 0x80 up sort after ASCII. When one
// string is a prefix of the other, the shorter comes first: "ab" against "ABC" gives -1.
int CompareText(std::string_view a, std::string_view b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(UpCase(a[i]));
        unsigned char y = static_cast<unsigned char>(UpCase(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool StartsText(std::string_view prefix, std::string_view s) {
    return s.size() >= prefix.size() && SameText(s.substr(0, prefix.size()), prefix);
}

bool EndsText(std::string_view suffix, std::string_view s) {
    return s.size() >= suffix.size() && SameText(s.substr(s.size() - suffix.size()), suffix);
}

// substr clamps to s's size, so a prefix longer than s yields a shorter view that cannot equal it,
// and no size check is needed.
bool StartsStr(std::string_view prefix, std::string_view s) { return s.substr(0, prefix.size()) == prefix; }

bool EndsStr(std::string_view suffix, std::string_view s) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

int64_t Pos(std::string_view sub, std::string_view s) { return PosEx(sub, s, 1); }

// Both offset and the result count from 1, and 0 means not found. An empty sub or an offset
// outside 1..size also gives 0. PosEx("b", "abcb", 3) starts at index 2 and returns 4.
int64_t PosEx(std::string_view sub, std::string_view s, int64_t offset) {
    if (sub.empty() || offset < 1 || offset > int64_t(s.size())) return 0;
    size_t p = s.find(sub, size_t(offset - 1));
    return p == std::string_view::npos ? 0 : int64_t(p) + 1;
}

int64_t PosText(std::string_view sub, std::string_view s) {
    if (sub.empty() || sub.size() > s.size()) return 0;
    const char first = UpCase(sub[0]);
    const size_t last = s.size() - sub.size();
    // last is the final start that leaves room for all of sub. The first character is tested
    // before the inner loop, so most starts are rejected after one comparison.
    for (size_t i = 0; i <= last; ++i) {
        if (UpCase(s[i]) != first) continue;
        size_t k = 1;
        while (k < sub.size() && UpCase(s[i + k]) == UpCase(sub[k])) ++k;
        if (k == sub.size()) return int64_t(i) + 1;
    }
    return 0;
}

// An empty sub counts as contained here, although PosText returns 0 for it.
bool ContainsText(std::string_view s, std::string_view sub) { return sub.empty() || PosText(sub, s) > 0; }

std::string Copy(std::string_view s, int64_t index, int64_t count) {
    // An index below 1 is moved to 1 without shortening count. A count running past the end is cut
    // to the rest, so Copy("hello", 4, 10) gives "lo".
    if (index < 1) index = 1;
    if (count <= 0 || index > int64_t(s.size())) return std::string();
    size_t start = size_t(index - 1);
    size_t n = std::min<uint64_t>(uint64_t(count), s.size() - start);
    return std::string(s.substr(start, n));
}

std::string Copy(std::string_view s, int64_t index) { return Copy(s, index, std::numeric_limits<int64_t>::max()); }

void Delete(std::string& s, int64_t index, int64_t count) {
    // Unlike Copy, an index out of range leaves s unchanged instead of being clamped.
    if (index < 1 || index > int64_t(s.size()) || count <= 0) return;
    size_t start = size_t(index - 1);
    s.erase(start, std::min<uint64_t>(uint64_t(count), s.size() - start));
}

void Insert(std::string_view source, std::string& s, int64_t index) {
    // The index is clamped to 1..size+1, and size+1 appends.
    if (index < 1) index = 1;
    if (index > int64_t(s.size()) + 1) index = int64_t(s.size()) + 1;
    s.insert(size_t(index - 1), source);
}

std::string IntToStr(int64_t v) { return std::to_string(v); }

std::string IntToHex(uint64_t v, int digits) {
    static const char hex[] = "0123456789ABCDEF";
    std::string r;
    // Digits are pushed lowest first and then reversed. The do-while makes 0 give "0". digits is a
    // minimum width that never truncates: IntToHex(255, 4) gives "FF", padded to "00FF".
    do {
        r.push_back(hex[v & 15]);
        v >>= 4;
    } while (v);
    while (int(r.size()) < digits) r.push_back('0');
    std::reverse(r.begin(), r.end());
    return r;
}

bool TryStrToInt64(std::string_view s, int64_t& value) {
    if (s.empty()) return false;
    size_t i = 0;
    bool neg = false;
    if (s[0] == '+' || s[0] == '-') {
        neg = s[0] == '-';
        i = 1;
    }
    if (i >= s.size()) return false;
    uint64_t acc = 0;
    // A negative number may reach one past INT64_MAX, so "-9223372036854775808" parses.
    const uint64_t limit = neg ? uint64_t(std::numeric_limits<int64_t>::max()) + 1
                               : uint64_t(std::numeric_limits<int64_t>::max());
    // OR-ing with 0x20 lets both 'x' and 'X' through, so "$1F", "0x1F" and "0X1F" all take the hex
    // branch.
    if (s[i] == '$' || ((s[i] == '0') && i + 1 < s.size() && (s[i + 1] | 0x20) == 'x')) {
        i += s[i] == '$' ? 1 : 2;
        if (i >= s.size()) return false;
        for (; i < s.size(); ++i) {
            unsigned char c = static_cast<unsigned char>(s[i]);
            unsigned d;
            if (IsAsciiDigit(c)) d = c - '0';
            else if ((c | 0x20) >= 'a' && (c | 0x20) <= 'f') d = (c | 0x20) - 'a' + 10;
            else return false;
            // This fails only when the top nibble is already set, so more than 16 significant hex
            // digits fail, while leading zeros do not count.
            if (acc > (std::numeric_limits<uint64_t>::max() >> 4)) return false;
            acc = (acc << 4) | d;
        }
        // Hex literals wrap like the class library's 32/64-bit reads.
        value = neg ? -int64_t(acc) : int64_t(acc);
        return true;
    }
    for (; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (!IsAsciiDigit(c)) return false;
        // The test is acc*10 + d <= limit, rearranged so it cannot overflow. With the positive
        // limit, acc 922337203685477580 accepts d 7 but rejects d 8.
        if (acc > (limit - (c - '0')) / 10) return false;
        acc = acc * 10 + (c - '0');
    }
    // Negating in unsigned arithmetic avoids the signed overflow that -acc would cause at 2^63.
    value = neg ? int64_t(0 - acc) : int64_t(acc);
    return true;
}

bool TryStrToInt(std::string_view s, int& value) {
    int64_t v;
    if (!TryStrToInt64(s, v)) return false;
    // Since TryStrToInt64 succeeded, '$', 'x' or 'X' can only be the hex prefix.
    bool hex = s.find('$') != std::string_view::npos || s.find('x') != std::string_view::npos ||
               s.find('X') != std::string_view::npos;
    if (hex) {
        // A hex value may use all 32 bits and is read as unsigned, so "$FFFFFFFF" gives -1 and
        // "-$80000000" gives INT_MIN. A decimal value must fit int.
        if (v > int64_t(std::numeric_limits<uint32_t>::max()) || v < std::numeric_limits<int32_t>::min())
            return false;
        value = int(uint32_t(v));
        return true;
    }
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
    value = int(v);
    return true;
}

int StrToInt(std::string_view s) {
    int v;
    if (!TryStrToInt(s, v)) throw EConvertError("'" + std::string(s) + "' is not a valid integer value");
    return v;
}

int StrToIntDef(std::string_view s, int def) {
    int v;
    return TryStrToInt(s, v) ? v : def;
}

// Each single quote is doubled inside the added quotes, so it's becomes 'it''s'.
std::string QuotedStr(std::string_view s) {
    std::string r = "'";
    for (char c : s) {
        r.push_back(c);
        if (c == '\'') r.push_back('\'');
    }
    r.push_back('\'');
    return r;
}

std::string StringReplace(std::string_view s, std::string_view oldPattern, std::string_view newPattern,
                          unsigned flags) {
    // With an empty pattern, i would never advance and rfReplaceAll would loop forever.
    if (oldPattern.empty()) return std::string(s);
    std::string r;
    size_t i = 0;
    const bool ignoreCase = flags & rfIgnoreCase;
    while (i < s.size()) {
        size_t p;
        if (ignoreCase) {
            // PosText counts from 1 within the remainder, so the result is moved back to an
            // absolute index in s.
            int64_t q = PosText(oldPattern, s.substr(i));
            p = q ? i + size_t(q - 1) : std::string_view::npos;
        } else {
            p = s.find(oldPattern, i);
        }
        if (p == std::string_view::npos) break;
        r.append(s.substr(i, p - i));
        r.append(newPattern);
        i = p + oldPattern.size();
        // Without rfReplaceAll only the first match is replaced, and the rest of s is appended
        // unchanged after the loop.
        if (!(flags & rfReplaceAll)) break;
    }
    r.append(s.substr(std::min(i, s.size())));
    return r;
}

// Each spec is % with an optional '-', width and .precision, then s, d, u, x or c, and it consumes
// the next argument. %% writes a percent sign. Too few arguments, a cut-off spec, an unknown
// conversion or a non-integer for d, u or x raises EConvertError. Extra arguments are ignored.
std::string Format(std::string_view fmt, std::initializer_list<FormatArg> args) {
    std::string out;
    auto arg = args.begin();
    size_t i = 0;
    while (i < fmt.size()) {
        char c = fmt[i++];
        if (c != '%') {
            out.push_back(c);
            continue;
        }
        if (i < fmt.size() && fmt[i] == '%') {
            out.push_back('%');
            ++i;
            continue;
        }
        bool left = false;
        if (i < fmt.size() && fmt[i] == '-') {
            left = true;
            ++i;
        }
        int width = 0;
        while (i < fmt.size() && IsAsciiDigit(static_cast<unsigned char>(fmt[i]))) width = width * 10 + (fmt[i++] - '0');
        int prec = -1;
        if (i < fmt.size() && fmt[i] == '.') {
            ++i;
            prec = 0;
            while (i < fmt.size() && IsAsciiDigit(static_cast<unsigned char>(fmt[i]))) prec = prec * 10 + (fmt[i++] - '0');
        }
        if (i >= fmt.size()) throw EConvertError("Format '" + std::string(fmt) + "' invalid or incompatible with argument");
        char conv = fmt[i++];
        if (arg == args.end()) throw EConvertError("Format '" + std::string(fmt) + "' invalid or incompatible with argument");
        const auto& v = arg->Value();
        ++arg;
        std::string piece;
        switch (conv) {
        case 's': case 'S':
            if (auto p = std::get_if<std::string>(&v)) piece = *p;
            else if (auto n = std::get_if<int64_t>(&v)) piece = std::to_string(*n);
            else piece = std::to_string(std::get<double>(v));
            // For s, precision truncates: "%.3s" of "abcdef" gives "abc".
            if (prec >= 0 && int(piece.size()) > prec) piece.resize(size_t(prec));
            break;
        case 'd': case 'D': case 'u': case 'U': case 'x': case 'X': {
            const int64_t* n = std::get_if<int64_t>(&v);
            if (!n) throw EConvertError("Format '" + std::string(fmt) + "' invalid or incompatible with argument");
            // Only d shows a sign. u and x print the unsigned 64-bit pattern, so "%u" of -1 gives
            // 18446744073709551615.
            bool neg = *n < 0 && (conv == 'd' || conv == 'D');
            // Subtracting in unsigned arithmetic gives the magnitude even for INT64_MIN.
            uint64_t mag = neg ? uint64_t(0) - uint64_t(*n) : uint64_t(*n);
            std::string digits = (conv == 'x' || conv == 'X') ? IntToHex(mag, 0) : std::to_string(mag);
            if (conv == 'x') digits = LowerCase(digits);
            while (prec > 0 && int(digits.size()) < prec) digits.insert(digits.begin(), '0');
            piece = (neg ? "-" : "") + digits;
            break;
        }
        case 'c': case 'C':
            if (auto p = std::get_if<std::string>(&v)) piece = p->substr(0, 1);
            else if (auto n = std::get_if<int64_t>(&v)) piece = std::string(1, char(*n));
            break;
        default:
            throw EConvertError("Format '" + std::string(fmt) + "' invalid or incompatible with argument");
        }
        // Width pads with spaces on the left, or on the right after '-', and never truncates.
        if (int(piece.size()) < width) {
            std::string pad(size_t(width) - piece.size(), ' ');
            piece = left ? piece + pad : pad + piece;
        }
        out += piece;
    }
    return out;
}

// Lead bytes outside C2..F4 are rejected, which covers stray continuation bytes and the overlong
// C0 and C1 leads. The remaining overlongs, surrogates and code points above 0x10FFFF are caught
// after decoding.
bool IsValidUtf8(std::string_view s) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(s.data());
    const unsigned char* e = p + s.size();
    while (p < e) {
        // Fast path over ASCII, eight bytes at a time.
        while (e - p >= 8) {
            uint64_t w;
            std::memcpy(&w, p, 8);
            // A set high bit anywhere in the word drops to the byte-wise path. The fast path
            // resumes after each multibyte sequence.
            if (w & 0x8080808080808080ull) break;
            p += 8;
        }
        if (p >= e) break;
        unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int n;
        uint32_t cp;
        if (c >= 0xC2 && c <= 0xDF) { n = 1; cp = c & 0x1F; }
        else if (c >= 0xE0 && c <= 0xEF) { n = 2; cp = c & 0x0F; }
        else if (c >= 0xF0 && c <= 0xF4) { n = 3; cp = c & 0x07; }
        else return false;
        // The n continuation bytes must all lie before e, so a sequence cut off at the end fails.
        if (e - p <= n) return false;
        for (int k = 1; k <= n; ++k) {
            if ((p[k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (p[k] & 0x3F);
        }
        // E0 80 80 decodes to 0, below 0x800, and is rejected as overlong. ED A0 80 decodes to
        // 0xD800, a surrogate.
        if ((n == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        p += n + 1;
    }
    return true;
}

// i must be below s.size() and is advanced past the sequence. If s ends mid-sequence, the loop
// stops at the end and gives the bits read so far.
uint32_t NextCodePoint(std::string_view s, size_t& i) {
    const unsigned char c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    const int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
    // The mask keeps the lead byte's payload (0x1F, 0x0F or 0x07). C3 A9 gives (0x03 << 6) | 0x29
    // = 0xE9.
    uint32_t cp = c & (0x3F >> more);
    for (int k = 0; k < more && i < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    return cp;
}

// The byte count is chosen by range: 0xE9 becomes 0xC0 | 3 and 0x80 | 0x29, that is C3 A9.
void AppendUtf8(std::string& s, uint32_t cp) {
    if (cp < 0x80) {
        s += char(cp);
    } else if (cp < 0x800) {
        s += char(0xC0 | (cp >> 6));
        s += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += char(0xE0 | (cp >> 12));
        s += char(0x80 | ((cp >> 6) & 0x3F));
        s += char(0x80 | (cp & 0x3F));
    } else {
        s += char(0xF0 | (cp >> 18));
        s += char(0x80 | ((cp >> 12) & 0x3F));
        s += char(0x80 | ((cp >> 6) & 0x3F));
        s += char(0x80 | (cp & 0x3F));
    }
}
