// The window backend, on SDL's dummy video and audio drivers: pointer and keys, screenshots, a
// picture kept whole at any window size, sound, and what it does without a display.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Fonts.h"
#include "engine/ImageLibrary.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/SdlBackend.h"
#include "engine/TextCache.h"
#include "support/FreshProcess.h"
#include "support/Pixels.h"
#include "support/TestDir.h"

using namespace eng;
using namespace testpix;

namespace {

// Builds a mono 16-bit WAV in memory: a 44-byte header, then n samples of a sine. At 44100 Hz, 300
// ms gives 13230 samples, so 26460 bytes of sound. Twice the length gives exactly twice the bytes,
// which the clip length checks rely on.
std::vector<std::uint8_t> toneWav(int ms, int rate = 44100) {
    const int n = rate * ms / 1000;
    std::vector<std::uint8_t> w(44 + n * 2);
    // Copies the number in the host's byte order. WAV is little-endian, so the header comes out
    // right on a little-endian machine only.
    auto put32 = [&](int at, std::uint32_t v) { std::memcpy(&w[at], &v, 4); };
    auto put16 = [&](int at, std::uint16_t v) { std::memcpy(&w[at], &v, 2); };
    std::memcpy(&w[0], "RIFF", 4);
    // The RIFF size leaves out the first 8 bytes of the file, hence 36 and not 44 on top of the
    // samples.
    put32(4, static_cast<std::uint32_t>(36 + n * 2));
    std::memcpy(&w[8], "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1);
    put16(22, 1);
    put32(24, rate);
    put32(28, rate * 2);
    put16(32, 2);
    put16(34, 16);
    std::memcpy(&w[36], "data", 4);
    put32(40, static_cast<std::uint32_t>(n * 2));
    for (int i = 0; i < n; ++i)
        put16(44 + i * 2, static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * std::sin(i * 0.06))));
    return w;
}

class SdlBackendTest : public FreshProcess {
protected:
    // SDL picks its drivers when it starts, so the environment must be set before the backend is
    // made. The dummy drivers come in when there is no DISPLAY or a video driver is already named.
    // The final 0 keeps a value that is already set, so a driver chosen from outside stands.
    void SetUp() override {
        FreshProcess::SetUp();
        if (!std::getenv("DISPLAY") || std::getenv("SDL_VIDEODRIVER")) {
            setenv("SDL_VIDEODRIVER", "dummy", 0);
            setenv("SDL_AUDIODRIVER", "dummy", 0);
        }
        // Small enough for any display, so the window opens at exactly this size.
        be_ = std::make_unique<SdlBackend>(360, 640);
        ASSERT_TRUE(be_->ok()) << be_->error();
    }
    // The backend goes before the assets are cleared, because the mixer can be playing straight
    // from a clip's own bytes.
    void TearDown() override {
        FreshProcess::TearDown();
        be_.reset();
        Assets::clear();
    }
    // Translates made-up events in order without going through SDL's queue. What is held, which
    // finger leads and whether text is being entered live in the backend, so they carry over from
    // one feed to the next.
    std::vector<InputEvent> feed(std::vector<SDL_Event> events) {
        std::vector<InputEvent> out;
        for (auto& e : events) be_->translate(e, out);
        return out;
    }
    std::unique_ptr<SdlBackend> be_;
};

// SDL_Event is a union, so the member filled in has to be the one that the type stands for. The
// motion's own button state stays 0, so a drag can only come from the backend remembering the
// press before it.
SDL_Event mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = which;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.which = which;
    }
    return e;
}

// SDL gives finger positions as fractions of the window, from 0 to 1, and not in pixels as for the
// mouse.
SDL_Event finger(Uint32 type, float x, float y, SDL_FingerID id) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.fingerId = id;
    return e;
}

// Makes key presses only, never releases. The key symbol is looked up from the scancode so that
// the two agree, whichever of them the backend reads.
SDL_Event key(SDL_Scancode sc, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = sc;
    e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// Committed text and text still being composed sit in different members of the union. Both are
// fixed arrays, so a longer string is cut to fit.
SDL_Event text(Uint32 type, const char* utf8) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_TEXTINPUT)
        SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
    else
        SDL_strlcpy(e.edit.text, utf8, sizeof e.edit.text);
    return e;
}

