// Both adapters over our test networks: loads, shows, every event's state, the hand-over to the
// secondary network, the failure paths, the adverts on the screen and their touches.
#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "ads/AdFixture.h"
#include "ads/AdTestArt.h"
#include "ads/AdTestUnit.h"
#include "ads/AdTestView.h"
#include "ads/AdnetClient.h"
#include "engine/Assets.h"
#include "engine/Camera.h"
#include "engine/FrameQueue.h"
#include "engine/InputEvent.h"
#include "engine/Store.h"

using eng::Engine;
using eng::Store;

namespace {

class AdNetwork : public AdFixture {
protected:
    void SetUp() override {
        AdFixture::SetUp();
        AdTest::load_frames = 3;
        AdTest::video_frames = 20;
    }
    // A press and release at the centre of the object's touch area, routed like a finger.
    static void tap(const std::string& name) {
        eng::Object* o = Engine::find(name);
        ASSERT_TRUE(o && o->touch) << name;
        eng::Vec2 s = eng::Camera::worldToScreen(o->toWorld(o->touch->center));
        Engine::queueInput(eng::InputEvent{eng::InputEvent::Kind::Press, s.x, s.y, {}});
        Engine::queueInput(eng::InputEvent{eng::InputEvent::Kind::Release, s.x, s.y, {}});
        frames(1);
    }
    static void tapAt(float wx, float wy) {
        eng::Vec2 s = eng::Camera::worldToScreen({wx, wy});
        Engine::queueInput(eng::InputEvent{eng::InputEvent::Kind::Press, s.x, s.y, {}});
        Engine::queueInput(eng::InputEvent{eng::InputEvent::Kind::Release, s.x, s.y, {}});
        frames(1);
    }
    static bool ready() { return BASE::inter == 2 && BASE::reword == 2 && BASE::banner_adnet_sta == 3; }
};

TEST_F(AdNetwork, BothLiveEverythingLoadsAndNothingShowsUnasked) {
    makeBase();
    frames(1);
    EXPECT_EQ(BASE::inter, 1);
    EXPECT_EQ(BASE::reword, 1);
    EXPECT_EQ(BASE::banner_adnet_sta, 3) << "a new banner is hidden in the frame it was requested";
    auto* adnet = Engine::find("BASE")->get<BASE_adnet>();
    ASSERT_TRUE(adnet->interstitial && adnet->bannerView && adnet->rewardedAd);
    EXPECT_FALSE(adnet->interstitial->loaded());
    // Three frames of loading, then the reports arrive at the start of the next frame.
    frames(3);
    EXPECT_EQ(BASE::inter, 1);
    frames(1);
    EXPECT_TRUE(ready());
    frames(30);
    EXPECT_TRUE(ready());
    EXPECT_EQ(count("ad_"), 0) << "nothing on the screen";
}

// An interstitial through its whole life: the primary one opens and starts its period, after which
// the secondary network serves; requests in the states that are not ready are dropped.
TEST_F(AdNetwork, InterstitialLifeFromPrimaryToSecondary) {
    makeBase();
    frames(1);
    BASE::inter_show = true;  // while loading (1): dropped
    frames(1);
    EXPECT_FALSE(BASE::inter_show);
    ASSERT_TRUE(until([] { return BASE::inter == 2; }));
    BASE::inter_show = true;
    frames(1);
    EXPECT_EQ(BASE::inter, 4) << "requested (3) and shown by the adapter in the same frame";
    EXPECT_EQ(count("ad_inter"), 2) << "the advert and its close button";
    BASE::inter_show = true;  // while showing (4): dropped
    frames(1);
    // The "opening" report: 5 and the period, applied by the base in the same frame.
    EXPECT_EQ(Store::getString("inter_adnet_t"), "2026/12/23 06:00:00");
    EXPECT_EQ(BASE::inter, 11) << "5, then 10 from the period, then the secondary network's load";
    BASE::inter_show = true;  // while the secondary loads (11): dropped
    frames(1);
    EXPECT_EQ(BASE::inter, 11);
    ASSERT_TRUE(until([] { return BASE::inter == 12; }));
    tap("ad_inter_close");
    EXPECT_EQ(count("ad_inter"), 0) << "closed at once";
    BASE::inter_show = true;
    frames(1);
    EXPECT_EQ(BASE::inter, 14);
    EXPECT_EQ(count("ad_inter_close"), 1);
    frames(1);
    EXPECT_EQ(BASE::inter, 15);
    tap("ad_inter_close");
    EXPECT_EQ(count("ad_inter"), 0);
    // Shown once: nothing follows in this process unless a period sets 10 again.
    frames(20);
    EXPECT_EQ(BASE::inter, 15);
    BASE::reword_s = true;  // a period start runs CheckAd again: the interstitial period still runs
    frames(1);
    EXPECT_EQ(BASE::inter, 11);
}

// In a window the art is painted by workers: an advert whose art is not there yet is up (it takes the
// touches) but hidden, and its close button does nothing, until the art comes; then it shows.
TEST_F(AdNetwork, InterstitialShowsOnceItsArtIsPainted) {
    std::mutex m;
    std::condition_variable cv;
    bool go = false;
    auto letGo = [&] {
        {
            std::lock_guard lock(m);
            go = true;
        }
        cv.notify_all();
    };
    struct Stop {
        std::function<void()> letGo;
        bool settled = eng::FrameQueue::settled();
        ~Stop() {
            letGo();
            eng::Assets::stopWorkers();
            eng::FrameQueue::setSettled(settled);
        }
    } stop{letGo};
    AdTestArt::registerAll();
    for (int c = 0; c < AdTest::kCreatives; ++c)
        eng::Assets::addPictureLazy("ad/hero" + std::to_string(c), [&] {
            std::unique_lock lock(m);
            cv.wait(lock, [&] { return go; });
            return eng::Image(400, 400);
        });
    makeBase();
    ASSERT_TRUE(until([] { return BASE::inter == 2; }));
    eng::Assets::startWorkers(1);
    eng::FrameQueue::setSettled(false);  // as in a window: a settled run never waits for art
    BASE::inter_show = true;
    frames(1);
    ASSERT_EQ(count("ad_inter"), 2);
    eng::Object* ad = Engine::find("ad_inter");
    EXPECT_FALSE(ad->sprite->visible);
    EXPECT_FALSE(Engine::find("adv_title")->label->visible);
    tap("ad_inter_close");
    EXPECT_EQ(count("ad_inter"), 2) << "nothing to press yet";
    letGo();
    ASSERT_TRUE(until(
        [&] {
            eng::Assets::waitAsked();
            return ad->sprite->visible;
        },
        20));
    EXPECT_TRUE(Engine::find("adv_hero")->sprite->visible);
    EXPECT_TRUE(Engine::find("ad_inter_close")->sprite->visible);
    tap("ad_inter_close");
    EXPECT_EQ(count("ad_inter"), 0);
}

TEST_F(AdNetwork, StoredInterstitialPeriodHandsTheInterstitialsToTheSecondaryFromTheStart) {
    Store::setString("inter_adnet_t", "2026/12/22 12:00:00");
    makeBase();
    frames(1);
    EXPECT_EQ(BASE::inter, 11) << "10 from the start, the secondary loading in the first frame";
    EXPECT_FALSE(Engine::find("BASE")->get<BASE_adnet>()->interstitial) << "the primary loads none";
    EXPECT_EQ(BASE::reword, 1);
    ASSERT_TRUE(until([] { return BASE::inter == 12; }));
}

TEST_F(AdNetwork, PrimaryOffHandsBothKindsToTheSecondaryAndShowsNoBanner) {
    BASE::adnet = 0;
    makeBase();
    BASE::banner_show = true;
    frames(1);
    EXPECT_EQ(BASE::inter, 11);
    EXPECT_EQ(BASE::reword, 11);
    ASSERT_TRUE(until([] { return BASE::inter == 12 && BASE::reword == 12; }));
    frames(10);
    EXPECT_EQ(BASE::banner_adnet_sta, 0);
    EXPECT_EQ(count("ad_banner"), 0);
    auto* adnet = Engine::find("BASE")->get<BASE_adnet>();
    EXPECT_FALSE(adnet->interstitial || adnet->bannerView || adnet->rewardedAd);
    // A secondary video that completes goes back to 10: the next one is loaded.
    BASE::reword_show = true;
    frames(1);
    EXPECT_EQ(BASE::reword, 14);
    ASSERT_EQ(count("ad_video_close"), 1);
    ASSERT_TRUE(until([] { return BASE::reword == 11; }, 40));
    tap("ad_video_close");
    EXPECT_EQ(count("ad_video"), 0);
    EXPECT_FALSE(Store::hasKey("reword_adnet_t")) << "the secondary network starts no period";
}

TEST_F(AdNetwork, BothOffLeaveEveryStateAtZero) {
    BASE::adnet = 0;
    BASE::adalt = 0;
    makeBase();
    frames(1);
    for (int i = 0; i < 20; ++i) {
        BASE::inter_show = BASE::reword_show = BASE::banner_show = true;
        frames(1);
    }
    EXPECT_EQ(BASE::inter, 0);
    EXPECT_EQ(BASE::reword, 0);
    EXPECT_EQ(BASE::banner_adnet_sta, 0);
    EXPECT_EQ(count("ad_"), 0);
}

// The banner: at the bottom when the screens want it, away when they don't; tapped, it opens the
// advert, is destroyed and starts its period: no banner for the rest of the process.
TEST_F(AdNetwork, BannerShownHiddenAndTapped) {
    makeBase();
    frames(1);
    ASSERT_TRUE(until(ready));
    BASE::banner_show = true;
    frames(1);
    EXPECT_EQ(BASE::banner_adnet_sta, 4);
    eng::Object* b = Engine::find("ad_banner");
    ASSERT_TRUE(b);
    EXPECT_NEAR(b->pos.y - AdTestView::kBannerH / 2, -eng::Camera::worldHeight() / 2, 0.5f) << "on the bottom edge";
    BASE::banner_show = false;
    frames(1);
    EXPECT_EQ(BASE::banner_adnet_sta, 3);
    frames(1);
    EXPECT_EQ(count("ad_banner"), 0);
    BASE::banner_show = true;
    frames(2);
    ASSERT_EQ(count("ad_banner"), 1);
    tap("ad_banner");
    frames(1);  // the report arrives; the base gives the banner up in the same frame
    EXPECT_EQ(BASE::banner, -2);
    EXPECT_FALSE(BASE::banner_show);
    EXPECT_EQ(BASE::banner_adnet_sta, 11);
    EXPECT_EQ(Store::getString("banner_t"), "2026/12/23 06:00:00");
    frames(1);
    EXPECT_EQ(count("ad_banner"), 0);
    EXPECT_TRUE(static_cast<AdTestUnit&>(*Engine::find("BASE")->get<BASE_adnet>()->bannerView).destroyed());
    BASE::banner_show = true;
    frames(5);
    EXPECT_EQ(count("ad_banner"), 0);
}

TEST_F(AdNetwork, StoredBannerPeriodMeansNoBannerAllProcessEvenAfterItEnds) {
    Store::setString("banner_t", "2026/12/22 10:01:00");
    makeBase();
    frames(1);
    EXPECT_EQ(BASE::banner_adnet_sta, 11);
    eng::Clock::advance(120);
    BASE::banner_show = true;
    frames(10);
    EXPECT_EQ(BASE::banner_adnet_sta, 11);
    EXPECT_FALSE(Engine::find("BASE")->get<BASE_adnet>()->bannerView);
    EXPECT_EQ(count("ad_banner"), 0);
}

TEST_F(AdNetwork, PrimaryVideoClosedBeforeTheRewardLoadsANewOneAndAfterItGoesSecondary) {
    makeBase();
    frames(1);
    ASSERT_TRUE(until(ready));
    auto* adnet = Engine::find("BASE")->get<BASE_adnet>();
    AdUnit* first = adnet->rewardedAd.get();
    BASE::reword_show = true;
    frames(1);
    EXPECT_EQ(BASE::reword, 4);
    frames(5);
    tap("ad_video_close");
    frames(1);
    EXPECT_EQ(BASE::reword, 1) << "closed early: back to 0 and loaded again on the primary";
    EXPECT_NE(adnet->rewardedAd.get(), first);
    EXPECT_FALSE(Store::hasKey("reword_adnet_t"));
    ASSERT_TRUE(until([] { return BASE::reword == 2; }));
    BASE::reword_show = true;
    frames(1);
    ASSERT_TRUE(until([] { return Store::hasKey("reword_adnet_t"); }, 40)) << "the reward starts a period";
    EXPECT_EQ(Store::getString("reword_adnet_t"), "2026/12/22 10:05:00");
    EXPECT_EQ(BASE::reword, 11) << "10 and the secondary network loads the next one";
    EXPECT_EQ(count("ad_video_close"), 1) << "the video stays until the player closes it";
    tap("ad_video_close");
    frames(1);
    EXPECT_EQ(BASE::reword, 11) << "closing after the reward changes nothing";
    EXPECT_EQ(count("ad_video"), 0);
}

TEST_F(AdNetwork, SecondaryVideoStoppedEarlyGoesBackToTen) {
    BASE::adnet = 0;
    makeBase();
    frames(1);
    ASSERT_TRUE(until([] { return BASE::reword == 12; }));
    BASE::reword_show = true;
    frames(2);
    EXPECT_EQ(BASE::reword, 14);
    tap("ad_video_close");
    frames(1);
    EXPECT_EQ(BASE::reword, 11) << "stopped: 10, and the next one loads";
}

// A failed primary load of each kind: the interstitial and the video pass to the secondary network,
// the banner is gone for the process.
TEST_F(AdNetwork, FailedPrimaryLoads) {
    AdTest::fail_adnet = true;
    makeBase();
    frames(1);
    BASE::banner_show = true;
    ASSERT_TRUE(until([] { return BASE::inter == 12 && BASE::reword == 12; }));
    EXPECT_EQ(BASE::banner_adnet_sta, 10);
    frames(10);
    EXPECT_EQ(BASE::banner_adnet_sta, 10);
    EXPECT_EQ(count("ad_banner"), 0);
    BASE::inter_show = true;
    frames(2);
    EXPECT_EQ(BASE::inter, 15);
    EXPECT_EQ(count("ad_inter_close"), 1);
}

// The secondary network's failures: an interstitial still marked ready that then shows nothing, and
// a video that never becomes ready.
TEST_F(AdNetwork, FailedSecondaryLoads) {
    BASE::adnet = 0;
    AdTest::fail_adalt = true;
    makeBase();
    frames(1);
    ASSERT_TRUE(until([] { return BASE::inter == 12; }));
    frames(20);
    EXPECT_EQ(BASE::reword, 11);
    BASE::inter_show = true;
    frames(5);
    EXPECT_EQ(BASE::inter, 14);
    EXPECT_EQ(count("ad_inter"), 0);
}

// While a full-screen advert is up, touches go to it alone and the game underneath goes on.
TEST_F(AdNetwork, FullScreenAdvertTakesEveryTouchWhileTheGameRuns) {
    struct Counter : eng::Component {
        int steps = 0, presses = 0;
        void step() override { ++steps; }
        void press(eng::Vec2) override { ++presses; }
    };
    eng::Object* button = Engine::make("button", nullptr, {0, -800, -900});
    button->touch.emplace();
    button->touch->size = {1080, 400};
    auto* c = button->add<Counter>();
    Engine::finishMake(button);
    makeBase();
    frames(1);
    ASSERT_TRUE(until(ready));
    tapAt(0, -800);
    EXPECT_EQ(c->presses, 1);
    BASE::inter_show = true;
    frames(1);
    ASSERT_EQ(count("ad_inter"), 2);
    const int steps = c->steps;
    tapAt(0, -800);
    tapAt(-500, 900);
    frames(3);
    EXPECT_EQ(c->presses, 1) << "the advert took them";
    EXPECT_EQ(c->steps, steps + 5);
    tap("ad_inter_close");
    tapAt(0, -800);
    EXPECT_EQ(c->presses, 2);
}

// Adverts are kept across scene changes, like the base that asked for them.
TEST_F(AdNetwork, AdvertsOutliveTheSceneThatShowedThem) {
    Engine::addScene("next", [] {});
    eng::Object* base = makeBase();
    base->keepOnLoad = true;
    frames(1);
    ASSERT_TRUE(until(ready));
    BASE::inter_show = true;
    frames(1);
    Engine::loadScene("next");
    frames(1);
    EXPECT_EQ(count("ad_inter_close"), 1);
    tap("ad_inter_close");
    EXPECT_EQ(count("ad_inter"), 0);
}

// Network events may come from any thread; they change the states only on the frame thread, between
// frames, and an event of an advert object already dropped reaches nobody.
TEST_F(AdNetwork, EventsReachTheAdaptersThroughTheFrameQueue) {
    auto unit = AdnetClient::get().create(AdnetClient::Format::Interstitial, "x");
    int seen = 0;
    unit->on(AdEvent::Loaded, [&] { ++seen; });
    unit->on(AdEvent::Loaded, [&] { seen += 10; });
    std::thread t([&] { unit->raise(AdEvent::Loaded); });
    t.join();
    EXPECT_EQ(seen, 0);
    eng::FrameQueue::runPending();
    EXPECT_EQ(seen, 11) << "both handlers, once";
    unit->raise(AdEvent::Loaded);
    unit.reset();
    eng::FrameQueue::runPending();
    EXPECT_EQ(seen, 11);
}

}  // namespace
