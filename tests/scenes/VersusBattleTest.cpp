// The board controller in a versus battle: the house control, the hiding and battle states, the
// simulated opponent's taps, the points and the end of the battle, and its result table.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "board/Neko.h"
#include "engine/Audio.h"
#include "engine/Device.h"
#include "screens/Gate.h"
#include "screens/House.h"
#include "support/VersusBoard.h"
#include "versus/Result_panel.h"
#include "versus/Result_str.h"

using eng::Engine;
using eng::Object;

namespace {

class VersusBattle : public VersusBoard {
protected:
    // Untouched, tappable tiles whose cell satisfies `f` (of what hides there).
    static std::vector<std::pair<int, int>> freeTiles(const std::function<bool(int)>& f) {
        std::vector<std::pair<int, int>> out;
        for (Object* o : Engine::objects())
            if (Mofu* m = o->get<Mofu>();
                m && !o->destroyed() && m->sta == 0 && !m->blank && f(Game_mgr::hit[m->x][m->y]))
                out.emplace_back(m->x, m->y);
        return out;
    }
    // The player taps (i, j); runs until the opponent has answered and both taps have resolved.
    static void tapAndWait(int i, int j) {
        const int before = Game_mgr::bullet;
        touch(tileName(i, j));
        ASSERT_EQ(Game_mgr::bullet, before - 1) << "tap on " << i << "," << j << " refused";
        ASSERT_GT(runUntil([] { return Game_mgr::turn == 0 || Game_mgr::sta >= 20; }, 5000), 0);
        frames(42);
    }
    // The player taps both cells of their own two-cell panda (slot 14) and the reveal runs.
    static void uncoverOwnPanda() {
        auto mine = freeTiles([](int h) { return h == 14; });
        ASSERT_EQ(mine.size(), 2u);
        tapAndWait(mine[0].first, mine[0].second);
        if (tile(mine[1].first, mine[1].second)) {
            touch(tileName(mine[1].first, mine[1].second));
            EXPECT_EQ(Game_mgr::bullet, 18);
        }
        ASSERT_GT(runUntil([] { return Game_mgr::hex[14] == 0; }, 200), 0);
        frames(1);
    }
};

// In state 2 the house starts the battle when all five pieces fit, and automatic hiding otherwise;
// in any other state it does nothing.
TEST_F(VersusBattle, HouseStartsTheBattleOnlyWithAllFivePiecesFitting) {
    struct Case {
        const char* what;
        int mark;  // forced on piece 13 before the touch; 0 leaves all five as automatic hiding left them
        int sta;   // right after the touch
    };
    // All five fitting, the touch's state 3 goes on to 5 in the same frame.
    const Case cases[] = {{"all fit", 0, 5}, {"one rejected", 1, 1}, {"one untested", 2, 1}, {"one unplaced", -1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        open();
        touch("house");  // nothing placed yet: automatic hiding
        ASSERT_EQ(Game_mgr::sta, 1);
        EXPECT_EQ(text("start"), "自動配置");
        EXPECT_FLOAT_EQ(Engine::find("start")->pos.y, 1);
        ASSERT_GT(runUntil([] { return Game_mgr::sta == 2; }, 600), 0);
        EXPECT_EQ(text("start"), "ゲームスタート");
        EXPECT_FLOAT_EQ(Engine::find("start")->pos.y, 0);
        if (c.mark) Game_mgr::user[3] = c.mark == -1 ? 0 : c.mark;
        touch("house");
        EXPECT_EQ(Game_mgr::sta, c.sta);
        if (c.sta == 5) {
            ASSERT_GT(runUntil([] { return Game_mgr::sta == 10; }, 400), 0);
            for (int k = 1; k <= 5; ++k) EXPECT_EQ(Game_mgr::hex[10 + k], Main::neko_hex[kTeam[k]]);
            EXPECT_EQ(Engine::countPrefix("neko_0"), 5) << "the opponent's hidden pieces";
        } else {
            ASSERT_GT(runUntil([] { return Game_mgr::sta == 2; }, 600), 0);
            for (int k = 1; k <= 5; ++k) EXPECT_EQ(Game_mgr::user[k], 3);
        }
        TearDown();
    }
    // Outside state 2: during the layout and during play.
    SetUp();
    eng::Random::seed(1);
    Menu_mgr::mode = 2;
    Menu_mgr::vs = 1;
    Engine::loadScene("Game");
    frames(30);
    touch("house");
    EXPECT_EQ(Game_mgr::sta, 0);
}

// The opponent's team goes on the cells the player's team and the blank tiles leave free, and the
// points line counts both teams.
TEST_F(VersusBattle, OpponentHidesAwayFromThePlayersPiecesAndBlankCells) {
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE(seed);
        SetUp();
        open(seed);
        std::vector<std::pair<int, int>> blanks;
        for (int i = 1; i <= 9; ++i)
            for (int j = 1; j <= 9; ++j)
                if (Game_mgr::brank[i][j] == -1) blanks.emplace_back(i, j);
        startBattle();
        int cells[16] = {};
        for (int i = 1; i <= 9; ++i)
            for (int j = 1; j <= 9; ++j) {
                const int h = Game_mgr::hit[i][j];
                if (h >= 1 && h <= 15) ++cells[h];
            }
        for (int k = 1; k <= 5; ++k) {
            EXPECT_EQ(cells[k], Main::neko_hex[kFoe[k]]) << "opponent slot " << k;
            EXPECT_EQ(cells[10 + k], Main::neko_hex[kTeam[k]]) << "player slot " << k;
        }
        for (auto [i, j] : blanks) EXPECT_EQ(Game_mgr::hit[i][j], -1);
        EXPECT_EQ(Game_mgr::vspoint[0], 37);
        EXPECT_EQ(Game_mgr::vspoint[1], 42);
        EXPECT_EQ(text("reword_s"), "37×42");
        TearDown();
    }
}

// Over many battles: one opponent tap per answer, never on a cell of its own creatures, and, once its
// taps have hinted, mostly next to a hint cell, far more often than a tap anywhere would be.
TEST_F(VersusBattle, OpponentAnswersOnceNeverOnItsOwnCellsAndPrefersCellsNextToItsHints) {
    int answers = 0, guided = 0, nextToHint = 0;
    double chance = 0;  // how often a tap anywhere would land next to a hint
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        SetUp();
        open(seed);
        startBattle();
        eng::Random::seed(1000 + seed);
        while (Game_mgr::bullet > 0 && Game_mgr::sta == 10) {
            // The player taps an empty cell, so the battle runs its full length.
            auto empty = freeTiles([](int h) { return h == 0; });
            ASSERT_FALSE(empty.empty());
            const auto [pi, pj] = empty[eng::Random::range(0, static_cast<int>(empty.size()))];
            touch(tileName(pi, pj));
            ASSERT_GE(Game_mgr::turn, 1);
            while (Game_mgr::turn != 0) {
                int tx[5], ty[5];
                for (int k = 0; k < 5; ++k) tx[k] = Game_mgr::targetx[k], ty[k] = Game_mgr::targety[k];
                auto candidates = freeTiles([](int h) { return h == 0 || h >= 10; });
                frames(1);
                if (Game_mgr::turn != 0) continue;
                std::vector<std::pair<int, int>> tapped;
                for (Object* o : Engine::objects())
                    if (Mofu* m = o->get<Mofu>(); m && !o->destroyed() && m->target && m->count == 1)
                        tapped.emplace_back(m->x, m->y);
                ASSERT_EQ(tapped.size(), 1u) << "one tap per answer";
                const auto [i, j] = tapped.front();
                const int h = Game_mgr::hit[i][j];
                EXPECT_TRUE(h == 0 || h >= 10) << "tapped its own creature at " << i << "," << j;
                ++answers;
                // The slots it scans: up to the first free one.
                auto nextTo = [&](int x, int y) {
                    for (int k = 0; k < 5 && (tx[k] || ty[k]); ++k)
                        if ((ty[k] == y && (tx[k] == x + 1 || tx[k] == x - 1)) ||
                            (tx[k] == x && (ty[k] == y + 1 || ty[k] == y - 1)))
                            return true;
                    return false;
                };
                int near = 0;
                for (auto [ci, cj] : candidates) near += nextTo(ci, cj) ? 1 : 0;
                if (near == 0) continue;  // no hint with an untouched neighbour: nothing to prefer
                ++guided;
                nextToHint += nextTo(i, j) ? 1 : 0;
                chance += static_cast<double>(near) / static_cast<double>(candidates.size());
            }
            frames(45);
        }
        TearDown();
    }
    ASSERT_GT(answers, 200);
    ASSERT_GT(guided, 50);
    const double rate = static_cast<double>(nextToHint) / guided;
    EXPECT_GT(rate, 0.8) << nextToHint << " of " << guided << " guided answers";
    EXPECT_GT(rate, 4 * chance / guided) << "a tap anywhere: " << chance / guided;
}