using K = InputEvent::Kind;

TEST_F(SdlBackendTest, MouseAndFingerBecomeOnePointer) {
    // Twelve events leave six. In a 360x640 window the finger at (0.5, 0.25) lands on (180, 160),
    // and the one at (0.6, 0.5) on (216, 320).
    auto out = feed({
        mouse(SDL_MOUSEMOTION, 5, 5),              // not held: no drag
        mouse(SDL_MOUSEBUTTONDOWN, 100, 200),
        mouse(SDL_MOUSEMOTION, 110, 210),
        mouse(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_TOUCH_MOUSEID),  // made up from a touch: ignored
        mouse(SDL_MOUSEBUTTONUP, 120, 220),
        mouse(SDL_MOUSEMOTION, 130, 230),          // released: no drag
        finger(SDL_FINGERDOWN, 0.5f, 0.25f, 7),
        finger(SDL_FINGERDOWN, 0.1f, 0.1f, 8),     // a second finger is ignored
        finger(SDL_FINGERMOTION, 0.1f, 0.1f, 8),
        finger(SDL_FINGERMOTION, 0.6f, 0.25f, 7),
        finger(SDL_FINGERUP, 0.1f, 0.1f, 8),
        finger(SDL_FINGERUP, 0.6f, 0.5f, 7),
    });
    struct Want {
        K kind;
        float x, y;
    } want[] = {{K::Press, 100, 200}, {K::Drag, 110, 210}, {K::Release, 120, 220},
                {K::Press, 180, 160}, {K::Drag, 216, 160}, {K::Release, 216, 320}};
    // Stops the test on a wrong count, as the loop below indexes want by the size of out.
    ASSERT_EQ(out.size(), std::size(want));
    for (std::size_t i = 0; i < out.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(out[i].kind, want[i].kind);
        EXPECT_NEAR(out[i].x, want[i].x, 0.5);
        EXPECT_NEAR(out[i].y, want[i].y, 0.5);
    }
}

TEST_F(SdlBackendTest, KeysAndTextEntry) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // Outside text entry, escape, the back key and backspace all mean Back. The repeated escape
    // and the letter A give nothing, so six events become four.
    auto out = feed({key(SDL_SCANCODE_ESCAPE), key(SDL_SCANCODE_ESCAPE, true), key(SDL_SCANCODE_AC_BACK),
                     key(SDL_SCANCODE_BACKSPACE), key(SDL_SCANCODE_A), quit});
    std::vector<K> kinds;
    for (auto& e : out) kinds.push_back(e.kind);
    EXPECT_EQ(kinds, (std::vector<K>{K::Back, K::Back, K::Back, K::Quit}));

    be_->startTextInput(10, 20, 200, 60);
    // During text entry backspace erases instead of going back, and its repeats count, so that
    // holding the key down keeps erasing. The "!" stays apart from the earlier text because the
    // erases stand between them.
    out = feed({text(SDL_TEXTEDITING, "も"), text(SDL_TEXTINPUT, "もふもふ"), text(SDL_TEXTINPUT, "ねこ"),
                key(SDL_SCANCODE_BACKSPACE), key(SDL_SCANCODE_BACKSPACE, true), text(SDL_TEXTINPUT, "!")});
    be_->stopTextInput();
    ASSERT_EQ(out.size(), 5u);
    EXPECT_EQ(out[0].kind, K::Composing);
    EXPECT_EQ(out[0].text, "も");
    EXPECT_EQ(out[1].kind, K::Text);
    EXPECT_EQ(out[1].text, "もふもふねこ");  // pieces of one commit arrive as one
    EXPECT_EQ(out[2].kind, K::Erase);
    EXPECT_EQ(out[3].kind, K::Erase);
    EXPECT_EQ(out[4].text, "!");
    // With text entry over, backspace means Back again.
    out = feed({key(SDL_SCANCODE_BACKSPACE)});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].kind, K::Back);
}

