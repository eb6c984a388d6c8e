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

// Shared by the recorders and the callbacks below. SetUp empties it for each test, and tests clear
// it again after warm-up frames so that a comparison covers just the frame in question.
std::vector<std::string> events;

// Logs every routine; can be told to make or destroy objects from its routines.
struct Recorder : eng::Component {
    // Names for objects to make from start() or step(); an empty string makes nothing.
    std::string makeInStart, makeInStep;
    Object* destroyInStep = nullptr;
    void created() override { events.push_back("created:" + object().name); }
    void back() override { events.push_back("back:" + object().name); }
    void start() override {
        events.push_back("start:" + object().name);
        // create() runs the new object's created() before it returns, so that event carries the
        // name "rec"; the name given here shows up from the object's next routine on.
        if (!makeInStart.empty()) Engine::create("rec", {})->name = makeInStart;
    }
    void step() override {
        events.push_back("step:" + object().name);
        if (!makeInStep.empty()) {
            Engine::create("rec", {})->name = makeInStep;
            // step() runs every frame, so without this each frame would add another object.
            makeInStep.clear();
        }
        if (destroyInStep) {
            Engine::destroy(destroyInStep);
            // Reads the name through the pointer after destroy(), which works because the object
            // lives until the end of the frame. The logged answer tells whether find() still sees
            // it.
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
        // Each Engine::create("rec", ...) in these tests runs this builder, so the object carries
        // a Recorder from the start.
        Engine::addResource("rec", [](Object& o) { o.add<Recorder>(); });
    }
    // The name is set only after create() has returned, hence "created:rec" for every object and
    // the given name in later events.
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
    EXPECT_EQ(events,
              (std::vector<std::string>{"created:rec", "created:rec", "start:a", "start:b", "step:a", "step:b"}));
}

// a's start() makes fromStart, which joins the end of the running start pass: its start comes
// after b's, and it steps in the same frame. b's step() makes fromStep, which is created at once
// but neither starts nor steps in that frame.
TEST_F(EngineTest, StartPassIncludesObjectsMadeByStartButStepPassDoesNot) {
    rec("a")->get<Recorder>()->makeInStart = "fromStart";
    rec("b")->get<Recorder>()->makeInStep = "fromStep";
    Engine::frame();
    EXPECT_EQ(events,
              (std::vector<std::string>{"created:rec", "created:rec", "start:a", "created:rec", "start:b",
                                        "start:fromStart", "step:a", "step:b", "created:rec", "step:fromStart"}));
    events.clear();
    Engine::frame();
    // fromStep now starts, ahead of all steps, and steps last. a, b and fromStart do not start a
    // second time.
    EXPECT_EQ(events,
              (std::vector<std::string>{"start:fromStep", "step:a", "step:b", "step:fromStart", "step:fromStep"}));
}

TEST_F(EngineTest, DestroyTakesEffectAtTheEndOfTheFrameWithChildren) {
    Object* a = rec("a");
    Object* victim = rec("victim");
    Object* child = rec("child");
    child->setParent(victim);
    Engine::frame();
    events.clear();
    // a was made first and so steps first, which puts the destroy call ahead of the victim's own
    // step in that frame.
    a->get<Recorder>()->destroyInStep = victim;
    Engine::frame();
    // Still there (and still stepping) for the rest of the frame it was destroyed in.
    EXPECT_EQ(events, (std::vector<std::string>{"step:a", "found-after-destroy:yes", "step:victim", "step:child"}));
    EXPECT_EQ(Engine::find("victim"), nullptr);
    EXPECT_EQ(Engine::find("child"), nullptr);
    // Three objects less the victim and its child leaves a alone.
    EXPECT_EQ(Engine::objects().size(), 1u);
    events.clear();
    Engine::frame();
    EXPECT_EQ(events, (std::vector<std::string>{"step:a"}));
}

TEST_F(EngineTest, InactiveObjectsNeitherStartNorStepUntilActivated) {
    Object* parent = Engine::make("parent");
    Object* a = rec("a");
    a->setParent(parent);
    // Only the parent is switched off; a's own flag is untouched, so its silence shows that an
    // inactive parent holds back its children.
    parent->active = false;
    Engine::frame();
    EXPECT_EQ(events, (std::vector<std::string>{"created:rec"}));
    parent->active = true;
    Engine::frame();
    // The start was put off, not lost: it runs in the first active frame, still before the first
    // step.
    EXPECT_EQ(events, (std::vector<std::string>{"created:rec", "start:a", "step:a"}));
}

// Stands for a class's static state, which a scene load must leave alone.
int staticSurvivor = 0;

TEST_F(EngineTest, SceneLoadHappensNextFrameKeepingPersistentObjectsAndStatics) {
    Engine::addScene("one", [] { rec("one-obj"); });
    Engine::addScene("two", [] { rec("two-obj"); });
    Engine::loadScene("one");
    // The load asked for above is carried out by this frame, so one-obj exists afterwards.
    Engine::frame();
    Object* keeper = rec("keeper");
    // Set on keeper alone. kid does not ask to be kept and survives the load as keeper's child.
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
    // Compares pointers, so a new object with the same name would not pass.
    EXPECT_EQ(Engine::find("keeper"), keeper);
    EXPECT_EQ(Engine::find("kid"), kid);
    EXPECT_EQ(staticSurvivor, 42);
    // The new scene's object is created during the load and starts in the same frame.
    EXPECT_EQ(events,
              (std::vector<std::string>{"created:rec", "start:two-obj", "step:keeper", "step:kid", "step:two-obj"}));
}

TEST_F(EngineTest, OtherThreadsCallbacksRunFirstInPostingOrderOnTheFrameThread) {
    rec("a");
    Engine::frame();
    events.clear();
    // ranOn starts as the id of no thread, so it can equal frameThread only if the first callback
    // ran here.
    std::thread::id frameThread = std::this_thread::get_id(), ranOn;
    std::thread t([&] {
        eng::FrameQueue::post([&] {
            events.push_back("cb1");
            ranOn = std::this_thread::get_id();
        });
        eng::FrameQueue::post([] { events.push_back("cb2"); });
    });
    // Joining first means both callbacks are queued before the frame, and that the two threads
    // never touch events at the same time.
    t.join();
    EXPECT_TRUE(events.empty());  // posting runs nothing
    Engine::frame();
    EXPECT_EQ(events, (std::vector<std::string>{"cb1", "cb2", "step:a"}));
    EXPECT_EQ(ranOn, frameThread);
}

// The inner callback is posted while the first frame is running its queue and is left for the
// second, so a callback that keeps posting cannot hold up a frame for ever.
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
    // The container's scale applies to the local position before its own is added: 100 + 10 * 2 =
    // 120, and 50 + 20 * 2 = 90 for y.
    EXPECT_FLOAT_EQ(o->worldPos().x, 120);
    EXPECT_FLOAT_EQ(o->worldPos().y, 90);
    EXPECT_FALSE(Engine::putUnder(o, "no-such-container"));
    // The two failures differ: an unknown container gives false, an unknown resource throws.
    EXPECT_THROW(Engine::create("no-such-resource", {}), std::out_of_range);
}

