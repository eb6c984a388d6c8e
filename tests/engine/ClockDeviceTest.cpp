// Civil dates, the scripted and real clocks, and the device service (its id above all).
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

// Checks civil dates, the clock and the device service. The date tests turn fields into text,
// serial seconds and weekdays and back, often from tables of cases, and compare many times as full
// text so that a failure reads as a date. The clock tests step a scripted time frame by frame,
// then hold the real clock against the system's local time. The device tests work in a data folder
// of their own and treat Device::reset as a restart, so an id still known afterwards must have
// come from disk.
std::string fmtAll(const DateTime& t) { return t.format("yyyy/MM/dd HH:mm:ss"); }

// ---- DateTime -------------------------------------------------------------------------------------

struct FormatCase {
    DateTime t;
    const char* pattern;
    const char* want;
};

// The year is zero-padded to four characters and the other fields to two; letter case tells month
// (MM) from minute (mm). A minus sign counts towards the width, so year -5 gives -005. Tokens need
// no separator between them, as 20261222-103000 shows.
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

TEST(DateTimeTest, ParsesBothFormsAndRoundTrips) {
    auto d = DateTime::parse("2026/12/21");
    ASSERT_TRUE(d);
    EXPECT_EQ(*d, (DateTime{2026, 12, 21, 0, 0, 0}));
    auto t = DateTime::parse("2024/02/29 23:59:58");
    ASSERT_TRUE(t);
    EXPECT_EQ(*t, (DateTime{2024, 2, 29, 23, 59, 58}));
    EXPECT_EQ(fmtAll(*t), "2024/02/29 23:59:58");
}

// Parsing takes the whole text or nothing: fixed widths, ASCII digits, no surrounding space, then
// a range check against the real length of the month. The +026 case matters because common number
// readers accept a sign.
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
    // The explicit lengths keep what follows the NUL; as a plain literal the first text would end
    // there and be a valid date. At 19 and 10 characters both are as long as an accepted form, so
    // length alone cannot turn them away.
    EXPECT_EQ(DateTime::parse(std::string("2026/12/21\0 0:00:00", 19)), std::nullopt);  // a NUL inside
    EXPECT_EQ(DateTime::parse(std::string("2026/12\0/1", 10)), std::nullopt);
    EXPECT_TRUE(DateTime::parse("2000/02/29"));  // the 400-year rule
}

