// Numbers and dates with the user's settings: what the system locale gives,
// and the readers under pinned settings.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/LocaleSettings.h"

namespace {

// German-style settings: comma decimals, dot thousands and dot dates, day before month. Fields not
// set keep the values of a default TLocaleSettings, which the tests below use as the month-first,
// dot-decimal settings.
TLocaleSettings German() {
    TLocaleSettings fs;
    fs.DecimalSeparator = ',';
    fs.ThousandSeparator = '.';
    fs.DateSeparator = '.';
    fs.DateOrder = doDMY;
    return fs;
}

// Reports a non-fatal failure when TryEncodeDate rejects the date, yet still returns v, so it can
// be called inside the case tables below.
TDateTime Date(int y, int m, int d) {
    TDateTime v = 0;
    EXPECT_TRUE(TryEncodeDate(y, m, d, v));
    return v;
}

// Same pattern as Date. Seconds and milliseconds default to 0, so Time(10, 30) is 10:30:00.000.
TDateTime Time(int h, int n, int s = 0, int ms = 0) {
    TDateTime v = 0;
    EXPECT_TRUE(TryEncodeTime(h, n, s, ms, v));
    return v;
}

}  // namespace

// Each case is read from a named locale; streaming the locale name into every expectation tells
// which case failed.
TEST(LocaleSettings, ReadFromTheLocale) {
    struct {
        const char* locale;
        char decimal, date;
        TDateOrder order;
    } cases[] = {
        {"en_US", '.', '/', doMDY},
        {"de_DE", ',', '.', doDMY},
        {"en_GB", '.', '/', doDMY},
        {"sv_SE", ',', '-', doYMD},
    };
    for (auto& c : cases) {
        TLocaleSettings fs = ReadLocaleSettings(c.locale);
        EXPECT_EQ(fs.DecimalSeparator, c.decimal) << c.locale;
        EXPECT_EQ(fs.DateSeparator, c.date) << c.locale;
        EXPECT_EQ(fs.DateOrder, c.order) << c.locale;
        EXPECT_EQ(fs.TimeSeparator, ':') << c.locale;
    }
    // SetLocaleSettings changes what LocaleSettings() returns for the whole process; the defaults
    // are put back so later tests do not run under German settings.
    SetLocaleSettings(German());
    EXPECT_EQ(LocaleSettings().DecimalSeparator, ',');
    SetLocaleSettings(TLocaleSettings{});
}

// Each row gives acceptance under the default and the German settings. "1,000" fails by default
// because no thousands separator is accepted, and surrounding spaces are allowed. An overflowing
// exponent, hex and "nan" fail under both.
TEST(LocaleSettings, Numbers) {
    struct {
        const char* text;
        bool us, de;
        double value;
    } cases[] = {
        {"10", true, true, 10},       {" -2.5 ", true, false, -2.5}, {"-2,5", false, true, -2.5},
        {"1e3", true, true, 1000},    {"+.5", true, false, 0.5},     {"7.", true, false, 7},
        {"", false, false, 0},        {"-", false, false, 0},        {"1,000", false, true, 1},
        {"1e", false, false, 0},      {"12abc", false, false, 0},    {"1e999", false, false, 0},
        {"0x10", false, false, 0},    {"nan", false, false, 0},
    };
    for (auto& c : cases) {
        // Starting v at -1 shows that the expected value really was written. The value is checked
        // only for the default settings; for German only acceptance is compared.
        double v = -1;
        EXPECT_EQ(TryStrToFloat(c.text, v, TLocaleSettings{}), c.us) << c.text;
        if (c.us) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
        EXPECT_EQ(TryStrToFloat(c.text, v, German()), c.de) << c.text;
    }
}

