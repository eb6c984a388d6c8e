// The board's own art and sound: shapes of the painter, the pictures' proportions and contrasts,
// the WAV clips' format and loop, PNG files. Set MOFU_WRITE_PREVIEWS=1 to write contact sheets to docs/art.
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
#include "engine/Fonts.h"
#include "engine/ImageIO.h"
#include "engine/Paint.h"
#include "engine/Synth.h"
#include "support/Wav.h"

using eng::Color;
using eng::Image;
using eng::Paint;
using testwav::parseWav;
using testwav::peak;
using testwav::Wav;

namespace {

// Uses MOFU_TEST_TMP when it is set and not empty, otherwise a fixed folder under the system's
// temporary directory. The folder is created on each call, which does nothing when it already
// exists, so callers can open files in it straight away.
std::filesystem::path tmpDir() {
    const char* t = std::getenv("MOFU_TEST_TMP");
    std::filesystem::path p = t && *t ? t : std::filesystem::temp_directory_path() / "mofu-art-test";
    std::filesystem::create_directories(p);
    return p;
}

// Counts pixels whose alpha is at least minAlpha, each comparison adding 0 or 1. The width is cast
// to double before the multiplication so that w * h cannot overflow an int. A picture without
// pixels gives 0/0, a NaN, which fails greater-than and less-than checks alike.
double opaqueFraction(const Image& img, int minAlpha = 128) {
    long n = 0;
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) n += img.at(x, y)[3] >= minAlpha;
    return static_cast<double>(n) / (static_cast<double>(img.w) * img.h);
}

// All four edges are inclusive pixel positions, so a width is x1 - x0 + 1.
struct Box {
    int x0, y0, x1, y1;
};
// The box starts inside out, so the first opaque pixel sets all four edges. If no pixel qualifies
// it stays that way: for a picture 100 wide the span is -1 - 100 + 1 = -100, which fails a
// minimum-width check instead of passing by accident.
Box opaqueBox(const Image& img, int minAlpha = 128) {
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
    // This is a sum and not an average, so a picture with more pixels can score higher at the same
    // brightness. An opaque white pixel adds 1, and a white one at alpha 128 adds about 0.5.
    double s = 0;
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            const std::uint8_t* p = img.at(x, y);
            s += (0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2]) / 255.0 * p[3] / 255.0;
        }
    return s;
}

// Compares the buffers byte by byte, alpha included. The loop runs over a's length, so b must hold
// at least as many bytes, and the result only means something when both pictures have the same
// dimensions. A change of 40 in one of the four channels of every pixel gives 10.
double meanDifference(const Image& a, const Image& b) {
    double s = 0;
    for (std::size_t i = 0; i < a.px.size(); ++i) s += std::abs(static_cast<int>(a.px[i]) - static_cast<int>(b.px[i]));
    return s / a.px.size();
}

// Spread of brightness over the opaque pixels: plush shading varies, a flat blank tile does not.
double brightnessSpread(const Image& img) {
    // Standard deviation from running sums: the mean of the squares minus the square of the mean.
    // Brightnesses 100 and 120 give 12200 - 110 * 110 = 100, so the spread is 10.
    double s = 0, s2 = 0;
    long n = 0;
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            const std::uint8_t* p = img.at(x, y);
            // Soft edge pixels are left out, since the spread should describe the surface of the
            // tile and not its outline.
            if (p[3] < 250) continue;
            double l = 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2];
            s += l;
            s2 += l * l;
            ++n;
        }
    double m = s / n;
    // Rounding can push the variance of a flat picture slightly below zero, and the square root
    // would then be NaN. With no opaque pixels m is NaN, and std::max with 0.0 as its first
    // argument returns 0.
    return std::sqrt(std::max(0.0, s2 / n - m * m));
}

}  // namespace

// ------------------------------------------------------------------ Paint

