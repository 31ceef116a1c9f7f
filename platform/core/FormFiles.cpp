/*
 * Converts form data between a binary object stream, which starts with "TPF0" and tags each value
 * with a type byte, and an indented text form, and wraps that stream in a resource header or finds
 * it inside one. TBinaryToText walks the bytes through TBinaryInput, which checks every length
 * against the bytes left, and writes the text. TTextToBinary is a recursive-descent parser over a
 * one-token lookahead (Tok, filled by Next) that appends the binary stream to Out. Each public
 * entry point goes through Convert, which reads the rest of the stream, writes output only when
 * the conversion succeeds and moves the input to the end of the bytes it used. Both directions cap
 * nesting at kMaxDepth and format numbers in the C locale.
 */
#include "platform/core/FormFiles.h"

#include <locale.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/FileUtils.h"
#include "platform/core/ScopeExit.h"
#include "platform/core/SysUtils.h"

namespace {

// 10-byte floats go through long double; it must hold every one of them
// exactly (x87 extended on x86, quad precision elsewhere on Linux).
static_assert(std::numeric_limits<long double>::digits >= 64 &&
                  std::numeric_limits<long double>::max_exponent >= 16384,
              "long double cannot hold a 10-byte float");

// The binary object stream always begins with these four bytes: TTextToBinary::Run writes them,
// TBinaryToText::Run requires them, and IsBinaryFormStream looks for them.
constexpr std::string_view kSignature = "TPF0";
// Text output ends every line with CR LF. The text reader accepts CR, LF or CR LF (see SkipBreak).
constexpr std::string_view kBreak = "\r\n";
// Objects, lists and collections inside each other; far beyond any real form,
// low enough that hostile data cannot exhaust the stack.
constexpr int kMaxDepth = 256;
// Counted in characters, not bytes: a UTF-8 character of three bytes counts once, as
// TStringChars::Count does.
constexpr size_t kCharsPerLine = 64;  // characters of a long string on one text line
// Each byte becomes two hex digits, so a full line holds 64 hex digits.
constexpr size_t kBytesPerLine = 32;  // bytes of binary data on one text line
// The resource type written by ResourceHeader and required by FindResourceData in both resource
// formats.
constexpr uint16_t kRcData = 10;
// Written after the name in the 16-bit header. FindResourceData steps over these two bytes without
// checking them.
constexpr uint16_t kMemoryFlags = 0x1030;
// Readers of form files copy the resource name into a small fixed buffer,
// so the name written is cut as the class library cut it.
constexpr size_t kMaxResourceName = 63;
// The empty first entry of a 32-bit resource file.
constexpr unsigned char kEmptyResourceEntry[16] = {0, 0, 0, 0, 0x20, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0};

// ---------------------------------------------------------------- bytes

uint16_t Get16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }
// Little-endian: the bytes 01 02 03 04 give 0x04030201. The wider readers are built from the
// narrower ones.
uint32_t Get32(const unsigned char* p) { return uint32_t(Get16(p)) | (uint32_t(Get16(p + 2)) << 16); }
uint64_t Get64(const unsigned char* p) { return uint64_t(Get32(p)) | (uint64_t(Get32(p + 4)) << 32); }

// Low byte first, the mirror of Get16. Put32 and Put64 stack these calls the same way Get32 and
// Get64 do.
void Put16(std::string& s, uint16_t v) {
    s += char(v & 0xFF);
    s += char(v >> 8);
}
void Put32(std::string& s, uint32_t v) {
    Put16(s, uint16_t(v));
    Put16(s, uint16_t(v >> 16));
}
void Put64(std::string& s, uint64_t v) {
    Put32(s, uint32_t(v));
    Put32(s, uint32_t(v >> 32));
}

// ---------------------------------------------------------------- names

// Bytes of 128 and above count as letters, so names in UTF-8 pass.
bool IsIdentStart(unsigned char c) { return IsAsciiLetter(c) || c == '_' || c >= 0x80; }
// A digit may follow the first character but may not start an identifier: "a1" passes IsIdent,
// "1a" does not.
bool IsIdentChar(unsigned char c) { return IsIdentStart(c) || IsAsciiDigit(c); }

// An empty string is never an identifier, so callers that allow an empty name (an unnamed object)
// test for emptiness first.
bool IsIdent(std::string_view s) {
    if (s.empty() || !IsIdentStart(s[0])) return false;
    for (unsigned char c : s)
        if (!IsIdentChar(c)) return false;
    return true;
}

// "Font.Name", "Form1.DataSource1".
bool IsDottedIdent(std::string_view s) {
    // Each part between dots must be an identifier, so an empty part fails ("Font..Name", ".Name",
    // "Name."). Trace for "Font.Name": dot is 4, "Font" passes, the prefix is dropped, then find
    // gives npos, substr(0, npos) is "Name", which passes, and the loop returns true.
    for (;;) {
        const size_t dot = s.find('.');
        if (!IsIdent(s.substr(0, dot))) return false;
        if (dot == std::string_view::npos) return true;
        s.remove_prefix(dot + 1);
    }
}


// ---------------------------------------------------------------- floats

// Numbers in the text never depend on the user's locale.
locale_t CLocale() {
    // Made once and kept for the life of the process. The strto*_l calls below take it, so "." is
    // the decimal separator whatever the user's locale says.
    static const locale_t loc = ::newlocale(LC_ALL_MASK, "C", locale_t(0));
    return loc;
}

// A 10-byte float: 64-bit mantissa with an explicit integer bit, 15-bit
// exponent, sign. False for infinities, NaNs and the encodings no FPU
// produces (unnormals, pseudo-denormals): they have no text form that reads
// back to the same bytes.
bool DecodeExtended(const unsigned char* p, long double& value) {
    // Bytes 0 to 7 hold the mantissa and bytes 8 and 9 the sign bit with the biased exponent, all
    // little-endian.
    const uint64_t mantissa = Get64(p);
    const uint16_t signExp = Get16(p + 8);
    const int exponent = signExp & 0x7FFF;
    const bool integerBit = (mantissa >> 63) != 0;
    // An exponent of all ones is an infinity or NaN. Otherwise the explicit integer bit must be
    // set exactly when the exponent is nonzero; a set bit with a zero exponent is a
    // pseudo-denormal, and a clear bit with a nonzero exponent is an unnormal.
    if (exponent == 0x7FFF || integerBit != (exponent != 0)) return false;
    // A denormal (exponent 0) uses the same scale as exponent 1. The value is then mantissa ×
    // 2^scale. For 1.0 the mantissa is 2^63 and the exponent 16383, so the scale is −63 and the
    // value is 2^63 × 2^−63 = 1.
    const int scale = (exponent == 0 ? 1 : exponent) - 16383 - 63;
    // ldexp only scales, so no rounding occurs: the static_assert guarantees long double holds a
    // 64-bit mantissa and the full exponent range.
    value = std::ldexp(static_cast<long double>(mantissa), scale);
    if (signExp & 0x8000) value = -value;
    return true;
}

