// The save flush: its cadence, each dirty flag's writes, the game rewards, the name sent until a
// save succeeds, failing cloud blocks, the ranking upload and the ranking poll.
#include <string>
#include <vector>

#include "cloud/CloudIds.h"
#include "cloud/CloudQuery.h"
#include "state/BoardState.h"
#include "state/Catalogue.h"
#include "state/Flush.h"
#include "state/MenuState.h"
#include "support/StateFixture.h"

using eng::Store;

namespace {

class FlushTest : public StateFixture {
protected:
    // The week set here is the one rankRecords() filters by, so the two must be changed together.
    void SetUp() override {
        StateFixture::SetUp();
        Catalogue::fill();
        Main::week = "2026/12/21";
        Main::myname = "もふ太";
    }

    // One flush as the hub runs it, committed as its frame would be.
    void flush() {
        // Calls the flush directly instead of through the hub's frame counter, so a test needs no
        // 101 frames to reach it.
        Flush::run(hub_);
        Store::commitFrame();
    }

    // The game's user record as the service holds it.
    static CloudRecordPtr userInCloud() {
        // Looks the record up in the service instead of reading the local user object, so a test
        // sees what was really saved. When nothing is found the test is marked failed, but a
        // placeholder record comes back so that the caller can still dereference the result.
        CloudQuery q(CloudUser::kClassName);
        q.equalTo("objectId", BASE_bkend::user->objectId());
        auto r = findOne(q);
        EXPECT_TRUE(r) << "no user record in the service";
        return r ? r : CloudRecord::make("missing");
    }
    // Turns the asynchronous query into a plain call: the answer arrives while drain() runs, and
    // the done flag proves that the callback came, which an empty result alone would not. The
    // callback writes to locals of this function, so the draining has to happen before the return.
    static std::vector<CloudRecordPtr> findAll(const CloudQuery& q) {
        std::vector<CloudRecordPtr> out;
        bool done = false;
        Cloud::client().find(q, [&](const std::optional<CloudError>& e, const std::vector<CloudRecordPtr>& r) {
            EXPECT_FALSE(e) << e->what();
            out = r;
            done = true;
        });
        drain();
        EXPECT_TRUE(done);
        return out;
    }
    // Gives the first match, or null when there is none.
    static CloudRecordPtr findOne(const CloudQuery& q) {
        auto all = findAll(q);
        return all.empty() ? nullptr : all.front();
    }
    static std::vector<CloudRecordPtr> rankRecords() {
        CloudQuery q(Flush::kRankClass);
        q.equalTo("02week", "2026/12/21");
        return findAll(q);
    }

