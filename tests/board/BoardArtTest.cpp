// The board's own pictures: their proportions and contrasts. Set MOFU_WRITE_PREVIEWS=1 to write
// contact sheets to docs/art (and the clips, for listening, to the scratch folder).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "board/BoardArt.h"
#include "board/BoardSound.h"
#include "engine/Assets.h"
#include "engine/ImageIO.h"
#include "engine/Paint.h"
#include "support/TestDir.h"

using eng::Color;
using eng::Image;
using eng::Paint;

namespace {

// The share of pixels with alpha at or above minAlpha. Callers lower the limit to count faint
// pictures too. The casts make both the product and the division run in double.
double opaqueFraction(const Image& img, int minAlpha = 128) {
    long n = 0;
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) n += img.at(x, y)[3] >= minAlpha;
    return static_cast<double>(n) / (static_cast<double>(img.w) * img.h);
}

// Both corners belong to the box, hence the + 1 wherever a width or height is taken from it.
struct Box {
    int x0, y0, x1, y1;
};
Box opaqueBox(const Image& img, int minAlpha = 128) {
    // Beginning with the minimum at the far side and the maximum at -1 means any opaque pixel
    // replaces them. A fully transparent picture keeps these values and yields a negative span,
    // which the footprint test rejects.
    Box b{img.w, img.h, -1, -1};
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x)
            if (img.at(x, y)[3] >= minAlpha) {
                b.x0 = std::min(b.x0, x);
                b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x);
                b.y1 = std::max(b.y1, y);
            }
    return b;
}

// Sum of brightness weighted by opacity: how much light a sparkle puts on the screen.
double light(const Image& img) {
    double s = 0;
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            const std::uint8_t* p = img.at(x, y);
            // The colour weights add up to 1, so a pixel contributes between 0 and 1. Black
            // contributes nothing even when opaque, and neither does any colour at alpha 0.
            s += (0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2]) / 255.0 * p[3] / 255.0;
        }
    return s;
}

// Average absolute step per byte, with alpha counted like a colour. Both pictures need the same
// dimensions, because bytes are paired by index and b is read up to a's length.
double meanDifference(const Image& a, const Image& b) {
    double s = 0;
    for (std::size_t i = 0; i < a.px.size(); ++i) s += std::abs(static_cast<int>(a.px[i]) - static_cast<int>(b.px[i]));
    return s / a.px.size();
}

// Spread of brightness over the opaque pixels: plush shading varies, a flat blank tile does not.
double brightnessSpread(const Image& img) {
    double s = 0, s2 = 0;
    long n = 0;
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            const std::uint8_t* p = img.at(x, y);
            // Only nearly solid pixels count, so the soft outline does not add variation that the
            // surface lacks.
            if (p[3] < 250) continue;
            double l = 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2];
            s += l;
            s2 += l * l;
            ++n;
        }
    double m = s / n;
    // The variance is held at zero or above because rounding may make it slightly negative for an
    // even surface. A picture without solid pixels also comes out as 0 and not as NaN.
    return std::sqrt(std::max(0.0, s2 / n - m * m));
}

}  // namespace

TEST(BoardArtTest, EveryNameIsRegisteredAndDrawn) {
    // The pictures are fetched from Assets below, so they must be registered before the loop.
    BoardArt::registerAll();
    for (const std::string& n : BoardArt::pictureNames()) {
        const Image* img = eng::Assets::picture(n);
        // Stops the test at a missing name, as the next lines dereference the pointer.
        ASSERT_NE(img, nullptr) << n;
        EXPECT_FALSE(img->empty()) << n;
        // Only the board background gets the larger limit of 1170 pixels for its longer side.
        EXPECT_LE(std::max(img->w, img->h), n == "bg/board" ? 1170 : BoardArt::kMaxSide) << n;
        EXPECT_GT(opaqueFraction(*img, 40), 0.02) << n << " is (nearly) invisible";
    }
    // An index past the end, a negative one and an unknown name all have to produce an empty
    // picture rather than an error.
    EXPECT_TRUE(BoardArt::make("neko/21").empty());
    EXPECT_TRUE(BoardArt::make("mofu/7").empty());
    EXPECT_TRUE(BoardArt::make("ke/-1").empty());
    EXPECT_TRUE(BoardArt::make("nothing").empty());
}

