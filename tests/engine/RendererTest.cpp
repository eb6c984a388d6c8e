// The renderer on a software renderer over a surface: where sprites and labels land, how they stack,
// blend, rotate and mirror, and that bad pictures draw nothing. Then the window backend's input
// translation, screenshot and sound on SDL's dummy drivers.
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
#include "support/TestDir.h"

using namespace eng;

namespace {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

bool near(Rgb a, Rgb b, int tol) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

std::ostream& operator<<(std::ostream& os, Rgb c) { return os << "(" << c.r << "," << c.g << "," << c.b << ")"; }

Image solid(int w, int h, int r, int g, int b, int a = 255) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = img.at(x, y);
            p[0] = static_cast<std::uint8_t>(r);
            p[1] = static_cast<std::uint8_t>(g);
            p[2] = static_cast<std::uint8_t>(b);
            p[3] = static_cast<std::uint8_t>(a);
        }
    return img;
}

struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    int count = 0;
    bool empty() const { return count == 0; }
    int cx() const { return (x0 + x1) / 2; }
    int cy() const { return (y0 + y1) / 2; }
};

// Reads back what a surface holds, as RGB.
class Pixels {
public:
    explicit Pixels(SDL_Surface* s) : s_(s) {}
    Rgb at(int x, int y) const {
        const auto* p = static_cast<const std::uint8_t*>(s_->pixels) + static_cast<std::size_t>(y) * s_->pitch + x * 4;
        Uint8 r, g, b, a;
        SDL_GetRGBA(*reinterpret_cast<const Uint32*>(p), s_->format, &r, &g, &b, &a);
        return Rgb{r, g, b};
    }
    template <class Pred>
    Box where(Pred pred) const {
        Box box;
        for (int y = 0; y < s_->h; ++y)
            for (int x = 0; x < s_->w; ++x)
                if (pred(at(x, y))) {
                    box.x0 = std::min(box.x0, x);
                    box.y0 = std::min(box.y0, y);
                    box.x1 = std::max(box.x1, x);
                    box.y1 = std::max(box.y1, y);
                    ++box.count;
                }
        return box;
    }

private:
    SDL_Surface* s_;
};

int chroma(Rgb c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}); }

class RendererTest : public FreshProcess {
protected:
    static constexpr int W = 540, H = 960;  // half a pixel per world unit

    void SetUp() override {
        FreshProcess::SetUp();
        surf_ = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(surf_, nullptr);
        sr_ = SDL_CreateSoftwareRenderer(surf_);
        ASSERT_NE(sr_, nullptr);
        ren_ = std::make_unique<Renderer>(sr_);
        Assets::addPicture("white", solid(4, 4, 255, 255, 255));
        draw();
        bg_ = px().at(0, 0);  // nothing drawn yet: the clear colour
    }
    void TearDown() override {
        FreshProcess::TearDown();
        ren_.reset();
        if (sr_) SDL_DestroyRenderer(sr_);
        if (surf_) SDL_FreeSurface(surf_);
        Assets::clear();
    }

    void draw() {
        ren_->draw();
        SDL_RenderPresent(sr_);  // the software renderer batches until here
    }
    Pixels px() const { return Pixels(surf_); }
    Rgb atWorld(Vec2 w) const {
        Vec2 s = Camera::worldToScreen(w);
        return px().at(static_cast<int>(s.x), static_cast<int>(s.y));
    }
    Box ink() const {
        Rgb bg = bg_;
        return px().where([bg](Rgb c) { return !near(c, bg, 24); });
    }

    Object* sprite(const char* name, Vec3 pos, Vec2 size, Color color, int order = 0, const char* picture = "white",
                   Object* parent = nullptr) {
        Object* o = Engine::make(name, parent, pos);
        o->sprite.emplace();
        o->sprite->picture = picture;
        o->sprite->size = size;
        o->sprite->color = color;
        o->sprite->order = order;
        return o;
    }
    Object* label(const char* text, float size = 80, HAlign h = HAlign::Center, VAlign v = VAlign::Middle) {
        Object* o = Engine::make("label", nullptr, {0, 0, 0});
        o->label.emplace();
        o->label->text = text;
        o->label->size = size;
        o->label->align = h;
        o->label->valign = v;
        o->label->color = Color::rgba(0, 0, 0);
        return o;
    }

    SDL_Surface* surf_ = nullptr;
    SDL_Renderer* sr_ = nullptr;
    std::unique_ptr<Renderer> ren_;
    Rgb bg_;
};

const Color kRed = Color::rgba(255, 0, 0);
const Color kBlue = Color::rgba(0, 0, 255);
const Rgb kRedPx{255, 0, 0}, kBluePx{0, 0, 255};

// ---- sprites ----

struct PlaceCase {
    const char* what;
    Vec3 parentPos;
    float parentRot;
    Vec2 parentScale;
    Vec3 pos;
    Vec2 size;
    int cx, cy, half;  // expected centre and half width in pixels
};

