#pragma once
#include <cstdint>
#include <random>

namespace eng {

// The standard 32-bit Mersenne Twister, giving its outputs in the standard order, with its first
// output drawn when it is seeded: the generator makes its outputs 624 at a time, and the first batch
// would otherwise be made inside whichever frame first asks for a number.
class AheadGenerator {
public:
    explicit AheadGenerator(std::uint32_t seed = 5489u);
    void seed(std::uint32_t s);
    std::uint32_t operator()();

private:
    std::mt19937 gen_;
    std::uint32_t first_ = 0;
    bool firstTaken_ = false;
};

}  // namespace eng