TEST_F(SdlBackendTest, ScreenshotHoldsTheFrame) {
    // The picture is plain white, so the sprite's colour alone decides what is seen. Any pixel
    // checked should then be that red.
    Assets::addPicture("white", solid(2, 2, 255, 255, 255));
    Object* o = Engine::make("s", nullptr, {200, 300, 0});
    o->sprite.emplace();
    o->sprite->picture = "white";
    o->sprite->size = {100, 100};
    o->sprite->color = kRed;
    be_->present();
    const TestDir tmp("renderer");
    std::string path = (tmp / "screenshot.png").string();
    ASSERT_TRUE(be_->screenshot(path));
    ASSERT_NE(ImageLibrary::get(), nullptr) << ImageLibrary::why();
    SDL_Surface* raw = ImageLibrary::get()->load(path.c_str());
    ASSERT_NE(raw, nullptr) << SDL_GetError();
    // Converted to a fixed byte order, because the loader may return any format and the pixel
    // checks need to know where each colour is.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    Pixels p(s);
    EXPECT_EQ(s->w, 360);
    EXPECT_EQ(s->h, 640);
    // The world is 1080 units wide with y pointing up, so one pixel of this window is 3 units. The
    // sprite at (200, 300) is centred on x = (200 + 540) / 3, about 246, and y = (960 - 300) / 3 =
    // 220. The next check looks at the mirrored spot for (-200, -300), which would be red if both
    // axes were flipped.
    EXPECT_TRUE(near(p.at(246, 220), kRedPx, 3)) << p.at(246, 220);
    EXPECT_FALSE(near(p.at(113, 420), kRedPx, 60));
    SDL_FreeSurface(s);
    // A file that cannot be written is reported by the result.
    EXPECT_FALSE(be_->screenshot("/nonexistent-dir/x.png"));
}

// The largest rectangle of the picture's shape is centred in the output, rounding down: 1280x720
// gives a width of 720 * 540 / 960 = 405 and a left edge of 875 / 2 = 437. An output without width
// gives an empty view, and a picture without a shape takes the whole output.
TEST(CameraFit, PictureKeepsItsShapeCentredInAnyOutput) {
    struct Case {
        int outW, outH, picW, picH;
        Camera::View want;
    } cases[] = {
        {540, 960, 540, 960, {0, 0, 540, 960}},     // the same shape: all of it
        {1280, 720, 540, 960, {437, 0, 405, 720}},  // landscape: bars left and right
        {540, 1200, 540, 960, {0, 120, 540, 960}},  // taller: bars above and below
        {1080, 1920, 9, 16, {0, 0, 1080, 1920}},
        {800, 600, 0, 0, {0, 0, 800, 600}},          // no shape given: the whole output
        {0, 600, 9, 16, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.outW) + "x" + std::to_string(c.outH));
        Camera::View v = Camera::fit(c.outW, c.outH, c.picW, c.picH);
        EXPECT_EQ(v.x, c.want.x);
        EXPECT_EQ(v.y, c.want.y);
        EXPECT_EQ(v.w, c.want.w);
        EXPECT_EQ(v.h, c.want.h);
    }
    // A window asked for in landscape still keeps a portrait picture.
    EXPECT_EQ(Camera::portrait(1280, 720).w * 16, Camera::portrait(1280, 720).h * 9);
    // An output that is already 9:16 keeps its full height.
    EXPECT_EQ(Camera::portrait(540, 960).h, 960);
}

