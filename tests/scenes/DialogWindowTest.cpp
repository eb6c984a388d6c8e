// The dialog windows as the hub makes them: the zoom, the buttons and what they do, the ranking
// window, and every dialog's texts shown whole inside its window.
#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>

#include <cmath>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "ads/BASE.h"
#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Fonts.h"
#include "engine/FrameQueue.h"
#include "engine/SceneKit.h"
#include "engine/TextInput.h"
#include "engine/Toggle.h"
#include "scenes/DialogWindows.h"
#include "screens/Menu_mgr.h"
#include "screens/Store_page.h"
#include "screens/answer.h"
#include "screens/dialog.h"
#include "state/Dialog_catalogue.h"
#include "support/StateFixture.h"

using eng::Engine;
using eng::Object;
using eng::Store;

namespace {

// The tests drive the windows through shared static state: a title written to Main::_title asks
// the hub for a window, and dialog::sta tells how far it is. As the tests below read it, 0 is no
// window, 1 opening, 2 open and 3 shutting. Main::title holds the title of the window that is up,
// while Main::_title is only the request and is emptied once the window is fully open.
class DialogWindow : public StateFixture {
protected:
    // The screen is set before the hub is made, since touch() turns world positions into pixels of
    // that screen. The recorded sounds are cleared last, so the play counts in the tests start
    // from zero after the load frame.
    void SetUp() override {
        StateFixture::SetUp();
        eng::Camera::setScreen(540, 960);
        DialogWindows::registerAll();
        makeHub();
        frames(1);  // the load frame: a new player
        eng::Audio::plays.clear();
    }
    void TearDown() override {
        eng::Camera::reset();
        StateFixture::TearDown();
    }