// The inverse of DecodeExtended: appends exactly 10 bytes, or nothing and false when the value's
// exponent does not fit the 15-bit field. Zero gives mantissa 0 and exponent 0, and signbit keeps
// −0 as negative.
bool EncodeExtended(long double value, std::string& out) {
    const bool negative = std::signbit(value);
    value = std::fabs(value);
    uint64_t mantissa = 0;
    int exponent = 0;
    if (value != 0) {
        int exp2 = 0;
        const long double fraction = std::frexp(value, &exp2);  // value = fraction * 2^exp2, fraction in [0.5, 1)
        // frexp returns value = fraction × 2^exp2 with the fraction in [0.5, 1), so the value is
        // (2 × fraction) × 2^(exp2−1), with its leading digit in [1, 2). For 1.0, frexp gives 0.5
        // and exp2 = 1, so the biased exponent is 16383.
        exponent = exp2 - 1 + 16383;
        if (exponent >= 0x7FFF) return false;
        if (exponent >= 1) {
            // Multiplying the fraction by 2^64 puts its leading 1 at bit 63, the explicit integer
            // bit DecodeExtended requires for a nonzero exponent: 0.5 × 2^64 = 2^63.
            mantissa = static_cast<uint64_t>(std::ldexp(fraction, 64));
        } else {
            exponent = 0;
            // Too small for a normal value: stored with exponent 0 and the same scale
            // DecodeExtended uses for denormals (1 − 16383 − 63 = −16445), so the mantissa is
            // value × 2^16445 with its integer bit clear.
            mantissa = static_cast<uint64_t>(std::ldexp(value, 16382 + 63));
        }
    }
    Put64(out, mantissa);
    Put16(out, uint16_t(exponent | (negative ? 0x8000 : 0)));
    return true;
}

// The shortest decimal digits that read back to the same value:
// ±D.DDD × 10^Exponent.
struct TDecimal {
    bool Negative = false;
    std::string Digits;
    int Exponent = 0;
};

// to_chars with only a format and no precision gives the shortest digits that read back as the
// same T, so float, double and long double each get their own shortest form. For 1.5 the text is
// "1.5e+00", which gives Digits "15" and Exponent 0.
template <class T>
TDecimal Shortest(T value) {
    char buf[128];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string_view s(buf, size_t(r.ptr - buf));
    TDecimal d;
    if (!s.empty() && s[0] == '-') {
        d.Negative = true;
        s.remove_prefix(1);
    }
    const size_t e = s.find('e');
    for (char c : s.substr(0, e))
        if (c != '.') d.Digits += c;
    if (e != std::string_view::npos) {
        std::string_view x = s.substr(e + 1);
        const bool negExp = !x.empty() && x[0] == '-';
        if (!x.empty() && (x[0] == '-' || x[0] == '+')) x.remove_prefix(1);
        // The sign has been stripped, so from_chars reads only the exponent's digits, and the sign
        // is applied afterwards.
        std::from_chars(x.data(), x.data() + x.size(), d.Exponent);
        if (negExp) d.Exponent = -d.Exponent;
    }
    return d;
}

// Plain notation with at least MinDecimals digits after the point while the
// exponent lies in [Low, High); "1.5E20" style outside.
std::string FloatText(const TDecimal& d, int low, int high, size_t minDecimals) {
    std::string r = d.Negative ? "-" : "";
    const std::string& digits = d.Digits;
    const int e = d.Exponent;
    if (e < low || e >= high) {
        r += digits[0];
        if (digits.size() > 1) r += "." + digits.substr(1);
        return r + "E" + IntToStr(e);
    }
    std::string whole, fraction;
    if (e >= 0) {
        const size_t wholeDigits = size_t(e) + 1;
        if (digits.size() > wholeDigits) {
            whole = digits.substr(0, wholeDigits);
            fraction = digits.substr(wholeDigits);
        } else {
            whole = digits + std::string(wholeDigits - digits.size(), '0');
        }
    } else {
        whole = "0";
        // A negative exponent e means −e − 1 zeros between the point and the first digit: e = −2
        // gives a single zero.
        fraction = std::string(size_t(-e - 1), '0') + digits;
    }
    if (fraction.size() < minDecimals) fraction.append(minDecimals - fraction.size(), '0');
    r += whole;
    if (!fraction.empty()) r += "." + fraction;
    return r;
}

// Decimal digits to a 64-bit integer; false when out of range.
bool DigitsToInt64(std::string_view digits, bool negative, int64_t& value) {
    // A negative number may reach 2^63, so "-9223372036854775808" parses. The test v > (limit − d)
    // / 10 catches v × 10 + d > limit before it can wrap. For "9223372036854775808" the last step
    // has v = 922337203685477580 and d = 8, and (limit − 8) / 10 = 922337203685477579, so it
    // fails.
    const uint64_t limit = negative ? uint64_t(1) << 63 : (uint64_t(1) << 63) - 1;
    uint64_t v = 0;
    for (char c : digits) {
        // Callers pass only ASCII digits, so d is 0 to 9 and limit − d cannot wrap.
        const unsigned d = unsigned(c - '0');
        if (v > (limit - d) / 10) return false;
        v = v * 10 + d;
    }
    // Negation is done in unsigned arithmetic, so v = 2^63 becomes INT64_MIN without signed
    // overflow.
    value = negative ? int64_t(0 - v) : int64_t(v);
    return true;
}

// ---------------------------------------------------------------- binary input

[[noreturn]] void BadFormat(const std::string& why, size_t offset) {
    // Offset is counted from the start of the whole input, since TBinaryInput::Fail adds its base.
    throw EReadError("Invalid stream format (" + why + " at offset " + IntToStr(int64_t(offset)) + ")");
}

// Reads the binary stream with every length checked against the bytes left
// before anything is taken or allocated.
class TBinaryInput {
public:
    // Base is where Data starts within the whole input (the resource data's offset for resource
    // files, 0 otherwise), so errors report offsets in the file.
    TBinaryInput(std::string_view data, size_t base) : FData(data), FBase(base) {}

    size_t Pos() const { return FPos; }
    size_t Left() const { return FData.size() - FPos; }

    [[noreturn]] void Fail(const std::string& why, size_t at) const { BadFormat(why, FBase + at); }

    const unsigned char* Take(size_t n) {
        // The check comes before the position moves, so FPos never passes the end. The error names
        // the end of the data as its offset.
        if (n > Left()) Fail("the data ends early", FData.size());
        const auto* p = reinterpret_cast<const unsigned char*>(FData.data()) + FPos;
        FPos += n;
        return p;
    }
    std::string_view TakeView(size_t n) { return {reinterpret_cast<const char*>(Take(n)), n}; }
    unsigned char Peek() {
        if (Left() == 0) Fail("the data ends early", FData.size());
        return static_cast<unsigned char>(FData[FPos]);
    }
    unsigned char Byte() { return *Take(1); }
    // One length byte, then up to 255 bytes.
    std::string_view ShortString() { return TakeView(Byte()); }

