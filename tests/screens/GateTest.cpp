// The transition doors: their state sequence, the scene each change loads, their sounds and the
// advert decision on the way from the board to the menu.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ads/BASE.h"
#include "board/Game_mgr.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "scenes/ScreenScenes.h"
#include "screens/Exit_button.h"
#include "screens/Gate.h"
#include "screens/House.h"
#include "screens/Menu_mgr.h"
#include "state/Main.h"
#include "support/FreshProcess.h"

using eng::Engine;

namespace {

class GateTest : public FreshProcess {
protected:
    void SetUp() override {
        FreshProcess::SetUp();
        eng::Random::seed(1);
        // Bare scenes: only the doors, so nothing else can load a scene.
        Engine::addScene("Menu", [] { Gate::buildDoors(); });
        Engine::addScene("Game", [] { Gate::buildDoors(); });
    }
    void TearDown() override {
        FreshProcess::TearDown();
    }
    static int runUntil(const std::function<bool()>& done, int limit = 1000) {
        for (int i = 1; i <= limit; ++i) {
            Engine::frame();
            if (done()) return i;
        }
        return -1;
    }
    static Gate* door(int n) { return Engine::find("gate" + std::to_string(n))->get<Gate>(); }
};

TEST_F(GateTest, DoorsRestOffScreenRightAtTheirOwnHeights) {
    Engine::loadScene("Menu");
    Engine::frame();
    EXPECT_EQ(door(1)->tmp.x, 2200);
    EXPECT_EQ(door(1)->tmp.y, 0);
    EXPECT_EQ(door(2)->tmp.x, 2900);
    EXPECT_GE(door(2)->tmp.y, 500);
    EXPECT_LT(door(2)->tmp.y, 1000);
    EXPECT_EQ(door(3)->tmp.x, 3600);
    EXPECT_GE(door(3)->tmp.y, -1000);
    EXPECT_LE(door(3)->tmp.y, -500);
    EXPECT_EQ(Gate::sta, 0);
}

// Menu → Game and Game → Menu: 3 until the last door is in, 4 until the swell loads the next scene,
// 1 while the first door fades there, then 0.
TEST_F(GateTest, SequenceClosesGrowsLoadsTheNextSceneAndFades) {
    struct Case {
        const char* from;
        int scene;
        const char* to;
    };
    for (Case c : {Case{"Menu", 2, "Game"}, Case{"Game", 3, "Menu"}}) {
        SCOPED_TRACE(c.from);
        SetUp();
        BASE::inter = 0;  // no advert on the way
        Engine::loadScene(c.from);
        Engine::frame();
        Main::scene = c.scene;
        Gate::sta = 3;
        std::vector<int> seen{3};
        std::string loadedAt;
        for (int i = 0; i < 600 && !(seen.back() == 0 && seen.size() > 1); ++i) {
            Engine::frame();
            if (Gate::sta != seen.back()) {
                seen.push_back(Gate::sta);
                if (Gate::sta == 1) loadedAt = Engine::sceneName();
                if (Gate::sta == 0) {
                    EXPECT_EQ(Engine::sceneName(), c.to);
                }
            }
        }
        EXPECT_EQ(seen, (std::vector<int>{3, 4, 1, 0}));
        // The load is asked for in the frame that sets 1 and happens at the next frame's start.
        EXPECT_EQ(loadedAt, c.from);
        EXPECT_EQ(Engine::sceneName(), c.to);
        // The curtain is back at rest, ready for the next leave.
        EXPECT_EQ(door(1)->tmp.x, 2200);
        EXPECT_EQ(door(1)->size.y, 80);
    }
}

TEST_F(GateTest, LastDoorArrivesAfter72FramesThenTheSwellTakesAbout128) {
    Engine::loadScene("Menu");
    Engine::frame();
    Main::scene = 2;
    Gate::sta = 3;
    int closed = runUntil([] { return Gate::sta == 4; });
    EXPECT_EQ(closed, 72);  // 3600 / 50
    EXPECT_EQ(door(1)->tmp.x, 0);
    int grown = runUntil([] { return Gate::sta == 1; });
    EXPECT_EQ(grown, 128);  // 80 × 1.02^n reaches 1000
    Engine::frame();
    EXPECT_EQ(Engine::sceneName(), "Game");
    // In the new scene the first door covers the screen and fades over 100 frames.
    EXPECT_EQ(door(1)->tmp.x, 0);
    EXPECT_FLOAT_EQ(door(1)->col, 0.99f);
    EXPECT_FLOAT_EQ(Engine::find("gate1")->sprite->color.a, 0.99f);
    EXPECT_EQ(door(2)->tmp.x, 2900);
}

// A door passes 1750 and 1700 on consecutive frames: its sound plays twice. Door 2 has its own sound.
TEST_F(GateTest, EachDoorSoundsTwiceOnTheWayIn) {
    Engine::loadScene("Menu");
    Engine::frame();
    Main::scene = 0;  // nowhere to go: only the closing is watched
    Gate::sta = 3;
    runUntil([] { return Gate::sta == 4; });
    EXPECT_EQ(eng::Audio::playCount("scr/gate1"), 4);  // doors 1 and 3
    EXPECT_EQ(eng::Audio::playCount("scr/gate2"), 2);
}

TEST_F(GateTest, AdvertOnTheWayToTheMenu) {
    struct Case {
        int inter, log;
        bool anyAsked;
    };
    // Quiet advert states and the advert-free login day never ask; otherwise two draws in three do.
    for (Case c : {Case{0, 1, false}, Case{1, 1, false}, Case{5, 1, false}, Case{10, 1, false}, Case{11, 1, false},
                   Case{15, 1, false}, Case{2, 4, false}, Case{2, 1, true}, Case{12, 2, true}}) {
        SCOPED_TRACE("inter " + std::to_string(c.inter) + " log " + std::to_string(c.log));
        int asked = 0;
        for (unsigned seed = 1; seed <= 30; ++seed) {
            eng::Random::seed(seed);
            BASE::inter = c.inter;
            BASE::inter_show = false;
            Main::log = c.log;
            Gate::advertOnLeavingBoard();
            asked += BASE::inter_show ? 1 : 0;
        }
        if (c.anyAsked) {
            EXPECT_GT(asked, 10);
            EXPECT_LT(asked, 30);  // a draw of 0 keeps the advert away
        } else {
            EXPECT_EQ(asked, 0);
        }
    }
}

// The board's exit button and house, on a board scene of their own.
class BoardExtras : public GateTest {
protected:
    void SetUp() override {
        FreshProcess::SetUp();
        GateTest::SetUp();
        Engine::addScene("extras", [] { ScreenScenes::addToBoard(); });
    }
    static void open(int mode) {
        Menu_mgr::mode = mode;
        Engine::loadScene("extras");
        Engine::frame();
    }
};

TEST_F(BoardExtras, ExitLeavesOnlyWhileTheBoardWaitsAndHidesDuringTheTutorial) {
    Main::tutnum = 3;
    open(1);
    eng::Object* exit = Engine::find("exit");
    EXPECT_EQ(exit->pos.x, 1200);
    EXPECT_EQ(exit->pos.y, -845);
    for (int sta : {0, 1, 3, 9, 21}) {
        Game_mgr::sta = sta;
        exit->get<Exit_button>()->press({});
        EXPECT_EQ(Gate::sta, 0) << "board state " << sta;
    }
    for (int sta : {2, 10}) {
        Gate::sta = 0;
        Menu_mgr::stage = 4;
        Menu_mgr::vs = 2;
        Game_mgr::sta = sta;
        exit->get<Exit_button>()->press({});
        EXPECT_EQ(Gate::sta, 3);
        EXPECT_EQ(Menu_mgr::stage, 0);
        EXPECT_EQ(Menu_mgr::vs, 0);
    }
    Main::tutnum = 108;
    exit->pos = {430, -840, -8};
    Engine::frame();
    EXPECT_EQ(exit->pos.x, 430);  // after the tutorial it stays where the scene put it
}

TEST_F(BoardExtras, HouseStartsTheBattleWhenAllFiveArePlacedThenSlidesAway) {
    open(1);
    EXPECT_EQ(Engine::find("house")->pos.x, 1500);
    SetUp();
    open(2);
    eng::Object* house = Engine::find("house");
    EXPECT_EQ(house->pos.x, 0);
    EXPECT_EQ(house->pos.y, 900);
    Game_mgr::sta = 2;
    for (int k = 1; k <= 5; ++k) Game_mgr::user[k] = 3;
    Game_mgr::user[4] = 1;
    house->get<House>()->press({});
    EXPECT_EQ(Game_mgr::sta, 1);
    Game_mgr::sta = 2;
    Game_mgr::user[4] = 3;
    house->get<House>()->press({});
    EXPECT_EQ(Game_mgr::sta, 3);
    // Once the battle's banner is gone: 30 frames' wait, then off to the left and back to rest.
    Game_mgr::sta = 9;
    House::sta = 2;
    for (int i = 0; i < 30; ++i) Engine::frame();
    EXPECT_EQ(house->pos.x, 0);
    Engine::frame();
    EXPECT_EQ(house->pos.x, -5);
    int frames = 1;
    while (House::sta == 2 && frames < 200) {
        Engine::frame();
        ++frames;
    }
    EXPECT_EQ(House::sta, 0);
    EXPECT_EQ(house->pos.x, 1500);
    EXPECT_EQ(frames, 20 + 7 + 12);  // 5 a frame to -100, 30 to -300, then 100 to -1500
}

}  // namespace