// Uncovering all five of the opponent's creatures ends the battle once the last reveal has run,
// whatever taps are left, and the player with points left wins the stake.
TEST_F(VersusBattle, UncoveringAllFiveOpponentCreaturesEndsTheBattle) {
    open(2);
    startBattle();
    auto foe = freeTiles([](int h) { return h >= 1 && h <= 5; });
    ASSERT_EQ(foe.size(), 14u);
    for (std::size_t n = 0; n + 1 < foe.size(); ++n) {
        tapAndWait(foe[n].first, foe[n].second);
        ASSERT_EQ(Game_mgr::sta, 10) << "after " << n + 1 << " taps";
    }
    touch(tileName(foe.back().first, foe.back().second));
    ASSERT_GT(runUntil([] { return Game_mgr::vspoint[1] == 0; }, 60), 0);
    EXPECT_EQ(Game_mgr::sta, 10) << "not before the last reveal has run";
    ASSERT_GT(runUntil([] { return Game_mgr::sta >= 20; }, 60), 0);
    frames(1);
    EXPECT_GT(Game_mgr::bullet, 0);
    EXPECT_GE(Game_mgr::reword, 5);
    ASSERT_GT(Game_mgr::vspoint[0], 0);
    EXPECT_EQ(text("result"), "しょうり");
    EXPECT_EQ(text("vol"), "12p");
    EXPECT_EQ(text("exp"), "獲得しました！");
    EXPECT_EQ(Game_mgr::reword_true, 12);
}

