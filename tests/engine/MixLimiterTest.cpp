// The mix's last step: a mix made at half level comes back to its level, and however many loud
// voices add up, no sample reaches full scale.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/MixLimiter.h"

using eng::MixLimiter;

namespace {

constexpr int kRate = 22050;

std::vector<std::int16_t> sine(float amplitude, float hz, int n) {
    std::vector<std::int16_t> v(n);
    for (int i = 0; i < n; ++i)
        v[i] = static_cast<std::int16_t>(std::lround(amplitude * std::sin(6.2831853f * hz * i / kRate)));
    return v;
}

int peakOf(const std::vector<std::int16_t>& v, int from = 0) {
    int p = 0;
    for (std::size_t i = from; i < v.size(); ++i) p = std::max(p, std::abs(static_cast<int>(v[i])));
    return p;
}

TEST(MixLimiter, QuietMixComesBackToItsLevelLoudMixNeverReachesFullScale) {
    struct Case {
        float amplitude;  // of the half-level mix the mixer hands over
        int minPeak, maxPeak;
    };
    const Case cases[] = {
        {5000, 9990, 10010},     // well under the ceiling: doubled, untouched otherwise
        {15000, 29990, 30000},   // just at the ceiling
        {32767, 29000, 30000},   // the mixer's own sum saturated: held under full scale
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amplitude);
        MixLimiter lim(kRate);
        auto v = sine(c.amplitude, 440, kRate);
        lim.process(v.data(), v.size());
        EXPECT_LE(peakOf(v), static_cast<int>(MixLimiter::kCeiling));
        EXPECT_GE(peakOf(v, kRate / 2), c.minPeak);
        EXPECT_LE(peakOf(v, kRate / 2), c.maxPeak);
    }
}

TEST(MixLimiter, APeakTurnsTheGainDownAtOnceAndItComesBackAfter) {
    MixLimiter lim(kRate);
    std::vector<std::int16_t> v(kRate, 4000);
    v[100] = 32767;  // one loud click in a quiet mix
    lim.process(v.data(), v.size());
    EXPECT_LE(std::abs(static_cast<int>(v[100])), static_cast<int>(MixLimiter::kCeiling));
    EXPECT_LT(v[101], 8000) << "the gain is down right after the peak";
    EXPECT_GE(v.back(), 7990) << "and back to the make-up gain a second later";
    EXPECT_NEAR(lim.gain(), 1.0f, 0.01f);
}

}  // namespace
