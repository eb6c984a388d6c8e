// The tutorial check of a menu start: at most one step a visit, each with its announcement, and the
// step saved only when one is taken.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "engine/Fields.h"
#include "screens/Menu_mgr.h"
#include "state/Main.h"

namespace {

TEST(RequestsTutorial, OneStepAMenuStartByTheTiersOwned) {
    struct Case {
        int step;
        std::initializer_list<int> owned;
        int after;
        const char* title;  // "" none
    };
    const Case cases[] = {
        {0, {}, 0, "ようこそ！"},
        {0, {2, 3}, 0, "ようこそ！"},  // only a にゃんこ counts for the first step
        {0, {1}, 1, "コモンクラス開放！"},
        {0, {1, 2, 3, 6, 11}, 1, "コモンクラス開放！"},  // one step, however much is owned
        {1, {1, 2}, 1, ""},
        {1, {1, 2, 4}, 2, "アンコモンクラス開放！"},
        {1, {1, 6, 7, 8}, 1, ""},  // three, but not three commons
        {2, {8}, 3, "レアクラス開放！"},
        {2, {1, 2, 3, 4, 5, 11}, 2, ""},
        {3, {15}, 4, "ばーさすも～ど開放！"},
        {3, {16, 17, 18, 19, 20}, 3, ""},  // super rares open with versus, they do not open it
        {4, {1, 6, 11, 16}, 4, ""},
        {6, {1, 6, 11, 16}, 6, ""},
        {108, {}, 108, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("step " + std::to_string(c.step) + " -> " + c.title);
        eng::Fields::resetAll();
        Main::tutnum = c.step;
        for (int id : c.owned) Main::neko_have[id] = 1;
        Main::_title = "";
        Menu_mgr::tutorialCheck();
        EXPECT_EQ(Main::tutnum, c.after);
        EXPECT_EQ(Main::_title.value_or(""), c.title);
        // Saved on each step taken; the welcome that takes none saves nothing.
        EXPECT_EQ(Main::tut_s, c.after != c.step);
    }
    eng::Fields::resetAll();
}

}  // namespace