// The player always knows whose turn it is: a tap while the opponent chooses answers softly and costs
// nothing; the header names the opponent and each side of the score.
TEST_F(VersusBattle, TurnBannerAndATapInTheOpponentsTurn) {
    open(1);
    startBattle();
    EXPECT_EQ(text("turn_s"), "あなたのばん");
    EXPECT_EQ(text("foe_s"), "もふ太");
    EXPECT_EQ(text("score_me"), "じぶん");
    EXPECT_EQ(text("score_foe"), "あいて");
    auto empty = freeTiles([](int h) { return h == 0; });
    ASSERT_GE(empty.size(), 3u);
    touch(tileName(empty[0].first, empty[0].second));
    EXPECT_EQ(text("turn_s"), "あいてのばん");
    const int before = eng::Audio::playCount("se/wait");
    touch(tileName(empty[1].first, empty[1].second));
    touch(tileName(empty[2].first, empty[2].second));
    EXPECT_EQ(Game_mgr::bullet, 19) << "the opponent's turn costs no tap";
    EXPECT_EQ(eng::Audio::playCount("se/wait"), before + 1) << "one soft answer, not one a touch";
    EXPECT_EQ(tile(empty[1].first, empty[1].second)->sta, 0);
    ASSERT_GT(runUntil([] { return Game_mgr::turn == 0; }, 3000), 0);
    frames(1);
    EXPECT_EQ(text("turn_s"), "あなたのばん");
    Game_mgr::sta = Game_mgr::kOver;
    frames(1);
    EXPECT_EQ(text("turn_s"), "") << "no turn once the battle is over";
}

