/*
 * Resizes small made-up images and checks the result's size and pixels. One test covers the sizes
 * accepted and refused, the other shrinks a flat colour, a disc on transparency and a hard
 * black-to-white edge, each of which shows a different filtering error.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/ImageIO.h"

using namespace eng;

namespace {

Image filled(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = img.at(x, y);
            p[0] = r, p[1] = g, p[2] = b, p[3] = a;
        }
    return img;
}

}  // namespace

TEST(ImageResize, GivesTheSizeAskedOrNothingForNonsense) {
    const Image src = filled(256, 128, 10, 20, 30, 255);
    struct Case {
        // 300x50 widens and flattens at once, so the two axes must scale independently.
        int w, h;
        bool empty;
    } cases[] = {{60, 30, false}, {1, 1, false}, {256, 128, false}, {300, 50, false}, {0, 10, true}, {10, -1, true}};
    for (const Case& c : cases) {
        Image out = ImageIO::resized(src, c.w, c.h);
        EXPECT_EQ(out.empty(), c.empty) << c.w << "x" << c.h;
        if (!c.empty) {
            EXPECT_EQ(out.w, c.w);
            EXPECT_EQ(out.h, c.h);
            EXPECT_EQ(out.px.size(), static_cast<std::size_t>(c.w) * c.h * 4);
        }
    }
    // An 8x8 image needs 256 bytes; with 10 it must be refused, not read past its end.
    Image broken(8, 8);
    broken.px.resize(10);
    EXPECT_TRUE(ImageIO::resized(broken, 4, 4).empty());
}

TEST(ImageResize, ShrinkingKeepsFlatColourEdgesAndCrispness) {
    // Flat stays flat: the sharpening adds no ripple.
    Image flat = ImageIO::resized(filled(256, 256, 200, 120, 60, 255), 61, 61);
    // 256 to 61 is no whole ratio, so source pixels fall differently under each output pixel, yet
    // the colour may drift by rounding only.
    for (int y = 0; y < 61; ++y)
        for (int x = 0; x < 61; ++x) {
            const std::uint8_t* p = flat.at(x, y);
            ASSERT_NEAR(p[0], 200, 1);
            ASSERT_NEAR(p[1], 120, 1);
            ASSERT_NEAR(p[2], 60, 1);
            ASSERT_EQ(p[3], 255);
        }

    // A red disc on transparent black: its soft edge stays red, with no dark fringe.
    Image disc = filled(256, 256, 0, 0, 0, 0);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            if (std::hypot(x - 127.5, y - 127.5) < 100) {
                std::uint8_t* p = disc.at(x, y);
                p[0] = 255, p[3] = 255;
            }
    Image small = ImageIO::resized(disc, 64, 64);
    int edge = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const std::uint8_t* p = small.at(x, y);
            // Almost transparent pixels are skipped, as their colour hardly shows. In the rest,
            // averaging without regard to alpha would drag a half-covered pixel's red to about
            // 128, far below 235.
            if (p[3] < 16) continue;
            // Counts alphas from 16 to 239, proving that blended rim pixels were really checked.
            edge += p[3] < 240;
            EXPECT_GE(p[0], 235) << x << "," << y;
            EXPECT_LE(std::max(p[1], p[2]), 20) << x << "," << y;
        }
    EXPECT_GT(edge, 0) << "the rim is blended, not cut";

    // A hard edge stays within two pixels, shrunk by four.
    Image half = filled(256, 16, 0, 0, 0, 255);
    // Three channels are filled; alpha is already 255.
    for (int y = 0; y < 16; ++y)
        for (int x = 128; x < 256; ++x) std::fill_n(half.at(x, y), 3, std::uint8_t{255});
    Image cut = ImageIO::resized(half, 64, 4);
    int between = 0;
    // The edge at 128 lands exactly between output columns 31 and 32, so greys come only from the
    // filter's spread.
    for (int x = 0; x < 64; ++x) {
        int v = cut.at(x, 2)[0];
        between += v > 20 && v < 235;
    }
    EXPECT_LE(between, 2);
}
