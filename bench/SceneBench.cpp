// The busiest frames of each scene in real play: the driver's scenarios played headless from a fresh
// data folder (title, tutorial, menu, dialogs, collect games, flushes) with the frame timing on. Each
// benchmark's time is the worst logic frame of the run. The counters give, per scene, in microseconds
// of the frame thread's CPU: the worst logic frame (logic, sound, painting and the commit: the flush
// frames included, the frames that load a scene apart) as `worst_us`, its 99th percentile as `p99_us`,
// the number of logic frames over 33 us in the worst run as `over33`, and the worst scene load as
// `load_us`; `all.over33` and `all.frames` sum the scenes. `all.over33_median` counts the frames
// over 33 us in most runs (each frame's median over the runs): the game's work, not the machine's.
// Targets: every frame under 33 us, every load under 2 ms. Figures are CPU time: compare runs made
// at a low load average. A headless run's wait for the cloud's replies (so they land on a fixed
// frame; a window never waits) is not counted, nor is waking the cloud's worker once the frame's
// work is done (system time, written as `wake_us`).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cloud/Cloud.h"
#include "cloud/EmbeddedCloud.h"
#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/Program.h"
#include "scenes/GameSetup.h"

namespace {

namespace fs = std::filesystem;

constexpr double kFrameBudgetUs = 33;

struct Worst {
    double frame = 0, load = 0, p99 = 0;
    int frames = 0, over = 0;
};

// Plays one driver script (a scenario's name, or a path from the source folder) against a new
// embedded cloud with `rivals` players of its own; false when it did not pass.
bool play(const std::string& scenario, int rivals, std::map<std::string, Worst>& out,
          std::map<long long, double>& byFrame) {
    const char* base = std::getenv("MOFU_BENCH_TMP");
    const fs::path dir = fs::path(base ? base : "/tmp") / ("mofu-scene-bench-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    eng::ProgramOptions o;
    o.headless = true;
    o.dataDir = (dir / "data").string();
    o.clock = "2026/12/22 10:00:00";
    o.seed = 1;
    o.script = std::string(MOFU_SOURCE_DIR) + "/" +
               (scenario.find('/') == std::string::npos ? "tests/scenarios/" + scenario + ".txt" : scenario);
    o.frameStats = (dir / "frames.csv").string();
    {
        // A script may start in another scene (`#! flags: --scene NAME`), as ctest plays it.
        std::ifstream script(o.script);
        for (std::string l; std::getline(script, l);)
            if (auto at = l.find("#! flags: --scene "); at == 0) o.scene = l.substr(18);
    }
    eng::Log::toStderr(false);
    Cloud::setRivals(rivals);
    int rc = eng::Program::run(o, eng::Program::Game{&GameSetup::registerAll, GameSetup::firstScene(), nullptr,
                                                     GameSetup::kDataFolderName});
    std::ifstream in(o.frameStats);
    std::string line;
    std::getline(in, line);  // header
    std::map<std::string, std::vector<double>> frames;
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::stringstream ss(line);
        for (std::string c; std::getline(ss, c, ',');) f.push_back(c);
        if (f.size() < 13) continue;
        // The game's own work of the frame: logic, sound, painting and the commit (headless draws only
        // for screenshots, which no scenario here takes).
        const double logic = std::stod(f[1]) + std::stod(f[3]) + std::stod(f[4]) + std::stod(f[5]);
        Worst& w = out[f[12]];
        if (f[11] == "1") {
            w.load = std::max(w.load, std::stod(f[7]));
        } else {
            frames[f[12]].push_back(logic);
            byFrame[std::stoll(f[0])] = logic;
            if (logic > kFrameBudgetUs) ++w.over;
        }
    }
    for (auto& [scene, v] : frames) {
        std::sort(v.begin(), v.end());
        Worst& w = out[scene];
        w.frames += static_cast<int>(v.size());
        w.frame = std::max(w.frame, v.back());
        w.p99 = std::max(w.p99, v[v.size() * 99 / 100]);
    }
    fs::remove_all(dir);
    return rc == 0;
}

// Scenarios are played as the test suite plays them, their cloud holding only what they plant; the
// window play as scripts/measure plays it, with the rivals a new player's cloud gets.
void BM_PlayScenario(benchmark::State& state, const std::string& scenario) {
    const bool scenarioFile = scenario.find('/') == std::string::npos;
    const int rivals = scenarioFile ? 0 : EmbeddedCloud::kDefaultRivals;
    std::map<std::string, Worst> worst;
    std::map<long long, std::vector<double>> replays;  // a frame's logic in every run
    for (auto _ : state) {
        std::map<std::string, Worst> run;
        std::map<long long, double> byFrame;
        if (!play(scenario, rivals, run, byFrame)) {
            state.SkipWithError(("the scenario " + scenario + " failed").c_str());
            return;
        }
        double top = 0;
        for (auto& [scene, w] : run) {
            Worst& all = worst[scene];
            all.frame = std::max(all.frame, w.frame);
            all.p99 = std::max(all.p99, w.p99);
            all.load = std::max(all.load, w.load);
            all.over = std::max(all.over, w.over);
            all.frames = std::max(all.frames, w.frames);
            top = std::max(top, w.frame);
        }
        for (auto& [frame, us] : byFrame) replays[frame].push_back(us);
        state.SetIterationTime(top / 1e6);
    }
    int over = 0, frames = 0;
    for (auto& [scene, w] : worst) {
        if (scene.empty()) continue;
        state.counters[scene + ".worst_us"] = w.frame;
        state.counters[scene + ".p99_us"] = w.p99;
        state.counters[scene + ".over33"] = w.over;
        state.counters[scene + ".load_us"] = w.load;
        over += w.over;
        frames += w.frames;
    }
    state.counters["all.over33"] = over;
    // The play is the same in every run, frame for frame: a frame over the budget in most runs is
    // the game's own work, one over it in a single run was the machine's.
    int steady = 0;
    for (auto& [frame, v] : replays) {
        std::sort(v.begin(), v.end());
        if (v[v.size() / 2] > kFrameBudgetUs) ++steady;
    }
    state.counters["all.over33_median"] = steady;
    state.counters["all.frames"] = frames;
}

BENCHMARK_CAPTURE(BM_PlayScenario, tutorial, std::string("tutorial_new_player"))
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PlayScenario, collect_loop, std::string("loop_collect"))
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PlayScenario, collect_again, std::string("loop_again"))
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PlayScenario, board_perfect, std::string("board_perfect"))
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PlayScenario, menu_back, std::string("menu_back"))
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PlayScenario, menu_versus, std::string("menu_versus"))
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMicrosecond);
// The window measurement's play, headless: title, tutorial, four collect games, every menu dialog.
BENCHMARK_CAPTURE(BM_PlayScenario, window_play, std::string("bench/play/window_play.txt"))
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
