// The renderer on a software renderer over a surface: where sprites and labels land, how they stack,
// blend, rotate and mirror, and that bad pictures draw nothing; and the text cache under it. The
// window backend is tested in SdlBackendTest.cpp.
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

// Draws into a surface in memory and reads the pixels back. Each test builds objects with sprite()
// or label(), calls draw(), then looks with atWorld() for one point or ink() for everything that
// changed. Tests that loop over cases call Engine::unregisterAll() between them, so no object of
// one case shows in the next.
class RendererTest : public FreshProcess {
protected:
    // At this size world (0, 0) falls on pixel (270, 480), and since world y points up while pixel
    // y points down, world (200, 300) falls on (370, 330).
    static constexpr int W = 540, H = 960;  // half a pixel per world unit

    // The order matters: the software renderer needs the surface, the Renderer needs the software
    // renderer, and the background sample needs one finished draw with no objects made yet.
    void SetUp() override {
        FreshProcess::SetUp();
        surf_ = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(surf_, nullptr);
        sr_ = SDL_CreateSoftwareRenderer(surf_);
        ASSERT_NE(sr_, nullptr);
        ren_ = std::make_unique<Renderer>(sr_);
        // Small and plain white, so a sprite using it shows exactly its own colour, whatever size
        // it is stretched to.
        Assets::addPicture("white", solid(4, 4, 255, 255, 255));
        draw();
        bg_ = px().at(0, 0);  // nothing drawn yet: the clear colour
    }
    // Undone from the outside in: the Renderer goes while the SDL renderer it draws with still
    // exists, and the surface goes last because the software renderer writes into it. The null
    // checks cover a SetUp that stopped at one of its assertions.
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
    // Goes through the camera, as drawing does, so tests can name points in world units. The
    // result is cut down to a whole pixel, so probes are placed well inside a shape, not on its
    // border.
    Rgb atWorld(Vec2 w) const {
        Vec2 s = Camera::worldToScreen(w);
        return px().at(static_cast<int>(s.x), static_cast<int>(s.y));
    }
    // Everything that differs from the background sampled in SetUp. The tolerance of 24 leaves out
    // the faintest smoothed edge pixels, so a box can be a pixel tighter than the shape.
    Box ink() const {
        Rgb bg = bg_;
        return px().where([bg](Rgb c) { return !near(c, bg, 24); });
    }

