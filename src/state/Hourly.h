#pragma once

// The hourly renewal: the plays left per creature and the opponent cache. The flush runs it when
// Main.check_time or Main.search_enemy is raised.
class Hourly {
public:
    // The hourly check: a new hour refills the plays and searches opponents; within the hour of the
    // last complete search the plays and the cache are loaded back from the store.
    static void CheckTime();
    // The plays of a new hour, with this hour's closed creatures; stored at once.
    static void SearchMax();
    // The opponent search: up to four of the players saved most recently, with a team uploaded and
    // a fair number of games, renew the slots in order; "search" is stored only when all four are.
    static void SearchEnemy();
    // The points at stake against opponent slot s (1..4), as a search draws them for a new opponent:
    // 30..60 to win and half of that to lose. Other slots are ignored.
    static void drawStakes(int s);
    // Stores opponent slot s (1..4) from the cache; other slots are ignored.
    static void SaveEnemy(int s);
    // Marks slot v as battled and stores it: it cannot be chosen again until a search fills it.
    static void markBattled(int v);
    // Builds what the checks above use (the save's keys, the stakes' stream) ahead, in a frame that
    // loads a scene anyway, so the first check and the first search answer stay short.
    static void prepare();

    static constexpr const char* kHour = "yyyy/MM/dd-HH";

private:
    static void loadEnemy(int s);
};
