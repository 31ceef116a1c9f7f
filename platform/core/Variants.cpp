/*
 * Converts a tagged value between boolean, integer, floating, currency and text forms by testing
 * which alternative is stored, and uses the type tag only to tell currency from a plain integer.
 * Currency is kept as an integer scaled by 10000, so each numeric reader divides or multiplies by
 * that factor. Text that is not a number raises EConvertError from the numeric readers.
 */
#include "platform/core/Variants.h"

#include <cmath>
#include <cstdio>

#include "platform/core/SysUtils.h"

TVariant TVariant::Null() { return TVariant(varNull, std::monostate{}); }
TVariant TVariant::Date(double dateTime) { return TVariant(varDate, dateTime); }
TVariant TVariant::Currency(int64_t scaled) { return TVariant(varCurrency, scaled); }
TVariant TVariant::Smallint(int16_t v) { return TVariant(varSmallint, int64_t(v)); }
TVariant TVariant::Byte(uint8_t v) { return TVariant(varByte, int64_t(v)); }
TVariant TVariant::Single(float v) { return TVariant(varSingle, double(v)); }
TVariant TVariant::OleStr(std::string s) { return TVariant(varOleStr, std::move(s)); }

bool TVariant::AsBoolean() const {
    if (auto b = std::get_if<bool>(&FValue)) return *b;
    if (auto i = std::get_if<int64_t>(&FValue)) return *i != 0;
    if (auto d = std::get_if<double>(&FValue)) return *d != 0;
    if (auto s = std::get_if<std::string>(&FValue)) {
        if (SameText(*s, "True")) return true;
        if (SameText(*s, "False")) return false;
        // Any other text must be an integer, so "yes" raises EConvertError through StrToInt.
        return StrToInt(*s) != 0;
    }
    return false;
}

int TVariant::AsInteger() const {
    if (auto b = std::get_if<bool>(&FValue)) return *b ? -1 : 0;  // the class library's True is -1
    // Currency 123456 means 12.3456, and the division truncates it to 12.
    if (auto i = std::get_if<int64_t>(&FValue)) return FType == varCurrency ? int(*i / 10000) : int(*i);
    // llround rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    if (auto d = std::get_if<double>(&FValue)) return int(std::llround(*d));
    if (auto s = std::get_if<std::string>(&FValue)) return StrToInt(*s);
    return 0;
}

double TVariant::AsDouble() const {
    if (auto i = std::get_if<int64_t>(&FValue)) return FType == varCurrency ? double(*i) / 10000 : double(*i);
    if (auto d = std::get_if<double>(&FValue)) return *d;
    if (auto b = std::get_if<bool>(&FValue)) return *b ? -1 : 0;
    if (auto s = std::get_if<std::string>(&FValue)) {
        char* end = nullptr;
        double v = std::strtod(s->c_str(), &end);
        // The end pointer must reach the terminator, so "1.5x" and the empty string are rejected
        // instead of reading as 1.5 and 0.
        if (s->empty() || *end) throw EConvertError("'" + *s + "' is not a valid floating point value");
        return v;
    }
    return 0;
}

int64_t TVariant::AsCurrency() const {
    // Currency is only made by Currency(), which stores an int64_t, so this get cannot fail.
    if (FType == varCurrency) return std::get<int64_t>(FValue);
    // 1.23456 becomes 12345.6 and rounds to 12346.
    return int64_t(std::llround(AsDouble() * 10000));
}

std::string TVariant::AsString() const {
    if (auto s = std::get_if<std::string>(&FValue)) return *s;
    if (auto b = std::get_if<bool>(&FValue)) return *b ? "True" : "False";
    if (auto i = std::get_if<int64_t>(&FValue)) {
        // 15000 prints as "1.5".
        if (FType == varCurrency) return FloatToStr(double(*i) / 10000);
        return IntToStr(*i);
    }
    if (auto d = std::get_if<double>(&FValue)) return FloatToStr(*d);
    return std::string();
}

std::string FloatToStr(double v) {
    char buf[64];
    // Fifteen significant digits without trailing zeros, so 0.1 prints as "0.1" and large values
    // get an upper-case exponent.
    std::snprintf(buf, sizeof buf, "%.15G", v);
    std::string s = buf;
    // "1.5E+020" style exponents as the class library wrote them are not
    // needed by anything here; the plain C form is kept.
    return s;
}
