#include "engine/ImageIO.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <stdexcept>

namespace eng {

void ImageIO::savePng(const Image& img, const std::string& path) {
    if (img.empty() || img.px.size() != static_cast<std::size_t>(img.w) * img.h * 4)
        throw std::runtime_error("cannot write " + path + ": the picture is empty");
    // SDL only reads the pixels here, the cast does not let it write them.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(img.px.data()), img.w, img.h, 32,
                                                        img.w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) throw std::runtime_error("cannot write " + path + ": " + SDL_GetError());
    int rc = IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) throw std::runtime_error("cannot write " + path + ": " + IMG_GetError());
}

Image ImageIO::fromSurface(SDL_Surface* raw) {
    if (!raw) return Image();
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) return Image();
    Image out(s->w, s->h);
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y)
        std::memcpy(out.at(0, y), static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::size_t>(y) * s->pitch,
                    static_cast<std::size_t>(s->w) * 4);
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return out;
}

Image ImageIO::loadPng(const std::string& path) {
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw) throw std::runtime_error("cannot read " + path + ": " + IMG_GetError());
    Image out = fromSurface(raw);
    if (out.empty()) throw std::runtime_error("cannot read " + path + ": " + SDL_GetError());
    return out;
}

}  // namespace eng
