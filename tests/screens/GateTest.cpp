// The transition doors: their state sequence, the scene each change loads, their sounds and the
// advert decision on the way from the board to the menu.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ads/BASE.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "screens/Gate.h"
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
    void TearDown() override { FreshProcess::TearDown(); }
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

}  // namespace