// Whatever shape the output has (a landscape window, full screen, the window again), the whole
// portrait picture is drawn centred between two alike bars, and touches map back into it: the
// output's centre is the world's centre, the picture's corner is the canvas corner, a press on a bar
// reaches nobody and a press on the picture followed out onto a bar still releases.
TEST_F(SdlBackendTest, PictureStaysWholeAndTouchesMapAfterEverySizeChange) {
    // The old window has to go first. With make_unique alone the new backend would be built while
    // the old one still lived, and the old one empties the Device hooks as it goes.
    be_.reset();
    be_ = std::make_unique<SdlBackend>(640, 360);
    ASSERT_TRUE(be_->ok()) << be_->error();
    Assets::addPicture("white", solid(2, 2, 255, 255, 255));
    Object* o = Engine::make("s", nullptr, {0, 0, 0});
    o->sprite.emplace();
    o->sprite->picture = "white";
    o->sprite->size = {200, 200};
    o->sprite->color = kRed;
    const TestDir tmp("renderer");
    const std::string dir = tmp.str();

    // Draws a frame, measures the picture in a screenshot, then sends presses to the places just
    // measured. An ASSERT in here leaves only this lambda, so after a failed check the test still
    // goes on to the next size.
    auto check = [&](const char* what, int wantW, int wantH) {
        SCOPED_TRACE(what);
        std::vector<InputEvent> sizes;
        // Taken in before drawing, so that the view is worked out for the new size of the window.
        be_->poll(sizes);  // the window's own size events
        be_->present();
        std::string path = dir + "/renderer-" + what + ".png";
        ASSERT_TRUE(be_->screenshot(path));
        ASSERT_NE(ImageLibrary::get(), nullptr) << ImageLibrary::why();
        SDL_Surface* raw = ImageLibrary::get()->load(path.c_str());
        ASSERT_NE(raw, nullptr) << SDL_GetError();
        SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(raw);
        Pixels p(s);
        const int W = s->w, H = s->h;
        EXPECT_EQ(W, wantW);
        EXPECT_EQ(H, wantH);
        Camera::View v = be_->view();
        EXPECT_TRUE(v.w == W || v.h == H) << "as large as fits: " << v.w << "x" << v.h;
        // Compared by cross-multiplying to stay in whole numbers. One pixel of width is worth 16
        // here, so the limit allows for rounding: at 360 high the exact width is 202.5, and 202 is
        // off by 8.
        EXPECT_LE(std::abs(v.w * 16 - v.h * 9), 16) << "portrait 9:16";
        EXPECT_EQ(Camera::screenWidth(), v.w);
        EXPECT_EQ(Camera::screenHeight(), v.h);
        EXPECT_TRUE(near(p.at(W / 2, H / 2), kRedPx, 3)) << p.at(W / 2, H / 2);
        // The picture, found by its pixels: exactly the view, centred, with the same bar on both sides.
        const bool side = v.w < W;
        // Samples the middle of the two bars, left and right or above and below, whichever this
        // shape has.
        Rgb bar = side ? p.at(v.x / 2, H / 2) : p.at(W / 2, v.y / 2);
        Rgb other = side ? p.at(W - 1 - v.x / 2, H / 2) : p.at(W / 2, H - 1 - v.y / 2);
        EXPECT_TRUE(near(bar, other, 2)) << "both bars alike: " << bar << " " << other;
        // Everything that differs from the bar's colour must fill the view exactly. This needs the
        // canvas background to be unlike the bars, or the box would shrink to the red square.
        Box pic = p.where([bar](Rgb c) { return !near(c, bar, 6); });
        EXPECT_EQ(pic.x0, v.x);
        EXPECT_EQ(pic.y0, v.y);
        // The box's far edges are the last pixels inside it, hence the -1.
        EXPECT_EQ(pic.x1, v.x + v.w - 1);
        EXPECT_EQ(pic.y1, v.y + v.h - 1);
        // An odd number of spare pixels cannot be shared equally, so the two bars may differ by
        // one.
        EXPECT_LE(std::abs((W - v.w) - 2 * v.x), 1) << "centred across";
        EXPECT_LE(std::abs((H - v.h) - 2 * v.y), 1) << "centred down";
        SDL_FreeSurface(s);

        const int barX = side ? v.x / 2 : W / 2, barY = side ? H / 2 : v.y / 2;
        // Three pairs: pressed on the picture and let go on a bar, pressed and let go on a bar,
        // and a click on the picture's top left corner. The middle pair gives only an Away, so six
        // events become five.
        auto out = feed({mouse(SDL_MOUSEBUTTONDOWN, W / 2, H / 2), mouse(SDL_MOUSEBUTTONUP, barX, barY),
                         mouse(SDL_MOUSEBUTTONDOWN, barX, barY), mouse(SDL_MOUSEBUTTONUP, barX, barY),
                         mouse(SDL_MOUSEBUTTONDOWN, v.x, v.y), mouse(SDL_MOUSEBUTTONUP, v.x, v.y)});
        ASSERT_EQ(out.size(), 5u) << "the press on the bar reaches nobody, its release nothing at all";
        EXPECT_EQ(out[2].kind, K::Away) << "a press on the bar still ends text entry";
        // Taking the Away out leaves two plain pairs, the centre at 0 and 1 and the corner at 2
        // and 3.
        out.erase(out.begin() + 2);
        const float unit = Camera::kWidth / v.w;  // world units in one pixel
        Vec2 centre = Camera::screenToWorld({out[0].x, out[0].y});
        EXPECT_NEAR(centre.x, 0, 2 * unit);
        EXPECT_NEAR(centre.y, 0, 2 * unit);
        EXPECT_EQ(out[1].kind, K::Release);
        Vec2 offCanvas = Camera::screenToWorld({out[1].x, out[1].y});
        // A release on a bar keeps its true place outside the canvas instead of being pulled back
        // to the edge, whichever side the bar is on.
        EXPECT_TRUE(std::abs(offCanvas.x) > 540 || std::abs(offCanvas.y) > Camera::worldHeight() / 2);
        EXPECT_EQ(out[2].kind, K::Press);
        // World y points up, so the top left corner of the picture is (-540, +half the height).
        // One pixel of tolerance is about 5 units when the view is 202 wide.
        Vec2 corner = Camera::screenToWorld({out[2].x, out[2].y});
        EXPECT_NEAR(corner.x, -540, unit);
        EXPECT_NEAR(corner.y, Camera::worldHeight() / 2, unit);
    };

    check("landscape-window", 640, 360);
    // The full screen size is asked for at run time, since it differs between the dummy driver and
    // a real display.
    SDL_Rect display{};
    ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0) << SDL_GetError();
    feed({key(SDL_SCANCODE_F11)});
    EXPECT_TRUE(be_->fullScreen());
    check("full-screen", display.w, display.h);
    feed({key(SDL_SCANCODE_F11)});
    EXPECT_FALSE(be_->fullScreen());
    check("window-again", 640, 360);
}

