/*
 * Draws numbers from one shared generator and reduces them to ranges, remembering the seed so a
 * fresh process start can rewind the sequence.
 */
#include "engine/Random.h"

#include "engine/Process.h"

namespace eng {

std::uint32_t Random::seed_ = 5489u;
AheadGenerator Random::gen_(5489u);

void Random::seed(std::uint32_t s) {
    seed_ = s;
    gen_.seed(s);
}

void Random::reset() { seed(seed_); }

std::uint32_t Random::bits() { return gen_(); }

int Random::range(int min, int max) {
    if (max <= min) return min;
    // Widened first, since max - min can overflow an int.
    std::uint32_t n = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
    // Lemire's multiply-and-reject: unbiased without a division on the common path.
    std::uint64_t m = static_cast<std::uint64_t>(bits()) * n;
    std::uint32_t low = static_cast<std::uint32_t>(m);
    if (low < n) {
        // Equals 2^32 mod n: for n = 6 it is 4, so low halves 0 to 3 are redrawn.
        std::uint32_t threshold = (0u - n) % n;
        while (low < threshold) {
            m = static_cast<std::uint64_t>(bits()) * n;
            low = static_cast<std::uint32_t>(m);
        }
    }
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(m >> 32));
}

// 24 bits fit a float exactly, so the result stays below 1.
float Random::value() { return static_cast<float>(bits() >> 8) * (1.0f / 16777216.0f); }

float Random::range(float min, float max) {
    if (!(max > min)) return min;
    float v = min + (max - min) * value();
    // Rounding can land on max, which the range excludes.
    return v < max ? v : min;
}

static const bool random_fresh = Process::onFresh(Process::Stage::Restore, [] { Random::reset(); });

}  // namespace eng