    // A 32-bit count of items of Unit bytes each.
    size_t Count(size_t unit) {
        const size_t at = FPos;
        // Read as signed, so a count with the top bit set is negative and refused. The product is
        // formed in 64 bits so it cannot wrap, and the whole length is checked before any Take or
        // allocation. The error reports where the count starts.
        const int32_t n = int32_t(Get32(Take(4)));
        if (n < 0 || uint64_t(n) * unit > Left())
            Fail("a length of " + IntToStr(n) + " that runs past the end of the data", at);
        return size_t(n);
    }

    // The integer of a child position or collection item index.
    int32_t SmallInteger() {
        const size_t at = FPos;
        // Only the 8-, 16- and 32-bit integer types are accepted here.
        // TTextToBinary::BracketedInteger keeps its values within 32 bits to match.
        switch (Byte()) {
            case vaInt8: return int8_t(Byte());
            case vaInt16: return int16_t(Get16(Take(2)));
            case vaInt32: return int32_t(Get32(Take(4)));
            default: Fail("an integer expected", at);
        }
    }

private:
    std::string_view FData;
    size_t FBase;
    size_t FPos = 0;
};

// ---------------------------------------------------------------- binary to text

enum class TStringKind { Bytes, Wide, Utf8 };

// The characters of a string value one by one: their code and, for UTF-8,
// the bytes that spell them.
struct TStringChars {
    TStringKind Kind;
    std::string_view Data;
    size_t Pos = 0;

    // Returns false once Data is used up. Wide data always has an even length (Count(2) × 2 at the
    // caller), so a 2-byte read never runs short. Raw is every byte the step consumed, so a UTF-8
    // character's raw bytes are its whole sequence.
    bool Next(uint32_t& code, std::string_view& raw) {
        if (Pos >= Data.size()) return false;
        const size_t start = Pos;
        switch (Kind) {
            case TStringKind::Bytes: code = static_cast<unsigned char>(Data[Pos++]); break;
            case TStringKind::Wide:
                code = Get16(reinterpret_cast<const unsigned char*>(Data.data()) + Pos);
                Pos += 2;
                break;
            case TStringKind::Utf8: code = NextCodePoint(Data, Pos); break;
        }
        raw = Data.substr(start, Pos - start);
        return true;
    }

    // For UTF-8, counts the bytes that are not continuation bytes (10xxxxxx), which equals the
    // character count for text that passed IsValidUtf8: "é" as C3 A9 counts 1.
    size_t Count() const {
        switch (Kind) {
            case TStringKind::Bytes: return Data.size();
            case TStringKind::Wide: return Data.size() / 2;
            case TStringKind::Utf8: break;
        }
        size_t n = 0;
        for (unsigned char c : Data) n += (c & 0xC0) != 0x80;
        return n;
    }
};

// Turns a binary object stream into text, one object per "object … end" block with two spaces of
// indentation per level. Out collects the text and In supplies the bytes.
class TBinaryToText {
public:
    explicit TBinaryToText(TBinaryInput& in) : In(in) {}

    // Reads exactly one root object after the signature. Bytes after its closing zero are left
    // unread, and callers take In.Pos() as the amount consumed.
    std::string Run() {
        if (In.Left() < kSignature.size() || In.TakeView(kSignature.size()) != kSignature)
            throw EReadError("Invalid stream format (the form data does not start with \"TPF0\")");
        Object(0, 0);
        Out += kBreak;
        return std::move(Out);
    }

private:
    TBinaryInput& In;
    std::string Out;

    void NewLine(int level) {
        Out += kBreak;
        Out.append(size_t(level) * 2, ' ');
    }

    // Depth counts nested objects and values together, so deep lists inside deep objects also stop
    // at kMaxDepth.
    void CheckDepth(int depth) {
        if (depth > kMaxDepth) In.Fail("objects or values nested too deep", In.Pos());
    }

    void Object(int level, int depth) {
        CheckDepth(depth);
        const size_t at = In.Pos();
        unsigned flags = 0;
        // A first byte whose high nibble is all ones is a flag prefix, and only its low nibble
        // carries flags. Any other byte is the class name's length, which is why the writer
        // (TTextToBinary::Object) adds a prefix for class names of 240 bytes or more.
        if ((In.Peek() & 0xF0) == 0xF0) {
            flags = In.Byte() & 0x0F;
            if (flags & ~unsigned(ffInherited | ffChildPos | ffInline)) In.Fail("unknown object flags", at);
        }
        std::string position;
        // The position comes before the class name, in the order TTextToBinary::Object writes
        // them.
        if (flags & ffChildPos) position = IntToStr(In.SmallInteger());
        const size_t classAt = In.Pos();
        const std::string_view className = In.ShortString();
        if (!IsIdent(className)) In.Fail("an invalid class name", classAt);
        const size_t nameAt = In.Pos();
        const std::string_view name = In.ShortString();
        // The class name must be an identifier; the object name may be empty, for an unnamed
        // object.
        if (!name.empty() && !IsIdent(name)) In.Fail("an invalid object name", nameAt);

        // An inline frame inside an inherited form carries both flags, and
        // the text says both, so that it reads back as it came.
        Out += (flags & ffInherited) ? ((flags & ffInline) ? "inherited inline " : "inherited ")
               : (flags & ffInline)  ? "inline "
                                     : "object ";
        if (!name.empty()) {
            Out += name;
            Out += ": ";
        }
        Out += className;
        // Gives lines such as "inherited Button1: TButton [2]".
        if (flags & ffChildPos) Out += " [" + position + "]";

        // The property list ends at an empty name. After it come child objects until a zero byte,
        // which In.Byte() then consumes.
        Properties(level + 1, depth);
        // Peek rather than Byte, so that the child's own first byte stays in place for Object.
        while (In.Peek() != 0) {
            NewLine(level + 1);
            Object(level + 1, depth + 1);
        }
        In.Byte();
        NewLine(level);
        Out += "end";
    }

    void Properties(int level, int depth) {
        for (;;) {
            const size_t at = In.Pos();
            const std::string_view name = In.ShortString();
            if (name.empty()) return;
            if (!IsDottedIdent(name)) In.Fail("an invalid property name", at);
            NewLine(level);
            Out += name;
            Out += " = ";
            // Values get depth + 1 from the property's object, so values count toward the same
            // nesting cap.
            Value(level, false, depth + 1);
        }
    }