    // A null text reads as "<null>", so a comparison with "" fails for null and passes only for a
    // text that was really emptied.
    static std::string str(const Main::Text& t) { return t.value_or("<null>"); }
    // A label's text without the line breaks the window put in.
    static std::string flat(const std::string& s) {
        std::string out;
        // Working byte by byte is enough for the Japanese texts: in UTF-8 no byte of a multi-byte
        // character equals a line break.
        for (char ch : s)
            if (ch != '\n') out += ch;
        return out;
    }
    // A window is known by its name starting with "dialog/". One already marked destroyed counts
    // as gone even while it is still in the engine's list.
    static Object* window() {
        for (Object* o : Engine::objects())
            if (!o->destroyed() && o->name.rfind("dialog/", 0) == 0) return o;
        return nullptr;
    }
    static dialog* win() {
        Object* o = window();
        return o ? o->get<dialog>() : nullptr;
    }
    // Looks up the parents of each object of that name until it meets the window, so an object
    // with the same name elsewhere in the scene is not taken for a part of it. Null when no window
    // is up.
    static Object* part(const std::string& name) {
        Object* w = window();
        if (!w) return nullptr;
        for (Object* c : Engine::objects())
            if (!c->destroyed() && c->name == name) {
                for (Object* p = c->parent(); p; p = p->parent())
                    if (p == w) return c;
            }
        return nullptr;
    }
    // A part without a label gives a text that names it rather than "", so a check for an empty
    // label cannot pass because the label is not there.
    static std::string shown(const std::string& name) {
        Object* o = part(name);
        return o && o->label ? o->label->text : "<no label " + name + ">";
    }
    // Frames until the window state is `sta`; the frames it took, -1 if never.
    static int until(int sta, int limit = 60) {
        // The frame runs before the state is read, so the result is at least 1 even if the state
        // already held on entry.
        for (int i = 1; i <= limit; ++i) {
            frames(1);
            if (dialog::sta == sta) return i;
        }
        return -1;
    }
    // The title is compared as well as the state, because state 2 alone could belong to another
    // window. The fatal assertions here end only this helper, not the test that called it.
    static void open(const std::string& title) {
        Main::_title = title;
        ASSERT_GT(until(2), 0) << title << " never opened";
        ASSERT_EQ(str(Main::title), title);
    }
    // A finger on the middle of a part's touch area.
    static void touch(const std::string& name) {
        // The tap goes in as a screen position, through the same input queue as a finger: the
        // centre of the touch area is taken from the part's own space to the world and then to
        // pixels. Press and release are both queued before the one frame runs.
        Object* o = part(name);
        ASSERT_TRUE(o && o->touch) << "no touchable " << name;
        eng::Vec2 px = eng::Camera::worldToScreen(o->toWorld(o->touch->center));
        Engine::queueInput({eng::InputEvent::Kind::Press, px.x, px.y, {}});
        Engine::queueInput({eng::InputEvent::Kind::Release, px.x, px.y, {}});
        frames(1);
    }
    // The event names no target, so the text reaches a field only if the window has given it the
    // focus. No test taps the field first.
    static void type(const std::string& text) {
        Engine::queueInput({eng::InputEvent::Kind::Text, 0, 0, text});
        frames(1);
    }
    static void closeWith(const std::string& button) {
        touch(button);
        ASSERT_GT(until(0), 0) << "the window did not close";
    }
};

// Counts the whole life of a window: one frame to make it, ten steps, one frame to reach state 2;
// then ten steps back and one frame to remove it. Both axes take ten steps, so a card hint that
// ends at 50 grows 5, 10, 15 and so on in height while its width grows by 10.
TEST_F(DialogWindow, ZoomsOpenInTenFramesAndShutInTenTutorialCardHintsAtHalfHeight) {
    struct Case {
        const char* title;
        int stepY, fullY;
    };
    for (Case c : {Case{"終了確認", 10, 100}, Case{"ようこそ！", 10, 100}, Case{"もふもふかーど説明①", 5, 50}}) {
        SCOPED_TRACE(c.title);
        Main::_title = c.title;
        frames(1);  // the hub makes the window at scale 0
        ASSERT_EQ(dialog::sta, 1);
        ASSERT_NE(win(), nullptr);
        EXPECT_EQ(win()->ScaleX(), 0);
        for (int k = 1; k <= 10; ++k) {
            frames(1);
            ASSERT_EQ(dialog::sta, 1) << "frame " << k;
            EXPECT_EQ(win()->ScaleX(), 10 * k);
            EXPECT_EQ(win()->ScaleY(), c.stepY * k);
        }
        EXPECT_EQ(str(Main::_title), c.title);  // still pending until open
        frames(1);
        EXPECT_EQ(dialog::sta, 2);
        EXPECT_EQ(win()->ScaleX(), 100);
        EXPECT_EQ(win()->ScaleY(), c.fullY);
        // ScaleX and ScaleY count in hundredths and the object's own scale is a fraction, so a
        // card hint at 50 stands at 0.5.
        EXPECT_FLOAT_EQ(window()->scale.y, c.fullY / 100.0f);
        EXPECT_EQ(str(Main::_title), "");
        EXPECT_FALSE(shown("Text1").empty());

        // Shutting is started by the state alone, without a button, so no button action or touch
        // frame gets into the count.
        dialog::sta = 3;
        for (int k = 1; k <= 10; ++k) {
            frames(1);
            ASSERT_NE(window(), nullptr) << "gone after " << k << " frames";
            EXPECT_EQ(win()->ScaleX(), 100 - 10 * k);
            EXPECT_EQ(win()->ScaleY(), c.fullY - c.stepY * k);
        }
        // After the tenth step the window still exists at scale 0. It takes this further frame to
        // remove it, set the state to 0 and empty its texts.
        frames(1);
        EXPECT_EQ(window(), nullptr);
        EXPECT_EQ(dialog::sta, 0);
        EXPECT_EQ(str(Main::title), "");
        EXPECT_EQ(str(Main::text1), "");
    }
}

// In a window the art is painted by workers: a window stays shut until its art is there, instead of
// opening on a panel not painted yet (which would hold the whole screen still), then zooms as ever.
TEST_F(DialogWindow, StaysShutUntilItsArtIsPaintedThenZoomsOpen) {
    std::mutex m;
    std::condition_variable cv;
    bool go = false;
    auto letGo = [&] {
        {
            // The flag changes under the mutex, so the worker cannot miss it between testing the
            // flag and going to sleep. The inner block ends the lock before the notification, so
            // the woken worker can take the mutex at once.
            std::lock_guard lock(m);
            go = true;
        }
        cv.notify_all();
    };
    // Whatever fails on the way, the worker is let go and stopped before the gate goes.
    struct Stop {
        std::function<void()> letGo;
        // Keeps the setting as it was before the test changes it. As a local declared after the
        // mutex and the condition variable, this object is destroyed before them, and it lets the
        // worker go first because one still waiting in the painter could not finish.
        bool settled = eng::FrameQueue::settled();
        ~Stop() {
            letGo();
            eng::Assets::stopWorkers();
            eng::FrameQueue::setSettled(settled);
        }
    } stop{letGo};
    // The painter blocks until the test opens the gate, which holds the panel's picture unpainted
    // for as long as the test wants. If the gate is already open, the wait returns at once.
    eng::Assets::addPictureLazy("dlg/panel_msg", [&] {
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return go; });
        return eng::Image(480, 410);
    });
    eng::Assets::startWorkers(1);
    eng::FrameQueue::setSettled(false);  // as in a window: a settled run never waits for art
    Main::_title = "終了確認";
    frames(1);
    ASSERT_NE(win(), nullptr);
    for (int k = 0; k < 5; ++k) {
        frames(1);
        EXPECT_EQ(win()->ScaleX(), 0) << "frame " << k;
    }
    letGo();
    int waited = 0;
    // Each round waits for the requested art and then gives the window one frame to notice it. The
    // limit of ten keeps a window that does not open from hanging the test; the check after the
    // loop then fails on a scale of 0.
    while (win()->ScaleX() == 0 && waited < 10) {
        eng::Assets::waitAsked();
        frames(1);
        ++waited;
    }
    EXPECT_EQ(win()->ScaleX(), 10) << "opens from its first step";
    EXPECT_TRUE(eng::Assets::readyFor(eng::SceneKit::picturesUnder(*window())));
    // The window already stands at 10, so nine more steps bring it to 100 and one more frame to
    // state 2: ten in all.
    EXPECT_EQ(until(2), 10);
}

// The tap falls in the frame after the window was made at scale 0, so there is no zoom to undo and
// the state goes from 1 to 0 within that single frame, without the ten shutting steps.
TEST_F(DialogWindow, AButtonOnTheFirstFrameShutsTheWindowAtOnce) {
    Main::_title = "もふもふ不可";
    frames(1);
    ASSERT_EQ(dialog::sta, 1);
    touch("button_y");
    EXPECT_EQ(dialog::sta, 0);
    EXPECT_EQ(window(), nullptr);
    EXPECT_EQ(eng::Audio::playCount("dlg/button"), 1);
    // The request was never emptied by an opening that did not end: the hub shows it again.
    EXPECT_EQ(str(Main::_title), "もふもふ不可");
}