TEST(PaintTest, FilledCircleCoversItsArea) {
    // A small, a fractional and a large radius. The tolerance is 2 % of the area plus 2 pixels,
    // because the edge weighs more on small circles: radius 5 allows 78.5 ± 3.6, radius 60 about
    // 11310 ± 228.
    for (float r : {5.0f, 17.5f, 60.0f}) {
        Image img(160, 160);
        Paint p(img);
        p.circle(80, 80, r, Color{1, 0, 0, 1});
        // Adding alpha as a fraction lets a half-covered edge pixel count as half a pixel, so the
        // total can be compared with the exact area.
        double covered = 0;
        for (int y = 0; y < img.h; ++y)
            for (int x = 0; x < img.w; ++x) covered += img.at(x, y)[3] / 255.0;
        EXPECT_NEAR(covered, 3.14159265 * r * r, 3.14159265 * r * r * 0.02 + 2) << "radius " << r;
        EXPECT_EQ(img.at(80, 80)[0], 255);
        // Two pixels past the right edge leaves room for edge smoothing. For radius 17.5 the
        // circle ends at 97.5 and the pixel looked at is 99.
        EXPECT_EQ(img.at(static_cast<int>(80 + r + 2), 80)[3], 0) << "nothing outside the edge";
    }
}

// Each shape reaches past at least one border of the 40 x 30 canvas, so the main thing tested is
// that drawing stays within the buffer. The two alpha checks then show that the visible parts were
// still painted.
TEST(PaintTest, ShapesPartlyOutsideAreClipped) {
    Image img(40, 30);
    Paint p(img);
    p.circle(-5, -5, 20, Color{0, 0, 1, 1});
    p.roundRect(30, 20, 400, 400, 8, Color{0, 1, 0, 1});
    p.line(-100, 15, 200, 15, 3, Color{1, 1, 1, 1});
    p.star(39, 0, 30, 10, 5, 0, Color{1, 1, 0, 1});
    // The canvas is also the source here, so draw has to cope with reading the picture it is
    // writing to, as well as with a target larger than the canvas.
    p.draw(img, -20, -20, 100, 100);
    EXPECT_GT(img.at(0, 0)[3], 0);
    // The rectangle runs from (30, 20) to (400, 400), so its visible part ends in this corner
    // pixel. Pixel (0, 0) above lies about 8 from the centre of the circle of radius 20.
    EXPECT_GT(img.at(39, 29)[3], 0);
}

TEST(PaintTest, BlendingOverHalfTransparentKeepsStraightAlpha) {
    Image img(1, 1);
    Paint p(img);
    // The single pixel starts out transparent, so the first blend must store pure red with alpha
    // 0.5 rather than red mixed with the empty background.
    p.blendPixel(0, 0, Color{1, 0, 0, 0.5f});
    EXPECT_EQ(img.at(0, 0)[0], 255) << "straight alpha: the colour is not darkened by its own alpha";
    EXPECT_NEAR(img.at(0, 0)[3], 128, 1);
    p.blendPixel(0, 0, Color{0, 0, 1, 0.5f});
    // Half blue over half red: alpha 0.75, colour two parts blue to one part red.
    EXPECT_NEAR(img.at(0, 0)[3], 191, 1);
    // The new alpha is 0.5 + 0.5 * 0.5 = 0.75. Blue's share is 0.5 / 0.75, or 170 of 255, and
    // red's is 0.25 / 0.75, or 85.
    EXPECT_NEAR(img.at(0, 0)[2], 170, 2);
    EXPECT_NEAR(img.at(0, 0)[0], 85, 2);
}

TEST(PaintTest, ShrinkingAveragesAndKeepsTransparentEdgesClean) {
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
    // Each output pixel covers a 2 x 2 block with one opaque and one empty column, so its alpha is
    // 2 * 255 / 4 = 127.5.
    EXPECT_NEAR(small.at(0, 0)[3], 128, 1);
}

// ------------------------------------------------------------------ ImageIO

TEST(ImageIOTest, PngRoundTripKeepsEveryPixel) {
    Image img = BoardArt::marker(true);
    auto path = tmpDir() / "roundtrip.png";
    eng::ImageIO::savePng(img, path.string());
    Image back = eng::ImageIO::loadPng(path.string());
    // The sizes are asserted first, so a wrong size is reported by itself. The buffers are then
    // compared exactly, which also covers the colour stored under partly transparent pixels.
    ASSERT_EQ(back.w, img.w);
    ASSERT_EQ(back.h, img.h);
    EXPECT_EQ(back.px, img.px);
}