TEST_F(SdlBackendTest, SoundPlaysKnownClipsAndShrugsOffOthers) {
    if (!be_->soundOn()) GTEST_SKIP() << "no audio device, even the dummy one";
    Assets::addClip("pop", toneWav(300));
    // A hundred equal bytes that are no WAV at all: playing them must take no channel and do no
    // harm, just like an unknown name.
    Assets::addClip("garbage", std::vector<std::uint8_t>(100, 0x5a));
    Audio::play("nothing by this name");
    Audio::play("garbage");
    EXPECT_EQ(Mix_Playing(-1), 0);
    Audio::play("pop");
    EXPECT_EQ(Mix_Playing(-1), 1);
    eng::Engine::frame();  // a clip sounds once a frame
    Audio::play("pop");
    // The first pop lasts 300 ms and is still sounding one frame later, so the second needs a
    // channel of its own.
    EXPECT_EQ(Mix_Playing(-1), 2);

    Assets::addClip("tune", toneWav(2000));
    Audio::playMusic("tune", true);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    Assets::clear();  // the music keeps its own copy of the bytes
    // Let the mixer read the music twice after the clear (a freed copy shows under the sanitizers).
    struct Mixes {
        // The mixer's callback runs on the audio thread, so n is read and written only under m.
        std::mutex m;
        std::condition_variable cv;
        int n = 0;
    } mixes;
    Mix_SetPostMix(
        [](void* udata, Uint8*, int) {
            auto* x = static_cast<Mixes*>(udata);
            std::lock_guard<std::mutex> lock(x->m);
            ++x->n;
            x->cv.notify_all();
        },
        &mixes);
    {
        // Waiting for a count, not for a length of time, works however large the device's buffer
        // is. The lock ends with this block: were it still held when the callback is taken off,
        // the callback could wait for m while this thread waited for the callback.
        std::unique_lock<std::mutex> lock(mixes.m);
        mixes.cv.wait(lock, [&] { return mixes.n >= 2; });
    }
    // Taken off before mixes goes out of scope, as the audio thread would otherwise write to a
    // local that is gone.
    Mix_SetPostMix(nullptr, nullptr);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    Audio::stopMusic();
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    // Music that cannot be read leaves nothing playing.
    Audio::playMusic("garbage", false);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
}

