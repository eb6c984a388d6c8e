// The menu's opponent panel ("vs0".."vs5") and player panels ("player0".."player2"): where they slide
// and rest with the mode, what each touch does in each state, and the versus tutorial steps they take.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "ads/BASE.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/InputEvent.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "scenes/ScreenScenes.h"
#include "screens/Menu_mgr.h"
#include "screens/dialog.h"
#include "state/Catalogue.h"
#include "state/Main.h"
#include "support/FreshProcess.h"
#include "versus/Player.h"
#include "versus/VS_Stage.h"

using eng::Engine;
using eng::Object;

namespace {

class OpponentPanel : public FreshProcess {
protected:
    void SetUp() override {
        FreshProcess::SetUp();
        eng::Random::seed(1);
        ScreenScenes::registerAll();
        Catalogue::fill();
    }
    // The menu of a player past the tutorial (or at `tutnum`), in `mode`, once everything has settled.
    static void menu(int mode, int tutnum = 108) {
        Main::tutnum = tutnum;
        Menu_mgr::mode = mode;
        Engine::loadScene("Menu");
        frames(120);
    }
    static Object* at(const std::string& name) {
        Object* o = Engine::find(name);
        EXPECT_NE(o, nullptr) << name;
        return o;
    }
    static VS_Stage* vs(int r) { return at("vs" + std::to_string(r))->get<VS_Stage>(); }
    static Player* player(int r) { return at("player" + std::to_string(r))->get<Player>(); }
    static void team(bool full) {
        const int ids[6] = {0, 1, 2, 3, 4, full ? 5 : 0};
        for (int k = 1; k <= 5; ++k) Main::user_card[k] = ids[k];
    }
    // Opponent slot k with points at stake and a team of real creatures.
    static void opponent(int k, int win) {
        Main::enemy[k] = "相手" + std::to_string(k);
        Main::enemyp[k][1] = win;
        Main::enemyp[k][2] = win / 2;
        for (int i = 1; i <= 5; ++i) Main::enemynum[k][i] = i + k;
    }
    // Frames until `done` holds, at most `limit`; -1 when it never did.
    template <class F>
    static int framesUntil(F done, int limit = 200) {
        for (int i = 1; i <= limit; ++i) {
            Engine::frame();
            if (done()) return i;
        }
        return -1;
    }
};

TEST_F(OpponentPanel, ElementsRestAtTheirPlacesInVersusModeAndWaitOutOfViewInCollectMode) {
    struct Case {
        const char* name;
        float x, y;
    };
    const Case rest[] = {{"vs0", 0, 520},     {"vs1", -340, -30}, {"vs2", 340, -30},
                         {"vs3", -340, -360}, {"vs4", 340, -360}, {"vs5", 0, -200}};
    menu(1);
    for (const Case& c : rest) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(at(c.name)->pos.x, 1500);
        EXPECT_EQ(at(c.name)->pos.y, c.y);
    }
    Menu_mgr::mode = 2;
    frames(40);
    for (const Case& c : rest) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(at(c.name)->pos.x, c.x);
        EXPECT_EQ(at(c.name)->pos.y, c.y);
    }
    Menu_mgr::mode = 1;
    frames(40);
    for (const Case& c : rest) EXPECT_EQ(at(c.name)->pos.x, 1500) << c.name;
}

TEST_F(OpponentPanel, SlideAtSeventyFiveAFrameAndTheTrayRisesWhileTheTeamIsPicked) {
    menu(1);
    Menu_mgr::mode = 2;
    // From 1500 to -340 in 25 frames: -300 after 24.
    frames(24);
    EXPECT_EQ(vs(1)->tmp.x, -300);
    EXPECT_EQ(vs(0)->tmp.x, 0);
    Engine::frame();
    EXPECT_EQ(vs(1)->tmp.x, -340);

    // Picking the team: the tray rises 22.5 a frame to 970 in 20 frames and stays in; the others leave.
    Menu_mgr::vs = -1;
    EXPECT_EQ(framesUntil([&] { return vs(0)->tmp.y >= 970; }), 20);
    frames(10);
    EXPECT_EQ(vs(0)->tmp.y, 970);
    EXPECT_EQ(vs(0)->tmp.x, 0);
    for (int r = 1; r <= 5; ++r) EXPECT_EQ(vs(r)->tmp.x, 1500) << r;
    Menu_mgr::vs = 0;
    EXPECT_EQ(framesUntil([&] { return vs(0)->tmp.y <= 520; }), 20);
    EXPECT_EQ(vs(0)->tmp.y, 520);
    frames(30);
    EXPECT_EQ(vs(5)->tmp.x, 0);
}

