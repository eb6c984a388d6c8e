#pragma once
#include <cstddef>
#include <cstdint>

namespace eng {

// The last step of the sound mix. The mixer adds its voices at half level, so two loud sounds
// together do not saturate inside it; this brings the mix back up to its level and holds every sample
// under kCeiling: a peak turns the gain down at once (no sample ever clips) and the gain comes back
// over about kReleaseSeconds.
class MixLimiter {
public:
    static constexpr float kMakeUp = 2.0f;       // undoes the mixer's half level
    static constexpr int kMixerVolume = 64;      // the mixer's level for voices and music (of 128)
    static constexpr float kCeiling = 30000.0f;  // a little under full scale (32767)
    static constexpr float kReleaseSeconds = 0.08f;

    explicit MixLimiter(int rate);
    void process(std::int16_t* samples, std::size_t count);
    float gain() const { return gain_; }

private:
    float gain_ = 1;
    float release_;  // share of the way back to 1 the gain goes per sample
};

}  // namespace eng