TEST_F(RendererTest, SpriteLandsWhereItsWorldTransformPutsIt) {
    const PlaceCase cases[] = {
        {"plain", {0, 0, 0}, 0, {1, 1}, {200, 300, 0}, {100, 100}, 370, 330, 25},
        {"under a scaled parent", {-200, 0, 0}, 0, {2, 2}, {50, 100, 0}, {50, 50}, 220, 380, 25},
        {"under a turned parent", {0, 0, 0}, 90, {1, 1}, {100, 0, 0}, {40, 40}, 270, 430, 10},
        {"off to the lower left", {0, 0, 0}, 0, {1, 1}, {-400, -800, 0}, {60, 60}, 70, 880, 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Object* parent = Engine::make("parent", nullptr, c.parentPos);
        parent->rot = c.parentRot;
        parent->scale = c.parentScale;
        sprite("red", c.pos, c.size, kRed, 0, "white", parent);
        draw();
        Box red = px().where([](Rgb p) { return near(p, kRedPx, 8); });
        ASSERT_FALSE(red.empty());
        EXPECT_NEAR(red.x0, c.cx - c.half, 1);
        EXPECT_NEAR(red.x1, c.cx + c.half - 1, 1);
        EXPECT_NEAR(red.y0, c.cy - c.half, 1);
        EXPECT_NEAR(red.y1, c.cy + c.half - 1, 1);
        // Nothing drawn anywhere else: every changed pixel is inside the sprite's square.
        Box any = ink();
        EXPECT_GE(any.x0, c.cx - c.half - 1);
        EXPECT_LE(any.x1, c.cx + c.half);
        EXPECT_GE(any.y0, c.cy - c.half - 1);
        EXPECT_LE(any.y1, c.cy + c.half);
        Engine::unregisterAll();
    }
}

TEST_F(RendererTest, HigherOrderIsDrawnOnTopWhateverTheCreationOrder) {
    struct Case {
        int blueOrder, redOrder;
        Rgb overlap;
    } cases[] = {{2, 1, kBluePx}, {1, 2, kRedPx}};
    for (const auto& c : cases) {
        sprite("blue", {0, 0, 0}, {200, 200}, kBlue, c.blueOrder);
        sprite("red", {100, 0, 0}, {200, 200}, kRed, c.redOrder);  // made later
        draw();
        EXPECT_TRUE(near(atWorld({50, 0}), c.overlap, 4)) << atWorld({50, 0});
        EXPECT_TRUE(near(atWorld({-50, 0}), kBluePx, 4));
        EXPECT_TRUE(near(atWorld({150, 0}), kRedPx, 4));
        Engine::unregisterAll();
    }
}

// Draws of one texture go together only past draws they do not touch, so the stacking on screen is
// what the draw order says.
TEST_F(RendererTest, DrawsOfOneTextureGoTogetherOnlyWhereNothingBetweenThemOverlaps) {
    Assets::addPicture("red", solid(4, 4, 255, 0, 0));
    Assets::addPicture("blue", solid(4, 4, 0, 0, 255));
    const Color white = Color::rgba(255, 255, 255);
    // The blue square covers x -200..-100, y -50..50, over the first red's right half.
    struct Case {
        const char* what;
        Vec3 secondRed;
        Vec2 size;
        float rot;
        int changes;
        Vec2 onTop;  // where the second red must show
    } cases[] = {
        {"clear of the blue: drawn with the first red", {200, 0, 0}, {100, 100}, 0, 2, {240, 0}},
        {"over the blue: drawn after it", {-120, 0, 0}, {100, 100}, 0, 3, {-160, 0}},
        {"over the blue only once turned", {-150, 130, 0}, {200, 20}, 90, 3, {-150, 40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sprite("red1", {-200, 0, 0}, {100, 100}, white, 1, "red");
        sprite("blue", {-150, 0, 0}, {100, 100}, white, 2, "blue");
        sprite("red2", c.secondRed, c.size, white, 3, "red")->rot = c.rot;
        draw();
        EXPECT_EQ(ren_->textureChanges(), c.changes);
        EXPECT_TRUE(near(atWorld({-175, 0}), kBluePx, 4)) << "blue over the first red: " << atWorld({-175, 0});
        EXPECT_TRUE(near(atWorld(c.onTop), kRedPx, 4)) << atWorld(c.onTop);
        Engine::unregisterAll();
    }
}

TEST_F(RendererTest, SpriteAlphaBlendsAndIsClamped) {
    struct Case {
        float alpha;
        Rgb over;  // red at this alpha over opaque blue
    } cases[] = {{0.5f, {128, 0, 127}}, {1.3f, kRedPx}, {1.0f, kRedPx}, {0.0f, kBluePx}, {-0.5f, kBluePx}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alpha);
        sprite("blue", {0, 0, 0}, {200, 200}, kBlue, 1);
        Color red = kRed;
        red.a = c.alpha;
        sprite("red", {0, 0, 0}, {100, 100}, red, 2);
        draw();
        EXPECT_TRUE(near(atWorld({0, 0}), c.over, 3)) << atWorld({0, 0});
        Engine::unregisterAll();
    }
}

TEST_F(RendererTest, SpriteColourMultipliesThePicture) {
    Assets::addPicture("grey", solid(4, 4, 128, 128, 128));
    sprite("s", {0, 0, 0}, {100, 100}, Color::rgba(255, 128, 0), 0, "grey");
    draw();
    EXPECT_TRUE(near(atWorld({0, 0}), Rgb{128, 64, 0}, 3)) << atWorld({0, 0});
}

TEST_F(RendererTest, TurnedSpriteCoversTheTurnedBox) {
    struct Case {
        float rot, parentRot;
    } cases[] = {{90, 0}, {0, 90}, {45, 45}, {-90, 0}, {270, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rot << " under " << c.parentRot);
        Object* parent = Engine::make("p", nullptr, {0, 0, 0});
        parent->rot = c.parentRot;
        Object* o = sprite("bar", {0, 0, 0}, {400, 40}, kRed, 0, "white", parent);
        o->rot = c.rot;
        draw();
        // 400 x 40 units on its side: 20 px wide, 200 px tall around the centre (270, 480).
        EXPECT_TRUE(near(atWorld({0, 180}), kRedPx, 8));
        EXPECT_TRUE(near(atWorld({0, -180}), kRedPx, 8));
        EXPECT_TRUE(near(atWorld({180, 0}), bg_, 8));
        EXPECT_TRUE(near(atWorld({-180, 0}), bg_, 8));
        Box red = px().where([](Rgb p) { return near(p, kRedPx, 40); });
        EXPECT_NEAR(red.x1 - red.x0 + 1, 20, 3);
        EXPECT_NEAR(red.y1 - red.y0 + 1, 200, 3);
        EXPECT_NEAR(red.cx(), 270, 2);
        EXPECT_NEAR(red.cy(), 480, 2);
        Engine::unregisterAll();
    }
}

TEST_F(RendererTest, NegativeScaleMirrorsThePicture) {
    // Left half red, right half blue.
    Image img = solid(4, 2, 255, 0, 0);
    for (int y = 0; y < 2; ++y)
        for (int x = 2; x < 4; ++x) {
            img.at(x, y)[0] = 0;
            img.at(x, y)[2] = 255;
        }
    Assets::addPicture("halves", img);
    struct Case {
        Vec2 scale;
        float rot;
        Rgb left;
    } cases[] = {
        {{1, 1}, 0, kRedPx}, {{-1, 1}, 0, kBluePx}, {{1, -1}, 0, kRedPx}, {{1, -1}, 180, kBluePx}, {{-1, -1}, 0, kBluePx},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scale.x << "," << c.scale.y << " rot " << c.rot);
        Object* o = sprite("m", {0, 0, 0}, {200, 100}, Color{}, 0, "halves");
        o->scale = c.scale;
        o->rot = c.rot;
        draw();
        EXPECT_TRUE(near(atWorld({-50, 0}), c.left, 6)) << atWorld({-50, 0});
        EXPECT_FALSE(near(atWorld({50, 0}), c.left, 60));
        Engine::unregisterAll();
    }
}

TEST_F(RendererTest, ReplacedPictureIsRedrawnBySameRenderer) {
    Assets::addPicture("pic", solid(2, 2, 255, 0, 0));
    sprite("s", {0, 0, 0}, {100, 100}, Color{});
    Engine::find("s")->sprite->picture = "pic";
    draw();
    EXPECT_TRUE(near(atWorld({0, 0}), kRedPx, 3));
    Assets::addPicture("pic", solid(2, 2, 0, 0, 255));
    draw();
    EXPECT_TRUE(near(atWorld({0, 0}), kBluePx, 3)) << atWorld({0, 0});
}

TEST_F(RendererTest, BadPicturesAndTransformsDrawNothing) {
    Image broken;
    broken.w = 10;
    broken.h = 10;  // no pixels behind the size
    Assets::addPicture("broken", broken);
    Assets::addPictureLazy("lazyEmpty", [] { return Image(); });
    sprite("missing", {0, 0, 0}, {300, 300}, kRed, 0, "no such picture");
    sprite("broken", {0, 200, 0}, {300, 300}, kRed, 0, "broken");
    sprite("lazy", {0, -200, 0}, {300, 300}, kRed, 0, "lazyEmpty");
    sprite("nan", {NAN, 0, 0}, {300, 300}, kRed);
    sprite("flat", {0, 0, 0}, {300, 300}, kRed)->scale = {0, 1};
    sprite("huge", {0, 0, 0}, {1e30f, 1e30f}, kRed)->scale = {1e30f, 1e30f};
    Object* hidden = sprite("hidden", {0, 0, 0}, {300, 300}, kRed);
    hidden->sprite->visible = false;
    draw();
    draw();  // and again, from the cache
    EXPECT_TRUE(ink().empty()) << ink().count << " pixels changed";
}

// An object whose look comes from its start (as the board's tiles and sparkles do) is not drawn,
// and no missing picture is reported, until that start has run.
TEST_F(RendererTest, ObjectIsDrawnOnlyOnceItsStartHasGivenItsPicture) {
    struct LooksAtStart : Component {
        void start() override { object().sprite->picture = "white"; }
    };
    Object* o = sprite("late", {0, 0, 0}, {300, 300}, kRed, 0, "");
    o->add<LooksAtStart>();
    eng::Log::clear();
    draw();
    EXPECT_TRUE(ink().empty()) << ink().count << " pixels drawn before the start";
    Engine::frame();
    draw();
    EXPECT_EQ(eng::Log::lines(), std::vector<std::string>{}) << "nothing reported";
    EXPECT_TRUE(near(atWorld({0, 0}), kRedPx, 8)) << atWorld({0, 0});
}

// ---- labels ----

struct AlignCase {
    HAlign h;
    VAlign v;
};

TEST_F(RendererTest, JapaneseLabelSitsOnItsAnchorAsAligned) {
    const int ax = W / 2, ay = H / 2;  // the anchor: world (0, 0)
    const AlignCase cases[] = {
        {HAlign::Left, VAlign::Top},   {HAlign::Center, VAlign::Middle}, {HAlign::Right, VAlign::Bottom},
        {HAlign::Left, VAlign::Bottom}, {HAlign::Right, VAlign::Top},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "h " << static_cast<int>(c.h) << " v " << static_cast<int>(c.v));
        label("もふもふ", 80, c.h, c.v);  // 40 px line
        draw();
        Box b = ink();
        ASSERT_FALSE(b.empty());
        EXPECT_GT(b.x1 - b.x0, 100);  // four wide characters
        EXPECT_LT(b.y1 - b.y0, 60);
        switch (c.h) {
        case HAlign::Left:
            EXPECT_GE(b.x0, ax - 1);
            EXPECT_LE(b.x0, ax + 8);
            break;
        case HAlign::Right:
            EXPECT_LE(b.x1, ax + 1);
            EXPECT_GE(b.x1, ax - 8);
            break;
        case HAlign::Center:
            EXPECT_NEAR(b.cx(), ax, 6);
            break;
        }
        switch (c.v) {
        case VAlign::Top:
            EXPECT_GE(b.y0, ay - 1);
            EXPECT_LE(b.y0, ay + 14);
            break;
        case VAlign::Bottom:
            EXPECT_LE(b.y1, ay + 1);
            EXPECT_GE(b.y1, ay - 14);
            break;
        case VAlign::Middle:
            EXPECT_NEAR(b.cy(), ay, 6);
            break;
        }
        // Black text: the ink is dark, never coloured.
        EXPECT_TRUE(px().where([](Rgb p) { return chroma(p) > 40; }).empty());
        Engine::unregisterAll();
    }
}

