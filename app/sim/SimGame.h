#pragma once
#include <cstdint>
#include <string>

#include "SimCatalogue.h"
#include "SimPlayer.h"

// One collect game or one versus battle played by the game's own board scene in this process, from a
// fresh process state and one seed, with a simulated player tapping. Everything the game decides
// (placement, hints, the opponent's taps, the grading, the booking of the points) is the game's code;
// only the finger is ours. The same seed, creature, policy and catalogue always play the same game.
class SimGame {
public:
    struct Collect {
        int found = 0;      // creatures found
        int count = 0;      // creatures hidden
        int taps_left = 0;  // taps left at the end (when the last was found, for a complete find)
        long long points = 0;  // weekly collect points the game booked
        long long frames = 0;  // from loading the board to the final result
        bool gave_up = false;  // the game could not hide its creatures and went back to the menu
    };
    struct Battle {
        int result = 0;  // 1 won, 0 drawn, -1 lost
        int lost = 0;    // the player's creatures the battle took from the collection
        int taps = 0;    // taps the player made
        int points_left = 0, enemy_left = 0;  // each side's points still hidden at the end
        int change = 0;  // weekly versus points the battle booked
        long long frames = 0;
        bool gave_up = false;
    };

    // Once per process, before any game: the board scene's resources and the screen.
    static void setUp();
    // `workDir` holds this process's save store (every game starts a fresh one there).
    static Collect collect(int creature, SimPlayer::Policy policy, std::uint32_t seed, const SimCatalogue& catalogue,
                           const std::string& workDir);
    // The player's team and the opponent's: five creature ids each.
    static Battle battle(const int (&team)[5], const int (&enemy)[5], SimPlayer::Policy policy, std::uint32_t seed,
                         const SimCatalogue& catalogue, const std::string& workDir);
    // Plays a creature has in an hour, averaged over `hours` hours drawn by the game's own hourly
    // refill from `seed`; `day5` on the login bonus's fifth day. Index 1..20.
    static std::vector<double> hourlyPlays(bool day5, int hours, std::uint32_t seed, const std::string& workDir);
};
