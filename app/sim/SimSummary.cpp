/*
 * Boils the per-game rows of a run down to averages and writes them out as CSV files and as a text
 * table. The two grouping methods turn typed game rows into maps from column name to finished
 * text, so the rounding is settled there and the summary writer and the printer just look cells up
 * by name. One shared column list fixes the order of the summary file and also decides whether an
 * older file can be merged. The per-game CSV writers skip the grouping and take the typed rows
 * directly.
 */
#include "SimSummary.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "state/Catalogue.h"

namespace {

// The digit count is itself a format argument, so fixed(0.5, 4) gives 0.5000.
std::string fixed(double v, int digits) { return fmt::format("{:.{}f}", v, digits); }

// Splits at each comma and knows no quoting, so a cell must not hold a comma itself. An empty line
// gives no cells at all, which is why writeSummary tests for one before it asks for the first
// cell.
std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> cells;
    std::stringstream s(line);
    std::string cell;
    while (std::getline(s, cell, ',')) cells.push_back(cell);
    // getline yields nothing after a final comma, so "a,b," would come out as two cells; this adds
    // the empty third.
    if (!line.empty() && line.back() == ',') cells.emplace_back();
    return cells;
}

// Goes by the sign, with 0 as a draw, so the caller has to sort out a battle that was given up
// before asking.
const char* resultName(int r) { return r > 0 ? "win" : r < 0 ? "loss" : "draw"; }

}  // namespace

// The names here must match the keys that collect and versus fill, because a key that is not
// listed never reaches the file. Changing a name or the order also makes writeSummary drop the
// rows of a summary file written with the old header.
const std::vector<std::string>& SimSummary::columns() {
    static const std::vector<std::string> c = {"mode",
                                               "creature",
                                               "name",
                                               "team_points",
                                               "enemy_points",
                                               "policy",
                                               "games",
                                               "gave_up",
                                               "find_all",
                                               "found",
                                               "taps_left",
                                               "points",
                                               "plays_hour",
                                               "points_hour",
                                               "plays_hour_day5",
                                               "points_hour_day5",
                                               "win",
                                               "draw",
                                               "loss",
                                               "points_left",
                                               "enemy_left",
                                               "change",
                                               "lost",
                                               "taps",
                                               "frames"};
    return c;
}

// Finds the distinct pairs of policy and creature first, then scans all the rows once for each
// pair, so the rows of a group need not stand together.
std::vector<SimSummary::Row> SimSummary::collect(const std::vector<CollectRow>& rows, const std::vector<double>& plays,
                                                 const std::vector<double>& plays5) {
    // Groups in the order the run played them.
    std::vector<std::pair<std::string, int>> order;
    for (const auto& r : rows)
        if (std::find(order.begin(), order.end(), std::pair{r.policy, r.creature}) == order.end())
            order.emplace_back(r.policy, r.creature);
    std::vector<Row> out;
    for (const auto& [policy, creature] : order) {
        long long games = 0, gaveUp = 0, all = 0, found = 0, tapsLeftAll = 0, points = 0, frames = 0;
        for (const auto& r : rows) {
            if (r.policy != policy || r.creature != creature) continue;
            ++games;
            // Frames are added before the check for a given-up game, so their mean covers every
            // game of the group.
            frames += r.frames;
            if (r.gave_up) {
                ++gaveUp;
                continue;
            }
            found += r.found;
            points += r.points;
            // Taps left are summed over complete finds alone. With 4 games, 1 given up and 2
            // complete with 3 and 5 taps left, find_all is 2/4 = 0.5000 and taps_left is 8/2 =
            // 4.000.
            if (r.found == r.count) {
                ++all;
                tapsLeftAll += r.taps_left;
            }
        }
        // Given-up games stay in this divisor: they add nothing to found or points and so pull
        // those means down.
        const double n = static_cast<double>(std::max(1LL, games));
        // Kept unrounded for the hourly figures: 100 points in 3 games at 60 plays an hour gives
        // 2000.0, where the printed 33.33 would give 1999.8.
        const double perGame = static_cast<double>(points) / n;
        const auto c = static_cast<std::size_t>(creature);
        // Both tables are indexed by creature id, and an id past the end of a table counts as no
        // plays.
        const double ph = c < plays.size() ? plays[c] : 0, ph5 = c < plays5.size() ? plays5[c] : 0;
        // Versus columns are simply left out and become empty cells in the file. The taps_left
        // cell is empty when no game found everything, which keeps it apart from a true mean of 0.
        Row row{{"mode", "collect"},
                {"creature", std::to_string(creature)},
                {"name", Catalogue::get(creature) ? Catalogue::get(creature)->name : ""},
                {"policy", policy},
                {"games", std::to_string(games)},
                {"gave_up", std::to_string(gaveUp)},
                {"find_all", fixed(static_cast<double>(all) / n, 4)},
                {"found", fixed(static_cast<double>(found) / n, 3)},
                {"taps_left", all ? fixed(static_cast<double>(tapsLeftAll) / static_cast<double>(all), 3) : ""},
                {"points", fixed(perGame, 2)},
                {"plays_hour", fixed(ph, 2)},
                {"points_hour", fixed(perGame * ph, 1)},
                {"plays_hour_day5", fixed(ph5, 2)},
                {"points_hour_day5", fixed(perGame * ph5, 1)},
                {"frames", fixed(static_cast<double>(frames) / n, 1)}};
        out.push_back(row);
    }
    return out;
}

