/*
 * Reads a locale's number, date and time conventions from Qt into a TLocaleSettings, keeps the
 * system locale's copy for the readers, and parses numbers and date and time text against those
 * settings. Parsing runs through a small byte scanner: TryStrToDateTime tries a date with an
 * optional time, then falls back to a time alone. TryEncodeDate and TryEncodeTime check the
 * scanned fields and turn them into whole days and a day fraction. Writing goes the other way,
 * turning a TDateTime into a QDateTime and letting QLocale format it. SortTextsByLocale sorts an
 * index array by collation keys or case-folded text, then moves the texts into that order.
 */
#include "platform/ui/LocaleSettings.h"

#include <QCollator>
#include <QDateTime>
#include <QLocale>
#include <QString>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ctime>
#include <numeric>
#include <optional>

#include "platform/ui/QtConvert.h"
#include "platform/ui/UiInternal.h"

namespace {

// One ASCII character of the locale's text, or Fallback.
char AsciiOf(const QString& s, char fallback) {
    // Only a single printable ASCII character other than a blank qualifies. Longer text, a blank,
    // a control character or a non-ASCII character keeps the fallback.
    if (s.size() == 1 && s.at(0).unicode() > 32 && s.at(0).unicode() < 127) return char(s.at(0).unicode());
    return fallback;
}

// The order of day, month and year in a short date pattern ("M/d/yy",
// "dd.MM.yyyy", "y-MM-dd"), and the first separator between them.
void ReadDatePattern(const QString& pattern, TLocaleSettings& fs) {
    // Each holds the index of the first d, M or y letter, or -1 when the pattern lacks it.
    int d = -1, m = -1, y = -1;
    bool quoted = false;
    bool sepFound = false;
    bool afterField = false;
    for (int i = 0; i < pattern.size(); ++i) {
        QChar c = pattern.at(i);
        // Quotes turn literal text on and off, so letters inside quotes are not taken as fields.
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            continue;
        }
        if (quoted) continue;
        if (c == QLatin1Char('d') && d < 0) d = i;
        if (c == QLatin1Char('M') && m < 0) m = i;
        if (c == QLatin1Char('y') && y < 0) y = i;
        // The separator is the first character after a field letter that is neither a letter nor a
        // space. In "dd.MM.yyyy" that is the '.' at index 2. Punctuation before the first field is
        // ignored, and if none is found DateSeparator keeps its value.
        if (c.isLetter()) {
            afterField = true;
        } else if (afterField && !sepFound && c != QLatin1Char(' ')) {
            fs.DateSeparator = AsciiOf(QString(c), fs.DateSeparator);
            sepFound = true;
        }
    }
    // In "y-MM-dd" (y=0, M=2, d=5) the year precedes both, so YMD. In "dd.MM.yyyy" (d=0, M=3, y=6)
    // the day precedes the month, so DMY. In "M/d/yy" neither holds, so MDY, which is also the
    // result when d or M is missing.
    if (y >= 0 && (d < 0 || y < d) && (m < 0 || y < m)) fs.DateOrder = doYMD;
    else if (d >= 0 && m >= 0 && d < m) fs.DateOrder = doDMY;
    else fs.DateOrder = doMDY;
}

// The separator is the first non-letter, non-space character after an h or H: "HH:mm" gives ':'
// and "h.mm a" gives '.'. The fallback is returned when there is no hour field or nothing follows
// it.
char ReadTimeSeparator(const QString& pattern, char fallback) {
    bool afterHour = false;
    for (QChar c : pattern) {
        if (c == QLatin1Char('h') || c == QLatin1Char('H')) afterHour = true;
        else if (afterHour && !c.isLetter() && c != QLatin1Char(' ')) return AsciiOf(QString(c), fallback);
    }
    return fallback;
}

std::optional<TLocaleSettings>& Current() {
    // Empty until LocaleSettings or SetLocaleSettings first fills it; after that it is only
    // replaced, never cleared.
    static std::optional<TLocaleSettings> current;
    return current;
}

// ---------------------------------------------------------------- scanning

struct TScanner {
    // S only views the text, so the text must outlive the scanner; P is the index of the next
    // unread byte.
    std::string_view S;
    size_t P = 0;