TEST_F(RendererTest, LabelSizeFollowsWorldScaleAndLinesStack) {
    label("あ", 80);
    draw();
    Box one = ink();
    Engine::unregisterAll();

    Object* big = label("あ", 80);
    big->scale = {2, 2};
    draw();
    Box twice = ink();
    Engine::unregisterAll();

    label("あ\nあ", 80);
    draw();
    Box lines = ink();

    ASSERT_FALSE(one.empty());
    EXPECT_NEAR(twice.y1 - twice.y0, 2 * (one.y1 - one.y0), 4);
    EXPECT_NEAR(twice.x1 - twice.x0, 2 * (one.x1 - one.x0), 4);
    EXPECT_NEAR(lines.x1 - lines.x0, one.x1 - one.x0, 1);
    EXPECT_GT(lines.y1 - lines.y0, 2 * (one.y1 - one.y0));
}

TEST_F(RendererTest, WindowComposesAZoomingLabelOnceAndAgainOnlyWhereItRests) {
    ren_->setWindowMode(true);
    Object* dialog = Engine::make("dialog", nullptr, {0, 0, 0});
    Object* l = label("ひらく", 80);
    l->setParent(dialog);
    int composed = ren_->composeCount();
    for (int i = 1; i <= 30; ++i) {  // a zoom from nothing to full size
        dialog->scale = Vec2{i / 30.0f, i / 30.0f};
        draw();
    }
    EXPECT_EQ(ren_->composeCount(), composed + 1);
    EXPECT_LE(Fonts::fileReads(), 2) << "each font file is read once, whatever the sizes";
    Box zoomed = ink();
    // Drawn from the one texture at every size: at full size it looks as a plain draw does.
    ren_->setWindowMode(false);
    draw();
    Box exact = ink();
    ren_->setWindowMode(true);
    EXPECT_NEAR(zoomed.x1 - zoomed.x0, exact.x1 - exact.x0, 2);
    EXPECT_NEAR(zoomed.y1 - zoomed.y0, exact.y1 - exact.y0, 2);

    // Resting at half size, it is composed once more there, and not again while it stays.
    composed = ren_->composeCount();
    dialog->scale = Vec2{0.5f, 0.5f};
    for (int i = 0; i < 20; ++i) draw();
    EXPECT_EQ(ren_->composeCount(), composed + 1);
}

