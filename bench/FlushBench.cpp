// One full save flush with every dirty flag raised: a finished collect game with its reward, the
// weekly reset, all twenty plays and counts, the team, the tutorial, the survey, the ranking poll and
// the hourly check, then the end-of-frame commit. Target: under 2 ms of CPU, one store commit.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "board/Game_mgr.h"
#include "cloud/BASE_bkend.h"
#include "cloud/Cloud.h"
#include "cloud/EmbeddedCloud.h"
#include "engine/Clock.h"
#include "engine/DateTime.h"
#include "engine/Device.h"
#include "engine/Fields.h"
#include "engine/FrameQueue.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Store.h"
#include "screens/Menu_mgr.h"
#include "state/Catalogue.h"
#include "state/Flush.h"
#include "state/Main.h"

namespace {

namespace fs = std::filesystem;

void raiseEverything(int round) {
    Main::name_s = Main::gift0_s = Main::day_s = Main::week_s = Main::game_finish_s = Main::rem_s = Main::user_card_s =
        Main::ver_s = Main::tut_s = Main::ans_s = Main::check_time = Main::search_enemy = true;
    Main::limit_r = 1 + round % 5;
    Main::ans = 1 + round % 3;
    Menu_mgr::mode = 1;
    Menu_mgr::stage = 11;
    Main::neko_max = 20;
    Game_mgr::reword = 3;
    Game_mgr::reword_true = 2;
    Game_mgr::bullet = 4;
    for (int slot = 1; slot <= 5; ++slot) Main::user_card[slot] = 1 + (round + slot) % 20;
}

// signedIn: the account is signed up on the embedded service, so every save and the ranking find
// really run against its file; otherwise every save is refused at once, as before the log-in.
void runFlushes(benchmark::State& state, bool signedIn) {
    const char* base = std::getenv("MOFU_BENCH_TMP");
    const fs::path dir = fs::path(base ? base : "/tmp") / ("mofu-flush-bench-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    eng::Fields::resetAll();
    eng::Log::toStderr(false);
    eng::Clock::setFixed(*eng::DateTime::parse("2026/12/22 10:00:00"));
    eng::Random::seed(1);
    eng::Store::open(dir.string());
    EmbeddedCloud::Options o;
    o.path = (dir / "cloud.db").string();
    o.hashIterations = 1000;
    Cloud::install(std::make_unique<EmbeddedCloud>(o));
    if (signedIn) {
        auto u = CloudUser::make();
        u->setUserName("bench-device");
        u->setPassword("pw-1234");
        Cloud::client().signUp(u);
        while (eng::FrameQueue::pending()) eng::FrameQueue::runPending();
        BASE_bkend::user = Cloud::client().currentUser();
    }
    Catalogue::fill();
    Main::myname = "もふもふ太郎";
    Main::week = "2026/12/21";
    Main::today = "2026/12/22";
    Main hub;

    const int commitsBefore = eng::Store::commitCount();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        raiseEverything(++round);
        state.ResumeTiming();
        Flush::run(hub);
        eng::Store::commitFrame();
        // The cloud's answers (the name save, the ranking find and its upload) in the next frames.
        while (eng::FrameQueue::pending()) eng::FrameQueue::runPending();
    }
    state.counters["store_commits_per_flush"] = benchmark::Counter(
        static_cast<double>(eng::Store::commitCount() - commitsBefore) / state.iterations());
    eng::Store::close();
    eng::Fields::resetAll();
    eng::Clock::reset();
    fs::remove_all(dir);
}

void BM_FlushAllFlagsOffline(benchmark::State& state) { runFlushes(state, false); }
void BM_FlushAllFlagsSignedIn(benchmark::State& state) { runFlushes(state, true); }

BENCHMARK(BM_FlushAllFlagsOffline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlushAllFlagsSignedIn)->Unit(benchmark::kMicrosecond);

}  // namespace
