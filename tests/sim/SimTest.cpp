// The balance simulator: its players against the game's own board, and its command line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "sim/SimCatalogue.h"
#include "sim/SimGame.h"
#include "sim/SimPlayer.h"
#include "sim/SimTeams.h"
#include "sim/SimTool.h"
#include "support/FreshProcess.h"
#include "support/TestDir.h"

namespace fs = std::filesystem;
using Policy = SimPlayer::Policy;

namespace {

// Gives each test a folder of its own, where the simulator's tables and the catalogue files are
// written. The base class is set up before the simulator, and dir is filled in between, so a test
// can use both from its first line.
class Sim : public FreshProcess {
protected:
    void SetUp() override {
        FreshProcess::SetUp();
        dir = tmp_.str();
        SimGame::setUp();
    }
    void TearDown() override { FreshProcess::TearDown(); }

    // Mean creatures found over seeds 1..games.
    double meanFound(int creature, Policy p, int games, const SimCatalogue& c = SimCatalogue()) {
        // The seeds are the same for every policy, so two means compare players over the same
        // seeds. The sum is a double to keep the fraction in the division.
        double sum = 0;
        for (int s = 1; s <= games; ++s)
            sum += SimGame::collect(creature, p, static_cast<std::uint32_t>(s), c, dir).found;
        return sum / games;
    }

    // Runs the command line inside the test process with both streams captured, so a test sees the
    // exit status and, when it asks, the error text.
    int tool(std::vector<std::string> args, std::string* errText = nullptr) {
        std::ostringstream out, err;
        const int status = SimTool::run(args, out, err);
        if (errText) *errText = err.str();
        return status;
    }

    static std::vector<std::string> lines(const std::string& path) {
        std::ifstream f(path);
        std::vector<std::string> v;
        for (std::string l; std::getline(f, l);) v.push_back(l);
        return v;
    }
    // Splits at every comma and knows no quoting. An empty cell between two commas is kept, but
    // one after a final comma is not.
    static std::vector<std::string> cells(const std::string& line) {
        std::vector<std::string> v;
        std::stringstream s(line);
        for (std::string c; std::getline(s, c, ',');) v.push_back(c);
        return v;
    }
    // The stream is a temporary, closed at the end of its statement, so the text is written out
    // before the path is handed to the tool.
    std::string file(const std::string& name, const std::string& text) {
        const std::string path = dir + "/" + name;
        std::ofstream(path) << text;
        return path;
    }

