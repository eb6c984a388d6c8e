// The tiles of a versus board while the player hides creatures: each blank tile marks its cell in the
// blank table so that nothing can be hidden under it, and no other cell is marked.
#include <gtest/gtest.h>

#include "board/Game_mgr.h"
#include "board/Mofu.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "scenes/BoardScene.h"
#include "screens/Menu_mgr.h"
#include "state/Catalogue.h"
#include "state/Main.h"
#include "support/FreshProcess.h"

using eng::Engine;
using eng::Object;

class BoardVersusTiles : public FreshProcess {};

TEST_F(BoardVersusTiles, BlankTilesMarkTheirCellsOnceTheBoardIsLaidOut) {
    BoardScene::registerAll();
    Catalogue::fill();
    Main::tutnum = 108;
    eng::Random::seed(3);
    Menu_mgr::mode = 2;
    Menu_mgr::stage = 0;
    Menu_mgr::vs = 1;
    Engine::loadScene("Game");
    int frames = 0;
    while (Game_mgr::sta == 0 && frames < 400) {
        Engine::frame();
        ++frames;
        // Nothing is marked while the tiles are still being laid out.
        if (Game_mgr::sta != 0) break;
        for (int i = 1; i <= 9; ++i) {
            for (int j = 1; j <= 9; ++j) ASSERT_EQ(Game_mgr::brank[i][j], 0) << "frame " << frames;
        }
    }
    ASSERT_EQ(Game_mgr::sta, 2);
    Engine::frame();  // the last tile starts and takes its turn
    int blanks = 0, tiles = 0;
    for (Object* o : Engine::objects()) {
        Mofu* m = o->get<Mofu>();
        if (!m || o->destroyed()) continue;
        ++tiles;
        blanks += m->blank ? 1 : 0;
        EXPECT_EQ(Game_mgr::brank[m->x][m->y], m->blank ? -1 : 0) << o->name;
    }
    EXPECT_EQ(tiles, 81);
    EXPECT_GT(blanks, 0) << "pick a seed that shows blank tiles";
}
