#pragma once
#include <map>
#include <ostream>
#include <string>
#include <vector>

// The per-game rows of a run, their summary (one row per creature and policy, or per pairing and
// policy), the summary file that keeps both modes' rows, and the table on stdout.
class SimSummary {
public:
    struct CollectRow {
        int creature = 0;
        std::string policy;
        std::uint32_t seed = 0;
        int found = 0, count = 0, taps_left = 0;
        long long points = 0, frames = 0;
        bool gave_up = false;
    };
    struct BattleRow {
        std::uint32_t seed = 0;
        int team_points = 0, enemy_points = 0;
        std::string policy;
        int result = 0;  // 1 win, 0 draw, -1 loss
        int lost = 0, taps = 0;
        long long frames = 0;
        int points_left = 0, enemy_left = 0, change = 0;
        bool gave_up = false;
    };

    static const std::vector<std::string>& columns();
    using Row = std::map<std::string, std::string>;  // column -> cell, absent cells empty

    // `plays` and `plays5`: a creature's plays per hour on ordinary days and on the fifth login day.
    static std::vector<Row> collect(const std::vector<CollectRow>& rows, const std::vector<double>& plays,
                                    const std::vector<double>& plays5);
    static std::vector<Row> versus(const std::vector<BattleRow>& rows);

    static void writeCollectCsv(const std::string& path, const std::vector<CollectRow>& rows);
    static void writeVersusCsv(const std::string& path, const std::vector<BattleRow>& rows);
    // Writes summary.csv with `rows` for `mode`, keeping the other mode's rows that the file held.
    static bool writeSummary(const std::string& path, const std::string& mode, const std::vector<Row>& rows);
    static void print(std::ostream& out, const std::string& mode, const std::vector<Row>& rows);
};
