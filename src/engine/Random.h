#pragma once
#include <cstdint>

#include "engine/AheadGenerator.h"

namespace eng {

// The game's one random source. Seedable, and the same seed gives the same game on every machine:
// the raw generator is fully specified and the reductions to ranges below are our own.
class Random {
public:
    static void seed(std::uint32_t s);
    static std::uint32_t currentSeed() { return seed_; }
    static int range(int min, int max);        // uniform in [min, max); min when the range is empty
    static float range(float min, float max);  // uniform in [min, max)
    static float value();                      // uniform in [0, 1)
    static void reset();                       // back to the process-start seed

private:
    static std::uint32_t bits();
    static AheadGenerator gen_;
    static std::uint32_t seed_;
};

}  // namespace eng