TEST_F(SdlBackendTest, ClipsAreLoadedForTheDeviceOffTheFrameThread) {
    // Closed so that the clips can be registered before a new backend starts and looks for
    // something to load.
    be_.reset();
    // Atomic because the makers may run on the loading thread while the test reads the count.
    std::atomic<int> makes{0};
    Assets::addClipLazy("se/pop", [&] {
        ++makes;
        return toneWav(300);
    });
    Assets::addMusicLazy("bgm/tune", [&] {
        ++makes;
        return toneWav(2000);
    });
    be_ = std::make_unique<SdlBackend>(360, 640);
    ASSERT_TRUE(be_->ok()) << be_->error();
    if (!be_->soundOn()) GTEST_SKIP() << "no audio device, even the dummy one";
    // Loading goes on in the background, so the checks below would be a race without this wait.
    be_->waitForChunks();
    EXPECT_TRUE(be_->chunkLoaded("se/pop"));
    EXPECT_TRUE(Assets::clipReady("se/pop"));
    // Music is streamed when it plays: neither made nor loaded ahead.
    EXPECT_FALSE(be_->chunkLoaded("bgm/tune"));
    EXPECT_FALSE(Assets::clipReady("bgm/tune"));
    EXPECT_EQ(makes, 1);
    auto playingLength = [] {
        // A channel can still return the last chunk it played after it has stopped, so only
        // channels that are playing are asked.
        for (int ch = 0; ch < 16; ++ch)
            if (Mix_Playing(ch)) return Mix_GetChunk(ch)->alen;
        return Uint32{0};
    };
    Audio::play("se/pop");
    EXPECT_EQ(Mix_Playing(-1), 1);
    const Uint32 shortOne = playingLength();
    // A clip replaced after it was loaded is loaded again from the new bytes (the old one stops).
    Assets::addClip("se/pop", toneWav(600));
    eng::Engine::frame();  // a clip sounds once a frame
    Audio::play("se/pop");
    // One and not two, as the channel with the old bytes was stopped. 600 ms against 300 ms gives
    // exactly twice the length, which shows that the new bytes are the ones playing.
    EXPECT_EQ(Mix_Playing(-1), 1);
    EXPECT_EQ(playingLength(), 2 * shortOne);
    // The replacement was handed over as finished bytes, so neither maker ran again.
    EXPECT_EQ(makes, 1);
}

// The device opens on a thread of its own after the window: the title's music is asked for in the
// very first frame, before it is open, and must not be lost.
TEST_F(SdlBackendTest, MusicAskedForBeforeTheDeviceOpensStartsOnceItDoes) {
    be_.reset();
    Assets::addClip("tune", toneWav(2000));
    be_ = std::make_unique<SdlBackend>(360, 640);
    ASSERT_TRUE(be_->ok()) << be_->error();
    // Both requests come before soundOn is asked, to reach the backend as early as they can.
    Audio::play("tune");  // a clip this early is not heard, and does no harm
    Audio::playMusic("tune", true);
    if (!be_->soundOn()) GTEST_SKIP() << "no audio device, even the dummy one";
    // One frame after the device is open must be enough to start the music asked for earlier.
    be_->present();
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    Audio::stopMusic();
    EXPECT_EQ(Mix_PlayingMusic(), 0);
}

TEST_F(SdlBackendTest, AClipInTheDevicesFormatPlaysFromItsOwnBytes) {
    if (!be_->soundOn()) GTEST_SKIP() << "no audio device, even the dummy one";
    auto playing = [] {
        for (int ch = 0; ch < 16; ++ch)
            if (Mix_Playing(ch)) return Mix_GetChunk(ch);
        return static_cast<Mix_Chunk*>(nullptr);
    };
    // The game's own clips (22.05 kHz mono): no copy, and the whole clip.
    Assets::addClip("se/own", toneWav(300, 22050));
    Audio::play("se/own");
    Mix_Chunk* own = playing();
    ASSERT_NE(own, nullptr);
    auto bytes = Assets::clipShared("se/own");
    // The same address shows that nothing was copied: the samples start right after the 44-byte
    // header. All 6615 of them are there, 13230 bytes.
    EXPECT_EQ(own->abuf, bytes->data() + 44);
    EXPECT_EQ(own->alen, bytes->size() - 44);
    // Silences the channels so that playing() finds the next clip and not this one.
    Mix_HaltChannel(-1);
    // Another rate is converted, and lasts as long.
    Assets::addClip("se/other", toneWav(300, 44100));
    Audio::play("se/other");
    Mix_Chunk* other = playing();
    ASSERT_NE(other, nullptr);
    // Half the samples are left after converting 44100 Hz to 22050 Hz. The 16 bytes of slack, 8
    // samples, leave room for rounding at the ends.
    EXPECT_NEAR(static_cast<double>(other->alen), static_cast<double>(own->alen), 16);
    Mix_HaltChannel(-1);
    // A broken header is not trusted to say where the samples are.
    auto broken = toneWav(300, 22050);
    // Changes the low byte of the data size from 0xAE to 0xBE, so the header promises 13246 bytes
    // where only 13230 follow. Played in place, the clip would read 16 bytes past its end.
    broken[40] ^= 0x10;
    Assets::addClip("se/broken", broken);
    Audio::play("se/broken");
    // Refusing the clip and playing a converted copy are both fine. Only playing from the original
    // bytes is not.
    if (Mix_Chunk* b = playing()) {
        EXPECT_NE(b->abuf, Assets::clipShared("se/broken")->data() + 44);
    }
}

