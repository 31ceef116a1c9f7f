// Exceptions, string routines and small helpers in the manner of the class
// library the program was designed on. Strings are bytes; case rules are
// ASCII-only so that no byte of 128 and above is ever changed.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

// ---------------------------------------------------------------- exceptions

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : FMessage(std::move(message)) {}
    const std::string& Message() const noexcept { return FMessage; }
    void SetMessage(std::string m) { FMessage = std::move(m); }
    const char* what() const noexcept override { return FMessage.c_str(); }

private:
    std::string FMessage;
};

#define BRISKO_EXCEPTION(Name, Base) \
    class Name : public Base {       \
    public:                          \
        using Base::Base;            \
    };

// EAbort is the silent exception: the command dispatcher swallows it.
BRISKO_EXCEPTION(EAbort, Exception)
BRISKO_EXCEPTION(EInvalidOperation, Exception)
BRISKO_EXCEPTION(EConvertError, Exception)
BRISKO_EXCEPTION(EListError, Exception)
BRISKO_EXCEPTION(EOutOfResources, Exception)
BRISKO_EXCEPTION(EInOutError, Exception)
BRISKO_EXCEPTION(EStreamError, Exception)
BRISKO_EXCEPTION(EFileStreamError, EStreamError)
BRISKO_EXCEPTION(EFOpenError, EFileStreamError)
BRISKO_EXCEPTION(EFCreateError, EFileStreamError)
BRISKO_EXCEPTION(EReadError, EStreamError)
BRISKO_EXCEPTION(EWriteError, EStreamError)
BRISKO_EXCEPTION(EParserError, Exception)

[[noreturn]] void Abort();

// What went wrong as a user reads it: memory that ran out (a file too large
// to load) is SOutOfMemory, not the library's own name for it; any other
// exception says its message.
inline constexpr const char* SOutOfMemory = "Out of memory.";
std::string ExceptionText(const std::exception& e);

// The class library's fixed messages that several units share.
inline constexpr const char* SListIndexError = "List index out of bounds";

// ---------------------------------------------------------------- characters

