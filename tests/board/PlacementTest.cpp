// Hiding creatures on the board: the shapes, the bounds and overlap tests, the centres, giving up.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "board/Game_mgr.h"
#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/Random.h"
#include "state/DoorState.h"
#include "state/Main.h"
#include "state/MenuState.h"
#include "support/FreshProcess.h"

namespace {

using Cells = std::vector<std::pair<int, int>>;

// The shapes as the catalogue draws them: anchor first, then the other cells in order.
const Cells kShapes[21] = {
    {},
    {{0, 0}},
    {{0, 0}, {1, 0}},
    {{0, 0}, {0, 1}},
    {{0, 0}, {1, 0}, {-1, 0}},
    {{0, 0}, {0, 1}, {0, -1}},
    {{0, 0}},
    {{0, 0}, {1, 0}, {0, 1}},
    {{0, 0}, {1, 0}, {1, 1}},
    {{0, 0}, {1, 0}, {1, -1}},
    {{0, 0}, {0, 1}, {1, 1}},
    {{0, 0}, {1, 0}, {0, 1}, {0, 2}},
    {{0, 0}, {1, 0}, {2, 0}, {2, 1}},
    {{0, 0}, {1, 0}, {1, -1}, {1, -2}},
    {{0, 0}, {1, 0}, {0, -1}, {2, 0}},
    {{0, 0}, {1, 0}, {2, 0}, {3, 0}},
    {{0, 0}, {1, 0}, {0, -1}, {0, -2}},
    {{0, 0}, {1, 0}, {0, 1}, {2, 0}},
    {{0, 0}, {1, 0}, {1, 1}, {1, 2}},
    {{0, 0}, {1, 0}, {2, 0}, {2, -1}},
    {{0, 0}, {0, 1}, {0, 2}, {0, -1}},
};

class Placement : public FreshProcess {
protected:
    Game_mgr g;

    void SetUp() override { FreshProcess::SetUp(); }

    // A collect game on creature `id`: board side n, `qua` of them hidden.
    void collect(int id, int n, int qua, unsigned seed) {
        MenuState::mode = 1;
        MenuState::stage = id;
        Main::hex[id] = n;
        Main::qua[id] = qua;
        Main::neko_hex[id] = static_cast<int>(kShapes[id].size());
        eng::Random::seed(seed);
        g.error = 0;
        DoorState::sta = 0;
        g.init1();  // fills the slots and hides them
    }

    static Cells cellsOf(int slot, int n) {
        Cells c;
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j)
                if (Game_mgr::hit[i][j] == slot) c.emplace_back(i, j);
        return c;
    }
    // The anchor that puts the shape exactly on these cells, or (0, 0) when there is none.
    static std::pair<int, int> anchorOf(const Cells& cells, int id) {
        std::set<std::pair<int, int>> have(cells.begin(), cells.end());
        for (auto [ci, cj] : cells) {
            std::set<std::pair<int, int>> want;
            for (auto [dx, dy] : kShapes[id]) want.emplace(ci + dx, cj + dy);
            if (want == have) return {ci, cj};
        }
        return {0, 0};
    }
};

TEST_F(Placement, EveryShapeFollowsTheTableInOrder) {
    for (int id = 1; id <= 20; ++id) EXPECT_EQ(Game_mgr::shape(id), kShapes[id]) << "creature " << id;
}

// Every creature on boards where it fits: each slot covers exactly its shape, inside the board, without
// overlap, and its centre is the middle of the shape's bounding box.
TEST_F(Placement, PlacesEachShapeInsideTheBoardAtItsCentre) {
    struct Case {
        int id, n, qua;
    };
    std::vector<Case> cases;
    for (int id = 1; id <= 20; ++id) cases.push_back({id, 7, 1});
    cases.push_back({1, 4, 6});   // six single cells on the smallest board
    cases.push_back({15, 7, 3});  // four in a row
    cases.push_back({4, 5, 3});   // reaches left of its anchor
    cases.push_back({13, 6, 4});
    cases.push_back({20, 4, 2});
    for (const Case& c : cases)
        for (unsigned seed = 1; seed <= 25; ++seed) {
            SCOPED_TRACE(::testing::Message() << "creature " << c.id << " on " << c.n << ", seed " << seed);
            collect(c.id, c.n, c.qua, seed);
            ASSERT_EQ(DoorState::sta, 0);
            int covered = 0;
            for (int i = 1; i <= 19; ++i)
                for (int j = 1; j <= 19; ++j)
                    if (Game_mgr::hit[i][j] != 0) {
                        ++covered;
                        ASSERT_TRUE(i <= c.n && j <= c.n) << "cell " << i << "," << j << " off the board";
                    }
            EXPECT_EQ(covered, c.qua * static_cast<int>(kShapes[c.id].size()));
            for (int slot = 1; slot <= c.qua; ++slot) {
                Cells cells = cellsOf(slot, c.n);
                auto anchor = anchorOf(cells, c.id);
                ASSERT_NE(anchor.first, 0) << "slot " << slot << " is not the creature's shape";
                auto [minc, maxc] = std::minmax_element(cells.begin(), cells.end());
                int lo = cells[0].second, hi = cells[0].second;
                for (auto& p : cells) lo = std::min(lo, p.second), hi = std::max(hi, p.second);
                const float end = (c.n - 1) / 2.0f;
                EXPECT_FLOAT_EQ(Game_mgr::nekoz[slot][0], (minc->first + maxc->first) / 2.0f - end - 1);
                EXPECT_FLOAT_EQ(Game_mgr::nekoz[slot][1], (lo + hi) / 2.0f - end - 1);
            }
        }
}