    // Level is the indentation of the line the value starts on; AtLineStart
    // tells a list item (alone on its line) from a property's value.
    void Value(int level, bool atLineStart, int depth) {
        CheckDepth(depth);
        const size_t at = In.Pos();
        const unsigned char type = In.Byte();
        switch (type) {
            case vaNull: Out += "Null"; break;
            case vaFalse: Out += "False"; break;
            case vaTrue: Out += "True"; break;
            case vaNil: Out += "nil"; break;
            case vaInt8: Out += IntToStr(int8_t(In.Byte())); break;
            case vaInt16: Out += IntToStr(int16_t(Get16(In.Take(2)))); break;
            case vaInt32: Out += IntToStr(int32_t(Get32(In.Take(4)))); break;
            case vaInt64: Out += IntToStr(int64_t(Get64(In.Take(8)))); break;
            case vaExtended: {
                long double v = 0;
                if (!DecodeExtended(In.Take(10), v)) In.Fail("an invalid floating point value", at);
                // As the class library printed them: 18 decimals.
                Out += FloatText(Shortest(v), -5, 18, 18);
                break;
            }
            case vaSingle: {
                const float v = std::bit_cast<float>(Get32(In.Take(4)));
                if (!std::isfinite(v)) In.Fail("an invalid floating point value", at);
                // The shortest digits of the float itself, then "s": 1.5f becomes "1.5s", and
                // 1e20f becomes "1E20s" because exponents from 15 up take the exponent form.
                Out += FloatText(Shortest(v), -5, 15, 0) + "s";
                break;
            }
            case vaDate: {
                const double v = std::bit_cast<double>(Get64(In.Take(8)));
                if (!std::isfinite(v)) In.Fail("an invalid floating point value", at);
                // Dates are doubles written like singles but with the suffix "d", which
                // TTextToBinary::Number recognises.
                Out += FloatText(Shortest(v), -5, 15, 0) + "d";
                break;
            }
            case vaCurrency:
                // The stored integer (the amount times 10,000) is exact in any size.
                Out += IntToStr(int64_t(Get64(In.Take(8)))) + "c";
                break;
            case vaString: String(TStringKind::Bytes, In.ShortString(), level, atLineStart); break;
            case vaLString: String(TStringKind::Bytes, In.TakeView(In.Count(1)), level, atLineStart); break;
            // Count(2) checks the count of 2-byte units against the bytes left, and the view takes
            // twice as many bytes.
            case vaWString: String(TStringKind::Wide, In.TakeView(In.Count(2) * 2), level, atLineStart); break;
            case vaUTF8String: {
                const std::string_view s = In.TakeView(In.Count(1));
                // Validation here lets TStringChars decode and count characters without meeting a
                // malformed sequence.
                if (!IsValidUtf8(s)) In.Fail("invalid UTF-8 text", at);
                String(TStringKind::Utf8, s, level, atLineStart);
                break;
            }
            case vaIdent: {
                const std::string_view s = In.ShortString();
                if (!IsDottedIdent(s)) In.Fail("an invalid identifier", at);
                Out += s;
                break;
            }
            case vaBinary: {
                // Each run of 32 bytes starts a new line one level deeper, and "}" follows the
                // last hex digit directly. An empty value prints as "{}".
                const size_t n = In.Count(1);
                const unsigned char* p = In.Take(n);
                static const char hex[] = "0123456789ABCDEF";
                Out += '{';
                for (size_t i = 0; i < n; ++i) {
                    if (i % kBytesPerLine == 0) NewLine(level + 1);
                    Out += hex[p[i] >> 4];
                    Out += hex[p[i] & 15];
                }
                Out += '}';
                break;
            }
            case vaSet: {
                Out += '[';
                // Elements end at an empty name, giving "[a, b]", or "[]" for an empty set.
                // Elements must be plain identifiers, not dotted ones.
                for (bool first = true;; first = false) {
                    const size_t elementAt = In.Pos();
                    const std::string_view s = In.ShortString();
                    if (s.empty()) break;
                    if (!IsIdent(s)) In.Fail("an invalid set element", elementAt);
                    if (!first) Out += ", ";
                    Out += s;
                }
                Out += ']';
                break;
            }
            case vaList:
                Out += '(';
                // Each item goes alone on its own line one level deeper, with AtLineStart set so
                // long strings start on that same line. The terminating byte is consumed after the
                // loop.
                while (In.Peek() != vaNull) {
                    NewLine(level + 1);
                    Value(level + 1, true, depth + 1);
                }
                In.Byte();
                Out += ')';
                break;
            case vaCollection:
                Out += '<';
                // Each item may start with an integer index. Peek looks at the type byte without
                // consuming it, so that SmallInteger can read the whole value.
                while (In.Peek() != vaNull) {
                    NewLine(level + 1);
                    Out += "item";
                    const unsigned char next = In.Peek();
                    if (next == vaInt8 || next == vaInt16 || next == vaInt32)
                        Out += " [" + IntToStr(In.SmallInteger()) + "]";
                    const size_t itemAt = In.Pos();
                    // After the optional index the item must be a list of properties, ended like
                    // an object's properties by an empty name.
                    if (In.Byte() != vaList) In.Fail("a collection item expected", itemAt);
                    Properties(level + 2, depth + 1);
                    NewLine(level + 1);
                    Out += "end";
                }
                In.Byte();
                Out += '>';
                break;
            default: In.Fail("an unknown value type " + IntToStr(type), at);
        }
    }

    // Printable ASCII stands between quotes; every other code is written as
    // #n, except that the characters of a UTF-8 string above 127 stay as
    // they are (that is what marks the string as UTF-8 in the text). Long
    // strings go on lines of their own, joined with "+".
    void String(TStringKind kind, std::string_view data, int level, bool atLineStart) {
        TStringChars chars{kind, data};
        const size_t count = chars.Count();
        if (count <= kCharsPerLine) {
            Chunk(chars, count);
            return;
        }
        for (size_t done = 0; done < count; done += kCharsPerLine) {
            if (done > 0) Out += " +";
            if (done > 0 || !atLineStart) NewLine(atLineStart ? level : level + 1);
            Chunk(chars, kCharsPerLine);
        }
    }

    // Switches between quoted runs and #n codes, so "A", a tab and "B" come out as 'A'#9'B'. An
    // apostrophe is doubled inside quotes, and a chunk with no characters writes ''.
    void Chunk(TStringChars& chars, size_t limit) {
        bool quoted = false, any = false;
        uint32_t code = 0;
        std::string_view raw;
        for (size_t n = 0; n < limit && chars.Next(code, raw); ++n) {
            any = true;
            // In byte and wide strings every code from 127 up, and every control code, becomes #n,
            // so a wide "é" is written #233. Only UTF-8 strings keep characters of 128 and above
            // as their raw bytes.
            const bool literal = (code >= 32 && code <= 126) || (chars.Kind == TStringKind::Utf8 && code >= 128);
            if (literal) {
                if (!quoted) Out += '\'';
                quoted = true;
                if (code == '\'') Out += "''";
                else if (code < 128) Out += char(code);
                else Out += raw;
            } else {
                if (quoted) Out += '\'';
                quoted = false;
                Out += '#';
                Out += IntToStr(code);
            }
        }
        if (quoted || !any) Out += any ? "'" : "''";
    }
};

// ---------------------------------------------------------------- text to binary

// A string value of the text as read: raw bytes between quotes carry
// kRawByte, #n codes do not.
constexpr uint32_t kRawByte = 0x80000000u;

