// The player state: the load frame of a new and of an existing player, the erasure of a player who
// never finished the first step, the test build switch, reading a damaged save, and the catalogue and
// class tables.
#include <climits>
#include <string>

#include "engine/Process.h"
#include "state/Catalogue.h"
#include "state/PlayerClass.h"
#include "state/SafeRead.h"
#include "support/StateFixture.h"

using eng::Store;

namespace {

// Each test of the load frame follows the same path: put a save in the store, commit it, make a
// hub, run one frame, then compare Main's static fields and the store with what was saved.
// Anything to be loaded must be in the store before that first frame, because a process loads only
// once. The catalogue and class tests at the end need no save: they fill the tables or pass game
// counts directly and check the results, apart from the last one, which takes its counts from a
// loaded player.
class StateLoad : public StateFixture {
protected:
    // An existing player, saved on an earlier day.
    static void storeExistingPlayer() {
        Store::setString("begin", "2026/11/01");
        Store::setInt("tutnum", 108);
        Store::setString("myname", "もふ太");
        Store::setInt("gift0", 1);
        Store::setInt("gift1", 0);
        Store::setInt("user_point_0", 120);
        Store::setInt("user_point_1", -15);
        Store::setInt("uclass", 12);
        Store::setInt("game_col", 12);
        Store::setInt("game_ver", 3);
        Store::setInt("neko_have_1", 9);
        Store::setInt("neko_have_20", 2);
        // Slots 1..5 hold creatures 11..15: valid ids that differ from their slot numbers, so a
        // mix-up of the two would show.
        for (int slot = 1; slot <= 5; ++slot) Store::setInt("user_card_" + std::to_string(slot), slot + 10);
        // One day before the 2026/12/22 the tests run on, so the daily check counts on from login
        // day 2 to 3.
        Store::setString("last", "2026/12/21");
        Store::setInt("log", 2);
        Store::setString("week", "2026/12/21");
        // A test that changes a key after this call commits again before it makes its hub.
        Store::commitFrame();
    }
};

TEST_F(StateLoad, FreshStoreMakesANewPlayerAndWritesBeginAtOnce) {
    makeHub();
    EXPECT_TRUE(Main::load) << "a hub created before the load sets load";
    frames(1);

    EXPECT_FALSE(Main::load);
    EXPECT_EQ(Main::begin, "2026/12/22");
    EXPECT_EQ(Store::getString("begin"), "2026/12/22");
    EXPECT_EQ(Store::getInt("gift0"), 0);
    // hasKey tells a zero that was written from a key that was never saved.
    EXPECT_TRUE(Store::hasKey("gift1"));
    EXPECT_FALSE(Store::hasKey("myname")) << "the name waits for the flush";
    EXPECT_EQ(Main::myname, "新規の猫使い");
    EXPECT_TRUE(Main::name_s);
    // Day 1 is set without a greeting: logs stays 0, where 1 or 2 would ask for one.
    EXPECT_EQ(Main::log, 1);
    EXPECT_TRUE(Main::day_s);
    EXPECT_EQ(Main::logs, 0);
    EXPECT_EQ(Main::tutnum, 0);
    EXPECT_EQ(Main::today, std::nullopt) << "a brand-new player skips the daily check";
    // The Monday of the current week; 2026/12/22 is a Tuesday.
    EXPECT_EQ(Main::week, "2026/12/21");
    EXPECT_TRUE(Main::week_s);
    EXPECT_TRUE(Main::check_time);
    for (int id = 1; id <= 20; ++id) EXPECT_EQ(Main::neko_have[id], 0);
    // Spot checks at both ends of the id range that the load frame has filled the creature tables
    // too.
    EXPECT_EQ(Main::bullet[1], 10);
    EXPECT_EQ(Main::qua[1], 6);
    EXPECT_EQ(Main::point[20], 25);
}

TEST_F(StateLoad, LoadsOncePerProcessNotPerScene) {
    makeHub();
    frames(1);
    // Changed in memory only, without raising name_s, so a second load would replace it and fail
    // the last check.
    Main::myname = "changed in play";
    makeHub();  // the next scene's hub
    EXPECT_FALSE(Main::load);
    frames(2);
    EXPECT_EQ(Main::myname, "changed in play");
}

TEST_F(StateLoad, ExistingPlayerIsLoadedBack) {
    storeExistingPlayer();
    makeHub();
    frames(1);

    EXPECT_EQ(Main::begin, "2026/11/01");
    EXPECT_EQ(Main::tutnum, 108);
    EXPECT_EQ(Main::myname, "もふ太");
    EXPECT_FALSE(Main::name_s);
    EXPECT_EQ(Main::gift[0], 1);
    EXPECT_EQ(Main::user_point[0], 120);
    EXPECT_EQ(Main::user_point[1], -15);
    EXPECT_EQ(Main::uclass, 12);
    EXPECT_EQ(Main::game_col, 12);
    EXPECT_EQ(Main::game_ver, 3);
    EXPECT_EQ(Main::neko_have[1], 9);
    EXPECT_EQ(Main::neko_have[20], 2);
    for (int slot = 1; slot <= 5; ++slot) EXPECT_EQ(Main::user_card[slot], slot + 10);
    EXPECT_EQ(Main::user_card[0], 0);
    // The daily check ran: yesterday was the last start.
    EXPECT_EQ(Main::today, "2026/12/22");
    // Stored day 2 plus a last start yesterday gives day 3, and logs = 1 asks for the morning
    // greeting.
    EXPECT_EQ(Main::log, 3);
    EXPECT_EQ(Main::logs, 1);
    EXPECT_FALSE(Main::week_s) << "the saved week is this one";
    EXPECT_EQ(Store::getString("begin"), "2026/11/01");
}

// The erasure takes the whole store, not just the player's own keys. The result differs from a
// fresh store in one way: the daily check still runs in this frame, so today is set.
TEST_F(StateLoad, PlayerStoredAtStepZeroIsErasedAndStartsOver) {
    storeExistingPlayer();
    Store::setInt("tutnum", 0);
    Store::setInt("act", 77);  // another subsystem's key goes too
    Store::commitFrame();
    makeHub();
    frames(1);

    EXPECT_FALSE(Store::hasKey("act"));
    EXPECT_FALSE(Store::hasKey("neko_have_1"));
    EXPECT_EQ(Store::getString("begin"), "2026/12/22") << "a new first-start date";
    EXPECT_EQ(Main::begin, "2026/12/22");
    EXPECT_EQ(Main::myname, "新規の猫使い");
    EXPECT_TRUE(Main::name_s);
    EXPECT_EQ(Main::gift[0], 0);
    EXPECT_EQ(Main::user_point[0], 0);
    EXPECT_EQ(Main::game_col, 0);
    EXPECT_EQ(Main::neko_have[1], 0);
    EXPECT_EQ(Main::user_card[1], 0);
    // The daily check reads the erased store: no last start, so a gap.
    EXPECT_EQ(Main::today, "2026/12/22");
    // Without the erasure, the stored day 2 and yesterday's start would have given 3 here.
    EXPECT_EQ(Main::log, 1);
    EXPECT_EQ(Main::logs, 0);
    EXPECT_TRUE(Main::day_s);
    EXPECT_TRUE(Main::week_s);
}

// The versus tutorial (steps 5..7) lives in memory only. Its step can still reach the store: the step
// to 4 raises tut_s, and the flush that writes it may come after the player has already gone on to 5,
// 6 or 7. A restart must then resume at 4, where "生き物選択" is shown again.
TEST_F(StateLoad, VersusTutorialStepReachingTheStoreResumesAtStepFour) {
    for (int reached : {5, 6, 7}) {
        SCOPED_TRACE("reached step " + std::to_string(reached));
        storeExistingPlayer();
        makeHub();
        frames(1);
        // Sets the step and its save flag by hand, as the step to 4 does, then moves on before
        // anything is written.
        Main::tutnum = 4;
        Main::tut_s = true;
        Main::tutnum = reached;  // before the flush
        frames(100);
        // Guards the premise: if the later step had not reached the store, resuming at 4 would
        // prove nothing.
        ASSERT_EQ(Store::getInt("tutnum"), reached) << "the flush writes the step it finds";

        // The order matters: the static state is reset first, then the same directory is opened
        // again and the hub registered, all before a hub is made to load from it.
        eng::Process::fresh();  // a new process on the same save
        eng::Store::open(dir);
        Main::registerHub();
        makeHub();
        frames(1);
        EXPECT_EQ(Main::tutnum, 4);
        EXPECT_EQ(Main::myname, "もふ太") << "the player is loaded, not erased";
    }
}

// A key that exists but holds an empty text is treated like a missing one: the default goes into
// memory and name_s is raised.
TEST_F(StateLoad, StoredEmptyNameGetsTheDefaultAndIsSentAgain) {
    storeExistingPlayer();
    Store::setString("myname", "");
    Store::commitFrame();
    makeHub();
    frames(1);
    EXPECT_EQ(Main::myname, "新規の猫使い");
    EXPECT_TRUE(Main::name_s);
}

TEST_F(StateLoad, TestBuildSwitch) {
    storeExistingPlayer();
    // Must be set before the hub is made, since the version, step and frame rate are checked
    // before any frame has run.
    Main::debug = true;
    Main* hub = makeHub();
    EXPECT_EQ(Main::ver, "Ver.01.05.066 -test-");
    EXPECT_EQ(Main::tutnum, hub->debug_tutnum);
    EXPECT_EQ(eng::Device::targetFrameRate, 60);
    frames(1);
    // The forced step stays in memory: the store still has the player's 108 after the load frame.
    EXPECT_EQ(Store::getInt("tutnum"), 108);
    // The stored class 12 and the owned counts 9 and 2 are overridden as well.
    EXPECT_EQ(Main::uclass, 0);
    for (int id = 1; id <= 20; ++id) EXPECT_EQ(Main::neko_have[id], 1) << id;
    EXPECT_TRUE(Main::ver_s);
    EXPECT_EQ(Main::last, "2020/07/06");
    EXPECT_EQ(Main::log, 1) << "the forced last start is long ago";
}

// A damaged or hand-edited save never reaches an array index or overflows a counter.
struct CorruptCase {
    const char* what;
    const char* key;
    int stored;
    // A plain function pointer, called only after the load frame, so the case list can name a
    // field before it has its loaded value.
    int (*read)();
    int expected;
};

class StateLoadCorrupt : public StateLoad, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(StateLoadCorrupt, ReadsASafeValue) {
    const CorruptCase& c = GetParam();
    storeExistingPlayer();
    // Damages one key of an otherwise sound save, so a wrong result points to that key.
    Store::setInt(c.key, c.stored);
    Store::commitFrame();
    makeHub();
    frames(1);
    EXPECT_EQ(c.read(), c.expected) << c.what;
}

// Bad values are not all treated alike. An unknown creature id becomes 0 rather than the nearest
// id, while counts are limited to a range: owned creatures to 0..80, versus points to the same
// limit on both sides of zero. Only a stored step of exactly 0 erases the player; -3 keeps the
// save, which the intact game_col of 12 shows. The last argument names cases by index, because
// test names cannot hold the spaces in the descriptions.
INSTANTIATE_TEST_SUITE_P(
    Values, StateLoadCorrupt,
    ::testing::Values(
        CorruptCase{"creature id 99 in a team slot is an empty slot", "user_card_3", 99,
                    [] { return Main::user_card[3]; }, 0},
        CorruptCase{"negative team creature", "user_card_1", -2, [] { return Main::user_card[1]; }, 0},
        CorruptCase{"negative owned count", "neko_have_5", -4, [] { return Main::neko_have[5]; }, 0},
        CorruptCase{"owned count above any cap", "neko_have_5", 1000000, [] { return Main::neko_have[5]; }, 80},
        CorruptCase{"games counter at the integer limit", "game_col", INT_MAX, [] { return Main::game_col; },
                    SafeRead::kCounterMax},
        CorruptCase{"negative games counter", "game_ver", -7, [] { return Main::game_ver; }, 0},
        CorruptCase{"negative collect points", "user_point_0", -30, [] { return Main::user_point[0]; }, 0},
        CorruptCase{"versus points at the integer limit", "user_point_1", INT_MIN, [] { return Main::user_point[1]; },
                    -SafeRead::kCounterMax},
        CorruptCase{"gift flag other than 0 or 1 counts as granted", "gift0", 5, [] { return Main::gift[0]; }, 1},
        CorruptCase{"login day outside 1..5 reads as missing: day 1 even after yesterday", "log", 42,
                    [] { return Main::log; }, 1},
        CorruptCase{"tutorial step between the tutorial and complete resumes at step 4", "tutnum", 50,
                    [] { return Main::tutnum; }, 4},
        CorruptCase{"negative tutorial step keeps the save", "tutnum", -3, [] { return Main::game_col; }, 12},
        CorruptCase{"negative tutorial step resumes at step 1", "tutnum", -3, [] { return Main::tutnum; }, 1},
        CorruptCase{"a step beyond complete is complete, kept as stored", "tutnum", 5000, [] { return Main::tutnum; },
                    5000}),
    [](const ::testing::TestParamInfo<CorruptCase>& c) { return "case" + std::to_string(c.index); });

TEST_F(StateLoad, TextWhereANumberBelongsReadsAsMissing) {
    storeExistingPlayer();
    // Digits saved as text are not converted: slot 2 would otherwise read 12, the same as in the
    // undamaged save.
    Store::setString("user_card_2", "12");
    Store::setString("game_col", "lots");
    Store::commitFrame();
    makeHub();
    frames(1);
    EXPECT_EQ(Main::user_card[2], 0);
    EXPECT_EQ(Main::game_col, 0);
    EXPECT_EQ(Main::user_card[1], 11);
}

TEST(StateCatalogue, FilledOnlyAtCreatureIds) {
    Catalogue::fill();
    // The arrays reach past the last creature, so the unused entries at 0 and from 21 up must stay
    // zero.
    for (int i : {0, 21, 25, 30}) {
        EXPECT_EQ(Main::bullet[i], 0) << i;
        EXPECT_EQ(Main::qua[i], 0) << i;
        EXPECT_EQ(Main::hex[i], 0) << i;
    }
    EXPECT_EQ(Main::point[0], 0);
    EXPECT_EQ(Main::neko_hex[0], 0);
    EXPECT_EQ(Main::neko_size_x[0], 0);
    EXPECT_EQ(Main::neko_size_y[0], 0);
    EXPECT_EQ(Catalogue::get(0), nullptr);
    EXPECT_EQ(Catalogue::get(21), nullptr);
}

TEST(StateCatalogue, EveryCreatureFitsItsBoard) {
    Catalogue::fill();
    for (int id = 1; id <= 20; ++id) {
        SCOPED_TRACE(id);
        // The footprint holds the covered tiles, and the board holds every hidden creature.
        EXPECT_LE(Main::neko_hex[id], Main::neko_size_x[id] * Main::neko_size_y[id]);
        // hex is the side of a square board, so the longer side of a creature must not exceed it.
        EXPECT_LE(std::max(Main::neko_size_x[id], Main::neko_size_y[id]), Main::hex[id]);
        // All hidden creatures together may cover no more tiles than the board has. This compares
        // areas only and does not prove that a placement exists.
        EXPECT_LE(Main::qua[id] * Main::neko_hex[id], Main::hex[id] * Main::hex[id]);
        // Five ids to a tier: id 5 gives 4 / 5 + 1 = 1, id 6 gives 5 / 5 + 1 = 2 and id 20 gives
        // 4.
        EXPECT_EQ(Catalogue::get(id)->tier, (id - 1) / 5 + 1);
    }
}

TEST(StateCatalogue, RowsOfNote) {
    Catalogue::fill();
    // Creature 1 alone hides six and is worth one point; creature 6 has the smallest budget.
    for (int id = 2; id <= 20; ++id) {
        EXPECT_EQ(Main::qua[id], 3) << id;
        EXPECT_GT(Main::point[id], 1) << id;
        // Creature 6 is left out because its own budget is exactly 7, checked below.
        if (id != 6) {
            EXPECT_GT(Main::bullet[id], 7) << id;
        }
    }
    EXPECT_EQ(Main::qua[1], 6);
    EXPECT_EQ(Main::point[1], 1);
    EXPECT_EQ(Main::bullet[6], 7);
    EXPECT_EQ(Main::hex[6], 4);
    EXPECT_STREQ(Catalogue::get(6)->name, "リス");
    EXPECT_STREQ(Catalogue::get(15)->name, "りゅうぐう");
    EXPECT_EQ(Main::neko_size_x[15], 4);
    EXPECT_EQ(Main::neko_size_y[20], 4);
    EXPECT_STREQ(Catalogue::tierName(Catalogue::get(16)->tier), "スーパーレア");
}

struct ClassCase {
    int col, ver;
    const char* name;
    int cap;
};

class StateClass : public ::testing::TestWithParam<ClassCase> {};

TEST_P(StateClass, ValueNameAndCap) {
    const ClassCase& c = GetParam();
    // The value is col + 3 * ver, held in a long long: with both counts at INT_MAX it is four
    // times INT_MAX, far beyond an int.
    const long long v = PlayerClass::value(c.col, c.ver);
    EXPECT_STREQ(PlayerClass::name(v), c.name) << c.col << "+3x" << c.ver;
    EXPECT_EQ(PlayerClass::cap(v), c.cap);
}

// The upper bounds belong to the lower class: 20 is still the second class and 21 the third. Some
// rows reach a bound through versus games, such as 2 + 3 * 6 = 20, 3 * 7 = 21 and 3 * 67 = 201, so
// a wrong weight for ver would show.
INSTANTIATE_TEST_SUITE_P(Boundaries, StateClass,
                         ::testing::Values(ClassCase{0, 0, "しんじん", 10}, ClassCase{10, 0, "しんじん", 10},
                                           ClassCase{11, 0, "みならい", 20}, ClassCase{12, 0, "みならい", 20},
                                           ClassCase{2, 6, "みならい", 20}, ClassCase{20, 0, "みならい", 20},
                                           ClassCase{0, 7, "ベテラン", 30}, ClassCase{50, 0, "ベテラン", 30},
                                           ClassCase{51, 0, "くろうと", 40}, ClassCase{100, 0, "くろうと", 40},
                                           ClassCase{101, 0, "しはんだいり", 50}, ClassCase{200, 0, "しはんだいり", 50},
                                           ClassCase{0, 67, "しはん", 60}, ClassCase{500, 0, "しはん", 60},
                                           ClassCase{501, 0, "たつじん", 70}, ClassCase{1000, 0, "たつじん", 70},
                                           ClassCase{1001, 0, "もふもふの極み", 80},
                                           ClassCase{INT_MAX, INT_MAX, "もふもふの極み", 80}));

TEST_F(StateLoad, ClassComesFromTheCountsNotFromUclass) {
    storeExistingPlayer();
    Store::setInt("uclass", 7);
    Store::setInt("game_col", 12);
    // The helper's 3 versus games would give 12 + 9 = 21 and the next class up, so they are set to
    // zero to keep the value at 12.
    Store::setInt("game_ver", 0);
    Store::commitFrame();
    makeHub();
    frames(1);
    const long long v = PlayerClass::value(Main::game_col, Main::game_ver);
    EXPECT_EQ(v, 12);
    EXPECT_STREQ(PlayerClass::name(v), "みならい");
    EXPECT_EQ(PlayerClass::cap(v), 20);
}

}  // namespace
