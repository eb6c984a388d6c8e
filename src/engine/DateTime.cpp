/*
 * Converts between calendar fields, text and a serial count of seconds since 1970, on top of the
 * std::chrono calendar. The private civilToDays is the base for toSerialSeconds and dayOfWeek, and
 * adding days or seconds goes through the serial form and back, so fields out of range come out
 * normalised after any arithmetic. Formatting and isValid take the fields as they stand. Text gets
 * in through parse, which checks the shape first and then the values.
 */
#include "engine/DateTime.h"

#include <charconv>
#include <chrono>
#include <cstring>

#include <fmt/format.h>

namespace eng {

namespace {

namespace chr = std::chrono;

// The month is carried into the year and the day is an offset from the 1st, so any field values give
// a day (month 13 is January of the next year).
chr::sys_days civilToDays(int y, int m, int d) {
    // Month 14 of 2025 is January plus 13 months, February 2026; month 0 is December of the year
    // before.
    const chr::year_month ym = chr::year(y) / chr::January + chr::months(m - 1);
    // The 1st exists in every month, so the date is real before days are added: 2026/02/30 is 1
    // February plus 29 days, which is 2 March.
    return chr::sys_days(ym / 1) + chr::days(d - 1);
}

// Reads exactly `width` decimal digits at text[pos]; false on anything else.
bool digits(const std::string& text, std::size_t pos, int width, int& out) {
    // Tested before the loop, so no read goes past the end of the text.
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

bool DateTime::isLeapYear(int y) { return chr::year(y).is_leap(); }

int DateTime::daysInMonth(int y, int m) {
    // The check has to precede the cast to unsigned, which would turn a negative month into a huge
    // one.
    if (m < 1 || m > 12) return 0;
    return static_cast<int>(
        static_cast<unsigned>((chr::year(y) / chr::month(static_cast<unsigned>(m)) / chr::last).day()));
}

bool DateTime::isValid() const {
    return month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(year, month) && hour >= 0 && hour <= 23 &&
           minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

// At each position the tokens are tried in turn and a character that starts none is copied. Case
// matters: MM is the month, mm the minute. With month 3, "MM" gives 03 and "MMM" gives 03M.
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
                const int v = this->*t.field;
                if (v >= 0) {
                    // Zero-padded by hand: this runs in the save's hourly checks, and the general
                    // formatter cost ten times as much for the same digits.
                    char digits[16];
                    // to_chars writes no terminator, so the returned end pointer is what marks the
                    // length.
                    const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
                    const int len = static_cast<int>(end - digits);
                    // The width is a minimum: a five-digit year is written in full.
                    if (len < t.width) out.append(static_cast<std::size_t>(t.width - len), '0');
                    out.append(digits, end);
                } else {
                    // Here the zeros must go after the sign, and the width includes it: -5 in four
                    // places is -005.
                    out += fmt::format("{:0{}d}", v, t.width);
                }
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
    // Only these two lengths fit the accepted shapes, and they keep the fixed positions read below
    // within the text.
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
    // The digits may have the right shape and still name no real moment, such as month 13 or hour
    // 24.
    if (!t.isValid()) return std::nullopt;
    return t;
}

long long DateTime::toSerialSeconds() const {
    const chr::sys_seconds t = civilToDays(year, month, day) + chr::hours(hour) + chr::minutes(minute) +
                               chr::seconds(second);
    return t.time_since_epoch().count();
}

DateTime DateTime::fromSerialSeconds(long long serial) {
    const chr::sys_seconds t{chr::seconds(serial)};
    // Rounding down, not towards zero, keeps the time of day positive before 1970: serial -1 falls
    // on 1969/12/31 with 86399 seconds left, 23:59:59.
    const chr::sys_days day0 = chr::floor<chr::days>(t);
    const chr::year_month_day ymd{day0};
    const chr::hh_mm_ss<chr::seconds> hms{t - day0};
    DateTime out;
    out.year = static_cast<int>(ymd.year());
    out.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    out.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    out.hour = static_cast<int>(hms.hours().count());
    out.minute = static_cast<int>(hms.minutes().count());
    out.second = static_cast<int>(hms.seconds().count());
    return out;
}

DateTime DateTime::addDays(int days) const {
    // Widened before multiplying, since 30000 days are already 2592000000 seconds, too many for a
    // 32-bit int.
    return fromSerialSeconds(toSerialSeconds() + static_cast<long long>(days) * 86400);
}

DateTime DateTime::addSeconds(long long seconds) const { return fromSerialSeconds(toSerialSeconds() + seconds); }

// The time fields play no part, so an hour of 24 does not move the weekday on.
int DateTime::dayOfWeek() const { return static_cast<int>(chr::weekday(civilToDays(year, month, day)).c_encoding()); }

}  // namespace eng
