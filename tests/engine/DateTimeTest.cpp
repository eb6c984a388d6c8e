// Civil dates: formats, parsing, arithmetic across months, years and leap days.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/DateTime.h"
#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/Store.h"
#include "support/FreshProcess.h"
#include "support/TestDir.h"

namespace fs = std::filesystem;
using eng::Clock;
using eng::DateTime;
using eng::Device;

namespace {

// Checks DateTime as a plain set of calendar fields with no time zone. Text is parsed into fields,
// the fields are moved by days or seconds, and the result is compared as fields, as full text or
// as seconds counted from 1970/01/01. Most tests run a table of cases and print the failing input,
// while the long walk near the end ties arithmetic, validity, weekday, serial and ordering to one
// another on consecutive days.
std::string fmtAll(const DateTime& t) { return t.format("yyyy/MM/dd HH:mm:ss"); }

struct FormatCase {
    DateTime t;
    const char* pattern;
    const char* want;
};

// A value wider than its token is written in full, so the token sets a minimum width: 5 becomes
// 0005, while 12345 keeps five digits. Text that matches no token passes through, multi-byte
// characters included.
TEST(DateTimeTest, FormatsPatterns) {
    const FormatCase cases[] = {
        {{2026, 12, 21, 9, 5, 3}, "yyyy/MM/dd", "2026/12/21"},
        {{2026, 12, 21, 9, 5, 3}, "yyyy/MM/dd-HH", "2026/12/21-09"},
        {{2026, 12, 21, 9, 5, 3}, "yyyy/MM/dd HH:mm:ss", "2026/12/21 09:05:03"},
        {{2027, 1, 1, 23, 59, 59}, "yyyy/MM/dd HH:mm:ss", "2027/01/01 23:59:59"},
        {{2026, 12, 22, 10, 30, 0}, "yyyyMMdd-HHmmss", "20261222-103000"},
        {{5, 3, 4, 0, 0, 0}, "yyyy/MM/dd", "0005/03/04"},
        {{12345, 1, 2, 0, 0, 0}, "yyyy/MM/dd", "12345/01/02"},  // wider than its token: never cut
        {{-5, 1, 2, 0, 0, 0}, "yyyy", "-005"},
        {{2026, 12, 21, 9, 5, 3}, "ss:mm:HH dd.MM.yyyy", "03:05:09 21.12.2026"},
        {{2026, 12, 21, 9, 5, 3}, "week of dd日", "week of 21日"},  // other text is copied as is
        {{2026, 12, 21, 9, 5, 3}, "", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.t.format(c.pattern), c.want) << c.pattern;
}

// The short form stands for midnight, so the time fields come back as zero. ASSERT_TRUE guards
// each dereference, since reading an empty optional is undefined.
TEST(DateTimeTest, ParsesBothFormsAndRoundTrips) {
    auto d = DateTime::parse("2026/12/21");
    ASSERT_TRUE(d);
    EXPECT_EQ(*d, (DateTime{2026, 12, 21, 0, 0, 0}));
    auto t = DateTime::parse("2024/02/29 23:59:58");
    ASSERT_TRUE(t);
    EXPECT_EQ(*t, (DateTime{2024, 2, 29, 23, 59, 58}));
    EXPECT_EQ(fmtAll(*t), "2024/02/29 23:59:58");
}

// The well-formed dates near the end fail on range alone: April has 30 days, and hour 24 and
// second 60 are refused, so neither an end-of-day 24:00:00 nor a leap second is a valid time.
TEST(DateTimeTest, RejectsBadTextAndImpossibleDates) {
    const char* bad[] = {
        "",
        "2026/1/05",
        "2026-12-21",
        "2026/12/21 ",
        " 2026/12/21",
        "2026/12/21 10:00",
        "2026/12/21T10:00:00",
        "2026/12/21 10:00:00 ",
        "+026/12/21",
        "2026/12/2x",
        "２０２６/12/21",
        "2026/02/29",  // not a leap year
        "1900/02/29",  // century, not a leap year
        "2026/04/31",
        "2026/13/01",
        "2026/00/10",
        "2026/12/00",
        "2026/12/21 24:00:00",
        "2026/12/21 23:60:00",
        "2026/12/21 23:59:60",
    };
    for (const char* s : bad) EXPECT_EQ(DateTime::parse(s), std::nullopt) << '"' << s << '"';
    // The NUL sits where the space between date and time belongs, and in the next text where the
    // second slash belongs. Passing std::string with a length keeps it from ending the text early.
    EXPECT_EQ(DateTime::parse(std::string("2026/12/21\0 0:00:00", 19)), std::nullopt);  // a NUL inside
    EXPECT_EQ(DateTime::parse(std::string("2026/12\0/1", 10)), std::nullopt);
    EXPECT_TRUE(DateTime::parse("2000/02/29"));  // the 400-year rule
}

// 2024 has 366 days, so adding 366 to its first day lands on 2025/01/01. 2100 is divisible by 100
// but not by 400, so 02/28 is followed by 03/01.
TEST(DateTimeTest, AddDaysAcrossMonthYearAndLeapDay) {
    struct Case {
        const char* from;
        int days;
        const char* want;
    } const cases[] = {
        {"2026/12/31 18:30:00", 1, "2027/01/01 18:30:00"},  // keeps the time of day
        {"2027/01/01 00:00:00", -1, "2026/12/31 00:00:00"},  {"2026/01/31 00:00:00", 1, "2026/02/01 00:00:00"},
        {"2026/02/28 00:00:00", 1, "2026/03/01 00:00:00"},   {"2024/02/28 00:00:00", 1, "2024/02/29 00:00:00"},
        {"2024/02/29 00:00:00", 1, "2024/03/01 00:00:00"},   {"2024/03/01 00:00:00", -1, "2024/02/29 00:00:00"},
        {"2000/02/28 00:00:00", 1, "2000/02/29 00:00:00"},   {"2100/02/28 00:00:00", 1, "2100/03/01 00:00:00"},
        {"2024/01/01 00:00:00", 366, "2025/01/01 00:00:00"}, {"2026/12/21 00:00:00", 7, "2026/12/28 00:00:00"},
        {"2026/12/21 00:00:00", 0, "2026/12/21 00:00:00"},   {"1970/01/01 00:00:00", -1, "1969/12/31 00:00:00"},
    };
    // The parsed value is dereferenced unchecked, so each from has to be text that parse accepts.
    for (const auto& c : cases) EXPECT_EQ(fmtAll(DateTime::parse(c.from)->addDays(c.days)), c.want) << c.from;
}

TEST(DateTimeTest, AddSecondsCarriesIntoEveryField) {
    const DateTime t{2026, 12, 31, 23, 59, 59};
    // One second changes all six fields here, and taking it back must restore them.
    EXPECT_EQ(fmtAll(t.addSeconds(1)), "2027/01/01 00:00:00");
    EXPECT_EQ(fmtAll(t.addSeconds(1).addSeconds(-1)), "2026/12/31 23:59:59");
    // 86399 is one second less than a day, so 23:59:59 goes back to midnight of the same date.
    EXPECT_EQ(fmtAll(t.addSeconds(-86399)), "2026/12/31 00:00:00");
    EXPECT_EQ(fmtAll(t.addSeconds(60LL * 60 * 24 * 60 + 1)), "2027/03/02 00:00:00");
}

TEST(DateTimeTest, DayOfWeekOfKnownDates) {
    struct Case {
        DateTime d;
        int want;
    } const cases[] = {
        {{2026, 12, 21}, 1},  // Monday
        {{2026, 12, 27}, 0},  // Sunday
        {{2026, 12, 26}, 6},  // Saturday
        {{1970, 1, 1}, 4},    // Thursday
        {{1969, 12, 31}, 3},  // before the epoch
        {{2000, 1, 1}, 6},   {{2024, 2, 29}, 4}, {{1900, 1, 1}, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(c.d.dayOfWeek(), c.want) << c.d.format("yyyy/MM/dd");
}

TEST(DateTimeTest, SerialSecondsAgreeWithTheCalendarAndOrdering) {
    EXPECT_EQ((DateTime{1970, 1, 1, 0, 0, 0}).toSerialSeconds(), 0);
    EXPECT_EQ((DateTime{1969, 12, 31, 23, 59, 59}).toSerialSeconds(), -1);
    // 30 years of 365 days plus 7 leap days make 10957 days, and 10957 * 86400 is 946684800.
    EXPECT_EQ((DateTime{2000, 1, 1, 0, 0, 0}).toSerialSeconds(), 946684800);
    EXPECT_EQ((DateTime{2026, 12, 21, 12, 0, 0}).toSerialSeconds(), 1797854400);

    // Walk day by day over four centuries around now: every step is a real date, one day later,
    // round-trips, and orders like its serial.
    DateTime d{1899, 12, 25, 6, 7, 8};
    for (int i = 0; i < 146097 + 400; ++i) {
        const DateTime next = d.addDays(1);
        // ASSERT ends the walk at the first bad day; with EXPECT one wrong rule could fail again
        // on a great many later steps.
        ASSERT_TRUE(next.isValid()) << fmtAll(next);
        ASSERT_EQ(next.toSerialSeconds() - d.toSerialSeconds(), 86400) << fmtAll(d);
        ASSERT_EQ(DateTime::fromSerialSeconds(next.toSerialSeconds()), next);
        ASSERT_EQ(next.dayOfWeek(), (d.dayOfWeek() + 1) % 7);
        ASSERT_LT(d, next);
        d = next;
    }
    EXPECT_LT((DateTime{2026, 12, 21, 23, 59, 59}), (DateTime{2026, 12, 22, 0, 0, 0}));
    EXPECT_GT((DateTime{2026, 12, 21, 0, 0, 1}), (DateTime{2026, 12, 21, 0, 0, 0}));
    EXPECT_NE((DateTime{2026, 12, 21}), (DateTime{2026, 12, 22}));
}

}  // namespace
