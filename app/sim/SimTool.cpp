/*
 * Runs the command line tool: it checks the arguments, plays the games through a pool of workers
 * and leaves CSV files, a JSON record and a report page in the output folder. Arguments become a
 * list of jobs, and each job returns one line of numbers that is read back into a typed row at the
 * same index. The rows are then summarised, written and printed, and a Python script makes the
 * page from the folder. Bad arguments or an unusable folder end with code 2, a failed run or
 * report with 1.
 */
#include "SimTool.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "SimCatalogue.h"
#include "SimGame.h"
#include "SimPlayer.h"
#include "SimSummary.h"
#include "SimTeams.h"
#include "SimWorkers.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Printed for --help and after each bad argument. The options, defaults and point levels named
// here repeat what parse does, so change both together.
constexpr const char* kUsage =
    "usage: mofu-sim collect --games N [--creature ID[,ID...]] --policy random|hint|perfect[,...] --out DIR\n"
    "                        [--seed S] [--jobs J] [--catalogue FILE] [--compare DIR] [--no-report]\n"
    "       mofu-sim versus --battles N --out DIR [--pairing TEAM:ENEMY ...] [--policy P] [--seed S] [--jobs J]\n"
    "                        [--catalogue FILE] [--compare DIR] [--no-report]\n"
    "       mofu-sim report --out DIR [--compare DIR]\n"
    "Plays N collect games per creature (all twenty unless --creature) or N battles per pairing of team\n"
    "points (default: every pairing of 13, 22, 35, 50 and 80 points) with the game's own board, and writes\n"
    "DIR/collect.csv or DIR/versus.csv (a row a game; its seed replays it), DIR/summary.csv and\n"
    "DIR/report.html. Game i of a run has seed S + i (S defaults to 1). --catalogue FILE overrides\n"
    "creature numbers: {\"6\": {\"bullet\": 9}}. --compare DIR puts that run's plots beside these.\n";

// The pairings a designer sees by default: from a team of commons to one with super rares.
constexpr int kPointLevels[] = {13, 22, 35, 50, 80};

// What parse makes of the command line. Empty lists and the values -1 and 0 stand for "not given";
// parse fills in the lists or refuses the run, while run settles the number of jobs.
struct Args {
    std::string mode, out, compare, catalogueFile;
    long long count = -1;  // --games or --battles
    std::vector<int> creatures;
    std::vector<SimPlayer::Policy> policies;
    std::vector<std::pair<int, int>> pairings;
    std::uint32_t seed = 1;
    int jobs = 0;
    bool noReport = false;
};

// Carries the message for a wrong command line up to run, which prints it with the usage and
// returns 2.
struct BadArgs : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Turns text into a number within min..max, both included, or throws a BadArgs that names the
// flag.
long long number(const std::string& flag, const std::string& text, long long min, long long max) {
    try {
        std::size_t used = 0;
        long long v = std::stoll(text, &used);
        // stoll stops at the first character that is no digit: "12x" gives 12 with used = 2
        // against a size of 3, and is refused. Text without digits or too large for long long
        // makes stoll throw, and ends at the same message below.
        if (used == text.size() && v >= min && v <= max) return v;
    } catch (const std::exception&) {
    }
    throw BadArgs(fmt::format("{} wants a whole number {}..{}, not \"{}\"", flag, min, max, text));
}

// Splits a comma list but keeps empty items, also at the end: "1," gives "1" and "", and empty
// text gives one empty item. The callers then refuse the empty item instead of passing over it.
std::vector<std::string> list(const std::string& text) {
    std::vector<std::string> items;
    std::stringstream s(text);
    std::string item;
    while (std::getline(s, item, ',')) items.push_back(item);
    if (items.empty() || (!text.empty() && text.back() == ',')) items.emplace_back();
    return items;
}