    Main hub_;  // the flush reads only the hub's answer texts
};

TEST_F(FlushTest, RunsOnFrame101AndEvery101FramesAfter) {
    makeHub();
    frames(100);
    EXPECT_TRUE(Store::hasKey("begin")) << "the new player's first-start date is written at once";
    EXPECT_FALSE(Store::hasKey("myname")) << "nothing is flushed in the first 100 frames";
    frames(1);
    EXPECT_EQ(Store::getString("myname"), "新規の猫使い");
    EXPECT_EQ(Store::getString("last"), "") << "a brand-new player has no today yet";
    EXPECT_EQ(Store::getInt("log"), 1);

    // The first flush was on frame 101, so the next is due on frame 202. The 100 frames below end
    // at 201, where the stored day must still be 1.
    Main::log = 4;
    Main::day_s = true;
    frames(100);
    EXPECT_EQ(Store::getInt("log"), 1);
    frames(1);
    EXPECT_EQ(Store::getInt("log"), 4);
}

TEST_F(FlushTest, NewSceneHubCountsFromZero) {
    makeHub();
    frames(60);
    // The old hub had counted 60 frames. If its count carried over, the new hub would flush after
    // 41 frames and the flag would already be down at the check after 100.
    eng::Engine::clear();  // the scene goes; flags and fields stay
    makeHub();
    Main::gift0_s = true;
    frames(100);
    EXPECT_TRUE(Main::gift0_s);
    frames(1);
    EXPECT_FALSE(Main::gift0_s);
}

TEST_F(FlushTest, FlushWithEveryFlagIsOneStoreCommit) {
    makeHub();
    frames(100);
    // Raised after frame 100, so that the very next frame is the one that flushes them all
    // together.
    Main::gift0_s = Main::day_s = Main::week_s = Main::game_finish_s = Main::rem_s = Main::user_card_s = Main::ver_s =
        Main::tut_s = Main::ans_s = Main::check_time = true;
    // A valid collect selection, so that the finished game goes through its reward as well.
    MenuState::mode = 1;
    MenuState::stage = 3;
    const int before = Store::commitCount();
    frames(1);
    EXPECT_EQ(Store::commitCount(), before + 1);
    EXPECT_FALSE(Main::gift0_s || Main::day_s || Main::week_s || Main::game_finish_s || Main::rem_s ||
                 Main::user_card_s || Main::ver_s || Main::tut_s || Main::ans_s || Main::check_time);
}

// One finished collect game: the state before it and the count and points expected after it. Here
// "found" is what the player uncovered, "kept" is what earns points, and "points" is the score
// already held.
struct CollectCase {
    const char* what;
    int stage, have, cap, found, kept, tapsLeft, points;
    int expectHave, expectPoints;
};

class FlushCollect : public FlushTest, public ::testing::WithParamInterface<CollectCase> {};

TEST_P(FlushCollect, Reward) {
    const CollectCase& c = GetParam();
    MenuState::mode = 1;
    MenuState::stage = c.stage;
    Main::neko_have[c.stage] = c.have;
    Main::neko_max = c.cap;
    Main::user_point[0] = c.points;
    // Starts at 5 so that the check for 6 shows the counter going up by one, not being set.
    Main::game_col = 5;
    BoardState::reword = c.found;
    BoardState::reword_true = c.kept;
    BoardState::bullet = c.tapsLeft;
    Main::game_finish_s = true;
    flush();

    EXPECT_EQ(Main::neko_have[c.stage], c.expectHave) << c.what;
    EXPECT_EQ(Main::user_point[0], c.expectPoints) << c.what;
    EXPECT_EQ(Store::getInt("neko_have_" + std::to_string(c.stage)), c.expectHave);
    EXPECT_EQ(Store::getInt("user_point_0"), c.expectPoints);
    EXPECT_EQ(Main::game_col, 6);
    EXPECT_EQ(Store::getInt("game_col"), 6);
    // A collect game must leave the versus counter unwritten.
    EXPECT_FALSE(Store::hasKey("game_ver"));
}

// Points are kept creatures times the creature's value. Finding all of them adds a flat 10 plus
// the value again for each tap left, so six of creature 1 with one tap left give 6 + 1 + 10 = 17.
// With two of creature 2, not all are found and the 6 taps left add nothing: 2 × 3 = 6. The cases
// are named by index because test names cannot hold the spaces and punctuation of the
// descriptions.
INSTANTIATE_TEST_SUITE_P(
    Cases, FlushCollect,
    ::testing::Values(
        // Creature 11: 3 hidden, 10 points. All found, 2 kept under the cap, 4 taps left: 20 + 10 + 40.
        CollectCase{"worked example", 11, 18, 20, 3, 2, 4, 0, 20, 70},
        CollectCase{"cut to the cap", 11, 18, 20, 3, 2, 0, 5, 20, 5 + 20 + 10},
        CollectCase{"not all found: no bonus", 2, 0, 10, 2, 2, 6, 0, 2, 6},
        CollectCase{"nothing found: counts and points written unchanged", 7, 4, 10, 0, 0, 9, 33, 4, 33},
        CollectCase{"six nyanko all found", 1, 0, 10, 6, 6, 1, 0, 6, 6 + 1 + 10},
        CollectCase{"a cap of 0 before any menu start takes everything", 5, 3, 0, 1, 1, 0, 0, 0, 3}),
    [](const ::testing::TestParamInfo<CollectCase>& c) { return "case" + std::to_string(c.index); });

TEST_F(FlushTest, VersusRewardBooksThePointsAndMarksTheOpponent) {
    MenuState::mode = 2;
    MenuState::vs = 2;
    Main::user_point[1] = 5;
    Main::enemy[2] = "ねこ使い";
    Main::enemyp[2][1] = 40;
    Main::enemyp[2][2] = 20;
    // Starts the five numbers at 16 to 20, none of which appears in the expected list, so each one
    // has to be overwritten to pass.
    for (int k = 1; k <= 5; ++k) Main::enemynum[2][k] = 15 + k;
    Main::enemy[3] = "other";
    Main::enemyp[3][1] = 50;
    BoardState::reword_true = -20;  // beaten: the losing points of the slot
    Main::game_finish_s = true;
    flush();

    // The versus score may go below zero: 5 - 20 = -15.
    EXPECT_EQ(Main::user_point[1], -15);
    EXPECT_EQ(Store::getInt("user_point_1"), -15);
    EXPECT_EQ(Main::game_ver, 1);
    EXPECT_EQ(Store::getInt("game_ver"), 1);
    EXPECT_FALSE(Store::hasKey("game_col"));
    // A played slot has its name replaced by this mark and its points zeroed, in the store as well
    // as in memory.
    EXPECT_EQ(Store::getString("enemy2"), "済");
    EXPECT_EQ(Store::getInt("enemyp12"), 0);
    EXPECT_EQ(Store::getInt("enemyp22"), 0);
    // The fixed numbers a played slot is reset to. In the store key the position comes before the
    // slot, so "enemynum42" belongs to enemynum[2][4].
    const int played[] = {1, 2, 3, 7, 12};
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(Store::getInt("enemynum" + std::to_string(k) + "2"), played[k - 1]) << k;
        EXPECT_EQ(Main::enemynum[2][k], played[k - 1]);
    }
    EXPECT_EQ(Main::enemyp[3][1], 50) << "other slots stay";
    EXPECT_FALSE(Store::hasKey("enemy3"));
}