TEST_F(Placement, FourInARowOnSevenAnchorsOnlyInTheFirstFourColumns) {
    std::set<int> anchors;
    int retried = 0;
    for (unsigned seed = 1; seed <= 200; ++seed) {
        collect(15, 7, 1, seed);
        anchors.insert(anchorOf(cellsOf(1, 7), 15).first);
        if (g.error > 1) ++retried;
    }
    EXPECT_EQ(anchors, (std::set<int>{1, 2, 3, 4}));
    EXPECT_GT(retried, 0) << "anchors in columns 5..7 must fail and be drawn again";
}

TEST_F(Placement, CentreOfTheDocumentedExample) {
    // Creature 13 anchored at column 2, row 5 on 7 x 7 covers columns 2..3 and rows 3..5.
    bool seen = false;
    for (unsigned seed = 1; seed <= 3000 && !seen; ++seed) {
        collect(13, 7, 1, seed);
        if (anchorOf(cellsOf(1, 7), 13) != std::pair{2, 5}) continue;
        seen = true;
        EXPECT_FLOAT_EQ(Game_mgr::nekoz[1][0], -1.5f);
        EXPECT_FLOAT_EQ(Game_mgr::nekoz[1][1], 0.0f);
    }
    EXPECT_TRUE(seen);
}

TEST_F(Placement, VersusAvoidsBlanksAndThePlayersCreatures) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        MenuState::mode = 2;
        std::fill(&Game_mgr::hit[0][0], &Game_mgr::hit[0][0] + 400, 0);
        // One blank in every column, the player's creatures across the top row.
        for (int i = 1; i <= 9; ++i) {
            Game_mgr::hit[i][(i % 7) + 1] = -1;
            Game_mgr::hit[i][9] = 11 + (i % 5);
        }
        int before[20][20];
        std::copy(&Game_mgr::hit[0][0], &Game_mgr::hit[0][0] + 400, &before[0][0]);
        const int ids[] = {0, 1, 7, 12, 15, 20};
        for (int j = 1; j <= 5; ++j) {
            Game_mgr::neko[j] = ids[j];
            Game_mgr::hex[j] = static_cast<int>(kShapes[ids[j]].size());
        }
        eng::Random::seed(seed);
        g.error = 0;
        DoorState::sta = 0;
        g.Get_hit();
        ASSERT_EQ(DoorState::sta, 0) << "seed " << seed;
        for (int i = 1; i <= 9; ++i)
            for (int j = 1; j <= 9; ++j)
                if (before[i][j] != 0) {
                    EXPECT_EQ(Game_mgr::hit[i][j], before[i][j]) << i << "," << j;
                }
        for (int j = 1; j <= 5; ++j) EXPECT_NE(anchorOf(cellsOf(j, 9), ids[j]).first, 0) << "slot " << j;
    }
}

TEST_F(Placement, GivesUpAfterAHundredAttemptsAndClosesTheDoors) {
    // Only four rows take a row of four on a 4 x 4 board: the fifth can never be placed.
    collect(15, 4, 5, 1);
    EXPECT_EQ(g.error, 101);
    EXPECT_EQ(DoorState::sta, 3);
    EXPECT_EQ(cellsOf(5, 4).size(), 0u);
    for (int slot = 1; slot <= 4; ++slot) EXPECT_EQ(cellsOf(slot, 4).size(), 4u);
}

TEST_F(Placement, TheHundredthAttemptClosesTheDoorsEvenWhenItPlaces) {
    collect(1, 4, 1, 1);
    std::fill(&Game_mgr::hit[0][0], &Game_mgr::hit[0][0] + 400, 0);
    g.error = 99;  // the counter belongs to the game, not to one call
    g.Get_hit();
    EXPECT_EQ(g.error, 100);
    EXPECT_EQ(DoorState::sta, 3);
    EXPECT_EQ(cellsOf(1, 4).size(), 1u);
}

}  // namespace