// Reads the command first, since it decides which flags are known, then the flags, then fills in
// defaults. Checks for needed flags come after the loop, so flags may stand in any order.
Args parse(const std::vector<std::string>& a) {
    Args r;
    if (a.empty()) throw BadArgs("name a command: collect, versus or report");
    r.mode = a[0];
    if (r.mode != "collect" && r.mode != "versus" && r.mode != "report")
        throw BadArgs("no command \"" + r.mode + "\" (collect, versus or report)");
    std::set<std::string> seen;
    for (std::size_t i = 1; i < a.size(); ++i) {
        const std::string& flag = a[i];
        // Steps i on to the flag's value, so it must be called just once for a flag, and only in
        // the branch that takes one.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= a.size()) throw BadArgs(flag + " wants a value");
            return a[++i];
        };
        const bool repeatable = flag == "--pairing";
        // Only --pairing may be repeated; several creatures or policies go into one comma list.
        if (!repeatable && !seen.insert(flag).second) throw BadArgs(flag + " is given twice");
        // The report command plays nothing, so it accepts --out and --compare alone.
        const bool run = r.mode != "report";
        if (flag == "--out") {
            r.out = value();
        } else if (flag == "--compare") {
            r.compare = value();
        } else if (run && flag == (r.mode == "collect" ? "--games" : "--battles")) {
            r.count = number(flag, value(), 1, 1000000);
        } else if (r.mode == "collect" && flag == "--creature") {
            for (const auto& id : list(value())) r.creatures.push_back(static_cast<int>(number(flag, id, 1, 20)));
        } else if (run && flag == "--policy") {
            for (const auto& p : list(value())) {
                auto policy = SimPlayer::parse(p);
                if (!policy) throw BadArgs("--policy is random, hint or perfect, not \"" + p + "\"");
                r.policies.push_back(*policy);
            }
        } else if (r.mode == "versus" && flag == "--pairing") {
            const std::string& v = value();
            // For "22:13" the colon is at 2, which gives "22" and "13". In "1:2:3" the second part
            // is "2:3", which number refuses.
            const auto colon = v.find(':');
            if (colon == std::string::npos) throw BadArgs("--pairing wants TEAM:ENEMY points, e.g. 22:13");
            r.pairings.emplace_back(static_cast<int>(number(flag, v.substr(0, colon), 0, 500000)),
                                    static_cast<int>(number(flag, v.substr(colon + 1), 0, 500000)));
        } else if (run && flag == "--seed") {
            // The upper bound is the largest 32-bit value, so the cast loses nothing.
            r.seed = static_cast<std::uint32_t>(number(flag, value(), 0, 4294967295LL));
        } else if (run && flag == "--jobs") {
            // The lowest value allowed is 1, which leaves 0 free to mean that the flag was not
            // given.
            r.jobs = static_cast<int>(number(flag, value(), 1, 256));
        } else if (run && flag == "--no-report") {
            r.noReport = true;
        } else if (run && flag == "--catalogue") {
            r.catalogueFile = value();
        } else {
            throw BadArgs("unknown option \"" + flag + "\" for " + r.mode);
        }
    }
    if (r.out.empty()) throw BadArgs("--out DIR is needed");
    if (r.mode == "collect" && r.count < 0) throw BadArgs("--games N is needed");
    if (r.mode == "versus" && r.count < 0) throw BadArgs("--battles N is needed");
    if (r.mode == "collect" && r.policies.empty()) throw BadArgs("--policy random|hint|perfect is needed");
    if (r.mode == "versus" && r.policies.empty()) r.policies.push_back(SimPlayer::Policy::hint);
    // Filled in for every command, though only collect reads it.
    if (r.creatures.empty())
        for (int id = 1; id <= 20; ++id) r.creatures.push_back(id);
    // All 5 x 5 = 25 combinations, so 13:80 and 80:13 are both played.
    if (r.mode == "versus" && r.pairings.empty())
        for (int t : kPointLevels)
            for (int e : kPointLevels) r.pairings.emplace_back(t, e);
    // The folder to compare with must exist already, while run creates the output folder itself.
    if (!r.compare.empty() && !fs::is_directory(r.compare)) throw BadArgs("--compare: no folder " + r.compare);
    return r;
}

// The MOFU_PYTHON variable goes first, and an empty value counts as not set.
std::string python() {
    if (const char* p = std::getenv("MOFU_PYTHON"); p && *p) return p;
    // Debian's own interpreter, where its matplotlib is, ahead of any other on the PATH.
    return fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
}

// Wraps a string as one word for a POSIX shell. A single quote cannot stand inside single quotes,
// so each one closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Replaces the entry of one mode and keeps the others, so collect and versus runs can share a
// folder.
void mergeRunInfo(const std::string& path, const std::string& mode, const json& info) {
    json all = json::object();
    if (std::ifstream f(path); f) {
        // The false turns off exceptions: text that is not JSON gives a value that is no object,
        // and the record starts empty.
        json old = json::parse(f, nullptr, false);
        if (old.is_object()) all = old;
    }
    all[mode] = info;
    std::ofstream(path) << all.dump(2) << "\n";
}

}  // namespace

// Builds a shell command and waits for it. `error` is set only when the result is false, and any
// status but 0 counts as a failure.
bool SimTool::report(const std::string& dir, const std::string& compare, std::string& error) {
    const std::string script = std::string(MOFU_SOURCE_DIR) + "/app/sim/sim_report.py";
    std::string cmd = python() + " " + quote(script) + " " + quote(dir);
    if (!compare.empty()) cmd += " --compare " + quote(compare);
    const int status = std::system(cmd.c_str());
    if (status != 0) {
        error = "the report page was not made (" + script + " needs python3 with matplotlib: scripts/install-deps)";
        return false;
    }
    return true;
}

