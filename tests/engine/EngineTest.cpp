// The frame loop's order, object lifetime and scene loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/FrameQueue.h"
#include "support/FreshProcess.h"

using eng::Engine;
using eng::Object;

namespace {

std::vector<std::string> events;

// Logs every routine; can be told to make or destroy objects from its routines.
struct Recorder : eng::Component {
    std::string makeInStart, makeInStep;
    Object* destroyInStep = nullptr;
    void created() override { events.push_back("created:" + object().name); }
    void back() override { events.push_back("back:" + object().name); }
    void start() override {
        events.push_back("start:" + object().name);
        if (!makeInStart.empty()) Engine::create("rec", {})->name = makeInStart;
    }
    void step() override {
        events.push_back("step:" + object().name);
        if (!makeInStep.empty()) {
            Engine::create("rec", {})->name = makeInStep;
            makeInStep.clear();
        }
        if (destroyInStep) {
            Engine::destroy(destroyInStep);
            events.push_back(std::string("found-after-destroy:") + (Engine::find(destroyInStep->name) ? "yes" : "no"));
            destroyInStep = nullptr;
        }
    }
};

class EngineTest : public FreshProcess {
protected:
    void SetUp() override {
        FreshProcess::SetUp();
        events.clear();
        Engine::addResource("rec", [](Object& o) { o.add<Recorder>(); });
    }
    static Object* rec(const std::string& name) {
        Object* o = Engine::create("rec", {});
        o->name = name;
        return o;
    }
};

TEST_F(EngineTest, CreatedRunsAtOnceStartRunsNextFrameWithTheCreatorsName) {
    rec("a");
    rec("b");
    ASSERT_EQ(events, (std::vector<std::string>{"created:rec", "created:rec"}));  // not yet named
    Engine::frame();
    EXPECT_EQ(events, (std::vector<std::string>{"created:rec", "created:rec", "start:a", "start:b", "step:a", "step:b"}));
}

TEST_F(EngineTest, StartPassIncludesObjectsMadeByStartButStepPassDoesNot) {
    rec("a")->get<Recorder>()->makeInStart = "fromStart";
    rec("b")->get<Recorder>()->makeInStep = "fromStep";
    Engine::frame();
    EXPECT_EQ(events, (std::vector<std::string>{"created:rec", "created:rec", "start:a", "created:rec", "start:b",
                                                "start:fromStart", "step:a", "step:b", "created:rec",
                                                "step:fromStart"}));
    events.clear();
    Engine::frame();
    EXPECT_EQ(events, (std::vector<std::string>{"start:fromStep", "step:a", "step:b", "step:fromStart",
                                                "step:fromStep"}));
}

TEST_F(EngineTest, DestroyTakesEffectAtTheEndOfTheFrameWithChildren) {
    Object* a = rec("a");
    Object* victim = rec("victim");
    Object* child = rec("child");
    child->setParent(victim);
    Engine::frame();
    events.clear();
    a->get<Recorder>()->destroyInStep = victim;
    Engine::frame();
    // Still there (and still stepping) for the rest of the frame it was destroyed in.
    EXPECT_EQ(events, (std::vector<std::string>{"step:a", "found-after-destroy:yes", "step:victim", "step:child"}));
    EXPECT_EQ(Engine::find("victim"), nullptr);
    EXPECT_EQ(Engine::find("child"), nullptr);
    EXPECT_EQ(Engine::objects().size(), 1u);
    events.clear();
    Engine::frame();
    EXPECT_EQ(events, (std::vector<std::string>{"step:a"}));
}

TEST_F(EngineTest, InactiveObjectsNeitherStartNorStepUntilActivated) {
    Object* parent = Engine::make("parent");
    Object* a = rec("a");
    a->setParent(parent);
    parent->active = false;
    Engine::frame();
    EXPECT_EQ(events, (std::vector<std::string>{"created:rec"}));
    parent->active = true;
    Engine::frame();
    EXPECT_EQ(events, (std::vector<std::string>{"created:rec", "start:a", "step:a"}));
}

int staticSurvivor = 0;

TEST_F(EngineTest, SceneLoadHappensNextFrameKeepingPersistentObjectsAndStatics) {
    Engine::addScene("one", [] { rec("one-obj"); });
    Engine::addScene("two", [] { rec("two-obj"); });
    Engine::loadScene("one");
    Engine::frame();
    Object* keeper = rec("keeper");
    keeper->keepOnLoad = true;
    Object* kid = rec("kid");
    kid->setParent(keeper);
    staticSurvivor = 42;
    Engine::frame();
    events.clear();
    Engine::loadScene("two");
    EXPECT_NE(Engine::find("one-obj"), nullptr);  // nothing happens during the asking frame
    Engine::frame();
    EXPECT_EQ(Engine::sceneName(), "two");
    EXPECT_EQ(Engine::find("one-obj"), nullptr);
    EXPECT_EQ(Engine::find("keeper"), keeper);
    EXPECT_EQ(Engine::find("kid"), kid);
    EXPECT_EQ(staticSurvivor, 42);
    // The new scene's object is created during the load and starts in the same frame.
    EXPECT_EQ(events, (std::vector<std::string>{"created:rec", "start:two-obj", "step:keeper", "step:kid",
                                                "step:two-obj"}));
}

TEST_F(EngineTest, OtherThreadsCallbacksRunFirstInPostingOrderOnTheFrameThread) {
    rec("a");
    Engine::frame();
    events.clear();
    std::thread::id frameThread = std::this_thread::get_id(), ranOn;
    std::thread t([&] {
        eng::FrameQueue::post([&] {
            events.push_back("cb1");
            ranOn = std::this_thread::get_id();
        });
        eng::FrameQueue::post([] { events.push_back("cb2"); });
    });
    t.join();
    EXPECT_TRUE(events.empty());  // posting runs nothing
    Engine::frame();
    EXPECT_EQ(events, (std::vector<std::string>{"cb1", "cb2", "step:a"}));
    EXPECT_EQ(ranOn, frameThread);
}

TEST_F(EngineTest, CallbackPostedByACallbackWaitsForTheNextFrame) {
    eng::FrameQueue::post([] {
        events.push_back("first");
        eng::FrameQueue::post([] { events.push_back("second"); });
    });
    Engine::frame();
    EXPECT_EQ(events, (std::vector<std::string>{"first"}));
    Engine::frame();
    EXPECT_EQ(events, (std::vector<std::string>{"first", "second"}));
}

TEST_F(EngineTest, PutUnderKeepsCoordinatesAsLocalPosition) {
    Object* c = Engine::make("C_box", nullptr, {100, 50, 0});
    c->scale = {2, 2};
    Object* o = rec("o");
    o->pos = {10, 20, 0};
    ASSERT_TRUE(Engine::putUnder(o, "C_box"));
    EXPECT_EQ(o->parent(), c);
    EXPECT_FLOAT_EQ(o->pos.x, 10);
    EXPECT_FLOAT_EQ(o->worldPos().x, 120);
    EXPECT_FLOAT_EQ(o->worldPos().y, 90);
    EXPECT_FALSE(Engine::putUnder(o, "no-such-container"));
    EXPECT_THROW(Engine::create("no-such-resource", {}), std::out_of_range);
}

TEST_F(EngineTest, WorldAndLocalConvertThroughRotationAndScale) {
    Object* p = Engine::make("p", nullptr, {100, 0, 0});
    p->rot = 90;
    p->scale = {2, 2};
    Object* o = Engine::make("o", p, {10, 0, 0});
    eng::Vec2 w = o->worldPos();
    EXPECT_NEAR(w.x, 100, 1e-3);
    EXPECT_NEAR(w.y, 20, 1e-3);
    eng::Vec2 back = p->toLocal(w);
    EXPECT_NEAR(back.x, 10, 1e-3);
    EXPECT_NEAR(back.y, 0, 1e-3);
}

TEST_F(EngineTest, BodiesIntegrateVelocityGravityAndDrag) {
    Object* o = rec("fur");
    o->body.emplace();
    o->body->velocity = {60, 0};
    Engine::frame();  // starts, steps, integrates once
    EXPECT_NEAR(o->pos.x, 1.0f, 1e-4);
    o->body->gravity = 600;
    o->body->drag = 0;
    Engine::frame();
    EXPECT_NEAR(o->body->velocity.y, -10.0f, 1e-3);
    EXPECT_LT(o->pos.y, 0);
}

}  // namespace

