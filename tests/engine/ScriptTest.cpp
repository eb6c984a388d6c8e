// The scripted driver, command by command, against a tiny scene.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Camera.h"
#include "engine/Clock.h"
#include "engine/DateTime.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/Script.h"
#include "engine/Store.h"
#include "engine/TextInput.h"
#include "support/FreshProcess.h"
#include "support/TestDir.h"

using eng::Device;
using eng::Engine;
using eng::Object;
using eng::Script;

namespace {

// Scripts read and set these counts by name as Counter.presses and so on. They are static, so one
// set serves however many Counters a scene holds, and the exact values expected in the tests rely
// on each test starting from zero.
struct Counter : eng::Component {
    static int presses, releases, backs, drags, steps;
    void press(eng::Vec2) override { ++presses; }
    void release(eng::Vec2) override { ++releases; }
    // Follows the pointer in world units but leaves pos.z alone, so a script can check the drag
    // through pos:button.x and pos:button.y.
    void drag(eng::Vec2 p) override {
        ++drags;
        object().pos.x = p.x;
        object().pos.y = p.y;
    }
    // Runs once a frame, which makes steps a frame count that a script can read. The back key is
    // polled here, so a key held for more than one frame would show up as more than one back.
    void step() override {
        ++steps;
        if (Engine::backKey()) ++backs;
    }
};
int Counter::presses = 0, Counter::releases = 0, Counter::backs = 0, Counter::drags = 0, Counter::steps = 0;
MOFU_FIELD(Counter, presses);
MOFU_FIELD(Counter, releases);
MOFU_FIELD(Counter, backs);
MOFU_FIELD(Counter, drags);
MOFU_FIELD(Counter, steps);

class ScriptTest : public FreshProcess {
protected:
    // The base set-up comes first, then the store is opened in this test's own folder, and the
    // scene is registered before it is loaded by name. Only the button has a touch area and only
    // "name input" takes text, which is what the failure cases for touch and type depend on.
    void SetUp() override {
        FreshProcess::SetUp();
        dir = tmp_.str();
        eng::Store::open(dir);
        Engine::addScene("tiny", [] {
            Object* b = Engine::make("button", nullptr, {100, 200, 0});
            b->touch.emplace();
            b->touch->size = {100, 100};
            b->add<Counter>();
            Object* label = Engine::make("caption", nullptr, {0, -300, 0});
            label->label.emplace();
            label->label->text = "かいし！";
            Object* in = Engine::make("name input", nullptr, {0, -500, 0});
            in->add<eng::TextInput>();
            Engine::make("neko_01");
            Engine::make("neko_02");
        });
        Engine::loadScene("tiny");
    }
    void TearDown() override { FreshProcess::TearDown(); }
    // Runs the text as a script called t.txt, the name to look for in error messages. The same
    // Script and scene serve every play in a test, so counts, focus and clock carry on from one
    // call to the next, while line numbers start at 1 again.
    bool play(const std::string& text) {
        std::istringstream in(text);
        return script.run(in, "t.txt");
    }
    TestDir tmp_{"script"};
    std::string dir;
    int restarts = 0;
    // The restart hook only counts. Nothing is reloaded by it, so the scene and its fields are
    // still there after a restart command.
    Script script{Script::Hooks{[this] { ++restarts; }, nullptr}};
};

// Adds up to 9 steps: frames 1, then touch, press, drag, release and back at one each makes 6, and
// frames 3 makes 9. The back count staying at 1 over those last three frames shows that the key
// lasts a single frame.
TEST_F(ScriptTest, TouchPressDragReleaseAndBackEachRunOneFrame) {
    ASSERT_TRUE(play(R"(frames 1
touch button      # press and release in one frame
expect Counter.presses == 1
expect Counter.releases == 1
expect Counter.steps == 2
press button
drag -200 150
expect pos:button.x == -200
expect pos:button.y == 150
release
expect Counter.releases == 2
expect Counter.drags == 1
back
expect Counter.backs == 1
frames 3
expect Counter.backs == 1
expect Counter.steps == 9
)")) << script.error();
}

// A missing store key equals 0, "" and null alike, so only the comparison with null tells a
// missing key from a stored zero. count:neko_ takes part of a name and finds neko_01 and neko_02.
// A name with a space needs quotes in a path.
TEST_F(ScriptTest, PathsReadFieldsStoreCountsPositionsAndTexts) {
    ASSERT_TRUE(play(R"(frames 1
set Counter.presses 5
expect Counter.presses == 5
expect Counter.presses >= 5
expect Counter.presses < 6
set store:myname "ねこ"
set store:log 3
expect store:myname == "ねこ"
expect store:log == 3
expect store:missing == 0
expect store:missing == ""
expect store:missing == null
expect store:log != null
expect count:neko_ == 2
expect count:nobody == 0
expect text:caption == "かいし！"
expect pos:caption.y == -300
expect pos:"name input".y == -500
)")) << script.error();
    EXPECT_EQ(eng::Store::getInt("log"), 3);
}

// With nothing focused, type must fail and name its line. The touch in the second play gives the
// input focus, and the second type adds to the first instead of replacing it.
TEST_F(ScriptTest, TypeGoesIntoTheFocusedInput) {
    ASSERT_FALSE(play("frames 1\ntype \"ねこ\"\n"));
    EXPECT_NE(script.error().find("t.txt:2:"), std::string::npos) << script.error();
    ASSERT_TRUE(
        play("touch name input\ntype \"ねこ\"\ntype \"つかい\"\nexpect text:\"name input\" == \"ねこつかい\"\n"))
        << script.error();
}

TEST_F(ScriptTest, TypedTextIsMadeValidAndKeptToItsLength) {
    ASSERT_TRUE(play("frames 1\n")) << script.error();
    ASSERT_NE(Engine::find("name input"), nullptr);
    eng::TextInput& in = *Engine::find("name input")->get<eng::TextInput>();
    // The literal is split because a hex escape takes every hex digit after it: written in one
    // piece, \xff and b would run together.
    in.insert(
        "a\x80\xff"
        "b");
    EXPECT_EQ(in.text,
              "a\xef\xbf\xbd\xef\xbf\xbd"
              "b")
        << "bytes that are not UTF-8 become U+FFFD";
    // Starts from empty, since the four characters already there would count towards the limit.
    in.text.clear();
    // The limit counts characters, not bytes: two kana and 14 x make 16 characters but 20 bytes.
    // The \x01 is dropped and takes up no room.
    in.insert(std::string("ね\x01こ") + std::string(40, 'x'));
    EXPECT_EQ(in.text, "ねこ" + std::string(14, 'x')) << "no control characters, 16 characters at most";
    in.erase();
    in.erase();
    EXPECT_EQ(in.text, "ねこ" + std::string(12, 'x'));
}

// Sixty frames move the clock by one second, so 23:59:30 + 1 + 28 gives 23:59:59, and one second
// more turns the date.
TEST_F(ScriptTest, ClockCommandsMoveTheScriptedClock) {
    ASSERT_TRUE(play("clock \"2026/12/21 23:59:30\"\nframes 60\nclock +28\n")) << script.error();
    EXPECT_EQ(eng::Clock::now().format("yyyy/MM/dd HH:mm:ss"), "2026/12/21 23:59:59");
    ASSERT_TRUE(play("clock +1\n")) << script.error();
    EXPECT_EQ(eng::Clock::now().format("yyyy/MM/dd"), "2026/12/22");
}

// 10000 jumps of nearly 10^15 seconds come to about 10^19, while 2^63 is about 9.2 * 10^18. The
// clock has to stay at its last second, and the frames played afterwards must not push it over
// either.
TEST_F(ScriptTest, ClockJumpsStopAtTheEndOfTheCalendar) {
    // Each jump is the largest the command takes; enough of them once ran the seconds past 2^63.
    for (int i = 0; i < 10000; ++i) ASSERT_TRUE(play("clock +999999999999999\n")) << script.error();
    EXPECT_EQ(eng::Clock::now().format("yyyy/MM/dd HH:mm:ss"), "9999/12/31 23:59:59");
    ASSERT_TRUE(play("frames 2\n")) << script.error();
    EXPECT_EQ(eng::Clock::now().format("yyyy/MM/dd"), "9999/12/31");
}

// Each number is one that a plain cast would quietly change: 4294967297 would become 1, 2147483648
// would turn negative, -2147483649 positive, and the last would become -1. The two limits
// themselves are accepted.
TEST_F(ScriptTest, StoreNumbersAre32BitsOrRefused) {
    for (const char* n : {"4294967297", "2147483648", "-2147483649", "9223372036854775807"}) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(play(std::string("set store:k ") + n + "\n"));
        EXPECT_NE(script.error().find("out of range"), std::string::npos) << script.error();
        EXPECT_FALSE(eng::Store::hasKey("k")) << "nothing stored, not a wrapped number";
    }
    ASSERT_TRUE(play("set store:k 2147483647\nset store:j -2147483648\n")) << script.error();
    EXPECT_EQ(eng::Store::getInt("k"), 2147483647);
    EXPECT_EQ(eng::Store::getInt("j"), -2147483648);
}

TEST_F(ScriptTest, DumpWritesAnyTextTheGameHolds) {
    ASSERT_TRUE(play("frames 1\n")) << script.error();
    ASSERT_NE(Engine::find("caption"), nullptr);
    // Set on the label directly, so the text does not pass through TextInput, which would have
    // mended it. The dump has to replace the bad bytes itself, as JSON must be valid UTF-8.
    Engine::find("caption")->label->text = "a\x80\xff";  // not UTF-8
    const std::string out = dir + "/bytes.json";
    ASSERT_TRUE(play("dump " + out + "\n")) << script.error();
    std::ifstream f(out);
    auto j = nlohmann::json::parse(f);
    // Without this flag a dump that left the caption out would pass, as the check inside the loop
    // would never run.
    bool seen = false;
    for (auto& o : j["objects"])
        if (o["name"] == "caption") {
            seen = true;
            EXPECT_EQ(o["text"], "a\xef\xbf\xbd\xef\xbf\xbd");
        }
    EXPECT_TRUE(seen);
}

// The condition ends the wait, not the limit: it holds at frame 10 of the 20 allowed. The second
// wait starts at 10 steps and gives up at 15, far from 100.
TEST_F(ScriptTest, UntilRunsFramesUntilItHoldsOrFails) {
    ASSERT_TRUE(play("until Counter.steps >= 10 within 20\nexpect Counter.steps == 10\n")) << script.error();
    EXPECT_EQ(Engine::frameCount(), 10);
    EXPECT_FALSE(play("until Counter.steps >= 100 within 5\n"));
    EXPECT_NE(script.error().find("after 5 frames"), std::string::npos) << script.error();
}

// Closing a window ends its scripted play where it is; a headless script plays on after the game's
// own exit, so it can check what the exit left behind.
TEST_F(ScriptTest, AWindowsPlayStopsWhenTheGameIsClosed) {
    // Stands in for the plain frame step and quits at exactly 3. The headless play goes on from
    // frame 3, so the hook does not quit again and the count ends at 3 + 10 = 13.
    auto quitAtThree = [] {
        Engine::frame();
        if (Engine::frameCount() == 3) Device::quit();
    };
    Script window{Script::Hooks{nullptr, nullptr, quitAtThree, true}};
    std::istringstream in("frames 10\nexpect Counter.steps == 10\n");
    EXPECT_FALSE(window.run(in, "w.txt"));
    EXPECT_NE(window.error().find("w.txt:1: frames 10: the game was closed"), std::string::npos) << window.error();
    EXPECT_EQ(Engine::frameCount(), 3);

    Script headless{Script::Hooks{nullptr, nullptr, quitAtThree, false}};
    std::istringstream again("frames 10\n");
    EXPECT_TRUE(headless.run(again, "h.txt")) << headless.error();
    EXPECT_EQ(Engine::frameCount(), 13);
}

TEST_F(ScriptTest, FailuresNameTheLineTheCommandAndTheValueSeen) {
    struct Case {
        const char* text;
        const char* needle;
    };
    // The cases share one scene, so the first must stay first: it expects to see 1 step, and the
    // "touch caption" case plays a frame too. It also shows that blank lines and comments count as
    // lines.
    const Case cases[] = {
        {"frames 1\n\n# comment\nexpect Counter.steps == 2\n", "t.txt:4: expect Counter.steps == 2: saw 1"},
        {"touch nobody\n", "t.txt:1: touch nobody: no object named \"nobody\""},
        {"frames 1\ntouch caption\n", "takes no touches"},
        {"set Counter.presses \"x\"\n", "t.txt:1:"},
        {"jump 3\n", "unknown command"},
        {"expect Counter.steps ~ 1\n", "unknown comparison"},
        {"frames x\n", "t.txt:1:"},
        {"expect text:\"unclosed == 1\n", "unclosed quote"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_FALSE(play(c.text));
        EXPECT_NE(script.error().find(c.needle), std::string::npos) << script.error();
    }
}

// `call` plays another script's lines where it stands: paths are the calling script's own, so a
// shared script can call its neighbours wherever it is called from.
TEST_F(ScriptTest, CallPlaysAnotherScriptInPlaceFromTheCallersFolder) {
    namespace fs = std::filesystem;
    // The unnamed stream closes at the end of its statement, so the file is complete before any
    // script reads it.
    auto write = [&](const fs::path& p, const std::string& text) {
        fs::create_directories(p.parent_path());
        std::ofstream(p) << text;
    };
    // The presses are one from main.txt, one from two.txt and one from one.txt, then a fourth from
    // the quoted call. two.txt says just one.txt, which is found only if the path starts from
    // shared and not from the folder of main.txt.
    write(fs::path(dir) / "shared" / "two.txt", "touch button\ncall one.txt\n");
    write(fs::path(dir) / "shared" / "one.txt", "touch button\n");
    write(fs::path(dir) / "main.txt",
          "frames 1\ntouch button\ncall shared/two.txt\nexpect Counter.presses == 3\ncall \"shared/one.txt\"\n"
          "expect Counter.presses == 4\n");
    ASSERT_TRUE(script.runFile(dir + "/main.txt")) << script.error();
    EXPECT_EQ(Counter::presses, 4);
}

TEST_F(ScriptTest, ACallThatCannotBePlayedSaysWhereAndWhy) {
    namespace fs = std::filesystem;
    std::ofstream(fs::path(dir) / "self.txt") << "frames 1\ncall self.txt\n";
    std::ofstream(fs::path(dir) / "fails.txt") << "frames 1\nexpect Counter.steps == 9\n";
    fs::create_directories(fs::path(dir) / "folder");
    struct Case {
        std::string text;
        std::string needle;
    };
    // A folder and /dev/zero both exist but are not regular files, and reading /dev/zero would
    // never end. The last needle stops at "saw" because self.txt has played frames by then, so the
    // step count depends on the cases before it.
    const Case cases[] = {
        {"call missing.txt\n", "t.txt:1: call missing.txt: no script file"},
        {"call\n", "usage: call FILE"},
        {"call folder\n", "no script file"},
        {"call /dev/zero\n", "no script file /dev/zero"},
        // Deep enough to stop, never a stack overflow.
        {"call " + dir + "/self.txt\n", "calls nested more than 8 deep"},
        // The caller's line, then the called script's own.
        {"frames 1\ncall " + dir + "/fails.txt\n",
         "t.txt:2: call " + dir + "/fails.txt: " + dir + "/fails.txt:2: expect Counter.steps == 9: saw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_FALSE(play(c.text));
        EXPECT_NE(script.error().find(c.needle), std::string::npos) << script.error();
    }
}

// The dump shows 2 steps, so neither restart nor dump plays a frame of its own. The caption was
// made without a parent, which is written as null.
TEST_F(ScriptTest, RestartAndDump) {
    std::string out = dir + "/d.json";
    ASSERT_TRUE(play("frames 2\nrestart\ndump " + out + "\n")) << script.error();
    EXPECT_EQ(restarts, 1);
    std::ifstream f(out);
    auto j = nlohmann::json::parse(f);
    EXPECT_EQ(j["fields"]["Counter"]["steps"], 2);
    bool sawCaption = false;
    for (auto& o : j["objects"])
        if (o["name"] == "caption") {
            sawCaption = true;
            EXPECT_EQ(o["text"], "かいし！");
            EXPECT_EQ(o["parent"], nullptr);
        }
    EXPECT_TRUE(sawCaption);
}

}  // namespace