TEST_F(EngineTest, WorldAndLocalConvertThroughRotationAndScale) {
    Object* p = Engine::make("p", nullptr, {100, 0, 0});
    p->rot = 90;
    p->scale = {2, 2};
    Object* o = Engine::make("o", p, {10, 0, 0});
    // Scale, then turn, then move: (10, 0) becomes (20, 0), a quarter turn makes it (0, 20), and
    // the parent's place makes it (100, 20). toLocal() undoes these steps.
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
    // A velocity of 60 a second moves the body by 1, as a frame counts for 1/60 s.
    EXPECT_NEAR(o->pos.x, 1.0f, 1e-4);
    o->body->gravity = 600;
    o->body->drag = 0;
    Engine::frame();
    // Gravity pulls towards negative y: 600 / 60 = 10 off the velocity in one frame. The position
    // already follows in that same frame.
    EXPECT_NEAR(o->body->velocity.y, -10.0f, 1e-3);
    EXPECT_LT(o->pos.y, 0);
}

}  // namespace

namespace {
// Empties the log before the press, so the counts that follow cover this one frame. The queued key
// is handled by the frame, not by queueInput().
void pressBack() {
    events.clear();
    Engine::queueInput(eng::InputEvent{eng::InputEvent::Kind::Back, 0, 0, {}});
    Engine::frame();
}
}  // namespace

// The holders are asked from the latest back, and only one gets the key. The tests count "back:"
// events instead of comparing the whole log because the objects also step in those frames.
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
    // The destroy takes effect at the end of this frame; b never released the key, yet the next
    // press passes it over and reaches a.
    Engine::frame();
    pressBack();
    EXPECT_EQ(std::count(events.begin(), events.end(), "back:a"), 1) << "the older holder, once b is gone";

    Engine::releaseBackKey(a);
    pressBack();
    EXPECT_TRUE(Engine::backKey());
    EXPECT_EQ(std::count(events.begin(), events.end(), "back:a"), 0);
}

TEST_F(EngineTest, TheSoundRecordKeepsOnlyRecentPlays) {
    // A long session plays tens of thousands of sounds; the record keeps what tests read, bounded.
    for (int i = 0; i < 20000; ++i) {
        // Even turns play gate1 and odd ones tap, with a frame after each pair, so neither clip is
        // asked for twice in a frame.
        eng::Audio::play(i % 2 ? "scr/tap" : "scr/gate1");
        if (i % 2) Engine::frame();  // a clip sounds once a frame
    }
    eng::Audio::playMusic("bgm/menu");
    EXPECT_LE(eng::Audio::plays.size(), eng::Audio::kKeptPlays);
    // The lower bound lets the record drop old plays in blocks, but not empty itself when it is
    // full.
    EXPECT_GE(eng::Audio::plays.size(), eng::Audio::kKeptPlays / 2);
    EXPECT_EQ(eng::Audio::plays.back().clip, "music:bgm/menu");
    // The last turn, 19999, is odd, so tap stands just before the music, which goes into the same
    // record with a "music:" prefix.
    EXPECT_EQ(eng::Audio::plays[eng::Audio::plays.size() - 2].clip, "scr/tap");
    EXPECT_GT(eng::Audio::playCount("scr/gate1"), 0);
}
