// Drawing one frame in software (the headless screenshot path): 250 alpha-blended scaled sprites, a
// quarter of them turned, and 30 Japanese labels, at the default 540 x 960 screen.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <string>

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Renderer.h"

namespace {

void BM_SoftwareFrame(benchmark::State& state) {
    eng::Engine::unregisterAll();
    eng::Image img(128, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            auto* p = img.at(x, y);
            // Alpha runs from 0 along the top and left edges to at most 254, so no pixel is fully
            // opaque and blending cannot be skipped for any of them.
            p[0] = 250, p[1] = 200, p[2] = 210, p[3] = static_cast<std::uint8_t>((x * y) % 255);
        }
    eng::Assets::addPicture("bench/tile", img);
    for (int i = 0; i < 250; ++i) {
        // Ten columns 100 apart and 25 rows 70 apart, from (-450, -850) to (450, 830). At 120
        // units a side, unturned neighbours overlap by 20 across and 50 down, so many pixels are
        // blended more than once.
        eng::Object* o = eng::Engine::make("s" + std::to_string(i), nullptr,
                                           {static_cast<float>(i % 10) * 100 - 450,
                                            static_cast<float>(i / 10) * 70 - 850, 0});
        o->sprite.emplace();
        o->sprite->picture = "bench/tile";
        o->sprite->size = {120, 120};
        o->sprite->order = i;
        o->sprite->color.a = 0.8f;
        if (i % 4 == 0) o->rot = 15;
    }
    for (int i = 0; i < 30; ++i) {
        eng::Object* o = eng::Engine::make("t" + std::to_string(i), nullptr, {0, static_cast<float>(i) * 60 - 900, 0});
        o->label.emplace();
        o->label->text = "のこりタップ " + std::to_string(i);
        o->label->size = 40;
        // Beyond the sprites' orders, which run from 0 to 249.
        o->label->order = 1000;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    {
        // The inner block ends draw before SDL_DestroyRenderer, which also frees the renderer's
        // textures. The surface is freed last because r paints into it.
        eng::Renderer draw(r);
        draw.draw();  // textures and texts made once, as in a running game
        for (auto _ : state) {
            draw.draw();
            benchmark::DoNotOptimize(s->pixels);
        }
    }
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(s);
    eng::Engine::unregisterAll();
}
BENCHMARK(BM_SoftwareFrame)->Unit(benchmark::kMillisecond);

}  // namespace
