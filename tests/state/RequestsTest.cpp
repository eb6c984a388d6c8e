// The hub's side of the dialog requests: which request becomes a window, when, and what an open or
// opening window does to a new one. The windows here are a stand-in that runs the window states the
// way the dialog windows do (ten frames of growth, the slot emptied once open, the texts but text5
// emptied once shut), so each frame of the hub can be checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "state/DialogState.h"
#include "state/Dialog_catalogue.h"
#include "state/Main.h"
#include "support/StateFixture.h"

using eng::Engine;
using eng::Object;

namespace {

class WindowStandIn : public eng::Component {
public:
    float scale = 0;
    void step() override {
        if (DialogState::sta <= 1) {
            if (scale >= 100) {
                scale = 100;
                DialogState::sta = 2;
                Main::_title = "";
            } else {
                scale += 10;
            }
        } else if (DialogState::sta == 3) {
            if (scale <= 0) {
                Main::title = Main::text1 = Main::text2 = Main::text3 = Main::text4 = Main::y = Main::n = "";
                DialogState::sta = 0;
                Engine::destroy(&object());
            } else {
                scale -= 10;
            }
        }
    }
};

const char* const kWindows[] = {"dialog/yn",    "dialog/y",    "dialog/name", "dialog/rank",
                                "dialog/logbo", "dialog/enq",  "dialog/help", "dialog/code",
                                "dialog/tut1",  "dialog/tut2", "dialog/set"};

class Requests : public StateFixture {
protected:
    void SetUp() override {
        StateFixture::SetUp();
        for (const char* w : kWindows) addWindow(w);
        hub = makeHub();
        frames(1);  // the load frame: a new player
    }

    static void addWindow(const char* w) {
        Engine::addResource(w, [](Object& o) { o.add<WindowStandIn>(); });
    }
    static int windows() { return Engine::countPrefix("dialog/"); }
    static std::string str(const Main::Text& t) { return t.value_or("<null>"); }

    // Runs frames until the window state is `sta`; the frames it took.
    static int until(int sta, int limit = 60) {
        for (int i = 1; i <= limit; ++i) {
            frames(1);
            if (DialogState::sta == sta) return i;
        }
        ADD_FAILURE() << "window state never became " << sta;
        return -1;
    }
    static void open(const std::string& title) {
        Main::_title = title;
        until(2);
        ASSERT_EQ(str(Main::title), title);
    }

    Main* hub = nullptr;
};

TEST_F(Requests, EachTitleMakesItsWindowAtItsPlaceOnTheHubFrame) {
    Main::uclass = 21;  // a class-up message to show
    for (const auto& e : Dialog_catalogue::all()) {
        SCOPED_TRACE(e.title);
        Main::_title = e.title;
        frames(1);
        EXPECT_EQ(DialogState::sta, 1);
        EXPECT_EQ(str(Main::title), e.title);
        ASSERT_EQ(windows(), 1);
        Object* w = Engine::find(e.resource);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->pos.x, e.pos.x);
        EXPECT_EQ(w->pos.y, e.pos.y);
        EXPECT_EQ(w->pos.z, e.pos.z);
        EXPECT_EQ(w->rot, 0);
        if (e.text[0]) {
            EXPECT_EQ(str(Main::text1), e.text[0]);
        }
        EXPECT_FALSE(str(Main::text1).empty());
        EXPECT_EQ(str(Main::y), e.y);
        // Shut it (as a button does) and wait until it has gone.
        until(2);
        DialogState::sta = 3;
        until(0);
        frames(1);
        EXPECT_EQ(windows(), 0);
    }
}

TEST_F(Requests, AnOpenWindowIsClosedFirstAndTheNewOneOpensOnTheFirstHubFrameAfter) {
    open("もふもふ不可");
    Main::_title = "設定";
    frames(1);
    EXPECT_EQ(DialogState::sta, 3);
    EXPECT_EQ(str(Main::title), "もふもふ不可");  // still the old one while it shuts
    int closing = 0;
    while (DialogState::sta != 0 && closing < 60) {
        ASSERT_EQ(Engine::find("dialog/set"), nullptr) << "made while the old window was still there";
        frames(1);
        ++closing;
    }
    ASSERT_LT(closing, 60);
    EXPECT_EQ(windows(), 0);
    frames(1);
    EXPECT_EQ(DialogState::sta, 1);
    EXPECT_EQ(str(Main::title), "設定");
    EXPECT_NE(Engine::find("dialog/set"), nullptr);
    EXPECT_EQ(windows(), 1);
}

TEST_F(Requests, ARequestWhileAWindowIsOpeningIsLost) {
    Main::_title = "ようこそ！";
    frames(4);
    ASSERT_EQ(DialogState::sta, 1);
    Main::_title = "ヘルプ";
    EXPECT_EQ(until(2), 8);  // the opening carries on: 11 frames from the request in all
    EXPECT_EQ(str(Main::title), "ようこそ！");
    EXPECT_EQ(str(Main::_title), "");
    frames(30);
    EXPECT_EQ(DialogState::sta, 2);
    EXPECT_EQ(str(Main::title), "ようこそ！");
    EXPECT_EQ(Engine::find("dialog/help"), nullptr);
}

