// The menu's creature cards: dealing by tutorial step, choosing a card, flying home, the tall-screen
// grid; and the start panel with its mask in front of them.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/InputEvent.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "scenes/ScreenScenes.h"
#include "screens/Gate.h"
#include "screens/Menu_mgr.h"
#include "screens/Stage.h"
#include "screens/dialog.h"
#include "state/Catalogue.h"
#include "state/Main.h"
#include "support/FreshProcess.h"
#include "versus/Preparation_button.h"
#include "versus/Preparation_mask.h"

using eng::Engine;
using eng::Object;

namespace {

class Cards : public FreshProcess {
protected:
    void SetUp() override {
        FreshProcess::SetUp();
        eng::Random::seed(1);
        ScreenScenes::registerAll();
        Catalogue::fill();
    }
    void TearDown() override { FreshProcess::TearDown(); }
    // The menu at a tutorial step, run until every card of the visit is dealt and home.
    static void menu(int tutnum, int plays = 3) {
        Main::tutnum = tutnum;
        for (int id = 1; id <= 20; ++id) Main::neko_rem[id] = plays;
        Engine::loadScene("Menu");
        frames(120);
    }
    static Stage* card(int id) {
        char n[24];
        std::snprintf(n, sizeof n, "stage_%02d", id);
        Object* o = Engine::find(n);
        return o ? o->get<Stage>() : nullptr;
    }
    // A touch routed like a finger at a world position.
    static void touchAt(eng::Vec2 world) {
        eng::Vec2 px = eng::Camera::worldToScreen(world);
        Engine::queueInput({eng::InputEvent::Kind::Press, px.x, px.y, {}});
        Engine::queueInput({eng::InputEvent::Kind::Release, px.x, px.y, {}});
        Engine::frame();
    }
};

TEST_F(Cards, DealtByTutorialStepOneEveryFourthFrame) {
    struct Case {
        int tutnum, cards;
    };
    for (Case c : {Case{0, 1}, Case{1, 5}, Case{2, 10}, Case{3, 15}, Case{4, 20}, Case{108, 20}}) {
        SCOPED_TRACE("tutnum " + std::to_string(c.tutnum));
        SetUp();
        Main::tutnum = c.tutnum;
        Engine::loadScene("Menu");
        int made[21] = {};
        for (int f = 1; f <= 200; ++f) {
            Engine::frame();
            if (Menu_mgr::num <= 20 && !made[Menu_mgr::num]) made[Menu_mgr::num] = f;
        }
        EXPECT_EQ(Menu_mgr::num, c.cards);
        EXPECT_EQ(Engine::countPrefix("stage_"), c.cards);
        EXPECT_EQ(Menu_mgr::sta, 1);
        for (int k = 2; k <= c.cards; ++k) EXPECT_EQ(made[k] - made[k - 1], 4) << "card " << k;
        // Each card took its id from the count and its name from the menu.
        for (int k = 1; k <= c.cards; ++k) ASSERT_TRUE(card(k)) << k;
        EXPECT_EQ(card(c.cards)->num, c.cards);
    }
}

TEST_F(Cards, DealingPausesWhileADialogExistsAndKeepsItsCount) {
    Main::tutnum = 108;
    Engine::loadScene("Menu");
    frames(10);  // two cards, the third under way
    int num = Menu_mgr::num;
    int count = Engine::find("menu_mgr")->get<Menu_mgr>()->count;
    dialog::sta = 1;
    frames(40);
    EXPECT_EQ(Menu_mgr::num, num);
    EXPECT_EQ(Engine::find("menu_mgr")->get<Menu_mgr>()->count, count);
    dialog::sta = 0;
    frames(200);
    EXPECT_EQ(Menu_mgr::num, 20);
}

TEST_F(Cards, TallScreenRuleAtWidthTimesOnePointFour) {
    struct Case {
        int w, h;
        bool tall;
    };
    for (Case c : {Case{540, 756, true}, Case{540, 755, false}, Case{1080, 1512, true}, Case{1080, 1511, false},
                   Case{5, 7, true}, Case{720, 1280, true}, Case{768, 1024, false}}) {
        EXPECT_EQ(Stage::tallScreen(c.w, c.h), c.tall) << c.w << "x" << c.h;
    }
    EXPECT_EQ(Stage::home(1, true).y, 550);
    EXPECT_EQ(Stage::home(1, false).y, 400);
    EXPECT_EQ(Stage::home(20, true).x, 520);
    EXPECT_EQ(Stage::home(20, false).y, -590);
    EXPECT_EQ(Stage::home(13, true).x, 0);
    EXPECT_EQ(Stage::home(13, true).y, -110);
    // A dealt card lands on the grid of the screen it is on.
    eng::Camera::setScreen(540, 756);
    menu(108);
    EXPECT_EQ(card(6)->tmp.y, 220);
    SetUp();
    eng::Camera::setScreen(540, 755);
    menu(108);
    EXPECT_EQ(card(6)->tmp.y, 70);
}

// A card with no plays left this hour looks unavailable in collect mode: its art and picture greyed.
// In versus mode plays do not count, and a card with plays looks as ever.
TEST_F(Cards, ACardWithNoPlaysLeftLooksUnavailable) {
    menu(108);
    Main::neko_rem[4] = 0;
    frames(1);
    auto look = [](int id) {
        Object* o = &card(id)->object();
        for (Object* c : o->children())
            if (c->name == "neko") return c->sprite->color;
        return eng::Color{};
    };
    auto art = [](int id) {
        for (Object* k : card(id)->kind)
            if (k && k->sprite && k->sprite->visible) return k->sprite->color;
        return eng::Color{};
    };
    EXPECT_LT(look(4).r, 0.9f);
    EXPECT_LT(art(4).g, 0.9f);
    EXPECT_EQ(look(5), (eng::Color{1, 1, 1, 1}));
    EXPECT_EQ(art(5), (eng::Color{1, 1, 1, 1}));
    Menu_mgr::mode = 2;
    frames(1);
    EXPECT_EQ(look(4), (eng::Color{1, 1, 1, 1})) << "versus takes no plays";
    Menu_mgr::mode = 1;
    Main::neko_rem[4] = 2;
    frames(1);
    EXPECT_EQ(look(4), (eng::Color{1, 1, 1, 1})) << "plays again in a new hour";
}

TEST_F(Cards, LandingSoundOncePerCard) {
    menu(108);
    EXPECT_EQ(eng::Audio::playCount("scr/land"), 20);
    for (int id = 1; id <= 20; ++id) {
        EXPECT_EQ(card(id)->tmp.x, card(id)->tmp0.x);
        EXPECT_EQ(card(id)->tmp.y, card(id)->tmp0.y);
    }
}

// A card of the middle column is dealt straight below its home: x has arrived from its first move,
// and that arrival is the one that sounds. The other cards sound when they come home.
TEST_F(Cards, MiddleColumnCardSoundsWhenItsXArrivesOnItsFirstMove) {
    Main::tutnum = 108;
    Engine::loadScene("Menu");
    while (!card(3)) Engine::frame();
    Engine::frame();  // its set-up and its first move
    ASSERT_EQ(card(3)->tmp.x, card(3)->tmp0.x);
    ASSERT_LT(card(3)->tmp.y, card(3)->tmp0.y - 500);
    EXPECT_TRUE(card(3)->fix);
    EXPECT_FALSE(card(1)->fix);  // still in flight
    EXPECT_FALSE(card(2)->fix);
    EXPECT_EQ(eng::Audio::playCount("scr/land"), 1);
    // Home, it stays silent; card 1 sounds once it comes in.
    frames(30);
    EXPECT_TRUE(card(1)->fix);
    EXPECT_EQ(card(3)->tmp.y, card(3)->tmp0.y);
}

TEST_F(Cards, ChosenOnlyWhenExactlyAtHomeWithPlaysAndNothingInTheWay) {
    Main::tutnum = 108;
    for (int id = 1; id <= 20; ++id) Main::neko_rem[id] = 3;
    Engine::loadScene("Menu");
    frames(6);  // card 1 is in flight
    ASSERT_TRUE(card(1));
    ASSERT_NE(card(1)->tmp.y, card(1)->tmp0.y);
    card(1)->press({});
    EXPECT_EQ(Menu_mgr::stage, 0);
    EXPECT_EQ(eng::Audio::playCount("scr/select"), 1);  // the select sound still plays
    frames(120);

    struct Block {
        const char* what;
        std::function<void()> set, clear;
    };
    for (Block b : {Block{"doors closing", [] { Gate::sta = 3; }, [] { Gate::sta = 0; }},
                    Block{"dialog", [] { dialog::sta = 2; }, [] { dialog::sta = 0; }},
                    Block{"another card", [] { Menu_mgr::stage = 9; }, [] { Menu_mgr::stage = 0; }}}) {
        SCOPED_TRACE(b.what);
        b.set();
        card(3)->press({});
        EXPECT_NE(Menu_mgr::stage, 3);
        EXPECT_FALSE(card(3)->select);
        b.clear();
    }
    Main::neko_rem[4] = 0;
    card(4)->press({});
    EXPECT_EQ(Menu_mgr::stage, 0);
    EXPECT_EQ(Main::_title, "もふもふ不可");
    Engine::frame();
    EXPECT_EQ(Engine::find("stage_04")->get<Stage>()->rem->label->text, "");  // no plays: empty label

    card(3)->press({});
    EXPECT_EQ(Menu_mgr::stage, 3);
    EXPECT_EQ(Engine::find("stage_03")->parent()->name, "C_select");
    frames(20);
    EXPECT_EQ(card(3)->tmp.x, 0);
    EXPECT_EQ(card(3)->tmp.y, 270);
    // Released, it flies home and goes back into its group the frame after it arrives, silently.
    int lands = eng::Audio::playCount("scr/land");
    Menu_mgr::stage = 0;
    frames(20);
    EXPECT_EQ(card(3)->tmp.y, card(3)->tmp0.y);
    Engine::frame();
    EXPECT_EQ(Engine::find("stage_03")->parent()->name, "C_stage");
    EXPECT_EQ(eng::Audio::playCount("scr/land"), lands);
}

TEST_F(Cards, TutorialHintsComeWithTheTouch) {
    struct Case {
        int tutnum;
        int owned;  // of creatures 1..5
        const char* title;
    };
    for (Case c :
         {Case{0, 0, "もふもふかーど説明①"}, Case{1, 1, "もふもふかーど説明②"}, Case{1, 2, "もふもふかーど説明③"}}) {
        SCOPED_TRACE(c.title);
        SetUp();
        for (int i = 1; i <= c.owned; ++i) Main::neko_have[i] = 1;
        menu(c.tutnum);
        Main::_title.reset();
        card(1)->press({});
        EXPECT_EQ(Main::_title, c.title);
        EXPECT_EQ(Menu_mgr::stage, 1);  // the same touch chooses the card
    }
}

TEST_F(Cards, StartDoesNothingWhileTheDoorsMove) {
    menu(108);
    card(2)->press({});
    frames(20);
    auto* start = Engine::find("start")->get<Preparation_button>();
    for (int sta : {3, 4, 1}) {
        Gate::sta = sta;
        start->press({});
        EXPECT_EQ(Main::neko_rem[2], 3);
        EXPECT_FALSE(Main::rem_s);
        EXPECT_EQ(Gate::sta, sta);
    }
    Gate::sta = 0;
    start->press({});
    EXPECT_EQ(Main::neko_rem[2], 2);
    EXPECT_TRUE(Main::rem_s);
    EXPECT_EQ(Gate::sta, 3);
    EXPECT_EQ(Menu_mgr::stage, 2);  // kept for the board
}

TEST_F(Cards, VersusStartUsesNoPlayButRaisesTheFlag) {
    menu(108);
    Menu_mgr::vs = 2;
    Engine::find("start")->get<Preparation_button>()->press({});
    for (int id = 1; id <= 20; ++id) EXPECT_EQ(Main::neko_rem[id], 3);
    EXPECT_TRUE(Main::rem_s);
}

TEST_F(Cards, PrevReleasesTheCardAndThePanelLeaves) {
    menu(108);
    card(5)->press({});
    frames(20);
    EXPECT_EQ(Engine::find("preparation")->pos.x, 0);
    Engine::find("prev")->get<Preparation_button>()->press({});
    EXPECT_EQ(Menu_mgr::stage, 0);
    EXPECT_EQ(eng::Audio::playCount("scr/prev"), 1);
    frames(30);
    EXPECT_EQ(Engine::find("preparation")->pos.x, 1500);
}

TEST_F(Cards, MaskTakesTheTouchesMeantForTheCards) {
    menu(108);
    eng::Vec2 at = Engine::find("stage_01")->worldPos();
    Object* mask = Engine::find("mask");
    EXPECT_FALSE(mask->touch.has_value());
    // A dialog alone shows the mask; after 25 frames it is at half opacity and blocks the card.
    dialog::sta = 2;
    frames(25);
    EXPECT_NEAR(mask->get<Preparation_mask>()->col, 0.5f, 1e-5);
    EXPECT_TRUE(mask->touch.has_value());
    dialog::sta = 0;  // gone this frame: the mask still stands in front
    int sel = eng::Audio::playCount("scr/select");
    touchAt(at);
    EXPECT_EQ(Menu_mgr::stage, 0);
    EXPECT_EQ(eng::Audio::playCount("scr/select"), sel);
    frames(30);
    EXPECT_FALSE(mask->touch.has_value());
    touchAt(at);
    EXPECT_EQ(Menu_mgr::stage, 1);
}

// Versus: the team is picked card by card; the fifth card's arrival completes it, the picked cards
// drop into the team row and the others slide out.
TEST_F(Cards, VersusTeamPickedCardByCard) {
    Main::neko_have[1] = Main::neko_have[2] = Main::neko_have[3] = Main::neko_have[4] = 1;
    menu(108);
    Menu_mgr::mode = 2;
    Menu_mgr::vs = -1;
    Menu_mgr::select = 0;
    frames(30);
    // Not owned: no slot. Owned: the next slot, the same creature twice takes two.
    card(9)->press({});
    EXPECT_EQ(Menu_mgr::select, 0);
    for (int id : {1, 2, 2, 3, 4}) card(id)->press({});
    EXPECT_EQ(Menu_mgr::select, 5);
    EXPECT_EQ(Main::user_card[2], 2);
    EXPECT_EQ(Main::user_card[3], 2);
    card(1)->press({});  // a sixth touch changes nothing
    EXPECT_EQ(Main::user_card[1], 1);
    EXPECT_EQ(Main::user_card[5], 4);
    EXPECT_EQ(Menu_mgr::vs, -1);
    frames(20);
    EXPECT_EQ(card(4)->tmp.y, 1000);
    EXPECT_EQ(card(4)->tmp.x, 520);
    Engine::frame();
    EXPECT_EQ(Menu_mgr::vs, 0);
    EXPECT_TRUE(Main::user_card_s);
    frames(30);
    EXPECT_EQ(card(1)->tmp.y, 430);
    EXPECT_EQ(card(2)->tmp.x, 260.0f * 3 - 780);  // the later slot
    EXPECT_EQ(card(9)->tmp.x, -1440);
    // The owned count turns red for creatures the player has none of, in versus mode only.
    EXPECT_EQ(card(9)->vol->label->color, eng::Color::rgba(255, 0, 0, 255));
    EXPECT_EQ(card(1)->vol->label->color, eng::Color::rgba(0, 0, 0, 255));
}

// A picked count outside the five slots (a driver or a stray write) is a full team, not an index.
TEST_F(Cards, PickedCountOutsideTheSlotsPicksNothing) {
    Main::neko_have[1] = 1;
    menu(108);
    Menu_mgr::mode = 2;
    Menu_mgr::vs = -1;
    frames(30);
    for (int bad : {-1, 6, 40}) {
        SCOPED_TRACE("select " + std::to_string(bad));
        Menu_mgr::select = bad;
        card(1)->press({});
        EXPECT_EQ(Menu_mgr::select, bad);
        for (int k = 0; k <= 5; ++k) EXPECT_EQ(Main::user_card[k], 0) << "slot " << k;
    }
}

TEST_F(Cards, TeamSlotOfACreatureNoLongerOwnedIsEmptiedWhenItsCardIsMade) {
    Main::user_card[1] = 7;
    Main::user_card[2] = 8;
    Main::neko_have[8] = 1;
    menu(108);
    EXPECT_EQ(Main::user_card[1], 0);
    EXPECT_EQ(Main::user_card[2], 8);
    EXPECT_FALSE(Main::user_card_s);
}

}  // namespace