TEST(DateTimeTest, AddDaysAcrossMonthYearAndLeapDay) {
    struct Case {
        const char* from;
        int days;
        const char* want;
    } const cases[] = {
        {"2026/12/31 18:30:00", 1, "2027/01/01 18:30:00"},  // keeps the time of day
        {"2027/01/01 00:00:00", -1, "2026/12/31 00:00:00"},
        {"2026/01/31 00:00:00", 1, "2026/02/01 00:00:00"},
        {"2026/02/28 00:00:00", 1, "2026/03/01 00:00:00"},
        {"2024/02/28 00:00:00", 1, "2024/02/29 00:00:00"},
        {"2024/02/29 00:00:00", 1, "2024/03/01 00:00:00"},
        {"2024/03/01 00:00:00", -1, "2024/02/29 00:00:00"},
        {"2000/02/28 00:00:00", 1, "2000/02/29 00:00:00"},
        {"2100/02/28 00:00:00", 1, "2100/03/01 00:00:00"},
        {"2024/01/01 00:00:00", 366, "2025/01/01 00:00:00"},
        {"2026/12/21 00:00:00", 7, "2026/12/28 00:00:00"},
        {"2026/12/21 00:00:00", 0, "2026/12/21 00:00:00"},
        {"1970/01/01 00:00:00", -1, "1969/12/31 00:00:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(fmtAll(DateTime::parse(c.from)->addDays(c.days)), c.want) << c.from;
}

TEST(DateTimeTest, AddSecondsCarriesIntoEveryField) {
    const DateTime t{2026, 12, 31, 23, 59, 59};
    EXPECT_EQ(fmtAll(t.addSeconds(1)), "2027/01/01 00:00:00");
    EXPECT_EQ(fmtAll(t.addSeconds(1).addSeconds(-1)), "2026/12/31 23:59:59");
    EXPECT_EQ(fmtAll(t.addSeconds(-86399)), "2026/12/31 00:00:00");
    // The extra second reaches 2027/01/01 00:00:00. From there January's 31 days and February's 28
    // make 59 and lead to 03/01, and the sixtieth day gives 03/02.
    EXPECT_EQ(fmtAll(t.addSeconds(60LL * 60 * 24 * 60 + 1)), "2027/03/02 00:00:00");
}

// Weekdays run from 0 for Sunday to 6 for Saturday. In C++ the remainder of a negative day count
// can be negative, so a date before the epoch can show an error that later ones hide.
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
        {{2000, 1, 1}, 6},
        {{2024, 2, 29}, 4},
        {{1900, 1, 1}, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(c.d.dayOfWeek(), c.want) << c.d.format("yyyy/MM/dd");
}

TEST(DateTimeTest, SerialSecondsAgreeWithTheCalendarAndOrdering) {
    EXPECT_EQ((DateTime{1970, 1, 1, 0, 0, 0}).toSerialSeconds(), 0);
    EXPECT_EQ((DateTime{1969, 12, 31, 23, 59, 59}).toSerialSeconds(), -1);
    EXPECT_EQ((DateTime{2000, 1, 1, 0, 0, 0}).toSerialSeconds(), 946684800);
    EXPECT_EQ((DateTime{2026, 12, 21, 12, 0, 0}).toSerialSeconds(), 1797854400);

    // Walk day by day over four centuries around now: every step is a real date, one day later,
    // round-trips, and orders like its serial.
    DateTime d{1899, 12, 25, 6, 7, 8};
    // 146097 is the number of days in 400 Gregorian years, so the walk meets each kind of leap and
    // century year; the further 400 days carry it into 2301.
    for (int i = 0; i < 146097 + 400; ++i) {
        const DateTime next = d.addDays(1);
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

// ---- Clock ----------------------------------------------------------------------------------------

class ClockTest : public FreshProcess {
protected:
    static void ticks(int n) {
        for (int i = 0; i < n; ++i) Clock::tick();
    }
    // The system's local time on the same serial scale as Clock::now().toSerialSeconds(). The
    // fields go into DateTime with no zone offset, so both sides count local wall time.
    static long long osLocalSerial() {
        std::time_t t = std::time(nullptr);
        std::tm tm{};
        localtime_r(&t, &tm);
        return DateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec}
            .toSerialSeconds();
    }
};

// From 23:59:58, 60 ticks give 23:59:59, the next 59 leave it there and one more crosses into the
// new day. The hour is 216000 ticks; a clock that summed a rounded 1/60 might fall just short and
// read 00:59:59.
TEST_F(ClockTest, SixtyTicksAreExactlyOneSecondAcrossMidnight) {
    Clock::setFixed({2026, 12, 21, 23, 59, 58});
    EXPECT_TRUE(Clock::isFixed());
    ticks(60);
    EXPECT_EQ(fmtAll(Clock::now()), "2026/12/21 23:59:59");
    ticks(59);
    EXPECT_EQ(fmtAll(Clock::now()), "2026/12/21 23:59:59") << "59 frames are not yet a second";
    ticks(1);
    EXPECT_EQ(fmtAll(Clock::now()), "2026/12/22 00:00:00");
    ticks(60 * 3600);  // an hour of frames: no drift
    EXPECT_EQ(fmtAll(Clock::now()), "2026/12/22 01:00:00");
}

TEST_F(ClockTest, AdvanceKeepsTheFractionAndSetKeepsTheMode) {
    Clock::setFixed({2026, 12, 31, 23, 59, 59});
    Clock::advance(0.5);
    EXPECT_EQ(fmtAll(Clock::now()), "2026/12/31 23:59:59");
    ticks(30);
    EXPECT_EQ(fmtAll(Clock::now()), "2027/01/01 00:00:00");
    // The clock stands at exactly 00:00:00 here, so going back 1.25 s gives 23:59:58.75, and now()
    // drops the fraction to show 58.
    Clock::advance(-1.25);
    EXPECT_EQ(fmtAll(Clock::now()), "2026/12/31 23:59:58");
    Clock::advance(86400.0 * 7);
    EXPECT_EQ(fmtAll(Clock::now()), "2027/01/07 23:59:58");

    Clock::set({2026, 12, 21, 12, 0, 0});
    EXPECT_TRUE(Clock::isFixed());
    EXPECT_EQ(fmtAll(Clock::now()), "2026/12/21 12:00:00");
    ticks(60);
    EXPECT_EQ(fmtAll(Clock::now()), "2026/12/21 12:00:01") << "set starts a whole second";
}

TEST_F(ClockTest, RealClockFollowsTheOsAndIgnoresFrames) {
    EXPECT_FALSE(Clock::isFixed());
    // The system time is read before and after Clock::now(), so the reading must fall between the
    // two however slowly the test runs. An hour added by advance would break the upper bound.
    const long long before = osLocalSerial();
    ticks(600);
    Clock::advance(3600);
    const long long now = Clock::now().toSerialSeconds();
    EXPECT_GE(now, before);
    EXPECT_LE(now, osLocalSerial());

    // A jump on the real clock moves it and keeps it running.
    Clock::set({2030, 1, 1, 0, 0, 0});
    EXPECT_FALSE(Clock::isFixed());
    EXPECT_NEAR(static_cast<double>(Clock::now().toSerialSeconds()),
                static_cast<double>((DateTime{2030, 1, 1}).toSerialSeconds()), 2.0);

    // Fixing the time gives reset a mode to undo. Afterwards neither this date nor the 2030 jump
    // may remain.
    Clock::setFixed({2026, 1, 1});
    Clock::reset();
    EXPECT_FALSE(Clock::isFixed());
    EXPECT_NEAR(static_cast<double>(Clock::now().toSerialSeconds()), static_cast<double>(osLocalSerial()), 2.0);
}

// ---- Device ---------------------------------------------------------------------------------------

class DeviceTest : public FreshProcess {
protected:
    void SetUp() override {
        FreshProcess::SetUp();
        root = tmp_.path();
        fs::create_directories(root / "a");
        savedDir = Device::dataDir();
        Device::setDataDir((root / "a").string());
    }
    // Device::reset keeps the data folder, so the fixture puts the earlier one back itself;
    // otherwise Device could go on pointing into this test's directory.
    void TearDown() override {
        FreshProcess::TearDown();
        Device::setDataDir(savedDir);
    }
    TestDir tmp_{"device"};
    static std::string idFileText(const fs::path& dir) {
        std::ifstream in(dir / Device::kIdFile, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    fs::path root;
    std::string savedDir;
};

// The 4 that opens the third group is the version digit, and the 8, 9, a or b that opens the
// fourth is the variant. MatchesRegex compares the whole string, so nothing may stand before or
// after the id.
TEST_F(DeviceTest, UniqueIdIsAVersion4UuidKeptAcrossRestarts) {
    const std::string id = Device::uniqueId();
    EXPECT_THAT(id, ::testing::MatchesRegex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"));
    EXPECT_EQ(Device::uniqueId(), id);
    EXPECT_EQ(idFileText(root / "a"), id + "\n");

    Device::reset();  // a restart: nothing in memory, the file is read back
    EXPECT_EQ(Device::dataDir(), (root / "a").string());
    EXPECT_EQ(Device::uniqueId(), id);

    // Folder b has no id yet, so a new one is made for it. Going back to a must bring the first id
    // again, so an id held in memory must not outlive a change of folder.
    Device::setDataDir((root / "b").string());
    const std::string other = Device::uniqueId();
    EXPECT_NE(other, id);
    Device::setDataDir((root / "a").string());
    EXPECT_EQ(Device::uniqueId(), id);
}

// The store is opened in the folder that holds the id file, so erasing the store must leave that
// file alone. Without the reset, uniqueId() could answer from memory and the file would go
// untested.
TEST_F(DeviceTest, UniqueIdOutlivesErasingTheStore) {
    const std::string id = Device::uniqueId();
    eng::Store::open(Device::dataDir());
    eng::Store::setString("name", "もふ");
    eng::Store::commitFrame();
    eng::Store::eraseAll();
    eng::Store::commitFrame();
    eng::Store::close();
    Device::reset();
    EXPECT_EQ(Device::uniqueId(), id);
}

TEST_F(DeviceTest, GarbledIdFileIsReplacedAndLogged) {
    const std::string garbage[] = {
        "",
        "not an id",
        "XXXXXXXX-XXXX-4XXX-8XXX-XXXXXXXXXXXX",
        "0123456789abcdef0123456789abcdef0123",            // right length, no dashes
        "01234567-89ab-4def-8123-456789abcdef-and-more",  // an id with a tail
        std::string("01234567-89ab\0-4def-8123-456789abcde", 37),
    };
    for (const std::string& g : garbage) {
        // Dropping the id in memory makes the next call read the file, and clearing the log lets
        // each round expect exactly one line.
        Device::reset();
        eng::Log::clear();
        eng::Log::toStderr(false);
        {
            std::ofstream out(root / "a" / Device::kIdFile, std::ios::binary | std::ios::trunc);
            out << g;
        }
        const std::string id = Device::uniqueId();
        EXPECT_TRUE(Device::isUuid(id)) << id;
        ASSERT_EQ(eng::Log::lines().size(), 1u) << '"' << g << '"';
        EXPECT_THAT(eng::Log::lines()[0], ::testing::HasSubstr(Device::kIdFile));
        Device::reset();
        EXPECT_EQ(Device::uniqueId(), id) << "the replacement is kept";
    }
    // Our own file with a Windows line end still reads back.
    {
        std::ofstream out(root / "a" / Device::kIdFile, std::ios::binary | std::ios::trunc);
        // Both line-end characters have to be stripped before the check, or the text would be 38
        // characters long instead of 36 and count as garbled.
        out << "01234567-89ab-4def-8123-456789abcdef\r\n";
    }
    Device::reset();
    EXPECT_EQ(Device::uniqueId(), "01234567-89ab-4def-8123-456789abcdef");
}

TEST_F(DeviceTest, HooksRecordAndResetRestoresEverything) {
    std::vector<std::string> urls;
    std::vector<bool> screens;
    // The hooks hold references to vectors local to this test, so they must be gone before it
    // returns; the Device::reset below clears them.
    Device::urlHook = [&](const std::string& u) { urls.push_back(u); };
    Device::fullScreenHook = [&](bool on) { screens.push_back(on); };
    Device::openUrl("https://example.com/help");
    Device::setFullScreen(true);
    Device::setTargetFrameRate(30);
    Device::quit();
    EXPECT_EQ(Device::openedUrls, std::vector<std::string>{"https://example.com/help"});
    EXPECT_EQ(urls, Device::openedUrls);
    EXPECT_EQ(screens, std::vector<bool>{true});
    EXPECT_TRUE(Device::fullScreen);
    EXPECT_EQ(Device::targetFrameRate, 30);
    EXPECT_TRUE(Device::quitRequested);

    Device::reset();
    EXPECT_TRUE(Device::openedUrls.empty());
    EXPECT_FALSE(Device::urlHook);
    EXPECT_FALSE(Device::fullScreenHook);
    EXPECT_FALSE(Device::fullScreen);
    EXPECT_EQ(Device::targetFrameRate, 60);
    EXPECT_FALSE(Device::quitRequested);
    EXPECT_EQ(Device::dataDir(), (root / "a").string()) << "the data folder is kept";
    Device::openUrl("https://example.com/x");  // no hook: recorded only
    EXPECT_EQ(urls.size(), 1u);
}

}  // namespace

TEST_F(DeviceTest, TheIdFileIsReadableByThisAccountOnly) {
    Device::setDataDir((root / "new" / "data").string());
    Device::uniqueId();
    struct stat st {};
    ASSERT_EQ(::stat((root / "new" / "data" / Device::kIdFile).c_str(), &st), 0);
    // The mask leaves only the permission bits. 0600 lets the owner alone read and write, and the
    // folder's 0700 adds the execute bit the owner needs to enter it.
    EXPECT_EQ(st.st_mode & 0777u, 0600u);
    ASSERT_EQ(::stat((root / "new" / "data").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777u, 0700u);
}
