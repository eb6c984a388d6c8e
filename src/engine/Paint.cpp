/*
 * Rasterises shapes, gradients, noise and scaled pictures into one Image on the CPU. Most shapes
 * are a signed distance function handed to fillSdf, which turns distance into edge coverage;
 * polygons count samples inside their outline instead. Both end in blendPixel, as do shade and
 * draw, and it is there that clipping to the picture is guaranteed. Apart from the target picture
 * no state is kept, so the order of calls matters only because later paint lies over earlier
 * paint.
 */
#include "engine/Paint.h"

#include <algorithm>
#include <cmath>

#include "engine/ImageIO.h"

namespace eng {

namespace {

constexpr float kPi = 3.14159265358979f;

float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// Unsigned arithmetic wraps in a defined way, so negative coordinates are fine and the same point
// and seed give the same value on every run.
std::uint32_t hash(int x, int y, std::uint32_t seed) {
    std::uint32_t h = seed * 0x9E3779B9u ^ static_cast<std::uint32_t>(x) * 0x85EBCA6Bu ^
                      static_cast<std::uint32_t>(y) * 0xC2B2AE35u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

}  // namespace

// Overwrites alpha as well as colour, unlike the other drawing calls, which blend.
void Paint::clear(Color c) {
    for (int y = 0; y < img_.h; ++y)
        for (int x = 0; x < img_.w; ++x) {
            std::uint8_t* p = img_.at(x, y);
            p[0] = static_cast<std::uint8_t>(std::lround(clamp01(c.r) * 255));
            p[1] = static_cast<std::uint8_t>(std::lround(clamp01(c.g) * 255));
            p[2] = static_cast<std::uint8_t>(std::lround(clamp01(c.b) * 255));
            p[3] = static_cast<std::uint8_t>(std::lround(clamp01(c.a) * 255));
        }
}

void Paint::blendPixel(int x, int y, Color c, float cover) {
    if (x < 0 || y < 0 || x >= img_.w || y >= img_.h) return;
    float sa = clamp01(c.a) * clamp01(cover);
    if (sa <= 0) return;
    std::uint8_t* p = img_.at(x, y);
    float da = p[3] / 255.0f;
    // The colours are stored without alpha multiplied in, so the weighted sum is divided by the
    // resulting alpha; the early return on zero coverage keeps that divisor above zero. White at
    // alpha 0.5 over opaque black gives oa = 1, k = 0.5 and a channel of 128. Over a fully
    // transparent pixel k is 0 and the source colour is stored undimmed.
    float oa = sa + da * (1 - sa);
    float k = da * (1 - sa);
    auto ch = [&](int i, float s) {
        float v = (clamp01(s) * sa + p[i] / 255.0f * k) / oa;
        p[i] = static_cast<std::uint8_t>(clamp01(v) * 255 + 0.5f);
    };
    ch(0, c.r);
    ch(1, c.g);
    ch(2, c.b);
    p[3] = static_cast<std::uint8_t>(clamp01(oa) * 255 + 0.5f);
}

// The right and bottom bounds are exclusive, and `f` is asked at pixel centres, hence the added
// half.
void Paint::shade(int x0, int y0, int x1, int y1, const std::function<Color(float, float)>& f) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, img_.w);
    y1 = std::min(y1, img_.h);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            Color c = f(x + 0.5f, y + 0.5f);
            if (c.a > 0) blendPixel(x, y, c, 1.0f);
        }
}

void Paint::fillSdf(float x0, float y0, float x1, float y1, const std::function<float(float, float)>& sdf,
                    const std::function<Color(float, float)>& colour, float soft) {
    // Keeps the division by `soft` below from dividing by zero.
    soft = std::max(soft, 0.01f);
    int ix0 = static_cast<int>(std::floor(x0 - soft)), iy0 = static_cast<int>(std::floor(y0 - soft));
    int ix1 = static_cast<int>(std::ceil(x1 + soft)), iy1 = static_cast<int>(std::ceil(y1 + soft));
    ix0 = std::max(ix0, 0);
    iy0 = std::max(iy0, 0);
    ix1 = std::min(ix1, img_.w);
    iy1 = std::min(iy1, img_.h);
    for (int y = iy0; y < iy1; ++y)
        for (int x = ix0; x < ix1; ++x) {
            float px = x + 0.5f, py = y + 0.5f;
            // The fade is centred on the edge. With soft = 1, a pixel centre right on the edge
            // gets 0.5, one half a pixel inside gets 1 and one half a pixel outside gets 0.
            float cover = clamp01(0.5f - sdf(px, py) / soft);
            if (cover <= 0) continue;
            blendPixel(x, y, colour(px, py), cover);
        }
}

float Paint::sdCircle(float px, float py, float cx, float cy, float r) { return std::hypot(px - cx, py - cy) - r; }

