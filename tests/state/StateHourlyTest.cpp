// The hourly renewal without the network: the plays of a new hour with their closed creatures, the
// same-hour load of plays and opponent cache, and the cache's store keys.
#include <string>

#include "state/Hourly.h"
#include "support/StateFixture.h"

using eng::Store;

namespace {

// Worked out here independently of Hourly, so the tests compare two calculations. On day five ids
// 1 to 15 gain 10 and ids 16 to 20 gain 5: creature 7 goes from 15 to 25, creature 18 from 5 to
// 10. The result is at least 5, so a stored 0 can only mean closed.
int basePlays(int id, bool day5) {
    int p = id <= 5 ? 20 : id <= 10 ? 15 : id <= 15 ? 10 : 5;
    if (day5) p += id <= 15 ? 10 : 5;
    return p;
}

struct Tier {
    int from, to, draws, drawsDay5;
};
// Ids 16 to 20 take ten draws for five creatures, so draws can repeat an id. The draw counts are
// therefore upper bounds on closed creatures, not exact numbers.
constexpr Tier kTiers[] = {{1, 1, 0, 0}, {2, 5, 1, 0}, {6, 10, 2, 1}, {11, 15, 4, 2}, {16, 20, 10, 6}};

class StateHourly : public StateFixture {};

// Over many hours: every creature has its base plays or is closed, and no tier loses more creatures
// than it has draws.
TEST_F(StateHourly, PlaysOfANewHourOnEveryDay) {
    for (bool day5 : {false, true}) {
        Main::log = day5 ? 5 : 2;
        int tier4AllClosed = 0;
        for (int hour = 0; hour < 200; ++hour) {
            // Each call draws afresh whatever the clock says, so 200 calls stand for 200 hours
            // without moving the time.
            Hourly::SearchMax();
            for (const Tier& t : kTiers) {
                int closed = 0;
                for (int id = t.from; id <= t.to; ++id) {
                    const int p = Main::neko_rem[id];
                    ASSERT_TRUE(p == 0 || p == basePlays(id, day5)) << "creature " << id << " has " << p;
                    closed += p == 0;
                    // Memory and store must agree after every refill, because a later load in the
                    // same hour reads the store.
                    ASSERT_EQ(Store::getInt("neko_rem_" + std::to_string(id)), p);
                }
                ASSERT_LE(closed, day5 ? t.drawsDay5 : t.draws) << "tier from " << t.from;
                if (t.from == 16 && closed == 5) ++tier4AllClosed;
            }
        }
        if (!day5) {
            // Ten draws among five ids close the whole tier in about half of the hours.
            EXPECT_GT(tier4AllClosed, 60);
            // If the draws are even, all five ids are hit with a chance of about 0.52, or some 104
            // of 200 hours with a spread near 7. The limits 60 and 140 lie far enough out that
            // chance alone hardly ever fails the test.
            EXPECT_LT(tier4AllClosed, 140);
        }
    }
}

TEST_F(StateHourly, EveryDrawableCreatureGetsClosedSometimes) {
    // Must not be day five, when ids 2 to 5 have no draw and would never close.
    Main::log = 1;
    bool seenClosed[21] = {};
    for (int hour = 0; hour < 300; ++hour) {
        Hourly::SearchMax();
        // Gathers over the hours, so one closed hour is enough for an id. Index 0 stays unused.
        for (int id = 1; id <= 20; ++id) seenClosed[id] |= Main::neko_rem[id] == 0;
    }
    EXPECT_FALSE(seenClosed[1]) << "creature 1 is never closed";
    for (int id = 2; id <= 20; ++id) EXPECT_TRUE(seenClosed[id]) << id;
}

TEST_F(StateHourly, TestBuildGivesThreePlaysEach) {
    Main::debug = true;
    Hourly::SearchMax();
    for (int id = 1; id <= 20; ++id) EXPECT_EQ(Main::neko_rem[id], 3);
}

class StateHourlyCheck : public StateHourly {
protected:
    // A complete search at 2021/03/01 10h, plays partly used and slot 3 filled.
    static void storeHour() {
        // Writes to the store only and leaves Main alone, so values found in Main afterwards must
        // have been loaded by the check.
        Store::setString("search", "2021/03/01-10");
        // Gives 0, 1 or 2, all below the smallest refill of 5, so a refill in place of a load
        // shows up.
        for (int id = 1; id <= 20; ++id) Store::setInt("neko_rem_" + std::to_string(id), id % 3);
        Store::setString("enemy3", "たま");
        // The key holds the creature's position first and the slot second: enemynum43 is creature
        // 4 of slot 3, here with the value 8.
        for (int k = 1; k <= 5; ++k) Store::setInt("enemynum" + std::to_string(k) + "3", k + 4);
        Store::setInt("enemyp13", 50);
        Store::setInt("enemyp23", 25);
    }
};

TEST_F(StateHourlyCheck, SameHourLoadsPlaysAndCache) {
    storeHour();
    // The last second of the stored hour; the new-hour test starts one second later.
    setClock("2021/03/01 10:59:59");
    Main::check_time = true;
    Main::search_enemy = true;
    Hourly::CheckTime();
    EXPECT_FALSE(Main::check_time);
    EXPECT_TRUE(Main::search_enemy) << "the same hour runs no search";
    EXPECT_EQ(Main::search, "2021/03/01-10");
    for (int id = 1; id <= 20; ++id) EXPECT_EQ(Main::neko_rem[id], id % 3);
    EXPECT_EQ(Main::enemy[3], "たま");
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(Main::enemynum[3][k], k + 4);
    EXPECT_EQ(Main::enemyp[3][1], 50);
    EXPECT_EQ(Main::enemyp[3][2], 25);
    EXPECT_EQ(Main::enemy[1], "") << "a slot never filled reads empty";
    EXPECT_EQ(Main::enemyp[1][1], 0);
}

// What the load frame builds ahead is not seen: nothing is written, a key never saved stays missing,
// and the check reads back what was stored.
TEST_F(StateHourlyCheck, PreparingAheadWritesNothingAndReadsTheSame) {
    storeHour();
    // Settles the writes of storeHour, so that pending() below can only report writes made by
    // prepare().
    Store::commitFrame();
    Hourly::prepare();
    EXPECT_FALSE(Store::pending());
    // Slot 1 was left unfilled by storeHour, so a read that saved a default would show here.
    EXPECT_FALSE(Store::hasKey("enemy1"));
    EXPECT_FALSE(Store::hasKey("enemyp11"));
    setClock("2021/03/01 10:59:59");
    Main::check_time = true;
    Hourly::CheckTime();
    EXPECT_EQ(Main::enemy[3], "たま");
    EXPECT_EQ(Main::enemyp[3][1], 50);
    EXPECT_EQ(Main::enemy[1], "");
    for (int id = 1; id <= 20; ++id) EXPECT_EQ(Main::neko_rem[id], id % 3);
}

TEST_F(StateHourlyCheck, NewHourRefillsAndTakesTheSearchRequest) {
    storeHour();
    setClock("2021/03/01 11:00:00");
    Main::log = 1;
    Main::check_time = true;
    Hourly::CheckTime();
    EXPECT_FALSE(Main::check_time);
    EXPECT_FALSE(Main::search_enemy);
    // Creature 1 is the one to check, since it is never closed; another id might rightly be 0.
    EXPECT_EQ(Main::neko_rem[1], 20);
    EXPECT_EQ(Store::getInt("neko_rem_1"), 20);
    EXPECT_EQ(Store::getString("search"), "2021/03/01-10") << "only a complete search moves the hour mark";
    EXPECT_EQ(Main::enemy[3], std::nullopt) << "the cache in memory is not loaded in a new hour";
}

// A clock moved back gives no plays: an hour before the one last searched reads what is stored, as
// the same hour does; only a mark that is not an hour at all counts as a new one.
TEST_F(StateHourlyCheck, AClockMovedBackRefillsNothing) {
    const struct {
        const char* mark;
        const char* clock;
        bool refills;
    } cases[] = {
        {"2021/03/01-10", "2021/03/01 09:59:59", false}, {"2021/03/01-10", "2020/12/31 23:00:00", false},
        {"2021/03/01-10", "2021/03/02 00:00:00", true},  {"2021/03/01-1x", "2021/03/01 09:00:00", true},
        {"9999999999999", "2021/03/01 09:00:00", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mark) + " at " + c.clock);
        storeHour();
        Store::setString("search", c.mark);
        Store::commitFrame();
        setClock(c.clock);
        Main::log = 1;
        Main::check_time = true;
        Hourly::CheckTime();
        EXPECT_EQ(Main::neko_rem[1], c.refills ? 20 : 1);
        EXPECT_EQ(Store::getInt("neko_rem_1"), c.refills ? 20 : 1);
        EXPECT_EQ(Store::getString("search"), c.mark) << "the mark moves only with a complete search";
        if (!c.refills) {
            EXPECT_EQ(Main::enemy[3], "たま");
        }
    }
}