    // Makes an object with every sprite field the tests care about set outright. The position is
    // relative to the parent when one is given. The pointer is for further changes only: it must
    // not be used after Engine::unregisterAll().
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
    // Black text at the world origin, so its anchor is pixel (270, 480) and its ink has almost no
    // chroma. The size is in world units: 80 gives a line of about 40 pixels here.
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

// ---- sprites ----

struct PlaceCase {
    const char* what;
    Vec3 parentPos;
    // Degrees, turning to the left: a quarter turn takes the child offset (100, 0) to (0, 100),
    // that is, upwards on the screen.
    float parentRot;
    Vec2 parentScale;
    Vec3 pos;
    Vec2 size;
    // Worked by hand from the half pixel per unit scale. Under the parent at -200 scaled by 2, a
    // child at (50, 100) is at world (-100, 200), so pixel (220, 380), and its 50 units become 100
    // units or 50 pixels, half of which is 25.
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
        // The expected square covers cx - half up to cx + half - 1, since box edges are inclusive.
        // For the plain case that is 345 to 394. One pixel of slack absorbs rounding.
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
        // The pairs swap the orders while blue is still made first, so a renderer that stacked by
        // creation would fail the case where blue has the higher order.
        int blueOrder, redOrder;
        Rgb overlap;
    } cases[] = {{2, 1, kBluePx}, {1, 2, kRedPx}};
    for (const auto& c : cases) {
        // Blue spans world x -100 to 100 and red spans 0 to 200. The probes at -50, 50 and 150
        // thus hit blue alone, the overlap and red alone.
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
    // Half red over blue gives 255 * 0.5 in each of the two channels, about (128, 0, 127). An
    // alpha of 1.3 must act as 1 and -0.5 as 0, so a fade that overshoots its end neither wraps
    // round nor brightens.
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
    // Each channel is picture times colour over 255: 128 * 255 / 255 is 128, 128 * 128 / 255 is
    // about 64, and the blue channel stays 0.
    EXPECT_TRUE(near(atWorld({0, 0}), Rgb{128, 64, 0}, 3)) << atWorld({0, 0});
}

TEST_F(RendererTest, TurnedSpriteCoversTheTurnedBox) {
    // All five add up to a quarter turn one way or the other, so one set of expectations serves
    // them all. They show that parent and own rotation add, and that negative angles and angles
    // past 180 are accepted.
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
        // The bar reaches 200 units from its centre along its length but only 20 across. Points
        // 180 units up and down must therefore be covered, while points 180 units left and right
        // are covered only if the turn was missed.
        EXPECT_TRUE(near(atWorld({0, -180}), kRedPx, 8));
        EXPECT_TRUE(near(atWorld({180, 0}), bg_, 8));
        EXPECT_TRUE(near(atWorld({-180, 0}), bg_, 8));
        // A wider tolerance than elsewhere, so that edge pixels softened by the rotation still
        // count towards the size.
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
        {{1, 1}, 0, kRedPx},     {{-1, 1}, 0, kBluePx},  {{1, -1}, 0, kRedPx},
        {{1, -1}, 180, kBluePx}, {{-1, -1}, 0, kBluePx},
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
    // The name stays the same and only the pixels behind it change. A renderer that kept its
    // texture by name alone would go on drawing red.
    Assets::addPicture("pic", solid(2, 2, 0, 0, 255));
    draw();
    EXPECT_TRUE(near(atWorld({0, 0}), kBluePx, 3)) << atWorld({0, 0});
}

// Every object here is red and large, so if just one of them were drawn the ink box could not be
// empty.
TEST_F(RendererTest, BadPicturesAndTransformsDrawNothing) {
    Image broken;
    broken.w = 10;
    broken.h = 10;  // no pixels behind the size
    Assets::addPicture("broken", broken);
    Assets::addPictureLazy("lazyEmpty", [] { return Image(); });
    sprite("missing", {0, 0, 0}, {300, 300}, kRed, 0, "no such picture");
    sprite("broken", {0, 200, 0}, {300, 300}, kRed, 0, "broken");
    sprite("lazy", {0, -200, 0}, {300, 300}, kRed, 0, "lazyEmpty");
    // A position that is not a number, a width scaled to zero, and a size whose product (1e30
    // times 1e30) is beyond the range of a float and becomes infinity. None may reach SDL as a
    // rectangle.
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
        {HAlign::Left, VAlign::Top},    {HAlign::Center, VAlign::Middle}, {HAlign::Right, VAlign::Bottom},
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
        case HAlign::Center: EXPECT_NEAR(b.cx(), ax, 6); break;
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
        case VAlign::Middle: EXPECT_NEAR(b.cy(), ay, 6); break;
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

    // The same text twice as large through the object's scale and not through the label size. The
    // two should look alike within the few pixels by which glyph rounding differs.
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
    // More than double one glyph's height, because the second line starts a whole line height
    // lower and so the gap between lines is inside the box as well.
    EXPECT_GT(lines.y1 - lines.y0, 2 * (one.y1 - one.y0));
}

// Window mode trades exactness for speed: while a label's scale changes from frame to frame its
// existing texture is stretched, and text is composed afresh only once the size holds still.
TEST_F(RendererTest, WindowComposesAZoomingLabelOnceAndAgainOnlyWhereItRests) {
    ren_->setWindowMode(true);
    Object* dialog = Engine::make("dialog", nullptr, {0, 0, 0});
    Object* l = label("ひらく", 80);
    l->setParent(dialog);
    // Read before the first draw, so the single composition allowed below includes the very first
    // one.
    int composed = ren_->composeCount();
    for (int i = 1; i <= 30; ++i) {  // a zoom from nothing to full size
        dialog->scale = Vec2{i / 30.0f, i / 30.0f};
        draw();
    }
    EXPECT_EQ(ren_->composeCount(), composed + 1);
    // One read each for the text font and the emoji font. Opening a font again for each of the
    // thirty sizes would push this up at once.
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
    // The counter was read again just above, because the plain draw in between may itself have
    // composed text. Twenty equal frames are enough for the label to count as resting.
    dialog->scale = Vec2{0.5f, 0.5f};
    for (int i = 0; i < 20; ++i) draw();
    EXPECT_EQ(ren_->composeCount(), composed + 1);
}

// A window composes no label far off screen (a panel waiting beside it): it costs the screen's first
// frame nothing, and is composed as it comes in. A long text beside the edge is composed all the same.
TEST_F(RendererTest, WindowComposesNoLabelFarOffScreenUntilItComesIn) {
    ren_->setWindowMode(true);
    Object* away = label("よこのパネル", 48);
    away->pos = {3000, 0, 0};
    Object* edge = label("とてもながいながいながいながいことば", 48);
    edge->pos = {1400, 0, 0};  // beside the edge, near enough to count as coming in
    const int before = ren_->composeCount();
    ASSERT_TRUE(ren_->draw());
    EXPECT_EQ(ren_->composeCount(), before + 1) << "only the one near the screen";
    away->pos = {0, 300, 0};
    ASSERT_TRUE(ren_->draw());
    EXPECT_EQ(ren_->composeCount(), before + 2);
    SDL_RenderPresent(sr_);
    EXPECT_FALSE(ink().empty());
}

// In window mode draw() answers whether the frame could be drawn. It is called directly here and
// not through the fixture's draw(), which throws the answer away.
TEST_F(RendererTest, WindowHoldsAFrameUntilItsPicturesAreMadeThenFreesThePixels) {
    ren_->setWindowMode(true);
    std::mutex m;
    std::condition_variable cv;
    bool go = false;
    // Holds the worker inside the painting until the test sets go, so the frame before the picture
    // is ready is a certain state and not a race. The lambda refers to locals of this test, so the
    // workers are stopped before it ends.
    Assets::addPictureLazy("slow", [&] {
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return go; });
        return solid(4, 4, 255, 0, 0);
    });
    sprite("s", {0, 0, 0}, {200, 200}, Color::rgba(255, 255, 255));
    sprite("t", {0, 0, 0}, {100, 100}, Color::rgba(255, 255, 255), 1, "slow");
    Assets::startWorkers(1);
    // The white sprite below is ready, yet the whole frame is held: half a scene is not shown
    // while one of its pictures is still being made.
    EXPECT_FALSE(ren_->draw()) << "the worker is still painting";
    EXPECT_FALSE(ren_->draw());
    {
        // go is written under the same mutex the worker waits with. Without it the worker could
        // test the flag, miss the notification and sleep on for good.
        std::lock_guard lock(m);
        go = true;
    }
    cv.notify_all();
    Assets::picture("slow");  // waits for the worker
    ASSERT_TRUE(ren_->draw());
    SDL_RenderPresent(sr_);
    EXPECT_TRUE(near(atWorld({0, 0}), Rgb{255, 0, 0}, 3));
    // The reverse side of this is that the pixels cannot be had again without painting. The next
    // draw succeeds only because the texture itself is kept.
    EXPECT_FALSE(Assets::pictureReady("slow")) << "its pixels went once the texture had them";
    // The texture stays: later frames draw without asking for the pixels again.
    ASSERT_TRUE(ren_->draw());
    SDL_RenderPresent(sr_);
    EXPECT_TRUE(near(atWorld({0, 0}), Rgb{255, 0, 0}, 3));
    Assets::stopWorkers();
}