// Parses the text form and writes the binary object stream into Out. Tok always holds the next
// unconsumed token, and FPos and FLine are the scanner's position just after it.
class TTextToBinary {
public:
    explicit TTextToBinary(std::string_view text) : FText(text) {
        // The mark is skipped before the first token, and line numbers are not affected.
        if (FText.substr(0, 3) == "\xEF\xBB\xBF") FPos = 3;  // a UTF-8 byte-order mark
    }

    // Next loads the first token before parsing starts. The root object's class name goes back
    // through RootClass, which ObjectTextToResource needs for the resource header.
    std::string Run(std::string& rootClass) {
        Next();
        Out = kSignature;
        Object(0, &rootClass);
        if (Tok.Kind != tkEnd) Error("Text after the final 'end'");
        return std::move(Out);
    }

private:
    enum TKind { tkEnd, tkSymbol, tkInteger, tkFloat, tkString, tkChar };
    struct TToken {
        TKind Kind = tkEnd;
        int Line = 1;
        // For a number, Text keeps its leading "-", which Float hands to the strto* functions.
        std::string Text;  // symbol; number without its suffix
        char Char = 0;
        int64_t Integer = 0;
        char Suffix = 0;  // 's', 'c', 'd' after a number, else 0
        std::vector<uint32_t> Codes;
    };

    std::string_view FText;
    size_t FPos = 0;
    int FLine = 1;
    TToken Tok;
    std::string Out;

    [[noreturn]] void ErrorAt(int line, const std::string& message) const {
        throw EParserError("Line " + IntToStr(line) + ": " + message);
    }
    [[noreturn]] void Error(const std::string& message) const { ErrorAt(Tok.Line, message); }

    // Gives −1 past the end, so scanning loops stop without separate bounds checks. Bytes come
    // back as 0 to 255.
    int At(size_t i) const { return i < FText.size() ? static_cast<unsigned char>(FText[i]) : -1; }

    // Steps over a line end at FPos (CR, LF or CR LF); false when none is there.
    bool SkipBreak() {
        if (At(FPos) == '\r') {
            FPos += At(FPos + 1) == '\n' ? 2 : 1;
        } else if (At(FPos) == '\n') {
            ++FPos;
        } else {
            return false;
        }
        ++FLine;
        return true;
    }

    void SkipBlanks() {
        for (;;) {
            const int c = At(FPos);
            if (c == ' ' || c == '\t' || c == '\f' || c == '\v') ++FPos;
            else if (!SkipBreak()) return;
        }
    }

    // Tok.Line is the line the token starts on, which error messages use. A lone "-" is no number
    // and not in the punctuation set, so it fails as an invalid character.
    void Next() {
        SkipBlanks();
        Tok = TToken();
        Tok.Line = FLine;
        const int c = At(FPos);
        if (c < 0) return;
        if (IsIdentStart(static_cast<unsigned char>(c))) {
            const size_t start = FPos;
            while (At(FPos) >= 0 && IsIdentChar(static_cast<unsigned char>(At(FPos)))) ++FPos;
            Tok.Kind = tkSymbol;
            Tok.Text = FText.substr(start, FPos - start);
        } else if (IsAsciiDigit(c) || c == '$' || (c == '-' && (IsAsciiDigit(At(FPos + 1)) || At(FPos + 1) == '$'))) {
            Number();
        } else if (c == '\'' || c == '#') {
            StringToken();
        } else if (std::string_view("=:[](){}<>,.+").find(char(c)) != std::string_view::npos) {
            Tok.Kind = tkChar;
            Tok.Char = char(c);
            ++FPos;
        } else {
            Error("Invalid character #" + IntToStr(c));
        }
    }

    static int HexValue(int c) {
        if (IsAsciiDigit(c)) return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // Hex keeps the 64-bit pattern: "$FF" is 255, "$FFFFFFFFFFFFFFFF" is −1, and "-$1" is 0 − 1
    // taken as signed, also −1. More than 16 hex digits would lose bits, so that fails.
    void Number() {
        const size_t start = FPos;
        const bool negative = At(FPos) == '-';
        if (negative) ++FPos;
        if (At(FPos) == '$') {
            ++FPos;
            uint64_t v = 0;
            int digits = 0;
            for (; HexValue(At(FPos)) >= 0; ++FPos, ++digits) v = (v << 4) | uint64_t(HexValue(At(FPos)));
            // A number may not run into letters: "$" alone, "12ab" and "$1G" fail.
            if (digits == 0 || (At(FPos) >= 0 && IsIdentChar(static_cast<unsigned char>(At(FPos)))))
                Error("Invalid number");
            if (digits > 16) Error("Integer out of range");
            Tok.Kind = tkInteger;
            Tok.Integer = int64_t(negative ? 0 - v : v);
            return;
        }
        const size_t digitsStart = FPos;
        while (IsAsciiDigit(At(FPos))) ++FPos;
        const size_t digitsEnd = FPos;
        bool isFloat = false;
        // A point counts only with a digit after it, so in "1." the point is left as a separate
        // token.
        if (At(FPos) == '.' && IsAsciiDigit(At(FPos + 1))) {
            isFloat = true;
            ++FPos;
            while (IsAsciiDigit(At(FPos))) ++FPos;
        }
        if ((At(FPos) == 'e' || At(FPos) == 'E') &&
            (IsAsciiDigit(At(FPos + 1)) ||
             ((At(FPos + 1) == '+' || At(FPos + 1) == '-') && IsAsciiDigit(At(FPos + 2))))) {
            isFloat = true;
            FPos += 2;
            while (IsAsciiDigit(At(FPos))) ++FPos;
        }
        Tok.Text = FText.substr(start, FPos - start);
        // The suffix is case-insensitive and is taken only when no identifier character follows
        // it. In "1.5sx" the "s" is not a suffix, and the check below then fails the number.
        const int s = At(FPos) >= 0 ? LoCase(char(At(FPos))) : 0;
        if ((s == 's' || s == 'c' || s == 'd') &&
            !(At(FPos + 1) >= 0 && IsIdentChar(static_cast<unsigned char>(At(FPos + 1))))) {
            Tok.Suffix = char(s);
            ++FPos;
        }
        if (At(FPos) >= 0 && IsIdentChar(static_cast<unsigned char>(At(FPos)))) Error("Invalid number");
        // A suffix makes a float even without a point: "2d" is a date. For "123c", Integer is kept
        // exactly, so the currency skips strtold.
        if (isFloat || Tok.Suffix) {
            Tok.Kind = tkFloat;
            // A currency written as its stored integer stays exact.
            if (!isFloat && !DigitsToInt64(FText.substr(digitsStart, digitsEnd - digitsStart), negative, Tok.Integer))
                Error("Integer out of range");
            return;
        }
        if (!DigitsToInt64(FText.substr(digitsStart, digitsEnd - digitsStart), negative, Tok.Integer))
            Error("Integer out of range");
        Tok.Kind = tkInteger;
    }

    // Quoted parts and #n codes written next to each other make one string.
    void StringToken() {
        Tok.Kind = tkString;
        for (;;) {
            if (At(FPos) == '\'') {
                ++FPos;
                for (;;) {
                    const int c = At(FPos);
                    if (c < 0 || c == '\r' || c == '\n') Error("Unterminated string");
                    ++FPos;
                    if (c == '\'') {
                        if (At(FPos) != '\'') break;
                        ++FPos;
                    }
                    // Each byte is kept apart with the raw mark, so a multibyte UTF-8 character
                    // gives several codes.
                    Tok.Codes.push_back(kRawByte | uint32_t(c));
                }
            } else if (At(FPos) == '#') {
                ++FPos;
                uint32_t v = 0;
                int digits = 0;
                const bool hex = At(FPos) == '$';
                if (hex) ++FPos;
                for (;; ++FPos, ++digits) {
                    const int d = hex ? HexValue(At(FPos)) : (IsAsciiDigit(At(FPos)) ? At(FPos) - '0' : -1);
                    if (d < 0) break;
                    v = v * (hex ? 16 : 10) + uint32_t(d);
                    // Checked at every digit, so the value cannot overflow: "#65536" and "#$10000"
                    // fail, and codes range from 0 to 0xFFFF.
                    if (v > 0xFFFF) Error("Invalid character code");
                }
                if (digits == 0) Error("Invalid character code");
                Tok.Codes.push_back(v);
            } else {
                return;
            }
        }
    }

    // Keywords and value names compare case-insensitively through SameText.
    bool IsSymbol(std::string_view s) const { return Tok.Kind == tkSymbol && SameText(Tok.Text, s); }
    bool IsChar(char c) const { return Tok.Kind == tkChar && Tok.Char == c; }

    void Expect(char c) {
        if (!IsChar(c)) Error(std::string("'") + c + "' expected");
        Next();
    }

    std::string Ident() {
        if (Tok.Kind != tkSymbol) Error("Identifier expected");
        std::string s = std::move(Tok.Text);
        Next();
        return s;
    }

    std::string DottedIdent() {
        std::string s = Ident();
        while (IsChar('.')) {
            Next();
            s += '.';
            s += Ident();
        }
        return s;
    }

    // Names longer than 255 bytes cannot be stored behind a one-byte length, so they fail.
    void ShortString(std::string_view s) {
        if (s.size() > 255) Error("Identifier too long");
        Out += char(s.size());
        Out += s;
    }

    // The smallest type that holds the value: 100 is vaInt8, 200 is vaInt16 (C8 00), −129 is
    // vaInt16, and 2^31 is vaInt64.
    void Integer(int64_t v) {
        if (v >= -128 && v <= 127) {
            Out += char(vaInt8);
            Out += char(int8_t(v));
        } else if (v >= -32768 && v <= 32767) {
            Out += char(vaInt16);
            Put16(Out, uint16_t(v));
        } else if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) {
            Out += char(vaInt32);
            Put32(Out, uint32_t(v));
        } else {
            Out += char(vaInt64);
            Put64(Out, uint64_t(v));
        }
    }

