/*
 * Renders a frame into a surface in memory on request and saves it as a PNG, at the same size the
 * constructor gave Camera.
 */
#include "engine/HeadlessBackend.h"

#include <SDL.h>

#include <cstdio>

#include <fmt/format.h>

#include "engine/Camera.h"
#include "engine/ImageLibrary.h"
#include "engine/Log.h"
#include "engine/Renderer.h"

namespace eng {

HeadlessBackend::HeadlessBackend(int widthPx, int heightPx) : w_(widthPx), h_(heightPx) { Camera::setScreen(w_, h_); }

bool HeadlessBackend::screenshot(const std::string& path) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w_, h_, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        Log::error(fmt::format("screenshot: cannot make a {}x{} surface: {}", w_, h_, SDL_GetError()));
        return false;
    }
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    bool ok = false;
    if (r) {
        {
            // The block ends the Renderer's life while the SDL renderer it was given still exists.
            Renderer draw(r);
            draw.draw();
        }
        SDL_RenderPresent(r);
        SDL_DestroyRenderer(r);
        // The software renderer drew straight into the surface's pixels, so they outlast it and
        // can still be written here.
        const std::string error = ImageLibrary::writePng(s, path);
        ok = error.empty();
        if (!ok) Log::error(fmt::format("screenshot: cannot write {}: {}", path, error));
    } else {
        Log::error(std::string("screenshot: no software renderer: ") + SDL_GetError());
    }
    SDL_FreeSurface(s);
    Camera::setScreen(w_, h_);
    return ok;
}

}  // namespace eng
