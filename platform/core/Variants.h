// A value of one of a few kinds, as the class library's Variant carried
// settings between the program and the registry.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

enum TVarType : int {
    varEmpty = 0,
    varNull = 1,
    varSmallint = 2,
    varInteger = 3,
    varSingle = 4,
    varDouble = 5,
    varCurrency = 6,
    varDate = 7,
    varOleStr = 8,
    varBoolean = 11,
    varByte = 17,
    varString = 256,
};

class TVariant {
public:
    TVariant() = default;  // empty (Unassigned)
    TVariant(bool b) : FType(varBoolean), FValue(b) {}
    TVariant(int i) : FType(varInteger), FValue(int64_t(i)) {}
    TVariant(double d) : FType(varDouble), FValue(d) {}
    TVariant(const char* s) : FType(varString), FValue(std::string(s ? s : "")) {}
    TVariant(std::string s) : FType(varString), FValue(std::move(s)) {}

    static TVariant Null();
    static TVariant Date(double dateTime);
    static TVariant Currency(int64_t scaledBy10000);
    static TVariant Smallint(int16_t v);
    static TVariant Byte(uint8_t v);
    static TVariant Single(float v);
    static TVariant OleStr(std::string s);

    TVarType VarType() const { return FType; }
    bool IsEmpty() const { return FType == varEmpty; }
    bool IsNull() const { return FType == varNull; }

    bool AsBoolean() const;
    int AsInteger() const;          // EConvertError when not a number
    double AsDouble() const;
    int64_t AsCurrency() const;     // scaled by 10000
    std::string AsString() const;   // empty and null give ''

    bool operator==(const TVariant& o) const { return FType == o.FType && FValue == o.FValue; }

private:
    TVariant(TVarType t, std::variant<std::monostate, bool, int64_t, double, std::string> v)
        : FType(t), FValue(std::move(v)) {}
    TVarType FType = varEmpty;
    std::variant<std::monostate, bool, int64_t, double, std::string> FValue;
};

// The class library's general floating-point text (15 significant digits).
std::string FloatToStr(double v);
