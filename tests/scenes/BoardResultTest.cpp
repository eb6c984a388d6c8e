// The parts of the result screen and of the creature pieces that the collect game alone does not reach:
// the advert banner around the result panel, the jingle of each outcome, and the player's own
// creature lost to the opponent in a versus battle.
#include <gtest/gtest.h>

#include <string>

#include "ads/BASE.h"
#include "board/Game_mgr.h"
#include "board/Neko.h"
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
#include "versus/Result_panel.h"
#include "versus/Result_str.h"

using eng::Engine;
using eng::Object;

namespace {

class BoardResult : public FreshProcess {
protected:
    void SetUp() override {
        FreshProcess::SetUp();
        BoardScene::registerAll();
        Catalogue::fill();
        Main::tutnum = 108;
        Main::neko_max = 10;
    }
    void TearDown() override { FreshProcess::TearDown(); }
    static int runUntil(bool (*done)(), int limit = 600) {
        for (int i = 1; i <= limit; ++i) {
            Engine::frame();
            if (done()) return i;
        }
        return -1;
    }
    static void touch(const char* name) {
        Object* o = Engine::find(name);
        ASSERT_NE(o, nullptr);
        eng::Vec2 s = eng::Camera::worldToScreen(o->worldPos());
        Engine::queueInput({eng::InputEvent::Kind::Press, s.x, s.y, {}});
        Engine::queueInput({eng::InputEvent::Kind::Release, s.x, s.y, {}});
        Engine::frame();
    }
};

// The advert banner goes while the panel is shown and comes back with either button, except on the
// login day that shows no adverts.
TEST_F(BoardResult, AdvertBannerHiddenUnderThePanelAndBackAfterAButtonUnlessDayFour) {
    struct Case {
        int log;
        const char* button;
        bool back;
    };
    const Case cases[] = {{1, "menu", true}, {1, "game", true}, {4, "menu", false}, {4, "game", false}, {5, "game", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "day " << c.log << ", " << c.button);
        SetUp();
        Main::log = c.log;
        eng::Random::seed(1);
        Menu_mgr::mode = 1;
        Menu_mgr::stage = 6;
        Main::neko_rem[6] = 3;
        Engine::loadScene("Game");
        ASSERT_GT(runUntil([] { return Game_mgr::sta == 10; }), 0);
        BASE::banner_show = true;
        Game_mgr::sta = 20;
        ASSERT_GT(runUntil([] { return Result_panel::sta == 2; }, 300), 0);
        EXPECT_FALSE(BASE::banner_show) << "hidden when the panel is in place";
        Main::game_finish_s = false;  // the flush has booked the game
        touch(c.button);
        EXPECT_EQ(BASE::banner_show, c.back);
        TearDown();
    }
}

// The jingle played when the banner arrives: by what was found in collect mode, by the points left in
// versus mode (a draw counts as a success).
TEST_F(BoardResult, JingleOfEachOutcome) {
    struct Case {
        int mode, reword, mine, theirs;
        const char* clip;
    };
    const Case cases[] = {
        {1, 0, 0, 0, "jingle/0"}, {1, 2, 0, 0, "jingle/1"}, {2, 0, 5, 5, "jingle/1"},
        {2, 0, 6, 5, "jingle/1"}, {2, 0, 3, 5, "jingle/2"}, {2, 0, 0, 2, "jingle/2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "mode " << c.mode << " found " << c.reword << " points " << c.mine << ":" << c.theirs);
        SetUp();
        Menu_mgr::mode = c.mode;
        Object* banner = Engine::make("result_str", nullptr, {1400, 0, 0});
        banner->add<Result_str>();
        Engine::finishMake(banner);
        Game_mgr::sta = 21;
        Game_mgr::reword = c.reword;
        Game_mgr::vspoint[0] = c.mine;
        Game_mgr::vspoint[1] = c.theirs;
        Result_str::sta = 1;
        ASSERT_GT(runUntil([] { return Result_str::sta == 2; }, 100), 0);
        EXPECT_EQ(eng::Audio::plays.size(), 1u);
        EXPECT_EQ(eng::Audio::playCount(c.clip), 1);
        TearDown();
    }
}

// One of the player's own pieces in a versus battle: half-transparent until the opponent uncovers it;
// after its 41-frame reveal the creature counts as found and leaves the player's collection, and the
// battle ends only when a side has no points left.
TEST_F(BoardResult, OpponentUncoveringThePlayersCreatureTakesItAfterTheReveal) {
    struct Case {
        int mine, theirs;
        int sta;  // the controller's state after the reveal
    };
    const Case cases[] = {{4, 6, 10}, {0, 6, 20}, {4, 0, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "points " << c.mine << ":" << c.theirs);
        SetUp();
        Menu_mgr::mode = 2;
        Engine::make("C_UI2", nullptr, {0, -110, 0});
        Main::user_card[2] = 7;
        Main::neko_have[7] = 3;
        Game_mgr::size = 77;
        Game_mgr::sta = 10;
        Object* p = Engine::create("neko", {116, -232, -1});
        p->name = "neko_12";
        frames(1);
        Neko* n = p->get<Neko>();
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->num, 12);
        EXPECT_EQ(p->parent()->name, "C_UI2");
        EXPECT_EQ(p->sprite->picture, "neko/7");
        EXPECT_FLOAT_EQ(p->sprite->color.a, 0.5f);
        EXPECT_FLOAT_EQ(p->scale.x, 38);
        Game_mgr::vspoint[0] = c.mine;
        Game_mgr::vspoint[1] = c.theirs;
        Game_mgr::neko_b[12] = true;
        frames(40);
        EXPECT_FLOAT_EQ(p->sprite->color.a, 1);
        EXPECT_EQ(Game_mgr::reword, 0) << "not before the reveal has run";
        EXPECT_EQ(Main::neko_have[7], 3);
        EXPECT_EQ(eng::Audio::playCount("se/reveal"), 1);
        frames(1);
        EXPECT_EQ(Game_mgr::reword, 1);
        EXPECT_EQ(Main::neko_have[7], 2);
        EXPECT_TRUE(Main::ver_s);
        EXPECT_EQ(Game_mgr::sta, c.sta);
        EXPECT_FLOAT_EQ(p->scale.x, 38);
        frames(50);
        EXPECT_EQ(Main::neko_have[7], 2) << "taken once";
        EXPECT_EQ(Game_mgr::reword, 1);
        TearDown();
    }
}

}  // namespace