    // A child position or item index: "[n]".
    int64_t BracketedInteger() {
        Expect('[');
        if (Tok.Kind != tkInteger) Error("Integer expected");
        const int64_t v = Tok.Integer;
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
            Error("Integer out of range");
        Next();
        Expect(']');
        return v;
    }

    // A property name, not a child: "inline = 1" is a property.
    bool StartsObject() {
        if (!IsSymbol("object") && !IsSymbol("inherited") && !IsSymbol("inline")) return false;
        const size_t pos = FPos;
        const int line = FLine;
        TToken saved = Tok;
        Next();
        const bool object = !IsChar('=') && !IsChar('.');
        FPos = pos;
        FLine = line;
        Tok = std::move(saved);
        return object;
    }

    void CheckDepth(int depth) const {
        if (depth > kMaxDepth) Error("Objects or values nested too deep");
    }

    // "inherited inline" is one object with both flags when a name or a
    // class follows on the same line; otherwise "inline" is the object's
    // name ("inherited inline: T") or its class ("inherited inline", its
    // properties on the lines below).
    bool InlineAfterInherited() {
        if (!IsSymbol("inline")) return false;
        const size_t pos = FPos;
        const int line = FLine;
        TToken saved = Tok;
        Next();
        const bool both = Tok.Kind == tkSymbol && Tok.Line == saved.Line;
        FPos = pos;
        FLine = line;
        Tok = std::move(saved);
        return both;
    }

    void Object(int depth, std::string* rootClass) {
        CheckDepth(depth);
        unsigned flags = 0;
        if (IsSymbol("inherited")) flags = ffInherited;
        else if (IsSymbol("inline")) flags = ffInline;
        else if (!IsSymbol("object")) Error("'object' expected");
        Next();
        if (flags == ffInherited && InlineAfterInherited()) {
            flags |= ffInline;
            Next();
        }
        // "Name: Class" or plain "Class": the first identifier is the class unless a ":" follows
        // it.
        std::string name, className = Ident();
        if (IsChar(':')) {
            Next();
            name = std::move(className);
            className = Ident();
        }
        int64_t position = 0;
        if (IsChar('[')) {
            position = BracketedInteger();
            flags |= ffChildPos;
        }
        // A class name of 240 bytes or more would read as a prefix byte.
        if (flags != 0 || className.size() >= 0xF0) Out += char(0xF0 | flags);
        if (flags & ffChildPos) Integer(position);
        ShortString(className);
        ShortString(name);
        // Only the root call passes RootClass, so the name reported is the outermost class.
        if (rootClass) *rootClass = className;

        while (!IsSymbol("end") && !StartsObject()) Property(depth);
        // The zero byte that ends the property list. The one at 941 ends the children, and Next
        // then steps past "end".
        Out += '\0';
        while (!IsSymbol("end")) {
            if (!StartsObject()) Error("'end' expected");
            Object(depth + 1, nullptr);
        }
        Out += '\0';
        Next();
    }

    // The name is written only after "=" has been checked, so a missing "=" fails before anything
    // is written for the property.
    void Property(int depth) {
        if (Tok.Kind == tkEnd) Error("'end' expected");
        const std::string name = DottedIdent();
        Expect('=');
        ShortString(name);
        Value(depth + 1);
    }