TEST(BoardArtTest, CreaturesFillTheirFootprint) {
    // Footprints (columns x rows) of the creature catalogue.
    const int foot[21][2] = {{0, 0}, {1, 1}, {2, 1}, {1, 2}, {3, 1}, {1, 3}, {1, 1}, {2, 2}, {2, 2}, {2, 2}, {2, 2},
                             {2, 3}, {3, 2}, {2, 3}, {3, 2}, {4, 1}, {2, 3}, {3, 2}, {2, 3}, {3, 2}, {1, 4}};
    for (int id = 1; id <= 20; ++id) {
        Image img = BoardArt::creature(id);
        // An empty picture must end the test here, since the next check divides by the height.
        ASSERT_FALSE(img.empty()) << id;
        EXPECT_NEAR(static_cast<double>(img.w) / img.h, static_cast<double>(foot[id][0]) / foot[id][1], 0.02) << id;
        Box b = opaqueBox(img);
        // The drawing may leave some margin but has to reach across its cells: in a picture 200
        // wide, the opaque box must be at least 170 wide.
        EXPECT_GE(b.x1 - b.x0 + 1, img.w * 0.85) << "creature " << id << " does not span its width";
        EXPECT_GE(b.y1 - b.y0 + 1, img.h * 0.80) << "creature " << id << " does not span its height";
        double filled = opaqueFraction(img);
        // The lower limit catches a creature that spans its box with thin parts only, which the
        // box checks would accept. The upper limit catches a picture with a filled background.
        EXPECT_GT(filled, 0.30) << "creature " << id << " is too thin for its cells";
        EXPECT_LT(filled, 0.95) << "creature " << id << " should have transparency around it";
    }
}

TEST(BoardArtTest, HintSparkleStandsOutByBrightnessAndSize) {
    Image plain = BoardArt::sparkle(false), hint = BoardArt::sparkle(true);
    // Total light grows with both brightness and area, so the next check looks at the covered
    // share separately.
    EXPECT_GT(light(hint), light(plain) * 1.5);
    EXPECT_GT(opaqueFraction(hint), opaqueFraction(plain) * 1.5);
}

// The tutorial tells the player to watch for a pink effect: the hint sparkle is pink (red first, then
// blue well above green), and pinker than the pink fluff it bursts over.
TEST(BoardArtTest, HintSparkleIsThePinkTheTutorialNames) {
    // Weighting by alpha makes the mean follow what is seen on screen: a half-transparent pixel
    // counts half as much as a solid one, and a transparent one not at all.
    auto mean = [](const Image& img) {
        double rgb[3] = {}, w = 0;
        for (int y = 0; y < img.h; ++y)
            for (int x = 0; x < img.w; ++x) {
                const std::uint8_t* p = img.at(x, y);
                for (int k = 0; k < 3; ++k) rgb[k] += p[k] * p[3];
                w += p[3];
            }
        return std::array<double, 3>{rgb[0] / w, rgb[1] / w, rgb[2] / w};
    };
    const auto hint = mean(BoardArt::sparkle(true));
    EXPECT_GT(hint[0], hint[2]);
    // A gold sparkle would also have red on top, but with green above blue. Requiring blue to lead
    // green by more than 25 rules that out.
    EXPECT_GT(hint[2], hint[1] + 25) << "blue over green: pink, not gold";
    const auto fluff = mean(BoardArt::tile(0));
    EXPECT_GT(hint[0] - hint[1], (fluff[0] - fluff[1]) * 1.3) << "it must show on pink fluff";
}

TEST(BoardArtTest, BlankTilesLookFlatAndUnlikeFluff) {
    std::vector<Image> fluff, blank;
    for (int i = 0; i <= 4; ++i) fluff.push_back(BoardArt::tile(i));
    for (int i = 10; i <= 12; ++i) blank.push_back(BoardArt::tile(i));
    for (std::size_t i = 0; i < fluff.size(); ++i) {
        EXPECT_EQ(fluff[i].w, BoardArt::kTilePx);
        for (std::size_t j = i + 1; j < fluff.size(); ++j)
            EXPECT_GT(meanDifference(fluff[i], fluff[j]), 8) << "looks " << i << " and " << j << " are alike";
        // Fluff must differ more from a blank (12) than from another fluff (8), because telling
        // covered from blank matters more than telling two looks apart.
        for (const Image& b : blank) EXPECT_GT(meanDifference(fluff[i], b), 12);
    }
    // The starting values lie beyond any real spread, so the first picture of each group replaces
    // them. Spread is at most 127.5 for brightness between 0 and 255.
    double flattestFluff = 1e9, busiestBlank = 0;
    for (const Image& f : fluff) flattestFluff = std::min(flattestFluff, brightnessSpread(f));
    for (const Image& b : blank) busiestBlank = std::max(busiestBlank, brightnessSpread(b));
    EXPECT_GT(flattestFluff, busiestBlank) << "blank tiles must be flatter than any fluff";
}

