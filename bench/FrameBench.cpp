// One frame of the loop with 500 objects, each with a frame routine and a sprite.
#include <benchmark/benchmark.h>

#include "engine/Engine.h"

namespace {

// Changes scale and angle each step, so the objects never stand still. The mask keeps count's low
// six bits: the scale climbs from 1.0 to 1.063 and is back at 1.0 when count reaches 64.
struct Spin : eng::Component {
    int count = 0;
    void step() override {
        ++count;
        object().scale.x = 1.0f + 0.001f * static_cast<float>(count & 63);
        object().rot += 0.5f;
    }
};

void BM_Frame500Objects(benchmark::State& state) {
    eng::Engine::unregisterAll();
    eng::Engine::addResource("thing", [](eng::Object& o) {
        o.sprite.emplace();
        o.sprite->picture = "thing";
        o.add<Spin>();
    });
    eng::Object* c = eng::Engine::make("C_box");
    for (int i = 0; i < 500; ++i) {
        // A grid of 25 columns and 20 rows, 40 units apart: i = 26 lands at (40, 40).
        eng::Object* o = eng::Engine::create("thing",
                                             {static_cast<float>(i % 25) * 40, static_cast<float>(i / 25) * 40, 0});
        o->name = "thing" + std::to_string(i);
        o->sprite->order = i;
        o->setParent(c);
    }
    // One frame runs untimed, so work done only on the first is not measured.
    eng::Engine::frame();
    for (auto _ : state) eng::Engine::frame();
    state.counters["objects"] = static_cast<double>(eng::Engine::objects().size());
    eng::Engine::unregisterAll();
}
BENCHMARK(BM_Frame500Objects)->Unit(benchmark::kMicrosecond);

}  // namespace
