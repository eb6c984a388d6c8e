#pragma once
#include <string>

// Values read back from the save store, kept inside the range the game can work with. The store
// hands back whatever the file holds; a hand-edited or damaged save must not reach an array index or
// overflow a counter, so anything outside the range reads as the given fallback or is clamped.
class SafeRead {
public:
    // The stored integer when it lies in [lo, hi], else `fallback`.
    static int inRange(const std::string& key, int lo, int hi, int fallback);
    // The stored integer clamped into [lo, hi].
    static int clamped(const std::string& key, int lo, int hi);
    // A creature id 1..20, or 0 (no creature) for anything else.
    static int creature(const std::string& key);

    // Counters that are added to are kept far enough from the integer limits that the game's own
    // arithmetic (class value = col + 3 x ver, points added per game) can never overflow.
    static constexpr int kCounterMax = 100000000;
};
