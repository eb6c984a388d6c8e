#pragma once
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

// A simulated player on the board scene of this process: it looks at the board the way a player
// does (which tiles are still fluff, the sparkle and the marker each of its own taps left) and picks
// the next tile to tap. The policies:
//   random  any tile it may still tap;
//   hint    first where the sought creature's shape fits over a marked creature cell, then next to a
//           hint sparkle, never where a plain sparkle said nothing is, as a player does;
//   perfect knows the cells: taps only creature cells, so it needs the fewest taps there are.
// In a battle every policy leaves its own five alone: the player sees where they hid them.
class SimPlayer {
public:
    enum class Policy { random, hint, perfect };
    static std::optional<Policy> parse(const std::string& name);
    static const char* name(Policy p);

    using Cell = std::pair<int, int>;  // column, row

    SimPlayer(Policy policy, std::uint64_t seed);

    // The cell to tap next, from the live board; nothing when no tile can be tapped.
    std::optional<Cell> choose();
    // After the tap on `cell` was taken: remembers what the board showed for it from the objects
    // made since `serialBefore` (its sparkles, its marker) and whether its tile went.
    void learn(Cell cell, std::uint64_t serialBefore);
    // A touch that the tile did not take: never try that cell again.
    void refused(Cell cell) { refused_.push_back(cell); }

private:
    struct Tap {
        Cell cell;
        bool hint = false;  // its sparkle said a creature is under it or next to it
        bool part = false;  // its marker (or its tile going) said a creature is under it
    };
    struct Board;  // the board as the player sees it this turn
    // Hint policy: the untapped cells that most places of a sought creature's shape over the marked
    // cells cover; empty when no marked cell is open.
    std::vector<Cell> shapeFits(const Board& b) const;

    Policy policy_;
    std::mt19937_64 rng_;
    std::vector<Tap> taps_;
    std::vector<Cell> refused_;
};