// Once the battle has ended nothing changes it: the opponent's answer to the last tap does not land,
// and a tap already in its animation when the end came uncovers nothing.
TEST_F(VersusBattle, NoTapOfEitherSideChangesABattleThatHasEnded) {
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        SetUp();
        open(seed);
        startBattle();
        auto foe = freeTiles([](int h) { return h >= 1 && h <= 5; });
        for (std::size_t n = 0; n + 1 < foe.size(); ++n) tapAndWait(foe[n].first, foe[n].second);
        touch(tileName(foe.back().first, foe.back().second));
        ASSERT_GT(runUntil([] { return Game_mgr::sta >= 20; }, 200), 0);
        // Whatever the opponent had pending, and one more answer asked for outright.
        int hex[16];
        std::copy(Game_mgr::hex + 11, Game_mgr::hex + 16, hex + 11);
        const int points = Game_mgr::vspoint[0];
        const int untouched = static_cast<int>(freeTiles([](int) { return true; }).size());
        Game_mgr::turn = 70;
        frames(45);  // long enough for a tap to resolve, before the result panel clears the board
        ASSERT_NE(Result_panel::sta, 2);
        EXPECT_EQ(static_cast<int>(freeTiles([](int) { return true; }).size()), untouched) << "no tile was tapped";
        for (int i = 11; i <= 15; ++i) EXPECT_EQ(Game_mgr::hex[i], hex[i]) << "slot " << i;
        EXPECT_EQ(Game_mgr::vspoint[0], points);
        for (int i = 1; i <= 5; ++i) EXPECT_EQ(Main::neko_have[kTeam[i]], 3) << "creature " << kTeam[i];
        TearDown();
    }
}

// The opponent's hinted taps fill its target slots in order; a creature completed with one of its
// tiles tapped by the opponent empties them, one the player alone completed leaves them.
TEST_F(VersusBattle, OpponentHintsFillItsSlotsUntilACreatureItTouchedIsFound) {
    for (bool touchedByOpponent : {true, false}) {
        SCOPED_TRACE(touchedByOpponent ? "opponent took part" : "player alone");
        SetUp();
        open();
        startBattle();
        // Slot 14 is the two-cell panda; an empty cell far from everything takes the other answer.
        auto panda = freeTiles([](int h) { return h == 14; });
        ASSERT_EQ(panda.size(), 2u);
        // An opponent's tap as its choice makes it: the tile animates as tapped by the opponent.
        auto opponentTaps = [](int i, int j) {
            Mofu* m = tile(i, j);
            ASSERT_NE(m, nullptr);
            m->sta = 1;
            m->target = true;
            Game_mgr::turn = 0;
            frames(1);
        };
        // A hint elsewhere first: a cell of the opponent's own creatures always hints.
        auto foe = freeTiles([](int h) { return h >= 1 && h <= 4; });  // slot 5 is a single cell
        opponentTaps(foe[0].first, foe[0].second);
        EXPECT_EQ(Game_mgr::targetx[0], foe[0].first);
        EXPECT_EQ(Game_mgr::targety[0], foe[0].second);
        if (touchedByOpponent) {
            opponentTaps(panda[0].first, panda[0].second);
            EXPECT_EQ(Game_mgr::targetx[1], panda[0].first);
            EXPECT_EQ(Game_mgr::targety[1], panda[0].second);
        } else {
            touch(tileName(panda[0].first, panda[0].second));
            EXPECT_EQ(Game_mgr::targetx[1], 0);
            Game_mgr::turn = 0;  // the test answers for the opponent
        }
        frames(45);
        touch(tileName(panda[1].first, panda[1].second));
        Game_mgr::turn = 0;
        ASSERT_GT(runUntil([] { return Game_mgr::hex[14] == 0; }, 60), 0);
        frames(1);
        EXPECT_EQ(Game_mgr::targetx[0] != 0, !touchedByOpponent);
        EXPECT_EQ(Game_mgr::targetx[1], 0);
        TearDown();
    }
}

