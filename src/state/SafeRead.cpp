/*
 * Each read comes from eng::Store::getInt and is then range-checked or clamped; both bounds are
 * valid, so creature 20 passes and 21 gives 0.
 */
#include "state/SafeRead.h"

#include <algorithm>

#include "engine/Store.h"

int SafeRead::inRange(const std::string& key, int lo, int hi, int fallback) {
    const int v = eng::Store::getInt(key);
    return v < lo || v > hi ? fallback : v;
}

int SafeRead::clamped(const std::string& key, int lo, int hi) { return std::clamp(eng::Store::getInt(key), lo, hi); }

int SafeRead::creature(const std::string& key) { return inRange(key, 1, 20, 0); }