TEST_F(Requests, OfTwoRequestsBeforeTheHubFrameOnlyTheLaterIsShown) {
    Main::_title = "終了確認";
    Main::_title = "コモンクラス開放！";
    frames(1);
    EXPECT_EQ(str(Main::title), "コモンクラス開放！");
    until(2);
    DialogState::sta = 3;
    until(0);
    frames(30);
    EXPECT_EQ(DialogState::sta, 0);
    EXPECT_EQ(Engine::find("dialog/yn"), nullptr);
}

TEST_F(Requests, TheOpenTitleRequestedAgainStaysOpenAndComesBackAfterClosing) {
    open("レアクラス開放！");
    Main::_title = "レアクラス開放！";
    frames(20);
    EXPECT_EQ(DialogState::sta, 2);  // not closed by its own title
    DialogState::sta = 3;
    until(0);
    frames(1);
    EXPECT_EQ(DialogState::sta, 1);
    EXPECT_EQ(str(Main::title), "レアクラス開放！");
    // Once open again the slot is empty, so a second close is final.
    until(2);
    DialogState::sta = 3;
    until(0);
    frames(30);
    EXPECT_EQ(DialogState::sta, 0);
    EXPECT_EQ(windows(), 0);
}

TEST_F(Requests, TextsAnEntryDoesNotNameKeepTheirValuesText5AcrossAClose) {
    open("ログインボーナス");
    EXPECT_EQ(str(Main::text5), "５日目　パーリナーイ");
    DialogState::sta = 3;
    until(0);
    EXPECT_EQ(str(Main::text4), "");
    EXPECT_EQ(str(Main::text5), "５日目　パーリナーイ");
    Main::_title = "ランキング";
    frames(1);
    EXPECT_EQ(str(Main::text1), "これくと");
    EXPECT_EQ(str(Main::text2), "ばーさす");
    EXPECT_EQ(str(Main::text3), "");
    EXPECT_EQ(str(Main::text5), "５日目　パーリナーイ");
    EXPECT_EQ(str(Main::n), "");
}

TEST_F(Requests, GreetingsChooseATextAndMarkTheGreetingDone) {
    struct Case {
        const char* title;
        int logs, log;
    };
    const Case cases[] = {{"おはようございます", 1, 1}, {"おはようございます", 1, 3}, {"おはようございます", 1, 4},
                          {"おはようございます", 1, 5}, {"おつかれさまです", 2, 2},   {"おつかれさまです", 2, 4}};
    const auto& morning = Dialog_catalogue::morningTexts();
    const auto& back = Dialog_catalogue::welcomeBackTexts();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.title) + " day " + std::to_string(c.log));
        for (int round = 0; round < 5; ++round) {
            Main::logs = c.logs;
            Main::log = c.log;
            Main::_title = c.title;
            frames(1);
            ASSERT_EQ(DialogState::sta, 1);
            EXPECT_EQ(Main::logs, 0);
            const std::string t = str(Main::text1);
            if (std::string(c.title) == "おつかれさまです") {
                EXPECT_NE(std::find(back.begin(), back.end(), t), back.end()) << t;
            } else if (c.log == 4) {
                EXPECT_EQ(t, "いつも遊んで頂きありがとうございます。\n感謝を込めて本日は広告無しでお楽しみください。");
            } else if (c.log == 5) {
                EXPECT_EQ(t,
                          "いつもたくさん遊んで頂きありがとうございます。\n感謝を込めて本日は更にお楽しみ頂ける様、いつ"
                          "もより多めです。");
            } else {
                EXPECT_NE(std::find(morning.begin(), morning.end(), t), morning.end()) << t;
            }
            until(2);
            DialogState::sta = 3;
            until(0);
        }
    }
}

TEST_F(Requests, UnknownTitlesAreDroppedAndAMissingWindowLeavesTheRequestWaiting) {
    eng::Log::clear();
    Main::_title = "ないタイトル";
    frames(1);
    EXPECT_EQ(DialogState::sta, 0);
    EXPECT_EQ(str(Main::_title), "");
    EXPECT_EQ(windows(), 0);
    ASSERT_EQ(eng::Log::lines().size(), 1u);
    EXPECT_NE(eng::Log::lines()[0].find("ないタイトル"), std::string::npos);

    // A program without the window: nothing opens, nothing waits on it, said once.
    Engine::unregisterAll();
    Main::registerHub();
    hub = makeHub();
    eng::Log::clear();
    Main::logs = 1;
    Main::_title = "おはようございます";
    frames(10);
    EXPECT_EQ(DialogState::sta, 0);
    EXPECT_EQ(str(Main::title), "");
    EXPECT_EQ(str(Main::_title), "おはようございます");
    EXPECT_EQ(Main::logs, 1);  // not greeted yet
    EXPECT_EQ(eng::Log::lines().size(), 1u);
    // The window arrives: the waiting request is served.
    addWindow("dialog/y");
    frames(1);
    EXPECT_EQ(DialogState::sta, 1);
    EXPECT_EQ(str(Main::title), "おはようございます");
    EXPECT_EQ(Main::logs, 0);
}

TEST_F(Requests, AWindowLostWithItsSceneDoesNotBlockTheNextScene) {
    Engine::addScene("other", [] { Engine::create("hub", {})->name = "hub"; });
    open("ヘルプ");
    Engine::loadScene("other");
    frames(1);
    EXPECT_EQ(windows(), 0);
    EXPECT_EQ(DialogState::sta, 0);
    EXPECT_EQ(str(Main::title), "");
    Main::_title = "ヘルプ";
    frames(1);
    EXPECT_EQ(DialogState::sta, 1);
    EXPECT_EQ(windows(), 1);
}

}  // namespace
