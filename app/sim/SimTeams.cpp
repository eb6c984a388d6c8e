/*
 * Counts and draws teams of five creatures that add up to a given total of points. Both the
 * feasibility check and the draw rest on one table of counts, built afresh for each call from the
 * catalogue's current numbers. The draw walks that table slot by slot, and its own small generator
 * makes the result depend on nothing but the total, the catalogue and the seed.
 */
#include "SimTeams.h"

#include <vector>

namespace {

constexpr int kSlots = 5;

// ways[k][s]: teams of k creatures worth s points.
std::vector<std::vector<double>> ways(const SimCatalogue& c, int points) {
    // Order counts: with creatures worth 1 and 2, w[2][3] is 2, for 1+2 and 2+1. Points must not
    // be negative, or s - p could run past the row.
    std::vector<std::vector<double>> w(kSlots + 1, std::vector<double>(static_cast<std::size_t>(points + 1), 0.0));
    w[0][0] = 1;
    for (int k = 1; k <= kSlots; ++k)
        for (int s = 0; s <= points; ++s)
            for (int id = 1; id <= 20; ++id) {
                const int p = c[id].point;
                if (p <= s) w[k][s] += w[k - 1][s - p];
            }
    return w;
}

// Advances the caller's state in place, so each slot gets a new number.
std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

}  // namespace

bool SimTeams::possible(int points, const SimCatalogue& catalogue) {
    return points >= 0 && ways(catalogue, points)[kSlots][static_cast<std::size_t>(points)] > 0;
}

bool SimTeams::draw(int points, const SimCatalogue& catalogue, std::uint64_t seed, int (&team)[5]) {
    if (points < 0) return false;
    const auto w = ways(catalogue, points);
    int left = points;
    std::uint64_t state = seed;
    for (int slot = 0; slot < kSlots; ++slot) {
        // Slots still to fill after this one.
        const int rest = kSlots - slot - 1;
        const double total = w[static_cast<std::size_t>(rest + 1)][static_cast<std::size_t>(left)];
        if (total <= 0) return false;
        // A uniform point in [0, total) picks the creature by how many teams go on from it.
        double u = static_cast<double>(splitmix(state) >> 11) * 0x1.0p-53 * total;
        int chosen = 0;
        for (int id = 1; id <= 20; ++id) {
            const int p = catalogue[id].point;
            if (p > left) continue;
            const double n = w[static_cast<std::size_t>(rest)][static_cast<std::size_t>(left - p)];
            if (n <= 0) continue;
            // Set before the test, so the last creature that can complete the team is kept if u
            // outruns every range. With counts 2 and 3 and u = 3.1, the first is passed, u becomes
            // 1.1 and the second is taken.
            chosen = id;
            if (u < n) break;
            u -= n;
        }
        if (!chosen) return false;
        team[slot] = chosen;
        left -= catalogue[chosen].point;
    }
    return left == 0;
}

int SimTeams::points(const int (&team)[5], const SimCatalogue& catalogue) {
    int sum = 0;
    for (int id : team) sum += catalogue[id].point;
    return sum;
}
