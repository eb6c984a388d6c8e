// The login-bonus day and the ranking week, in device local time.
#include <string>

#include "state/Calendar.h"
#include "support/StateFixture.h"

using eng::Store;

namespace {

// One start of the game: the clock and two stored values go in, the login day and its flags come
// out. expectLogs is 1 on a consecutive day, 2 on the same day again and 0 after a gap.
struct DayCase {
    const char* what;
    const char* now;   // device clock
    const char* last;  // stored last start
    int storedLog;
    int expectLog, expectLogs;
    bool expectSaved;  // day_s raised: "last" and "log" are saved by the next flush
};

class CalendarDaily : public StateFixture, public ::testing::WithParamInterface<DayCase> {};

TEST_P(CalendarDaily, LoginDay) {
    const DayCase& c = GetParam();
    setClock(c.now);
    Store::setString("last", c.last);
    Store::setInt("log", c.storedLog);
    Calendar::dailyCheck();
    EXPECT_EQ(Main::log, c.expectLog) << c.what;
    EXPECT_EQ(Main::logs, c.expectLogs) << c.what;
    EXPECT_EQ(Main::day_s, c.expectSaved) << c.what;
    // The clock text starts with the date as yyyy/MM/dd, ten characters, so the cut leaves the day
    // alone.
    EXPECT_EQ(Main::today, std::string(c.now).substr(0, 10));
    // The check leaves the stored date in place even when it counts a new day; today is held apart
    // from it.
    EXPECT_EQ(Main::last, c.last);
}

// The days run from 1 to 5. A consecutive day adds one, so 2 becomes 3, but 5 starts over at 1; a
// gap, a future date or an unreadable one gives 1. A stored day outside the cycle, such as 42,
// also ends at 1. On the same day nothing is marked for saving, even when 77 is read as 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, CalendarDaily,
    ::testing::Values(
        DayCase{"consecutive day", "2026/12/22 10:00:00", "2026/12/21", 2, 3, 1, true},
        DayCase{"day 5 then a consecutive day starts over at 1", "2026/12/22 00:00:00", "2026/12/21", 5, 1, 1, true},
        DayCase{"same day again", "2026/12/22 23:59:59", "2026/12/22", 3, 3, 2, false},
        DayCase{"three days ago", "2026/12/22 10:00:00", "2026/12/19", 4, 1, 0, true},
        DayCase{"two days ago", "2026/12/22 10:00:00", "2026/12/20", 2, 1, 0, true},
        DayCase{"last start in the future (clock moved back)", "2026/12/22 10:00:00", "2026/12/23", 3, 1, 0, true},
        DayCase{"no last start", "2026/12/22 10:00:00", "", 0, 1, 0, true},
        DayCase{"unreadable last start", "2026/12/22 10:00:00", "yesterday", 3, 1, 0, true},
        DayCase{"across the year", "2027/01/01 08:00:00", "2026/12/31", 1, 2, 1, true},
        DayCase{"across a leap day", "2028/03/01 08:00:00", "2028/02/29", 3, 4, 1, true},
        DayCase{"into a leap day", "2028/02/29 08:00:00", "2028/02/28", 4, 5, 1, true},
        DayCase{"stored day 0 on a consecutive day", "2026/12/22 10:00:00", "2026/12/21", 0, 1, 1, true},
        DayCase{"stored day 42 on a consecutive day", "2026/12/22 10:00:00", "2026/12/21", 42, 1, 1, true},
        DayCase{"stored day out of the cycle on the same day", "2026/12/22 10:00:00", "2026/12/22", 77, 1, 2, false}),
    [](const ::testing::TestParamInfo<DayCase>& c) { return "case" + std::to_string(c.index); });

// The debug switch puts a fixed old date in place of the stored one, so the start counts as a gap
// and day 2 falls back to 1.
TEST_F(StateFixture, CalendarTestBuildForcesAnOldLastStart) {
    Main::debug = true;
    Store::setString("last", "2026/12/21");
    Store::setInt("log", 2);
    Calendar::dailyCheck();
    EXPECT_EQ(Main::last, "2020/07/06");
    EXPECT_EQ(Main::log, 1);
}

struct WeekCase {
    const char* now;
    const char* monday;
    const char* previous;
};

class CalendarWeek : public StateFixture, public ::testing::WithParamInterface<WeekCase> {};

TEST_P(CalendarWeek, NamedByItsMonday) {
    const WeekCase& c = GetParam();
    setClock(c.now);
    Calendar::weeklyPeriod();
    EXPECT_EQ(Main::week, c.monday) << c.now;
    EXPECT_EQ(Main::week1, c.previous) << c.now;
}

// A week runs from Monday 00:00:00 to Sunday 23:59:59, so the last second of 2026/12/27 still
// belongs to 2026/12/21 and the next one opens 2026/12/28. The later cases cross a year's end and
// a leap day: Sunday 2028/03/05 goes back six days to 2028/02/28.
INSTANTIATE_TEST_SUITE_P(Days, CalendarWeek,
                         ::testing::Values(WeekCase{"2026/12/21 00:00:00", "2026/12/21", "2026/12/14"},  // Monday
                                           WeekCase{"2026/12/22 10:00:00", "2026/12/21", "2026/12/14"},  // Tuesday
                                           WeekCase{"2026/12/26 12:00:00", "2026/12/21", "2026/12/14"},  // Saturday
                                           WeekCase{"2026/12/27 23:59:59", "2026/12/21", "2026/12/14"},  // Sunday
                                           WeekCase{"2026/12/28 00:00:00", "2026/12/28", "2026/12/21"},  // Monday
                                           WeekCase{"2027/01/03 09:00:00", "2026/12/28", "2026/12/21"},  // Sunday
                                           WeekCase{"2028/03/05 09:00:00", "2028/02/28", "2028/02/21"},  // Sunday
                                           WeekCase{"2027/03/01 09:00:00", "2027/03/01", "2027/02/22"}));  // Monday