TEST_F(RendererTest, WindowHoldsAFrameUntilItsPicturesAreMadeThenFreesThePixels) {
    ren_->setWindowMode(true);
    std::mutex m;
    std::condition_variable cv;
    bool go = false;
    Assets::addPictureLazy("slow", [&] {
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return go; });
        return solid(4, 4, 255, 0, 0);
    });
    sprite("s", {0, 0, 0}, {200, 200}, Color::rgba(255, 255, 255));
    sprite("t", {0, 0, 0}, {100, 100}, Color::rgba(255, 255, 255), 1, "slow");
    Assets::startWorkers(1);
    EXPECT_FALSE(ren_->draw()) << "the worker is still painting";
    EXPECT_FALSE(ren_->draw());
    {
        std::lock_guard lock(m);
        go = true;
    }
    cv.notify_all();
    Assets::picture("slow");  // waits for the worker
    ASSERT_TRUE(ren_->draw());
    SDL_RenderPresent(sr_);
    EXPECT_TRUE(near(atWorld({0, 0}), Rgb{255, 0, 0}, 3));
    EXPECT_FALSE(Assets::pictureReady("slow")) << "its pixels went once the texture had them";
    // The texture stays: later frames draw without asking for the pixels again.
    ASSERT_TRUE(ren_->draw());
    SDL_RenderPresent(sr_);
    EXPECT_TRUE(near(atWorld({0, 0}), Rgb{255, 0, 0}, 3));
    Assets::stopWorkers();
}

TEST_F(RendererTest, WindowTextureIsCutToTheLargestSizeDrawnAndGrowsWhenDrawnLarger) {
    std::atomic<int> makes{0};
    Assets::addPictureLazy("big", [&] {
        ++makes;
        return solid(256, 256, 255, 0, 0);
    });
    Object* dialog = Engine::make("dialog", nullptr, {0, 0, 0});
    sprite("s", {0, 0, 0}, {200, 120}, Color::rgba(255, 255, 255), 0, "big", dialog);  // 100 x 60 px
    // A screenshot's renderer keeps the picture's own size.
    draw();
    EXPECT_EQ(ren_->textureSize("big"), std::make_pair(256, 256));
    ren_ = std::make_unique<Renderer>(sr_);
    ren_->setWindowMode(true);

    // A zoom from a tenth: the texture keeps up from the pixels kept for the moment, painted once.
    for (int i = 1; i <= 10; ++i) {
        dialog->scale = Vec2{i / 10.0f, i / 10.0f};
        ASSERT_TRUE(ren_->draw());
        auto [w, h] = ren_->textureSize("big");
        EXPECT_GE(w, 10 * i) << "zoom step " << i;
        EXPECT_GE(h, 6 * i) << "zoom step " << i;
    }
    EXPECT_EQ(makes, 1);
    EXPECT_TRUE(Assets::pictureReady("big")) << "kept while the size still moves";
    // Settled: cut to the largest size drawn, and the pixels go back.
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(ren_->draw());
    EXPECT_EQ(ren_->textureSize("big"), std::make_pair(100, 60));
    EXPECT_FALSE(Assets::pictureReady("big"));
    SDL_RenderPresent(sr_);
    EXPECT_TRUE(near(atWorld({0, 0}), kRedPx, 3));
    EXPECT_TRUE(near(atWorld({98, 58}), kRedPx, 3)) << "to its edge";

    // Drawn twice as large later: the smaller texture serves (the frame is not held) while a worker
    // paints the picture again, then it grows to the new size.
    Assets::startWorkers(1);
    dialog->scale = Vec2{2, 2};
    EXPECT_TRUE(ren_->draw());
    EXPECT_EQ(ren_->textureSize("big"), std::make_pair(100, 60));
    Assets::waitAsked();
    EXPECT_TRUE(ren_->draw());
    EXPECT_EQ(ren_->textureSize("big"), std::make_pair(200, 120));
    EXPECT_EQ(makes, 2);
    Assets::stopWorkers();
}