namespace {

// Lazy assets whose makers note the order they run in; one maker can be held until the test lets go.
class AssetsWorkerTest : public ::testing::Test {
protected:
    void SetUp() override { eng::Assets::clear(); }
    void TearDown() override {
        open();
        eng::Assets::clear();
    }
    void picture(const std::string& name, bool gated = false) {
        eng::Assets::addPictureLazy(name, [this, name, gated] {
            if (gated) {
                std::unique_lock lock(m_);
                started_ = true;
                cv_.notify_all();
                cv_.wait(lock, [this] { return open_; });
            }
            note(name);
            return eng::Image(2, 3);
        });
    }
    void clip(const std::string& name) {
        eng::Assets::addClipLazy(name, [this, name] {
            note(name);
            return std::vector<std::uint8_t>{1, 2, 3};
        });
    }
    void note(const std::string& name) {
        std::lock_guard lock(m_);
        made_.push_back(name);
        cv_.notify_all();
    }
    void waitStarted() {
        std::unique_lock lock(m_);
        cv_.wait(lock, [this] { return started_; });
    }
    void open() {
        std::lock_guard lock(m_);
        open_ = true;
        cv_.notify_all();
    }
    std::vector<std::string> waitMade(std::size_t n) {
        std::unique_lock lock(m_);
        cv_.wait(lock, [&] { return made_.size() >= n; });
        return made_;
    }

