/*
 * Turns file sizes, typed names and modification times into the texts the find-files window shows,
 * and orders its rows. FormatFileSize picks a unit and hands fractional sizes to ThreeDigits.
 * ModifiedText writes a year-first local time, so the byte order that SortFoundFiles compares on
 * is also the order of the times. No function keeps any state.
 */
#include "app/tools/find_files/core/findfile_core.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SysUtils.h"

namespace {

// V (at least 1) with three significant digits, in the general format.
std::string ThreeDigits(double v, char decimalSeparator) {
    // The exponent is the power of ten of the leading digit. For v = 9.765625 it is 0 and digits =
    // llround(976.5625) = 977, which is printed as "9.77". For v = 2048 it is 3 and digits = 205,
    // which is printed as "2.05E03".
    int exponent = int(std::floor(std::log10(v)));
    auto digits = static_cast<long long>(std::llround(v / std::pow(10.0, exponent - 2)));
    if (digits >= 1000) {  // 999.5 rounds up to the next power of ten
        digits /= 10;
        ++exponent;
    }
    std::string d = std::to_string(digits);
    auto withFraction = [&](std::string whole, std::string fraction) {
        while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
        return fraction.empty() ? whole : whole + decimalSeparator + fraction;
    };
    // Only a value of 1000 or more reaches this branch. That happens for MB sizes, or when a
    // rounding such as 999.6 gives digits 1000, which becomes 100 with exponent 3 and is printed
    // as "1E03".
    if (exponent >= 3) {
        std::string e = std::to_string(exponent);
        if (e.size() < 2) e = "0" + e;
        return withFraction(d.substr(0, 1), d.substr(1)) + "E" + e;
    }
    // The sizes are at least 1 (a KB or an MB), so the whole part has a
    // digit or more.
    const size_t whole = size_t(std::max(exponent, 0)) + 1;
    return withFraction(d.substr(0, whole), d.substr(whole));
}

}  // namespace

std::string FormatFileSize(int64_t size, char decimalSeparator) {
    if (size < 0) return "";
    // 1023 gives "1023 Byte(s)" and 1536 gives "1.5 KB", since 1536 / 1024 = 1.5.
    if (size < 1024) return IntToStr(size) + " Byte(s)";
    if (size < 1048576) return ThreeDigits(double(size) / 1024.0, decimalSeparator) + " KB";
    return ThreeDigits(double(size) / 1048576.0, decimalSeparator) + " MB";
}

std::string FindFilesPattern(const std::string& named) {
    if (named.find('.') == std::string::npos && (named.empty() || named.back() != '*')) return named + "*";
    return named;
}

std::string ModifiedText(std::time_t time) {
    std::tm local{};
    // If the time cannot be converted to local time, the result is "".
    if (!::localtime_r(&time, &local)) return "";
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M", &local);
    return buf;
}

void SortFoundFiles(std::vector<TFoundFileRow>& rows) {
    // The sort is stable, so rows that match in time and upper-cased caption keep the order the
    // search found them in. Rows with an empty time sort first.
    std::stable_sort(rows.begin(), rows.end(), [](const TFoundFileRow& a, const TFoundFileRow& b) {
        if (a.Modified != b.Modified) return a.Modified < b.Modified;
        return UpperCase(a.Caption) < UpperCase(b.Caption);
    });
}