// Default order is month/day/year, so "13/1/2020" fails on month 13 and "2/29/2021" fails as a
// non-leap day. "10:30:15.250 pm" adds twelve hours, giving 22:30, while "12 AM" is midnight, 0. A
// bare "10" or "10.5" and trailing text are rejected.
TEST(LocaleSettings, DatesAndTimes) {
    struct {
        const char* text;
        bool ok;
        TDateTime value;
    } us[] = {
        {"12/31/2020", true, Date(2020, 12, 31)},
        {" 1/2/2021 ", true, Date(2021, 1, 2)},
        {"2/29/2020", true, Date(2020, 2, 29)},
        {"2/29/2021", false, 0},
        {"13/1/2020", false, 0},
        {"12/31/2020 10:30", true, Date(2020, 12, 31) + Time(10, 30)},
        {"12/31/2020 10:30:15.250 pm", true, Date(2020, 12, 31) + Time(22, 30, 15, 250)},
        {"10:30", true, Time(10, 30)},
        {"12 AM", true, 0},
        {"12:05 PM", true, Time(12, 5)},
        {"13:00 PM", false, 0},
        {"10", false, 0},
        {"10.5", false, 0},
        {"1/2/3/4", false, 0},
        {"12/31/2020 x", false, 0},
        {"", false, 0},
    };
    for (auto& c : us) {
        // Sums of dates and times are floating point, so they are compared with a tolerance rather
        // than exactly.
        TDateTime v = -1;
        EXPECT_EQ(TryStrToDateTime(c.text, v, TLocaleSettings{}), c.ok) << c.text;
        if (c.ok) {
            EXPECT_NEAR(v, c.value, 1e-9) << c.text;
        }
    }
    TDateTime v = 0;
    EXPECT_TRUE(TryStrToDateTime("31.12.2020 23:59", v, German()));
    EXPECT_NEAR(v, Date(2020, 12, 31) + Time(23, 59), 1e-9);
    // Slash-separated month-first text is refused once the settings use dots and day-first order.
    EXPECT_FALSE(TryStrToDateTime("12/31/2020", v, German()));
    // Two numbers are a day and month of this year; two-digit years stay
    // within fifty years of now.
    ASSERT_TRUE(TryStrToDateTime("3.4.", v, German()) == false);
    ASSERT_TRUE(TryStrToDateTime("3.4", v, German()));
    TDateTime y1, y2;
    ASSERT_TRUE(TryStrToDateTime("1.1.05", y1, German()));
    ASSERT_TRUE(TryStrToDateTime("1.1.2005", y2, German()));
    EXPECT_EQ(y1, y2);
    // Day 0 is 30 December 1899; 1 January 2000 falls 36526 days later.
    EXPECT_DOUBLE_EQ(Date(1899, 12, 30), 0);
    EXPECT_DOUBLE_EQ(Date(2000, 1, 1), 36526);
}

// These writers take a locale name rather than the pinned settings.
TEST(LocaleSettings, DatesAndTimesWrittenByTheLocale) {
    const TDateTime when = Date(2024, 3, 5) + Time(14, 7, 9);
    EXPECT_EQ(LongDateText(when, "en_US"), "Tuesday, March 5, 2024");
    EXPECT_EQ(LongDateText(when, "de_DE"), "Dienstag, 5. M\xC3\xA4rz 2024");
    EXPECT_EQ(ShortDateText(when, "de_DE"), "05.03.24");
    // Seconds, and no time zone.
    EXPECT_EQ(TimeText(when, "de_DE"), "14:07:09");
    // Only "2:07:09" is compared; whatever en_US appends after the seconds is left unchecked.
    EXPECT_EQ(TimeText(when, "en_US").substr(0, 7), "2:07:09");
    // Sanity bounds only, since the clock's value is unknown.
    const TDateTime now = Now();
    EXPECT_GT(now, Date(2024, 1, 1));
    EXPECT_LT(now, Date(2200, 1, 1));
}

// Words equal apart from case keep their input order. "Eat" precedes "eat" and "apple" precedes
// "Apple", exactly as they appear in words.
TEST(LocaleSettings, TextsSortedByTheLocaleIgnoringCase) {
    const std::vector<std::string> words = {"zebra", "\xC3\xA9" "clair", "Eat", "apple", "eat", "_x", "Apple"};
    struct {
        const char* Locale;
        bool Utf8;
        std::vector<std::string> Sorted;
    } cases[] = {
        {"en_US", true, {"_x", "apple", "Apple", "Eat", "eat", "\xC3\xA9" "clair", "zebra"}},
        // The C locale: code points with letter case folded.
        {"C", true, {"_x", "apple", "Apple", "Eat", "eat", "zebra", "\xC3\xA9" "clair"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> texts = words;
        // The flag says whether the bytes are UTF-8; false reads them as Windows-1252.
        SortTextsByLocale(texts, c.Utf8, c.Locale);
        EXPECT_EQ(texts, c.Sorted) << c.Locale;
    }
    // Windows-1252 bytes are read as such: "\xE9" is é.
    std::vector<std::string> texts = {"f", "\xE9", "d"};
    SortTextsByLocale(texts, false, "en_US");
    EXPECT_EQ(texts, (std::vector<std::string>{"d", "\xE9", "f"}));
}