inline bool IsAsciiLetter(unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
inline bool IsAsciiDigit(unsigned char c) { return c >= '0' && c <= '9'; }
// Letters, digits and "_": what Pascal identifiers are made of.
inline bool IsAsciiIdentStart(char c) { return IsAsciiLetter(static_cast<unsigned char>(c)) || c == '_'; }
inline bool IsAsciiIdentChar(char c) { return IsAsciiIdentStart(c) || IsAsciiDigit(static_cast<unsigned char>(c)); }
inline char UpCase(char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; }
inline char LoCase(char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; }

// A set of byte values, the class library's "set of Char".
class TCharSet {
public:
    constexpr TCharSet() = default;
    constexpr TCharSet(std::initializer_list<unsigned char> chars) {
        for (unsigned char c : chars) Include(c);
    }
    static constexpr TCharSet Range(unsigned char lo, unsigned char hi) {
        TCharSet s;
        s.IncludeRange(lo, hi);
        return s;
    }
    constexpr void Include(unsigned char c) { FBits[c >> 6] |= uint64_t(1) << (c & 63); }
    constexpr void Exclude(unsigned char c) { FBits[c >> 6] &= ~(uint64_t(1) << (c & 63)); }
    constexpr void IncludeRange(unsigned char lo, unsigned char hi) {
        for (unsigned c = lo; c <= hi; ++c) Include(static_cast<unsigned char>(c));
    }
    constexpr bool Contains(unsigned char c) const { return (FBits[c >> 6] >> (c & 63)) & 1; }
    constexpr bool Contains(char c) const { return Contains(static_cast<unsigned char>(c)); }
    constexpr bool operator==(const TCharSet& o) const = default;
    constexpr TCharSet operator+(const TCharSet& o) const {
        TCharSet r;
        for (int i = 0; i < 4; ++i) r.FBits[i] = FBits[i] | o.FBits[i];
        return r;
    }

private:
    uint64_t FBits[4] = {0, 0, 0, 0};
};

// ---------------------------------------------------------------- strings

// Trimming removes every byte up to and including the blank (code 32).
std::string Trim(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);
std::string_view TrimView(std::string_view s);
std::string_view TrimRightView(std::string_view s);

std::string UpperCase(std::string_view s);
std::string LowerCase(std::string_view s);
bool SameText(std::string_view a, std::string_view b);
// <0, 0, >0 as the ASCII upper-cased strings compare.
int CompareText(std::string_view a, std::string_view b);
bool StartsText(std::string_view prefix, std::string_view s);
bool EndsText(std::string_view suffix, std::string_view s);
bool StartsStr(std::string_view prefix, std::string_view s);
bool EndsStr(std::string_view suffix, std::string_view s);

// 1-based position of the first occurrence of Sub in S; 0 when absent or Sub
// is empty.
int64_t Pos(std::string_view sub, std::string_view s);
// As Pos, searching from the 1-based position Offset.
int64_t PosEx(std::string_view sub, std::string_view s, int64_t offset);
// Case-insensitive (ASCII) Pos.
int64_t PosText(std::string_view sub, std::string_view s);
bool ContainsText(std::string_view s, std::string_view sub);

// Count characters from the 1-based Index; out-of-range parts are clamped.
std::string Copy(std::string_view s, int64_t index, int64_t count);
std::string Copy(std::string_view s, int64_t index);
void Delete(std::string& s, int64_t index, int64_t count);
void Insert(std::string_view source, std::string& s, int64_t index);

std::string IntToStr(int64_t v);
std::string IntToHex(uint64_t v, int digits);
// Decimal with an optional sign, or "$" followed by hex digits, as the class
// library read integers; surrounding blanks are not allowed.
bool TryStrToInt(std::string_view s, int& value);
bool TryStrToInt64(std::string_view s, int64_t& value);
int StrToInt(std::string_view s);  // raises EConvertError
int StrToIntDef(std::string_view s, int def);

std::string QuotedStr(std::string_view s);

enum TReplaceFlag : unsigned { rfReplaceAll = 1, rfIgnoreCase = 2 };
std::string StringReplace(std::string_view s, std::string_view oldPattern,
                          std::string_view newPattern, unsigned flags);

// A small Format: %s, %d, %u, %x, %X, %c, %%; an optional "-", width and
// ".precision" (a minimum digit count for numbers, a maximum length for %s).
class FormatArg {
public:
    FormatArg(std::string_view s) : FValue(std::string(s)) {}
    FormatArg(const std::string& s) : FValue(s) {}
    FormatArg(const char* s) : FValue(std::string(s ? s : "")) {}
    FormatArg(char c) : FValue(std::string(1, c)) {}
    FormatArg(int v) : FValue(int64_t(v)) {}
    FormatArg(long v) : FValue(int64_t(v)) {}
    FormatArg(long long v) : FValue(int64_t(v)) {}
    FormatArg(unsigned v) : FValue(int64_t(v)) {}
    FormatArg(unsigned long v) : FValue(int64_t(v)) {}
    FormatArg(unsigned long long v) : FValue(int64_t(v)) {}
    FormatArg(double v) : FValue(v) {}
    const std::variant<std::string, int64_t, double>& Value() const { return FValue; }

private:
    std::variant<std::string, int64_t, double> FValue;
};
std::string Format(std::string_view fmt, std::initializer_list<FormatArg> args);

// Validity of UTF-8 text (the rule that decides a document's encoding).
bool IsValidUtf8(std::string_view s);
// The code point at S[I] of valid UTF-8; I moves past it.
uint32_t NextCodePoint(std::string_view s, size_t& i);
// Appends the UTF-8 bytes of a code point.
void AppendUtf8(std::string& s, uint32_t cp);