TEST_F(DialogWindow, ASecondTapOfAButtonWhileTheWindowClosesDoesNothing) {
    open("更新");
    eng::Device::openedUrls.clear();
    // Each touch runs one frame, so the second tap lands while the window is still shrinking and
    // its button still exists. The page and the sound must still be counted once.
    touch("button_y");
    touch("button_y");
    ASSERT_GT(until(0), 0);
    EXPECT_EQ(eng::Device::openedUrls.size(), 1u);
    EXPECT_EQ(eng::Audio::playCount("dlg/button"), 1);
}

// The settings give the sound levels: a step a touch, never past silent or full, heard by the device
// at once, saved at once and read back by the next start (a damaged value kept in range).
TEST_F(DialogWindow, SettingsSetTheSoundLevelsAndTheNextStartKeepsThem) {
    std::vector<std::pair<int, int>> heard;
    // The callback records every pair of levels the device is given, music first. It refers to the
    // local list, so it is taken off again at the end of the test.
    eng::Audio::sink.volumes = [&](int m, int e) { heard.emplace_back(m, e); };
    open("設定");
    EXPECT_EQ(shown("vol_bgm"), "●●●●●");
    // Traced from full: music goes 5, 4, 3, while effects go 5, 4, 5 and stay at 5 on the last
    // touch. That gives the pair 3 and 5 and a music line of three filled dots.
    touch("vol_bgm_down");
    touch("vol_bgm_down");
    touch("vol_se_down");
    touch("vol_se_up");
    touch("vol_se_up");  // already full
    frames(1);
    EXPECT_EQ(eng::Audio::musicVolume, 3);
    EXPECT_EQ(eng::Audio::effectsVolume, 5);
    EXPECT_EQ(shown("vol_bgm"), "●●●○○");
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back(), std::make_pair(3, 5));
    EXPECT_EQ(Store::getInt(Main::kMusicVolumeKey), 3);
    // Four touches from level 3 give 2, 1, 0 and 0, one more than is needed to reach silence.
    for (int k = 0; k < 4; ++k) touch("vol_bgm_down");
    EXPECT_EQ(eng::Audio::musicVolume, 0) << "silent, not below";
    closeWith("button_y");

    // The next start, of a player past the first tutorial step (whose save is kept).
    Store::setInt("tutnum", 108);
    // The levels in memory are put back to full, so the 0 found after the load can only have come
    // from the store. The stored 99 for the effects must come back as the highest step.
    eng::Audio::setVolumes(eng::Audio::kVolumeSteps, eng::Audio::kVolumeSteps);
    Store::setInt(Main::kEffectsVolumeKey, 99);
    Main::load = true;
    frames(1);
    EXPECT_EQ(eng::Audio::musicVolume, 0);
    EXPECT_EQ(eng::Audio::effectsVolume, eng::Audio::kVolumeSteps);
    eng::Audio::sink.volumes = nullptr;
}

// Confirming only raises the quit request: the window stays open and makes no button sound. The
// flag is then lowered by hand, so that the check after cancel shows what cancel itself does.
TEST_F(DialogWindow, QuitConfirmQuitsAndLeavesTheWindowCancelOnlyCloses) {
    open("終了確認");
    touch("button_y");
    EXPECT_TRUE(eng::Device::quitRequested);
    EXPECT_EQ(dialog::sta, 2);
    EXPECT_EQ(eng::Audio::playCount("dlg/button"), 0);
    eng::Device::quitRequested = false;
    closeWith("button_n");
    EXPECT_FALSE(eng::Device::quitRequested);
    EXPECT_EQ(eng::Audio::playCount("dlg/button"), 1);
}

// Both titles lead to the same store page on confirm, and cancel on the update window opens
// nothing. The address is compared with Store_page::url() and also checked for its form, so a
// wrong value from that function does not pass merely by matching itself.
TEST_F(DialogWindow, UpdateAndErrorConfirmOpenTheStorePage) {
    for (const char* t : {"更新", "通信エラー"}) {
        SCOPED_TRACE(t);
        eng::Device::openedUrls.clear();
        open(t);
        closeWith("button_y");
        ASSERT_EQ(eng::Device::openedUrls.size(), 1u);
        const std::string& url = eng::Device::openedUrls[0];
        EXPECT_EQ(url, Store_page::url());
        EXPECT_EQ(url.rfind("https://", 0), 0u);
        EXPECT_NE(url.find("/store/apps/details?id="), std::string::npos);
        Main::_title = "";
    }
    eng::Device::openedUrls.clear();
    open("更新");
    closeWith("button_n");
    EXPECT_TRUE(eng::Device::openedUrls.empty());
}