// Past the budget, the textures nobody has asked for the longest go, and come back when wanted;
// textures in use, or idle ones while there is room, stay.
TEST_F(RendererTest, WindowDropsTexturesLongIdlePastTheBudget) {
    // A small surface of the same shape: thousands of frames, each cleared.
    SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, W / 10, H / 10, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surf, nullptr);
    SDL_Renderer* sr = SDL_CreateSoftwareRenderer(surf);
    ASSERT_NE(sr, nullptr);
    auto ren = std::make_unique<Renderer>(sr);
    ren->setWindowMode(true);
    std::map<std::string, int> makes;
    const std::size_t each = 1024 * 1024 * 4;
    ASSERT_EQ(2 * each, Renderer::kTextureBudgetBytes) << "the cases below are sized to the budget";
    std::map<std::string, Object*> shown;
    for (const char* n : {"a", "b", "c"}) {
        Assets::addPictureLazy(n, [&makes, n] {
            ++makes[n];
            return solid(1024, 1024, 255, 0, 0);
        });
        // Drawn larger than its own size, far off the surface: made and kept, never painted.
        shown[n] = sprite(n, {-200000, 0, 0}, {24000, 24000}, Color::rgba(255, 255, 255), 0, n);
    }
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) ren->draw();
    };
    frames(Renderer::kIdleFrames + 60);
    EXPECT_EQ(ren->textureBytes(), 3 * each) << "all in use: none goes, over the budget or not";

    shown["a"]->sprite->visible = false;
    frames(Renderer::kIdleFrames / 2);
    EXPECT_EQ(ren->textureSize("a"), std::make_pair(1024, 1024)) << "idle only a moment";
    frames(Renderer::kIdleFrames);
    EXPECT_EQ(ren->textureSize("a"), std::make_pair(0, 0));
    EXPECT_EQ(ren->textureBytes(), 2 * each);

    shown["b"]->sprite->visible = false;
    frames(2 * Renderer::kIdleFrames);
    EXPECT_EQ(ren->textureSize("b"), std::make_pair(1024, 1024)) << "idle, but within the budget";

    // Wanted again: made again, and drawn.
    shown["a"]->sprite->visible = true;
    shown["a"]->pos = Vec3{0, 0, 0};
    for (int i = 0; i < 10 && !ren->draw(); ++i) {
    }
    SDL_RenderPresent(sr);
    EXPECT_EQ(ren->textureSize("a"), std::make_pair(1024, 1024));
    EXPECT_EQ(makes["a"], 2);
    EXPECT_EQ(makes["c"], 1);
    EXPECT_TRUE(near(Pixels(surf).at(surf->w / 2, surf->h / 2), kRedPx, 3));
    ren.reset();
    SDL_DestroyRenderer(sr);
    SDL_FreeSurface(surf);
}

// One font object serves every size: a text composed after others at other sizes (outlined or
// not) comes out exactly as it did the first time.
TEST_F(RendererTest, TextComesOutTheSameWhateverWasComposedBefore) {
    TextCache cache(sr_);
    const Color ink = Color::rgba(40, 30, 20), edge = Color::rgba(255, 255, 255);
    const Image first = cache.compose("もふもふ 12", 36, ink, 0, edge, HAlign::Center);
    ASSERT_FALSE(first.empty());
    const Image big = cache.compose("もふもふ 12", 90, ink, 4, edge, HAlign::Center);
    EXPECT_GT(big.h, 2 * first.h);
    cache.compose("工房", 17, ink, 2, edge, HAlign::Left);
    const Image again = cache.compose("もふもふ 12", 36, ink, 0, edge, HAlign::Center);
    EXPECT_EQ(again.w, first.w);
    EXPECT_EQ(again.h, first.h);
    EXPECT_TRUE(again.px == first.px);
    EXPECT_LE(Fonts::fileReads(), 2) << "each font file is read once, whatever the sizes";
}

TEST_F(RendererTest, TurnedLabelRunsUpTheScreen) {
    Object* o = label("もふもふもふ", 80, HAlign::Left, VAlign::Middle);
    o->rot = 90;
    draw();
    Box b = ink();
    ASSERT_FALSE(b.empty());
    EXPECT_GT(b.y1 - b.y0, 150);  // six characters, now upright
    EXPECT_LT(b.x1 - b.x0, 60);
    EXPECT_LE(b.y1, H / 2 + 2);   // left-anchored text turned a quarter left goes up from the anchor
    EXPECT_NEAR(b.cx(), W / 2, 6);
}

TEST_F(RendererTest, MirroredLabelIsMirroredAboutItsAnchor) {
    struct Case {
        Vec2 scale;
        bool rightOfAnchor, belowAnchor;
    } cases[] = {{{1, 1}, true, true}, {{-1, 1}, false, true}, {{1, -1}, true, false}, {{-1, -1}, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scale.x << "," << c.scale.y);
        label("もふもふ", 80, HAlign::Left, VAlign::Top)->scale = c.scale;
        draw();
        Box b = ink();
        ASSERT_FALSE(b.empty());
        if (c.rightOfAnchor)
            EXPECT_GE(b.x0, W / 2 - 1);
        else
            EXPECT_LE(b.x1, W / 2 + 1);
        if (c.belowAnchor)
            EXPECT_GE(b.y0, H / 2 - 1);
        else
            EXPECT_LE(b.y1, H / 2 + 1);
        Engine::unregisterAll();
    }
}

