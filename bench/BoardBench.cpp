// One frame of the board in its busiest moment: 49 tiles of a 7 x 7 board, with sparkles and fur
// particles alive (kept topped up outside the timed part, since they fade within a second).
#include <benchmark/benchmark.h>

#include "board/Game_mgr.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "scenes/BoardScene.h"
#include "screens/Menu_mgr.h"
#include "state/Catalogue.h"
#include "state/Main.h"

namespace {

void topUp(const char* resource, const char* name, int want) {
    for (int k = eng::Engine::countPrefix(name); k < want; ++k) {
        float x = static_cast<float>(eng::Random::range(-450, 451));
        float y = static_cast<float>(eng::Random::range(-450, 451));
        eng::Engine::create(resource, {x, y, 0})->name = name;
    }
}

void BM_BoardFrameBusiest(benchmark::State& state) {
    eng::Engine::unregisterAll();
    eng::Fields::resetAll();
    eng::Audio::reset();
    eng::Random::seed(1);
    BoardScene::registerAll();
    Catalogue::fill();
    Main::tutnum = 108;
    Main::neko_max = 10;
    int stage = 1;
    for (int id = 1; id <= 20; ++id)
        if (Main::hex[id] == 7) stage = id;
    Menu_mgr::mode = 1;
    Menu_mgr::stage = stage;
    eng::Engine::loadScene("Game");
    for (int i = 0; i < 600 && Game_mgr::sta != Game_mgr::kPlay; ++i) eng::Engine::frame();
    Game_mgr::bullet = 1000;  // the game must not end while measuring
    for (auto _ : state) {
        state.PauseTiming();
        topUp("tap_eff", "tap_eff[1]", 30);
        topUp("ke", "ke", 36);
        eng::Audio::plays.clear();
        state.ResumeTiming();
        eng::Engine::frame();
    }
    state.counters["tiles"] = eng::Engine::countPrefix("mofu[");
    state.counters["objects"] = static_cast<double>(eng::Engine::objects().size());
    eng::Engine::unregisterAll();
    eng::Fields::resetAll();
}
BENCHMARK(BM_BoardFrameBusiest)->Unit(benchmark::kMicrosecond);

}  // namespace