// The gift depends on the name held before the rename and on gift[0] still being 0. In the first
// case the old name holds the phrase, so creatures 11 to 15 go from 2 to 3, gift[0] becomes 1 and
// gift0_s is raised.
TEST_F(DialogWindow, RenameGiftComesOnceToANameThatAlreadyHeldThePhrase) {
    struct Case {
        const char* before;
        int gift0;
        const char* typed;
        const char* after;
        bool gift;
    };
    const Case cases[] = {
        {"ぽこたん大好き", 0, "みけ", "みけ", true},
        {"みけ", 0, "ぽこたん", "ぽこたん", false},  // the new name is not what counts
        {"ぽこたん", 1, "たま", "たま", false},      // already given
        {"ぽこたん", 0, "", "ぽこたん", false},      // an empty input keeps the name, and no gift
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " -> " + c.typed);
        Main::myname = c.before;
        Main::gift[0] = c.gift0;
        Main::gift0_s = Main::name_s = false;
        for (int k = 11; k <= 15; ++k) Main::neko_have[k] = 2;
        // The neighbours of the gift's range get the same count, so a loop that runs one too far
        // at either end shows up as a 3 here.
        Main::neko_have[10] = Main::neko_have[16] = 2;
        open("お名前変更");
        Object* in = part("input");
        ASSERT_TRUE(in);
        EXPECT_EQ(Engine::focusedInput(), in->get<eng::TextInput>()) << "typing starts at once";
        if (*c.typed) type(c.typed);
        frames(1);
        EXPECT_EQ(str(Main::_myname), c.typed);
        closeWith("button_y");
        EXPECT_EQ(str(Main::myname), c.after);
        EXPECT_EQ(Main::name_s, *c.typed != 0);
        EXPECT_EQ(Main::gift[0], c.gift ? 1 : c.gift0);
        EXPECT_EQ(Main::gift0_s, c.gift);
        for (int k = 11; k <= 15; ++k) EXPECT_EQ(Main::neko_have[k], c.gift ? 3 : 2) << k;
        EXPECT_EQ(Main::neko_have[10], 2);
        EXPECT_EQ(Main::neko_have[16], 2);
    }
    // Once given, a later rename from a name with the phrase gives nothing more.
    Main::myname = "ぽこたん";
    Main::gift[0] = 0;
    for (int k = 11; k <= 15; ++k) Main::neko_have[k] = 0;
    // The first round starts from a name with the phrase and brings each creature from 0 to 1. The
    // second starts from a name that still holds it, but gift[0] is 1 by then, so the counts stay
    // at 1.
    for (const char* typed : {"ぽこたんだよ", "ぽこたんです"}) {
        open("お名前変更");
        type(typed);
        closeWith("button_y");
        Main::_title = "";
    }
    EXPECT_EQ(str(Main::myname), "ぽこたんです");
    EXPECT_EQ(Main::gift[0], 1);
    for (int k = 11; k <= 15; ++k) EXPECT_EQ(Main::neko_have[k], 1) << k;
}

// Twenty characters are typed and the first sixteen stay. The limit counts characters, not bytes:
// the sixteen kept here take 48 bytes in UTF-8.
TEST_F(DialogWindow, NameInputHoldsSixteenCharactersAndCancelKeepsTheName) {
    Main::myname = "もとのなまえ";
    Main::name_s = false;
    open("お名前変更");
    type("あいうえおかきくけこさしすせそたちつてと");
    frames(1);
    EXPECT_EQ(str(Main::_myname), "あいうえおかきくけこさしすせそた");
    EXPECT_EQ(shown("input"), "あいうえおかきくけこさしすせそた");
    closeWith("button_n");
    EXPECT_EQ(str(Main::myname), "もとのなまえ");
    EXPECT_FALSE(Main::name_s);
}

// The tapped answer lives in answer::ans and reaches Main::ans only on confirm, which also raises
// ans_s. So tapping 3 and cancelling leaves the 2 confirmed earlier.
TEST_F(DialogWindow, SurveyConfirmStoresTheTappedAnswerCancelStoresNothing) {
    open("アンケート");
    touch("answer2");
    EXPECT_EQ(answer::ans, 2);
    closeWith("button_y");
    EXPECT_EQ(Main::ans, 2);
    EXPECT_TRUE(Main::ans_s);

    Main::ans_s = false;
    Main::_title = "";
    open("アンケート");
    // The answer confirmed before shows as chosen.
    EXPECT_TRUE(part("answer2")->get<eng::Toggle>()->on);
    EXPECT_FALSE(part("answer1")->get<eng::Toggle>()->on);
    touch("answer3");
    EXPECT_EQ(answer::ans, 3);
    EXPECT_FALSE(part("answer2")->get<eng::Toggle>()->on);
    closeWith("button_n");
    EXPECT_EQ(Main::ans, 2);
    EXPECT_FALSE(Main::ans_s);
}

TEST_F(DialogWindow, HelpItemsAskForTheirExplanationWhoseButtonAsksForHelpAgain) {
    struct Case {
        const char* item;
        const char* title;
    };
    for (Case c : {Case{"Text2", "もふもふかーど説明"}, Case{"Text3", "これくとも～ど説明"},
                   Case{"Text4", "ばーさすも～ど説明"}}) {
        SCOPED_TRACE(c.item);
        open("ヘルプ");
        touch(c.item);
        EXPECT_EQ(str(Main::_title), c.title);
        // This wait spans one window shutting and the next one opening, hence a limit above the
        // usual 60. The title is checked afterwards because the state alone does not tell the two
        // windows apart.
        ASSERT_GT(until(2, 80), 0);
        EXPECT_EQ(str(Main::title), c.title);
        EXPECT_NE(Engine::find("dialog/y"), nullptr);
        touch("button_y");
        EXPECT_EQ(str(Main::_title), "ヘルプ");
        ASSERT_GT(until(2, 80), 0);
        EXPECT_EQ(str(Main::title), "ヘルプ");
        closeWith("button_y");
        Main::_title = "";
    }
}

