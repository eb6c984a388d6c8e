/*
 * Checks image resizing and PNG reading and writing on small pictures built in memory. The resize
 * tests look at sizes, refusal of bad input, and how colour and alpha mix when a picture shrinks.
 * The PNG tests write into a temporary folder, compare what comes back byte for byte, and expect
 * failures as exceptions. Pixels are four bytes each, in the order red, green, blue, alpha.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>
#include <string>

#include "engine/ImageIO.h"
#include "support/TestDir.h"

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

// Nonsense sizes and broken sources give an empty image, not an exception. The 300x50 case widens
// one side while it shrinks the other.
TEST(ImageResize, GivesTheSizeAskedOrNothingForNonsense) {
    const Image src = filled(256, 128, 10, 20, 30, 255);
    struct Case {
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
    Image broken(8, 8);
    // An 8x8 image needs 8 * 8 * 4 = 256 bytes; with 10, the size and the data disagree.
    broken.px.resize(10);
    EXPECT_TRUE(ImageIO::resized(broken, 4, 4).empty());
}

TEST(ImageResize, ShrinkingKeepsFlatColourEdgesAndCrispness) {
    // Flat stays flat: the sharpening adds no ripple.
    Image flat = ImageIO::resized(filled(256, 256, 200, 120, 60, 255), 61, 61);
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
                // Green and blue stay 0 inside the disc as well as outside, so any of either in
                // the result comes from the resize.
                p[0] = 255, p[3] = 255;
            }
    Image small = ImageIO::resized(disc, 64, 64);
    int edge = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const std::uint8_t* p = small.at(x, y);
            // At very low alpha the stored colour is too coarse to judge, so those pixels are
            // passed over.
            if (p[3] < 16) continue;
            // Counts the partly transparent pixels. Without any, the colour checks would never
            // have looked at a blended rim.
            edge += p[3] < 240;
            EXPECT_GE(p[0], 235) << x << "," << y;
            EXPECT_LE(std::max(p[1], p[2]), 20) << x << "," << y;
        }
    EXPECT_GT(edge, 0) << "the rim is blended, not cut";

    // A hard edge stays within two pixels, shrunk by four.
    Image half = filled(256, 16, 0, 0, 0, 255);
    for (int y = 0; y < 16; ++y)
        for (int x = 128; x < 256; ++x) std::fill_n(half.at(x, y), 3, std::uint8_t{255});
    Image cut = ImageIO::resized(half, 64, 4);
    // The edge at x = 128 lands at 32 in the 64 wide result. Only clearly grey values count;
    // slight over- or undershoot from sharpening does not.
    int between = 0;
    for (int x = 0; x < 64; ++x) {
        int v = cut.at(x, 2)[0];
        between += v > 20 && v < 235;
    }
    EXPECT_LE(between, 2);
}

TEST(ImageResize, ShrinkingAveragesAndKeepsTransparentEdgesClean) {
    Image src(4, 2);
    for (int x = 0; x < 4; ++x) {
        bool on = x % 2 == 0;
        for (int y = 0; y < 2; ++y) {
            std::uint8_t* q = src.at(x, y);
            q[0] = 255;
            q[3] = on ? 255 : 0;  // transparent black between red pixels
        }
    }
    Image small = eng::ImageIO::resized(src, 2, 1, eng::ImageIO::Filter::Smooth);
    EXPECT_EQ(small.at(0, 0)[0], 255) << "transparent pixels must not darken the colour";
    // Each result pixel covers one opaque and one transparent column: (255 + 0) / 2 = 127.5, so
    // either rounding passes.
    EXPECT_NEAR(small.at(0, 0)[3], 128, 1);
}

TEST(ImageIOTest, PngRoundTripKeepsEveryPixel) {
    // Every channel varies, alpha included, down to fully transparent pixels.
    Image img(37, 23);
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            std::uint8_t* p = img.at(x, y);
            p[0] = static_cast<std::uint8_t>(x * 7);
            p[1] = static_cast<std::uint8_t>(y * 11);
            // The product reaches 36 * 22 = 792 and wraps; the other channels stay within a byte,
            // alpha at most 40 + 36 * 5 = 220.
            p[2] = static_cast<std::uint8_t>((x * y) % 256);
            p[3] = static_cast<std::uint8_t>((x + y) % 3 == 0 ? 0 : 40 + x * 5);
        }
    const TestDir tmp("imageio");
    auto path = tmp / "roundtrip.png";
    eng::ImageIO::savePng(img, path.string());
    Image back = eng::ImageIO::loadPng(path.string());
    ASSERT_EQ(back.w, img.w);
    ASSERT_EQ(back.h, img.h);
    // Exact equality also covers the colour under fully transparent pixels, which would be lost if
    // colour were multiplied by alpha on the way.
    EXPECT_EQ(back.px, img.px);
}

TEST(ImageIOTest, BadFilesGiveClearErrors) {
    const TestDir tmp("imageio");
    auto bad = tmp / "not-a-picture.png";
    {
        std::ofstream f(bad, std::ios::binary);
        // Begins with the real PNG signature, so a check of the first eight bytes alone would not
        // catch it.
        f << "\x89PNG\r\n\x1a\n truncated";
    }
    for (const std::string& path : {bad.string(), (tmp / "missing.png").string()}) {
        try {
            eng::ImageIO::loadPng(path);
            // Reached only when the load returns without throwing.
            ADD_FAILURE() << "no error for " << path;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
    }
    // Saving fails by exception too, both for a picture without pixels and for a folder that does
    // not exist.
    EXPECT_THROW(eng::ImageIO::savePng(Image(), (tmp / "empty.png").string()), std::runtime_error);
    EXPECT_THROW(eng::ImageIO::savePng(Image(4, 4), "/nonexistent-dir/x.png"), std::runtime_error);
}