TEST_F(RendererTest, EmojiRunDrawsInColourNextToJapanese) {
    label("ねこ", 80);
    draw();
    Box plain = ink();
    EXPECT_TRUE(px().where([](Rgb p) { return chroma(p) > 40; }).empty());
    Engine::unregisterAll();

    label("ねこ🐱", 80);
    draw();
    Box mixed = ink();
    Box colour = px().where([](Rgb p) { return chroma(p) > 80; });
    EXPECT_GT(colour.count, 200) << "the cat should be drawn in colour";
    EXPECT_GT(mixed.x1 - mixed.x0, plain.x1 - plain.x0 + 25);
    // Scaled to the line: about one 40 px character, not the font's 136 px bitmap.
    EXPECT_LT(colour.y1 - colour.y0, 56);
    EXPECT_GT(colour.y1 - colour.y0, 25);
    // Colour sits right of the kana (the emoji came last).
    EXPECT_GT(colour.x0, mixed.cx());
}

TEST_F(RendererTest, OutlineIsDrawnUnderTheText) {
    Object* o = label("もふ", 80);
    auto red = [](Rgb p) { return p.r > 180 && p.g < 80 && p.b < 80; };
    auto dark = [](Rgb p) { return p.r < 60 && p.g < 60 && p.b < 60; };
    draw();
    EXPECT_TRUE(px().where(red).empty());
    Box inner = px().where(dark);
    o->label->outline = 8;  // 4 px
    o->label->outlineColor = Color::rgba(255, 0, 0);
    draw();
    Box edge = px().where(red);
    EXPECT_GT(edge.count, 100);
    EXPECT_GT(px().where(dark).count, inner.count / 2) << "the fill is still on top";
    // The outline grows the text on every side, and the text keeps its anchor.
    EXPECT_LT(edge.x0, inner.x0);
    EXPECT_GT(edge.x1, inner.x1);
    EXPECT_NEAR(edge.cx(), inner.cx(), 2);
    EXPECT_NEAR(edge.cy(), inner.cy(), 2);
}

TEST_F(RendererTest, LabelAlphaFadesAndZeroHidesIt) {
    Object* o = label("もふ", 120);
    draw();
    // A pixel the text covers fully.
    int sx = -1, sy = -1;
    for (int y = 0; y < H && sx < 0; ++y)
        for (int x = 0; x < W; ++x)
            if (px().at(x, y).r < 10) {
                sx = x;
                sy = y;
                break;
            }
    ASSERT_GE(sx, 0);
    o->label->color.a = 0.5f;
    draw();
    Rgb half = px().at(sx, sy);
    EXPECT_NEAR(half.r, bg_.r / 2, 6) << half;
    o->label->color.a = 0;
    draw();
    EXPECT_TRUE(ink().empty());
}

// ---- the text cache ----

TEST(TextRuns, SplitBetweenTheTwoFonts) {
    auto mainHasStar = [](char32_t cp) { return cp == U'★'; };
    using R = TextCache::Run;
    struct Case {
        const char* what;
        std::string line;
        std::vector<R> runs;
    } cases[] = {
        {"kana only", "ねこだ", {{"ねこだ", false}}},
        {"emoji between kana", "ねこ🐱だ", {{"ねこ", false}, {"🐱", true}, {"だ", false}}},
        {"joined sequence", "🐻\u200d❄\ufe0f!", {{"🐻\u200d❄\ufe0f", true}, {"!", false}}},
        {"skin tone", "👍🏽", {{"👍🏽", true}}},
        {"flag", "🇯🇵", {{"🇯🇵", true}}},
        {"symbol the main font has", "★♥", {{"★", false}, {"♥", true}}},
        {"broken UTF-8: one U+FFFD per malformed sequence", "a\xff\xe3\x81", {{"a\xef\xbf\xbd\xef\xbf\xbd", false}}},
        {"empty", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TextCache::splitRuns(c.line, mainHasStar), c.runs);
    }
}

class TextCacheTest : public FreshProcess {
protected:
    void SetUp() override {
        FreshProcess::SetUp();
        surf_ = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
        sr_ = SDL_CreateSoftwareRenderer(surf_);
        ASSERT_NE(sr_, nullptr);
    }
    void TearDown() override {
        FreshProcess::TearDown();
        if (sr_) SDL_DestroyRenderer(sr_);
        SDL_FreeSurface(surf_);
    }
    SDL_Surface* surf_ = nullptr;
    SDL_Renderer* sr_ = nullptr;
};

TEST_F(TextCacheTest, ChangingTextDoesNotPileUpWhileSteadyTextStays) {
    TextCache cache(sr_);
    const Color black = Color::rgba(0, 0, 0), white = Color::rgba(255, 255, 255);
    const TextCache::Entry* steady = cache.get("のこり", 30, black, 0, white);
    ASSERT_NE(steady, nullptr);
    SDL_Texture* first = steady->tex;
    for (int i = 0; i < 2000; ++i) {
        ASSERT_NE(cache.get(std::to_string(i), 30, black, 0, white), nullptr);
        EXPECT_EQ(cache.get("のこり", 30, black, 0, white)->tex, first) << "frame " << i;
        cache.endFrame();
    }
    EXPECT_LE(cache.size(), static_cast<std::size_t>(TextCache::kEvictAfter + 40));
    // A fade changes only alpha: same texture.
    Color faded = black;
    faded.a = 0.3f;
    EXPECT_EQ(cache.get("のこり", 30, faded, 0, white)->tex, first);
    EXPECT_NE(cache.get("のこり", 30, Color::rgba(255, 0, 0), 0, white)->tex, first);
}

TEST_F(TextCacheTest, NothingToDrawGivesNoTexture) {
    TextCache cache(sr_);
    const Color black = Color::rgba(0, 0, 0);
    EXPECT_EQ(cache.get("", 30, black, 0, black), nullptr);
    EXPECT_EQ(cache.get("あ", 0, black, 0, black), nullptr);
    // Absurd sizes are clamped, not obeyed.
    const TextCache::Entry* e = cache.get("あ", 100000, black, 100000, black);
    ASSERT_NE(e, nullptr);
    EXPECT_LE(e->h, 3 * TextCache::kMaxPx);
}

