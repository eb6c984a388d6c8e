#pragma once
#include <string>

// The weekly ranking fetch: the player's rank and the three rows around it this week, then last
// week's points and rank, into Main.rank, rank_p and rank_n. The flush's ranking poll calls the
// dispatcher on each of its ticks; each step is issued again on every tick until its data arrives,
// and every completed step sets Main.limit_r back to 1.
class Ranking {
public:
    // Issues the first step whose data is missing; with nothing missing the fetch is complete.
    static void dispatch();

    static void Rank_myself();
    static void Rank_people();
    static void Rank_myself1();
    static void Rank_myself2();

    // The field of the mode being ranked ("11col", "12ver"; empty for no mode) and the player's points.
    static std::string scoreKey();
    static int myPoints();

    static constexpr const char* kFailed = "取得失敗";
};