    TestDir tmp_{"sim"};
    std::string dir;
};

TEST_F(Sim, PerfectFindsEveryCreatureWhenItsTapsAreItsCells) {
    // Taps set to exactly the cells hidden: nothing may be wasted, and the perfect player wastes nothing.
    struct Case {
        int creature, cells;  // one creature's cells; three hidden (six for creature 1)
    } cases[] = {{1, 1}, {6, 1}, {2, 2}, {7, 3}, {15, 4}, {20, 4}};
    for (const Case& c : cases) {
        SimCatalogue cat;
        // Read before the override, since the tap count is built from it: creature 7 hides three
        // of three cells each, so it gets 9 taps, and creature 1 hides six of one cell and gets 6.
        const int hidden = cat[c.creature].qua;
        std::string error;
        ASSERT_TRUE(cat.override("{\"" + std::to_string(c.creature) +
                                     "\": {\"bullet\": " + std::to_string(hidden * c.cells) + "}}",
                                 error))
            << error;
        for (std::uint32_t seed = 1; seed <= 4; ++seed) {
            const auto g = SimGame::collect(c.creature, Policy::perfect, seed, cat, dir);
            EXPECT_FALSE(g.gave_up) << c.creature << " seed " << seed;
            // Finding all of them with no tap left shows that each tap hit a cell of a creature,
            // because there were exactly as many taps as cells.
            EXPECT_EQ(g.found, hidden) << c.creature << " seed " << seed;
            EXPECT_EQ(g.taps_left, 0) << c.creature << " seed " << seed;
        }
        // One tap fewer than the cells: even knowing the board, one creature stays hidden.
        ASSERT_TRUE(cat.override("{\"" + std::to_string(c.creature) +
                                     "\": {\"bullet\": " + std::to_string(hidden * c.cells - 1) + "}}",
                                 error));
        // Creature 7 now has 8 taps: two creatures take 6, and the 2 left are one short of the
        // third's three cells, so 2 are found.
        EXPECT_EQ(SimGame::collect(c.creature, Policy::perfect, 1, cat, dir).found, hidden - 1) << c.creature;
    }
}

TEST_F(Sim, HintFindsMoreThanRandomAndPerfectMost) {
    // A 6 x 6 board with three three-cell creatures and 14 taps, and a 7 x 7 one with four-cell ones.
    for (int creature : {7, 12}) {
        const double random = meanFound(creature, Policy::random, 40);
        const double hint = meanFound(creature, Policy::hint, 40);
        const double perfect = meanFound(creature, Policy::perfect, 10);
        // The margin asks for a clear lead: over 40 games hint has to find more than 20 creatures
        // more than random, not just one or two.
        EXPECT_LT(random + 0.5, hint) << creature;
        EXPECT_LT(hint, perfect) << creature;
        // No game can find more than the three hidden, so a mean of 3.0 means that each of the ten
        // games found all of them. The sum is made of small whole numbers, which a double holds
        // exactly, so plain equality works.
        EXPECT_EQ(perfect, 3.0) << creature;
    }
}

TEST_F(Sim, CatalogueChangeMovesOnlyItsFigures) {
    // All runs share their games, creatures and policy, so a difference between two tables comes
    // from the catalogue alone. Each needs its own output folder, while cat.json is simply written
    // anew before the tool reads it. An empty text leaves the option out and gives the base run.
    auto run = [&](const std::string& out, const std::string& catalogue) {
        std::vector<std::string> args = {"collect", "--games", "8", "--creature", "2,6", "--policy",
                                         "hint",    "--out",   out, "--jobs",     "3",   "--no-report"};
        if (!catalogue.empty()) args.insert(args.end(), {"--catalogue", file("cat.json", catalogue)});
        EXPECT_EQ(tool(args), 0);
        return lines(out + "/collect.csv");
    };
    const auto base = run(dir + "/base", "");
    ASSERT_EQ(base.size(), 17u);  // header and 2 x 8 games

    // Points of creature 6 only: the same games (finds, taps, length), more points wherever one is found.
    const auto points = run(dir + "/points", R"({"6": {"point": 50}})");
    ASSERT_EQ(points.size(), base.size());
    int moved = 0;
    for (std::size_t i = 1; i < base.size(); ++i) {
        auto b = cells(base[i]), p = cells(points[i]);
        ASSERT_EQ(b.size(), 8u);
        // Cell 6, the points, is the one left out here. Among the others are the creature (0), the
        // seed (2) and the number found (3).
        for (std::size_t k : {0u, 1u, 2u, 3u, 4u, 5u, 7u}) EXPECT_EQ(b[k], p[k]) << base[i] << " / " << points[i];
        // Points may move only where creature 6 was found; rows of creature 2 and games without a
        // find keep theirs.
        if (b[0] == "2" || b[3] == "0") {
            EXPECT_EQ(b[6], p[6]) << base[i];
        } else {
            EXPECT_GT(std::stoi(p[6]), std::stoi(b[6])) << base[i];
            ++moved;
        }
    }
    // Guards against an empty proof: had no game found creature 6, the loop would pass without
    // comparing any raised points.
    EXPECT_GT(moved, 0);

    // More taps for creature 6: its games find at least as much; creature 2's games are untouched.
    const auto taps = run(dir + "/taps", R"({"6": {"bullet": 12}})");
    int foundBase = 0, foundMore = 0;
    for (std::size_t i = 1; i < base.size(); ++i) {
        auto b = cells(base[i]), t = cells(taps[i]);
        if (b[0] == "2") {
            EXPECT_EQ(base[i], taps[i]);
        } else {
            foundBase += std::stoi(b[3]);
            foundMore += std::stoi(t[3]);
            EXPECT_GE(std::stoi(t[3]), std::stoi(b[3])) << base[i] << " / " << taps[i];
        }
    }
    // The check on each row allows a tie, so extra taps without any effect would pass it. The
    // total has to rise.
    EXPECT_GT(foundMore, foundBase);
}

TEST_F(Sim, SameSeedsSameRowsWhateverTheRun) {
    // Four workers or one, a long run or a single game: a seed plays the same game.
    std::vector<std::string> common = {"--policy", "random", "--no-report"};
    auto collect = [&](const std::string& out, std::vector<std::string> extra) {
        std::vector<std::string> args = {"collect", "--creature", "4", "--out", out};
        args.insert(args.end(), common.begin(), common.end());
        args.insert(args.end(), extra.begin(), extra.end());
        EXPECT_EQ(tool(args), 0);
        return lines(out + "/collect.csv");
    };
    const auto many = collect(dir + "/a", {"--games", "6", "--jobs", "4", "--seed", "100"});
    // Whole tables are compared, header and order included, so the rows must come out in the same
    // order however the four workers finish.
    const auto again = collect(dir + "/b", {"--games", "6", "--jobs", "1", "--seed", "100"});
    EXPECT_EQ(many, again);
    const auto one = collect(dir + "/c", {"--games", "1", "--seed", "103"});
    ASSERT_EQ(one.size(), 2u);
    ASSERT_EQ(many.size(), 7u);
    // Seeds count up from 100 and row 0 is the header, so row 4 of the long run is seed 103, the
    // one played alone here.
    EXPECT_EQ(one[1], many[4]);
    EXPECT_EQ(cells(one[1])[2], "103");

    // The pairing 22:13 is read as the team's points, then the enemy's, as cells 1 and 2 of a row
    // confirm below. Three battles give four lines with the header.
    auto versus = [&](const std::string& out, const std::string& jobs) {
        EXPECT_EQ(tool({"versus", "--battles", "3", "--pairing", "22:13", "--out", out, "--jobs", jobs, "--seed", "7",
                        "--no-report"}),
                  0);
        return lines(out + "/versus.csv");
    };
    const auto v1 = versus(dir + "/v1", "1"), v3 = versus(dir + "/v3", "3");
    ASSERT_EQ(v1.size(), 4u);
    EXPECT_EQ(v1, v3);
    EXPECT_EQ(v1[0], "seed,team_points,enemy_points,result,lost,taps,frames");
    EXPECT_EQ(cells(v1[1])[1], "22");
    EXPECT_EQ(cells(v1[1])[2], "13");
}

TEST_F(Sim, TeamsMakeTheirPoints) {
    SimCatalogue cat;
    for (int points : {5, 13, 22, 50, 80, 125}) {
        // Keyed by the five members in slot order, so the same members in another order would
        // count as another team.
        std::map<std::vector<int>, int> seen;
        for (std::uint64_t seed = 0; seed < 40; ++seed) {
            int team[5];
            ASSERT_TRUE(SimTeams::draw(points, cat, seed, team)) << points;
            // The points are added up again from the drawn team, so a draw that reports success
            // but misses its total fails here.
            EXPECT_EQ(SimTeams::points(team, cat), points);
            ++seen[std::vector<int>(team, team + 5)];
        }
        // Five nyanko is the only team of 5 points; every other total has many.
        if (points == 5)
            EXPECT_EQ(seen.size(), 1u);
        else
            EXPECT_GT(seen.size(), 10u) << points;
    }
    // The loop above draws teams at 5 and at 125; these two totals lie one step outside those ends
    // and must be refused.
    EXPECT_FALSE(SimTeams::possible(4, cat));
    EXPECT_FALSE(SimTeams::possible(126, cat));
}

TEST_F(Sim, BadArgumentsExitTwoWithAMessage) {
    const std::string badJson = file("bad.json", "{\"6\": ");
    const std::string badField = file("field.json", R"({"6": {"speed": 3}})");
    const std::string badValue = file("value.json", R"({"6": {"neko_hex": 2}})");  // one cell is its shape
    // The field itself is a valid one, used by the tests above, so the id alone is what must be
    // refused.
    const std::string badId = file("id.json", R"({"21": {"bullet": 3}})");
    const std::string out = dir + "/out";
    // Pairs a command line with a text its message must contain, so that a refusal for some other
    // reason does not pass. For example 22:4 has the right form but asks for a team of 4 points,
    // which no five members make, and the message has to say so.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{}, "command"},
        {{"play"}, "no command"},
        {{"collect", "--policy", "hint", "--out", out}, "--games"},
        {{"collect", "--games", "0", "--policy", "hint", "--out", out}, "--games"},
        {{"collect", "--games", "x", "--policy", "hint", "--out", out}, "--games"},
        {{"collect", "--games", "3", "--out", out}, "--policy"},
        {{"collect", "--games", "3", "--policy", "lucky", "--out", out}, "lucky"},
        {{"collect", "--games", "3", "--policy", "hint"}, "--out"},
        {{"collect", "--games", "3", "--policy", "hint", "--out", out, "--creature", "21"}, "--creature"},
        {{"collect", "--games", "3", "--policy", "hint", "--out", out, "--jobs"}, "--jobs"},
        {{"collect", "--games", "3", "--games", "4", "--policy", "hint", "--out", out}, "twice"},
        {{"collect", "--battles", "3", "--policy", "hint", "--out", out}, "--battles"},
        {{"versus", "--battles", "3", "--out", out, "--pairing", "22-13"}, "--pairing"},
        {{"versus", "--battles", "3", "--out", out, "--pairing", "22:4"}, "4 points"},
        {{"versus", "--battles", "3", "--out", out, "--compare", dir + "/none"}, "--compare"},
        {{"collect", "--games", "3", "--policy", "hint", "--out", out, "--catalogue", badJson}, "JSON"},
        {{"collect", "--games", "3", "--policy", "hint", "--out", out, "--catalogue", badField}, "speed"},
        {{"collect", "--games", "3", "--policy", "hint", "--out", out, "--catalogue", badValue}, "neko_hex"},
        {{"collect", "--games", "3", "--policy", "hint", "--out", out, "--catalogue", badId}, "21"},
        {{"collect", "--games", "3", "--policy", "hint", "--out", out, "--catalogue", dir + "/missing.json"}, "read"},
    };
    for (const auto& [args, says] : cases) {
        std::string err;
        EXPECT_EQ(tool(args, &err), 2) << ::testing::PrintToString(args);
        EXPECT_NE(err.find(says), std::string::npos) << ::testing::PrintToString(args) << "\n" << err;
    }
    // The cases share one output folder, so a single look at the end shows that none of the
    // refused collect commands left a table.
    EXPECT_FALSE(fs::exists(out + "/collect.csv"));
}

}  // namespace
