// The menu's every-frame labels: the versus hint and action, the opponent list, the facts of the chosen
// card or opponent; and the backdrop that follows the mode.
#include <gtest/gtest.h>

#include <string>

#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "engine/TextLayout.h"
#include "scenes/ScreenScenes.h"
#include "screens/Menu_mgr.h"
#include "state/Catalogue.h"
#include "state/Main.h"
#include "support/FreshProcess.h"

using eng::Engine;
using eng::Object;

namespace {

class MenuLabels : public FreshProcess {
protected:
    void SetUp() override {
        FreshProcess::SetUp();
        eng::Random::seed(1);
        ScreenScenes::registerAll();
        Catalogue::fill();
        Main::tutnum = 108;
        Engine::loadScene("Menu");
        frames(2);
    }
    void TearDown() override { FreshProcess::TearDown(); }
    static std::string text(const std::string& name) { return Engine::find(name)->label->text; }
    static eng::Vec2 at(const std::string& name) {
        Object* o = Engine::find(name);
        return {o->pos.x, o->pos.y};
    }
};

TEST_F(MenuLabels, VersusHintByTheTeamSlotsFilled) {
    struct Case {
        int vs;
        int filled;  // slots 1..filled hold a creature
        const char* info;
        float infoY;
        const char* action;  // nullptr: not written in this case
    };
    const Case cases[] = {
        {-1, 0, "そこの可愛いのを選んでください", 0, nullptr},
        {-1, 5, "そこの可愛いのを選んでください", 0, nullptr},
        {0, 0, "タップしてください", 0, "猫選択"},
        {0, 3, "タップしてください", 1, "猫選択"},
        {0, 4, "タップしてください", 1, "猫選択"},
        {0, 5, "選びなおす", 1, "探す"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("vs " + std::to_string(c.vs) + ", slots " + std::to_string(c.filled));
        Engine::find("vsaction")->label->text = "-";
        Menu_mgr::vs = c.vs;
        for (int k = 1; k <= 5; ++k) Main::user_card[k] = k <= c.filled ? k : 0;
        Engine::frame();
        EXPECT_EQ(text("vsinfo"), c.info);
        EXPECT_EQ(at("vsinfo").x, 0);
        EXPECT_EQ(at("vsinfo").y, c.infoY);
        EXPECT_EQ(text("vsaction"), c.action ? c.action : "-");
    }
}

TEST_F(MenuLabels, FactsOfTheChosenCardOrOpponentOrLeftAsTheyWere) {
    Main::enemy[3] = "みけ";
    Main::enemyp[3][1] = 30;
    Main::enemyp[3][2] = 15;
    Menu_mgr::vs = 3;
    Engine::frame();
    EXPECT_EQ(text("vsplayer3"), "みけ");
    EXPECT_EQ(text("vsp1_3"), "30");
    EXPECT_EQ(text("vsp2_3"), "15");
    EXPECT_EQ(text("bullet"), "勝った場合+30");
    EXPECT_EQ(text("qua"), "負けた場合-15");
    EXPECT_EQ(text("point"), "");
    EXPECT_EQ(text("hex"), "");
    // Who the battle is against, and that a creature the opponent finds is lost.
    EXPECT_EQ(text("foe"), "あいて：みけ");
    EXPECT_NE(text("note").find("いなくなります"), std::string::npos);
    // A name as long as the input allows shrinks to the panel's width.
    Main::enemy[3] = "ながいながいなまえのもふもふさん";
    Engine::frame();
    const eng::Label& foe = *Engine::find("foe")->label;
    EXPECT_LE(foe.size * eng::TextLayout::widthEm(foe.text), Menu_mgr::kFoeWidth + 0.01f);

    Menu_mgr::vs = 0;
    Menu_mgr::stage = 11;
    Engine::frame();
    EXPECT_EQ(text("foe"), "");
    EXPECT_EQ(text("note"), "");
    EXPECT_EQ(text("point"), std::to_string(Main::point[11]) + "P");
    EXPECT_EQ(text("bullet"), std::to_string(Main::bullet[11]) + "回もふれます");
    EXPECT_EQ(text("qua"), std::to_string(Main::qua[11]) + "匹隠れています");
    EXPECT_EQ(text("hex"), std::to_string(Main::hex[11]) + "×" + std::to_string(Main::hex[11]));

    // Nothing chosen: the panel keeps what it showed while it slides away.
    Menu_mgr::stage = 0;
    Engine::frame();
    EXPECT_EQ(text("point"), std::to_string(Main::point[11]) + "P");
}

// The labels of numbers are formatted only when their numbers change: a new number still shows at
// once, and so does the label's text again after something else wrote over it.
TEST_F(MenuLabels, NumbersShowTheirNewValueAndSurviveBeingWrittenOver) {
    Menu_mgr::stage = 11;
    Main::enemyp[2][1] = 7;
    Engine::frame();
    struct Case {
        const char* label;
        int* value;
        const char* suffix;
    };
    const Case cases[] = {
        {"point", &Main::point[11], "P"},
        {"bullet", &Main::bullet[11], "回もふれます"},
        {"qua", &Main::qua[11], "匹隠れています"},
        {"vsp1_2", &Main::enemyp[2][1], ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        *c.value += 3;
        Engine::frame();
        const std::string shown = std::to_string(*c.value) + c.suffix;
        EXPECT_EQ(text(c.label), shown);
        Engine::find(c.label)->label->text = "-";
        Engine::frame();
        EXPECT_EQ(text(c.label), shown);
    }
    // The same number shown for an opponent is the opponent's text, not the card's.
    Main::enemyp[1][1] = Main::bullet[11];
    Menu_mgr::stage = 0;
    Menu_mgr::vs = 1;
    Engine::frame();
    EXPECT_EQ(text("bullet"), "勝った場合+" + std::to_string(Main::bullet[11]));
    EXPECT_EQ(text("point"), "");
    Menu_mgr::vs = 0;
    Menu_mgr::stage = 11;
    Engine::frame();
    EXPECT_EQ(text("bullet"), std::to_string(Main::bullet[11]) + "回もふれます");
    EXPECT_EQ(text("point"), std::to_string(Main::point[11]) + "P");
}

TEST_F(MenuLabels, BackdropSlidesToTheSideOfTheMode) {
    Object* back = Engine::find("back");
    const float y = back->pos.y, z = back->pos.z;
    Menu_mgr::mode = 2;
    frames(20);
    EXPECT_EQ(back->pos.x, -132);
    // Across in ten frames, and no further.
    Menu_mgr::mode = 1;
    frames(5);
    EXPECT_NEAR(back->pos.x, 0, 1e-3);
    frames(5);
    EXPECT_NEAR(back->pos.x, 132, 1e-3);
    frames(3);
    EXPECT_EQ(back->pos.x, 132);
    EXPECT_EQ(back->pos.y, y);
    EXPECT_EQ(back->pos.z, z);
}

}  // namespace
