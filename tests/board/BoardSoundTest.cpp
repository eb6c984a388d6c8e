// The board's clips: their format and length, and music that loops without a seam under the effects.
#include "board/BoardSound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "engine/Assets.h"
#include "support/Wav.h"

using testwav::parseWav;
using testwav::peak;
using testwav::Wav;

TEST(BoardSoundTest, ClipsAreMono16BitWavsOfSensibleLength) {
    struct Expect {
        const char* name;
        double minSec, maxSec;
    };
    const Expect table[] = {{"se/tap", 0.05, 0.5}, {"se/reveal", 0.2, 1.5}, {"jingle/start", 0.5, 2},
                            {"jingle/0", 0.8, 4},  {"jingle/1", 0.8, 4},    {"jingle/2", 0.8, 4},
                            {"bgm/1", 15, 30},     {"bgm/2", 15, 30}};
    BoardSound::registerAll();
    for (const Expect& e : table) {
        const auto* bytes = eng::Assets::clip(e.name);
        ASSERT_NE(bytes, nullptr) << e.name;
        Wav w = parseWav(*bytes);
        EXPECT_EQ(w.format, 1) << e.name;
        EXPECT_EQ(w.channels, 1) << e.name;
        EXPECT_EQ(w.bits, 16) << e.name;
        EXPECT_TRUE(w.rate == 22050 || w.rate == 44100) << e.name;
        double sec = static_cast<double>(w.samples.size()) / w.rate;
        EXPECT_GE(sec, e.minSec) << e.name;
        EXPECT_LE(sec, e.maxSec) << e.name;
        EXPECT_GT(peak(w), 3000) << e.name << " is silent";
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
        for (std::size_t i = 1; i < 200; ++i) {
            local = std::max(local, std::abs(m.samples[i] - m.samples[i - 1]));
            local = std::max(local, std::abs(m.samples[n - i] - m.samples[n - i - 1]));
        }
        EXPECT_LE(seam, 2 * local + 50) << name << ": a click where the music loops";
        // Nothing cut off at the end: the last tenth of a second still sounds (notes ring into the start).
        int tail = 0;
        for (std::size_t i = m.samples.size() - m.rate / 10; i < m.samples.size(); ++i)
            tail = std::max(tail, std::abs(static_cast<int>(m.samples[i])));
        EXPECT_GT(tail, 300) << name << " fades out instead of looping";
        EXPECT_LT(peak(m), peak(tap) * 0.7) << name;
        EXPECT_LT(peak(m), peak(reveal) * 0.7) << name;
    }
}