// ---- the window backend, on SDL's dummy video and audio drivers ----

std::vector<std::uint8_t> toneWav(int ms, int rate = 44100) {
    const int n = rate * ms / 1000;
    std::vector<std::uint8_t> w(44 + n * 2);
    auto put32 = [&](int at, std::uint32_t v) { std::memcpy(&w[at], &v, 4); };
    auto put16 = [&](int at, std::uint16_t v) { std::memcpy(&w[at], &v, 2); };
    std::memcpy(&w[0], "RIFF", 4);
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
    void TearDown() override {
        FreshProcess::TearDown();
        be_.reset();
        Assets::clear();
    }
    std::vector<InputEvent> feed(std::vector<SDL_Event> events) {
        std::vector<InputEvent> out;
        for (auto& e : events) be_->translate(e, out);
        return out;
    }
    std::unique_ptr<SdlBackend> be_;
};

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

SDL_Event finger(Uint32 type, float x, float y, SDL_FingerID id) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.fingerId = id;
    return e;
}

SDL_Event key(SDL_Scancode sc, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = sc;
    e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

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
    auto out = feed({key(SDL_SCANCODE_ESCAPE), key(SDL_SCANCODE_ESCAPE, true), key(SDL_SCANCODE_AC_BACK),
                     key(SDL_SCANCODE_BACKSPACE), key(SDL_SCANCODE_A), quit});
    std::vector<K> kinds;
    for (auto& e : out) kinds.push_back(e.kind);
    EXPECT_EQ(kinds, (std::vector<K>{K::Back, K::Back, K::Back, K::Quit}));

    be_->startTextInput(10, 20, 200, 60);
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
    out = feed({key(SDL_SCANCODE_BACKSPACE)});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].kind, K::Back);
}

TEST_F(SdlBackendTest, ScreenshotHoldsTheFrame) {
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
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    Pixels p(s);
    EXPECT_EQ(s->w, 360);
    EXPECT_EQ(s->h, 640);
    EXPECT_TRUE(near(p.at(246, 220), kRedPx, 3)) << p.at(246, 220);
    EXPECT_FALSE(near(p.at(113, 420), kRedPx, 60));
    SDL_FreeSurface(s);
    EXPECT_FALSE(be_->screenshot("/nonexistent-dir/x.png"));
}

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
    EXPECT_EQ(Camera::portrait(540, 960).h, 960);
}

// Whatever shape the output has (a landscape window, full screen, the window again), the whole
// portrait picture is drawn centred between two alike bars, and touches map back into it: the
// output's centre is the world's centre, the picture's corner is the canvas corner, a press on a bar
// reaches nobody and a press on the picture followed out onto a bar still releases.
TEST_F(SdlBackendTest, PictureStaysWholeAndTouchesMapAfterEverySizeChange) {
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

    auto check = [&](const char* what, int wantW, int wantH) {
        SCOPED_TRACE(what);
        std::vector<InputEvent> sizes;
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
        EXPECT_LE(std::abs(v.w * 16 - v.h * 9), 16) << "portrait 9:16";
        EXPECT_EQ(Camera::screenWidth(), v.w);
        EXPECT_EQ(Camera::screenHeight(), v.h);
        EXPECT_TRUE(near(p.at(W / 2, H / 2), kRedPx, 3)) << p.at(W / 2, H / 2);
        // The picture, found by its pixels: exactly the view, centred, with the same bar on both sides.
        const bool side = v.w < W;
        Rgb bar = side ? p.at(v.x / 2, H / 2) : p.at(W / 2, v.y / 2);
        Rgb other = side ? p.at(W - 1 - v.x / 2, H / 2) : p.at(W / 2, H - 1 - v.y / 2);
        EXPECT_TRUE(near(bar, other, 2)) << "both bars alike: " << bar << " " << other;
        Box pic = p.where([bar](Rgb c) { return !near(c, bar, 6); });
        EXPECT_EQ(pic.x0, v.x);
        EXPECT_EQ(pic.y0, v.y);
        EXPECT_EQ(pic.x1, v.x + v.w - 1);
        EXPECT_EQ(pic.y1, v.y + v.h - 1);
        EXPECT_LE(std::abs((W - v.w) - 2 * v.x), 1) << "centred across";
        EXPECT_LE(std::abs((H - v.h) - 2 * v.y), 1) << "centred down";
        SDL_FreeSurface(s);

        const int barX = side ? v.x / 2 : W / 2, barY = side ? H / 2 : v.y / 2;
        auto out = feed({mouse(SDL_MOUSEBUTTONDOWN, W / 2, H / 2), mouse(SDL_MOUSEBUTTONUP, barX, barY),
                         mouse(SDL_MOUSEBUTTONDOWN, barX, barY), mouse(SDL_MOUSEBUTTONUP, barX, barY),
                         mouse(SDL_MOUSEBUTTONDOWN, v.x, v.y), mouse(SDL_MOUSEBUTTONUP, v.x, v.y)});
        ASSERT_EQ(out.size(), 5u) << "the press on the bar reaches nobody, its release nothing at all";
        EXPECT_EQ(out[2].kind, K::Away) << "a press on the bar still ends text entry";
        out.erase(out.begin() + 2);
        const float unit = Camera::kWidth / v.w;  // world units in one pixel
        Vec2 centre = Camera::screenToWorld({out[0].x, out[0].y});
        EXPECT_NEAR(centre.x, 0, 2 * unit);
        EXPECT_NEAR(centre.y, 0, 2 * unit);
        EXPECT_EQ(out[1].kind, K::Release);
        Vec2 offCanvas = Camera::screenToWorld({out[1].x, out[1].y});
        EXPECT_TRUE(std::abs(offCanvas.x) > 540 || std::abs(offCanvas.y) > Camera::worldHeight() / 2);
        EXPECT_EQ(out[2].kind, K::Press);
        Vec2 corner = Camera::screenToWorld({out[2].x, out[2].y});
        EXPECT_NEAR(corner.x, -540, unit);
        EXPECT_NEAR(corner.y, Camera::worldHeight() / 2, unit);
    };

    check("landscape-window", 640, 360);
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
    Assets::addClip("garbage", std::vector<std::uint8_t>(100, 0x5a));
    Audio::play("nothing by this name");
    Audio::play("garbage");
    EXPECT_EQ(Mix_Playing(-1), 0);
    Audio::play("pop");
    EXPECT_EQ(Mix_Playing(-1), 1);
    eng::Engine::frame();  // a clip sounds once a frame
    Audio::play("pop");
    EXPECT_EQ(Mix_Playing(-1), 2);

    Assets::addClip("tune", toneWav(2000));
    Audio::playMusic("tune", true);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    Assets::clear();  // the music keeps its own copy of the bytes
    // Let the mixer read the music twice after the clear (a freed copy shows under the sanitizers).
    struct Mixes {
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
        std::unique_lock<std::mutex> lock(mixes.m);
        mixes.cv.wait(lock, [&] { return mixes.n >= 2; });
    }
    Mix_SetPostMix(nullptr, nullptr);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    Audio::stopMusic();
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    Audio::playMusic("garbage", false);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
}