// The result table by the points left, and the texts kept once the flush has zeroed the stakes.
TEST_F(VersusBattle, ResultByPointsLeft) {
    struct Case {
        const char* what;
        int lostMine, lostTheirs;  // slots whose creature is uncovered (0 none)
        const char *result, *vol, *exp;
        eng::Color colour;
        int change;
    };
    // Both teams alike, 37 points each; slot 2 holds ナマケモノ (7 points), slot 4 パンダ (3).
    const Case cases[] = {
        {"ahead", 0, 4, "しょうり", "12p", "獲得しました！", eng::Color::rgba(255, 100, 100, 255), 12},
        {"behind", 2, 0, "まけ", "-8p", "持ってかれました…", eng::Color::rgba(0, 0, 150, 255), -8},
        {"equal", 0, 0, "ひきわけ", "", "ポイントの変動はありません", eng::Color::rgba(100, 255, 100, 255), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        for (int k = 1; k <= 5; ++k) Main::enemynum[1][k] = kTeam[k];
        open();
        startBattle();
        if (c.lostMine) Game_mgr::hex[10 + c.lostMine] = 0;
        if (c.lostTheirs) Game_mgr::hex[c.lostTheirs] = 0;
        frames(1);
        Game_mgr::sta = 20;
        frames(1);
        EXPECT_EQ(Game_mgr::sta, 21);
        EXPECT_EQ(Result_str::sta, 1);
        EXPECT_EQ(text("result"), c.result);
        EXPECT_EQ(text("vol"), c.vol);
        EXPECT_EQ(text("exp"), c.exp);
        const eng::Color got = Engine::find("result")->label->color;
        EXPECT_FLOAT_EQ(got.r, c.colour.r);
        EXPECT_FLOAT_EQ(got.g, c.colour.g);
        EXPECT_FLOAT_EQ(got.b, c.colour.b);
        EXPECT_FLOAT_EQ(got.a, 1);
        EXPECT_EQ(Game_mgr::reword_true, c.change);
        // The booking zeroes the stakes and marks the slot played: what was booked stays on screen and
        // in reword_true, and the points line keeps the creatures that were hidden.
        const std::string score = text("reword_s");
        Main::enemyp[1][1] = Main::enemyp[1][2] = 0;
        const int played[6] = {0, 1, 2, 3, 7, 12};
        for (int k = 1; k <= 5; ++k) Main::enemynum[1][k] = played[k];
        frames(3);
        EXPECT_EQ(text("result"), c.result);
        EXPECT_EQ(text("vol"), c.vol);
        EXPECT_EQ(Game_mgr::reword_true, c.change);
        EXPECT_EQ(text("reword_s"), score);
        TearDown();
    }
}

// The player may tap their own half-transparent creature: it costs them the points and the creature.
TEST_F(VersusBattle, PlayerUncoveringTheirOwnCreatureLosesIt) {
    open();
    startBattle();
    uncoverOwnPanda();
    EXPECT_EQ(Game_mgr::vspoint[0], 37 - Main::point[2]);
    ASSERT_GT(runUntil([] { return Main::neko_have[2] == 2; }, 200), 0);
    EXPECT_TRUE(Main::ver_s);
    frames(100);
    EXPECT_EQ(Main::neko_have[2], 2) << "lost once";
}

// The result names each of the player's creatures the battle took, with its picture, win or lose.
TEST_F(VersusBattle, ResultNamesAndShowsTheCreaturesLost) {
    open();
    startBattle();
    Game_mgr::sta = Game_mgr::kOver;
    frames(1);
    EXPECT_EQ(text("found_s"), "うしなった生き物はいません");
    SetUp();
    open();
    startBattle();
    uncoverOwnPanda();
    ASSERT_GT(runUntil([] { return Main::neko_have[2] == 2; }, 200), 0);
    Game_mgr::sta = Game_mgr::kOver;
    frames(1);
    EXPECT_EQ(text("found_s"), "うしなった生き物：パンダ");
    Object* first = Engine::find("lost_1");
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->sprite->visible);
    EXPECT_EQ(first->sprite->picture, "neko/2");
    EXPECT_GT(first->sprite->size.x, first->sprite->size.y) << "the panda lies two cells wide";
    EXPECT_FALSE(Engine::find("lost_2")->sprite->visible);
}