TEST_F(OpponentPanel, PlayerPanelsSwapSidesWithTheMode) {
    menu(1);
    EXPECT_EQ(at("player0")->pos.x, 350);
    EXPECT_EQ(at("player1")->pos.x, 204);
    EXPECT_EQ(at("player2")->pos.x, 204);
    for (int r = 0; r <= 2; ++r) EXPECT_EQ(at("player" + std::to_string(r))->pos.y, -355);
    Menu_mgr::mode = 2;
    Engine::frame();
    EXPECT_FLOAT_EQ(player(0)->x, 280);
    EXPECT_FLOAT_EQ(player(1)->x, 204 - 40.8f);
    // The name crosses in 10 frames; the points panels travel 408 at 40.8 and stop at -204.
    frames(9);
    EXPECT_EQ(player(0)->x, -350);
    frames(2);
    EXPECT_EQ(player(1)->x, -204);
    EXPECT_EQ(player(2)->x, -204);
    EXPECT_EQ(at("player2")->pos.y, -355);
    // Each mode's points panel is the one on screen, the other out of view.
    const float half = eng::Camera::kWidth / 2;
    EXPECT_LT(std::abs(at("player2")->worldPos().x), half);
    EXPECT_GT(std::abs(at("player1")->worldPos().x) - 170, half);
    Menu_mgr::mode = 1;
    frames(12);
    EXPECT_EQ(player(0)->x, 350);
    EXPECT_EQ(player(1)->x, 204);
    EXPECT_LT(std::abs(at("player1")->worldPos().x), half);
    EXPECT_GT(std::abs(at("player2")->worldPos().x) - 170, half);
}

TEST_F(OpponentPanel, TouchesByStateOfTheTeamTheSlotTheAdvertsAndTheDialog) {
    struct Case {
        const char* what;
        int role;
        bool full;
        int dialogSta;
        int win;        // points at stake of slot 2
        int badId;      // a team id of slot 2, 0 to keep the good team
        int log, reword, inter;
        // expected
        int vsAfter;
        bool emptied, rewordShow, interShow, search;
    };
    const Case cases[] = {
        {"tray, full team", 0, true, 0, 30, 0, 1, 0, 0, -1, true, false, false, false},
        {"tray, incomplete team", 0, false, 0, 30, 0, 1, 0, 0, -1, true, false, false, false},
        {"tray under a dialog", 0, true, 2, 30, 0, 1, 0, 0, 0, false, false, false, false},
        {"opponent with points", 2, true, 0, 30, 0, 1, 0, 0, 2, false, false, false, false},
        {"battled opponent", 2, true, 0, 0, 0, 1, 0, 0, 0, false, false, false, false},
        {"opponent, incomplete team", 2, false, 0, 30, 0, 1, 0, 0, 0, false, false, false, false},
        {"opponent whose team has id 21", 2, true, 0, 30, 21, 1, 0, 0, 0, false, false, false, false},
        {"opponent whose team has id 0", 2, true, 0, 30, -1, 1, 0, 0, 0, false, false, false, false},
        {"opponent under a closing dialog", 2, true, 3, 30, 0, 1, 0, 0, 0, false, false, false, false},
        {"search, video ready", 5, true, 0, 30, 0, 1, 2, 2, 0, false, true, false, true},
        {"search, video ready (12)", 5, true, 0, 30, 0, 1, 12, 0, 0, false, true, false, true},
        {"search, interstitial ready", 5, true, 0, 30, 0, 1, 1, 12, 0, false, false, true, true},
        {"search, no advert ready", 5, true, 0, 30, 0, 1, 1, 1, 0, false, false, false, true},
        {"search on login day 4", 5, true, 0, 30, 0, 4, 2, 2, 0, false, false, false, true},
        {"action, incomplete team", 5, false, 0, 30, 0, 1, 2, 2, -1, true, false, false, false},
        {"action under a dialog", 5, true, 1, 30, 0, 1, 2, 2, 0, false, false, false, false},
    };
    menu(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        team(c.full);
        opponent(2, c.win);
        if (c.badId) Main::enemynum[2][3] = c.badId < 0 ? 0 : c.badId;
        Menu_mgr::vs = 0;
        Menu_mgr::select = 3;
        dialog::sta = c.dialogSta;
        Main::log = c.log;
        BASE::reword = c.reword;
        BASE::inter = c.inter;
        BASE::reword_show = BASE::inter_show = Main::search_enemy = false;
        int user1 = Main::user_card[1];

        vs(c.role)->press({});

        EXPECT_EQ(Menu_mgr::vs, c.vsAfter);
        EXPECT_EQ(Main::user_card[1], c.emptied ? 0 : user1);
        if (c.emptied) {
            EXPECT_EQ(Menu_mgr::select, 0);
            for (int k = 1; k <= 5; ++k) EXPECT_EQ(Main::user_card[k], 0);
        }
        EXPECT_EQ(BASE::reword_show, c.rewordShow);
        EXPECT_EQ(BASE::inter_show, c.interShow);
        EXPECT_EQ(Main::search_enemy, c.search);
    }
    // The emptied team is not marked for saving: the store keeps the old team until a new one is whole.
    EXPECT_FALSE(Main::user_card_s);
}

