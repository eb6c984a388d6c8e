// The board scene played frame by frame: layout, taps and their feedback, reveals, grading, the result
// banner, panel and buttons. The hub is left out, so nothing books the game unless a test says so.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "board/Game_mgr.h"
#include "board/Mofu.h"
#include "board/Neko.h"
#include "board/Tap_eff.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "scenes/BoardScene.h"
#include "screens/Gate.h"
#include "screens/Menu_mgr.h"
#include "screens/dialog.h"
#include "state/Catalogue.h"
#include "state/Main.h"
#include "support/FreshProcess.h"
#include "versus/Result_panel.h"
#include "versus/Result_str.h"

using eng::Engine;
using eng::Object;

namespace {

// The tests drive the scene through Engine::frame() and steer it by writing the static state of
// Game_mgr, Main and the others. Tests that loop over cases call SetUp again inside the loop, so
// each case begins from the same values instead of what the last one left.
class Board : public FreshProcess {
protected:
    void SetUp() override {
        FreshProcess::SetUp();
        BoardScene::registerAll();
        Catalogue::fill();
        // 108 lies outside the tutorial as far as the result buttons are concerned, while 5 lies
        // inside; neko_max is the cap that grading counts against.
        Main::tutnum = 108;
        Main::neko_max = 10;
        Main::log = 1;
    }
    void TearDown() override { FreshProcess::TearDown(); }

    // Seeding comes before the load so that a given seed repeats the same board. It also resets
    // the plays left to 3, so a test that wants another number writes it after this call, and
    // callers run a frame before they look for objects.
    static void open(int stage, unsigned seed = 1, int mode = 1) {
        eng::Random::seed(seed);
        Menu_mgr::mode = mode;
        Menu_mgr::stage = stage;
        Main::neko_rem[stage] = 3;
        Engine::loadScene("Game");
    }
    // Runs frames until `done` holds; the number of frames it took, or -1 after `limit`.
    static int runUntil(const std::function<bool()>& done, int limit = 600) {
        // Counting starts at 1 and the condition is tested after the frame, so at least one frame
        // runs even when it already holds. Callers ask for a result above 0 to rule out the -1.
        for (int i = 1; i <= limit; ++i) {
            Engine::frame();
            if (done()) return i;
        }
        return -1;
    }
    static void play(int stage, unsigned seed = 1) {
        open(stage, seed);
        // State 10 is the one in which taps are accepted. A fatal assertion leaves only this
        // function, so the test that called play carries on after the failure.
        ASSERT_GT(runUntil([] { return Game_mgr::sta == 10; }), 0);
    }
    static std::string tileName(int i, int j) { return "mofu[" + std::to_string(i) + "][" + std::to_string(j) + "]"; }
    static Object* tile(int i, int j) { return Engine::find(tileName(i, j)); }
    // A real touch at the tile's place, routed like a finger's; runs the frame that delivers it.
    static void touchAt(Object* o) {
        ASSERT_NE(o, nullptr);
        eng::Vec2 s = eng::Camera::worldToScreen(o->worldPos());
        Engine::queueInput({eng::InputEvent::Kind::Press, s.x, s.y, {}});
        Engine::queueInput({eng::InputEvent::Kind::Release, s.x, s.y, {}});
        Engine::frame();
    }
    static void tap(int i, int j) { touchAt(tile(i, j)); }
    // hit holds 0 for an empty cell and the creature's number for a covered one. Both indices run
    // from 1 to n, with i varying slowest.
    static std::vector<std::pair<int, int>> cellsWhere(const std::function<bool(int)>& f, int n) {
        std::vector<std::pair<int, int>> out;
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j)
                if (f(Game_mgr::hit[i][j])) out.emplace_back(i, j);
        return out;
    }
    // A tile hints for its own cell and the four beside it; diagonals do not count. Cells at the
    // edge read index 0 or n + 1, which the array has room for, so no bounds test is needed.
    static bool hintAt(int i, int j) {
        auto& h = Game_mgr::hit;
        return h[i][j] > 0 || h[i - 1][j] > 0 || h[i + 1][j] > 0 || h[i][j - 1] > 0 || h[i][j + 1] > 0;
    }
    static std::vector<Object*> tilesInOrder() {
        std::vector<Object*> t;
        // The layout test takes the front of this list as the first tile laid and the back as the
        // last, so the engine's order must be kept. Tiles already destroyed may still be listed
        // and are skipped.
        for (Object* o : Engine::objects())
            if (o->name.rfind("mofu[", 0) == 0 && !o->destroyed()) t.push_back(o);
        return t;
    }
    static std::string text(const char* name) {
        Object* o = Engine::find(name);
        return o && o->label ? o->label->text : "<none>";
    }
};