TEST_F(DialogWindow, CodeButtonReplacesTheNameWindowWithTheCodeEntry) {
    open("お名前変更");
    touch("code");
    EXPECT_EQ(str(Main::_title), "コード入力");
    ASSERT_GT(until(2, 80), 0);
    EXPECT_EQ(str(Main::title), "コード入力");
    // part() searches the window that is up now, so this is the code window's own field and not
    // the one of the name window it replaced.
    EXPECT_EQ(Engine::focusedInput(), part("input")->get<eng::TextInput>());
    type("ABC123");
    closeWith("button_y");
    EXPECT_EQ(str(Main::_myname), "");  // the code is not a name
}

TEST_F(DialogWindow, BannerWantedAgainAfterACloseExceptOnLoginDayFour) {
    for (int day = 1; day <= 5; ++day) {
        SCOPED_TRACE("day " + std::to_string(day));
        Main::log = day;
        // Raised before the window opens, so the false read while it is open must come from the
        // window. After the close the flag is true again on days 1, 2, 3 and 5 and stays false on
        // day 4.
        BASE::banner_show = true;
        open("もふもふ不可");
        frames(1);
        EXPECT_FALSE(BASE::banner_show) << "no banner while a window is open";
        closeWith("button_y");
        EXPECT_EQ(BASE::banner_show, day != 4);
        Main::_title = "";
    }
}

TEST_F(DialogWindow, LoginWindowGreysEveryDayButToday) {
    Main::log = 3;
    open("ログインボーナス");
    const eng::Color grey{0.6f, 0.6f, 0.6f, 1};
    for (int d = 1; d <= 5; ++d) {
        SCOPED_TRACE(d);
        Object* o = part("Text" + std::to_string(d));
        ASSERT_TRUE(o);
        EXPECT_EQ(o->label->color == grey, d != 3);
    }
    EXPECT_EQ(shown("Text3"), "３日目　遊んでくれて嬉しいの");
}

TEST_F(DialogWindow, Text5OutlivesTheWindowAndShowsInTheNextWhileOpening) {
    Main::log = 1;
    open("ログインボーナス");
    closeWith("button_y");
    EXPECT_EQ(str(Main::text5), "５日目　パーリナーイ");
    EXPECT_EQ(str(Main::text4), "");
    Main::_title = "";
    // The ranking request sets no text5: its window shows the old one until the ranking takes over.
    Menu_mgr::mode = 1;
    // With no points in mode 1 the ranking window has only a note to show, and once it takes over
    // its labels the leftover in Text5 is cleared.
    Main::user_point[0] = 0;
    Main::_title = "ランキング";
    frames(2);
    ASSERT_EQ(dialog::sta, 1);
    EXPECT_EQ(flat(shown("Text5")), "５日目　パーリナーイ");
    until(2);
    frames(1);
    EXPECT_EQ(shown("Text5"), "");
}

class RankingWindow : public DialogWindow {
protected:
    // The points are written after the 101 frames, because the flush within them would set them
    // back to 0. user_point is indexed by mode minus one, so mode 1 has 25 points and mode 2 has
    // none.
    void SetUp() override {
        DialogWindow::SetUp();
        frames(101);  // a new player's first flush starts the week at 0 points
        Menu_mgr::mode = 1;
        Main::user_point[0] = 25;
        Main::user_point[1] = 0;
        for (int i = 0; i < 5; ++i) Main::rank[i] = Main::rank_p[i] = 0;
        Main::rank_n[1] = "あ";
        Main::rank_n[2] = "い";
        Main::rank_n[3] = "う";
    }
};

