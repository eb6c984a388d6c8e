// Touch routing: who takes a press, and where drag and release go.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/TextInput.h"
#include "engine/Toggle.h"
#include "support/FreshProcess.h"

using eng::Engine;
using eng::InputEvent;
using eng::Object;

namespace {

// Log that every callback below appends to, so its order is the order of delivery. It outlives a
// single test, which is why SetUp clears it and pressAt clears it again before each press.
std::vector<std::string> got;

struct Tap : eng::Component {
    void press(eng::Vec2) override { got.push_back("press:" + object().name); }
    void drag(eng::Vec2 p) override { got.push_back("drag:" + object().name + "@" + std::to_string(int(p.x))); }
    void release(eng::Vec2) override { got.push_back("release:" + object().name); }
};

class TouchTest : public FreshProcess {
protected:
    void SetUp() override {
        FreshProcess::SetUp();
        got.clear();
    }
    // The size is the full width and height around the centre: 100 x 100 reaches 50 units each
    // way, so (49, 49) hits and (60, 0) misses. The order of calls counts too, since of two
    // buttons equal in z and order the later one wins.
    static Object* button(const std::string& name, eng::Vec3 pos, eng::Vec2 size, int order = 0) {
        Object* o = Engine::make(name, nullptr, pos);
        o->touch.emplace();
        o->touch->size = size;
        o->sprite.emplace();
        o->sprite->order = order;
        o->add<Tap>();
        return o;
    }
    // Tests think in world units but queueInput takes screen ones, hence the conversion. Nothing
    // is delivered here: the event waits for the next Engine::frame().
    static void send(InputEvent::Kind k, float wx, float wy, std::string text = {}) {
        eng::Vec2 s = eng::Camera::worldToScreen({wx, wy});
        Engine::queueInput(InputEvent{k, s.x, s.y, std::move(text)});
    }
    // Press and release are queued together and one frame delivers both. An empty result means
    // that no logging component took the touch, not that nothing lay there.
    static std::vector<std::string> pressAt(float x, float y) {
        got.clear();
        send(InputEvent::Kind::Press, x, y);
        send(InputEvent::Kind::Release, x, y);
        Engine::frame();
        return got;
    }
};

TEST_F(TouchTest, FrontMostTakesThePress) {
    struct Case {
        const char* what;
        eng::Vec3 aPos;
        int aOrder;
        eng::Vec3 bPos;
        int bOrder;
        const char* winner;
    };
    // b is made second each time, so in the first two rows a can only win by the rule named: z -1
    // beats b's higher order 5, then order 3 beats 1.
    const Case cases[] = {
        {"smaller z is nearer", {0, 0, -1}, 0, {0, 0, 0}, 5, "a"},
        {"equal z: higher order drawn later", {0, 0, 0}, 3, {0, 0, 0}, 1, "a"},
        {"equal z and order: made later", {0, 0, 0}, 1, {0, 0, 0}, 1, "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine::unregisterAll();
        button("a", c.aPos, {200, 200}, c.aOrder);
        button("b", c.bPos, {200, 200}, c.bOrder);
        Engine::frame();
        auto seen = pressAt(10, 10);
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen[0], std::string("press:") + c.winner);
    }
}

TEST_F(TouchTest, MaskInFrontTakesTouchesMeantForWhatLiesBehind) {
    button("card", {0, 0, 0}, {100, 100});
    Object* mask = Engine::make("mask", nullptr, {0, 0, -5});
    mask->touch.emplace();
    mask->touch->size = {1080, 3000};
    Engine::frame();
    EXPECT_TRUE(pressAt(0, 0).empty());  // the mask has no behaviour: the touch just stops there
    mask->active = false;
    EXPECT_EQ(pressAt(0, 0)[0], "press:card");
}

TEST_F(TouchTest, OutsideEveryAreaNobodyGetsIt) {
    button("a", {0, 0, 0}, {100, 100});
    Engine::frame();
    EXPECT_TRUE(pressAt(60, 0).empty());
    EXPECT_EQ(pressAt(49, 49)[0], "press:a");
}

TEST_F(TouchTest, DragAndReleaseGoToThePressedObjectWherever) {
    button("piece", {0, 0, 0}, {100, 100});
    button("other", {400, 0, 0}, {100, 100});
    Engine::frame();
    send(InputEvent::Kind::Press, 0, 0);
    Engine::frame();
    // The other button spans x 350 to 450, so routing by position would log it instead of piece.
    send(InputEvent::Kind::Drag, 400, 0);  // over "other"
    Engine::frame();
    send(InputEvent::Kind::Release, 400, 0);
    Engine::frame();
    EXPECT_EQ(got, (std::vector<std::string>{"press:piece", "drag:piece@400", "release:piece"}));
    got.clear();
    send(InputEvent::Kind::Drag, 0, 0);  // no press held: nothing
    Engine::frame();
    EXPECT_TRUE(got.empty());
}

TEST_F(TouchTest, ReleaseAfterThePressedObjectWasDestroyedGoesNowhere) {
    Object* p = button("piece", {0, 0, 0}, {100, 100});
    Engine::frame();
    send(InputEvent::Kind::Press, 0, 0);
    Engine::frame();
    Engine::destroy(p);
    Engine::frame();
    // A new button on the same spot shows that the release is not routed afresh by position.
    button("newcomer", {0, 0, 0}, {100, 100});
    send(InputEvent::Kind::Release, 0, 0);
    Engine::frame();
    EXPECT_EQ(got, (std::vector<std::string>{"press:piece"}));
}

TEST_F(TouchTest, TouchAreaFollowsParentScaleAndRotation) {
    Object* c = Engine::make("container", nullptr, {200, 0, 0});
    c->scale = {2, 2};
    c->rot = 90;
    Object* b = button("b", {0, 0, 0}, {50, 10});  // local 50 x 10 -> world 20 wide, 100 tall
    // The press at x 200 finds b only if its position (0, 0) counts from the container's centre
    // once the parent is set.
    b->setParent(c);
    Engine::frame();
    EXPECT_EQ(pressAt(200, 45)[0], "press:b");
    // 25 units from the centre is outside the 10 to each side, though the unrotated area, 100
    // wide, would have reached it.
    EXPECT_TRUE(pressAt(225, 0).empty());
}

TEST_F(TouchTest, BackKeyIsSeenOnlyInTheFrameItArrived) {
    Engine::queueInput(InputEvent{InputEvent::Kind::Back});
    Engine::frame();
    EXPECT_TRUE(Engine::backKey());
    Engine::frame();
    EXPECT_FALSE(Engine::backKey());
}

TEST_F(TouchTest, TextGoesToTheFocusedInputWithinItsLength) {
    Object* o = Engine::make("name", nullptr, {0, 0, 0});
    o->label.emplace();
    o->label->color = eng::Color::rgba(110, 72, 60);  // the window's ink
    auto* in = o->add<eng::TextInput>();
    in->maxChars = 4;
    Engine::finishMake(o);
    // No touch area is made in this test; the input has one once finishMake returns, so the size
    // is set after that call.
    o->touch->size = {300, 80};
    Engine::frame();
    in->placeholder = "ここをタップして入力";
    Engine::frame();
    EXPECT_EQ(o->label->text, "ここをタップして入力");
    EXPECT_EQ(o->label->color, in->placeholderColor) << "a hint looks unlike typed text";
    send(InputEvent::Kind::Text, 0, 0, "ねこ");
    Engine::frame();
    EXPECT_EQ(in->text, "");  // not focused yet
    pressAt(0, 0);
    EXPECT_TRUE(in->focused());
    // Text still being composed shows in the label; the Text event that follows replaces it
    // instead of adding to it.
    send(InputEvent::Kind::Composing, 0, 0, "にゃ");
    Engine::frame();
    EXPECT_EQ(o->label->text, "にゃ");
    // Five characters against maxChars 4: the cut counts characters, not bytes, and Erase then
    // takes off one whole character, three bytes.
    send(InputEvent::Kind::Text, 0, 0, "ねこつかい");
    Engine::frame();
    EXPECT_EQ(in->text, "ねこつか");
    EXPECT_EQ(o->label->color, eng::Color::rgba(110, 72, 60)) << "typed text in the window's ink";
    send(InputEvent::Kind::Erase, 0, 0);
    Engine::frame();
    EXPECT_EQ(in->text, "ねこつ");
    pressAt(500, 800);  // touching elsewhere drops the focus
    EXPECT_FALSE(in->focused());
    pressAt(0, 0);
    // The point lies inside the input's own area, so it is the kind of the event that drops the
    // focus, not its place.
    send(InputEvent::Kind::Away, 0, 0);  // and so does a press on the bars around the picture
    Engine::frame();
    EXPECT_FALSE(in->focused());
}

TEST_F(TouchTest, TogglesInAGroupActAsOneChoice) {
    std::vector<eng::Toggle*> t;
    for (int i = 0; i < 3; ++i) {
        Object* o = Engine::make("t" + std::to_string(i), nullptr, {i * 200.0f, 0, 0});
        auto* tg = o->add<eng::Toggle>();
        tg->group = "survey";
        Engine::finishMake(o);
        o->touch->size = {100, 100};
        t.push_back(tg);
    }
    Engine::frame();
    pressAt(200, 0);
    pressAt(400, 0);
    EXPECT_EQ((std::vector<bool>{t[0]->on, t[1]->on, t[2]->on}), (std::vector<bool>{false, false, true}));
    // Pressing the chosen toggle again leaves it on, so a group with a choice is not emptied this
    // way.
    pressAt(400, 0);
    EXPECT_TRUE(t[2]->on);
}

}  // namespace

namespace {

// A button of a scene loaded this frame: its start must have run before it takes a touch.
struct StartsFirst : eng::Component {
    bool started = false;
    void start() override { started = true; }
    void press(eng::Vec2) override { got.push_back(started ? "press after start" : "press before start"); }
};

}  // namespace

TEST_F(TouchTest, ATouchReachesAFreshButtonOnlyAfterItsStart) {
    Engine::addScene("fresh", [] {
        Object* o = Engine::make("fresh", nullptr, {0, 0, 0});
        o->touch.emplace();
        o->touch->size = {200, 200};
        o->add<StartsFirst>();
        Engine::finishMake(o);
    });
    Engine::loadScene("fresh");
    // No frame runs between loadScene and the queued press, so the one frame in pressAt has to run
    // start before it delivers the touch.
    EXPECT_EQ(pressAt(0, 0), std::vector<std::string>{"press after start"});
}
