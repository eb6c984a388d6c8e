// The hub's answers to the back key.
#include <gtest/gtest.h>

#include <string>

#include "ads/BASE.h"
#include "engine/Engine.h"
#include "engine/InputEvent.h"
#include "state/Main.h"
#include "support/StateFixture.h"

namespace {

class MainBackKey : public StateFixture {};

// The test build's back key asks for a rewarded video in any scene, except on the advert-free login day.
TEST_F(MainBackKey, TestBuildBackKeyAsksForAVideoExceptOnLoginDayFour) {
    for (bool debug : {true, false}) {
        Main::debug = debug;
        makeHub();
        frames(1);
        for (int day : {1, 4, 5}) {
            SCOPED_TRACE(std::to_string(debug) + " day " + std::to_string(day));
            Main::log = day;
            BASE::reword_show = false;
            eng::Engine::queueInput(eng::InputEvent{eng::InputEvent::Kind::Back, 0, 0, {}});
            frames(1);
            EXPECT_EQ(BASE::reword_show, debug && day != 4);
        }
        eng::Engine::clear();
    }
}

}  // namespace
