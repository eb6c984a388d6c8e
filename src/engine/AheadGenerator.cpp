/*
 * Hands out the number drawn at seeding first and then draws straight from the engine; reseeding
 * starts the sequence over.
 */
#include "engine/AheadGenerator.h"

namespace eng {

AheadGenerator::AheadGenerator(std::uint32_t seed) { this->seed(seed); }

void AheadGenerator::seed(std::uint32_t s) {
    gen_.seed(s);
    first_ = static_cast<std::uint32_t>(gen_());
    firstTaken_ = false;
}

std::uint32_t AheadGenerator::operator()() {
    if (!firstTaken_) {
        firstTaken_ = true;
        return first_;
    }
    return static_cast<std::uint32_t>(gen_());
}

}  // namespace eng