TEST_F(StateHourlyCheck, TestBuildAlwaysRefills) {
    storeHour();
    // Still inside the stored hour, where a normal build would load the plays instead of refilling
    // them.
    setClock("2021/03/01 10:30:00");
    Main::debug = true;
    Hourly::CheckTime();
    EXPECT_EQ(Main::neko_rem[1], 3);
    // The test build's own opponents fill every slot before the search answers.
    EXPECT_EQ(Main::search, "2021/03/01-10");
    for (int s = 1; s <= 4; ++s) {
        EXPECT_EQ(Main::enemy[s], std::to_string(s));
        EXPECT_EQ(Store::getString("enemy" + std::to_string(s)), std::to_string(s));
        // Slot 2 gets creatures 2 to 6 and slot 4 gets 4 to 8, all within the valid ids 1 to 20.
        for (int k = 1; k <= 5; ++k) EXPECT_EQ(Main::enemynum[s][k], s + k - 1);
        EXPECT_EQ(Main::enemyp[s][1] % 10, 0);
        EXPECT_GE(Main::enemyp[s][1], 30);
        EXPECT_LE(Main::enemyp[s][1], 60);
        // Compared by doubling, so an odd remainder lost in a division could not hide.
        EXPECT_EQ(Main::enemyp[s][2] * 2, Main::enemyp[s][1]);
    }
}

