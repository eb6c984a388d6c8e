#include "engine/DateTime.h"

#include <cstring>

#include <fmt/format.h>

namespace eng {

namespace {

constexpr long long kSecondsPerDay = 86400;

long long floorDiv(long long a, long long b) {
    long long q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// Days since 1970-01-01 for a proleptic Gregorian date (Howard Hinnant's days_from_civil).
// The month is carried into the year first, and the day is an offset, so any values work.
long long daysFromCivil(long long y, long long m, long long d) {
    y += floorDiv(m - 1, 12);
    m = m - 12 * floorDiv(m - 1, 12);
    y -= m <= 2;
    const long long era = floorDiv(y, 400);
    const long long yoe = y - era * 400;                                  // [0, 399]
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5;         // [0, 365] for day 1
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;          // [0, 146096]
    return era * 146097 + doe - 719468 + (d - 1);
}

void civilFromDays(long long z, long long& y, int& m, int& d) {
    z += 719468;
    const long long era = floorDiv(z, 146097);
    const long long doe = z - era * 146097;                                 // [0, 146096]
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;  // [0, 399]
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);           // [0, 365]
    const long long mp = (5 * doy + 2) / 153;                                // [0, 11]
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = yoe + era * 400 + (m <= 2);
}

// Reads exactly `width` decimal digits at text[pos]; false on anything else.
bool digits(const std::string& text, std::size_t pos, int width, int& out) {
    if (pos + static_cast<std::size_t>(width) > text.size()) return false;
    int v = 0;
    for (int i = 0; i < width; ++i) {
        char c = text[pos + static_cast<std::size_t>(i)];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    out = v;
    return true;
}

}  // namespace

bool DateTime::isLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DateTime::daysInMonth(int y, int m) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12) return 0;
    return m == 2 && isLeapYear(y) ? 29 : kDays[m - 1];
}

bool DateTime::isValid() const {
    return month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(year, month) && hour >= 0 &&
           hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

std::string DateTime::format(const char* pattern) const {
    std::string out;
    if (!pattern) return out;
    struct Token {
        const char* text;
        int width;
        int DateTime::*field;
    };
    static constexpr Token kTokens[] = {
        {"yyyy", 4, &DateTime::year}, {"MM", 2, &DateTime::month},  {"dd", 2, &DateTime::day},
        {"HH", 2, &DateTime::hour},   {"mm", 2, &DateTime::minute}, {"ss", 2, &DateTime::second},
    };
    for (const char* p = pattern; *p;) {
        bool matched = false;
        for (const Token& t : kTokens) {
            const std::size_t n = std::strlen(t.text);
            if (std::strncmp(p, t.text, n) == 0) {
                out += fmt::format("{:0{}d}", this->*t.field, t.width);
                p += n;
                matched = true;
                break;
            }
        }
        if (!matched) out += *p++;
    }
    return out;
}

std::optional<DateTime> DateTime::parse(const std::string& text) {
    if (text.size() != 10 && text.size() != 19) return std::nullopt;
    DateTime t;
    t.hour = t.minute = t.second = 0;
    if (!digits(text, 0, 4, t.year) || text[4] != '/' || !digits(text, 5, 2, t.month) || text[7] != '/' ||
        !digits(text, 8, 2, t.day))
        return std::nullopt;
    if (text.size() == 19) {
        if (text[10] != ' ' || !digits(text, 11, 2, t.hour) || text[13] != ':' || !digits(text, 14, 2, t.minute) ||
            text[16] != ':' || !digits(text, 17, 2, t.second))
            return std::nullopt;
    }
    if (!t.isValid()) return std::nullopt;
    return t;
}

long long DateTime::toSerialSeconds() const {
    return daysFromCivil(year, month, day) * kSecondsPerDay + static_cast<long long>(hour) * 3600 +
           static_cast<long long>(minute) * 60 + second;
}

DateTime DateTime::fromSerialSeconds(long long serial) {
    const long long days = floorDiv(serial, kSecondsPerDay);
    const long long rest = serial - days * kSecondsPerDay;
    DateTime t;
    long long y = 0;
    civilFromDays(days, y, t.month, t.day);
    t.year = static_cast<int>(y);
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest / 60 % 60);
    t.second = static_cast<int>(rest % 60);
    return t;
}

DateTime DateTime::addDays(int days) const {
    return fromSerialSeconds(toSerialSeconds() + static_cast<long long>(days) * kSecondsPerDay);
}

DateTime DateTime::addSeconds(long long seconds) const { return fromSerialSeconds(toSerialSeconds() + seconds); }

int DateTime::dayOfWeek() const {
    // 1970-01-01 was a Thursday (4).
    const long long days = daysFromCivil(year, month, day);
    return static_cast<int>(days - 7 * floorDiv(days + 4, 7) + 4);
}

}  // namespace eng