    void Value(int depth) {
        CheckDepth(depth);
        switch (Tok.Kind) {
            case tkInteger:
                Integer(Tok.Integer);
                Next();
                return;
            case tkFloat:
                Float();
                Next();
                return;
            case tkString: {
                // Parts joined with "+" across lines form one value: 'a' + #13 + 'b' gives a
                // single string of three codes.
                std::vector<uint32_t> codes = std::move(Tok.Codes);
                Next();
                while (IsChar('+')) {
                    Next();
                    if (Tok.Kind != tkString) Error("String expected");
                    codes.insert(codes.end(), Tok.Codes.begin(), Tok.Codes.end());
                    Next();
                }
                String(codes);
                return;
            }
            case tkSymbol: {
                const std::string s = DottedIdent();
                // True, False, nil and Null get their own value types, in any case. Any other
                // identifier, dotted or not, is written as vaIdent.
                if (SameText(s, "False")) Out += char(vaFalse);
                else if (SameText(s, "True")) Out += char(vaTrue);
                else if (SameText(s, "nil")) Out += char(vaNil);
                else if (SameText(s, "Null")) Out += char(vaNull);
                else {
                    Out += char(vaIdent);
                    ShortString(s);
                }
                return;
            }
            case tkChar: break;
            case tkEnd: Error("Property value expected");
        }
        switch (Tok.Char) {
            case '[':
                Next();
                // Elements go out as short strings ended by a zero byte, the format TBinaryToText
                // reads for vaSet.
                Out += char(vaSet);
                if (!IsChar(']')) {
                    ShortString(Ident());
                    while (IsChar(',')) {
                        Next();
                        ShortString(Ident());
                    }
                }
                Expect(']');
                Out += '\0';
                return;
            case '(':
                Next();
                Out += char(vaList);
                while (!IsChar(')')) {
                    if (Tok.Kind == tkEnd) Error("')' expected");
                    Value(depth + 1);
                }
                Next();
                Out += '\0';
                return;
            case '{': Binary(); return;
            case '<':
                Next();
                Out += char(vaCollection);
                while (!IsChar('>')) {
                    if (Tok.Kind == tkEnd) Error("'>' expected");
                    if (!IsSymbol("item")) Error("'item' expected");
                    Next();
                    // The optional index is written before the vaList byte, in the order
                    // TBinaryToText expects.
                    if (IsChar('[')) Integer(BracketedInteger());
                    Out += char(vaList);
                    while (!IsSymbol("end")) Property(depth + 1);
                    Next();
                    Out += '\0';
                }
                Next();
                Out += '\0';
                return;
            default: Error("Property value expected");
        }
    }

    // Read straight from the text: the hex digits of "{...}" are no tokens.
    void Binary() {
        Out += char(vaBinary);
        const size_t lengthAt = Out.size();
        Put32(Out, 0);
        int high = -1;
        for (;;) {
            SkipBlanks();
            const int c = At(FPos);
            if (c < 0) ErrorAt(FLine, "'}' expected");
            ++FPos;
            if (c == '}') break;
            const int v = HexValue(c);
            if (v < 0) ErrorAt(FLine, "Invalid binary value");
            if (high < 0) {
                high = v;
            } else {
                Out += char(high * 16 + v);
                high = -1;
            }
        }
        if (high >= 0) ErrorAt(FLine, "Invalid binary value (odd number of hex digits)");
        // The bytes written after the 4-byte placeholder.
        const size_t length = Out.size() - lengthAt - 4;
        if (length > size_t(std::numeric_limits<int32_t>::max())) Error("Binary value too long");
        std::string patched;
        Put32(patched, uint32_t(length));
        Out.replace(lengthAt, 4, patched);
        // FPos stands after "}", so Next loads the token that follows the value.
        Next();
    }

    // Text includes any leading "-". Overflow shows up as an infinity, so "1e39s" fails.
    void Float() {
        const std::string& text = Tok.Text;
        char* end = nullptr;
        switch (Tok.Suffix) {
            case 's': {
                const float v = ::strtof_l(text.c_str(), &end, CLocale());
                if (!std::isfinite(v)) Error("Floating point value out of range");
                Out += char(vaSingle);
                Put32(Out, std::bit_cast<uint32_t>(v));
                return;
            }
            case 'd': {
                const double v = ::strtod_l(text.c_str(), &end, CLocale());
                if (!std::isfinite(v)) Error("Floating point value out of range");
                Out += char(vaDate);
                Put64(Out, std::bit_cast<uint64_t>(v));
                return;
            }
            case 'c': {
                int64_t raw = Tok.Integer;
                if (text.find_first_of(".eE") != std::string::npos) {
                    // Only currency written with a point or an exponent goes through strtold. rint
                    // rounds in the current rounding mode (to nearest, ties to even, by default),
                    // so "1.5c" stores 2 and "2.5c" stores 2. The magnitude must stay below 2^63.
                    const long double v = std::rint(::strtold_l(text.c_str(), &end, CLocale()));
                    if (!(std::fabs(v) < 0x1p63L)) Error("Currency value out of range");
                    raw = int64_t(v);
                }
                Out += char(vaCurrency);
                Put64(Out, uint64_t(raw));
                return;
            }
            default: {
                // Without a suffix the value becomes a 10-byte float. "1e5000" overflows long
                // double to an infinity and is refused.
                const long double v = ::strtold_l(text.c_str(), &end, CLocale());
                Out += char(vaExtended);
                if (!std::isfinite(v) || !EncodeExtended(v, Out)) Error("Floating point value out of range");
                return;
            }
        }
    }

    // The value type the class library chose for a string: a #n above 255
    // makes a wide string; bytes above 127 written as they are make a UTF-8
    // string when they are valid UTF-8; anything else is a string of bytes.
    void String(const std::vector<uint32_t>& codes) {
        bool wide = false, rawHigh = false;
        for (uint32_t c : codes) {
            if (c & kRawByte) rawHigh |= (c & 0xFF) >= 0x80;
            else wide |= c > 255;
        }
        if (wide) {
            std::u16string units;
            std::string run;
            auto flush = [&] {
                if (IsValidUtf8(run)) {
                    for (size_t i = 0; i < run.size();) {
                        const uint32_t cp = NextCodePoint(run, i);
                        // Code points above U+FFFF become a surrogate pair: U+1F600 gives 0xF600,
                        // whose top ten bits give D83D and low ten bits give DE00.
                        if (cp >= 0x10000) {
                            units += char16_t(0xD800 + ((cp - 0x10000) >> 10));
                            units += char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF));
                        } else {
                            units += char16_t(cp);
                        }
                    }
                } else {
                    for (unsigned char b : run) units += char16_t(b);
                }
                run.clear();
            };
            for (uint32_t c : codes) {
                if (c & kRawByte) {
                    run += char(c & 0xFF);
                } else {
                    flush();
                    units += char16_t(c);
                }
            }
            flush();
            if (units.size() > size_t(std::numeric_limits<int32_t>::max())) Error("String too long");
            Out += char(vaWString);
            Put32(Out, uint32_t(units.size()));
            for (char16_t u : units) Put16(Out, uint16_t(u));
            return;
        }
        std::string bytes;
        // #n codes (all 255 or below here) are spelled as UTF-8, so #233 gives C3 A9 next to the
        // raw bytes. If the whole result is not valid UTF-8, the string falls back to plain bytes.
        if (rawHigh) {
            for (uint32_t c : codes) {
                if (c & kRawByte) bytes += char(c & 0xFF);
                else AppendUtf8(bytes, c);
            }
            if (IsValidUtf8(bytes)) {
                LongString(vaUTF8String, bytes);
                return;
            }
            bytes.clear();
        }
        // Every code fits a byte here, since a code above 255 would have made the string wide. Up
        // to 255 bytes use the short form.
        for (uint32_t c : codes) bytes += char(c & 0xFF);
        if (bytes.size() <= 255) {
            Out += char(vaString);
            Out += char(bytes.size());
            Out += bytes;
        } else {
            LongString(vaLString, bytes);
        }
    }

    void LongString(TValueType type, const std::string& bytes) {
        if (bytes.size() > size_t(std::numeric_limits<int32_t>::max())) Error("String too long");
        Out += char(type);
        Put32(Out, uint32_t(bytes.size()));
        Out += bytes;
    }
};