TEST_F(FlushTest, RewardWithoutAUsableSelectionBooksNothingOutOfRange) {
    Main::user_point[0] = 9;
    // Creature ids run from 1 to 20; these stages lie just outside and far outside that range.
    for (int stage : {0, -1, 21, 999}) {
        MenuState::mode = 1;
        MenuState::stage = stage;
        BoardState::reword = 3;
        Main::game_finish_s = true;
        flush();
    }
    EXPECT_EQ(Main::user_point[0], 9);
    EXPECT_EQ(Main::game_col, 4) << "the game still counts";
    MenuState::mode = 2;
    // Without a valid opponent slot the versus points are still booked, but no slot is marked as
    // played.
    MenuState::vs = -1;
    BoardState::reword_true = 30;
    Main::game_finish_s = true;
    flush();
    EXPECT_EQ(Main::user_point[1], 30);
    for (int s = 1; s <= 4; ++s) EXPECT_FALSE(Store::hasKey("enemy" + std::to_string(s)));
}

TEST_F(FlushTest, NewWeekClearsBothScoresAndTheWeeklyGift) {
    Main::user_point[0] = 50;
    // A negative score has to return to 0 too, so the reset cannot be a mere lower limit.
    Main::user_point[1] = -30;
    Main::gift[1] = 1;
    Main::week_s = true;
    flush();
    EXPECT_EQ(Main::user_point[0], 0);
    EXPECT_EQ(Main::user_point[1], 0);
    EXPECT_EQ(Main::gift[1], 0);
    EXPECT_EQ(Store::getInt("user_point_0"), 0);
    // The key itself is checked, because this shows that the zero was stored and not just set in
    // memory.
    EXPECT_TRUE(Store::hasKey("user_point_1"));
    EXPECT_EQ(Store::getString("week"), "2026/12/21");
    EXPECT_TRUE(Store::hasKey("gift1"));
}

