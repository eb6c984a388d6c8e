// The hiding pieces of a versus battle: snapping every shape onto the board, the release rounding,
// the fit check against the blank cells and the other pieces, and the turn into creature pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "board/Neko.h"
#include "engine/Device.h"
#include "engine/Log.h"
#include "support/VersusBoard.h"

using eng::Engine;
using eng::Object;

namespace {

class HidingPieces : public VersusBoard {};

TEST_F(HidingPieces, CreatedAboveTheBoardInTheTeamsOrder) {
    open();
    const float xs[] = {-520, -260, 0, 260, 520};
    for (int k = 1; k <= 5; ++k) {
        SCOPED_TRACE(piece(10 + k));
        Object* o = Engine::find(piece(10 + k));
        ASSERT_NE(o, nullptr);
        Neko_Arr* p = o->get<Neko_Arr>();
        EXPECT_EQ(p->num, 10 + k);
        EXPECT_EQ(o->parent()->name, "C_UI2");
        EXPECT_FLOAT_EQ(o->pos.x, xs[k - 1]);
        EXPECT_FLOAT_EQ(o->pos.y, 820);
        EXPECT_FLOAT_EQ(o->pos.z, -1);
        EXPECT_FLOAT_EQ(o->scale.x, 38);
        EXPECT_EQ(o->sprite->picture, Neko::neko[kTeam[k]]);
        EXPECT_EQ(Game_mgr::user[k], 0);
        EXPECT_EQ(p->sta, 0);
    }
}

// Whatever grid position a piece is given, every cell of its shape ends on the board and the picture
// is centred over those cells (the anchor shift matches each shape's anchor).
TEST_F(HidingPieces, SnapKeepsEveryShapeOnTheBoardUnderItsPicture) {
    open();
    Neko_Arr* p = arr(11);
    ASSERT_NE(p, nullptr);
    for (int id = 1; id <= 20; ++id) {
        Main::user_card[1] = id;
        std::set<int> xs, ys;
        for (int gx = -9; gx <= 9; ++gx)
            for (int gy = -9; gy <= 9; ++gy) {
                p->x = gx;
                p->y = gy;
                p->adj();
                int minc = 99, maxc = -99, minr = 99, maxr = -99;
                for (auto [c, r] : cellsOf(*p)) {
                    ASSERT_TRUE(c >= 1 && c <= 9 && r >= 1 && r <= 9)
                        << "creature " << id << " from " << gx << "," << gy << ": cell " << c << "," << r;
                    minc = std::min(minc, c), maxc = std::max(maxc, c);
                    minr = std::min(minr, r), maxr = std::max(maxr, r);
                }
                ASSERT_FLOAT_EQ(p->tmp.x, 116 * ((minc + maxc) / 2.0f - 5)) << "creature " << id;
                ASSERT_FLOAT_EQ(p->tmp.y, 120 * ((minr + maxr) / 2.0f - 5)) << "creature " << id;
                xs.insert(minc);
                ys.insert(minr);
                EXPECT_EQ(Game_mgr::user[1], 2);
                EXPECT_EQ(p->sta, 1);
            }
        // ...and it can still reach every column and row its size allows.
        EXPECT_EQ(static_cast<int>(xs.size()), 10 - Main::neko_size_x[id]) << "creature " << id;
        EXPECT_EQ(static_cast<int>(ys.size()), 10 - Main::neko_size_y[id]) << "creature " << id;
    }
}

// Released with its centre at tmp: x = tmp.x / 116 and y = tmp.y / 116 to the nearest, halves to even.
TEST_F(HidingPieces, ReleaseRoundsToTheNearestWithHalvesToEven) {
    Main::user_card[4] = 1;  // one cell: no clamp, no shift in this range
    open();
    struct Case {
        float lx, ly;  // where the centre is let go, inside "C_UI2"
        int x, y;
    };
    const Case cases[] = {
        {58, 174, 0, 2},     // 0.5 -> 0, 1.5 -> 2
        {-58, -174, 0, -2},  // -0.5 -> 0, -1.5 -> -2
        {290, -290, 2, -2},  // 2.5 -> 2, -2.5 -> -2
        {60, 110, 1, 1},     // just past a half, and near 1
        {-300, 400, -3, 3},  // 116 for the rows too: 400 / 116 = 3.45
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.lx << ", " << c.ly);
        dropAt(14, {c.lx, c.ly});
        Neko_Arr* p = arr(14);
        EXPECT_EQ(p->x, c.x);
        EXPECT_EQ(p->y, c.y);
        EXPECT_FLOAT_EQ(Engine::find(piece(14))->pos.x, 116.0f * c.x);
        EXPECT_FLOAT_EQ(Engine::find(piece(14))->pos.y, 120.0f * c.y);
    }
}