TEST_F(SdlBackendTest, DeviceSwitchesReachTheWindow) {
    ASSERT_TRUE(Device::fullScreenHook);
    ASSERT_TRUE(Device::urlHook);
    // F11 is handled while it is translated, so it reaches the game as a changed
    // Device::fullScreen and not as an input event.
    auto out = feed({key(SDL_SCANCODE_F11)});
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(Device::fullScreen);
    feed({key(SDL_SCANCODE_F11)});
    EXPECT_FALSE(Device::fullScreen);
    be_.reset();
    EXPECT_FALSE(Device::fullScreenHook) << "a closed window must not be called";
    EXPECT_FALSE(Device::urlHook);
}

// DISPLAY naming no server: SDL would fall back to drawing off screen, and the game would run on
// where no one can see or touch it. The window refuses, unless that driver is asked for by name.
TEST(SdlWindowWithoutDisplay, RefusesTheOffScreenFallbackButNotAnAskedDriver) {
    struct Saved {
        std::string name;
        // Empty when the variable was not set at all, which is not the same as set to an empty
        // string.
        std::optional<std::string> value;
    };
    std::vector<Saved> saved;
    for (const char* n : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER"}) {
        const char* v = std::getenv(n);
        // Copied into a string, because the pointer from getenv may not survive the setenv calls
        // below.
        saved.push_back({n, v ? std::optional<std::string>(v) : std::nullopt});
    }
    setenv("DISPLAY", ":4711", 1);  // no server there
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    // Sound stays on the dummy driver so that only the choice of video driver is tested.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    {
        SdlBackend be(360, 640);
        EXPECT_FALSE(be.ok());
        EXPECT_NE(be.error().find("no display"), std::string::npos) << be.error();
    }
    // The same driver as the refused fallback, now named on purpose. The first backend is gone by
    // here, so SDL starts afresh and reads the new value.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    {
        SdlBackend be(360, 640);
        EXPECT_TRUE(be.ok()) << be.error();
    }
    // Later tests in the same process see this environment, so each variable gets its value back
    // or is unset again. The checks above are all EXPECTs, so a failure does not skip this.
    for (const Saved& s : saved) {
        if (s.value)
            setenv(s.name.c_str(), s.value->c_str(), 1);
        else
            unsetenv(s.name.c_str());
    }
    Assets::clear();
}

