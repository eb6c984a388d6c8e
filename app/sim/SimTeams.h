#pragma once
#include <cstdint>

#include "SimCatalogue.h"

// Versus teams by their points: a pairing names two totals, and each battle draws both teams from its
// seed, uniformly among the teams of five (ids may repeat, as in the game) that make that total.
class SimTeams {
public:
    // False when no team of five makes `points` with these numbers.
    static bool draw(int points, const SimCatalogue& catalogue, std::uint64_t seed, int (&team)[5]);
    static bool possible(int points, const SimCatalogue& catalogue);
    static int points(const int (&team)[5], const SimCatalogue& catalogue);
};