TEST_F(StateHourlyCheck, DamagedCacheSlotIsKeptOutOfPlay) {
    storeHour();
    Store::setInt("enemynum43", 99);  // creature 4 of slot 3
    Store::setInt("neko_rem_7", 5000);
    Store::setInt("neko_rem_8", -1);
    Store::setString("enemy2", "ぽち");
    // A valid team, so that the stake alone makes slot 2 unusable.
    for (int k = 1; k <= 5; ++k) Store::setInt("enemynum" + std::to_string(k) + "2", 2);
    Store::setInt("enemyp12", 1000000);
    Store::setInt("enemyp22", 10);
    setClock("2021/03/01 10:05:00");
    Hourly::CheckTime();
    EXPECT_EQ(Main::enemynum[3][4], 0);
    EXPECT_EQ(Main::enemyp[3][1], 0) << "a team with an unknown creature cannot be chosen";
    // The stored 25 is in range by itself, but the bad team clears both stakes of the slot.
    EXPECT_EQ(Main::enemyp[3][2], 0);
    EXPECT_EQ(Main::enemyp[2][1], 0) << "stakes outside 0..60 cannot be chosen";
    // Held to 30, the highest plays any creature can have (20 plus 10 on day five), not to the 25
    // of creature 7's own tier.
    EXPECT_EQ(Main::neko_rem[7], 30);
    EXPECT_EQ(Main::neko_rem[8], 0);
}

TEST_F(StateHourly, SaveEnemyKeys) {
    Main::enemy[2] = "みけ";
    for (int k = 1; k <= 5; ++k) Main::enemynum[2][k] = 10 + k;
    Main::enemyp[2][1] = 60;
    Main::enemyp[2][2] = 30;
    Hourly::SaveEnemy(2);
    EXPECT_EQ(Store::getString("enemy2"), "みけ");
    EXPECT_EQ(Store::getInt("enemynum32"), 13) << "the third creature of opponent 2";
    EXPECT_EQ(Store::getInt("enemynum52"), 15);
    EXPECT_EQ(Store::getInt("enemyp12"), 60);
    EXPECT_EQ(Store::getInt("enemyp22"), 30);
    EXPECT_FALSE(Store::hasKey("enemy1"));

    // Slots run from 1 to 4; numbers just outside on either side must write no keys.
    Hourly::SaveEnemy(0);
    Hourly::SaveEnemy(5);
    EXPECT_FALSE(Store::hasKey("enemy0"));
    EXPECT_FALSE(Store::hasKey("enemy5"));
}

TEST_F(StateHourly, FlushRunsTheHourlyCheckWhenAsked) {
    Main::log = 1;
    makeHub();
    frames(1);  // the load frame asks for the check
    EXPECT_TRUE(Main::check_time);
    // The load frame only raises the flag; the refill itself comes in a later frame.
    EXPECT_FALSE(Store::hasKey("neko_rem_1"));
    frames(100);
    EXPECT_FALSE(Main::check_time);
    EXPECT_EQ(Store::getInt("neko_rem_1"), 20);
}

}  // namespace