    std::mutex m_;
    std::condition_variable cv_;
    bool started_ = false, open_ = false;
    std::vector<std::string> made_;
};

TEST_F(AssetsWorkerTest, WorkersMakeEverythingOnceInTheOrderScenesNeedIt) {
    picture("board/a");
    picture("title/b");
    picture("menu/c");
    picture("board/d");
    clip("music/x");
    eng::Assets::addPicture("plain", eng::Image(1, 1));
    eng::Assets::paintOrder({"title/", "music/", "menu/"});
    EXPECT_FALSE(eng::Assets::pictureReady("title/b"));
    eng::Assets::startWorkers(1);
    EXPECT_EQ(waitMade(5), (std::vector<std::string>{"title/b", "music/x", "menu/c", "board/a", "board/d"}));
    eng::Assets::stopWorkers();
    EXPECT_EQ(eng::Assets::pendingCount(), 0);
    EXPECT_TRUE(eng::Assets::pictureReady("board/d"));
    EXPECT_EQ(eng::Assets::picture("board/d")->h, 3);
    EXPECT_EQ(eng::Assets::clip("music/x")->size(), 3u);
    EXPECT_EQ(made_.size(), 5u) << "nothing made twice";
}

TEST_F(EngineTest, TheSoundRecordKeepsOnlyRecentPlays) {
    // A long session plays tens of thousands of sounds; the record keeps what tests read, bounded.
    for (int i = 0; i < 20000; ++i) {
        eng::Audio::play(i % 2 ? "scr/tap" : "scr/gate1");
        if (i % 2) Engine::frame();  // a clip sounds once a frame
    }
    eng::Audio::playMusic("bgm/menu");
    EXPECT_LE(eng::Audio::plays.size(), eng::Audio::kKeptPlays);
    EXPECT_GE(eng::Audio::plays.size(), eng::Audio::kKeptPlays / 2);
    EXPECT_EQ(eng::Audio::plays.back().clip, "music:bgm/menu");
    EXPECT_EQ(eng::Audio::plays[eng::Audio::plays.size() - 2].clip, "scr/tap");
    EXPECT_GT(eng::Audio::playCount("scr/gate1"), 0);
}

namespace {
void pressBack() {
    events.clear();
    Engine::queueInput(eng::InputEvent{eng::InputEvent::Kind::Back, 0, 0, {}});
    Engine::frame();
}
}  // namespace

TEST_F(EngineTest, TheBackKeyGoesToTheLatestLivingHolderElseToTheScreens) {
    Object* a = rec("a");
    Object* b = rec("b");
    Engine::frame();
    Engine::holdBackKey(a);
    Engine::holdBackKey(b);
    pressBack();
    EXPECT_FALSE(Engine::backKey()) << "a holder keeps it from the screens";
    EXPECT_EQ(std::count(events.begin(), events.end(), "back:b"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "back:a"), 0);

    Engine::destroy(b);
    Engine::frame();
    pressBack();
    EXPECT_EQ(std::count(events.begin(), events.end(), "back:a"), 1) << "the older holder, once b is gone";

    Engine::releaseBackKey(a);
    pressBack();
    EXPECT_TRUE(Engine::backKey());
    EXPECT_EQ(std::count(events.begin(), events.end(), "back:a"), 0);
}

TEST_F(AssetsWorkerTest, AnExitWithTheWorkersRunningEndsThePlainWay) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            picture("title/a");
            eng::Assets::startWorkers(2);
            std::exit(3);
        },
        ::testing::ExitedWithCode(3), "");
}