// "探す" tapped twice asks for one search and one advert; once the search has run it answers again.
TEST_F(OpponentPanel, SearchActsOncePerSearch) {
    menu(2);
    team(true);
    Main::log = 1;
    BASE::reword = 2;
    vs(5)->press({});
    ASSERT_TRUE(Main::search_enemy);
    ASSERT_TRUE(BASE::reword_show);
    BASE::reword_show = false;  // the advert has taken the request
    vs(5)->press({});
    EXPECT_FALSE(BASE::reword_show);
    Main::search_enemy = false;  // the flush has run the search
    vs(5)->press({});
    EXPECT_TRUE(Main::search_enemy);
    EXPECT_TRUE(BASE::reword_show);
}

// Through the touch routing: the tray's ribbon takes the touch at the centre of its area even with the
// team row in place, and the touch area follows the ribbon when the tray rises.
TEST_F(OpponentPanel, TrayRibbonTakesItsTouchWithTheTeamRowInPlace) {
    for (int id = 1; id <= 5; ++id) Main::neko_have[id] = 1;
    team(true);
    menu(2);
    auto touch = [](Object* o) {
        eng::Vec2 world = o->toWorld(o->touch->center);
        eng::Vec2 px = eng::Camera::worldToScreen(world);
        Engine::queueInput({eng::InputEvent::Kind::Press, px.x, px.y, {}});
        Engine::queueInput({eng::InputEvent::Kind::Release, px.x, px.y, {}});
        Engine::frame();
    };
    Object* tray = at("vs0");
    const float ribbonY = at("team_hint")->worldPos().y;
    touch(tray);
    EXPECT_EQ(Menu_mgr::vs, -1);
    frames(30);
    EXPECT_EQ(tray->pos.y, 970);
    EXPECT_NEAR(at("team_hint")->worldPos().y, ribbonY, 1e-3);
    // Touched again half-way through the picking: the choice starts over.
    Main::user_card[1] = 3;
    Menu_mgr::select = 1;
    touch(tray);
    EXPECT_EQ(Menu_mgr::select, 0);
    EXPECT_EQ(Main::user_card[1], 0);
}