TEST_F(SdlBackendTest, ClipsAreLoadedForTheDeviceOffTheFrameThread) {
    be_.reset();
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
    be_->waitForChunks();
    EXPECT_TRUE(be_->chunkLoaded("se/pop"));
    EXPECT_TRUE(Assets::clipReady("se/pop"));
    // Music is streamed when it plays: neither made nor loaded ahead.
    EXPECT_FALSE(be_->chunkLoaded("bgm/tune"));
    EXPECT_FALSE(Assets::clipReady("bgm/tune"));
    EXPECT_EQ(makes, 1);
    auto playingLength = [] {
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
    EXPECT_EQ(Mix_Playing(-1), 1);
    EXPECT_EQ(playingLength(), 2 * shortOne);
    EXPECT_EQ(makes, 1);
}

// The device opens on a thread of its own after the window: the title's music is asked for in the
// very first frame, before it is open, and must not be lost.
TEST_F(SdlBackendTest, MusicAskedForBeforeTheDeviceOpensStartsOnceItDoes) {
    be_.reset();
    Assets::addClip("tune", toneWav(2000));
    be_ = std::make_unique<SdlBackend>(360, 640);
    ASSERT_TRUE(be_->ok()) << be_->error();
    Audio::play("tune");  // a clip this early is not heard, and does no harm
    Audio::playMusic("tune", true);
    if (!be_->soundOn()) GTEST_SKIP() << "no audio device, even the dummy one";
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
    EXPECT_EQ(own->abuf, bytes->data() + 44);
    EXPECT_EQ(own->alen, bytes->size() - 44);
    Mix_HaltChannel(-1);
    // Another rate is converted, and lasts as long.
    Assets::addClip("se/other", toneWav(300, 44100));
    Audio::play("se/other");
    Mix_Chunk* other = playing();
    ASSERT_NE(other, nullptr);
    EXPECT_NEAR(static_cast<double>(other->alen), static_cast<double>(own->alen), 16);
    Mix_HaltChannel(-1);
    // A broken header is not trusted to say where the samples are.
    auto broken = toneWav(300, 22050);
    broken[40] ^= 0x10;
    Assets::addClip("se/broken", broken);
    Audio::play("se/broken");
    if (Mix_Chunk* b = playing()) {
        EXPECT_NE(b->abuf, Assets::clipShared("se/broken")->data() + 44);
    }
}

TEST_F(SdlBackendTest, DeviceSwitchesReachTheWindow) {
    ASSERT_TRUE(Device::fullScreenHook);
    ASSERT_TRUE(Device::urlHook);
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
        std::optional<std::string> value;
    };
    std::vector<Saved> saved;
    for (const char* n : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER"}) {
        const char* v = std::getenv(n);
        saved.push_back({n, v ? std::optional<std::string>(v) : std::nullopt});
    }
    setenv("DISPLAY", ":4711", 1);  // no server there
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    {
        SdlBackend be(360, 640);
        EXPECT_FALSE(be.ok());
        EXPECT_NE(be.error().find("no display"), std::string::npos) << be.error();
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    {
        SdlBackend be(360, 640);
        EXPECT_TRUE(be.ok()) << be.error();
    }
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
    unsetenv("SDL_VIDEODRIVER");
    SdlBackend be(540, 960);
    ASSERT_TRUE(be.ok()) << be.error();
    Image sky(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            std::uint8_t* p = sky.at(x, y);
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
        Object* o = Engine::make("ball", nullptr, {-450.0f + (i % 10) * 100, -700.0f + (i / 10) * 100, 0});
        o->sprite.emplace();
        o->sprite->picture = "ball";
        o->sprite->size = {90, 90};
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
        counter->label->text = "のこり " + std::to_string(180 - f) + " かい";
        for (std::size_t i = 0; i < balls.size(); ++i) balls[i]->rot = (i % 2) ? f * 2.0f : 0.0f;
        auto t0 = std::chrono::steady_clock::now();
        be.present();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        std::vector<InputEvent> ev;
        be.poll(ev);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("accelerated %d, median present %.2f ms, 90%% %.2f ms\n", be.accelerated() ? 1 : 0,
                ms[ms.size() / 2], ms[ms.size() * 9 / 10]);
    EXPECT_TRUE(be.screenshot("/tmp/mofu-window-shot.png"));
    be.present();
    const char* hold = std::getenv("MOFU_XVFB_HOLD");
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(hold ? std::atoi(hold) : 0);
    while (std::chrono::steady_clock::now() < until) {
        std::vector<InputEvent> ev;
        be.poll(ev);
        be.present();
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    Engine::unregisterAll();
    Assets::clear();
}

}  // namespace
