// What the game registers at start, taken together: every clip it makes and how loud they get at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "scenes/GameSetup.h"
#include "support/Wav.h"

using testwav::parseWav;
using testwav::peak;
using testwav::Wav;

namespace {

// Every clip the game makes, and the loudest moment it plays them together: the three doors closing
// (each door starts its sound on two frames running) over the music, which keeps playing as the
// board is left. The mixer adds channels and clamps at full scale, so the sum must stay under it.
TEST(SoundLevelTest, EveryClipAndTheLoudestMixStayBelowFullScale) {
    GameSetup::registerAll();
    std::vector<std::string> names = eng::Assets::clipNames();
    ASSERT_GE(names.size(), 15u);
    for (const std::string& n : names) {
        const auto* bytes = eng::Assets::clip(n);
        ASSERT_NE(bytes, nullptr) << n;
        EXPECT_LT(peak(parseWav(*bytes)), 32767) << n << " clips";
    }
    Wav door1 = parseWav(*eng::Assets::clip("scr/gate1")), door2 = parseWav(*eng::Assets::clip("scr/gate2"));
    ASSERT_EQ(door1.rate, door2.rate);
    // A door moves 50 a frame from its start (2200, 2900, 3600) and sounds while 1700 <= x <= 1750.
    struct Start {
        const Wav* clip;
        int frame;
    };
    std::vector<Start> starts;
    const int from[3] = {2200, 2900, 3600};
    for (int d = 0; d < 3; ++d)
        for (int f = 0; f < 100; ++f) {
            int x = from[d] - 50 * f;
            if (x >= 1700 && x <= 1750) starts.push_back({d == 1 ? &door2 : &door1, f});
        }
    ASSERT_EQ(starts.size(), 6u);
    const int rate = door1.rate;
    std::vector<int> doors(static_cast<std::size_t>(rate) * 2, 0);
    for (const Start& s : starts) {
        std::size_t at = static_cast<std::size_t>(s.frame - starts.front().frame) * rate / 60;
        for (std::size_t i = 0; i < s.clip->samples.size() && at + i < doors.size(); ++i)
            doors[at + i] += s.clip->samples[i];
    }
    for (const char* music : {"bgm/1", "bgm/2"}) {
        Wav m = parseWav(*eng::Assets::clip(music));
        ASSERT_EQ(m.rate, rate) << music;
        // The doors may close at any moment of the music: take the worst.
        int loudestMusic = peak(m);
        int loudestDoors = 0;
        for (int v : doors) loudestDoors = std::max(loudestDoors, std::abs(v));
        EXPECT_LT(loudestDoors + loudestMusic, 32767) << "doors over " << music;
    }
}

}  // namespace