    bool AtEnd() const { return P >= S.size(); }
    // Every matcher calls this first, so blanks may stand between any two tokens. Any byte of 32
    // or less counts as blank, tabs and newlines included.
    void SkipBlanks() {
        while (P < S.size() && static_cast<unsigned char>(S[P]) <= 32) ++P;
    }
    bool Char(char c) {
        SkipBlanks();
        // P advances only on a match; on a mismatch just the blanks are consumed.
        if (P < S.size() && S[P] == c) {
            ++P;
            return true;
        }
        return false;
    }
    // Up to nine digits; Digits gets how many there were.
    bool Number(int& value, int& digits) {
        SkipBlanks();
        value = 0;
        digits = 0;
        while (P < S.size() && S[P] >= '0' && S[P] <= '9') {
            // Nine digits are at most 999,999,999, which fits in an int. A tenth digit fails the
            // whole number instead of overflowing.
            if (digits == 9) return false;
            value = value * 10 + (S[P] - '0');
            ++digits;
            ++P;
        }
        return digits > 0;
    }
    bool Number(int& value) {
        int digits;
        return Number(value, digits);
    }
    // A word at the scan position, compared without regard to ASCII case.
    bool Word(std::string_view w) {
        SkipBlanks();
        // The length check keeps S[P + i] in range. An empty word never matches, so an empty AM or
        // PM string cannot match every input.
        if (w.empty() || S.size() - P < w.size()) return false;
        for (size_t i = 0; i < w.size(); ++i) {
            char a = S[P + i], b = w[i];
            // Only ASCII letters are folded; the UTF-8 bytes of a non-ASCII AM/PM word must match
            // exactly.
            if (a >= 'a' && a <= 'z') a = char(a - 32);
            if (b >= 'a' && b <= 'z') b = char(b - 32);
            if (a != b) return false;
        }
        P += w.size();
        return true;
    }
};

int CurrentYear() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return tm.tm_year + 1900;
}

bool ScanDate(TScanner& sc, const TLocaleSettings& fs, TDateTime& date) {
    int n[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    // At least two numbers joined by the date separator are required.
    if (!sc.Number(n[0], digits[0]) || !sc.Char(fs.DateSeparator) || !sc.Number(n[1], digits[1])) return false;
    int count = 2;
    if (sc.Char(fs.DateSeparator)) {
        if (!sc.Number(n[2], digits[2])) return false;
        count = 3;
    }
    int y, m, d, yDigits;
    // With two numbers the year is the current one. yDigits is set to 4 so the century window
    // below is skipped. A YMD locale reads the pair as month then day.
    if (count == 2) {
        y = CurrentYear();
        yDigits = 4;
        if (fs.DateOrder == doDMY) d = n[0], m = n[1];
        else m = n[0], d = n[1];
    } else if (fs.DateOrder == doYMD) {
        y = n[0], m = n[1], d = n[2], yDigits = digits[0];
    } else if (fs.DateOrder == doDMY) {
        d = n[0], m = n[1], y = n[2], yDigits = digits[2];
    } else {
        m = n[0], d = n[1], y = n[2], yDigits = digits[2];
    }
    // A year of one or two digits is placed in the current century, then moved back a century if
    // it lands more than 50 years ahead. In a current year of 2040, "30" gives 2030 and "95" gives
    // 2095 > 2090, so 1995. "123" has three digits and stays 123.
    if (yDigits <= 2) {
        int now = CurrentYear();
        y += now - now % 100;
        if (y > now + 50) y -= 100;
    }
    return TryEncodeDate(y, m, d, date);
}

bool ScanTime(TScanner& sc, const TLocaleSettings& fs, TDateTime& time) {
    int h = 0, m = 0, s = 0, ms = 0;
    if (!sc.Number(h)) return false;
    bool minutes = false;
    if (sc.Char(fs.TimeSeparator)) {
        if (!sc.Number(m)) return false;
        minutes = true;
        if (sc.Char(fs.TimeSeparator)) {
            if (!sc.Number(s)) return false;
            // The digits after the point count milliseconds as written, so ".5" is 5 ms. More than
            // 999 fails in TryEncodeTime.
            if (sc.Char('.') && !sc.Number(ms)) return false;
        }
    }
    int half = -1;  // 0 AM, 1 PM
    // The locale's words are tried before the English ones, so both are accepted.
    if (sc.Word(fs.TimeAMString) || sc.Word("AM")) half = 0;
    else if (sc.Word(fs.TimePMString) || sc.Word("PM")) half = 1;
    // A lone number is not a time: "7" fails, while "7 PM" and "7:00" are accepted.
    if (!minutes && half < 0) return false;
    if (half >= 0) {
        // In 12-hour form, 12 AM becomes 0, 12 PM stays 12 and 1 PM becomes 13. Hours above 12
        // fail, and 0 PM gives 12.
        if (h > 12) return false;
        if (h == 12) h = 0;
        if (half == 1) h += 12;
    }
    return TryEncodeTime(h, m, s, ms, time);
}

}  // namespace