TEST(BoardArtTest, MissMarkerIsSmallerAndGreyer) {
    Image hit = BoardArt::marker(true), miss = BoardArt::marker(false);
    EXPECT_GT(opaqueFraction(hit), opaqueFraction(miss) * 2);
    // Measures colourfulness as the largest minus the smallest channel, averaged over pixels that
    // are at least half opaque. (90, 90, 90) scores 0 and (230, 110, 150) scores 120.
    auto saturation = [](const Image& img) {
        double s = 0, n = 0;
        for (int y = 0; y < img.h; ++y)
            for (int x = 0; x < img.w; ++x) {
                const std::uint8_t* p = img.at(x, y);
                if (p[3] < 128) continue;
                s += std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]});
                ++n;
            }
        return s / n;
    };
    // The limits leave a gap between 30 and 40, so the two markers cannot both pass with nearly
    // the same colourfulness.
    EXPECT_LT(saturation(miss), 30);
    EXPECT_GT(saturation(hit), 40);
}

// ------------------------------------------------------------------ previews

namespace {

// The smaller of the two ratios makes the whole picture fit; the space left in the other direction
// is split evenly. A 300 x 100 picture in a 150 x 150 box becomes 150 x 50 with 50 free above and
// below.
void sheet(Paint& p, const Image& img, float x, float y, float maxW, float maxH) {
    float s = std::min(maxW / img.w, maxH / img.h);
    p.draw(img, x + (maxW - img.w * s) / 2, y + (maxH - img.h * s) / 2, img.w * s, img.h * s);
}

}  // namespace

