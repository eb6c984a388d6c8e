#pragma once
#include <optional>
#include <vector>

#include "cloud/CloudError.h"
#include "cloud/CloudRecord.h"

class Main;

// The save flush: every dirty flag of Main, in a fixed order, written to the store and (for the
// fields the cloud keeps) to the user record; the reward of a finished game; the ranking poll and the
// hourly checks. Runs on the hub's flush frames. Every cloud step is its own guarded block: a
// CloudError drops the rest of that block and the flush goes on, keeping the local writes done so far.
class Flush {
public:
    static void run(const Main& hub);

    // The reward of the finished game, by Menu_mgr.mode; writes its store keys.
    static void reward();
    // Completion of the flush's ranking find: updates this week's ranking record, or creates it.
    static void Upload(const std::optional<CloudError>& error, const std::vector<CloudRecordPtr>& records);
    // The next ranking request of the poll (Ranking's dispatcher).
    static void rankRequest();

    static constexpr const char* kRankClass = "rank00";
    static constexpr const char* kCommError = "通信エラー";
    static constexpr const char* kGiftTitle = "予約特典";
    // The rename gift: one of each creature of the rare tier.
    static constexpr int kGiftFirst = 11, kGiftLast = 15;

private:
    static void name();
    static void gift();
    static void day();
    static void week();
    static void gameFinished();
    static void plays();
    static void team();
    static void collection();
    static void tutorial();
    static void survey(const Main& hub);
    static void rankingPoll();
};
