// The menu start (class, cap, class-up, update, greeting and tutorial requests), the mode buttons, the
// settings buttons and the back key of the hub on the menu.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/InputEvent.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "engine/Store.h"
#include "scenes/ScreenScenes.h"
#include "screens/Menu_mgr.h"
#include "screens/Mode.h"
#include "screens/Setting.h"
#include "screens/dialog.h"
#include "state/Catalogue.h"
#include "state/Main.h"
#include "support/FreshProcess.h"
#include "support/TestDir.h"

using eng::Engine;
using eng::Object;

namespace {

class MenuTest : public FreshProcess {
protected:
    void SetUp() override {
        FreshProcess::SetUp();
        eng::Random::seed(1);
        eng::Store::open(dir.string());
        ScreenScenes::registerAll();
        Catalogue::fill();
    }
    void TearDown() override { FreshProcess::TearDown(); }
    TestDir tmp_{"menu"};
    std::filesystem::path dir = tmp_.path();
};

TEST_F(MenuTest, MenuStartWorksOutTheClassAndTheOneRequestThatSurvives) {
    struct Case {
        int game_col, game_ver, uclass, ncode, tutnum, logs, have1;
        const char* title;
        const char* cls;
        int cap, uclassAfter;
    };
    const Case cases[] = {
        {12, 0, 12, 0, 108, 1, 1, "おはようございます", "みならい", 20, 12},
        {12, 0, 7, 0, 108, 2, 1, "おつかれさまです", "みならい", 20, 12},  // class-up saved, greeting shown
        {12, 0, 7, 13, 108, 1, 1, "更新", "みならい", 20, 12},              // update replaces the greeting
        {501, 0, 500, 0, 108, 0, 1, "ランクアップ！", "たつじん", 70, 501},
        {1001, 0, 1000, 0, 108, 0, 1, "ランクアップ！", "もふもふの極み", 80, 1001},
        {6, 2, 10, 0, 108, 0, 1, "ランクアップ！", "みならい", 20, 12},  // a versus game counts three times
        {3, 0, 0, 0, 0, 1, 0, "ようこそ！", "しんじん", 10, 0},            // no greeting in the tutorial
        {3, 0, 0, 0, 0, 1, 1, "コモンクラス開放！", "しんじん", 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title + std::string(" ") + c.cls);
        Engine::unregisterAll();
        eng::Fields::resetAll();
        ScreenScenes::registerAll();
        Catalogue::fill();
        Main::game_col = c.game_col;
        Main::game_ver = c.game_ver;
        Main::uclass = c.uclass;
        Main::ncode = c.ncode;
        Main::tutnum = c.tutnum;
        Main::logs = c.logs;
        Main::neko_have[1] = c.have1;
        Main::user_point[0] = 42;
        Engine::loadScene("Menu");
        Engine::frame();
        EXPECT_EQ(Main::scene, 2);
        EXPECT_EQ(Menu_mgr::mode, 1);
        EXPECT_TRUE(Main::check_time);
        EXPECT_EQ(Main::_title, c.title);
        EXPECT_EQ(Engine::find("uclass")->label->text, c.cls);
        EXPECT_EQ(Main::neko_max, c.cap);
        EXPECT_EQ(Main::uclass, c.uclassAfter);
        if (c.uclassAfter != c.uclass) {
            EXPECT_EQ(eng::Store::getInt("uclass"), c.uclassAfter);
        }
        EXPECT_EQ(Engine::find("userp0")->label->text, "42");
    }
    EXPECT_EQ(Main::tutnum, 1);  // the last case took one tutorial step
    EXPECT_TRUE(Main::tut_s);
}

TEST_F(MenuTest, ModeButtonsWaitForTheCardsThenShowTheOtherMode) {
    Main::tutnum = 108;
    Engine::loadScene("Menu");
    Engine::frame();
    Object* m1 = Engine::find("mode1");
    Object* m2 = Engine::find("mode2");
    frames(40);  // still dealing: nothing moves
    EXPECT_EQ(Menu_mgr::sta, 0);
    EXPECT_EQ(m2->pos.x, -1440);
    EXPECT_EQ(m1->pos.x, 1440);
    frames(60);
    ASSERT_EQ(Menu_mgr::sta, 1);
    frames(10);
    EXPECT_EQ(m2->pos.x, 0);  // collect mode shows the way to versus
    Engine::find("mode2")->get<Mode>()->press({});
    EXPECT_EQ(Menu_mgr::mode, 2);
    EXPECT_EQ(eng::Audio::playCount("scr/mode"), 1);
    frames(10);
    EXPECT_EQ(m2->pos.x, -1440);
    EXPECT_EQ(m1->pos.x, 0);
    // A dialog keeps the mode as it is.
    dialog::sta = 1;
    m1->get<Mode>()->press({});
    EXPECT_EQ(Menu_mgr::mode, 2);
}

TEST_F(MenuTest, ModeButtonsStayAwayDuringTheTutorial) {
    Main::tutnum = 3;
    Main::neko_have[11] = 0;
    Engine::loadScene("Menu");
    frames(120);
    EXPECT_EQ(Engine::find("mode2")->pos.x, -1440);
    EXPECT_EQ(Engine::find("mode1")->pos.x, 1440);
}

TEST_F(MenuTest, SettingsButtonsSlideInAfterTheTutorialAndAskOnce) {
    struct Case {
        const char* name;
        float tutorialX, doneX;
        const char* title;
    };
    for (Case c : {Case{"set1", -800, -600, "ログインボーナス"}, Case{"set2", -800, -400, "アンケート"},
                   Case{"set8", 800, 400, "ヘルプ"}, Case{"set9", 800, 600, "設定"}}) {
        SCOPED_TRACE(c.name);
        Engine::unregisterAll();
        eng::Fields::resetAll();
        ScreenScenes::registerAll();
        Main::tutnum = 2;
        Engine::loadScene("Menu");
        frames(30);
        EXPECT_EQ(Engine::find(c.name)->pos.x, c.tutorialX);
        Main::tutnum = 108;
        frames(30);
        EXPECT_EQ(Engine::find(c.name)->pos.x, c.doneX);
        EXPECT_EQ(Engine::find(c.name)->pos.y, -185);
        Main::_title.reset();
        eng::Audio::plays.clear();
        Engine::find(c.name)->get<Setting>()->press({});
        EXPECT_EQ(Main::_title, c.title);
        EXPECT_EQ(eng::Audio::playCount("scr/click"), 1) << "the touch clicks";
        Main::_title.reset();
        eng::Audio::plays.clear();
        Main::title = c.title;  // already on screen: no second request
        Engine::find(c.name)->get<Setting>()->press({});
        EXPECT_FALSE(Main::_title.has_value());
        EXPECT_EQ(eng::Audio::playCount("scr/click"), 0);
    }
}

// The hub's back key on the menu: the window first, then the card, then the versus choice, then the
// quit question; the sound every time, also when the question is already on screen.
TEST_F(MenuTest, BackKeyOrderOnTheMenu) {
    Main::begin = "2026/12/01";  // an existing player: no load frame in this test
    Engine::addScene("hubonly", [] {
        Object* h = Engine::make("hub");
        h->add<Main>()->sound = "scr/back";
        Engine::finishMake(h);
    });
    Engine::loadScene("hubonly");
    Engine::frame();
    Main::scene = 2;
    auto back = [] {
        Engine::queueInput({eng::InputEvent::Kind::Back, 0, 0, {}});
        Engine::frame();
    };
    dialog::sta = 2;
    Menu_mgr::stage = 4;
    back();
    EXPECT_EQ(dialog::sta, 3);
    EXPECT_EQ(Menu_mgr::stage, 4);
    dialog::sta = 0;
    Menu_mgr::vs = 2;
    back();
    EXPECT_EQ(Menu_mgr::stage, 0);
    EXPECT_EQ(Menu_mgr::vs, 2);
    back();
    EXPECT_EQ(Menu_mgr::vs, 0);
    EXPECT_FALSE(Main::_title.has_value());
    back();
    EXPECT_EQ(Main::_title, "終了確認");
    Main::_title.reset();
    Main::title = "終了確認";
    dialog::sta = 3;  // the question on screen, closing
    back();
    EXPECT_FALSE(Main::_title.has_value());
    EXPECT_EQ(eng::Audio::playCount("scr/back"), 5);
    // Elsewhere the back key does nothing.
    Main::scene = 3;
    Menu_mgr::stage = 4;
    back();
    EXPECT_EQ(Menu_mgr::stage, 4);
    EXPECT_EQ(eng::Audio::playCount("scr/back"), 5);
}

}  // namespace