TEST_F(HidingPieces, FourInARowReleasedFarRightLandsOnColumnsSixToNine) {
    open();
    dropAt(11, {900, 0});  // piece 11 is りゅうぐう, four cells in a row
    Neko_Arr* p = arr(11);
    EXPECT_EQ(p->x, 1) << "held at 2, then shifted left by one";
    EXPECT_FLOAT_EQ(p->tmp.x, 290);
    std::set<int> cols;
    for (auto [c, r] : cellsOf(*p)) cols.insert(c);
    EXPECT_EQ(cols, (std::set<int>{6, 7, 8, 9}));
    ASSERT_EQ(Game_mgr::user[1], 3);
    for (int c = 6; c <= 9; ++c) EXPECT_EQ(Game_mgr::hit[c][5], 11);
}

// Two pieces on the same cells: the one checked first in the frame fits, the other is rejected and the
// prompt asks to avoid overlaps; a piece on a blank cell is rejected; confirming then hides anew.
TEST_F(HidingPieces, OverlapsAndBlankCellsAreRejected) {
    struct Drop {
        int num;
        eng::Vec2 at;  // the centre let go, inside "C_UI2"; blank: the panda's anchor on a blank cell
        bool blank;
    };
    struct Case {
        const char* what;
        std::vector<Drop> drops;
        int marks[6];
        const char* log;
    };
    const Case cases[] = {
        {"blank", {{14, {}, true}}, {0, 0, 0, 0, 1, 0}, "kita否 4"},
        // Piece 14 (パンダ, 2 x 1) on (5,5) (6,5) and 12 (クジャク) over (4,5) (5,5) (6,5) (6,6): the one
        // that lay there first keeps the cells, whichever checks itself first in a frame; the one
        // dropped onto the other is left out.
        {"12 dropped onto 14", {{14, {58, 0}, false}, {12, {0, 0}, false}}, {0, 0, 1, 0, 3, 0}, "kita否 2"},
        {"14 dropped onto 12", {{12, {0, 0}, false}, {14, {58, 0}, false}}, {0, 0, 3, 0, 1, 0}, "kita否 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        open(3);  // this seed lays out blank tiles, none near the centre
        for (int col = 4; col <= 6; ++col)
            for (int row = 5; row <= 6; ++row) ASSERT_EQ(Game_mgr::brank[col][row], 0);
        int bc = 0, br = 0;
        for (int col = 1; col <= 8 && !bc; ++col)
            for (int row = 1; row <= 9 && !bc; ++row)
                if (Game_mgr::brank[col][row] == -1 && Game_mgr::brank[col + 1][row] == 0) bc = col, br = row;
        ASSERT_NE(bc, 0) << "pick a seed that shows a blank tile";
        for (const Drop& d : c.drops) {
            dropAt(d.num, d.blank ? eng::Vec2{116.0f * (bc - 5) + 58, 116.0f * (br - 5)} : d.at);
            if (d.blank) {
                EXPECT_EQ(arr(14)->x, bc - 5);
                EXPECT_EQ(arr(14)->y, br - 5);
            }
        }
        for (int k = 1; k <= 5; ++k) EXPECT_EQ(Game_mgr::user[k], c.marks[k]) << "piece " << 10 + k;
        const std::vector<std::string> log = eng::Log::lines();
        EXPECT_NE(std::find(log.end() - std::min<std::ptrdiff_t>(5, std::distance(log.begin(), log.end())), log.end(),
                            c.log),
                  log.end());
        frames(1);  // the controller writes the prompt before the pieces check themselves
        EXPECT_EQ(text("start"), "重ならない様に配置してください");
        touch("house");
        EXPECT_EQ(Game_mgr::sta, 1) << "a confirmation with a piece that does not fit hides anew";
        ASSERT_GT(runUntil([] { return Game_mgr::sta == 2; }, 600), 0);
        frames(1);
        EXPECT_EQ(text("start"), "ゲームスタート");
        // All five fit together: no cell claimed twice, none on a blank cell.
        std::set<std::pair<int, int>> taken;
        for (int k = 1; k <= 5; ++k) {
            EXPECT_EQ(Game_mgr::user[k], 3);
            for (auto cell : cellsOf(*arr(10 + k))) {
                EXPECT_TRUE(taken.insert(cell).second) << "cell claimed twice";
                EXPECT_EQ(Game_mgr::brank[cell.first][cell.second], 0);
                EXPECT_EQ(Game_mgr::hit[cell.first][cell.second], 10 + k);
            }
        }
        TearDown();
    }
}

// The picture spans its shape's whole box; each piece outlines the cells it really holds, right over
// their tiles, green while it fits and red when it does not (here: dropped onto another piece).
TEST_F(HidingPieces, OutlinesShowTheCellsEachPieceHolds) {
    open(3);
    touch("house");
    ASSERT_GT(runUntil([] { return Game_mgr::sta == 2; }, 600), 0);
    frames(1);
    auto outlinesOf = [](int num) {
        std::vector<Object*> out;
        for (Object* o : Engine::objects())
            if (!o->destroyed() && o->parent() == Engine::find(piece(num))) out.push_back(o);
        return out;
    };
    for (int k = 1; k <= 5; ++k) {
        SCOPED_TRACE(piece(10 + k));
        Neko_Arr* p = arr(10 + k);
        const auto cells = cellsOf(*p);
        const auto outlines = outlinesOf(10 + k);
        ASSERT_EQ(outlines.size(), cells.size());
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const Mofu* t = tile(cells[i].first, cells[i].second);
            ASSERT_NE(t, nullptr);
            const eng::Vec2 at = outlines[i]->worldPos(), want = t->object().worldPos();
            EXPECT_NEAR(at.x, want.x, 0.5f) << "cell " << i;
            EXPECT_NEAR(at.y, want.y, 0.5f) << "cell " << i;
            EXPECT_GT(outlines[i]->sprite->color.g, outlines[i]->sprite->color.r) << "fits: green";
        }
    }
    dropAt(14, {58, 0});
    dropAt(12, {0, 0});
    frames(1);
    EXPECT_EQ(Game_mgr::user[2], 1) << "12 was dropped onto 14";
    for (int k = 1; k <= 5; ++k)
        for (Object* o : outlinesOf(10 + k)) {
            const bool red = o->sprite->color.r > o->sprite->color.g;
            EXPECT_EQ(red, Game_mgr::user[k] == 1) << piece(10 + k) << " mark " << Game_mgr::user[k];
        }
}