// Index 4 of rank and rank_p is last week, the lower indices are this week's rows. Rows appear
// only if rank[3] is set and the mode has points: the second case has rank[3] at 9 but no points,
// so it shows the note and no rows. Last week is judged apart from this by rank_p[4]: positive
// shows it, -1 says there is no history, 0 leaves it blank.
TEST_F(RankingWindow, StatusAndLastWeekByWhatTheFetchLeft) {
    struct Case {
        const char* what;
        int mode, rank3, rankp4, rank4;
        const char* text4;
        const char* name4;
        const char* rank1;
        const char* score1;
        const char* last3;
        const char* last4;
        const char* last5;
    };
    const Case cases[] = {
        {"rows in", 1, 9, 31, 12, "", "", "7位", "58 P", "先週", "12位", "31 P"},
        {"no points in this mode", 2, 9, 31, 12, "", "ゲームを楽しんでから再度お越しください", "", "", "先週", "12位",
         "31 P"},
        {"fetch failed, last week settled", 1, 0, -1, 0, "取得失敗",
         "ランキングが生成出来ませんでした\n誠にごめんあそばせ。", "", "", "", "履歴なっしんぐ", ""},
        {"fetch failed, last week not known yet", 1, 0, 0, 0, "取得失敗", "取得中", "", "", "", "", ""},
        {"still fetching", 1, 0, 0, 0, "", "取得中", "", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Menu_mgr::mode = c.mode;
        Main::user_point[0] = 25;
        Main::user_point[1] = 0;
        Main::limit_r = 0;
        Main::rank[1] = 7;
        Main::rank_p[1] = 58;
        Main::rank[3] = c.rank3;
        Main::rank_p[4] = c.rankp4;
        Main::rank[4] = c.rank4;
        open("ランキング");
        // Here Main::text4 carries the outcome of the fetch and is not the text of the label
        // Text4, which shows last week's rank. The next frame turns it into the note in name4.
        Main::text4 = c.text4;  // what the fetch leaves
        frames(1);
        EXPECT_EQ(shown("name4"), c.name4);
        EXPECT_EQ(shown("rank1"), c.rank1);
        EXPECT_EQ(shown("score1"), c.score1);
        EXPECT_EQ(shown("name1"), *c.rank1 ? "あ" : "");
        EXPECT_EQ(shown("Text3"), c.last3);
        EXPECT_EQ(shown("Text4"), c.last4);
        EXPECT_EQ(shown("Text5"), c.last5);
        const eng::Color black{0, 0, 0, 1}, grey{0.6f, 0.6f, 0.6f, 1};
        EXPECT_EQ(part("Text1")->label->color, c.mode == 1 ? black : grey);
        EXPECT_EQ(part("Text2")->label->color, c.mode == 2 ? black : grey);
        closeWith("button_y");
        Main::_title = "";
    }
}

TEST_F(RankingWindow, WaitingLineCyclesNineTextsEvery91FramesFromTheStartInEachWindow) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        open("ランキング");
        std::vector<std::string> seen;
        for (int f = 1; f <= 182; ++f) {
            frames(1);
            seen.push_back(shown("name4"));
        }
        // The frame the window opened on does not count; the k-th frame after it counts k, and 91
        // starts the cycle again at 0.
        auto expected = [](int k) {
            // One dot is added every ten frames: k = 10 gives 9 / 10 = 0 dots, k = 11 gives 1 and
            // k = 90 gives 89 / 10 = 8. At k = 91 the count is 0 again, with no dots. The list
            // starts at index 0, so frame k is seen[k - 1].
            int count = k % 91;
            return "取得中" + std::string(count == 0 ? 0 : (count - 1) / 10, '.');
        };
        for (int k = 1; k <= 182; ++k) ASSERT_EQ(seen[k - 1], expected(k)) << "open frame " << k;
        EXPECT_EQ(seen[9], "取得中");
        EXPECT_EQ(seen[10], "取得中.");
        EXPECT_EQ(seen[89], "取得中........");
        EXPECT_EQ(seen[90], "取得中");
        closeWith("button_y");
        Main::_title = "";
    }
}

// The switch clears the ranks and points of all five places and sets limit_r, but leaves the
// names, so a row is hidden by its zero rank and not by an empty name. Mode 2 is given 10 points
// here; without them name4 would show the note for a player with no points instead of the waiting
// line.
TEST_F(RankingWindow, TabSwitchesTheModeAndStartsTheFetchAgain) {
    Main::rank[3] = 9;
    Main::rank_p[3] = 40;
    Main::user_point[1] = 10;
    open("ランキング");
    frames(1);
    EXPECT_EQ(shown("rank3"), "9位");
    touch("Text2");
    EXPECT_EQ(Menu_mgr::mode, 2);
    EXPECT_EQ(Main::limit_r, 1);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Main::rank[i], 0);
        EXPECT_EQ(Main::rank_p[i], 0);
    }
    EXPECT_EQ(str(Main::rank_n[3]), "う");
    EXPECT_EQ(shown("rank3"), "");
    EXPECT_EQ(shown("name4"), "取得中");
    EXPECT_EQ(part("Text2")->label->color, (eng::Color{0, 0, 0, 1}));
    touch("Text1");
    EXPECT_EQ(Menu_mgr::mode, 1);
}

