// One frame of a versus battle in its busiest moment: 81 tiles all weighing the opponent's answer,
// ten creature pieces, sparkles and fur particles alive (kept topped up outside the timed part).
#include <benchmark/benchmark.h>

#include "board/Game_mgr.h"
#include "board/Mofu.h"
#include "engine/Audio.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "scenes/BoardScene.h"
#include "screens/Menu_mgr.h"
#include "state/Catalogue.h"
#include "state/Main.h"

namespace {

void add(const char* resource, const char* name) {
    float x = static_cast<float>(eng::Random::range(-450, 451));
    float y = static_cast<float>(eng::Random::range(-450, 451));
    eng::Engine::create(resource, {x, y, 0})->name = name;
}

// Adds objects of a resource until `want` of that name are alive.
void topUp(const char* resource, const char* name, int want) {
    for (int k = eng::Engine::countPrefix(name); k < want; ++k) add(resource, name);
}

void runUntil(int sta, int limit) {
    for (int i = 0; i < limit && Game_mgr::sta != sta; ++i) eng::Engine::frame();
}

void BM_VersusFrameBusiest(benchmark::State& state) {
    eng::Engine::unregisterAll();
    eng::Fields::resetAll();
    eng::Audio::reset();
    eng::Log::toStderr(false);  // the hiding phase logs every frame
    eng::Random::seed(1);
    BoardScene::registerAll();
    Catalogue::fill();
    Main::tutnum = 108;
    const int team[6] = {0, 15, 7, 12, 2, 9}, foe[6] = {0, 3, 11, 5, 18, 1};
    for (int i = 1; i <= 5; ++i) {
        Main::user_card[i] = team[i];
        Main::enemynum[1][i] = foe[i];
    }
    Main::enemyp[1][1] = 12;
    Main::enemyp[1][2] = 8;
    Menu_mgr::mode = 2;
    Menu_mgr::vs = 1;
    eng::Engine::loadScene("Game");
    runUntil(2, 400);
    Game_mgr::sta = Game_mgr::kAutoHide;  // as the house does: hide automatically, then start
    runUntil(2, 600);
    Game_mgr::sta = Game_mgr::kHideAccepted;
    runUntil(10, 600);
    Game_mgr::bullet = 1000;  // the battle must not end while measuring
    // Five hint slots filled, none next to a tile: the worst frame, where every untouched tile scans
    // all five whenever its one-in-four draw says so, and no tap cuts the frame short.
    for (int k = 0; k < 5; ++k) {
        Game_mgr::targetx[k] = 12 + k;
        Game_mgr::targety[k] = 15;
    }
    for (auto _ : state) {
        state.PauseTiming();
        // Whatever the opponent tapped goes back under the fluff, so every frame weighs all 81, and the
        // sparkles of those taps do not pile up beyond what a battle shows at once.
        int sparkles = 0;
        for (eng::Object* o : eng::Engine::objects()) {
            if (Mofu* m = o->get<Mofu>(); m && m->sta != 0) {
                m->sta = m->count = 0;
                m->target = false;
            }
            if (o->name.rfind("tap_eff", 0) == 0 && !o->destroyed() && ++sparkles > 30) eng::Engine::destroy(o);
        }
        for (int k = sparkles; k < 30; ++k) add("tap_eff", "tap_eff[1]");
        topUp("ke", "ke", 36);
        Game_mgr::turn = 70;
        eng::Audio::plays.clear();
        state.ResumeTiming();
        eng::Engine::frame();
    }
    state.counters["tiles"] = eng::Engine::countPrefix("mofu[");
    state.counters["pieces"] = eng::Engine::countPrefix("neko_");
    state.counters["sparkles"] = eng::Engine::countPrefix("tap_eff");
    state.counters["objects"] = static_cast<double>(eng::Engine::objects().size());
    eng::Engine::unregisterAll();
    eng::Fields::resetAll();
}
BENCHMARK(BM_VersusFrameBusiest)->Unit(benchmark::kMicrosecond);

}  // namespace