TEST_F(FlushTest, EachFlagWritesItsKeys) {
    Main::gift[0] = 1;
    Main::gift0_s = true;
    for (int id = 1; id <= 20; ++id) {
        Main::neko_rem[id] = id % 4;
        // Counts down to 0 for creature 20, which is why the presence of that key is checked
        // separately below.
        Main::neko_have[id] = 20 - id;
    }
    Main::rem_s = Main::ver_s = true;
    Main::tutnum = 3;
    Main::tut_s = true;
    for (int slot = 1; slot <= 5; ++slot) Main::user_card[slot] = slot * 3;
    Main::user_card_s = true;
    flush();

    EXPECT_EQ(Store::getInt("gift0"), 1);
    // Besides writing its key, the gift flag puts a dialog title into the request slot.
    EXPECT_EQ(Main::_title, "予約特典");
    for (int id = 1; id <= 20; ++id) {
        EXPECT_EQ(Store::getInt("neko_rem_" + std::to_string(id)), id % 4);
        EXPECT_EQ(Store::getInt("neko_have_" + std::to_string(id)), 20 - id);
    }
    EXPECT_TRUE(Store::hasKey("neko_have_20"));
    EXPECT_EQ(Store::getInt("tutnum"), 3);
    for (int slot = 1; slot <= 5; ++slot) EXPECT_EQ(Store::getInt("user_card_" + std::to_string(slot)), slot * 3);
    EXPECT_FALSE(Store::hasKey("myname")) << "flags that are down write nothing";
    EXPECT_FALSE(Store::hasKey("last"));
}

TEST_F(FlushTest, SurveyAnswerText) {
    // Needed for the cloud half of the test: without an account the save is refused and the answer
    // text would not reach the user record.
    signIn();
    Main::ans = 2;
    Main::ans_s = true;
    flush();
    drain();
    EXPECT_EQ(Store::getInt("ans"), 2);
    EXPECT_EQ(Main::ans_str, "生き物増やして欲しいよ");
    EXPECT_EQ(userInCloud()->text("sta05_ans"), "生き物増やして欲しいよ");

    // No answer: "ans" is written 0 and the text sent is the one held before.
    Main::ans = 0;
    Main::ans_s = true;
    flush();
    drain();
    EXPECT_EQ(Store::getInt("ans"), 0);
    EXPECT_EQ(Main::ans_str, "生き物増やして欲しいよ");
}

// One flush with several flags raised: after it the user record must hold the fields of all of
// them. The game counter goes up before it is sent, so 8 arrives as 9.
TEST_F(FlushTest, SignedInFlushSendsTheUserRecordFields) {
    signIn();
    Main::tutnum = 4;
    Main::tut_s = true;
    for (int slot = 1; slot <= 5; ++slot) Main::user_card[slot] = slot + 1;
    Main::user_card_s = true;
    MenuState::mode = 1;
    MenuState::stage = 1;
    Main::game_col = 8;
    Main::game_finish_s = true;
    Main::name_s = true;
    flush();
    drain();

    auto u = userInCloud();
    ASSERT_TRUE(u);
    EXPECT_EQ(u->text("sta01_name"), "もふ太");
    EXPECT_EQ(u->int32("sta02_col"), 9);
    EXPECT_EQ(u->int32("sta10_tut"), 4);
    for (int slot = 1; slot <= 5; ++slot) EXPECT_EQ(u->int32("sta8_" + std::to_string(slot)), slot + 1);
    EXPECT_FALSE(Main::name_s);
}

TEST_F(FlushTest, NameIsWrittenAndSentEveryCycleUntilASaveSucceeds) {
    signIn();
    Main::name_s = true;
    // Exactly two failures are arranged, one for each cycle of the loop, so the flush after the
    // loop is the first whose save gets through.
    Cloud::failNext(2);
    for (int cycle = 1; cycle <= 2; ++cycle) {
        // Overwrites the stored name so that a fresh write can be told from a value left by an
        // earlier cycle.
        Store::setString("myname", "stale");
        flush();
        drain();
        EXPECT_EQ(Store::getString("myname"), "もふ太") << "cycle " << cycle;
        EXPECT_TRUE(Main::name_s) << "cycle " << cycle << ": the save failed, so the name goes again";
    }
    EXPECT_EQ(userInCloud()->text("sta01_name"), "");

    Store::setString("myname", "stale");
    flush();
    drain();
    EXPECT_EQ(Store::getString("myname"), "もふ太");
    EXPECT_FALSE(Main::name_s);
    EXPECT_EQ(userInCloud()->text("sta01_name"), "もふ太");

    Store::setString("myname", "stale");
    flush();
    drain();
    EXPECT_EQ(Store::getString("myname"), "stale") << "once saved, the name is not written again";
}