TEST_F(OpponentPanel, PlayerPanelTouchesByState) {
    struct Case {
        const char* what;
        int role, tutnum, stage, vsSel, dialogSta;
        const char* title;  // "" nothing requested
        bool fetch;
    };
    const Case cases[] = {
        {"name after the tutorial", 0, 108, 0, 0, 0, "お名前変更", false},
        {"name at tutorial step 99", 0, 99, 0, 0, 0, "", false},
        {"name during the tutorial", 0, 4, 0, 0, 0, "", false},
        {"collect points", 1, 108, 0, 0, 0, "ランキング", true},
        {"versus points during the tutorial", 2, 4, 0, 0, 0, "ランキング", true},
        {"points with a card chosen", 1, 108, 3, 0, 0, "", false},
        {"points with an opponent chosen", 2, 108, 0, 2, 0, "", false},
        {"name while the team is picked", 0, 108, 0, -1, 0, "", false},
        {"points while the team is picked", 1, 108, 0, -1, 0, "", false},
        {"points under a dialog", 2, 108, 0, 0, 2, "", false},
    };
    menu(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Main::tutnum = c.tutnum;
        Menu_mgr::stage = c.stage;
        Menu_mgr::vs = c.vsSel;
        dialog::sta = c.dialogSta;
        Main::_title = "";
        Main::limit_r = 0;
        for (int i = 0; i < 5; ++i) Main::rank[i] = Main::rank_p[i] = 7;

        eng::Audio::plays.clear();
        player(c.role)->press({});

        EXPECT_EQ(Main::_title.value_or(""), c.title);
        EXPECT_EQ(eng::Audio::playCount("scr/click"), *c.title ? 1 : 0) << "a touch that acts clicks";
        EXPECT_EQ(Main::limit_r, c.fetch ? 1 : 0);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(Main::rank[i], c.fetch ? 0 : 7);
            EXPECT_EQ(Main::rank_p[i], c.fetch ? 0 : 7);
        }
    }
}

TEST_F(OpponentPanel, TutorialStepsOnTheFirstFrameTheirConditionsHold) {
    // 4 -> 5 when the tray has slid fully in; not in collect mode.
    menu(1, 4);
    EXPECT_EQ(Main::tutnum, 4);
    Menu_mgr::mode = 2;
    int n = framesUntil([] { return Main::tutnum != 4; });
    EXPECT_EQ(n, 20);  // 1500 / 75
    EXPECT_EQ(vs(0)->tmp.x, 0);
    EXPECT_EQ(Main::tutnum, 5);
    EXPECT_EQ(Main::_title.value_or(""), "生き物選択");
    EXPECT_FALSE(Main::tut_s);  // the versus steps are held in memory only

    // 5 -> 6 only once the fifth slot is filled and the tray is back down, with no dialog open.
    Main::_title = "";
    Menu_mgr::vs = -1;
    team(true);
    frames(25);
    EXPECT_EQ(Main::tutnum, 5);  // the cards are still flying
    Menu_mgr::vs = 0;
    dialog::sta = 2;
    frames(30);
    EXPECT_EQ(vs(0)->tmp.y, 520);
    EXPECT_EQ(Main::tutnum, 5);  // a window is open
    dialog::sta = 0;
    Engine::frame();
    EXPECT_EQ(Main::tutnum, 6);
    EXPECT_EQ(Main::_title.value_or(""), "お相手選択");

    // 7 -> 108 when the tray has slid in again after the game, saved.
    Main::tutnum = 7;
    Main::_title = "";
    Menu_mgr::mode = 1;
    frames(30);
    EXPECT_EQ(Main::tutnum, 7);
    Menu_mgr::mode = 2;
    EXPECT_EQ(framesUntil([] { return Main::tutnum != 7; }), 20);
    EXPECT_EQ(Main::tutnum, 108);
    EXPECT_TRUE(Main::tut_s);
    EXPECT_EQ(Main::_title.value_or(""), "お暇なら評価お願いします。");
}

// The labels the menu writes sit on the elements that show them.
TEST_F(OpponentPanel, MenuLabelsLiveOnTheirPanels) {
    menu(2);
    const std::pair<const char*, const char*> owners[] = {{"vsaction", "vs5"},   {"vsplayer1", "vs1"},
                                                          {"vsp1_2", "vs2"},     {"vsp2_4", "vs4"},
                                                          {"myname", "player0"}, {"userp0", "player1"},
                                                          {"userp1", "player2"}};
    for (auto [label, panel] : owners) {
        SCOPED_TRACE(label);
        const Object* p = at(label)->parent();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->name, panel);
    }
    EXPECT_EQ(at("vsinfo")->parent()->parent()->name, "vs0");
    EXPECT_EQ(Engine::countPrefix("myname"), 1);
}

}  // namespace