// The same creature may stand in several team slots with fewer of it owned: losing more copies than
// the player has leaves none, never a negative count in the collection.
TEST_F(VersusBattle, LosingACreatureNeverTakesTheCollectionBelowNone) {
    open();
    startBattle();
    Main::neko_have[2] = 0;  // the copies owned are already lost
    uncoverOwnPanda();
    ASSERT_GT(runUntil([] { return Main::ver_s; }, 200), 0);
    frames(100);
    EXPECT_EQ(Main::neko_have[2], 0);
}

// Every game starts with the player to tap and no hint cells, whatever the last one left behind.
TEST_F(VersusBattle, EveryGameStartsWithNoPendingAnswerAndNoHints) {
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        SetUp();
        Game_mgr::turn = 90;
        Game_mgr::targetx[0] = Game_mgr::targety[0] = 4;
        Game_mgr::targetx[4] = 7;
        Menu_mgr::mode = mode;
        Menu_mgr::stage = mode == 1 ? 6 : 0;
        Menu_mgr::vs = mode == 2 ? 1 : 0;
        Engine::loadScene("Game");
        frames(1);
        EXPECT_EQ(Game_mgr::turn, 0);
        for (int k = 0; k < 5; ++k) EXPECT_EQ(Game_mgr::targetx[k] + Game_mgr::targety[k], 0);
        TearDown();
    }
}

// No opponent slot, or a team with an id the catalogue does not know, never reaches the battle: the
// doors close with no result and no opponent pieces; an opponent that cannot be placed likewise.
TEST_F(VersusBattle, UnusableOrUnplaceableOpponentLeavesWithoutAResult) {
    struct Case {
        const char* what;
        int vs, foe1, mine1;
        bool full;  // the board is full when the opponent is placed
    };
    const Case cases[] = {{"no slot", 0, 3, 15, false},         {"slot 5", 5, 3, 15, false},
                          {"opponent id 21", 1, 21, 15, false}, {"opponent id -3", 1, -3, 15, false},
                          {"empty team slot", 1, 3, 0, false},  {"no room", 1, 3, 15, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Main::enemynum[1][1] = c.foe1;
        Main::user_card[1] = c.mine1;
        open();
        Menu_mgr::vs = c.vs;
        touch("house");
        ASSERT_GT(runUntil([] { return Game_mgr::sta == 2; }, 600), 0);
        touch("house");
        ASSERT_EQ(Game_mgr::sta, 5);
        if (c.full)
            for (int i = 1; i <= 9; ++i)
                for (int j = 1; j <= 9; ++j)
                    if (Game_mgr::hit[i][j] == 0) Game_mgr::hit[i][j] = -1;
        frames(1);
        EXPECT_EQ(Gate::sta, 3);
        if (!c.full) {
            EXPECT_EQ(Game_mgr::sta, 60);
            EXPECT_EQ(Engine::countPrefix("neko_0"), 0);
        }
        for (int f = 0; f < 120; ++f) {
            frames(1);
            ASSERT_FALSE(Game_mgr::sta >= 20 && Game_mgr::sta <= 30) << "a result";
            ASSERT_FALSE(Main::game_finish_s);
            ASSERT_EQ(Result_panel::sta, 0);
        }
        TearDown();
    }
}

}  // namespace
