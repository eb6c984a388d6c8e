/*
 * Helpers for checking drawn pictures: Pixels turns surface pixels into Rgb values, and its scan
 * gathers those that satisfy a predicate into a Box. The predicate can be built from near or
 * chroma, while solid makes plain images to draw.
 */
#pragma once
// Reading what a renderer drew: pixels of an SDL surface as colours, the box of those that match,
// and solid pictures to draw with. Shared by the renderer's and the window backend's tests.
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ostream>

#include "engine/Geometry.h"
#include "engine/Image.h"

namespace testpix {

using eng::Color;
using eng::Image;

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// Each channel is compared on its own and the limit is inclusive: with tol 2, 253 matches 255 but
// 252 does not.
inline bool near(Rgb a, Rgb b, int tol) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

inline std::ostream& operator<<(std::ostream& os, Rgb c) { return os << "(" << c.r << "," << c.g << "," << c.b << ")"; }

inline Image solid(int w, int h, int r, int g, int b, int a = 255) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = img.at(x, y);
            p[0] = static_cast<std::uint8_t>(r);
            p[1] = static_cast<std::uint8_t>(g);
            p[2] = static_cast<std::uint8_t>(b);
            p[3] = static_cast<std::uint8_t>(a);
        }
    return img;
}

// Corners are inclusive and start inside out, so the first match sets all four. Columns 10 to 13
// give cx 11, rounded down. Check empty() before using the centre.
struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    int count = 0;
    bool empty() const { return count == 0; }
    int cx() const { return (x0 + x1) / 2; }
    int cy() const { return (y0 + y1) / 2; }
};

// Reads back what a surface holds, as RGB.
class Pixels {
public:
    explicit Pixels(SDL_Surface* s) : s_(s) {}
    Rgb at(int x, int y) const {
        // Rows step by pitch, which may include padding, and pixels by 4 bytes, so the surface
        // must be 32-bit. Coordinates are not checked.
        const auto* p = static_cast<const std::uint8_t*>(s_->pixels) + static_cast<std::size_t>(y) * s_->pitch + x * 4;
        Uint8 r, g, b, a;
        SDL_GetRGBA(*reinterpret_cast<const Uint32*>(p), s_->format, &r, &g, &b, &a);
        return Rgb{r, g, b};
    }
    template <class Pred>
    Box where(Pred pred) const {
        Box box;
        for (int y = 0; y < s_->h; ++y)
            for (int x = 0; x < s_->w; ++x)
                if (pred(at(x, y))) {
                    box.x0 = std::min(box.x0, x);
                    box.y0 = std::min(box.y0, y);
                    box.x1 = std::max(box.x1, x);
                    box.y1 = std::max(box.y1, y);
                    ++box.count;
                }
        return box;
    }

private:
    // Borrowed, not freed here; it must outlive this reader.
    SDL_Surface* s_;
};

// Zero for any grey; (200,180,150) gives 50.
inline int chroma(Rgb c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}); }

inline const Color kRed = Color::rgba(255, 0, 0);
inline const Color kBlue = Color::rgba(0, 0, 255);
inline const Rgb kRedPx{255, 0, 0}, kBluePx{0, 0, 255};

}  // namespace testpix