// Every dialog's texts, measured with the game's font at a phone's 540 pixels across: each is shown
// whole (nothing dropped by the line breaking) and every line stays inside its window, and a caption
// inside its button.
TEST_F(DialogWindow, EveryCatalogueTextShownWholeInsideItsWindow) {
    const std::string font = eng::Fonts::japanese();
    if (!eng::Fonts::problem(font).empty()) GTEST_SKIP() << eng::Fonts::problem(font);
    ASSERT_EQ(TTF_Init(), 0);
    std::map<int, TTF_Font*> fonts;
    auto widthPx = [&](const std::string& line, int px) {
        TTF_Font*& f = fonts[px];
        // The entry is a reference into the map, so each pixel size opens its font once and later
        // calls reuse it.
        if (!f) f = TTF_OpenFont(font.c_str(), px);
        int w = 0, h = 0;
        if (f && !line.empty()) TTF_SizeUTF8(f, line.c_str(), &w, &h);
        return w;
    };
    auto flat = [](std::string s) {
        std::string out;
        for (char ch : s)
            if (ch != '\n') out += ch;
        return out;
    };
    const float ppu = eng::Camera::pixelsPerUnit();
    Main::uclass = 600;
    Main::myname = "ぽこたん";
    for (const Dialog_catalogue::Entry& e : Dialog_catalogue::all()) {
        // The rank-up dialog is shown once for each of the seven classes in the table; every other
        // dialog runs once, with the first of them.
        for (int variant = 0; variant < (e.kind == Dialog_catalogue::Kind::RankUp ? 7 : 1); ++variant) {
            static const int kClasses[] = {11, 21, 51, 101, 201, 501, 1001};
            Main::uclass = kClasses[variant];
            Main::log = e.kind == Dialog_catalogue::Kind::Morning ? 5 : 2;
            SCOPED_TRACE(std::string(e.title) + " class " + std::to_string(Main::uclass));
            Main::_title = e.title;
            // Look at the last opening frame: every label is filled then, the ranking not yet cleared.
            int guard = 0;
            while (!(dialog::sta == 1 && win() && win()->ScaleX() == 100) && guard++ < 80) frames(1);
            frames(1);
            ASSERT_EQ(dialog::sta, 2);
            Object* w = window();
            Object* panel = part("panel");
            ASSERT_TRUE(w && panel);
            eng::Vec2 pc = panel->worldPos();
            // The height takes in the scale of the window, since card hints open at half height: a
            // panel 400 high with a scale of its own of 1 has a half height of 100 there. The
            // width needs no such factor, as the windows open to full width.
            eng::Vec2 half{panel->sprite->size.x * 0.5f, panel->sprite->size.y * 0.5f * (w->scale.y * panel->scale.y)};

            std::string all;
            for (Object* o : Engine::objects()) {
                if (o->destroyed() || !o->label || o->label->text.empty() || !o->activeInHierarchy()) continue;
                bool inside = false;
                for (Object* p = o->parent(); p; p = p->parent()) inside |= p == w;
                if (!inside) continue;
                SCOPED_TRACE(o->name + ": " + o->label->text);
                // The bar marks where each label starts. The search further down looks for the bar
                // plus the text, so a label that lost its beginning does not match.
                all += "|" + flat(o->label->text);
                const eng::Label& l = *o->label;
                // Label sizes are in world units and fonts open at whole pixels, so the size is
                // converted and rounded here. Measured widths are divided by the same factor to
                // get back to world units.
                int px = static_cast<int>(std::lround(l.size * ppu));
                EXPECT_GE(px, 14) << "too small to read";
                float widest = 0;
                int lines = 0;
                std::size_t from = 0;
                // Measures line by line and keeps the widest. A text with one break makes two
                // rounds, the second ending the loop because no further break is found.
                while (true) {
                    std::size_t nl = l.text.find('\n', from);
                    widest = std::max(widest,
                                      widthPx(l.text.substr(from, nl == std::string::npos ? nl : nl - from), px) / ppu);
                    ++lines;
                    if (nl == std::string::npos) break;
                    from = nl + 1;
                }
                float height = lines * static_cast<float>(px) / ppu;
                eng::Vec2 at = o->worldPos();
                // The object's position is the left edge, the right edge or the middle of the
                // text, depending on its alignment. A centred text 300 wide at x = 0 therefore
                // runs from -150 to 150.
                float left = l.align == eng::HAlign::Left    ? at.x
                             : l.align == eng::HAlign::Right ? at.x - widest
                                                             : at.x - widest / 2;
                // A caption must stay on its own button; other texts in the window's panel.
                eng::Vec2 c = o->sprite ? at : pc;
                // A caption keeps 20 units clear at each side of its button, so on a button 200
                // wide it may reach 80 either way from the middle. Other texts keep 30 clear at
                // the sides of the panel and 10 at its top and bottom.
                eng::Vec2 h = o->sprite ? eng::Vec2{o->sprite->size.x * 0.5f - 20, o->sprite->size.y * 0.5f}
                                        : eng::Vec2{half.x - 30, half.y - 10};
                EXPECT_GE(left, c.x - h.x);
                EXPECT_LE(left + widest, c.x + h.x);
                EXPECT_LE(at.y + height / 2, c.y + h.y);
                EXPECT_GE(at.y - height / 2, c.y - h.y);
            }
            for (const Main::Text* t : {&Main::title, &Main::text1, &Main::text2, &Main::text3, &Main::text4,
                                        &Main::text5, &Main::y, &Main::n}) {
                std::string s = flat(t->value_or(""));
                // The ranking window puts its own texts in its labels, so it is left out of this
                // comparison. Its labels still went through the size and position checks above.
                if (s.empty() || std::string(e.resource) == "dialog/rank") continue;
                // text4 and text5 of a window without those labels are left over from earlier dialogs.
                if ((t == &Main::text4 && !win()->text4) || (t == &Main::text5 && !win()->text5)) continue;
                if ((t == &Main::text2 && !win()->text2) || (t == &Main::text3 && !win()->text3)) continue;
                if (t == &Main::n && !win()->n) continue;
                EXPECT_NE(all.find("|" + s), std::string::npos) << "not shown whole: " << s;
            }
            // Shut by the state rather than by a button, so going through the catalogue does not
            // set off what the buttons do, such as quitting or opening the store page.
            dialog::sta = 3;
            ASSERT_GT(until(0), 0);
            Main::_title = "";
        }
    }
    // The fonts are closed before TTF_Quit, since they must not be used once the library is shut
    // down.
    for (auto& [px, f] : fonts)
        if (f) TTF_CloseFont(f);
    TTF_Quit();
}

