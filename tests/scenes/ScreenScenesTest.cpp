// The board's exit button and house as the screens' scene builder adds them to the board.
#include <gtest/gtest.h>

#include "board/Game_mgr.h"
#include "engine/Engine.h"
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

// The extras on a board scene of their own, beside bare scenes with only the doors, so nothing else
// can load a scene.
class BoardExtras : public FreshProcess {
protected:
    void SetUp() override {
        FreshProcess::SetUp();
        eng::Random::seed(1);
        Engine::addScene("Menu", [] { Gate::buildDoors(); });
        Engine::addScene("Game", [] { Gate::buildDoors(); });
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
    frames(30);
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
