#pragma once
#include <compare>
#include <optional>
#include <string>

namespace eng {

// A civil local date and time on the device's wall clock. No time zone and no daylight saving: the
// game only ever compares and steps local dates, so plain proleptic Gregorian arithmetic is right.
struct DateTime {
    int year = 1970;
    int month = 1;   // 1..12
    int day = 1;     // 1..31
    int hour = 0;    // 0..23
    int minute = 0;  // 0..59
    int second = 0;  // 0..59

    // Tokens yyyy MM dd HH mm ss are replaced by zero-padded fields; every other character is copied.
    std::string format(const char* pattern) const;
    // "yyyy/MM/dd" or "yyyy/MM/dd HH:mm:ss", digits exactly as wide as shown. Anything else, or a
    // date that does not exist (2026/02/29, 25:00:00), gives nullopt.
    static std::optional<DateTime> parse(const std::string& text);

    DateTime addDays(int days) const;
    DateTime addSeconds(long long seconds) const;
    int dayOfWeek() const;  // 0 Sunday .. 6 Saturday

    // Seconds since 1970/01/01 00:00:00 of the same calendar. Fields out of range are carried
    // (month 13 is January of the next year), so this is total for any field values.
    long long toSerialSeconds() const;
    static DateTime fromSerialSeconds(long long serial);

    static bool isLeapYear(int year);
    static int daysInMonth(int year, int month);  // 0 when month is not 1..12
    bool isValid() const;

    // Field order is most significant first, so memberwise order is time order for valid values.
    friend auto operator<=>(const DateTime&, const DateTime&) = default;
};

}  // namespace eng