// Every fixed text of the dialog windows (the tutorial's included), laid out in its own box as a
// phone's 540 pixels show it: no line break falls inside a word. The words are those read in the
// laid-out texts where a break came near them; each appears in the texts, so none is checked for
// nothing.
TEST_F(DialogWindow, EveryCatalogueTextBreaksBetweenWords) {
    // The last check of the test fails for a word that no text holds, so rewording a dialog may
    // mean changing this list as well.
    const char* const kWords[] = {
        "ありがとうございます",
        "お時間",
        "お楽しみ",
        "楽しみ",
        "ございます",
        "ください",
        "お好き",
        "お願い",
        "お待ち",
        "お越し",
        "お好み",
        "ご意見",
        "ご用意",
        "ご指摘",
        "ご立派",
        "生き物",
        "もふもふ",
        "プレイヤー",
        "繰り広げ",
        "敷き詰め",
        "ばーさすも～ど",
        "これくとも～ど",
        "タップ",
        "ポイント",
        "ランキング",
        "頂き",
        "頂ければ",
        "頂けると",
        "遊んで",
        "申し訳",
        "分かり難く",
        "選んで",
        "隠して",
        "想像",
        "予想",
        "集めて",
        "単純明快",
        "臨場感",
        "溢れる",
        "宜しい",
        "上達",
        "評価",
        "見直す",
        "辿り着いた",
        "選択",
        "取得",
        "出来ますよ",
        "確認",
        "解放",
        "開放",
        "レアリティ",
        "ボーナス",
        "スーパーレアクラス",
        "しまし",
        "ましょう",
        "ですよ",
        "です",
        "ます",
        "ません",
        "しました",
        "できます",
        "進呈",
        "存分",
        "幸い",
        "期待",
        "裏切",
        "誠に",
        "事前予約",
        "鬼畜仕様",
        "獲得",
        "媚び",
        "辛辣",
        "ごめんあそばせ",
        "生成",
        "柔軟",
        "対応",
        "もふもふの極み",
        "張り切って",
        "参りましょう",
        "可愛い",
        "癒され",
        "リアルタイム",
        "月曜日",
        "日曜日",
    };
    struct Laid {
        std::string where, lines;
    };
    std::vector<Laid> laid;
    // Copies the texts with their line breaks while the window is up. The words are checked only
    // after all the windows have been shut and their labels are gone.
    auto collect = [&](const std::string& where) {
        Object* w = window();
        for (Object* o : Engine::objects()) {
            if (o->destroyed() || !o->label || o->label->text.empty() || !o->activeInHierarchy()) continue;
            bool inside = false;
            for (Object* p = o->parent(); p; p = p->parent()) inside |= p == w;
            if (inside) laid.push_back({where + " " + o->name, o->label->text});
        }
    };
    for (const Dialog_catalogue::Entry& e : Dialog_catalogue::all()) {
        const bool rankUp = e.kind == Dialog_catalogue::Kind::RankUp, morning = e.kind == Dialog_catalogue::Kind::Morning;
        // The morning dialog runs twice, with Main::log at 4 and then 5, and the first of these
        // rounds also lays out all the morning greetings. The rank-up dialog again runs once per
        // class.
        for (int variant = 0; variant < (rankUp ? 7 : morning ? 2 : 1); ++variant) {
            static const int kClasses[] = {11, 21, 51, 101, 201, 501, 1001};
            Main::uclass = kClasses[variant];
            Main::log = morning ? 4 + variant : 2;
            Main::_title = e.title;
            int guard = 0;
            while (!(dialog::sta == 1 && win() && win()->ScaleX() == 100) && guard++ < 80) frames(1);
            frames(1);
            ASSERT_EQ(dialog::sta, 2) << e.title;
            collect(e.title);
            // The drawn greetings, each in the box the window gives them.
            const std::vector<const char*>* drawn = morning && variant == 0 ? &Dialog_catalogue::morningTexts()
                                                    : e.kind == Dialog_catalogue::Kind::WelcomeBack
                                                        ? &Dialog_catalogue::welcomeBackTexts()
                                                        : nullptr;
            if (drawn)
                for (const char* t : *drawn) {
                    // Puts each greeting into the label of the window that is open, so it is
                    // broken for that label's real box, and reads the result back.
                    dialog::show(win()->text1, t);
                    laid.push_back({std::string(e.title) + " text1", win()->text1.o->label->text});
                }
            // The ranking window's own notes, in the box that shows them.
            if (std::string(e.title) == "ランキング")
                for (const char* t : {"ゲームを楽しんでから再度お越しください",
                                      "ランキングが生成出来ませんでした\n誠にごめんあそばせ。"}) {
                    dialog::show(win()->name4, t);
                    laid.push_back({"ランキング name4", win()->name4.o->label->text});
                }
            dialog::sta = 3;
            ASSERT_GT(until(0), 0);
            Main::_title = "";
        }
    }
    std::string all;
    std::size_t breaks = 0;
    for (const Laid& l : laid) {
        SCOPED_TRACE(l.where + ": " + l.lines);
        // Where each line break falls in the text without them, paragraphs kept.
        std::string flatText;
        // Each break is kept as a byte offset into the text without breaks: "ab", a break and "cd"
        // give "abcd" with a break at 2.
        std::vector<std::size_t> at;
        for (char ch : l.lines)
            if (ch == '\n')
                at.push_back(flatText.size());
            else
                flatText += ch;
        breaks += at.size();
        all += flatText;
        // Looks at every place the word occurs. A break right before or right after it is allowed,
        // one strictly between is not: a 9-byte word found at offset 6 allows breaks at 6 and 15
        // and fails for 7 to 14.
        for (const char* word : kWords)
            for (std::size_t from = flatText.find(word); from != std::string::npos; from = flatText.find(word, from + 1))
                for (std::size_t b : at)
                    EXPECT_FALSE(b > from && b < from + std::strlen(word)) << "breaks inside " << word;
    }
    // If the labels came back without line breaks, the word checks would pass with nothing to look
    // at, so a minimum number of breaks is required.
    EXPECT_GT(breaks, 60u) << "the texts were laid out in lines";
    for (const char* word : kWords) EXPECT_NE(all.find(word), std::string::npos) << word << " is in no text";
}

}  // namespace