// A look at a real window: MOFU_XVFB_TEST=1 DISPLAY=:77 (an Xvfb server). Draws a small scene,
// times the frames, saves a screenshot and holds the window open for MOFU_XVFB_HOLD seconds.
TEST(SdlWindowLook, SceneInARealWindow) {
    if (!std::getenv("MOFU_XVFB_TEST")) GTEST_SKIP() << "set MOFU_XVFB_TEST=1 and DISPLAY to look at a window";
    // A driver named in the environment would take the place of the real window that this test is
    // for.
    unsetenv("SDL_VIDEODRIVER");
    SdlBackend be(540, 960);
    ASSERT_TRUE(be.ok()) << be.error();
    Image sky(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            std::uint8_t* p = sky.at(x, y);
            // A gradient down the picture: red falls from 255 to 192 and green rises from 200 to
            // 231.
            p[0] = static_cast<std::uint8_t>(255 - y);
            p[1] = static_cast<std::uint8_t>(200 + y / 2);
            p[2] = 240;
            p[3] = 255;
        }
    Assets::addPicture("sky", sky);
    Image ball(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            float d = std::hypot(x - 31.5f, y - 31.5f) / 32.0f;
            std::uint8_t* p = ball.at(x, y);
            p[0] = p[1] = p[2] = 255;
            // Solid up to three quarters of the radius, then fading to nothing at the edge. The
            // clamp is needed in the corners, where d is about 1.39 and the alpha would be
            // negative, which cannot be cast to a byte.
            p[3] = static_cast<std::uint8_t>(std::clamp((1 - d) * 4, 0.0f, 1.0f) * 255);
        }
    Assets::addPicture("ball", ball);
    Object* bgo = Engine::make("bg");
    bgo->sprite.emplace();
    bgo->sprite->picture = "sky";
    bgo->sprite->size = {1080, 1920};
    bgo->sprite->order = -10;
    std::vector<Object*> balls;
    for (int i = 0; i < 60; ++i) {
        // Six rows of ten, 100 units apart: x runs from -450 to 450 and y from -700 to -200.
        Object* o = Engine::make("ball", nullptr, {-450.0f + (i % 10) * 100, -700.0f + (i / 10) * 100, 0});
        o->sprite.emplace();
        o->sprite->picture = "ball";
        o->sprite->size = {90, 90};
        // Green runs from 120 to 238 for the last ball, so it stays within a byte.
        o->sprite->color = Color::rgba(255, 120 + i * 2, 160, 200);
        o->scale = {1 + (i % 3) * 0.1f, 1};
        balls.push_back(o);
    }
    Object* title = Engine::make("title", nullptr, {0, 600, 0});
    title->label.emplace();
    title->label->text = "もふもふ";
    title->label->size = 160;
    title->label->color = Color::rgba(240, 120, 150);
    title->label->outline = 12;
    title->label->outlineColor = Color::rgba(255, 255, 255);
    Object* cats = Engine::make("cats", nullptr, {-480, 380, 0});
    cats->label.emplace();
    // Kana, emoji, symbols and a line break in one label, so that the fonts have to work together.
    cats->label->text = "ねこ🐱 パンダ🐼\nペンギン🐧 ★♪";
    cats->label->size = 70;
    cats->label->align = HAlign::Left;
    Object* counter = Engine::make("counter", nullptr, {480, 200, 0});
    counter->label.emplace();
    counter->label->align = HAlign::Right;
    counter->label->size = 60;
    counter->rot = 10;
    std::vector<double> ms;
    for (int f = 0; f < 180; ++f) {
        // The text changes every frame, so the times below include drawing new text and not just
        // repeating old.
        counter->label->text = "のこり " + std::to_string(180 - f) + " かい";
        for (std::size_t i = 0; i < balls.size(); ++i) balls[i]->rot = (i % 2) ? f * 2.0f : 0.0f;
        // Only present is timed. Moving the scene and polling events stay outside.
        auto t0 = std::chrono::steady_clock::now();
        be.present();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        std::vector<InputEvent> ev;
        be.poll(ev);
    }
    // Sorted so that places in the list are percentiles: of 180 times, number 90 is the median and
    // number 162 the 90% mark.
    std::sort(ms.begin(), ms.end());
    std::printf("accelerated %d, median present %.2f ms, 90%% %.2f ms\n", be.accelerated() ? 1 : 0, ms[ms.size() / 2],
                ms[ms.size() * 9 / 10]);
    EXPECT_TRUE(be.screenshot("/tmp/mofu-window-shot.png"));
    be.present();
    const char* hold = std::getenv("MOFU_XVFB_HOLD");
    // Unset, or not a number, gives 0 seconds, and the loop below is skipped.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(hold ? std::atoi(hold) : 0);
    while (std::chrono::steady_clock::now() < until) {
        // The events are thrown away, but they still have to be polled for the window to go on
        // answering the system.
        std::vector<InputEvent> ev;
        be.poll(ev);
        be.present();
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    // There is no fixture behind this test, so it clears its objects and pictures itself.
    Engine::unregisterAll();
    Assets::clear();
}

}  // namespace