TEST(ArtPreview, WriteContactSheets) {
    const char* on = std::getenv("MOFU_WRITE_PREVIEWS");
    // Skipping ends the test body here, so neither the folder nor any sheet is made unless the
    // variable is exactly 1.
    if (!on || std::string(on) != "1") GTEST_SKIP() << "set MOFU_WRITE_PREVIEWS=1 to write docs/art";
    std::filesystem::path dir = std::filesystem::path(MOFU_SOURCE_DIR) / "docs" / "art";
    std::filesystem::create_directories(dir);

    double slowest = 0;
    std::string slowestName;
    for (const std::string& n : BoardArt::pictureNames()) {
        auto t0 = std::chrono::steady_clock::now();
        Image img = BoardArt::make(n);
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        // The comma joins both assignments under the one condition, keeping the name in step with
        // the time.
        if (ms > slowest) slowest = ms, slowestName = n;
        if (ms > 25) std::printf("  %s %dx%d %.1f ms\n", n.c_str(), img.w, img.h, ms);
    }
    std::printf("slowest picture: %s %.1f ms\n", slowestName.c_str(), slowest);

    // The clips too, for listening and level checks (not part of the repository).
    for (const std::string& n : BoardSound::clipNames()) {
        std::string file = n;
        std::replace(file.begin(), file.end(), '/', '_');
        // The length is passed explicitly because WAV data contains zero bytes, and binary mode
        // keeps line-ending translation from altering it.
        std::ofstream(TestDir::scratch() / (file + ".wav"), std::ios::binary)
            << std::string(reinterpret_cast<const char*>(BoardSound::make(n).data()), BoardSound::make(n).size());
    }
    // A board as the game would show it: floor, tray, tiles, some uncovered creatures and effects.
    {
        Image shot(540, 960);
        Paint p(shot);
        Image floor = BoardArt::floor();
        // The floor is taller than the 960-pixel sheet, so its lowest 210 rows are clipped.
        p.draw(floor, 0, 0, 540, 1170);
        const float bx = 20, by = 250, side = 500;
        p.draw(BoardArt::frame(), bx, by, side, side);
        const int N = 6;
        const float cell = (side - 40) / N, ox = bx + 20, oy = by + 18;
        std::vector<Image> tiles;
        for (int i : {0, 1, 2, 3, 4, 10, 11, 12}) tiles.push_back(BoardArt::tile(i));
        // Uncovered: a 3 x 2 lion at (0,0), a 1 x 3 meerkat at column 5, a 2 x 2 dolphin at (2,3).
        auto open = [](int c, int r) {
            // Marks the cells left without a tile. It has to agree with the creatures placed after
            // the loop: 17 over 3 x 2 cells, 5 over 1 x 3 and 9 over 2 x 2.
            return (c < 3 && r < 2) || (c == 5 && r >= 1 && r <= 3) || (c >= 2 && c <= 3 && r >= 3 && r <= 4);
        };
        for (int r = 0; r < N; ++r)
            for (int c = 0; c < N; ++c) {
                if (open(c, r)) continue;
                int look = (c * 7 + r * 3) % 5;
                if ((c == 1 && r == 4) || (c == 4 && r == 0)) look = 5 + (c + r) % 3;
                float grow = 1.1f;  // tiles are drawn a little larger than their cell so they touch
                // Half of the extra size is taken off the position so that the enlarged tile stays
                // centred on its cell: about 84.3 pixels wide, shifted by 3.8.
                p.draw(tiles[look], ox + c * cell - cell * (grow - 1) / 2, oy + r * cell - cell * (grow - 1) / 2,
                       cell * grow, cell * grow);
            }
        // Creatures, markers and effects follow the tiles because later drawing covers earlier
        // drawing, and enlarged tiles would otherwise overlap their edges.
        p.draw(BoardArt::creature(17), ox, oy, cell * 3, cell * 2);
        p.draw(BoardArt::creature(5), ox + 5 * cell, oy + cell, cell, cell * 3);
        p.draw(BoardArt::creature(9), ox + 2 * cell, oy + 3 * cell, cell * 2, cell * 2);
        p.draw(BoardArt::marker(true), ox + 0.5f * cell, oy + 3.2f * cell, cell * 0.6f, cell * 0.6f);
        p.draw(BoardArt::marker(false), ox + 4.2f * cell, oy + 2.2f * cell, cell * 0.6f, cell * 0.6f);
        p.draw(BoardArt::marker(false), ox + 0.2f * cell, oy + 5.2f * cell, cell * 0.6f, cell * 0.6f);
        p.draw(BoardArt::sparkle(true), ox + 1.0f * cell, oy + 2.0f * cell, cell * 0.9f, cell * 0.9f);
        p.draw(BoardArt::sparkle(false), ox + 3.9f * cell, oy + 5.0f * cell, cell * 0.9f, cell * 0.9f);
        // Six hairs in five looks, spaced 0.3 cells apart while the height cycles through three
        // steps, so they look scattered yet come out the same each time.
        for (int i = 0; i < 6; ++i)
            p.draw(BoardArt::fur(i % 5), ox + (4.2f + 0.3f * i) * cell, oy + (1.0f + 0.17f * (i % 3)) * cell, 30, 30);
        Image creatureShown = BoardArt::creature(17);
        p.roundRect(150, 60, 390, 220, 30, Color::rgba(255, 255, 255, 150), 2);
        sheet(p, creatureShown, 170, 75, 200, 130);
        p.draw(BoardArt::banner(), 20, 810, 500, 156);
        eng::ImageIO::savePng(shot, (dir / "board.png").string());
    }
    // Every creature on the floor, at its footprint's proportions.
    {
        Image shot(1000, 1560);
        Paint p(shot);
        // The height of 2167 keeps the 540 to 1170 proportion of the floor at a width of 1000; the
        // part below the sheet is clipped.
        p.draw(BoardArt::floor(), 0, 0, 1000, 2167);
        const float u = 96;
        float x = 20, y = 20, rowH = 0;
        for (int id = 1; id <= 20; ++id) {
            float w = BoardArt::footprintCols(id) * u, h = BoardArt::footprintRows(id) * u;
            if (x + w > 980) {
                x = 20;
                // Moves down by the tallest creature of the finished row plus the gap, then clears
                // that height so the next row is measured afresh.
                y += rowH + 24;
                rowH = 0;
            }
            p.roundRect(x - 4, y - 4, x + w + 4, y + h + 4, 12, Color::rgba(255, 255, 255, 70), 2);
            p.draw(BoardArt::creature(id), x, y, w, h);
            x += w + 24;
            rowH = std::max(rowH, h);
        }
        eng::ImageIO::savePng(shot, (dir / "creatures.png").string());
    }
    // Tiles, effects, fur and the interface pieces.
    {
        Image shot(1000, 900);
        Paint p(shot);
        p.draw(BoardArt::floor(), 0, 0, 1000, 2167);
        int i = 0;
        for (int look : {0, 1, 2, 3, 4, 10, 11, 12}) sheet(p, BoardArt::tile(look), 20 + (i++) * 120.0f, 20, 116, 116);
        sheet(p, BoardArt::sparkle(false), 20, 160, 150, 150);
        sheet(p, BoardArt::sparkle(true), 180, 160, 150, 150);
        sheet(p, BoardArt::marker(true), 340, 160, 150, 150);
        sheet(p, BoardArt::marker(false), 500, 160, 150, 150);
        // Six hairs at steps of 55 fill the space right of the markers; the last starts at 935 and
        // ends at 985.
        for (int k = 0; k <= 5; ++k) sheet(p, BoardArt::fur(k), 660 + k * 55.0f, 200, 50, 50);
        sheet(p, BoardArt::banner(), 20, 330, 500, 160);
        sheet(p, BoardArt::button(), 540, 360, 300, 100);
        sheet(p, BoardArt::panel(), 20, 500, 360, 390);
        sheet(p, BoardArt::frame(), 400, 500, 390, 390);
        eng::ImageIO::savePng(shot, (dir / "pieces.png").string());
    }
}
