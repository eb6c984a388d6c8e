// The title: the overlay lifts, the first logo fades in, the second rises and shrinks, and the menu
// loads once it has arrived.
#include <gtest/gtest.h>

#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/Object.h"
#include "scenes/ScreenScenes.h"
#include "screens/Mask_start.h"
#include "screens/Title.h"
#include "screens/Title_mgr.h"
#include "support/StateFixture.h"

using eng::Engine;

namespace {

// A whole process: the title also starts the advert base, which reads the save store.
class TitleTest : public StateFixture {
protected:
    void SetUp() override {
        StateFixture::SetUp();
        ScreenScenes::registerAll();
        Engine::loadScene("title");
    }
};

// Frame 1 builds the scene and takes the first step. The overlay needs 100 steps of 0.01 to reach 0
// (float steps overshoot by one), the first logo 100 more to full alpha, the second 100 to arrive;
// the load asked for then happens at the start of the next frame.
TEST_F(TitleTest, StatesAndTheFrameThatLoadsTheMenu) {
    int sta1 = 0, sta2 = 0, menu = 0;
    for (int f = 1; f <= 600 && !menu; ++f) {
        Engine::frame();
        if (!sta1 && Title::sta == 1) sta1 = f;
        if (!sta2 && Title::sta == 2) sta2 = f;
        if (Engine::sceneName() == "Menu") menu = f;
    }
    EXPECT_NEAR(sta1, 100, 1);
    EXPECT_NEAR(sta2 - sta1, 100, 1);
    EXPECT_NEAR(menu - sta2, 101, 1);
    // Record the exact frame: a change to any step of the title moves it.
    EXPECT_EQ(menu, 303) << sta1 << " " << sta2;
}

TEST_F(TitleTest, LogosFadeAndMoveAsTheStatesSay) {
    Engine::frame();
    eng::Object* t0 = Engine::find("title0");
    eng::Object* t1 = Engine::find("title1");
    ASSERT_TRUE(t0 && t1);
    EXPECT_EQ(t0->scale.x, 130);
    EXPECT_EQ(t1->scale.x, 150);
    EXPECT_EQ(t1->get<Title>()->wait, 0);
    while (Title::sta != 2) Engine::frame();
    EXPECT_EQ(t0->get<Title>()->wait, 1);
    // The second piece steps after the first: it shows in the very frame the first reaches full alpha.
    EXPECT_EQ(t1->sprite->color.a, 1);
    Engine::frame();
    EXPECT_LT(t0->sprite->color.a, 1);
    EXPECT_GT(t0->scale.x, 130);
    EXPECT_LT(t1->scale.x, 150);
    // The version text and backdrop fade by 3 a frame once the logos move.
    EXPECT_LT(Engine::find("title_mgr")->get<Title_mgr>()->r, 255);
    frames(99);  // 0.7 a frame in float needs one frame more than 100
    EXPECT_EQ(t1->pos.y, -130);
    EXPECT_EQ(t1->scale.x, 80);
    EXPECT_EQ(Engine::find("title_mgr")->get<Title_mgr>()->r, 0);
}

TEST_F(TitleTest, OverlayBelowZeroDrawsTransparent) {
    Engine::frame();
    eng::Object* m = Engine::find("mask_start");
    EXPECT_NEAR(m->sprite->color.a, 0.99f, 1e-5);
    EXPECT_NEAR(m->sprite->color.r, 0.14f, 1e-6);
    while (Title::sta == 0) Engine::frame();
    EXPECT_EQ(m->get<Mask_start>()->c, 0);
    Engine::frame();
    EXPECT_LT(m->get<Mask_start>()->c, 0);
    EXPECT_EQ(m->sprite->color.a, 0);
}

}  // namespace