TEST_F(FlushTest, NameWaitsForTheAccountWhileNotSignedIn) {
    // Before the log-in the user record has never been signed up: every save is refused at once.
    Main::name_s = true;
    for (int cycle = 0; cycle < 3; ++cycle) {
        flush();
        drain();
        EXPECT_TRUE(Main::name_s);
    }
    // The flag outlived the refused saves, so the first flush after the log-in sends the name
    // without anything raising it again.
    signIn();
    flush();
    drain();
    EXPECT_FALSE(Main::name_s);
    EXPECT_EQ(userInCloud()->text("sta01_name"), "もふ太");
}

TEST_F(FlushTest, FailingCloudBlocksKeepTheLocalWritesAndTheFlushGoesOn) {
    // Not signed in: each cloud block throws at its save.
    Main::name_s = true;
    MenuState::mode = 1;
    MenuState::stage = 11;
    Main::neko_max = 20;
    BoardState::reword = 3;
    BoardState::reword_true = 3;
    // All 3 of creature 11 kept with no taps left: 3 × 10 + 10 = 40 points, booked locally
    // although the cloud save fails.
    BoardState::bullet = 0;
    Main::game_finish_s = true;
    for (int slot = 1; slot <= 5; ++slot) Main::user_card[slot] = 6;
    Main::user_card_s = true;
    Main::ver_s = true;
    Main::tutnum = 2;
    Main::tut_s = true;
    Main::ans = 1;
    Main::ans_s = true;
    // Already at the poll's limit, so this flush must end the wait and ask for the error dialog.
    // That step follows the cloud blocks and thus shows that none of them cut the flush short.
    Main::limit_r = 6;
    Main::check_time = true;
    EXPECT_NO_THROW(flush());

    EXPECT_EQ(Store::getString("myname"), "もふ太");
    EXPECT_EQ(Store::getInt("game_col"), 1);
    EXPECT_EQ(Store::getInt("user_point_0"), 40);
    for (int slot = 1; slot <= 5; ++slot) EXPECT_EQ(Store::getInt("user_card_" + std::to_string(slot)), 6);
    EXPECT_TRUE(Store::hasKey("neko_have_1"));
    EXPECT_EQ(Store::getInt("tutnum"), 2);
    EXPECT_EQ(Store::getInt("ans"), 1);
    EXPECT_EQ(Main::_title, "通信エラー") << "the steps after the cloud blocks ran";
    EXPECT_FALSE(Main::check_time);
    EXPECT_TRUE(Store::hasKey("neko_rem_1"));
    EXPECT_TRUE(Main::name_s);
    // Only the name stays pending after a failure; these other flags are lowered whatever happens
    // to their save, so their cloud fields wait for the next time the flag is raised.
    EXPECT_FALSE(Main::user_card_s || Main::tut_s || Main::ans_s || Main::game_finish_s) << "flags stay cleared";
}

TEST_F(FlushTest, ServiceErrorsOnSavesAreIgnored) {
    signIn();
    // Here the account exists and the service itself answers with an error, unlike the saves
    // refused for want of a log-in.
    Cloud::failEvery();
    Main::tutnum = 4;
    Main::tut_s = true;
    MenuState::mode = 2;
    MenuState::vs = 1;
    Main::game_finish_s = true;
    flush();
    drain();
    EXPECT_EQ(Store::getInt("tutnum"), 4);
    EXPECT_EQ(Store::getInt("game_ver"), 1);
    EXPECT_FALSE(Main::tut_s);
    // Faults have to be lifted before the lookups below, which go through the same service.
    Cloud::clearFaults();
    EXPECT_FALSE(userInCloud()->has("sta10_tut")) << "a failed save is not retried";
    EXPECT_TRUE(rankRecords().empty());
}

