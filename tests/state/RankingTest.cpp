// The ranking fetch's steps where the scenarios do not reach: the player last of the week, a score
// that is not a whole number, equal scores, and a fetch restarted while an answer is on its way.
#include <string>

#include "cloud/CloudIds.h"
#include "state/MenuState.h"
#include "state/Ranking.h"
#include "support/StateFixture.h"

namespace {

class RankingTest : public StateFixture {
protected:
    void SetUp() override {
        StateFixture::SetUp();
        Main::week = "2026/12/21";
        Main::week1 = "2026/12/14";
        MenuState::mode = 1;
        signIn("device-me");
    }
    EmbeddedCloud& cloud() { return dynamic_cast<EmbeddedCloud&>(Cloud::client()); }
    void startFetch() {
        for (int i = 0; i < 5; ++i) Main::rank[i] = Main::rank_p[i] = 0;
        Main::limit_r = 1;
    }
    // One poll tick: the dispatcher, then the frames its answers take.
    void tick() {
        Ranking::dispatch();
        for (int f = 0; f < 3; ++f) eng::FrameQueue::runPending();
    }
};

TEST_F(RankingTest, EqualScoresShareARankAndThePlayerLastGetsTheRowsThereAre) {
    cloud().adminAddRank("a", "2026/12/21", 500, 0);
    cloud().adminAddRank("b", "2026/12/21", 300, 0);
    cloud().adminAddRank("c", "2026/12/21", 300, 0);  // after b among equals: saved later
    cloud().adminAddRank("d", "2026/12/21", 100, 0);
    Main::user_point[0] = 300;
    startFetch();
    tick();
    EXPECT_EQ(Main::rank[0], 2) << "the two other 300s do not count above the player";
    EXPECT_EQ(Main::limit_r, 1);
    tick();
    EXPECT_EQ(Main::rank[1], 1);
    EXPECT_EQ(Main::rank_n[2], "b");
    EXPECT_EQ(Main::rank_n[3], "c");

    // Last of five (four records and none of the player's): skip 3, one record for three rows.
    Main::user_point[0] = 50;
    startFetch();
    tick();
    EXPECT_EQ(Main::rank[0], 5);
    Main::limit_r = 3;
    tick();
    EXPECT_EQ(Main::limit_r, 1) << "the rows step is complete";
    EXPECT_EQ(Main::rank[1], 4);
    EXPECT_EQ(Main::rank_n[1], "d");
    EXPECT_EQ(Main::rank_p[1], 100);
    EXPECT_EQ(Main::rank[2], 5);
    EXPECT_EQ(Main::rank_n[2], "");
    EXPECT_EQ(Main::rank_p[2], 0);
    EXPECT_EQ(Main::rank[3], 6);
}

TEST_F(RankingTest, AScoreThatIsNotAWholeNumberFailsItsStep) {
    for (int i = 0; i < 3; ++i) cloud().adminAddRank("n" + std::to_string(i), "2026/12/21", 900, 0);
    cloud().adminPut("rank00", "Bad1", {{"02week", "2026/12/21"}, {"03name", "x"}, {"11col", "many"}});
    // The text sorts above the numbers for the query; the row step cannot use it.
    Main::user_point[0] = 10;
    startFetch();
    Main::rank[0] = 1;
    Main::limit_r = 4;
    tick();
    EXPECT_EQ(Main::rank[3], 0) << "the step is issued again";
    EXPECT_EQ(Main::limit_r, 4);
    EXPECT_EQ(Main::text4, "");

    // Last week's own record with such a score: the same.
    cloud().adminPut("rank00", "Bad2",
                     {{"01id", CloudIds::rankKey("device-me")}, {"02week", "2026/12/14"}, {"11col", "lots"}});
    Main::rank[3] = 1;
    tick();
    EXPECT_EQ(Main::rank_p[4], 0);
}

TEST_F(RankingTest, AnAnswerOfAnEarlierFetchStillWrites) {
    cloud().adminAddRank("a", "2026/12/21", 50, 900);
    Main::user_point[0] = 10;
    Main::user_point[1] = 10;
    startFetch();
    Ranking::dispatch();  // collect: one record above
    // The mode switch starts a new fetch before the answer came.
    MenuState::mode = 2;
    startFetch();
    for (int f = 0; f < 3; ++f) eng::FrameQueue::runPending();
    EXPECT_EQ(Main::rank[0], 2) << "the earlier fetch's count arrived and was written";
    EXPECT_EQ(Main::limit_r, 1);
    Main::rank[0] = 0;
    tick();
    EXPECT_EQ(Main::rank[0], 2) << "versus: 900 above 10";
    Main::user_point[1] = 900;
    Main::rank[0] = 0;
    tick();
    EXPECT_EQ(Main::rank[0], 1);
}

TEST_F(RankingTest, NoModeIssuesNothing) {
    MenuState::mode = 0;
    startFetch();
    Ranking::dispatch();
    EXPECT_EQ(eng::FrameQueue::pending(), 0u);
    EXPECT_EQ(Main::rank[0], 0);
}

// A ranking row's name comes from another device: shown no longer than a name the input takes.
TEST_F(RankingTest, ARowsNameIsNoLongerThanTheInputTakes) {
    cloud().adminAddRank(std::string(3000, 'n'), "2026/12/21", 500, 0);
    cloud().adminAddRank("b", "2026/12/21", 300, 0);
    cloud().adminAddRank("c", "2026/12/21", 200, 0);
    Main::user_point[0] = 1000;
    startFetch();
    tick();
    tick();
    EXPECT_EQ(Main::rank_p[1], 500);
    EXPECT_EQ(Main::rank_n[1], std::string(Main::kNameChars, 'n'));
}

}  // namespace
