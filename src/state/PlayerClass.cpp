/*
 * Turns games played into a class row by threshold; the name and cap are read from that row.
 */
#include "state/PlayerClass.h"

#include <climits>

const PlayerClass::Row PlayerClass::kTable[kCount] = {
    {10, "しんじん", 10},      {20, "みならい", 20}, {50, "ベテラン", 30},   {100, "くろうと", 40},
    {200, "しはんだいり", 50}, {500, "しはん", 60},  {1000, "たつじん", 70}, {LLONG_MAX, "もふもふの極み", 80},
};

long long PlayerClass::value(int game_col, int game_ver) {
    // Widened before multiplying, since 3 x game_ver can exceed an int.
    return static_cast<long long>(game_col) + 3LL * static_cast<long long>(game_ver);
}

int PlayerClass::index(long long value) {
    // Limits are inclusive: 10 stays in row 0, 11 gives row 1.
    int i = 0;
    while (i < kCount - 1 && value > kTable[i].upTo) ++i;
    return i;
}

const char* PlayerClass::name(long long value) { return kTable[index(value)].name; }

int PlayerClass::cap(long long value) { return kTable[index(value)].cap; }