// The whole tool behind one call, with its output streams passed in and the exit code returned.
int SimTool::run(const std::vector<std::string>& argv, std::ostream& out, std::ostream& err) {
    // Looked for before anything is parsed, so --help works even among wrong arguments.
    for (const auto& a : argv)
        if (a == "--help" || a == "-h") {
            out << kUsage;
            return 0;
        }
    Args a;
    SimCatalogue catalogue;
    try {
        a = parse(argv);
        std::string error;
        // The catalogue has to be loaded before the pairings are checked, because its overrides
        // can change which totals five creatures make.
        if (!a.catalogueFile.empty() && !catalogue.loadFile(a.catalogueFile, error)) throw BadArgs(error);
        for (auto [t, e] : a.pairings)
            for (int p : {t, e})
                if (!SimTeams::possible(p, catalogue)) throw BadArgs(fmt::format("no team of five makes {} points", p));
    } catch (const BadArgs& e) {
        err << "mofu-sim: " << e.what() << "\n" << kUsage;
        return 2;
    }
    std::error_code ec;
    // The error code form does not throw, and a folder that exists already is no error.
    fs::create_directories(a.out, ec);
    if (ec || !fs::is_directory(a.out)) {
        err << "mofu-sim: cannot make the folder " << a.out << "\n";
        return 2;
    }
    std::string error;
    // Builds the page from what the folder already holds and returns before any game is set up.
    if (a.mode == "report") {
        if (!report(a.out, a.compare, error)) {
            err << "mofu-sim: " << error << "\n";
            return 1;
        }
        out << "report: " << (fs::path(a.out) / "report.html").string() << "\n";
        return 0;
    }

    // hardware_concurrency may return 0 when the number of cores is unknown, so at least one
    // worker is asked for.
    const int jobs = a.jobs ? a.jobs : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    const auto started = std::chrono::steady_clock::now();
    // Seeds run without gaps: starting at 1, 200 games end at seed 200. The job lists below count
    // in the same 32-bit arithmetic.
    const std::uint32_t lastSeed = a.seed + static_cast<std::uint32_t>(a.count - 1);
    // Must stay ahead of the workers, since the board needs its resources before the first game.
    SimGame::setUp();
    // Nothing about the machine or the clock goes into the files: the same seeds give the same files.
    json info{{"seed_first", a.seed},
              {"seed_last", lastSeed},
              {"catalogue", catalogue.overrides()},
              {"catalogue_file", a.catalogueFile}};
    json policies = json::array();
    for (auto p : a.policies) policies.push_back(SimPlayer::name(p));
    info["policies"] = policies;
    std::vector<SimSummary::Row> summary;

    if (a.mode == "collect") {
        struct Job {
            int creature;
            SimPlayer::Policy policy;
            std::uint32_t seed;
        };
        // The index in this list ties everything together: job k yields lines[k] and then row k.
        // Two policies, 20 creatures and 100 games make 4000 jobs, and every creature and policy
        // meets the same 100 seeds.
        std::vector<Job> list;
        for (auto p : a.policies)
            for (int c : a.creatures)
                for (long long i = 0; i < a.count; ++i) list.push_back({c, p, a.seed + static_cast<std::uint32_t>(i)});
        std::vector<std::string> lines;
        const bool ok = SimWorkers::run(
            static_cast<int>(list.size()), jobs,
            [&](int k, const std::string& dir) {
                const Job& j = list[static_cast<std::size_t>(k)];
                auto g = SimGame::collect(j.creature, j.policy, j.seed, catalogue, dir);
                // The result travels as text, so the order of the numbers here must match the
                // reading further down; gave_up goes as 1 or 0.
                return fmt::format("{} {} {} {} {} {}", g.found, g.count, g.taps_left, g.points, g.frames,
                                   g.gave_up ? 1 : 0);
            },
            lines, error);
        // Returns before anything is written, so the results of an earlier run in the folder stay
        // as they were.
        if (!ok) {
            err << "mofu-sim: " << error << "\n";
            return 1;
        }
        std::vector<SimSummary::CollectRow> rows;
        for (std::size_t k = 0; k < list.size(); ++k) {
            // The braces fill the first three fields in the order CollectRow declares them, so
            // that order matters here.
            SimSummary::CollectRow r{list[k].creature, SimPlayer::name(list[k].policy), list[k].seed};
            int gaveUp = 0;
            std::istringstream s(lines[k]);
            s >> r.found >> r.count >> r.taps_left >> r.points >> r.frames >> gaveUp;
            r.gave_up = gaveUp != 0;
            rows.push_back(r);
        }
        // Plays per hour from the game's own hourly refill over a thousand hours.
        const std::string dir = (fs::path(a.out) / ".hourly").string();
        // Both calls use the run's first seed and the same scratch folder, which is removed
        // afterwards.
        const auto plays = SimGame::hourlyPlays(false, 1000, a.seed, dir);
        const auto plays5 = SimGame::hourlyPlays(true, 1000, a.seed, dir);
        fs::remove_all(dir, ec);
        SimSummary::writeCollectCsv((fs::path(a.out) / "collect.csv").string(), rows);
        summary = SimSummary::collect(rows, plays, plays5);
        info["games_per_creature"] = a.count;
        info["creatures"] = a.creatures;
        info["games"] = rows.size();
    } else {
        // Here team and enemy are point totals; the creature ids are drawn only when the job runs.
        struct Job {
            int team, enemy;
            SimPlayer::Policy policy;
            std::uint32_t seed;
        };
        std::vector<Job> list;
        for (auto p : a.policies)
            for (auto [t, e] : a.pairings)
                for (long long i = 0; i < a.count; ++i)
                    list.push_back({t, e, p, a.seed + static_cast<std::uint32_t>(i)});
        std::vector<std::string> lines;
        const bool ok = SimWorkers::run(
            static_cast<int>(list.size()), jobs,
            [&](int k, const std::string& dir) {
                const Job& j = list[static_cast<std::size_t>(k)];
                // Both teams come from the battle's seed and the two totals alone.
                int team[5], enemy[5];
                // The totals were checked against this same catalogue at the start, so the draw
                // can fill all five slots.
                SimTeams::draw(j.team, catalogue, j.seed, team);
                // The shift binds before the xor, so the constant lands above the 32 bits of the
                // seed and the enemy draws from another sequence. With the plain seed, a 22:22
                // pairing would give both sides the same team.
                SimTeams::draw(j.enemy, catalogue, j.seed ^ 0xE4E3ULL << 32, enemy);
                auto b = SimGame::battle(team, enemy, j.policy, j.seed, catalogue, dir);
                // This order differs from that of the struct; the reading below follows it field
                // by field.
                return fmt::format("{} {} {} {} {} {} {} {}", b.result, b.lost, b.taps, b.frames, b.points_left,
                                   b.enemy_left, b.change, b.gave_up ? 1 : 0);
            },
            lines, error);
        if (!ok) {
            err << "mofu-sim: " << error << "\n";
            return 1;
        }
        std::vector<SimSummary::BattleRow> rows;
        for (std::size_t k = 0; k < list.size(); ++k) {
            // Filled by name rather than with braces, as the policy stands between the totals and
            // the result in BattleRow.
            SimSummary::BattleRow r;
            r.seed = list[k].seed;
            r.team_points = list[k].team;
            r.enemy_points = list[k].enemy;
            r.policy = SimPlayer::name(list[k].policy);
            int gaveUp = 0;
            std::istringstream s(lines[k]);
            s >> r.result >> r.lost >> r.taps >> r.frames >> r.points_left >> r.enemy_left >> r.change >> gaveUp;
            r.gave_up = gaveUp != 0;
            rows.push_back(r);
        }
        SimSummary::writeVersusCsv((fs::path(a.out) / "versus.csv").string(), rows);
        summary = SimSummary::versus(rows);
        json pairs = json::array();
        for (auto [t, e] : a.pairings) pairs.push_back(fmt::format("{}:{}", t, e));
        info["pairings"] = pairs;
        info["battles_per_pairing"] = a.count;
        info["games"] = rows.size();
    }
    // Goes only to the printed line, not to the files, which would otherwise differ from run to
    // run.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    SimSummary::writeSummary((fs::path(a.out) / "summary.csv").string(), a.mode, summary);
    mergeRunInfo((fs::path(a.out) / "run.json").string(), a.mode, info);
    SimSummary::print(out, a.mode, summary);
    out << fmt::format("{} {} in {:.1f} s on {} workers; seeds {}..{}{}\n", static_cast<long long>(info["games"]),
                       a.mode == "collect" ? "games" : "battles", seconds, jobs, a.seed, lastSeed,
                       a.catalogueFile.empty() ? "" : "; catalogue " + a.catalogueFile);
    // All data files are written by now, so skipping the page or failing to make it loses no
    // results; the report command can build it later.
    if (a.noReport) return 0;
    if (!report(a.out, a.compare, error)) {
        err << "mofu-sim: " << error << "\n";
        return 1;
    }
    out << "report: " << (fs::path(a.out) / "report.html").string() << "\n";
    return 0;
}