TEST_F(RendererTest, WindowTextureIsCutToTheLargestSizeDrawnAndGrowsWhenDrawnLarger) {
    // Atomic because the second painting happens on a worker thread while the test thread reads
    // the count.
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
    // A new renderer holds no textures, so nothing uploaded at full size before can stand in for
    // what window mode does. The painted pixels stay in Assets, which is why makes is still 1
    // after the zoom.
    ren_ = std::make_unique<Renderer>(sr_);
    ren_->setWindowMode(true);

    // A zoom from a tenth: the texture keeps up from the pixels kept for the moment, painted once.
    for (int i = 1; i <= 10; ++i) {
        dialog->scale = Vec2{i / 10.0f, i / 10.0f};
        ASSERT_TRUE(ren_->draw());
        auto [w, h] = ren_->textureSize("big");
        // At step i the sprite is drawn 10 * i by 6 * i pixels, and the texture must be at least
        // that large or the picture would be stretched and blurred. It may be larger, so this is a
        // lower bound.
        EXPECT_GE(w, 10 * i) << "zoom step " << i;
        EXPECT_GE(h, 6 * i) << "zoom step " << i;
    }
    EXPECT_EQ(makes, 1);
    EXPECT_TRUE(Assets::pictureReady("big")) << "kept while the size still moves";
    // Settled: cut to the largest size drawn, and the pixels go back.
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(ren_->draw());
    // 200 x 120 units at half a pixel each, far below the 256 x 256 the picture was painted at.
    EXPECT_EQ(ren_->textureSize("big"), std::make_pair(100, 60));
    EXPECT_FALSE(Assets::pictureReady("big"));
    SDL_RenderPresent(sr_);
    EXPECT_TRUE(near(atWorld({0, 0}), kRedPx, 3));
    // The sprite ends at 100 and 60 units from its centre, so this point is next to its corner. A
    // texture cut to the wrong part, or not filled to its edge, would show another colour here.
    EXPECT_TRUE(near(atWorld({98, 58}), kRedPx, 3)) << "to its edge";

    // Drawn twice as large later: the smaller texture serves (the frame is not held) while a worker
    // paints the picture again, then it grows to the new size.
    Assets::startWorkers(1);
    dialog->scale = Vec2{2, 2};
    // The texture is now half the wanted size. Drawing it enlarged for a moment is preferred to
    // holding the frame, so draw() still answers true and the size has not changed yet.
    EXPECT_TRUE(ren_->draw());
    EXPECT_EQ(ren_->textureSize("big"), std::make_pair(100, 60));
    // Waits until the worker has finished what the last draw asked for, so the next draw is sure
    // to find the new pixels. Without it the growth would come some frames later, at a time the
    // test cannot know.
    Assets::waitAsked();
    EXPECT_TRUE(ren_->draw());
    EXPECT_EQ(ren_->textureSize("big"), std::make_pair(200, 120));
    EXPECT_EQ(makes, 2);
    Assets::stopWorkers();
}

