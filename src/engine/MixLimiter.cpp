/*
 * Doubles each sample and scales it by a gain that drops at once and recovers exponentially; gain_
 * carries over between calls, so consecutive buffers join without a jump.
 */
#include "engine/MixLimiter.h"

#include <algorithm>
#include <cmath>

namespace eng {

MixLimiter::MixLimiter(int rate)
    : release_(1.0f - std::exp(-1.0f / (kReleaseSeconds * static_cast<float>(std::max(rate, 1))))) {}

void MixLimiter::process(std::int16_t* samples, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const float x = static_cast<float>(samples[i]) * kMakeUp;
        const float level = std::fabs(x);
        const float wanted = level > kCeiling ? kCeiling / level : 1.0f;
        // A sample of 20000 becomes 40000, wants 0.75 and leaves at 30000.
        gain_ = std::min(gain_ + (1.0f - gain_) * release_, wanted);
        const float y = std::clamp(x * gain_, -kCeiling, kCeiling);
        samples[i] = static_cast<std::int16_t>(std::lround(y));
    }
}

}  // namespace eng
