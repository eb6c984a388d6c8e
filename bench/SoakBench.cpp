// A long session: the board played game after game ("game" on the result, blind taps on the tiles)
// for a million frames, as a player who never puts the phone down. Reports how much the resident
// memory grew after the first game had settled in; the target is under 1 MiB.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "board/Game_mgr.h"
#include "engine/Camera.h"
#include "engine/Clock.h"
#include "engine/DateTime.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/Process.h"
#include "engine/Random.h"
#include "engine/Store.h"
#include "scenes/GameSetup.h"
#include "screens/Menu_mgr.h"
#include "state/Main.h"

namespace {

namespace fs = std::filesystem;

long rssKiB() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

void tap(eng::Object* o) {
    const eng::Vec2 s = eng::Camera::worldToScreen(o->toWorld(o->touch->center));
    eng::Engine::queueInput(eng::InputEvent{eng::InputEvent::Kind::Press, s.x, s.y, {}});
    eng::Engine::queueInput(eng::InputEvent{eng::InputEvent::Kind::Release, s.x, s.y, {}});
}

void BM_SoakBoardGames(benchmark::State& state) {
    const long frames = state.range(0);
    const char* base = std::getenv("MOFU_BENCH_TMP");
    const fs::path dir = fs::path(base ? base : "/tmp") / ("mofu-soak-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    eng::Engine::unregisterAll();
    eng::Process::fresh();
    eng::Device::logToStderr = false;
    GameSetup::registerAll();
    eng::Clock::setFixed(*eng::DateTime::parse("2026/12/22 10:00:00"));
    eng::Random::seed(1);
    eng::Store::open(dir.string());
    Menu_mgr::mode = 1;
    Menu_mgr::stage = 6;
    eng::Engine::loadScene("Game");
    std::mt19937 rng(1);
    long games = 0, settled = 0, peak = 0;
    for (auto _ : state) {
        for (long f = 0; f < frames; ++f) {
            Main::tutnum = 108;
            Main::neko_rem[6] = 20;  // never out of plays
            if (f % 6 == 0) {
                if (eng::Object* again = eng::Engine::find("game"); again && again->touch) {
                    tap(again);
                    ++games;
                } else if (Game_mgr::sta == 10) {
                    std::vector<eng::Object*> tiles;
                    for (eng::Object* o : eng::Engine::objects())
                        if (o->touch && o->name.rfind("mofu[", 0) == 0) tiles.push_back(o);
                    if (!tiles.empty()) tap(tiles[std::uniform_int_distribution<std::size_t>(0, tiles.size() - 1)(rng)]);
                }
            }
            eng::Engine::frame();
            if (f == 100000) settled = rssKiB();
            if (f > 100000 && f % 50000 == 0) peak = std::max(peak, rssKiB());
        }
    }
    const long end = rssKiB();
    peak = std::max(peak, end);
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["games"] = static_cast<double>(games);
    state.counters["rss_settled_KiB"] = static_cast<double>(settled);
    state.counters["rss_growth_KiB"] = static_cast<double>(peak - settled);
    if (peak - settled >= 1024) state.SkipWithError("resident memory grew by 1 MiB or more");
    eng::Process::fresh();
    eng::Engine::unregisterAll();
    fs::remove_all(dir);
}
BENCHMARK(BM_SoakBoardGames)->Arg(1000000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
