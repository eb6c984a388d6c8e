// The floor the game is measured against: a bare SDL window with the same size, flags and renderer
// as the game's, clearing and presenting frames and nothing else. Prints when its first frame was
// presented (milliseconds on the system clock), its renderer's name and SDL's video driver. Given
// "textured" after the frame count it also draws one small blended, turning texture a frame: what the
// renderer costs for drawing any picture at all (Mesa's software GL builds its texturing code then).
// Given "textures KB" it draws that many KiB of textures every frame instead (256 x 256 pieces): the
// bytes the game's own textures held at most, so what is left over is the game's and not the driver's.
// The window opens at the size the game's would on this display, so both cost the same to present.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

int main(int argc, char** argv) {
    int frames = argc > 1 ? std::atoi(argv[1]) : 120;
    const bool textured = argc > 2 && std::strcmp(argv[2], "textured") == 0;
    const long textureKb = argc > 3 && std::strcmp(argv[2], "textures") == 0 ? std::atol(argv[3]) : 0;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "bare window: %s\n", SDL_GetError());
        return 1;
    }
    // As the game's window: no larger than the display's usable area less a margin for the title bar.
    int width = 540, height = 960;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        double k = std::min({1.0, usable.w * 0.95 / width, usable.h * 0.92 / height});
        width = std::max(1, static_cast<int>(width * k));
        height = std::max(1, static_cast<int>(height * k));
    }
    SDL_Window* w = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                     SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (!r) {
        std::fprintf(stderr, "bare window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(r, &info);
    SDL_Texture* t = nullptr;
    if (textured) {
        static Uint32 px[64 * 64];
        for (int i = 0; i < 64 * 64; ++i) px[i] = (i % 64 < 32) ^ (i / 64 < 32) ? 0xc0f0a0b0u : 0x80ffffffu;
        t = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 64, 64);
        if (t) {
            SDL_UpdateTexture(t, nullptr, px, 64 * 4);
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        }
    }
    std::vector<SDL_Texture*> many;
    if (textureKb > 0) {
        std::vector<Uint32> px(256 * 256);
        for (long kb = 0; kb < textureKb; kb += 256) {
            for (std::size_t i = 0; i < px.size(); ++i) px[i] = 0x80000000u | static_cast<Uint32>(i * 2654435761u >> 8);
            SDL_Texture* m = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 256, 256);
            if (!m) break;
            SDL_UpdateTexture(m, nullptr, px.data(), 256 * 4);
            SDL_SetTextureBlendMode(m, SDL_BLENDMODE_BLEND);
            many.push_back(m);
        }
    }
    for (int i = 0; i < frames; ++i) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        SDL_SetRenderDrawColor(r, 236, 236, 236, 255);
        SDL_RenderClear(r);
        if (t) {
            const SDL_FRect at{200, 400, 128, 128};
            SDL_RenderCopyExF(r, t, nullptr, &at, i * 3.0, nullptr, SDL_FLIP_NONE);
        }
        for (std::size_t k = 0; k < many.size(); ++k) {
            const SDL_FRect at{static_cast<float>(k % 8 * 60), static_cast<float>(k / 8 % 14 * 60), 64, 64};
            SDL_RenderCopyF(r, many[k], nullptr, &at);
        }
        SDL_RenderPresent(r);
        if (i == 0) {
            timespec ts{};
            clock_gettime(CLOCK_REALTIME, &ts);
            std::printf("first_frame_unix_ms %.1f\nrenderer %s\nvideo %s\n", ts.tv_sec * 1e3 + ts.tv_nsec / 1e6,
                        info.name, SDL_GetCurrentVideoDriver());
        }
    }
    if (t) SDL_DestroyTexture(t);
    for (SDL_Texture* m : many) SDL_DestroyTexture(m);
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}
