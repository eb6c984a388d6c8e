// The credits panel: in, two pages of names, out; the skip button; the floating creatures.
#include <gtest/gtest.h>

#include "ads/BASE.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "scenes/ScreenScenes.h"
#include "screens/Staff.h"
#include "screens/Staff_button.h"
#include "state/Main.h"
#include "support/FreshProcess.h"

using eng::Engine;
using eng::Object;

namespace {

// Runs the credits panel alone in a bare scene and steps it frame by frame. Staff::sta reads 1
// while the pages show and 2 once the panel is leaving.
class MenuStaff : public FreshProcess {
protected:
    void SetUp() override {
        FreshProcess::SetUp();
        eng::Random::seed(1);
        ScreenScenes::registerAll();
        Engine::addScene("credits", [] { Engine::finishMake(Engine::make("C_gate", nullptr, {0, 0, -50})); });
        Engine::loadScene("credits");
        Engine::frame();
        // Starts true so that a later false shows the panel itself took the banner down.
        BASE::banner_show = true;
        panel = Engine::create("staff", {0, 0, 0});
        // The tests look the panel up by this name to learn whether it still exists.
        panel->name = "staff";
        st = panel->get<Staff>();
    }
    void TearDown() override { FreshProcess::TearDown(); }
    // Don't dereference panel or st once the panel has left; look it up by name instead.
    Object* panel = nullptr;
    Staff* st = nullptr;
};

TEST_F(MenuStaff, RisesShowsTwoPagesAndLeaves) {
    EXPECT_EQ(panel->parent()->name, "C_gate");
    EXPECT_EQ(panel->pos.y, -5000);
    EXPECT_EQ(panel->pos.z, -1);
    frames(100);
    EXPECT_EQ(Staff::sta, 1);
    EXPECT_EQ(panel->pos.y, 0);
    EXPECT_FALSE(BASE::banner_show);
    EXPECT_EQ(st->name1->label->text, "お名前（大）①様");
    // 300 frames shown, then fading out by 10 a frame to the next page.
    frames(300 + 26);
    EXPECT_EQ(st->sta1, 1);
    EXPECT_EQ(st->name1->label->text, "お名前（大）②様");
    EXPECT_EQ(st->name2->label->text, "お名前（中）④様\nお名前（中）⑤様\nお名前（中）⑥様");
    EXPECT_GT(Engine::countPrefix("neko_staff"), 0);
    // Second page: 26 frames fading in, 300 shown, 26 fading out.
    frames(26 + 300 + 26);
    EXPECT_EQ(Staff::sta, 2);
    Main::log = 4;  // the advert-free day keeps the banner away
    frames(101);
    EXPECT_FALSE(Engine::find("staff"));
    EXPECT_FALSE(BASE::banner_show);
}

TEST_F(MenuStaff, SkipJumpsToLeavingFromAnyState) {
    frames(10);
    Engine::find("staff_skip")->get<Staff_button>()->press({});
    EXPECT_EQ(Staff::sta, 2);
    // Unlike day 4 above, this day lets the banner return after the panel leaves.
    Main::log = 1;
    frames(200);
    EXPECT_FALSE(Engine::find("staff"));
    EXPECT_TRUE(BASE::banner_show);
}

}  // namespace