TEST_F(FlushTest, FinishedGamesCreateThenUpdateThisWeeksRankingRecord) {
    signIn("device-7");
    MenuState::mode = 1;
    MenuState::stage = 2;
    Main::neko_max = 10;
    BoardState::reword = 1;
    BoardState::reword_true = 1;
    BoardState::bullet = 0;
    // Set although the game is a collect one, to show that the ranking record carries both scores.
    Main::user_point[1] = 12;
    Main::game_finish_s = true;
    flush();
    drain();

    auto rows = rankRecords();
    ASSERT_EQ(rows.size(), 1u);
    // Only a one-way form of the device id, which is the key to the account.
    EXPECT_EQ(rows[0]->text("01id"), CloudIds::rankKey("device-7"));
    EXPECT_EQ(rows[0]->text("03name"), "もふ太");
    // One of creature 2 is worth 3 points, and with others still hidden there is no bonus.
    EXPECT_EQ(rows[0]->int32("11col"), 3);
    EXPECT_EQ(rows[0]->int32("12ver"), 12) << "both scores whatever the mode";
    // The saved record is kept here, and the next finished game updates it instead of creating
    // another.
    ASSERT_TRUE(BASE_bkend::obj);
    EXPECT_EQ(BASE_bkend::obj->objectId(), rows[0]->objectId());

    Main::myname = "改名";
    // The board's results are unchanged, so the same reward is booked again: 3 + 3 = 6.
    Main::game_finish_s = true;
    flush();
    drain();
    rows = rankRecords();
    ASSERT_EQ(rows.size(), 1u) << "the record of the week is updated, not made again";
    EXPECT_EQ(rows[0]->text("03name"), "改名");
    EXPECT_EQ(rows[0]->int32("11col"), 6);
}

// There is no log-in in this test, so the finished game must neither upload a ranking record nor
// leave one held for later updates.
TEST_F(FlushTest, NoRankingRecordForAnAccountWithoutAName) {
    MenuState::mode = 1;
    MenuState::stage = 2;
    Main::game_finish_s = true;
    flush();
    drain();
    EXPECT_TRUE(rankRecords().empty());
    EXPECT_EQ(BASE_bkend::obj, nullptr);
}

// One flush of the ranking poll: its counter before and after, the dialog on screen, and the
// dialog it should request.
struct PollCase {
    int limit_r;
    const char* titleOnScreen;
    int expectLimit;
    const char* expectRequest;  // null: the request slot is untouched
};

class FlushPoll : public FlushTest, public ::testing::WithParamInterface<PollCase> {};

TEST_P(FlushPoll, RankingPoll) {
    const PollCase& c = GetParam();
    Main::limit_r = c.limit_r;
    // The title on screen and the requested title are separate fields; the poll reads the first to
    // avoid asking for a dialog that is already open.
    Main::title = c.titleOnScreen;
    flush();
    EXPECT_EQ(Main::limit_r, c.expectLimit);
    if (c.expectRequest)
        EXPECT_EQ(Main::_title, c.expectRequest);
    else
        EXPECT_EQ(Main::_title, std::nullopt);
}

// Zero and negative counters are idle and stay as they are, 1 to 5 go up by one, and from 6 on the
// counter returns to 0 and the error dialog is requested. Another dialog on screen does not stop
// that request, but the error dialog itself does.
INSTANTIATE_TEST_SUITE_P(Cases, FlushPoll,
                         ::testing::Values(PollCase{0, "", 0, nullptr}, PollCase{-3, "", -3, nullptr},
                                           PollCase{1, "", 2, nullptr}, PollCase{5, "", 6, nullptr},
                                           PollCase{6, "", 0, "通信エラー"}, PollCase{9, "ランキング", 0, "通信エラー"},
                                           PollCase{6, "通信エラー", 0, nullptr}));

TEST_F(FlushTest, PollGivesUpAfterFiveTicksWithoutAnswer) {
    makeHub();
    frames(1);
    // An empty marker in the request slot, so that the error title can come only from the poll.
    Main::_title = "";
    Main::limit_r = 1;
    // With the frame already run this makes 505 = 5 × 101, so five flushes take the counter from 1
    // to 6. The sixth, 101 frames later, gives up.
    frames(100 + 101 * 4);
    EXPECT_EQ(Main::limit_r, 6);
    EXPECT_EQ(Main::_title, "");
    frames(101);
    EXPECT_EQ(Main::limit_r, 0);
    EXPECT_EQ(Main::_title, "通信エラー");
}

}  // namespace
