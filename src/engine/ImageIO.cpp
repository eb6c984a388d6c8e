#include "engine/ImageIO.h"

#include <SDL.h>
#include <stb_image_resize.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "engine/ImageLibrary.h"

namespace eng {

void ImageIO::savePng(const Image& img, const std::string& path) {
    if (img.empty() || img.px.size() != static_cast<std::size_t>(img.w) * img.h * 4)
        throw std::runtime_error("cannot write " + path + ": the picture is empty");
    // SDL only reads the pixels here, the cast does not let it write them.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(img.px.data()), img.w, img.h, 32,
                                                        img.w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) throw std::runtime_error("cannot write " + path + ": " + SDL_GetError());
    const std::string error = ImageLibrary::writePng(s, path);
    SDL_FreeSurface(s);
    if (!error.empty()) throw std::runtime_error("cannot write " + path + ": " + error);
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
    const ImageLibrary* lib = ImageLibrary::get();
    if (!lib) throw std::runtime_error("cannot read " + path + ": " + ImageLibrary::why());
    SDL_Surface* raw = lib->load(path.c_str());
    if (!raw) throw std::runtime_error("cannot read " + path + ": " + SDL_GetError());
    Image out = fromSurface(raw);
    if (out.empty()) throw std::runtime_error("cannot read " + path + ": " + SDL_GetError());
    return out;
}

namespace {

// Unsharp masking on premultiplied pixels: out = in + amount * (in - 3x3 blur), so a shrunk picture
// keeps the crispness that drawing it at a fractional position takes away again.
void sharpen(Image& img, float amount) {
    const int w = img.w, h = img.h;
    // Three premultiplied rows at a time (the one above, this one, the one below), not a float copy
    // of the whole picture, four times the picture's own size on top of everything else a screen's
    // first frame holds.
    const std::size_t rowLen = static_cast<std::size_t>(w) * 4;
    std::vector<float> ring(rowLen * 3);
    auto row = [&](int y) { return ring.data() + static_cast<std::size_t>(y % 3) * rowLen; };
    auto load = [&](int y) {
        float* pm = row(y);
        const std::uint8_t* px = img.at(0, y);
        for (std::size_t i = 0; i < rowLen; i += 4) {
            float a = px[i + 3] / 255.0f;
            for (int c = 0; c < 3; ++c) pm[i + c] = px[i + c] * a;
            pm[i + 3] = px[i + 3];
        }
    };
    load(0);
    for (int y = 0; y < h; ++y) {
        // Row y + 1 is read before row y is written; row y - 1 was read before it was.
        if (y + 1 < h) load(y + 1);
        const float* rows[3] = {row(std::max(y - 1, 0)), row(y), row(std::min(y + 1, h - 1))};
        for (int x = 0; x < w; ++x) {
            float v[4];
            for (int c = 0; c < 4; ++c) {
                float blur = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        blur += rows[dy + 1][static_cast<std::size_t>(std::clamp(x + dx, 0, w - 1)) * 4 + c] *
                                ((dx == 0 ? 2 : 1) * (dy == 0 ? 2 : 1));
                blur /= 16.0f;
                float here = rows[1][static_cast<std::size_t>(x) * 4 + c];
                v[c] = here + amount * (here - blur);
            }
            float a = std::clamp(v[3], 0.0f, 255.0f);
            std::uint8_t* px = img.at(x, y);
            px[3] = static_cast<std::uint8_t>(std::lround(a));
            for (int c = 0; c < 3; ++c)
                px[c] = a > 0.5f ? static_cast<std::uint8_t>(std::lround(std::clamp(v[c] / (a / 255.0f), 0.0f, 255.0f)))
                                 : 0;
        }
    }
}

}  // namespace

Image ImageIO::resized(const Image& img, int w, int h, Filter filter) {
    if (w <= 0 || h <= 0 || img.empty() || img.px.size() != static_cast<std::size_t>(img.w) * img.h * 4) return Image();
    if (w == img.w && h == img.h) return img;
    Image out(w, h);
    // Values are blended as stored, as the renderer's own scaling does; stb weights them by alpha.
    auto pick = [filter](int from, int to) {
        if (filter == Filter::Sharp) return STBIR_FILTER_CATMULLROM;  // keeps edges crisp
        return to < from ? STBIR_FILTER_BOX : STBIR_FILTER_TRIANGLE;
    };
    int ok = stbir_resize(img.px.data(), img.w, img.h, img.w * 4, out.px.data(), w, h, w * 4, STBIR_TYPE_UINT8, 4, 3, 0,
                          STBIR_EDGE_CLAMP, STBIR_EDGE_CLAMP, pick(img.w, w), pick(img.h, h), STBIR_COLORSPACE_LINEAR,
                          nullptr);
    if (!ok) return Image();
    // Drawing it at a fractional position blurs it once more: as much crispness is given back, so
    // it looks like the large picture scaled down by the renderer, without that one's shimmer.
    if (filter == Filter::Sharp) sharpen(out, 0.7f);
    return out;
}

}  // namespace eng