// Works like collect, but groups by both point totals and the policy, and uses two different
// divisors for its averages.
std::vector<SimSummary::Row> SimSummary::versus(const std::vector<BattleRow>& rows) {
    // The defaulted comparison checks all three fields, which is what std::find and the row filter
    // below rely on.
    struct Key {
        int team, enemy;
        std::string policy;
        bool operator==(const Key&) const = default;
    };
    std::vector<Key> order;
    for (const auto& r : rows)
        if (std::find(order.begin(), order.end(), Key{r.team_points, r.enemy_points, r.policy}) == order.end())
            order.push_back({r.team_points, r.enemy_points, r.policy});
    std::vector<Row> out;
    for (const Key& k : order) {
        long long games = 0, gaveUp = 0, win = 0, draw = 0, loss = 0, left = 0, enemyLeft = 0, change = 0, lost = 0,
                  taps = 0, frames = 0;
        for (const auto& r : rows) {
            if (!(Key{r.team_points, r.enemy_points, r.policy} == k)) continue;
            ++games;
            frames += r.frames;
            // A given-up battle counts as a game and for its frames, but as neither win, draw nor
            // loss.
            if (r.gave_up) {
                ++gaveUp;
                continue;
            }
            (r.result > 0 ? win : r.result < 0 ? loss : draw) += 1;
            left += r.points_left;
            enemyLeft += r.enemy_left;
            change += r.change;
            lost += r.lost;
            taps += r.taps;
        }
        const double n = static_cast<double>(std::max(1LL, games));
        // Shares of wins, draws and losses are over all games, the other means over the battles
        // really played. With 10 games, 2 given up, 4 won and 8 creatures lost, win is 4/10 =
        // 0.4000 and lost is 8/8 = 1.00. If all were given up, the divisor becomes 1 and the means
        // are 0.00.
        const double played = static_cast<double>(std::max(1LL, games - gaveUp));
        auto mean = [&](long long v) { return fixed(static_cast<double>(v) / played, 2); };
        out.push_back(Row{{"mode", "versus"},
                          {"team_points", std::to_string(k.team)},
                          {"enemy_points", std::to_string(k.enemy)},
                          {"policy", k.policy},
                          {"games", std::to_string(games)},
                          {"gave_up", std::to_string(gaveUp)},
                          {"win", fixed(static_cast<double>(win) / n, 4)},
                          {"draw", fixed(static_cast<double>(draw) / n, 4)},
                          {"loss", fixed(static_cast<double>(loss) / n, 4)},
                          {"points_left", mean(left)},
                          {"enemy_left", mean(enemyLeft)},
                          {"change", mean(change)},
                          {"lost", mean(lost)},
                          {"taps", mean(taps)},
                          {"frames", fixed(static_cast<double>(frames) / n, 1)}});
    }
    return out;
}

// One line a game in the order of `rows`; the header text and the format arguments have to be
// changed together.
void SimSummary::writeCollectCsv(const std::string& path, const std::vector<CollectRow>& rows) {
    std::ofstream f(path);
    f << "creature,policy,seed,found,count,taps_left,points,frames\n";
    for (const auto& r : rows)
        f << fmt::format("{},{},{},{},{},{},{},{}\n", r.creature, r.policy, r.seed, r.found, r.count, r.taps_left,
                         r.points, r.frames);
}