TLocaleSettings ReadLocaleSettings(const std::string& name) {
    QLocale loc = name.empty() ? QLocale::system() : QLocale(QString::fromStdString(name));
    TLocaleSettings fs;
    fs.DecimalSeparator = AsciiOf(loc.decimalPoint(), '.');
    QString group = loc.groupSeparator();
    // Any single whitespace character as group separator, no-break spaces included, is stored as a
    // plain ' '.
    fs.ThousandSeparator = (group.size() == 1 && group.at(0).isSpace()) ? ' ' : AsciiOf(group, ',');
    // The two separators must differ for numbers to read unambiguously. On a clash the thousand
    // separator takes whichever of '.' and ',' the decimal separator is not.
    if (fs.ThousandSeparator == fs.DecimalSeparator) fs.ThousandSeparator = fs.DecimalSeparator == ',' ? '.' : ',';
    ReadDatePattern(loc.dateFormat(QLocale::ShortFormat), fs);
    fs.TimeSeparator = ReadTimeSeparator(loc.timeFormat(QLocale::ShortFormat), ':');
    // Stored as UTF-8. A locale with no AM/PM words keeps the defaults "AM" and "PM".
    QByteArray am = loc.amText().toUtf8(), pm = loc.pmText().toUtf8();
    if (!am.isEmpty()) fs.TimeAMString = am.toStdString();
    if (!pm.isEmpty()) fs.TimePMString = pm.toStdString();
    return fs;
}

const TLocaleSettings& LocaleSettings() {
    // The system locale is read once, on first call; later calls return the cache until
    // SetLocaleSettings replaces it.
    if (!Current()) Current() = ReadLocaleSettings();
    return *Current();
}

void SetLocaleSettings(const TLocaleSettings& settings) { Current() = settings; }

bool TryStrToFloat(std::string_view s, double& value, const TLocaleSettings& fs) {
    // Rewritten into the one spelling from_chars reads, so no C locale
    // setting of the process can change the result.
    std::string plain;
    size_t i = 0, n = s.size();
    while (i < n && static_cast<unsigned char>(s[i]) <= 32) ++i;
    if (i < n && (s[i] == '+' || s[i] == '-')) {
        // A '+' is dropped and a '-' kept, so the rewritten text has at most a leading minus.
        if (s[i] == '-') plain += '-';
        ++i;
    }
    // Integer and fraction digits are counted together, so "5." and ".5" are accepted but a lone
    // separator is not.
    int digits = 0;
    while (i < n && s[i] >= '0' && s[i] <= '9') plain += s[i++], ++digits;
    if (i < n && s[i] == fs.DecimalSeparator) {
        plain += '.';
        ++i;
        while (i < n && s[i] >= '0' && s[i] <= '9') plain += s[i++], ++digits;
    }
    if (digits == 0) return false;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        plain += 'e';
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-')) plain += s[i++];
        int expDigits = 0;
        while (i < n && s[i] >= '0' && s[i] <= '9') plain += s[i++], ++expDigits;
        if (expDigits == 0) return false;
    }
    while (i < n && static_cast<unsigned char>(s[i]) <= 32) ++i;
    // Only trailing blanks may follow. Anything else fails, thousand separators included: "1,000"
    // with '.' as decimal separator stops at ','.
    if (i != n) return false;
    double v = 0;
    auto r = std::from_chars(plain.data(), plain.data() + plain.size(), v);
    // Overflow ("1e400") makes from_chars report an error; isfinite rejects any infinity that gets
    // through.
    if (r.ec != std::errc() || r.ptr != plain.data() + plain.size() || !std::isfinite(v)) return false;
    value = v;
    return true;
}

bool TryStrToDateTime(std::string_view s, TDateTime& value, const TLocaleSettings& fs) {
    TScanner sc{s};
    TDateTime date = 0, time = 0;
    // If the date does not scan, or is followed by something other than a time, the time is
    // retried from the start on a fresh scanner, because the first one has already moved.
    if (ScanDate(sc, fs, date)) {
        sc.SkipBlanks();
        if (sc.AtEnd()) {
            value = date;
            return true;
        }
        if (ScanTime(sc, fs, time)) {
            sc.SkipBlanks();
            if (sc.AtEnd()) {
                value = date + time;
                return true;
            }
        }
    }
    // "10:30" with '/' as date separator fails as a date at ':' and is accepted here.
    TScanner t{s};
    if (ScanTime(t, fs, time)) {
        t.SkipBlanks();
        if (t.AtEnd()) {
            value = time;
            return true;
        }
    }
    return false;
}

