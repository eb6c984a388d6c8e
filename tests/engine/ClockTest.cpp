// The scripted and the real clock.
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

// Checks a clock that has two modes. In fixed mode time moves only when the test ticks, advances
// or sets it, so exact times can be expected; in real mode it follows the system's local time,
// ticks and advances do nothing, and a set shifts it while it keeps running. The real-mode checks
// therefore use bounds or a tolerance instead of equality.
std::string fmtAll(const DateTime& t) { return t.format("yyyy/MM/dd HH:mm:ss"); }

class ClockTest : public FreshProcess {
protected:
    static void ticks(int n) {
        for (int i = 0; i < n; ++i) Clock::tick();
    }
    static long long osLocalSerial() {
        std::time_t t = std::time(nullptr);
        std::tm tm{};
        localtime_r(&t, &tm);
        // tm_year counts from 1900 and tm_mon from 0, so December 2026 arrives as 126 and 11.
        return DateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec}.toSerialSeconds();
    }
};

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
    // The half second does not show in now() but is kept: 30 ticks add the other half, and the
    // completed second crosses the year.
    Clock::advance(0.5);
    EXPECT_EQ(fmtAll(Clock::now()), "2026/12/31 23:59:59");
    ticks(30);
    EXPECT_EQ(fmtAll(Clock::now()), "2027/01/01 00:00:00");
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
    const long long before = osLocalSerial();
    ticks(600);
    Clock::advance(3600);
    // Read between two system readings; the 600 ticks would have added 10 s and the advance an
    // hour, past the upper bound.
    const long long now = Clock::now().toSerialSeconds();
    EXPECT_GE(now, before);
    EXPECT_LE(now, osLocalSerial());

    // A jump on the real clock moves it and keeps it running.
    Clock::set({2030, 1, 1, 0, 0, 0});
    EXPECT_FALSE(Clock::isFixed());
    // The slack covers the real time that passes between the jump and this reading.
    EXPECT_NEAR(static_cast<double>(Clock::now().toSerialSeconds()),
                static_cast<double>((DateTime{2030, 1, 1}).toSerialSeconds()), 2.0);

    Clock::setFixed({2026, 1, 1});
    Clock::reset();
    EXPECT_FALSE(Clock::isFixed());
    EXPECT_NEAR(static_cast<double>(Clock::now().toSerialSeconds()), static_cast<double>(osLocalSerial()), 2.0);
}

}  // namespace
