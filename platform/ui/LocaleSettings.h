// Numbers and dates "with the user's settings": the decimal separator, the
// order and separator of a short date, the time separator and the AM/PM
// words of the system locale (LC_ALL, LC_NUMERIC / LC_TIME, LANG), and the
// lenient readers of the class library that go with them; dates and times
// written as the locale writes them, and texts in the locale's order.
//
// A date and time is a TDateTime: days since 30 December 1899 plus the
// fraction of the day.
#pragma once

#include <string>
#include <string_view>
#include <vector>

using TDateTime = double;

enum TDateOrder { doMDY, doDMY, doYMD };

struct TLocaleSettings {
    char DecimalSeparator = '.';
    char ThousandSeparator = ',';
    char DateSeparator = '/';
    char TimeSeparator = ':';
    TDateOrder DateOrder = doMDY;
    std::string TimeAMString = "AM";
    std::string TimePMString = "PM";
};

// The settings of the locale Name ("de_DE", "en_US.UTF-8"); the system
// locale when Name is empty. Separators that are not one ASCII character
// keep the defaults above.
TLocaleSettings ReadLocaleSettings(const std::string& name = std::string());

// The settings the readers use unless given others: the system locale's,
// read on first use. Tests pin them with SetLocaleSettings.
const TLocaleSettings& LocaleSettings();
void SetLocaleSettings(const TLocaleSettings& settings);

// A decimal number: blanks, an optional sign, digits with at most one
// decimal separator (at least one digit), an optional exponent ("E" or
// "e", optional sign, digits), blanks. No thousand separators. False for
// anything else, and for values beyond the range of a double.
bool TryStrToFloat(std::string_view s, double& value, const TLocaleSettings& settings = LocaleSettings());

// A date, a date followed by a time, or a time alone. A date is two or
// three numbers joined by the date separator in the locale's order (two
// numbers are month and day of the current year); a year below 100 is
// taken within 50 years of the current one. A time is hours, minutes
// and optionally seconds and ".milliseconds", joined by the time
// separator, with an optional AM or PM word (any letter case); hours
// with AM or PM alone are a time too. Blanks may stand around the parts.
bool TryStrToDateTime(std::string_view s, TDateTime& value, const TLocaleSettings& settings = LocaleSettings());

bool TryEncodeDate(int year, int month, int day, TDateTime& date);
bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& time);

// The current local date and time.
TDateTime Now();

// A date or time as the locale Name (the system locale when empty) writes
// it, in UTF-8: the long date ("Monday, 1 January 2024"), the short date,
// and the time with seconds (without a time zone).
std::string LongDateText(TDateTime value, const std::string& name = std::string());
std::string ShortDateText(TDateTime value, const std::string& name = std::string());
std::string TimeText(TDateTime value, const std::string& name = std::string());

// Sorts texts (UTF-8 or Windows-1252 bytes) in the order of the locale
// Name (the system locale when empty), letter case ignored; texts that
// compare equal keep their order.
void SortTextsByLocale(std::vector<std::string>& texts, bool utf8, const std::string& name = std::string());