// The spiral: first and last tile, pacing, every cell once, each tile at its cell's position.
TEST_F(Board, LaysTheTilesOutInASpiral) {
    struct Case {
        int stage, mode, n, space, period;
        const char *first, *last;
        float fx, fy, lx, ly;
    };
    // Creatures 6, 12, 16, 20 have boards 4..7 in the catalogue; versus is always 9.
    const Case cases[] = {
        {6, 1, 4, 260, 4, "mofu[1][4]", "mofu[2][2]", -390, 390, -130, -130},
        {0, 1, 5, 210, 4, "mofu[1][5]", "mofu[3][3]", -420, 420, 0, 0},
        {0, 1, 6, 175, 3, "mofu[1][6]", "mofu[3][3]", -437.5f, 437.5f, -87.5f, -87.5f},
        {0, 1, 7, 150, 3, "mofu[1][7]", "mofu[4][4]", -450, 450, 0, 0},
        {0, 2, 9, 116, 2, "mofu[1][9]", "mofu[5][5]", -464, 464, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        SetUp();
        int stage = c.stage;
        // Stage 0 in a row means that any creature with a board of side n will do. The loop keeps
        // the last match, and the assertion below stops the case if there was none.
        if (c.mode == 1 && stage == 0)
            for (int id = 1; id <= 20; ++id)
                if (Main::hex[id] == c.n) stage = id;
        ASSERT_TRUE(c.mode == 2 || Main::hex[stage] == c.n);
        open(c.mode == 2 ? 1 : stage, 1, c.mode);
        // The controller stays in state 0 while it lays tiles, so this counts the whole layout: 16
        // tiles at 4 frames each take 64 frames, and the versus board's 81 at 2 take 162, well
        // under the limit of 400.
        const int laid = runUntil([] { return Game_mgr::sta != 0; }, 400);
        EXPECT_EQ(laid, c.n * c.n * c.period) << "one tile every " << c.period << " frames";
        frames(1);  // the last tile starts
        auto tiles = tilesInOrder();
        ASSERT_EQ(static_cast<int>(tiles.size()), c.n * c.n);
        EXPECT_EQ(tiles.front()->name, c.first);
        EXPECT_FLOAT_EQ(tiles.front()->pos.x, c.fx);
        EXPECT_FLOAT_EQ(tiles.front()->pos.y, c.fy);
        EXPECT_EQ(tiles.back()->name, c.last);
        EXPECT_FLOAT_EQ(tiles.back()->pos.x, c.lx);
        EXPECT_FLOAT_EQ(tiles.back()->pos.y, c.ly);
        std::set<std::string> names;
        // Half the board's span in cells, used to centre it on 0. With n = 4 it is 1.5, so index 1
        // lands at (1 - 1.5 - 1) * 260 = -390 and index 4 at +390, the corner where the spiral
        // starts.
        const float end = (c.n - 1) / 2.0f;
        for (Object* t : tiles) {
            // A set drops repeated names, so its size falls short of n * n if a cell was laid
            // twice.
            names.insert(t->name);
            auto* m = t->get<Mofu>();
            ASSERT_NE(m, nullptr);
            EXPECT_EQ(t->name, tileName(m->x, m->y));
            EXPECT_FLOAT_EQ(t->pos.x, (m->x - end - 1) * c.space) << t->name;
            EXPECT_FLOAT_EQ(t->pos.y, (m->y - end - 1) * c.space) << t->name;
            EXPECT_EQ(t->parent()->name, "C_mofu");
        }
        EXPECT_EQ(static_cast<int>(names.size()), c.n * c.n) << "every cell once";
        TearDown();
    }
}

TEST_F(Board, OpensOnTheChosenCreatureAndStartsPlayAfterTheBanner) {
    open(6);
    frames(1);
    Object* shown = Engine::find("neko_0");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(Main::scene, 3);
    EXPECT_EQ(Game_mgr::bullet, 7);
    ASSERT_GT(runUntil([] { return Game_mgr::sta == 9; }), 0);
    EXPECT_EQ(text("result"), "かいし！");
    EXPECT_EQ(Engine::countPrefix("neko_0"), 4);  // the display and three hidden pieces
    // The prefix count above takes in the pieces, whose names go on after neko_0, while find
    // matches the whole name and so returns the display, number 0.
    EXPECT_EQ(Engine::find("neko_0")->get<Neko>()->num, 0);
    // The start banner: in, 30 frames shown, out; its arrival plays the start's own call, not the
    // "nothing found" jingle.
    ASSERT_GT(runUntil([] { return Result_str::sta == 2; }), 0);
    EXPECT_EQ(eng::Audio::playCount("jingle/start"), 1);
    EXPECT_EQ(eng::Audio::playCount("jingle/0"), 0);
    // The 30 frames leave the banner at x 0 and the very next one moves it left, which pins the
    // length of the pause to the frame.
    frames(30);
    EXPECT_FLOAT_EQ(Engine::find("result_str")->pos.x, 0);
    frames(1);
    EXPECT_LT(Engine::find("result_str")->pos.x, 0);
    ASSERT_GT(runUntil([] { return Game_mgr::sta == 10; }), 0);
    EXPECT_EQ(eng::Audio::music, "bgm/1");
}

TEST_F(Board, RefusedTouchesCostNothing) {
    struct Case {
        const char* what;
        std::function<void()> before;
    };
    const Case cases[] = {
        {"a dialog is open", [] { dialog::sta = 2; }},
        {"the start banner is still up", [] { Game_mgr::sta = 9; }},
        {"the game has ended", [] { Game_mgr::sta = 21; }},
        {"no taps are left", [] { Game_mgr::bullet = 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        play(6);
        auto empty = cellsWhere([](int v) { return v == 0; }, 4);
        ASSERT_FALSE(empty.empty());
        Object* t = tile(empty[0].first, empty[0].second);
        // A blank tile ignores touches anyway and would let the case pass for the wrong reason, so
        // the next empty cell is used instead.
        if (t->get<Mofu>()->blank) t = tile(empty[1].first, empty[1].second);
        c.before();
        // Read after the case has changed the state, because one case sets the taps to 0 itself.
        const int taps = Game_mgr::bullet;
        touchAt(t);
        // A tap's animation ends on its 41st frame, so 45 more frames would also show a reaction
        // that came late.
        frames(45);
        EXPECT_EQ(Game_mgr::bullet, taps);
        EXPECT_EQ(t->get<Mofu>()->sta, 0);
        EXPECT_EQ(Engine::countPrefix("tap_eff"), 0);
        EXPECT_EQ(Engine::countPrefix("res_"), 0);
        EXPECT_EQ(eng::Audio::playCount("se/tap"), 0);
        TearDown();
    }
}

TEST_F(Board, BlankTilesNeverReactAndNeverHideACreature) {
    // A 7 x 7 board: 49 draws of one in fifteen, so some seed shows blank tiles.
    int stage = 0;
    for (int id = 1; id <= 20; ++id)
        if (Main::hex[id] == 7) stage = id;
    ASSERT_NE(stage, 0);
    int blanks = 0;
    // The search stops after the first board that shows a blank tile. The count checked at the end
    // keeps the test from passing when none of the ten seeds produced one.
    for (unsigned seed = 1; seed <= 10 && blanks == 0; ++seed) {
        SetUp();
        play(stage, seed);
        for (Object* t : tilesInOrder()) {
            auto* m = t->get<Mofu>();
            if (!m->blank) {
                EXPECT_TRUE(t->sprite->picture >= "mofu/0" && t->sprite->picture <= "mofu/4") << t->sprite->picture;
                continue;
            }
            ++blanks;
            EXPECT_EQ(Game_mgr::hit[m->x][m->y], 0);
            EXPECT_TRUE(t->sprite->picture == "mofu/10" || t->sprite->picture == "mofu/11" ||
                        t->sprite->picture == "mofu/12");
            const int taps = Game_mgr::bullet;
            // The touch has to leave both the taps and the tile's state as they were, and 42 more
            // frames outlast the animation a reacting tile would have played.
            touchAt(t);
            frames(42);
            EXPECT_EQ(Game_mgr::bullet, taps);
            EXPECT_EQ(m->sta, 0);
        }
    }
    EXPECT_GT(blanks, 0);
}

TEST_F(Board, SparklesHintAtCreaturesUnderOrNextToTheTile) {
    play(6);
    auto all = cellsWhere([](int) { return true; }, 4);
    int plain = 0, hinted = 0;
    for (auto [i, j] : all) {
        // Blank tiles do not react, and a tile is refused once the taps are used up, so neither
        // would give sparkles to count.
        if (tile(i, j)->get<Mofu>()->blank || Game_mgr::bullet == 0) continue;
        // Game_mgr::hex holds the cells of a creature still covered, so 1 means that this tap
        // would find it. Creature 6 takes one cell apiece, so the hints counted here come from
        // neighbouring cells.
        if (Game_mgr::hit[i][j] != 0 && Game_mgr::hex[Game_mgr::hit[i][j]] == 1) continue;  // keep the game going
        const bool hint = hintAt(i, j);
        // Sparkles live 131 frames and taps come about 42 apart, so those of earlier taps are
        // still there. Only the difference belongs to this tap.
        const int before1 = Engine::countPrefix("tap_eff[1]"), before0 = Engine::countPrefix("tap_eff[0]");
        tap(i, j);
        EXPECT_EQ(Engine::countPrefix("tap_eff[1]") - before1, hint ? 3 : 0) << i << "," << j;
        EXPECT_EQ(Engine::countPrefix("tap_eff[0]") - before0, hint ? 0 : 3) << i << "," << j;
        (hint ? hinted : plain) += 1;
        frames(41);
        // The last tap ends the game when its animation is over, and the state then leaves 10.
        if (Game_mgr::sta != 10) break;
    }
    EXPECT_GT(hinted, 0);
    EXPECT_GT(plain, 0);
    EXPECT_EQ(eng::Audio::playCount("se/tap"), hinted + plain);
}

TEST_F(Board, SparkleLivesOneHundredThirtyOneFrames) {
    play(6);
    Object* e = Engine::create("tap_eff", {0, 0, 0});
    e->name = "tap_eff[1]";
    // The frame in which the sparkle is gone is counted as well, so it is still there after 130
    // frames.
    const int frames = runUntil([] { return Engine::countPrefix("tap_eff") == 0; }, 300);
    EXPECT_EQ(frames, 131);
}

TEST_F(Board, AMissLeavesItsMarkerAndTheLastTapEndsTheGameWhenItsAnimationEnds) {
    play(6);
    auto empty = cellsWhere([](int v) { return v == 0; }, 4);
    std::vector<Object*> misses;
    for (auto [i, j] : empty)
        if (!tile(i, j)->get<Mofu>()->blank) misses.push_back(tile(i, j));
    // This board starts with 7 taps, so seven misses use up the budget exactly: six in the loop
    // leave 1 and the last one brings it to 0.
    ASSERT_GE(misses.size(), 7u);
    for (int k = 0; k < 6; ++k) {
        touchAt(misses[k]);
        frames(41);
    }
    EXPECT_EQ(Engine::countPrefix("res_0"), 6);
    EXPECT_EQ(Game_mgr::bullet, 1);
    touchAt(misses[6]);
    EXPECT_EQ(Game_mgr::bullet, 0);
    // touchAt has already run the first frame of the animation, so 39 more make 40 and the single
    // frame after them is the 41st.
    frames(39);
    EXPECT_EQ(Game_mgr::sta, 10) << "not at the touch";
    frames(1);
    EXPECT_EQ(Game_mgr::sta, 20) << "41 frames after the touch";
    // State 20 only asks for the grading; the texts are written in the frame after it is set.
    frames(1);
    EXPECT_EQ(text("result"), "しっぱい…");
    EXPECT_EQ(Engine::find("result")->label->color, eng::Color::rgba(0, 0, 150, 255));
    EXPECT_EQ(text("exp"), "0匹獲得しました！");
    EXPECT_EQ(Game_mgr::reword_true, 0);
}

// Creature 7 covers three cells: two markers, then all three tiles at once with eighteen fur particles.
TEST_F(Board, AThreeCellCreatureGoesAtOnceWithEighteenFurParticles) {
    ASSERT_EQ(Main::neko_hex[7], 3);
    play(7);
    // Main::hex is the side of the creature's board, unlike Game_mgr::hex below, which counts the
    // cells of a creature on the board that are still covered.
    const int n = Main::hex[7];
    auto cells = cellsWhere([](int v) { return v == 1; }, n);
    ASSERT_EQ(cells.size(), 3u);
    const int tiles = static_cast<int>(tilesInOrder().size());
    // Two of the three cells are tapped, each followed to its 41st frame. Their tiles then wait in
    // state 2 and Game_mgr::hex[1] has gone from 3 to 1.
    for (int k = 0; k < 2; ++k) {
        tap(cells[k].first, cells[k].second);
        frames(40);
        EXPECT_EQ(tile(cells[k].first, cells[k].second)->get<Mofu>()->sta, 2);
    }
    EXPECT_EQ(Engine::countPrefix("res_1"), 2);
    EXPECT_EQ(Game_mgr::hex[1], 1);
    tap(cells[2].first, cells[2].second);
    frames(39);
    EXPECT_EQ(Engine::countPrefix("ke"), 0);
    frames(1);  // the third tap's 41st frame
    EXPECT_EQ(Game_mgr::hex[1], 0);
    EXPECT_TRUE(Game_mgr::neko_b[1]);
    // The frame before marked the creature as found; the tiles, their markers and the fur follow
    // one frame later, so both steps are checked apart.
    frames(1);
    EXPECT_EQ(Engine::countPrefix("ke"), 18);
    EXPECT_EQ(static_cast<int>(tilesInOrder().size()), tiles - 3);
    EXPECT_EQ(Engine::countPrefix("res_1"), 0);
    // The piece counts the creature only when its reveal has run.
    EXPECT_EQ(Game_mgr::reword, 0);
    // The found count trails the vanished tiles, because the piece first plays its reveal. A test
    // that reads reword right after the last tap would still see 0.
    ASSERT_GT(runUntil([] { return Game_mgr::reword == 1; }, 60), 0);
    EXPECT_EQ(eng::Audio::playCount("se/reveal"), 1);
    EXPECT_EQ(Engine::countPrefix("ke"), 0) << "fur shrinks away";
}

// A found creature's picture spans its shape's whole box, so it reaches over tiles that are not its
// own: it must lie above every tile that stays, or the payoff is half hidden.
TEST_F(Board, FoundCreaturesAreDrawnOverTheTilesThatStay) {
    for (int id = 1; id <= 20; ++id) {
        SCOPED_TRACE(::testing::Message() << "creature " << id);
        SetUp();
        play(id);
        // The list of cells is built once, before the first tap, so what the taps change on the
        // board does not disturb the loop.
        for (auto [i, j] : cellsWhere([](int v) { return v == 1; }, Main::hex[id])) {
            tap(i, j);
            frames(40);
        }
        ASSERT_GT(runUntil([] { return Game_mgr::reword == 1; }, 120), 0);
        const std::vector<Object*> drawn = Engine::drawList();
        // Later entries are drawn on top, so the highest index of each kind is kept. The display
        // is named just neko_0 and does not match the longer prefix, and a -1 left over means that
        // nothing of that kind was drawn.
        int piece = -1, lastTile = -1;
        for (int k = 0; k < static_cast<int>(drawn.size()); ++k) {
            if (drawn[k]->name.rfind("neko_01", 0) == 0) piece = k;
            if (drawn[k]->name.rfind("mofu[", 0) == 0) lastTile = k;
        }
        ASSERT_GE(piece, 0);
        ASSERT_GE(lastTile, 0) << "tiles stay on the board";
        EXPECT_GT(piece, lastTile);
        TearDown();
    }
}

TEST_F(Board, GradesTheGameFromTheCurrentValues) {
    struct Case {
        int found, have, max;
        const char* grade;
        eng::Color color;
        // What is booked is the smaller of the number found and the room left under the cap: 2
        // found with 9 of 10 owned books 1, and with 10 of 10 books 0. The grade goes by the
        // number found, so both rows still count as a success.
        int rewordTrue;
        const char *vol, *exp;
        const char* told;  // what was found beside what was booked, and why fewer at the cap
    };
    const eng::Color red = eng::Color::rgba(255, 100, 100, 255), blue = eng::Color::rgba(0, 0, 150, 255);
    const Case cases[] = {
        {3, 0, 10, "かんぺき！", red, 3, "0 / 10", "3匹獲得しました！", "3匹みつけた"},
        {1, 4, 10, "せいこう！", red, 1, "4 / 10", "1匹獲得しました！", "1匹みつけた"},
        {0, 4, 10, "しっぱい…", blue, 0, "4 / 10", "0匹獲得しました！", "0匹みつけた"},
        // only one fits under the cap
        {2, 9, 10, "せいこう！", red, 1, "9 / 10", "1匹獲得しました！",
         "2匹みつけた\nコレクションは10匹まで：1匹はにがしました"},
        // after the flush booked it
        {2, 10, 10, "せいこう！", red, 0, "10 / 10", "0匹獲得しました！",
         "2匹みつけた\nコレクションは10匹まで：2匹はにがしました"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grade);
        SetUp();
        play(6);
        Main::neko_have[6] = c.have;
        Main::neko_max = c.max;
        Game_mgr::reword = c.found;
        // Setting 20 by hand ends the game without playing it; one frame grades it and moves on to
        // 21.
        Game_mgr::sta = 20;
        frames(1);
        EXPECT_EQ(Game_mgr::sta, 21);
        EXPECT_EQ(Result_str::sta, 1);
        EXPECT_EQ(text("result"), c.grade);
        EXPECT_EQ(Engine::find("result")->label->color, c.color);
        EXPECT_EQ(Game_mgr::reword_true, c.rewordTrue);
        EXPECT_EQ(text("vol"), c.vol);
        EXPECT_EQ(text("exp"), c.exp);
        EXPECT_EQ(text("found_s"), c.told);
        // The count beside the picture is what was found, not what was booked, so it stays at 2
        // when the cap lets in fewer.
        EXPECT_EQ(text("reword_s"), "×" + std::to_string(c.found));
        TearDown();
    }
}

TEST_F(Board, ClosingDoorsLeaveTheResultTextsAlone) {
    play(6);
    // The same value that a press on "menu" sets. With it the texts keep what the start banner
    // wrote, and "vol" stays an empty label.
    Gate::sta = 3;
    Game_mgr::sta = 20;
    frames(1);
    EXPECT_EQ(text("result"), "かいし！");
    EXPECT_EQ(text("vol"), "");
}

// Three found before the budget ends: the last reveal ends the game, the banner books it once, and the
// buttons wait for the flush.
TEST_F(Board, ResultBannerBooksOnceAndButtonsWaitForTheFlush) {
    // Creature 6 covers one cell, so the three hidden pieces fill three cells and three taps find
    // them all, with 4 of the 7 taps left over.
    play(6);
    auto creatures = cellsWhere([](int v) { return v > 0; }, 4);
    ASSERT_EQ(creatures.size(), 3u);
    for (auto [i, j] : creatures) {
        tap(i, j);
        frames(41);
    }
    ASSERT_GT(runUntil([] { return Game_mgr::sta >= 20; }, 60), 0);
    EXPECT_EQ(Game_mgr::bullet, 4);
    ASSERT_GT(runUntil([] { return Result_str::sta == 2; }, 60), 0);
    EXPECT_EQ(eng::Audio::playCount("jingle/1"), 1);
    EXPECT_EQ(text("result"), "かんぺき！");
    frames(50);
    // game_finish_s is a handshake: the banner raises it to ask for the booking, the flush lowers
    // it, and the result buttons answer only once it is down.
    EXPECT_FALSE(Main::game_finish_s) << "50 frames before the booking";
    frames(1);
    EXPECT_TRUE(Main::game_finish_s);
    EXPECT_EQ(Result_panel::sta, 1);
    ASSERT_GT(runUntil([] { return Result_panel::sta == 2; }, 120), 0);
    EXPECT_EQ(Game_mgr::sta, 30);
    EXPECT_FLOAT_EQ(Engine::find("result_str")->pos.y, 450);
    frames(1);
    EXPECT_EQ(Engine::countPrefix("mofu["), 0) << "the board clears itself under the panel";
    EXPECT_EQ(Engine::countPrefix("neko_0"), 1) << "only the display stays";
    touchAt(Engine::find("menu"));
    EXPECT_EQ(Gate::sta, 0) << "not booked yet";
    Main::game_finish_s = false;  // what the flush does
    frames(200);
    EXPECT_FALSE(Main::game_finish_s) << "the booking is asked for once";
    touchAt(Engine::find("menu"));
    EXPECT_EQ(Gate::sta, 3);
    EXPECT_EQ(Menu_mgr::stage, 0);
}

TEST_F(Board, OffersGameOnlyWithPlaysLeftOutsideTheTutorial) {
    struct Case {
        int rem, tutnum;
        float game, menu;
    };
    // With both buttons offered they stand side by side at -0.4 and 0.4; otherwise "game" moves
    // away to -2 and "menu" takes the middle at 0. One play left is enough, none is not, and the
    // tutorial withholds "game" even with 3.
    const Case cases[] = {{3, 108, -0.4f, 0.4f}, {1, 108, -0.4f, 0.4f}, {0, 108, -2, 0}, {3, 5, -2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "plays " << c.rem << ", tutorial " << c.tutnum);
        SetUp();
        open(6);
        frames(1);
        // Written after open, which sets 3 plays itself. The buttons follow the values on the next
        // frame, without a new load.
        Main::neko_rem[6] = c.rem;
        Main::tutnum = c.tutnum;
        frames(1);
        EXPECT_FLOAT_EQ(Engine::find("game")->pos.x, c.game);
        EXPECT_FLOAT_EQ(Engine::find("menu")->pos.x, c.menu);
        TearDown();
    }
}

TEST_F(Board, AgainStartsANewGameInTheSameSceneKeepingTheDisplay) {
    play(6);
    // The serial tells whether this is still the same object; a display made anew would carry the
    // same name.
    const std::uint64_t display = Engine::find("neko_0")->serial();
    int oldHit[20][20];
    std::copy(&Game_mgr::hit[0][0], &Game_mgr::hit[0][0] + 400, &oldHit[0][0]);
    Game_mgr::sta = 20;
    ASSERT_GT(runUntil([] { return Result_panel::sta == 2; }, 200), 0);
    Main::game_finish_s = false;
    touchAt(Engine::find("game"));
    EXPECT_EQ(Game_mgr::sta, 60);
    // The play is paid for at the press, 3 down to 2, before the panel has left and the new board
    // is laid.
    EXPECT_EQ(Main::neko_rem[6], 2);
    EXPECT_TRUE(Main::rem_s);
    // The panel's return to -1500 asks for a restart (-1), which the controller runs in the same frame.
    ASSERT_GT(runUntil([] { return Result_panel::sta == 0; }, 200), 0);
    EXPECT_FLOAT_EQ(Engine::find("result_panel")->pos.x, -1500);
    EXPECT_EQ(Game_mgr::sta, 0);
    EXPECT_EQ(Game_mgr::bullet, 7);
    EXPECT_EQ(Game_mgr::reword, 0);
    EXPECT_EQ(Engine::find("neko_0")->serial(), display);
    ASSERT_GT(runUntil([] { return Game_mgr::sta == 10; }, 400), 0);
    // 16 is one full 4 x 4 board, so no tile of the first game is left among the new ones.
    EXPECT_EQ(static_cast<int>(tilesInOrder().size()), 16);
    EXPECT_EQ(Engine::countPrefix("neko_0"), 4);
    EXPECT_EQ(eng::Audio::music, "") << "the music played once in this scene and is not started again";
}

// A quick finger taps twice or three times: each result button acts once, until the panel is back.
TEST_F(Board, ResultButtonsActOncePerPanel) {
    for (int taps : {2, 3}) {
        SCOPED_TRACE(::testing::Message() << taps << " taps");
        SetUp();
        play(6);
        // With 16 plays an extra tap that got through would show as 14 instead of 15, and the
        // plays cannot run out and hide it.
        Main::neko_rem[6] = 16;
        Game_mgr::sta = 20;
        ASSERT_GT(runUntil([] { return Result_panel::sta == 2; }, 200), 0);
        Main::game_finish_s = false;
        // Each touchAt runs its own frame, so the taps arrive in successive frames, while the
        // panel is already leaving.
        for (int k = 0; k < taps; ++k) touchAt(Engine::find("game"));
        EXPECT_EQ(Main::neko_rem[6], 15);
        EXPECT_EQ(Game_mgr::sta, 60);
        // "menu" beside it, tapped as the panel leaves, does not close the doors on the new game.
        touchAt(Engine::find("menu"));
        EXPECT_EQ(Gate::sta, 0);
        ASSERT_GT(runUntil([] { return Game_mgr::sta == 10; }, 600), 0);
        Game_mgr::sta = 20;
        ASSERT_GT(runUntil([] { return Result_panel::sta == 2; }, 200), 0);
        // The second game asks for its own booking, so the flag has to be lowered again before the
        // button can answer.
        Main::game_finish_s = false;
        touchAt(Engine::find("game"));
        EXPECT_EQ(Main::neko_rem[6], 14) << "the panel that came back answers again";
        TearDown();
    }
}

TEST_F(Board, TutorialHookFiresOnceWhenTheTilesAreLaidOut) {
    // Set after SetUp wrote 108 and before the scene loads, so that the layout runs with the
    // tutorial at step 6.
    Main::tutnum = 6;
    open(6);
    ASSERT_GT(runUntil([] { return Game_mgr::sta == 5; }), 0);
    EXPECT_EQ(Main::tutnum, 7);
    // Comparing with a filled optional also fails cleanly when no title was set, where reading the
    // value directly would not be allowed.
    EXPECT_EQ(Main::_title, std::optional<std::string>("生き物配置"));
}

}  // namespace