// The first call sets no clock and relies on the fixture's own, which has to lie in the week of
// 2026/12/21.
TEST_F(StateFixture, CalendarNewWeekOnlyWhenTheSavedWeekDiffers) {
    Store::setString("week", "2026/12/21");
    Calendar::weeklyPeriod();
    EXPECT_EQ(Main::_week, "2026/12/21");
    EXPECT_FALSE(Main::week_s);

    setClock("2026/12/28 00:00:01");
    Calendar::weeklyPeriod();
    EXPECT_TRUE(Main::week_s);
}

TEST_F(StateFixture, CalendarNewWeekClearsTheScoresAtTheFirstFlush) {
    Store::setString("begin", "2026/11/01");
    // A stored step of 0 would make the start erase the save, and the points under test with it.
    Store::setInt("tutnum", 108);
    Store::setString("myname", "もふ太");
    Store::setString("week", "2026/12/14");
    Store::setInt("user_point_0", 300);
    Store::setInt("user_point_1", 90);
    Store::setString("last", "2026/12/22");
    Store::commitFrame();
    makeHub();
    frames(1);
    EXPECT_EQ(Main::user_point[0], 300) << "loaded as saved";
    EXPECT_TRUE(Main::week_s);
    // Loading only raises the flag. The first flush falls within these frames; it clears the
    // points in memory and in the store and saves the new week's name.
    frames(100);
    EXPECT_EQ(Main::user_point[0], 0);
    EXPECT_EQ(Main::user_point[1], 0);
    EXPECT_EQ(Store::getInt("user_point_0"), 0);
    EXPECT_EQ(Store::getString("week"), "2026/12/21");
}

// The clock visits the next week and comes back: that week starts from nothing, and on the way back
// the points of this week are there again, as saved.
TEST_F(StateFixture, CalendarAClockBackFromAnotherWeekFindsThisWeeksPoints) {
    Store::setString("begin", "2026/11/01");
    Store::setInt("tutnum", 108);
    Store::setString("myname", "もふ太");
    Store::setString("week", "2026/12/21");
    Store::setInt("user_point_0", 300);
    Store::setInt("user_point_1", -40);
    Store::setString("last", "2026/12/22");
    Store::commitFrame();
    // Plays a new process on the same save folder. The clock must be set before the hub is made,
    // as the start works out its week from it; 101 frames then take it past the first flush, and
    // the commit leaves the result for the next start.
    const auto startAt = [&](const char* clock) {
        eng::Process::fresh();
        Store::open(dir);
        Main::registerHub();
        setClock(clock);
        makeHub();
        frames(101);
        Store::commitFrame();
    };
    // The order matters, because each start works on the save the one before it left. The first
    // visits the next week and saves zeros, the second comes back and must find 300 and -40 again,
    // and the third, a day later in the same week, must not lose them.
    const struct {
        const char* clock;
        const char* week;
        int collect, versus;
    } starts[] = {
        {"2026/12/29 10:00:00", "2026/12/28", 0, 0},
        {"2026/12/23 10:00:00", "2026/12/21", 300, -40},
        {"2026/12/24 10:00:00", "2026/12/21", 300, -40},
    };
    for (const auto& c : starts) {
        SCOPED_TRACE(c.clock);
        startAt(c.clock);
        EXPECT_EQ(Main::user_point[0], c.collect);
        EXPECT_EQ(Main::user_point[1], c.versus);
        EXPECT_EQ(Store::getInt("user_point_0"), c.collect);
        EXPECT_EQ(Store::getString("week"), c.week);
    }
}

TEST_F(StateFixture, CalendarBrandNewPlayerSavesAnEmptyLastAndTheNextStartIsAGap) {
    makeHub();
    frames(101);
    EXPECT_EQ(Main::log, 1);
    EXPECT_EQ(Main::logs, 0);
    EXPECT_TRUE(Store::hasKey("last"));
    // What is saved is the last start as it was read, which for a new player is empty, not today's
    // date.
    EXPECT_EQ(Store::getString("last"), "");

    // A new process the same day: the empty last start counts as a gap.
    eng::Engine::clear();
    // The objects and fields are reset but the store is left as it is, so this second start reads
    // what the first one saved.
    eng::Fields::resetAll();
    Main::registerHub();
    makeHub();
    frames(1);
    EXPECT_EQ(Main::log, 1);
    EXPECT_EQ(Main::logs, 0);
    EXPECT_TRUE(Main::day_s);
}

// Goes over the end of February in a common and in a leap year, and over a year's end. 2026/02/30
// has the right form but is no real day, so it gives an empty string, as empty input does.
TEST(CalendarHelpers, DayBefore) {
    EXPECT_EQ(Calendar::dayBefore("2026/03/01"), "2026/02/28");
    EXPECT_EQ(Calendar::dayBefore("2024/03/01"), "2024/02/29");
    EXPECT_EQ(Calendar::dayBefore("2027/01/01"), "2026/12/31");
    EXPECT_EQ(Calendar::dayBefore("2026/02/30"), "");
    EXPECT_EQ(Calendar::dayBefore(""), "");
}

}  // namespace
