/*
 * Renders the current frame on request into an in-memory surface and saves it as a PNG; the camera
 * gets the same pixel size as that surface.
 */
#include "engine/HeadlessBackend.h"

#include <SDL.h>

#include <cstdio>

#include "engine/Camera.h"
#include "engine/ImageLibrary.h"
#include "engine/Renderer.h"

namespace eng {

HeadlessBackend::HeadlessBackend(int widthPx, int heightPx) : w_(widthPx), h_(heightPx) {
    Camera::setScreen(w_, h_);
}

bool HeadlessBackend::screenshot(const std::string& path) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w_, h_, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        std::fprintf(stderr, "screenshot: cannot make a %dx%d surface: %s\n", w_, h_, SDL_GetError());
        return false;
    }
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    bool ok = false;
    if (r) {
        {
            // The inner block destroys this wrapper while the SDL renderer it was given still
            // exists.
            Renderer draw(r);
            draw.draw();
        }
        // Flushes drawing commands SDL may still hold batched, so the surface is complete before
        // writePng reads it.
        SDL_RenderPresent(r);
        SDL_DestroyRenderer(r);
        const std::string error = ImageLibrary::writePng(s, path);
        ok = error.empty();
        if (!ok) std::fprintf(stderr, "screenshot: cannot write %s: %s\n", path.c_str(), error.c_str());
    } else {
        std::fprintf(stderr, "screenshot: no software renderer: %s\n", SDL_GetError());
    }
    // Freed last, since the software renderer draws into this surface without owning it.
    SDL_FreeSurface(s);
    Camera::setScreen(w_, h_);
    return ok;
}

}  // namespace eng