// Only while the player hides by hand does a piece follow the finger: during the layout it stays.
TEST_F(HidingPieces, DragOnlyWhileHidingByHand) {
    eng::Random::seed(1);
    Menu_mgr::mode = 2;
    Menu_mgr::vs = 1;
    Engine::loadScene("Game");
    frames(20);
    ASSERT_EQ(Game_mgr::sta, 0);
    dropAt(11, {0, 0});
    EXPECT_FLOAT_EQ(Engine::find(piece(11))->pos.x, -520);
    EXPECT_FLOAT_EQ(Engine::find(piece(11))->pos.y, 820);
    EXPECT_EQ(Game_mgr::user[1], 0);
    EXPECT_EQ(arr(11)->sta, 0);
    ASSERT_GT(runUntil([] { return Game_mgr::sta == 2; }, 400), 0);
    dropAt(11, {0, 0});
    EXPECT_FLOAT_EQ(Engine::find(piece(11))->pos.x, 58);
    EXPECT_EQ(Game_mgr::user[1], 3);
}

// In state 5 each hiding piece becomes a creature piece named after where it lies, at its place.
TEST_F(HidingPieces, TurnIntoCreaturePiecesNamedByTheirGridPosition) {
    open();
    touch("house");
    ASSERT_GT(runUntil([] { return Game_mgr::sta == 2; }, 600), 0);
    struct Where {
        int x, y;
        eng::Vec3 tmp;
    } where[6];
    for (int k = 1; k <= 5; ++k) where[k] = {arr(10 + k)->x, arr(10 + k)->y, arr(10 + k)->tmp};
    touch("house");
    ASSERT_GT(runUntil([] { return Game_mgr::sta >= 8; }, 10), 0);
    frames(1);
    for (int k = 1; k <= 5; ++k) {
        const std::string name = "neko_" + std::to_string(10 + k) + " [" + std::to_string(where[k].x) + "] [" +
                                 std::to_string(where[k].y) + "]";
        SCOPED_TRACE(name);
        Object* o = Engine::find(name);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->parent()->name, "C_UI2");
        EXPECT_FLOAT_EQ(o->pos.x, where[k].tmp.x);
        EXPECT_FLOAT_EQ(o->pos.y, where[k].tmp.y);
        EXPECT_EQ(o->get<Neko>()->num, 10 + k);
        EXPECT_FLOAT_EQ(o->sprite->color.a, 0.5f);
        EXPECT_EQ(Game_mgr::hex[10 + k], Main::neko_hex[kTeam[k]]);
    }
}

}  // namespace