bool TryEncodeDate(int year, int month, int day, TDateTime& date) {
    static const int days[2][12] = {{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
                                    {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};
    // Years 1 to 9999 only; the day is checked against the month's length, with 29 days for
    // February in leap years.
    if (year < 1 || year > 9999 || month < 1 || month > 12) return false;
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (day < 1 || day > days[leap][month - 1]) return false;
    // Days from the civil date, counted from 1 March of year 0 so the leap
    // day falls at the end of each cycle.
    int y = month <= 2 ? year - 1 : year;
    int era = y / 400;
    int yoe = y - era * 400;
    // Day of the shifted year: March gives 0, April (153 + 2) / 5 = 31, and May 61.
    int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1 January 1970: y=1969, era=4, yoe=369, doy=306, doe=135080. 4 × 146097 + 135080 =
    // 719468, so fromEpoch is 0.
    long long fromEpoch = (long long)era * 146097 + doe - 719468;  // days since 1970-01-01
    // Adding 25569 moves the count to the TDateTime epoch, so 1 January 1970 becomes day 25569.
    date = double(fromEpoch + 25569);
    return true;
}

bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& time) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 || msec > 999)
        return false;
    // 12:00 gives 0.5 and 06:00 gives 0.25.
    time = (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + msec) / 86400000.0;
    return true;
}

// ---------------------------------------------------------------- writing dates and sorting texts

namespace {

// Day 0 of TDateTime, shared by ToQDateTime and Now.
const QDate DateZero(1899, 12, 30);

QLocale LocaleNamed(const std::string& name) {
    return name.empty() ? QLocale::system() : QLocale(QString::fromStdString(name));
}

QDateTime ToQDateTime(TDateTime value) {
    // Flooring keeps the time of a negative value positive: -0.25 is day -1 at fraction 0.75,
    // which is 18:00.
    const double days = std::floor(value);
    // Rounding can reach 86,400,000 for a fraction just below 1. The clamp keeps the time within
    // the same day.
    const auto ms = static_cast<int>(std::lround((value - days) * 86400000.0));
    return QDateTime(DateZero.addDays(static_cast<qint64>(days)), QTime(0, 0).addMSecs(std::min(ms, 86399999)));
}

// The locale's long time pattern without its time zone: a pasted time
// names none.
QString TimePattern(const QLocale& loc) {
    const QString pattern = loc.timeFormat(QLocale::LongFormat);
    QString out;
    bool quoted = false;
    for (QChar c : pattern) {
        if (c == QLatin1Char('\'')) quoted = !quoted;
        // Drops Qt's unquoted 't' time-zone field. simplified then removes the blank left behind,
        // so "HH:mm:ss t" becomes "HH:mm:ss".
        if (!quoted && c == QLatin1Char('t')) continue;
        out += c;
    }
    return out.simplified();
}

}  // namespace

TDateTime Now() {
    const QDateTime now = QDateTime::currentDateTime();
    // Local wall-clock time, counted from the same day 0 as ToQDateTime.
    return double(DateZero.daysTo(now.date())) + now.time().msecsSinceStartOfDay() / 86400000.0;
}

std::string LongDateText(TDateTime value, const std::string& name) {
    return ui_internal::FromQ(LocaleNamed(name).toString(ToQDateTime(value).date(), QLocale::LongFormat));
}

std::string ShortDateText(TDateTime value, const std::string& name) {
    return ui_internal::FromQ(LocaleNamed(name).toString(ToQDateTime(value).date(), QLocale::ShortFormat));
}

std::string TimeText(TDateTime value, const std::string& name) {
    const QLocale loc = LocaleNamed(name);
    return ui_internal::FromQ(loc.toString(ToQDateTime(value).time(), TimePattern(loc)));
}

void SortTextsByLocale(std::vector<std::string>& texts, bool utf8, const std::string& name) {
    // Sorting indices lets each text be moved exactly once, at the end.
    std::vector<size_t> order(texts.size());
    std::iota(order.begin(), order.end(), size_t(0));
    const QLocale locale = LocaleNamed(name);
    if (locale.language() == QLocale::C) {
        // The C locale has no collation: the code points, letter case
        // folded.
        std::vector<QString> folded;
        folded.reserve(texts.size());
        for (const std::string& t : texts)
            folded.push_back(ui_internal::DecodeText(t, utf8 ? teUtf8 : teWin1252).toCaseFolded());
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return folded[a] < folded[b]; });
    } else {
        // A sort key is computed once per text rather than at each comparison.
        QCollator collator(locale);
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::vector<QCollatorSortKey> keys;
        keys.reserve(texts.size());
        for (const std::string& t : texts)
            keys.push_back(collator.sortKey(ui_internal::DecodeText(t, utf8 ? teUtf8 : teWin1252)));
        // stable_sort keeps texts that compare equal in their original order.
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a].compare(keys[b]) < 0; });
    }
    std::vector<std::string> sorted;
    sorted.reserve(texts.size());
    // Each source element is left moved-from, and then the whole vector is replaced.
    for (size_t i : order) sorted.push_back(std::move(texts[i]));
    texts = std::move(sorted);
}