float Paint::sdEllipse(float px, float py, float cx, float cy, float rx, float ry) {
    // Scaled-circle distance, corrected by the gradient length: close enough near the edge.
    float dx = (px - cx) / rx, dy = (py - cy) / ry;
    float k = std::sqrt(dx * dx + dy * dy);
    // At the centre the gradient has no direction and the division below would fail, so the
    // distance to the nearest edge is returned directly.
    if (k < 1e-6f) return -std::min(rx, ry);
    float gx = dx / (rx * k), gy = dy / (ry * k);
    float g = std::sqrt(gx * gx + gy * gy);
    // With radii 10 and 5, a point 12 to the right of the centre has k = 1.2 and g = 0.1, which
    // gives 2, the true distance on that axis.
    return (k - 1) / std::max(g, 1e-6f);
}

float Paint::sdRoundRect(float px, float py, float x0, float y0, float x1, float y1, float radius) {
    float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    float hx = (x1 - x0) / 2, hy = (y1 - y0) / 2;
    // A radius above half the shorter side would turn the inner box inside out.
    radius = std::min({radius, hx, hy});
    float qx = std::fabs(px - cx) - hx + radius, qy = std::fabs(py - cy) - hy + radius;
    float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    // The first term measures from outside the inner box, the second from within it. For a 20 x 10
    // box with radius 3, the centre has qx = -7 and qy = -2, so the result is 0 - 2 - 3 = -5, the
    // distance to the nearest side.
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

float Paint::sdSegment(float px, float py, float x0, float y0, float x1, float y1) {
    float vx = x1 - x0, vy = y1 - y0;
    float len2 = vx * vx + vy * vy;
    // Clamping to the ends is what makes strokes round there; a segment of no length is treated as
    // a point, so line() then draws a dot.
    float t = len2 > 0 ? clamp01(((px - x0) * vx + (py - y0) * vy) / len2) : 0.0f;
    return std::hypot(px - (x0 + t * vx), py - (y0 + t * vy));
}

void Paint::circle(float cx, float cy, float r, Color c, float soft) {
    fillSdf(
        cx - r, cy - r, cx + r, cy + r, [&](float x, float y) { return sdCircle(x, y, cx, cy, r); },
        [&](float, float) { return c; }, soft);
}

void Paint::ellipse(float cx, float cy, float rx, float ry, Color c, float soft, float angleDeg) {
    float a = angleDeg * kPi / 180, cs = std::cos(a), sn = std::sin(a);
    // The larger radius on both axes bounds the ellipse at any angle.
    float ext = std::max(rx, ry);
    fillSdf(
        cx - ext, cy - ext, cx + ext, cy + ext,
        [&](float x, float y) {
            // The sample is turned back by the angle instead of turning the ellipse. As y grows
            // downwards, a positive angle looks clockwise.
            float dx = x - cx, dy = y - cy;
            return sdEllipse(cx + dx * cs + dy * sn, cy - dx * sn + dy * cs, cx, cy, rx, ry);
        },
        [&](float, float) { return c; }, soft);
}

// The band is centred on `r`, reaching width / 2 to each side of it.
void Paint::ring(float cx, float cy, float r, float width, Color c, float soft) {
    fillSdf(
        cx - r - width, cy - r - width, cx + r + width, cy + r + width,
        [&](float x, float y) { return std::fabs(sdCircle(x, y, cx, cy, r)) - width / 2; },
        [&](float, float) { return c; }, soft);
}

void Paint::roundRect(float x0, float y0, float x1, float y1, float radius, Color c, float soft) {
    fillSdf(
        x0, y0, x1, y1, [&](float x, float y) { return sdRoundRect(x, y, x0, y0, x1, y1, radius); },
        [&](float, float) { return c; }, soft);
}

void Paint::line(float x0, float y0, float x1, float y1, float width, Color c, float soft) {
    float h = width / 2;
    fillSdf(
        std::min(x0, x1) - h, std::min(y0, y1) - h, std::max(x0, x1) + h, std::max(y0, y1) + h,
        [&](float x, float y) { return sdSegment(x, y, x0, y0, x1, y1) - h; }, [&](float, float) { return c; }, soft);
}

void Paint::polygon(const std::vector<Vec2>& pts, Color c) {
    if (pts.size() < 3) return;
    float minx = pts[0].x, maxx = pts[0].x, miny = pts[0].y, maxy = pts[0].y;
    for (const Vec2& p : pts) {
        minx = std::min(minx, p.x);
        maxx = std::max(maxx, p.x);
        miny = std::min(miny, p.y);
        maxy = std::max(maxy, p.y);
    }
    auto inside = [&](float x, float y) {
        bool in = false;
        for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            const Vec2 &a = pts[i], &b = pts[j];
            // Even-odd rule: each edge crossed to the right of the point flips the answer, so
            // overlapping parts of an outline can become holes. The first test also rules out
            // horizontal edges, for which the division would be by zero.
            if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
        }
        return in;
    };
    int ix0 = std::max(0, static_cast<int>(std::floor(minx))), iy0 = std::max(0, static_cast<int>(std::floor(miny)));
    int ix1 = std::min(img_.w, static_cast<int>(std::ceil(maxx)) + 1);
    int iy1 = std::min(img_.h, static_cast<int>(std::ceil(maxy)) + 1);
    for (int y = iy0; y < iy1; ++y)
        for (int x = ix0; x < ix1; ++x) {
            // Corners and centre agreeing: the pixel is wholly in or out; only edge pixels are
            // sampled 4 x 4.
            int quick = inside(x, y) + inside(x + 1, y) + inside(x, y + 1) + inside(x + 1, y + 1) +
                        inside(x + 0.5f, y + 0.5f);
            if (quick == 0) continue;
            if (quick == 5) {
                blendPixel(x, y, c, 1.0f);
                continue;
            }
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) hits += inside(x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4);
            // Four hits of the sixteen give a quarter coverage.
            if (hits) blendPixel(x, y, c, hits / 16.0f);
        }
}