TEST(ImageIOTest, BadFilesGiveClearErrors) {
    auto bad = tmpDir() / "not-a-picture.png";
    {
        // The file begins with the real eight-byte PNG signature, so a check of the signature
        // alone would accept it; the failure has to come from reading further. The inner block
        // closes the stream, which puts the bytes on disk before loadPng opens the file.
        std::ofstream f(bad, std::ios::binary);
        f << "\x89PNG\r\n\x1a\n truncated";
    }
    for (const std::string& path : {bad.string(), (tmpDir() / "missing.png").string()}) {
        try {
            eng::ImageIO::loadPng(path);
            // Reached only when loadPng returns normally. An exception of another type is not
            // caught here and fails the test as well.
            ADD_FAILURE() << "no error for " << path;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
    }
    // Saving reports failure by exception too, both for a picture with no pixels and for a folder
    // that does not exist.
    EXPECT_THROW(eng::ImageIO::savePng(Image(), (tmpDir() / "empty.png").string()), std::runtime_error);
    EXPECT_THROW(eng::ImageIO::savePng(BoardArt::fur(0), "/nonexistent-dir/x.png"), std::runtime_error);
}

// ------------------------------------------------------------------ Fonts

TEST(FontsTest, FolderOverrideAndMissingFileText) {
    EXPECT_EQ(eng::Fonts::problem(eng::Fonts::japanese()), "") << "the Debian font is installed on this machine";
    setenv("MOFU_FONT_DIR", "/no/such/fonts", 1);
    // Both paths are fetched while the override is in place, and the variable is removed before
    // the checks so that it does not leak into later tests in the same process.
    std::string jp = eng::Fonts::japanese(), em = eng::Fonts::emoji();
    unsetenv("MOFU_FONT_DIR");
    EXPECT_EQ(jp, "/no/such/fonts/MTLmr3m.ttf");
    EXPECT_EQ(em, "/no/such/fonts/NotoColorEmoji.ttf");
    // The override is already gone at this point, so the message has to come from the path passed
    // in. It must name both the missing file and the Debian package that supplies it, which
    // differs between the two fonts.
    std::string why = eng::Fonts::problem(em);
    EXPECT_NE(why.find("/no/such/fonts/NotoColorEmoji.ttf"), std::string::npos) << why;
    EXPECT_NE(why.find("fonts-noto-color-emoji"), std::string::npos) << why;
    EXPECT_NE(eng::Fonts::problem(jp).find("fonts-motoya-l-maruberi"), std::string::npos);
}

// ------------------------------------------------------------------ pictures

TEST(BoardArtTest, EveryNameIsRegisteredAndDrawn) {
    // Registration has to come first, because the loop looks the pictures up by name in Assets
    // instead of drawing them itself.
    BoardArt::registerAll();
    for (const std::string& n : BoardArt::pictureNames()) {
        const Image* img = eng::Assets::picture(n);
        ASSERT_NE(img, nullptr) << n;
        EXPECT_FALSE(img->empty()) << n;
        // The board background may be up to 1170 pixels on its longer side; the other pictures
        // must keep to kMaxSide.
        EXPECT_LE(std::max(img->w, img->h), n == "bg/board" ? 1170 : BoardArt::kMaxSide) << n;
        // The low alpha limit of 40 lets faint pictures count as visible. A 100 x 100 picture
        // needs more than 200 such pixels.
        EXPECT_GT(opaqueFraction(*img, 40), 0.02) << n << " is (nearly) invisible";
    }
    // Numbers outside the range and unknown names must give an empty picture, so a caller can test
    // for empty() instead of catching an error.
    EXPECT_TRUE(BoardArt::make("neko/21").empty());
    EXPECT_TRUE(BoardArt::make("mofu/7").empty());
    EXPECT_TRUE(BoardArt::make("ke/-1").empty());
    EXPECT_TRUE(BoardArt::make("nothing").empty());
}

TEST(BoardArtTest, CreaturesFillTheirFootprint) {
    // Footprints (columns x rows) of the creature catalogue.
    const int foot[21][2] = {{0, 0}, {1, 1}, {2, 1}, {1, 2}, {3, 1}, {1, 3}, {1, 1}, {2, 2}, {2, 2}, {2, 2}, {2, 2},
                             {2, 3}, {3, 2}, {2, 3}, {3, 2}, {4, 1}, {2, 3}, {3, 2}, {2, 3}, {3, 2}, {1, 4}};
    // Ids start at 1; entry 0 of the table is a filler so that an id can index it directly.
    for (int id = 1; id <= 20; ++id) {
        Image img = BoardArt::creature(id);
        ASSERT_FALSE(img.empty()) << id;
        // The picture is stretched over its cells when drawn, so a wrong ratio would distort the
        // creature. A 2 x 3 footprint needs 0.667 ± 0.02: at a height of 300, a width between 194
        // and 206.
        EXPECT_NEAR(static_cast<double>(img.w) / img.h, static_cast<double>(foot[id][0]) / foot[id][1], 0.02) << id;
        Box b = opaqueBox(img);
        EXPECT_GE(b.x1 - b.x0 + 1, img.w * 0.85) << "creature " << id << " does not span its width";
        EXPECT_GE(b.y1 - b.y0 + 1, img.h * 0.80) << "creature " << id << " does not span its height";
        double filled = opaqueFraction(img);
        EXPECT_GT(filled, 0.30) << "creature " << id << " is too thin for its cells";
        EXPECT_LT(filled, 0.95) << "creature " << id << " should have transparency around it";
    }
}

TEST(BoardArtTest, HintSparkleStandsOutByBrightnessAndSize) {
    Image plain = BoardArt::sparkle(false), hint = BoardArt::sparkle(true);
    // The two checks complement each other: light is a total over the whole picture, while
    // opaqueFraction is relative to the picture's own size.
    EXPECT_GT(light(hint), light(plain) * 1.5);
    EXPECT_GT(opaqueFraction(hint), opaqueFraction(plain) * 1.5);
}

// The tutorial tells the player to watch for a pink effect: the hint sparkle is pink (red first, then
// blue well above green), and pinker than the pink fluff it bursts over.
TEST(BoardArtTest, HintSparkleIsThePinkTheTutorialNames) {
    // Averages each colour channel weighted by alpha, so colour stored under transparent pixels
    // has no influence. Red 200 at alpha 255 next to red 100 at alpha 0 averages 200.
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
    EXPECT_GT(hint[2], hint[1] + 25) << "blue over green: pink, not gold";
    const auto fluff = mean(BoardArt::tile(0));
    // Red minus green serves as the measure of pinkness. If the fluff had a gap of 40, the sparkle
    // would need more than 52.
    EXPECT_GT(hint[0] - hint[1], (fluff[0] - fluff[1]) * 1.3) << "it must show on pink fluff";
}

TEST(BoardArtTest, BlankTilesLookFlatAndUnlikeFluff) {
    std::vector<Image> fluff, blank;
    for (int i = 0; i <= 4; ++i) fluff.push_back(BoardArt::tile(i));
    for (int i = 10; i <= 12; ++i) blank.push_back(BoardArt::tile(i));
    for (std::size_t i = 0; i < fluff.size(); ++i) {
        EXPECT_EQ(fluff[i].w, BoardArt::kTilePx);
        // Starting at i + 1 compares each pair of fluff looks once, ten pairs for five looks. The
        // limits are average steps per byte on the 0 to 255 scale.
        for (std::size_t j = i + 1; j < fluff.size(); ++j)
            EXPECT_GT(meanDifference(fluff[i], fluff[j]), 8) << "looks " << i << " and " << j << " are alike";
        for (const Image& b : blank) EXPECT_GT(meanDifference(fluff[i], b), 12);
    }
    // Comparing the least varied fluff with the most varied blank covers every pairing in one
    // check.
    double flattestFluff = 1e9, busiestBlank = 0;
    for (const Image& f : fluff) flattestFluff = std::min(flattestFluff, brightnessSpread(f));
    for (const Image& b : blank) busiestBlank = std::max(busiestBlank, brightnessSpread(b));
    EXPECT_GT(flattestFluff, busiestBlank) << "blank tiles must be flatter than any fluff";
}

TEST(BoardArtTest, MissMarkerIsSmallerAndGreyer) {
    Image hit = BoardArt::marker(true), miss = BoardArt::marker(false);
    EXPECT_GT(opaqueFraction(hit), opaqueFraction(miss) * 2);
    // Mean distance between the strongest and weakest colour channel of the visible pixels: grey
    // gives 0, and (200, 120, 140) gives 80. Without a visible pixel the result is NaN and both
    // checks below fail.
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
    EXPECT_LT(saturation(miss), 30);
    EXPECT_GT(saturation(hit), 40);
}

// ------------------------------------------------------------------ sound

TEST(BoardSoundTest, ClipsAreMono16BitWavsOfSensibleLength) {
    // One row per clip, with the shortest and longest duration accepted in seconds.
    struct Expect {
        const char* name;
        double minSec, maxSec;
    };
    const Expect table[] = {{"se/tap", 0.05, 0.5},   {"se/reveal", 0.2, 1.5}, {"jingle/start", 0.5, 2}, {"jingle/0", 0.8, 4},
                            {"jingle/1", 0.8, 4},    {"jingle/2", 0.8, 4},    {"bgm/1", 15, 30},
                            {"bgm/2", 15, 30}};
    BoardSound::registerAll();
    for (const Expect& e : table) {
        const auto* bytes = eng::Assets::clip(e.name);
        ASSERT_NE(bytes, nullptr) << e.name;
        Wav w = parseWav(*bytes);
        // Format 1 in a WAV header means uncompressed PCM.
        EXPECT_EQ(w.format, 1) << e.name;
        EXPECT_EQ(w.channels, 1) << e.name;
        EXPECT_EQ(w.bits, 16) << e.name;
        EXPECT_TRUE(w.rate == 22050 || w.rate == 44100) << e.name;
        // Dividing by the rate alone is right because the clips are mono; with two channels the
        // sample count would be twice the number of time steps.
        double sec = static_cast<double>(w.samples.size()) / w.rate;
        EXPECT_GE(sec, e.minSec) << e.name;
        EXPECT_LE(sec, e.maxSec) << e.name;
        EXPECT_GT(peak(w), 3000) << e.name << " is silent";
        // A sample at 32767, the 16-bit maximum, suggests that the mix was cut off at the limit.
        EXPECT_LT(peak(w), 32767) << e.name << " clips";
    }
    EXPECT_TRUE(BoardSound::make("bgm/3").empty());
}

TEST(BoardSoundTest, MusicLoopsWithoutASeamAndSitsUnderTheEffects) {
    Wav tap = parseWav(BoardSound::make("se/tap")), reveal = parseWav(BoardSound::make("se/reveal"));
    for (const char* name : {"bgm/1", "bgm/2"}) {
        Wav m = parseWav(BoardSound::make(name));
        ASSERT_GT(m.samples.size(), 1000u);
        // Across the loop point the wave steps no further than between neighbours just before and after it.
        int seam = std::abs(m.samples.front() - m.samples.back());
        int local = 0;
        const std::size_t n = m.samples.size();
        // Takes the largest step among the first and the last 199 neighbouring pairs. The
        // assertion on more than 1000 samples keeps both ranges inside the buffer and apart from
        // each other.
        for (std::size_t i = 1; i < 200; ++i) {
            local = std::max(local, std::abs(m.samples[i] - m.samples[i - 1]));
            local = std::max(local, std::abs(m.samples[n - i] - m.samples[n - i - 1]));
        }
        // The seam is judged against the music's own movement, since a loud passage hides a larger
        // step. With a local step of 300 the seam may be up to 650; the extra 50 keeps a very
        // quiet passage from failing on tiny differences.
        EXPECT_LE(seam, 2 * local + 50) << name << ": a click where the music loops";
        // Nothing cut off at the end: the last tenth of a second still sounds (notes ring into the start).
        int tail = 0;
        for (std::size_t i = m.samples.size() - m.rate / 10; i < m.samples.size(); ++i)
            tail = std::max(tail, std::abs(static_cast<int>(m.samples[i])));
        EXPECT_GT(tail, 300) << name << " fades out instead of looping";
        // Music must peak below 70 % of each effect: if the tap peaks at 20000, the music has to
        // stay under 14000.
        EXPECT_LT(peak(m), peak(tap) * 0.7) << name;
        EXPECT_LT(peak(m), peak(reveal) * 0.7) << name;
    }
}

TEST(SynthTest, LoopingBufferWrapsRingingNotesToTheStart) {
    eng::Synth loop(8000, 1.0, true), once(8000, 1.0, false);
    // The same late note goes into both one-second buffers. Starting at 0.9 s, it has more to
    // sound than the remaining 0.1 s can hold.
    for (eng::Synth* s : {&loop, &once}) s->note(0.9, 0.5, 440, 0.5f, eng::Synth::Voice::Soft);
    auto energy = [](const std::vector<float>& v, std::size_t a, std::size_t b) {
        double e = 0;
        for (std::size_t i = a; i < b; ++i) e += v[i] * v[i];
        return e;
    };
    EXPECT_GT(energy(loop.samples(), 0, 3000), 100);
    // Exactly zero, because in the buffer that does not loop nothing may be written ahead of the
    // note.
    EXPECT_EQ(energy(once.samples(), 0, 3000), 0);
    EXPECT_EQ(loop.samples().size(), 8000u);
}

// ------------------------------------------------------------------ previews

namespace {

// Scales the picture to fit the box without distortion and centres it. A 200 x 100 picture in a
// 116 x 116 box is drawn 116 x 58, 29 below the top. Small pictures are enlarged, as the scale is
// not capped at 1.
void sheet(Paint& p, const Image& img, float x, float y, float maxW, float maxH) {
    float s = std::min(maxW / img.w, maxH / img.h);
    p.draw(img, x + (maxW - img.w * s) / 2, y + (maxH - img.h * s) / 2, img.w * s, img.h * s);
}

}  // namespace

TEST(ArtPreview, WriteContactSheets) {
    const char* on = std::getenv("MOFU_WRITE_PREVIEWS");
    // Only the exact value 1 turns this on. GTEST_SKIP leaves the test at once, so an ordinary run
    // does not touch the source tree.
    if (!on || std::string(on) != "1") GTEST_SKIP() << "set MOFU_WRITE_PREVIEWS=1 to write docs/art";
    std::filesystem::path dir = std::filesystem::path(MOFU_SOURCE_DIR) / "docs" / "art";
    std::filesystem::create_directories(dir);

    double slowest = 0;
    std::string slowestName;
    for (const std::string& n : BoardArt::pictureNames()) {
        auto t0 = std::chrono::steady_clock::now();
        // Calls make directly, so the time measured is that of drawing the picture and not of
        // looking up a registered one.
        Image img = BoardArt::make(n);
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        if (ms > slowest) slowest = ms, slowestName = n;
        if (ms > 25) std::printf("  %s %dx%d %.1f ms\n", n.c_str(), img.w, img.h, ms);
    }
    std::printf("slowest picture: %s %.1f ms\n", slowestName.c_str(), slowest);

    // The clips too, for listening and level checks (not part of the repository).
    for (const std::string& n : BoardSound::clipNames()) {
        std::string file = n;
        // Clip names contain a slash, which would point to a subfolder: se/tap becomes se_tap.wav.
        std::replace(file.begin(), file.end(), '/', '_');
        std::ofstream(tmpDir() / (file + ".wav"), std::ios::binary) << std::string(
            reinterpret_cast<const char*>(BoardSound::make(n).data()), BoardSound::make(n).size());
    }
    // A board as the game would show it: floor, tray, tiles, some uncovered creatures and effects.
    {
        Image shot(540, 960);
        Paint p(shot);
        Image floor = BoardArt::floor();
        p.draw(floor, 0, 0, 540, 1170);
        const float bx = 20, by = 250, side = 500;
        p.draw(BoardArt::frame(), bx, by, side, side);
        const int N = 6;
        // The tray's inner area gives cells of (500 - 40) / 6, about 76.7 pixels, with the first
        // cell at (40, 268).
        const float cell = (side - 40) / N, ox = bx + 20, oy = by + 18;
        std::vector<Image> tiles;
        for (int i : {0, 1, 2, 3, 4, 10, 11, 12}) tiles.push_back(BoardArt::tile(i));
        // Uncovered: a 3 x 2 lion at (0,0), a 1 x 3 meerkat at column 5, a 2 x 2 dolphin at (2,3).
        auto open = [](int c, int r) {
            // These cells must match the positions and sizes of the three creatures drawn after
            // the loop, otherwise tiles would show beneath them or bare gaps would remain.
            return (c < 3 && r < 2) || (c == 5 && r >= 1 && r <= 3) || (c >= 2 && c <= 3 && r >= 3 && r <= 4);
        };
        for (int r = 0; r < N; ++r)
            for (int c = 0; c < N; ++c) {
                if (open(c, r)) continue;
                // A fixed formula instead of chance keeps the sheet the same from run to run.
                // Column 2, row 3 gives 23 % 5 = 3.
                int look = (c * 7 + r * 3) % 5;
                // Positions 5 to 7 in the list hold the blank looks 10 to 12. Cell (1, 4) gets 5 +
                // 5 % 3 = 7, which is look 12, and cell (4, 0) gets look 11.
                if ((c == 1 && r == 4) || (c == 4 && r == 0)) look = 5 + (c + r) % 3;
                float grow = 1.1f;  // tiles are drawn a little larger than their cell so they touch
                p.draw(tiles[look], ox + c * cell - cell * (grow - 1) / 2, oy + r * cell - cell * (grow - 1) / 2,
                       cell * grow, cell * grow);
            }
        p.draw(BoardArt::creature(17), ox, oy, cell * 3, cell * 2);
        p.draw(BoardArt::creature(5), ox + 5 * cell, oy + cell, cell, cell * 3);
        p.draw(BoardArt::creature(9), ox + 2 * cell, oy + 3 * cell, cell * 2, cell * 2);
        p.draw(BoardArt::marker(true), ox + 0.5f * cell, oy + 3.2f * cell, cell * 0.6f, cell * 0.6f);
        p.draw(BoardArt::marker(false), ox + 4.2f * cell, oy + 2.2f * cell, cell * 0.6f, cell * 0.6f);
        p.draw(BoardArt::marker(false), ox + 0.2f * cell, oy + 5.2f * cell, cell * 0.6f, cell * 0.6f);
        p.draw(BoardArt::sparkle(true), ox + 1.0f * cell, oy + 2.0f * cell, cell * 0.9f, cell * 0.9f);
        p.draw(BoardArt::sparkle(false), ox + 3.9f * cell, oy + 5.0f * cell, cell * 0.9f, cell * 0.9f);
        for (int i = 0; i < 6; ++i)
            p.draw(BoardArt::fur(i % 5), ox + (4.2f + 0.3f * i) * cell, oy + (1.0f + 0.17f * (i % 3)) * cell, 30, 30);
        Image creatureShown = BoardArt::creature(17);
        p.roundRect(150, 60, 390, 220, 30, Color::rgba(255, 255, 255, 150), 2);
        // Creature 17 is 3 x 2, so height limits it here: it is drawn 195 x 130 inside the rounded
        // panel.
        sheet(p, creatureShown, 170, 75, 200, 130);
        p.draw(BoardArt::banner(), 20, 810, 500, 156);
        eng::ImageIO::savePng(shot, (dir / "board.png").string());
    }
    // Every creature on the floor, at its footprint's proportions.
    {
        Image shot(1000, 1560);
        Paint p(shot);
        p.draw(BoardArt::floor(), 0, 0, 1000, 2167);
        const float u = 96;
        float x = 20, y = 20, rowH = 0;
        for (int id = 1; id <= 20; ++id) {
            float w = BoardArt::footprintCols(id) * u, h = BoardArt::footprintRows(id) * u;
            // Starts a new row when the creature would cross the right margin. With the footprints
            // of the table above, the first row holds ids 1 to 5; id 6 would end at 908 + 96 =
            // 1004. The next row then starts at 20 + 288 + 24 = 332, below the tallest of them.
            if (x + w > 980) {
                x = 20;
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
        // The counter places the looks side by side although their numbers jump from 4 to 10. The
        // eighth starts at 860 and ends at 976, inside the 1000-pixel sheet.
        for (int look : {0, 1, 2, 3, 4, 10, 11, 12}) sheet(p, BoardArt::tile(look), 20 + (i++) * 120.0f, 20, 116, 116);
        sheet(p, BoardArt::sparkle(false), 20, 160, 150, 150);
        sheet(p, BoardArt::sparkle(true), 180, 160, 150, 150);
        sheet(p, BoardArt::marker(true), 340, 160, 150, 150);
        sheet(p, BoardArt::marker(false), 500, 160, 150, 150);
        for (int k = 0; k <= 5; ++k) sheet(p, BoardArt::fur(k), 660 + k * 55.0f, 200, 50, 50);
        sheet(p, BoardArt::banner(), 20, 330, 500, 160);
        sheet(p, BoardArt::button(), 540, 360, 300, 100);
        sheet(p, BoardArt::panel(), 20, 500, 360, 390);
        sheet(p, BoardArt::frame(), 400, 500, 390, 390);
        eng::ImageIO::savePng(shot, (dir / "pieces.png").string());
    }
}
