// The opponent search against the embedded service: which players it offers, in which slots, what a
// short or unreadable answer leaves, and the stakes.
#include <set>
#include <string>

#include "state/Hourly.h"
#include "support/StateFixture.h"

using eng::Store;

namespace {

class SearchTest : public StateFixture {
protected:
    void SetUp() override {
        StateFixture::SetUp();
        Main::myname = "わたし";
        signIn("device-me");
        BASE_bkend::user->set("sta01_name", "わたし");
        BASE_bkend::user->set("sta8_1", 3);
        Cloud::client().save(BASE_bkend::user);
        drain();
    }
    EmbeddedCloud& cloud() { return dynamic_cast<EmbeddedCloud&>(Cloud::client()); }
    void add(const std::string& name, int col, int first = 1) {
        cloud().adminAddPlayer(name, {first, first + 1, first + 2, first + 3, first + 4}, col);
    }
    // A search at 10:00:00 and `ms` milliseconds, answered.
    void search(int ms) {
        setClock("2026/12/22 10:00:00");
        eng::Clock::advance(ms / 1000.0);
        Main::search_enemy = true;
        Hourly::SearchEnemy();
        drain();
    }
};

TEST_F(SearchTest, NewestFirstSkippingTheMillisecondsModFour) {
    for (const char* n : {"e", "d", "c", "b", "a"}) add(n, 0);  // "a" saved last
    struct Case {
        int ms;
        const char* first;
    };
    for (const Case& c : {Case{0, "a"}, Case{537, "b"}, Case{2, "c"}, Case{999, "d"}}) {
        SCOPED_TRACE(c.ms);
        Store::setString("search", "");
        search(c.ms);
        EXPECT_EQ(Main::enemy[1], c.first);
    }
    // Skipping 3 of five leaves two: slots 1 and 2 renewed, the rest as they were, no hour mark.
    EXPECT_EQ(Main::enemy[2], "e");
    EXPECT_EQ(Main::enemy[3], "e") << "from the search before";
    EXPECT_EQ(Store::getString("search"), "");
    EXPECT_FALSE(Main::search_enemy);

    search(0);
    EXPECT_EQ(Main::enemy[4], "d");
    for (int s = 1; s <= 4; ++s) {
        const int win = Main::enemyp[s][1];
        EXPECT_TRUE(win == 30 || win == 40 || win == 50 || win == 60) << win;
        EXPECT_EQ(Main::enemyp[s][2], win / 2);
        EXPECT_EQ(Store::getInt("enemyp1" + std::to_string(s)), win);
    }
    EXPECT_EQ(Main::enemynum[1][1], 1);
    EXPECT_EQ(Store::getInt("enemynum51"), 5);
    EXPECT_EQ(Store::getString("search"), "2026/12/22-10");
}

// Each slot draws its own stake: a stream that handed out one value again and again would give every
// opponent the same points.
TEST_F(SearchTest, StakesDifferFromSlotToSlot) {
    for (const char* n : {"a", "b", "c", "d"}) add(n, 0);
    std::set<int> seen;
    for (int round = 0; round < 5; ++round) {
        Store::setString("search", "");
        search(0);
        for (int s = 1; s <= 4; ++s) seen.insert(Main::enemyp[s][1]);
    }
    EXPECT_GE(seen.size(), 3u);
}

TEST_F(SearchTest, OnlyPlayersWithAFifthOfTheSearchersGames) {
    add("one", 1);
    add("two", 2);
    add("three", 3);
    Main::game_col = 12;  // 12 / 5 = 2
    search(0);
    EXPECT_EQ(Main::enemy[1], "three");
    EXPECT_EQ(Main::enemy[2], "two");
    EXPECT_EQ(Main::enemy[3], std::nullopt);
    Main::game_col = 4;  // 0: everyone with a team
    search(0);
    EXPECT_EQ(Main::enemy[3], "one");
}

TEST_F(SearchTest, AnUnreadableTeamEndsTheList) {
    add("old", 0);
    // Another account whose team fields were saved as text that is no creature. Made through the same
    // service, so its time stamps stay in order with the others.
    auto u = CloudUser::make();
    u->setUserName("device-odd");
    u->setPassword("pw");
    u->set("sta01_name", "へん");
    u->set("sta02_col", 5);
    u->set("sta8_1", 2);
    u->set("sta8_2", "abc");
    Cloud::client().signUp(u);
    drain();
    add("new", 0, 16);  // creatures 16..20
    Main::enemy[2] = "まえ";
    search(0);
    EXPECT_EQ(Main::enemy[1], "new");
    EXPECT_EQ(Main::enemynum[1][5], 20);
    EXPECT_EQ(Main::enemy[2], "まえ") << "the list ended at the unreadable team";
    EXPECT_EQ(Store::getString("search"), "");
}

TEST_F(SearchTest, AFailedSearchChangesNothing) {
    for (const char* n : {"a", "b", "c", "d"}) add(n, 0);
    Main::enemy[1] = "まえ";
    Main::enemyp[1][1] = 40;
    Cloud::failNext(1);
    search(0);
    EXPECT_EQ(Main::enemy[1], "まえ");
    EXPECT_EQ(Main::enemyp[1][1], 40);
    EXPECT_FALSE(Store::hasKey("search"));
    EXPECT_FALSE(Store::hasKey("enemy1"));
}

// Names come from other devices: one longer than the name input takes is shown and kept as a name
// the input could have made, cut between characters.
TEST_F(SearchTest, AnotherPlayersNameArrivesNoLongerThanTheInputTakes) {
    const std::string kana = "\xe3\x81\x82";  // あ
    std::string seventeen;
    for (int i = 0; i < 17; ++i) seventeen += kana;
    add(seventeen, 0);
    add(std::string(3000, 'x'), 0);  // saved last: slot 1
    search(0);
    EXPECT_EQ(Main::enemy[1], std::string(Main::kNameChars, 'x'));
    EXPECT_EQ(Main::enemy[2], seventeen.substr(0, kana.size() * Main::kNameChars));
    EXPECT_EQ(Store::getString("enemy1"), Main::enemy[1]) << "the slot is saved as it is shown";
}

}  // namespace