// The workers paint ahead only as much as the renderer has not taken yet: the rest waits until
// pixels are handed over (released) or a screen asks for a picture.
TEST_F(AssetsWorkerTest, PaintingAheadStopsAtItsShareOfMemory) {
    // Eight pictures fill the share exactly: one worker paints ahead at a time, so none starts one
    // more while another is still at it. The few left then fit in it once the painted ones are
    // handed over.
    constexpr int kH = 64, kW = static_cast<int>(eng::Assets::kPaintAheadBytes / 8 / (kH * 4));
    constexpr std::size_t kBytes = std::size_t{kW} * kH * 4;
    const int n = static_cast<int>(eng::Assets::kPaintAheadBytes / kBytes) + 4;
    std::atomic<int> made{0};
    for (int i = 0; i < n; ++i)
        eng::Assets::addPictureLazy("p" + std::to_string(i), [&made] {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));  // long enough for the workers to overlap
            ++made;
            return eng::Image(kW, kH);
        });
    auto settled = [&] {
        eng::Assets::waitIdle();  // the workers have painted all they will
        return made.load();
    };
    auto ready = [&] {
        std::vector<std::string> out;
        for (int i = 0; i < n; ++i)
            if (eng::Assets::pictureReady("p" + std::to_string(i))) out.push_back("p" + std::to_string(i));
        return out;
    };
    eng::Assets::startWorkers(3);
    const int first = settled();
    EXPECT_EQ(first * kBytes, eng::Assets::kPaintAheadBytes);

    const std::string last = "p" + std::to_string(n - 1);
    ASSERT_FALSE(eng::Assets::pictureReady(last));
    eng::Assets::prefer(last);  // asked for: made even so
    EXPECT_EQ(settled(), first + 1);
    EXPECT_TRUE(eng::Assets::pictureReady(last));

    for (const std::string& name : ready()) eng::Assets::releasePixels(name);  // all uploaded
    EXPECT_EQ(settled(), n) << "room again: the rest is painted";
    eng::Assets::stopWorkers();
}

TEST_F(AssetsWorkerTest, APreferredPictureIsMadeNext) {
    picture("title/a", true);
    picture("b");
    picture("c");
    picture("d");
    eng::Assets::paintOrder({"title/"});
    eng::Assets::startWorkers(1);
    waitStarted();  // the one worker is busy with the title
    eng::Assets::prefer("d");
    open();
    EXPECT_EQ(waitMade(4), (std::vector<std::string>{"title/a", "d", "b", "c"}));
    EXPECT_EQ(eng::Assets::picture("d")->w, 2);
    EXPECT_EQ(made_.size(), 4u);
}

TEST_F(AssetsWorkerTest, ReleasedPixelsComeBackFromTheirMakerOnlyWhenAskedAgain) {
    picture("lazy");
    eng::Assets::addPicture("plain", eng::Image(1, 1));
    ASSERT_EQ(eng::Assets::picture("lazy")->w, 2);  // no workers: made on the caller
    std::uint64_t version = eng::Assets::pictureVersion("lazy");
    eng::Assets::releasePixels("lazy");
    eng::Assets::releasePixels("plain");  // nothing could make it again: kept
    EXPECT_FALSE(eng::Assets::pictureReady("lazy"));
    EXPECT_TRUE(eng::Assets::pictureReady("plain"));
    EXPECT_EQ(eng::Assets::picture("plain")->w, 1);
    EXPECT_EQ(eng::Assets::pictureVersion("lazy"), version) << "a texture made before is still right";
    EXPECT_EQ(made_.size(), 1u);
    EXPECT_EQ(eng::Assets::picture("lazy")->w, 2);
    EXPECT_EQ(made_.size(), 2u);
}

// A picture's pixels handed over take its scaled copy with them, even one a worker is making as the
// release comes: nobody would take it, and it would stay for the rest of the run.
TEST_F(AssetsWorkerTest, AReleaseTakesTheScaledCopyWithIt) {
    picture("made here");
    ASSERT_NE(eng::Assets::picture("made here"), nullptr);
    eng::Assets::askScaled("made here", 1, 1);  // no workers: made at once
    eng::Assets::releasePixels("made here");
    eng::Image out;
    EXPECT_FALSE(eng::Assets::takeScaled("made here", 1, 1, out));

    picture("by a worker", true);
    // A picture made and not handed over fills the share of painting ahead, so the worker paints only
    // what is asked: otherwise it may start on "by a worker" ahead of the request, and a release then
    // meets a picture painted ahead, not one read for a scaled copy.
    constexpr int kHeldW = static_cast<int>(eng::Assets::kPaintAheadBytes / 4 / 64);
    eng::Assets::addPictureLazy("held", [] { return eng::Image(kHeldW, 64); });
    ASSERT_NE(eng::Assets::picture("held"), nullptr);
    eng::Assets::startWorkers(1);
    eng::Assets::askScaled("by a worker", 1, 1);  // painted first, as it was never made
    waitStarted();
    eng::Assets::releasePixels("by a worker");
    open();
    eng::Assets::waitAsked();
    EXPECT_FALSE(eng::Assets::takeScaled("by a worker", 1, 1, out));
    EXPECT_FALSE(eng::Assets::pictureReady("by a worker")) << "its pixels went after the worker was done";
    EXPECT_EQ(eng::Assets::picture("by a worker")->w, 2) << "and come back from its maker";
}

}  // namespace