// A battle given up is written as "none", so that its result does not read as a draw.
void SimSummary::writeVersusCsv(const std::string& path, const std::vector<BattleRow>& rows) {
    std::ofstream f(path);
    f << "seed,team_points,enemy_points,result,lost,taps,frames\n";
    for (const auto& r : rows)
        f << fmt::format("{},{},{},{},{},{},{}\n", r.seed, r.team_points, r.enemy_points,
                         r.gave_up ? "none" : resultName(r.result), r.lost, r.taps, r.frames);
}

// Reads what is worth keeping from the old file, then rewrites the file whole. Running the same
// mode again replaces that mode's rows instead of adding to them.
bool SimSummary::writeSummary(const std::string& path, const std::string& mode, const std::vector<Row>& rows) {
    const auto& cols = columns();
    std::vector<std::string> kept;
    // The old file must be read to the end here, since opening it for writing below empties it. A
    // missing file just leaves nothing to keep.
    if (std::ifstream old(path); old) {
        std::string header, line;
        std::getline(old, header);
        // Under a different header the old cells would land in the wrong columns, so then no old
        // row is kept.
        if (split(header) == cols)
            while (std::getline(old, line))
                if (!line.empty() && split(line).front() != mode) kept.push_back(line);
    }
    std::ofstream f(path);
    std::string header;
    // The comma goes before every name but the first, so the header has no trailing comma and
    // splits back into exactly the column list.
    for (std::size_t i = 0; i < cols.size(); ++i) header += (i ? "," : "") + cols[i];
    f << header << "\n";
    // Collect rows first, whichever mode ran last.
    auto writeRows = [&] {
        for (const Row& r : rows) {
            std::string line;
            for (std::size_t i = 0; i < cols.size(); ++i) {
                // A column the row lacks still gets its comma, which keeps the later cells in
                // place.
                auto it = r.find(cols[i]);
                line += (i ? "," : "") + (it == r.end() ? std::string() : it->second);
            }
            f << line << "\n";
        }
    };
    // With two modes, the kept lines belong to the other one: they follow new collect rows but go
    // ahead of new versus rows.
    if (mode == "collect") writeRows();
    for (const auto& line : kept) f << line << "\n";
    if (mode != "collect") writeRows();
    return static_cast<bool>(f);
}

// Picks one of two tables by mode, and anything but "collect" prints as versus. The widths in the
// heading and in the row format must stay equal for the columns to line up.
void SimSummary::print(std::ostream& out, const std::string& mode, const std::vector<Row>& rows) {
    auto cell = [](const Row& r, const std::string& c) {
        auto it = r.find(c);
        return it == r.end() ? std::string() : it->second;
    };
    if (mode == "collect") {
        out << fmt::format("{:>2} {:<8} {:>6} {:>8} {:>6} {:>9} {:>8} {:>6} {:>9} {:>7}\n", "id", "policy", "games",
                           "find_all", "found", "taps_left", "points", "plays", "points/h", "frames");
        // The name comes last and without a width, so its length cannot shift a column. An empty
        // taps_left shows as a dash.
        for (const Row& r : rows)
            out << fmt::format("{:>2} {:<8} {:>6} {:>8} {:>6} {:>9} {:>8} {:>6} {:>9} {:>7}  {}\n", cell(r, "creature"),
                               cell(r, "policy"), cell(r, "games"), cell(r, "find_all"), cell(r, "found"),
                               cell(r, "taps_left").empty() ? "-" : cell(r, "taps_left"), cell(r, "points"),
                               cell(r, "plays_hour"), cell(r, "points_hour"), cell(r, "frames"), cell(r, "name"));
    } else {
        // "none": battles the board gave up before they began (it could not hide the opponent's five).
        out << fmt::format("{:>4} {:>5} {:<8} {:>6} {:>6} {:>6} {:>6} {:>5} {:>6} {:>6} {:>7} {:>5} {:>5} {:>7}\n",
                           "team", "enemy", "policy", "games", "win", "draw", "loss", "none", "left", "e_left",
                           "change", "lost", "taps", "frames");
        for (const Row& r : rows)
            out << fmt::format("{:>4} {:>5} {:<8} {:>6} {:>6} {:>6} {:>6} {:>5} {:>6} {:>6} {:>7} {:>5} {:>5} {:>7}\n",
                               cell(r, "team_points"), cell(r, "enemy_points"), cell(r, "policy"), cell(r, "games"),
                               cell(r, "win"), cell(r, "draw"), cell(r, "loss"), cell(r, "gave_up"),
                               cell(r, "points_left"), cell(r, "enemy_left"), cell(r, "change"), cell(r, "lost"),
                               cell(r, "taps"), cell(r, "frames"));
    }
}