// A new picture already painted is not held for its cut: it shows whole at once, and its texture is
// cut to the size drawn once that size holds.
TEST_F(RendererTest, WindowShowsAPaintedPictureAtOnceAndCutsItLater) {
    ren_->setWindowMode(true);
    Assets::addPictureLazy("big", [] { return solid(256, 256, 255, 0, 0); });
    sprite("s", {0, 0, 0}, {200, 120}, Color::rgba(255, 255, 255), 0, "big");  // 100 x 60 px
    Assets::startWorkers(1);
    Assets::ahead({"big"});
    Assets::waitIdle();
    ASSERT_TRUE(Assets::pictureReady("big"));
    ASSERT_TRUE(ren_->draw()) << "not held for the cut";
    EXPECT_EQ(ren_->textureSize("big"), std::make_pair(256, 256));
    SDL_RenderPresent(sr_);
    EXPECT_TRUE(near(atWorld({0, 0}), kRedPx, 3));
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(ren_->draw());
        Assets::waitAsked();
    }
    EXPECT_EQ(ren_->textureSize("big"), std::make_pair(100, 60));
    EXPECT_FALSE(Assets::pictureReady("big")) << "the pixels went with the cut";
    Assets::stopWorkers();
}

// A sprite not drawn in a frame (off screen, or of no size yet) does not hold it for its picture, but
// has it painted, so that it does not hold a frame when it comes in.
TEST_F(RendererTest, WindowDoesNotHoldAFrameForSpritesItDoesNotDraw) {
    ren_->setWindowMode(true);
    std::mutex m;
    std::condition_variable cv;
    bool go = false, asked = false;
    auto slow = [&] {
        std::unique_lock lock(m);
        asked = true;
        cv.notify_all();
        cv.wait(lock, [&] { return go; });
        return solid(4, 4, 255, 0, 0);
    };
    sprite("s", {0, 0, 0}, {200, 200}, Color::rgba(255, 255, 255));
    Object* t = sprite("t", {0, 0, 0}, {100, 100}, Color::rgba(255, 255, 255), 1, "slow");
    const struct {
        Vec3 at;
        Vec2 size;
    } cases[] = {{{4000, 0, 0}, {100, 100}}, {{0, 0, 0}, {0, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at.x);
        {
            std::lock_guard lock(m);
            go = asked = false;
        }
        Assets::addPictureLazy("slow", slow);  // new: no texture yet
        t->pos = c.at;
        t->sprite->size = c.size;
        Assets::startWorkers(1);
        EXPECT_TRUE(ren_->draw()) << "not drawn: not waited for";
        {
            std::unique_lock lock(m);
            cv.wait(lock, [&] { return asked; });
        }
        t->pos = {0, 0, 0};
        t->sprite->size = {100, 100};
        EXPECT_FALSE(ren_->draw()) << "drawn, and still being painted";
        {
            std::lock_guard lock(m);
            go = true;
        }
        cv.notify_all();
        Assets::waitAsked();
        EXPECT_TRUE(ren_->draw());
        Assets::stopWorkers();
    }
}

// Past the budget, the textures nobody has asked for the longest go, and come back when wanted;
// textures in use, or idle ones while there is room, stay.
TEST_F(RendererTest, WindowDropsTexturesLongIdlePastTheBudget) {
    // A small surface of the same shape: thousands of frames, each cleared.
    SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, W / 10, H / 10, 32, SDL_PIXELFORMAT_RGBA32);
    // 54 x 96 pixels, made apart from the fixture's surface. One pixel is now 20 world units.
    ASSERT_NE(surf, nullptr);
    SDL_Renderer* sr = SDL_CreateSoftwareRenderer(surf);
    ASSERT_NE(sr, nullptr);
    auto ren = std::make_unique<Renderer>(sr);
    ren->setWindowMode(true);
    std::map<std::string, int> makes;
    // One texture of 1024 x 1024 at four bytes a pixel, 4 MiB. The budget of 8 MiB holds exactly
    // two, so the three pictures below are one too many.
    const std::size_t each = 1024 * 1024 * 4;
    ASSERT_EQ(2 * each, Renderer::kTextureBudgetBytes) << "the cases below are sized to the budget";
    std::map<std::string, Object*> shown;
    for (const char* n : {"a", "b", "c"}) {
        // n is captured by value: it is a pointer to a string literal, which outlives the loop,
        // while a reference to the loop variable would not.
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

    // A hidden sprite no longer asks for its texture, so its idle time starts here. Half of
    // kIdleFrames is too short to lose it, and the full run after that brings it to one and a half
    // times the limit.
    shown["a"]->sprite->visible = false;
    frames(Renderer::kIdleFrames / 2);
    EXPECT_EQ(ren->textureSize("a"), std::make_pair(1024, 1024)) << "idle only a moment";
    frames(Renderer::kIdleFrames);
    // A size of zero by zero is how the renderer answers for a picture it holds no texture of.
    EXPECT_EQ(ren->textureSize("a"), std::make_pair(0, 0));
    EXPECT_EQ(ren->textureBytes(), 2 * each);

    shown["b"]->sprite->visible = false;
    // Idle for twice the limit, yet the two remaining textures fill the budget exactly and do not
    // pass it. Both conditions are needed before a texture goes.
    frames(2 * Renderer::kIdleFrames);
    EXPECT_EQ(ren->textureSize("b"), std::make_pair(1024, 1024)) << "idle, but within the budget";

    // Wanted again: made again, and drawn.
    shown["a"]->sprite->visible = true;
    shown["a"]->pos = Vec3{0, 0, 0};
    // The picture has to be painted and uploaded again, so the first draws may be held. The loop
    // stops at the first complete frame and gives up after ten, leaving the expectations below to
    // fail.
    for (int i = 0; i < 10 && !ren->draw(); ++i) {
    }
    SDL_RenderPresent(sr);
    EXPECT_EQ(ren->textureSize("a"), std::make_pair(1024, 1024));
    EXPECT_EQ(makes["a"], 2);
    // The picture that was shown all along was painted only once, so making room never touched a
    // texture in use.
    EXPECT_EQ(makes["c"], 1);
    EXPECT_TRUE(near(Pixels(surf).at(surf->w / 2, surf->h / 2), kRedPx, 3));
    // This renderer belongs to the test and not to the fixture, so it is taken down here in the
    // same order: Renderer, SDL renderer, surface.
    ren.reset();
    SDL_DestroyRenderer(sr);
    SDL_FreeSurface(surf);
}

// One font object serves every size: a text composed after others at other sizes (outlined or
// not) comes out exactly as it did the first time.
TEST_F(RendererTest, TextComesOutTheSameWhateverWasComposedBefore) {
    // Used without a Renderer around it. It is declared in the test body, so it is gone before
    // TearDown destroys the SDL renderer it works with.
    TextCache cache(sr_);
    const Color ink = Color::rgba(40, 30, 20), edge = Color::rgba(255, 255, 255);
    const Image first = cache.compose("もふもふ 12", 36, ink, 0, edge, HAlign::Center);
    ASSERT_FALSE(first.empty());
    // Changes both size and outline on the shared font. At 90 against 36 the text is two and a
    // half times as tall, which proves that the new size really took effect.
    const Image big = cache.compose("もふもふ 12", 90, ink, 4, edge, HAlign::Center);
    EXPECT_GT(big.h, 2 * first.h);
    cache.compose("工房", 17, ink, 2, edge, HAlign::Left);
    const Image again = cache.compose("もふもふ 12", 36, ink, 0, edge, HAlign::Center);
    EXPECT_EQ(again.w, first.w);
    EXPECT_EQ(again.h, first.h);
    // Byte for byte, not merely alike: an outline or size left over from the calls in between
    // would shift at least some edge pixels.
    EXPECT_TRUE(again.px == first.px);
    EXPECT_LE(Fonts::fileReads(), 2) << "each font file is read once, whatever the sizes";
}

TEST_F(RendererTest, TurnedLabelRunsUpTheScreen) {
    Object* o = label("もふもふもふ", 80, HAlign::Left, VAlign::Middle);
    o->rot = 90;
    draw();
    Box b = ink();
    ASSERT_FALSE(b.empty());
    // Six characters of about 40 pixels are some 240 long, and after the turn that length lies
    // along y. The limit on the width shows that the text was turned and not just moved.
    EXPECT_GT(b.y1 - b.y0, 150);  // six characters, now upright
    EXPECT_LT(b.x1 - b.x0, 60);
    EXPECT_LE(b.y1, H / 2 + 2);   // left-anchored text turned a quarter left goes up from the anchor
    EXPECT_NEAR(b.cx(), W / 2, 6);
}

TEST_F(RendererTest, MirroredLabelIsMirroredAboutItsAnchor) {
    struct Case {
        Vec2 scale;
        // Without a flip, text aligned left and top runs right and down from its anchor. A
        // negative x scale must send it to the left and a negative y scale upwards, so the anchor
        // is the fixed point and not the middle of the text.
        bool rightOfAnchor, belowAnchor;
    } cases[] = {{{1, 1}, true, true}, {{-1, 1}, false, true}, {{1, -1}, true, false}, {{-1, -1}, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scale.x << "," << c.scale.y);
        label("もふもふ", 80, HAlign::Left, VAlign::Top)->scale = c.scale;
        draw();
        Box b = ink();
        ASSERT_FALSE(b.empty());
        // Just one edge is tested for each direction, the one nearest the anchor, since the whole
        // text lies on one side if that edge does.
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
    // A baseline: kana alone have no coloured pixels, so whatever colour the next label shows
    // comes from the emoji.
    EXPECT_TRUE(px().where([](Rgb p) { return chroma(p) > 40; }).empty());
    Engine::unregisterAll();

    label("ねこ🐱", 80);
    draw();
    Box mixed = ink();
    Box colour = px().where([](Rgb p) { return chroma(p) > 80; });
    EXPECT_GT(colour.count, 200) << "the cat should be drawn in colour";
    // One more character of about 40 pixels. The 25 leaves room for the blank borders of its
    // picture.
    EXPECT_GT(mixed.x1 - mixed.x0, plain.x1 - plain.x0 + 25);
    // Scaled to the line: about one 40 px character, not the font's 136 px bitmap.
    EXPECT_LT(colour.y1 - colour.y0, 56);
    EXPECT_GT(colour.y1 - colour.y0, 25);
    // Colour sits right of the kana (the emoji came last).
    EXPECT_GT(colour.x0, mixed.cx());
}

TEST_F(RendererTest, OutlineIsDrawnUnderTheText) {
    Object* o = label("もふ", 80);
    // Thresholds on each channel and not near(), so blended edge pixels between fill and outline
    // fall into neither group.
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
    // The outline may darken or cover a few edge pixels of the fill, so the count is allowed to
    // drop, but not by half. If the outline were drawn over the text, nearly all the dark pixels
    // would be gone.
    EXPECT_GT(px().where(dark).count, inner.count / 2) << "the fill is still on top";
    // The outline grows the text on every side, and the text keeps its anchor.
    EXPECT_LT(edge.x0, inner.x0);
    EXPECT_GT(edge.x1, inner.x1);
    // The label is centred on its anchor, so an outline that adds the same amount on all sides
    // leaves the centre where it was.
    EXPECT_NEAR(edge.cx(), inner.cx(), 2);
    EXPECT_NEAR(edge.cy(), inner.cy(), 2);
}

TEST_F(RendererTest, LabelAlphaFadesAndZeroHidesIt) {
    Object* o = label("もふ", 120);
    draw();
    // A pixel the text covers fully.
    int sx = -1, sy = -1;
    // Looks for a nearly black pixel, since a smoothed edge pixel would already be a mixture and
    // its halved value could not be foretold. The outer loop ends as soon as sx is set.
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
    // Black at half strength over the background leaves half the background's red. This also shows
    // that each frame starts from a cleared surface, or the earlier full black would still be
    // there.
    EXPECT_NEAR(half.r, bg_.r / 2, 6) << half;
    o->label->color.a = 0;
    draw();
    EXPECT_TRUE(ink().empty());
}

// ---- the text cache ----

TEST(TextRuns, SplitBetweenTheTwoFonts) {
    // Answers whether the main font has a glyph, here for the star alone. The kana still belong to
    // the main font in the cases below, so the answer decides only for characters that could be
    // emoji, such as the star and the heart.
    auto mainHasStar = [](char32_t cp) { return cp == U'★'; };
    using R = TextCache::Run;
    struct Case {
        const char* what;
        std::string line;
        // Text and whether it goes to the emoji font. Neighbours of one kind form a single run.
        // Joiners, variation selectors, skin tones and flag pairs stay inside the emoji run,
        // because a sequence split between two calls would be drawn as separate pictures.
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
        // In the malformed case the lone byte ff and the unfinished pair e3 81 give one
        // replacement character each. Both go to the main font and join the run of the letter
        // before them.
        EXPECT_EQ(TextCache::splitRuns(c.line, mainHasStar), c.runs);
    }
}

// The surface is small because nothing is drawn on it: it exists only so that there is a renderer
// to make textures with.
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
    // Stands for a caption that never changes. It is asked for again in each frame below, which is
    // what keeps it from ageing.
    const TextCache::Entry* steady = cache.get("のこり", 30, black, 0, white);
    ASSERT_NE(steady, nullptr);
    // The texture handle shows whether the text was composed again: an equal handle in later
    // frames means the cached one was used.
    SDL_Texture* first = steady->tex;
    for (int i = 0; i < 2000; ++i) {
        // A different number in each frame, like a running score. None is asked for twice, so
        // without eviction the cache would hold 2001 entries at the end.
        ASSERT_NE(cache.get(std::to_string(i), 30, black, 0, white), nullptr);
        EXPECT_EQ(cache.get("のこり", 30, black, 0, white)->tex, first) << "frame " << i;
        // Entries age by frames and not by lookups, so this call is what lets the unused ones go.
        cache.endFrame();
    }
    // Each of the last kEvictAfter frames may still have its one entry. The extra 40 leaves room
    // for the steady text and for eviction that does not run in every frame.
    EXPECT_LE(cache.size(), static_cast<std::size_t>(TextCache::kEvictAfter + 40));
    // A fade changes only alpha: same texture.
    Color faded = black;
    faded.a = 0.3f;
    EXPECT_EQ(cache.get("のこり", 30, faded, 0, white)->tex, first);
    // Red, green and blue are baked into the texture, so another colour needs another one. Alpha
    // can be applied while drawing and therefore does not count as a difference.
    EXPECT_NE(cache.get("のこり", 30, Color::rgba(255, 0, 0), 0, white)->tex, first);
}

TEST_F(TextCacheTest, NothingToDrawGivesNoTexture) {
    TextCache cache(sr_);
    const Color black = Color::rgba(0, 0, 0);
    EXPECT_EQ(cache.get("", 30, black, 0, black), nullptr);
    // Empty text and a size of zero both give null and no entry to draw, so callers must be ready
    // for a null result.
    EXPECT_EQ(cache.get("あ", 0, black, 0, black), nullptr);
    // Absurd sizes are clamped, not obeyed.
    const TextCache::Entry* e = cache.get("あ", 100000, black, 100000, black);
    ASSERT_NE(e, nullptr);
    // Three times the limit leaves room for a line of text at the largest size with an outline
    // above and below it.
    EXPECT_LE(e->h, 3 * TextCache::kMaxPx);
}

}  // namespace