// ---------------------------------------------------------------- resources

// Where the object stream lies in a form file: after the 16-bit resource
// header Delphi writes, or as the RT_RCDATA entry of a 32-bit resource file.
void FindResourceData(std::string_view data, size_t& begin, size_t& length) {
    const auto* p = reinterpret_cast<const unsigned char*>(data.data());
    const size_t n = data.size();
    if (n >= 1 && p[0] == 0xFF) {
        if (n < 3 || Get16(p + 1) != kRcData) BadFormat("not a form resource", 0);
        size_t i = 3;
        if (i < n && p[i] == 0xFF) {
            i += 3;  // a numbered resource
        } else {
            while (i < n && p[i] != 0) ++i;
            // Steps over the terminator. With no terminator, i becomes n + 1, which the next check
            // rejects.
            ++i;
        }
        if (i > n || n - i < 6) BadFormat("the data ends early", n);
        const uint32_t size = Get32(p + i + 2);
        i += 6;
        // The offset reported is where the size field starts, since i has already moved six bytes
        // on.
        if (size > n - i) BadFormat("a length of " + IntToStr(size) + " that runs past the end of the data", i - 4);
        begin = i;
        length = size;
        return;
    }
    if (n >= 32 && std::memcmp(p, kEmptyResourceEntry, sizeof kEmptyResourceEntry) == 0) {
        const size_t entry = 32;
        if (n - entry < 12) BadFormat("the data ends early", n);
        const uint32_t dataSize = Get32(p + entry), headerSize = Get32(p + entry + 4);
        // The data starts HeaderSize bytes into the entry, so a header smaller than 32 bytes or
        // one that runs past the end is refused.
        if (headerSize < 32 || headerSize > n - entry) BadFormat("an invalid resource header", entry);
        if (Get16(p + entry + 8) != 0xFFFF || Get16(p + entry + 10) != kRcData)
            BadFormat("not a form resource", entry);
        begin = entry + headerSize;
        if (dataSize > n - begin)
            BadFormat("a length of " + IntToStr(dataSize) + " that runs past the end of the data", entry);
        length = dataSize;
        return;
    }
    throw EReadError("Invalid stream format (not a binary form file)");
}

// Writes the 16-bit header that FindResourceData reads: the class name, upper-cased and cut to 63
// bytes, is the resource name, so "TForm1" becomes "TFORM1".
std::string ResourceHeader(const std::string& className, size_t dataSize) {
    std::string h;
    h += char(0xFF);
    Put16(h, kRcData);
    h += UpperCase(className.substr(0, kMaxResourceName));
    h += '\0';
    Put16(h, kMemoryFlags);
    Put32(h, uint32_t(dataSize));
    return h;
}

// Runs Convert on everything from the input's position, writes its result
// only when it succeeded and puts the input back where it was on failure.
// Convert returns how many bytes of the input it used.
template <class F>
void Convert(TStream& input, TStream& output, F convert) {
    const int64_t start = input.GetPosition();
    TScopeExit restore([&] { input.SetPosition(start); });
    const std::string data = input.ReadString();
    std::string result;
    const size_t used = convert(std::string_view(data), result);
    output.WriteBuffer(result.data(), int64_t(result.size()));
    restore.Release();
    input.SetPosition(start + int64_t(used));
}

// The cap is needed because the resource header stores the size in 32 bits.
std::string TextToBinary(std::string_view text, std::string& className) {
    std::string binary = TTextToBinary(text).Run(className);
    if (binary.size() > std::numeric_limits<uint32_t>::max()) throw EParserError("Form too large");
    return binary;
}

}  // namespace

// Afterwards the input stands just after the root object's closing byte, and any bytes after it
// stay unread.
void ObjectBinaryToText(TStream& input, TStream& output) {
    Convert(input, output, [](std::string_view data, std::string& result) {
        TBinaryInput in(data, 0);
        result = TBinaryToText(in).Run();
        return in.Pos();
    });
}

// The whole remaining text counts as used, since Run refuses anything after the final "end".
void ObjectTextToBinary(TStream& input, TStream& output) {
    Convert(input, output, [](std::string_view text, std::string& result) {
        std::string className;
        result = TextToBinary(text, className);
        return text.size();
    });
}

// Errors report file offsets, because the view of the object stream is given its starting offset
// as base. The input ends up just past the resource data.
void ObjectResourceToText(TStream& input, TStream& output) {
    Convert(input, output, [](std::string_view data, std::string& result) {
        size_t begin = 0, length = 0;
        FindResourceData(data, begin, length);
        TBinaryInput in(data.substr(begin, length), begin);
        result = TBinaryToText(in).Run();
        return begin + length;
    });
}

// The header's size field is the binary's length, which TextToBinary has kept within 32 bits.
void ObjectTextToResource(TStream& input, TStream& output) {
    Convert(input, output, [](std::string_view text, std::string& result) {
        std::string className;
        const std::string binary = TextToBinary(text, className);
        result = ResourceHeader(className, binary.size()) + binary;
        return text.size();
    });
}

// Reads at most 16 bytes and restores the caller's position. A short or failed read leaves a
// shorter head, so each test first checks that enough bytes are there.
bool IsBinaryFormStream(TStream& stream) {
    const int64_t start = stream.GetPosition();
    std::string head(sizeof kEmptyResourceEntry, '\0');
    head.resize(size_t(std::max<int64_t>(0, stream.Read(head.data(), int64_t(head.size())))));
    stream.SetPosition(start);
    const auto* p = reinterpret_cast<const unsigned char*>(head.data());
    return (head.size() >= 3 && p[0] == 0xFF && Get16(p + 1) == kRcData) ||
           (head.size() == sizeof kEmptyResourceEntry &&
            std::memcmp(p, kEmptyResourceEntry, sizeof kEmptyResourceEntry) == 0) ||
           std::string_view(head).substr(0, kSignature.size()) == kSignature;
}

// Unlike IsBinaryFormStream, rewinds to the start both before and after, so the caller's position
// is lost. Only the first 8192 bytes are passed to IsBinaryHead, and a negative read counts as
// none.
bool IsBinaryStream(TStream& stream) {
    stream.SetPosition(0);
    char buf[BinaryProbeSize];
    const int64_t n = stream.Read(buf, int64_t(BinaryProbeSize));
    stream.SetPosition(0);
    return IsBinaryHead(std::string_view(buf, size_t(std::max<int64_t>(n, 0))));
}