void Paint::star(float cx, float cy, float rOuter, float rInner, int points, float rotDeg, Color c) {
    points = std::max(points, 2);
    std::vector<Vec2> pts;
    for (int i = 0; i < points * 2; ++i) {
        // The -90 puts the first outer point at the top when rotDeg is 0. Five points make ten
        // corners, 36 degrees apart, alternating between the two radii.
        float a = (rotDeg - 90) * kPi / 180 + i * kPi / points;
        float r = i % 2 == 0 ? rOuter : rInner;
        pts.push_back(Vec2{cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    polygon(pts, c);
}

void Paint::verticalGradient(Color top, Color bottom) {
    // Rows are sampled at their centres, so a picture 4 high uses 0.125 to 0.875 and never quite
    // reaches either end colour.
    shade(0, 0, img_.w, img_.h, [&](float, float y) { return mix(top, bottom, y / std::max(1, img_.h)); });
}

void Paint::draw(const Image& src, float x, float y, float w, float h, float opacity) {
    // Size and position are rounded to whole pixels separately, so the copy below is one to one
    // and a picture already of that size is not resampled.
    int iw = static_cast<int>(std::lround(w)), ih = static_cast<int>(std::lround(h));
    if (src.empty() || iw <= 0 || ih <= 0) return;
    Image s = (iw == src.w && ih == src.h) ? src : ImageIO::resized(src, iw, ih, ImageIO::Filter::Smooth);
    int ox = static_cast<int>(std::lround(x)), oy = static_cast<int>(std::lround(y));
    for (int yy = 0; yy < ih; ++yy)
        for (int xx = 0; xx < iw; ++xx) {
            const std::uint8_t* p = s.at(xx, yy);
            if (p[3] == 0) continue;
            blendPixel(ox + xx, oy + yy, Color::rgba(p[0], p[1], p[2], p[3]), opacity);
        }
}

float Paint::noise(float x, float y, std::uint32_t seed) {
    int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    float fx = x - ix, fy = y - iy;
    // 24 bits fit a float exactly, so the quotient covers 0 to 1 inclusive.
    auto v = [&](int a, int b) { return (hash(a, b, seed) & 0xFFFFFF) / 16777215.0f; };
    // These weights are flat at both ends of a cell, so neighbouring cells meet without a visible
    // crease.
    float ux = fx * fx * (3 - 2 * fx), uy = fy * fy * (3 - 2 * fy);
    float top = v(ix, iy) + (v(ix + 1, iy) - v(ix, iy)) * ux;
    float bot = v(ix, iy + 1) + (v(ix + 1, iy + 1) - v(ix, iy + 1)) * ux;
    return top + (bot - top) * uy;
}

float Paint::fbm(float x, float y, std::uint32_t seed, int octaves) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += noise(x, y, seed + i * 101) * amp;
        norm += amp;
        x *= 2.03f;
        y *= 2.03f;
        amp *= 0.5f;
    }
    // Dividing by the summed weights, 0.9375 for four octaves, keeps the result in 0..1; with no
    // octaves it is 0.
    return norm > 0 ? sum / norm : 0;
}

float Paint::smoothstep(float e0, float e1, float x) {
    // Edges may be given in falling order for a falling ramp: e0 = 10, e1 = 0 and x = 2 give t =
    // 0.8.
    float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

Color Paint::mix(Color a, Color b, float t) {
    return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Color Paint::tone(Color c, float f) {
    if (f <= 1) return Color{c.r * f, c.g * f, c.b * f, c.a};
    // A factor of 1.5 goes halfway to white, and from 2 upwards the result is white; alpha is kept
    // in both branches.
    float t = clamp01(f - 1);
    return Color{c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a};
}

}  // namespace eng
