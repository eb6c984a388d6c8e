/*
 * Paints the board's pictures in memory: tiles, creatures, tap effects, markers, fur tufts,
 * interface pieces and the floor. BoardArt::registerAll hands eng::Assets one maker per picture
 * name; a maker calls BoardArt::make, which splits the name into a kind and a number and picks the
 * painter. Each painter creates an Image, layers shapes on it through eng::Paint and returns it,
 * so the order of the calls is the stacking order: what comes later covers what came before. The
 * creature painters share a few plush helpers and take their size from the footprint table. The
 * only state that outlives a call is the emoji cache with its warning flag, and one mutex guards
 * both.
 */
#include "board/BoardArt.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <utility>

#include "engine/Assets.h"
#include "engine/Fonts.h"
#include "engine/ImageIO.h"
#include "engine/Log.h"
#include "engine/Paint.h"

using eng::Color;
using eng::Image;
using eng::Paint;
using eng::Vec2;

namespace {

constexpr float kPi = 3.14159265f;

Color rgb(int r, int g, int b, int a = 255) { return Color::rgba(r, g, b, a); }

// The five pastel fluffs (pink, mint, lavender, lemon, sky) and a white for the sixth fur tuft.
const std::array<Color, 6> kFluff{rgb(255, 190, 210), rgb(176, 232, 204), rgb(212, 196, 248),
                                  rgb(255, 230, 160), rgb(184, 220, 252), rgb(255, 252, 248)};

// Size in board cells. The table below is indexed directly by creature id, with an empty entry at
// 0 so that id 1 lands on the first real creature; a new creature needs its entry at its own id.
struct Footprint {
    int cols, rows;
};
// Same footprints as the creature catalogue: the picture's aspect must match the cells it covers.
const std::array<Footprint, 21> kFoot{{{0, 0}, {1, 1}, {2, 1}, {1, 2}, {3, 1}, {1, 3}, {1, 1},
                                       {2, 2}, {2, 2}, {2, 2}, {2, 2}, {2, 3}, {3, 2}, {2, 3},
                                       {3, 2}, {4, 1}, {2, 3}, {3, 2}, {2, 3}, {3, 2}, {1, 4}}};

// ---------------------------------------------------------------- emoji as an ingredient

Image trimmed(const Image& img) {
    // The box starts inside out, so the first pixel that counts sets all four sides. Pixels with
    // an alpha of 12 or less are ignored, which keeps a nearly invisible fringe from widening the
    // crop.
    int x0 = img.w, y0 = img.h, x1 = -1, y1 = -1;
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x)
            if (img.at(x, y)[3] > 12) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    // x1 is still -1 when no pixel counted, which also covers an image without pixels. Going on
    // would ask for an image of negative width.
    if (x1 < 0) return Image();
    // Both ends of the box belong to it, hence the + 1: columns 3 to 7 make a width of 5.
    Image out(x1 - x0 + 1, y1 - y0 + 1);
    // The rows are copied one at a time because the source row is longer than the cropped one; a
    // pixel takes four bytes.
    for (int y = 0; y < out.h; ++y) std::memcpy(out.at(0, y), img.at(x0, y0 + y), static_cast<std::size_t>(out.w) * 4);
    return out;
}

// One colour emoji, cropped to its drawn pixels; empty when the font is missing (the callers then
// paint a face of their own). Creatures are painted on workers: the cache and the font are shared.
const Image& emoji(const std::string& glyph) {
    // References into this map are handed out and used after the lock is gone. That holds because
    // a std::map doesn't move its entries when others are added, and nothing here erases or
    // rewrites one.
    static std::map<std::string, Image> cache;
    static std::mutex cacheLock;
    // Held until the return, rendering included, so two workers asking for the same new glyph
    // can't both render it; the second one waits and then finds the entry.
    std::lock_guard lock(cacheLock);
    auto it = cache.find(glyph);
    if (it != cache.end()) return it->second;
    TTF_Font* font = eng::Fonts::emojiFont();
    // Also covered by cacheLock. The exchange runs only when the font is missing, so the warning
    // appears once, however many glyphs are asked for.
    static bool said = false;
    if (!font && !std::exchange(said, true))
        eng::Log::warning("creature art without emoji: " + eng::Fonts::problem(eng::Fonts::emoji()));
    Image img;
    if (font) {
        // Taken while cacheLock is already held. Code that holds the emoji font's lock must
        // therefore not call emoji(): two threads taking the locks in opposite orders would wait
        // for each other for good.
        std::lock_guard use(eng::Fonts::emojiLock());
        img = trimmed(
            eng::ImageIO::fromSurface(TTF_RenderUTF8_Blended(font, glyph.c_str(), SDL_Color{255, 255, 255, 255})));
    }
    // An empty image is stored as well, so a glyph that could not be drawn is not tried again,
    // even if the font turns up later in the run.
    return cache.emplace(glyph, std::move(img)).first->second;
}

// Draws an emoji into the box centred at (cx, cy), fitting w x h; a little stretch is allowed so it
// fills the box, and it may be mirrored to face the other way.
bool drawEmoji(Paint& p, const std::string& glyph, float cx, float cy, float w, float h, bool mirror = false,
               float maxStretch = 1.12f) {
    const Image& e = emoji(glyph);
    // Nothing has been painted at this point, so a caller that gets false can draw its substitute
    // on the same spot.
    if (e.empty()) return false;
    // s is the largest scale at which the glyph fits both ways; each axis may then exceed it by
    // maxStretch, but not leave the box. A 100 x 100 glyph in a 200 x 150 box has sx 2, sy 1.5 and
    // s 1.5; sx is cut to 1.68, so it is drawn 168 x 150.
    float sx = w / e.w, sy = h / e.h;
    float s = std::min(sx, sy);
    sx = std::min(sx, s * maxStretch);
    sy = std::min(sy, s * maxStretch);
    // The glyph in the cache is shared by all callers, so the mirroring is done on a separate
    // Image.
    Image src = e;
    if (mirror) {
        // Only the left half is walked, as each swap settles two columns; walking the full width
        // would swap them back. With an odd width the middle column stays where it is.
        for (int y = 0; y < src.h; ++y)
            for (int x = 0; x < src.w / 2; ++x)
                for (int c = 0; c < 4; ++c) std::swap(src.at(x, y)[c], src.at(src.w - 1 - x, y)[c]);
    }
    float dw = e.w * sx, dh = e.h * sy;
    p.draw(src, cx - dw / 2, cy - dh / 2, dw, dh);
    return true;
}

// ---------------------------------------------------------------- plush helpers

// A soft, furry ellipse: noisy outline, light from above, darker rim, fur grain.
void plush(Paint& p, float cx, float cy, float rx, float ry, Color base, std::uint32_t seed, float fuzz = 3.0f,
           float angleDeg = 0.0f) {
    // local() turns a point back by the ellipse's angle, so the distance can be measured against
    // an upright ellipse at the origin. ext is taken from the larger radius, which lets the fill
    // box hold the shape at any angle, with twice the fuzz to spare for the ragged edge.
    float a = angleDeg * kPi / 180, cs = std::cos(a), sn = std::sin(a);
    float ext = std::max(rx, ry) + fuzz * 2;
    auto local = [=](float x, float y) {
        float dx = x - cx, dy = y - cy;
        return Vec2{dx * cs + dy * sn, -dx * sn + dy * cs};
    };
    auto sd = [=](float x, float y) {
        Vec2 l = local(x, y);
        float d = Paint::sdEllipse(l.x, l.y, 0, 0, rx, ry);
        // With noise between 0 and 1 the two terms below shift the edge by at most 1.1 and 0.5
        // times fuzz. At the default fuzz of 3 that is 4.8 pixels, well within the 8.6 tested
        // here, so the costly noise is computed only near the outline.
        if (std::fabs(d) > fuzz * 2.2f + 2) return d;  // far from the edge the noise cannot matter
        // The noise is sampled on a circle rather than by the angle itself. The angle jumps from
        // pi to -pi at the left end, and using it directly would leave a step in the outline
        // there.
        float ang = std::atan2(l.y / ry, l.x / rx);
        d += (Paint::fbm(std::cos(ang) * 3 + 10, std::sin(ang) * 3 + 10, seed, 3) - 0.5f) * fuzz * 2.2f;
        d += (Paint::noise(x * 0.7f, y * 0.7f, seed + 7) - 0.5f) * fuzz;
        return d;
    };
    float inner = std::min(rx, ry);
    p.fillSdf(
        cx - ext, cy - ext, cx + ext, cy + ext, sd,
        [=](float x, float y) {
            float d = Paint::sdEllipse(x, y, cx, cy, rx, ry);
            // The light runs from 1.30 at the top of the fill box to 0.90 at its bottom.
            float light = 1.10f - 0.20f * ((y - cy) / ext);
            // The rim is darkest at the edge, 0.84, and is gone at 45% of the shorter radius
            // inwards. Distances are negative inside the shape, hence -d.
            float rim = 0.84f + 0.16f * Paint::smoothstep(0, inner * 0.45f, -d);
            // The noise changes faster with y than with x, which draws the grain out into strands
            // lying across the picture.
            float grain = 0.93f + 0.12f * Paint::noise(x * 0.22f, y * 0.55f, seed + 3);
            float k = light * rim * grain;
            // Brightening is damped a little while darkening is applied in full: a k of 1.2
            // becomes 1.18, a k of 0.8 stays 0.8.
            Color c = k > 1 ? Paint::tone(base, 1 + (k - 1) * 0.9f) : Paint::tone(base, k);
            // The alpha comes from the base colour, so shading can't change how opaque the shape
            // is.
            return Color{c.r, c.g, c.b, base.a};
        },
        1.4f);
}

// All parts are fractions of r, so one function serves each size of creature. The large highlight
// sits up and to the left, where the light on the tiles comes from, and a faint small one sits
// opposite.
void eye(Paint& p, float x, float y, float r) {
    p.circle(x, y, r, rgb(45, 35, 45));
    p.circle(x - r * 0.32f, y - r * 0.34f, r * 0.36f, rgb(255, 255, 255));
    p.circle(x + r * 0.3f, y + r * 0.3f, r * 0.15f, rgb(255, 255, 255, 200));
}

void blush(Paint& p, float x, float y, float r) { p.ellipse(x, y, r, r * 0.6f, rgb(255, 120, 140, 110), r * 0.5f); }

// The creature painters that use it call it before anything else, so that the body covers the
// middle of the shadow.
void groundShadow(Paint& p, float cx, float cy, float rx, float ry) {
    p.ellipse(cx, cy, rx, ry, rgb(60, 40, 30, 70), ry * 0.9f);
}

// A body of overlapping plush discs along a path (painted tail first, so it reads as scales).
void tube(Paint& p, int steps, const std::function<Vec2(float)>& at, const std::function<float(float)>& radius,
          const std::function<Color(float)>& colour, std::uint32_t seed, float fuzz = 2.0f) {
    // Both ends are included, so steps + 1 discs are painted, from t = 0 to t = 1, and the t = 1
    // end lies on top. steps must not be 0, since t is divided by it. The path has to advance by
    // less than the discs' size per step, or gaps show. Each disc gets its own seed, so their
    // edges differ.
    for (int i = 0; i <= steps; ++i) {
        float t = static_cast<float>(i) / steps;
        Vec2 c = at(t);
        float r = radius(t);
        plush(p, c.x, c.y, r, r, colour(t), seed + i, fuzz);
    }
}

// ---------------------------------------------------------------- tiles

Image fluffTile(int look) {
    // look indexes kFluff unchecked; BoardArt::tile lets only 0 to 4 through.
    const int S = BoardArt::kTilePx;
    Image img(S, S);
    Paint p(img);
    Color base = kFluff[static_cast<std::size_t>(look)];
    // The seeds of two looks lie 37 apart, more than the largest offset added below, 12, so no two
    // tiles share a noise pattern. Nothing here is random: the same look gives the same picture on
    // each run.
    std::uint32_t seed = 1000 + look * 37;
    // Nearly the whole cell, so neighbouring tiles touch; a little room under it for the shadow.
    const float x0 = 9, y0 = 7, x1 = S - 9, y1 = S - 15, rad = S * 0.30f;
    p.roundRect(x0 + 2, y0 + 12, x1 - 2, y1 + 9, rad, Paint::withAlpha(Paint::tone(base, 0.45f), 0.45f), 12);
    auto sd = [=](float x, float y) {
        float d = Paint::sdRoundRect(x, y, x0, y0, x1, y1, rad);
        // With noise between 0 and 1 the two terms below move the edge by 4.5 and 2.5 pixels at
        // most, 7 together, so the cut at 12 leaves no visible seam.
        if (std::fabs(d) > 12) return d;  // the outline noise only moves the edge a few pixels
        float ang = std::atan2(y - S / 2.0f, x - S / 2.0f);
        d += (Paint::fbm(std::cos(ang) * 4 + 5, std::sin(ang) * 4 + 5, seed, 3) - 0.5f) * 9.0f;
        d += (Paint::noise(x * 0.55f, y * 0.55f, seed + 9) - 0.5f) * 5.0f;  // stray hairs on the edge
        return d;
    };
    p.fillSdf(
        0, 0, S, S, sd,
        [=](float x, float y) {
            float d = Paint::sdRoundRect(x, y, x0, y0, x1, y1, rad);
            // Light from the top left: 1.12 in that corner, falling to 0.80 in the bottom right
            // one.
            float light = 1.12f - 0.26f * (y / S) - 0.06f * (x / S);
            float rim = 0.82f + 0.18f * Paint::smoothstep(0, 34, -d);
                  // Fur grain: noise stretched along a slowly turning direction.
            float flow = Paint::noise(x * 0.015f, y * 0.015f, seed + 4) * kPi * 2;
            // Turns the point into axes that follow the local fur direction. In the next line the
            // noise changes about six times faster along u than along v, so the strands run along
            // v.
            float u = x * std::cos(flow) + y * std::sin(flow), v = -x * std::sin(flow) + y * std::cos(flow);
            float grain = 0.92f + 0.14f * Paint::fbm(u * 0.35f, v * 0.06f, seed + 5, 2);
            float tufts = 0.96f + 0.08f * Paint::fbm(x * 0.05f, y * 0.05f, seed + 6, 2);
            float k = light * rim * grain * tufts;
            // Here the brightening is exaggerated, unlike in plush: a k of 1.1 becomes 1.12, which
            // makes the lit fur stand out.
            return k > 1 ? Paint::tone(base, 1 + (k - 1) * 1.2f) : Paint::tone(base, k);
        },
        1.5f);
    // Soft sheen on the top-left like light on plush.
    p.ellipse(S * 0.36f, S * 0.30f, S * 0.26f, S * 0.16f, rgb(255, 255, 255, 80), S * 0.14f, -20);
    // A few loose hairs crossing the outline.
    for (int i = 0; i < 70; ++i) {
        // The noise scatters the hairs, and i * 0.09 adds a steady drift that comes close to a
        // full turn over the 70 of them, so they can't all gather on one side.
        float t = Paint::noise(i * 1.7f, 3.1f, seed + 11) * 2 * kPi + i * 0.09f;
        // The centre is 4 pixels above the middle of the picture because the square itself is: it
        // runs from 7 to S - 15.
        float r0 = 0.5f, cx = S / 2.0f, cy = S / 2.0f - 4;
        float ex = std::cos(t), ey = std::sin(t);
        // Walk out to the outline of the rounded square along this direction.
        float px = cx, py = cy;
        // Steps of 2 pixels stop just inside the edge, at the latest after S pixels, so no formula
        // for the rounded corner is needed.
        for (float s = 0; s < S; s += 2) {
            px = cx + ex * s;
            py = cy + ey * s;
            if (Paint::sdRoundRect(px, py, x0, y0, x1, y1, rad) > -2) break;
        }
        float len = 6 + 8 * Paint::noise(i * 0.9f, 7.7f, seed + 12);
        // Two hairs in three are darker than the fur and the third is lighter, so they show
        // against both the tile and its neighbour.
        Color c = Paint::withAlpha(Paint::tone(base, i % 3 ? 0.92f : 1.15f), 0.55f);
        // A hair reaches from half its length inside the edge to 0.6 of it outside, and its outer
        // end is shifted 2 pixels sideways so that it leans. A length of 10 gives 5 pixels in and
        // 6 out.
        p.line(px - ex * len * r0, py - ey * len * r0, px + ex * len * 0.6f + ey * 2, py + ey * len * 0.6f - ex * 2,
               1.6f, c, 1.2f);
    }
    return img;
}

// The cells without a cushion. Their margin of 14 pixels is wider than that of the fluffs, so they
// look smaller and flatter beside them. Any look other than 10 and 11 gives the mat;
// BoardArt::tile passes only 10 to 12.
Image blankTile(int look) {
    const int S = BoardArt::kTilePx;
    Image img(S, S);
    Paint p(img);
    const float x0 = 14, y0 = 14, x1 = S - 14, y1 = S - 14;
    if (look == 10) {  // bare floor board: pale planks, no cushion at all
        Color wood = rgb(232, 216, 192);
        p.fillSdf(
            x0, y0, x1, y1, [=](float x, float y) { return Paint::sdRoundRect(x, y, x0, y0, x1, y1, 18); },
            [=](float x, float y) {
                // Three planks of equal height. The plank number shifts the noise, so the grain
                // breaks at each joint instead of running on, and it makes each plank a touch
                // lighter than the one above.
                int plank = static_cast<int>((y - y0) / ((y1 - y0) / 3));
                float g = 0.96f + 0.05f * Paint::fbm(x * 0.01f, y * 0.25f + plank * 9, 77, 3) + plank * 0.012f;
                return Paint::tone(wood, g);
            });
        // The lines cover the two joints between the three planks, at the same thirds that the
        // shading uses; a change in the number of planks has to be made in both places.
        for (int k = 1; k < 3; ++k) {
            float y = y0 + (y1 - y0) * k / 3;
            p.line(x0 + 4, y, x1 - 4, y, 3, rgb(200, 178, 150, 200));
        }
        // These are plain pixel positions, not fractions of the tile, so they have to be moved by
        // hand if kTilePx or the planks change.
        for (auto [x, y] : std::array<std::pair<float, float>, 3>{{{70, 50}, {180, 128}, {110, 206}}})
            p.circle(x, y, 3.5f, rgb(190, 168, 140, 200));  // nail heads
    } else if (look == 11) {  // a little braided rug: rings of two warm yarns, plaited
        const float c = S * 0.5f, R = (x1 - x0) * 0.5f;
        const Color yarn[2] = {rgb(246, 206, 168), rgb(236, 178, 170)};
        p.circle(c, c + 5, R, rgb(120, 80, 60, 60), 8);
        p.fillSdf(
            x0, y0, x1, y1, [=](float x, float y) { return Paint::sdCircle(x, y, c, c, R); },
            [=](float x, float y) {
                float d = std::hypot(x - c, y - c), ang = std::atan2(y - c, x - c);
                // Rings are 17 pixels wide, and t runs from 0 at a ring's inner edge to 1 at its
                // outer one. A distance of 40 lies in ring 2 with t about 0.35.
                int ring = static_cast<int>(d / 17);
                float t = d / 17 - ring;
                      // Each ring is a plait: slanted strands that catch the light in the middle.
                float strand = 0.5f + 0.5f * std::sin(ang * (10 + ring * 6) + (ring % 2 ? 1 : -1) * t * 5);
                // The sine is 0 at both edges of a ring and 1 in its middle, which leaves a dark
                // groove between neighbouring rings.
                float shade = 0.86f + 0.14f * std::sin(t * 3.14159f) + 0.06f * strand;
                return Paint::tone(yarn[ring % 2], shade);
            });
    } else {  // a woven mat square
        Color mat = rgb(222, 228, 206);
        p.fillSdf(
            x0, y0, x1, y1, [=](float x, float y) { return Paint::sdRoundRect(x, y, x0, y0, x1, y1, 14); },
            [=](float x, float y) {
                // Darker strips 18 pixels wide on the left and right sides only, like the bound
                // ends of a mat.
                float inBorder = (x < x0 + 18 || x > x1 - 18) ? 0.93f : 1.0f;
                // The sine repeats about every 7 pixels down the tile, which gives the woven rows;
                // the noise keeps them from looking ruled.
                float rows = 0.97f + 0.04f * std::sin(y * 0.9f) + 0.02f * Paint::noise(x * 0.05f, y * 0.9f, 5);
                return Paint::tone(mat, rows * inBorder);
            });
    }
    return img;
}

// ---------------------------------------------------------------- effects and markers

Image sparkleImg(bool hint) {
    // Both variants share the size and the centre, so one can stand in for the other without
    // moving.
    const int S = 256;
    Image img(S, S);
    Paint p(img);
    const float c = S / 2.0f;
    if (!hint) {
        p.circle(c, c, 56, rgb(200, 230, 255, 90), 40);
        p.star(c, c, 100, 13, 4, 0, rgb(210, 236, 255, 220));
        p.star(c, c, 52, 9, 4, 45, rgb(230, 244, 255, 200));
        p.circle(c, c, 13, rgb(255, 255, 255, 240), 6);
    } else {
        // The pink the tutorial names, deeper than the pink fluff; bigger and brighter, and an
        // eight-pointed burst with satellite stars: it reads as "something is near" even for a player
        // who cannot tell the colours apart.
        p.circle(c, c, 86, rgb(255, 90, 170, 150), 60);
        // A radius of 124 from the centre at 128 leaves only 4 pixels to the picture's edge, so a
        // larger burst would be cut off.
        p.star(c, c, 124, 36, 8, 22.5f, rgb(255, 60, 160, 235));
        p.star(c, c, 104, 20, 4, 0, rgb(255, 150, 210, 250));
        p.circle(c, c, 30, rgb(255, 245, 250, 255), 10);
        for (int i = 0; i < 6; ++i) {
            // Six small stars 60 degrees apart, alternately 96 and 110 pixels out. The farther
            // ones end at 110 + 16 = 126, still inside the half size of 128.
            float a = i * kPi / 3 + 0.4f, r = 96 + (i % 2) * 14;
            p.star(c + r * std::cos(a), c + r * std::sin(a), 16, 4, 4, 0, rgb(255, 200, 230, 255));
        }
    }
    return img;
}

// The found marker is a raised badge with a white paw, the other a plain grey ring. The two differ
// in shape and not only in colour, so they can be told apart by outline.
Image markerImg(bool found) {
    const int S = 256;
    Image img(S, S);
    Paint p(img);
    const float c = S / 2.0f;
    if (found) {
        p.circle(c + 4, c + 8, 84, rgb(120, 50, 60, 70), 14);
        p.circle(c, c, 84, rgb(255, 255, 255));
        // The gradient's share is 0 at the disc's top, y = c - 72, and 1 at its bottom. The fill
        // box is 2 pixels larger than the disc on each side, to leave room for the softened edge.
        p.fillSdf(
            c - 74, c - 74, c + 74, c + 74, [=](float x, float y) { return Paint::sdCircle(x, y, c, c, 72); },
            [=](float, float y) { return Paint::mix(rgb(255, 160, 176), rgb(240, 104, 132), (y - c + 72) / 144); });
        Color paw = rgb(255, 255, 255);
        p.ellipse(c, c + 20, 30, 25, paw);
        p.ellipse(c - 34, c - 10, 12, 15, paw, 1, -20);
        p.ellipse(c - 13, c - 32, 12, 15, paw, 1, -6);
        p.ellipse(c + 13, c - 32, 12, 15, paw, 1, 6);
        p.ellipse(c + 34, c - 10, 12, 15, paw, 1, 20);
        p.ellipse(c - 28, c - 44, 28, 14, rgb(255, 255, 255, 90), 10, -30);
    } else {
        p.ring(c, c, 42, 13, rgb(150, 150, 164, 200), 1.5f);
        p.ring(c, c + 2, 42, 13, rgb(90, 90, 100, 40), 5);
    }
    return img;
}

Image furImg(int index) {
    const int S = 64;
    Image img(S, S);
    Paint p(img);
    // BoardArt::fur already refuses an index outside 0 to 5; the clamp keeps the table access in
    // range for any other caller. Index 5 is the white that no tile uses.
    Color base = kFluff[static_cast<std::size_t>(std::clamp(index, 0, 5))];
    std::uint32_t seed = 300 + index * 13;
    // A loose puff of fur: a fuzzy core with soft curled wisps, thick at the root.
    for (int i = 0; i < 11; ++i) {
        // The wisps start evenly spread and are then pushed by up to 0.7 radians, a little more
        // than the 0.57 between neighbours, so the puff doesn't look like a star.
        float a = i * 2 * kPi / 11 + Paint::noise(i * 1.3f, 0.5f, seed) * 0.7f;
        // With noise between 0 and 1 a wisp is 14 to 26 pixels long, which keeps its tip inside
        // the 32 pixels from the centre to the edge.
        float len = 14 + 12 * Paint::noise(i * 2.1f, 1.5f, seed + 1);
        float bend = (Paint::noise(i * 0.7f, 2.5f, seed + 2) - 0.5f) * 1.6f;
        float px = 32, py = 32;
        // A curl is eight short lines, each starting where the last one ended, while the angle
        // turns a little more each time. From the first to the last the width falls from 6.3 to
        // 1.75 pixels and the opacity from about 0.73 to 0.2.
        for (int k = 0; k < 8; ++k) {
            float t = (k + 1) / 8.0f;
            float aa = a + bend * t;
            float nx = 32 + std::cos(aa) * len * t, ny = 32 + std::sin(aa) * len * t;
            Color c = Paint::withAlpha(Paint::tone(base, i % 2 ? 0.93f : 1.06f), 0.8f * (1 - t * 0.75f));
            p.line(px, py, nx, ny, 7.0f * (1 - t * 0.75f), c, 2.0f);
            px = nx;
            py = ny;
        }
    }
    // The core comes last so that it hides the point where all the wisps start.
    plush(p, 32, 32, 12, 11, base, seed + 5, 3.0f);
    return img;
}

// ---------------------------------------------------------------- UI pieces

void stitches(Paint& p, const std::vector<Vec2>& path, float dash, float gap, float width, Color c) {
    // Written as i + 1 < size so that an empty path, or one with a single point, draws nothing;
    // size - 1 would wrap round for an empty one.
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        Vec2 a = path[i], b = path[i + 1];
        float len = std::hypot(b.x - a.x, b.y - a.y);
        // Each stretch starts with a fresh dash. Two equal points give a length of 0 and skip the
        // loop, so the divisions by len are not reached. dash + gap must be above 0, or the loop
        // would not end.
        for (float s = 0; s < len; s += dash + gap) {
            // Cuts the last dash at the end of the stretch. With dash 10 and gap 7 on a length of
            // 40, the dashes run 0 to 10, 17 to 27 and 34 to 40.
            float e = std::min(len, s + dash);
            p.line(a.x + (b.x - a.x) * s / len, a.y + (b.y - a.y) * s / len, a.x + (b.x - a.x) * e / len,
                   a.y + (b.y - a.y) * e / len, width, c);
        }
    }
}

// The right half repeats the left one with W minus each x, so a change to one tail or fold needs
// the same change in the other. The band is painted after both and hides their inner ends.
Image bannerImg() {
    const int W = 512, H = 160;
    Image img(W, H);
    Paint p(img);
    Color dark = rgb(222, 86, 120), mid = rgb(255, 128, 158), light = rgb(255, 170, 190);
    // Tails behind the band, with a V notch, and the folds that tuck under.
    p.polygon({{4, 52}, {74, 52}, {74, 132}, {4, 132}, {26, 92}}, dark);
    p.polygon({{W - 4.0f, 52}, {W - 74.0f, 52}, {W - 74.0f, 132}, {W - 4.0f, 132}, {W - 26.0f, 92}}, dark);
    p.polygon({{52, 120}, {74, 120}, {74, 138}}, rgb(170, 56, 88));
    p.polygon({{W - 52.0f, 120}, {W - 74.0f, 120}, {W - 74.0f, 138}}, rgb(170, 56, 88));
    p.roundRect(56, 30, W - 56, 126, 10, rgb(120, 40, 60, 60), 10);
    p.fillSdf(
        52, 20, W - 52, 120, [=](float x, float y) { return Paint::sdRoundRect(x, y, 52, 20, W - 52, 120, 10); },
        [=](float, float y) { return Paint::mix(light, mid, (y - 20) / 100); });
    p.roundRect(62, 26, W - 62, 50, 10, rgb(255, 255, 255, 70), 6);
    // The seams lie 10 pixels inside the band, which spans 20 to 120.
    stitches(p, {{66, 30}, {W - 66.0f, 30}}, 10, 7, 3, rgb(255, 240, 245, 230));
    stitches(p, {{66, 110}, {W - 66.0f, 110}}, 10, 7, 3, rgb(255, 240, 245, 230));
    return img;
}

// Three layers make the panel: a soft shadow, a pink plate, and a cream face 14 pixels smaller on
// each side, so that the plate shows as an even border.
Image panelImg() {
    const int W = 448, H = 512;
    Image img(W, H);
    Paint p(img);
    p.roundRect(14, 20, W - 10, H - 4, 44, rgb(90, 50, 40, 80), 14);
    p.roundRect(8, 8, W - 12, H - 16, 44, rgb(255, 184, 200));
    p.fillSdf(
        22, 22, W - 26, H - 30, [=](float x, float y) { return Paint::sdRoundRect(x, y, 22, 22, W - 26, H - 30, 32); },
        [=](float, float y) { return Paint::mix(rgb(255, 252, 246), rgb(255, 243, 232), y / H); });
    // The seam's four sides, each 12 pixels inside the cream face. The stitches below stop 20
    // pixels short of the corners, as straight seams would otherwise cut across the rounding.
    float a = 34, b = W - 38.0f, c = 34, d = H - 42.0f;
    stitches(p, {{a + 20, c}, {b - 20, c}}, 11, 8, 3, rgb(255, 176, 196));
    stitches(p, {{a + 20, d}, {b - 20, d}}, 11, 8, 3, rgb(255, 176, 196));
    stitches(p, {{a, c + 20}, {a, d - 20}}, 11, 8, 3, rgb(255, 176, 196));
    stitches(p, {{b, c + 20}, {b, d - 20}}, 11, 8, 3, rgb(255, 176, 196));
    // Faint paws in two corners.
    for (auto [x, y, s] : std::array<std::array<float, 3>, 2>{{{W - 76.0f, H - 86.0f, 1.0f}, {70, 72, 0.8f}}}) {
        Color pc = rgb(255, 200, 212, 150);
        p.ellipse(x, y + 8 * s, 14 * s, 11 * s, pc);
        // Four toes at -16.5, -5.5, 5.5 and 16.5 pixels from the middle for s = 1. The two inner
        // ones sit 5 pixels higher, which gives the arch of a paw.
        for (int i = 0; i < 4; ++i)
            p.circle(x + (i - 1.5f) * 11 * s, y - 10 * s - (i == 1 || i == 2 ? 5 * s : 0), 5.5f * s, pc);
    }
    return img;
}

// The dark orange plate reaches 10 pixels lower than the face painted over it, and that strip is
// what makes the button look thick.
Image buttonImg() {
    const int W = 384, H = 128;
    Image img(W, H);
    Paint p(img);
    p.roundRect(10, 22, W - 10, H - 4, 52, rgb(90, 50, 30, 70), 8);
    p.roundRect(10, 16, W - 10, H - 8, 52, rgb(226, 120, 60));
    p.fillSdf(
        10, 8, W - 10, H - 18, [=](float x, float y) { return Paint::sdRoundRect(x, y, 10, 8, W - 10, H - 18, 52); },
        [=](float, float y) { return Paint::mix(rgb(255, 196, 120), rgb(255, 150, 80), (y - 8) / (H - 26)); });
    p.roundRect(36, 14, W - 36, 52, 20, rgb(255, 255, 255, 80), 6);
    // Taking the absolute distance less 2 turns the filled shape into a line along its edge: only
    // points within 2 pixels of the outline count as inside.
    p.fillSdf(
        10, 8, W - 10, H - 18,
        [=](float x, float y) { return std::fabs(Paint::sdRoundRect(x, y, 10, 8, W - 10, H - 18, 52)) - 2.0f; },
        [](float, float) { return rgb(255, 255, 255, 200); });
    return img;
}

Image floorImg() {
    // Painted at half size and drawn enlarged: it is a soft backdrop, a full-size paint is too slow,
    // and a copy enlarged here would only be held, and shrunk again for the screen.
    const int W = 270, H = 585;
    Image img(W, H);
    Paint p(img);
    const float plankH = 39;
    // Soft vignette and warm light from a window at the top, shared by the floor and the rug.
    auto lightAt = [=](float x, float y) {
        // Distance from the centre, scaled so that the middle of a side lies at about 0.81 and a
        // corner at 1.14. The darkening starts at 0.55 and is full at 1.15, so the corners lose
        // nearly 40% of their light.
        float dx = (x - W / 2.0f) / (W * 0.62f), dy = (y - H / 2.0f) / (H * 0.62f);
        float v = Paint::smoothstep(0.55f, 1.15f, std::sqrt(dx * dx + dy * dy));
        return (1.06f - 0.12f * (y / H)) * (1 - 0.4f * v);
    };
    p.shade(0, 0, W, H, [=](float x, float y) {
        // Planks are 39 pixels high and 130 long. The offset steps through 30, 115 and 200, so the
        // joints of neighbouring rows don't line up. It also keeps x + offset positive, which the
        // cast and the fmod below rely on.
        int row = static_cast<int>(y / plankH);
        float offset = (row % 3) * 85.0f + 30;
        int col = static_cast<int>((x + offset) / 130);
        // Sampled by row and column rather than by pixel, so a plank has one tone throughout and
        // differs from its neighbours.
        float tone = 0.94f + 0.08f * Paint::noise(row * 3.1f, col * 1.7f, 21);
        // Adding col * 5 makes the grain start afresh at each joint, as it would on separate
        // boards.
        float grain = 0.95f + 0.07f * Paint::fbm(x * 0.012f + col * 5, y * 0.18f, 22, 2);
        Color wood = Paint::tone(rgb(226, 186, 142), tone * grain);
        float fy = y - row * plankH, fx = std::fmod(x + offset, 130.0f);
        if (fy < 1.3f || fx < 1.3f) wood = Paint::tone(wood, 0.8f);  // the seams
        return Paint::tone(wood, lightAt(x, y));
    });
    // A round, soft rug under the board.
    float cx = W / 2.0f, cy = H * 0.56f;
    p.ellipse(cx, cy + 5, 131, 165, rgb(120, 70, 50, 60), 9);
    p.fillSdf(
        cx - 130, cy - 165, cx + 130, cy + 165,
        [=](float x, float y) { return Paint::sdEllipse(x, y, cx, cy, 129, 162); },
        [=](float x, float y) {
            // r is 0 at the rug's centre and 1 at its rim. Multiplied by 9 and truncated it
            // numbers nine bands, and odd and even ones alternate in colour: r = 0.5 gives band 4,
            // the paler pink.
            float r = std::hypot((x - cx) / 129, (y - cy) / 162);
            Color band = (static_cast<int>(r * 9) % 2) ? rgb(255, 226, 222) : rgb(255, 238, 232);
            float fuzz = 0.96f + 0.06f * Paint::noise(x * 0.3f, y * 0.3f, 23);
            // The rug takes its light from the same function as the floor, so the two stay in
            // step, but it is capped at 1 to keep the pale yarn from washing out near the window.
            return Paint::tone(band, fuzz * std::min(1.0f, lightAt(x, y) + 0.04f));
        },
        1.0f);
    return img;
}

// From the outside in: shadow, wooden rim, sheen, then the padded field that leaves the rim
// visible, and the stitches on top.
Image frameImg() {
    const int S = 512;
    Image img(S, S);
    Paint p(img);
    p.roundRect(6, 14, S - 6, S - 2, 48, rgb(80, 40, 20, 90), 14);
    p.fillSdf(
        4, 4, S - 4, S - 10, [=](float x, float y) { return Paint::sdRoundRect(x, y, 4, 4, S - 4, S - 10, 46); },
        [=](float x, float y) {
            float grain = 0.94f + 0.08f * Paint::fbm(x * 0.01f, y * 0.12f, 31, 2);
            return Paint::tone(Paint::mix(rgb(222, 164, 112), rgb(190, 130, 86), y / S), grain);
        });
    p.roundRect(12, 10, S - 12, 40, 30, rgb(255, 255, 255, 60), 8);
    const float m = 26;
    p.fillSdf(
        m, m, S - m, S - m - 6, [=](float x, float y) { return Paint::sdRoundRect(x, y, m, m, S - m, S - m - 6, 30); },
        [=](float x, float y) {
            float d = -Paint::sdRoundRect(x, y, m, m, S - m, S - m - 6, 30);
            // Darkest at the field's edge and back to full brightness 22 pixels in, so the field
            // looks lower than the wood round it.
            float inner = 0.86f + 0.14f * Paint::smoothstep(0, 22, d);  // sunk in
            return Paint::tone(rgb(255, 240, 232), inner);
        });
    // All four seams lie 10 pixels inside the field. The bottom one uses m + 16 because the field
    // ends 6 pixels higher there.
    stitches(p, {{m + 30, m + 10}, {S - m - 30, m + 10}}, 10, 7, 3, rgb(240, 200, 196));
    stitches(p, {{m + 30, S - m - 16}, {S - m - 30, S - m - 16}}, 10, 7, 3, rgb(240, 200, 196));
    stitches(p, {{m + 10, m + 30}, {m + 10, S - m - 36}}, 10, 7, 3, rgb(240, 200, 196));
    stitches(p, {{S - m - 10, m + 30}, {S - m - 10, S - m - 36}}, 10, 7, 3, rgb(240, 200, 196));
    return img;
}

// ---------------------------------------------------------------- creatures

struct Canvas {
    // Paint draws into this image, so the Canvas has to stay in place until the painter has
    // finished with it.
    Image img;
    float W, H, u;  // size and one footprint cell in pixels
};

// id goes into the footprint table unchecked and must be 1 to 20. W and H are float copies of the
// image size, so that the painters can place parts by fractions and one drawing works at any cell
// size.
Canvas canvas(int id) {
    int c = BoardArt::cellPx(id);
    Canvas cv{Image(kFoot[id].cols * c, kFoot[id].rows * c), 0, 0, static_cast<float>(c)};
    cv.W = static_cast<float>(cv.img.w);
    cv.H = static_cast<float>(cv.img.h);
    return cv;
}

// A face drawn by hand for when the emoji font is missing: the picture still fills its box.
void faceFallback(Paint& p, float cx, float cy, float r, Color fur) {
    // The ears are painted before the face, which covers their lower halves. Everything is a
    // fraction of r, and the ears reach about 1.02 r above the centre, the drawing's farthest
    // point upwards.
    plush(p, cx - r * 0.62f, cy - r * 0.72f, r * 0.3f, r * 0.3f, fur, 91);
    plush(p, cx + r * 0.62f, cy - r * 0.72f, r * 0.3f, r * 0.3f, fur, 92);
    plush(p, cx, cy, r, r * 0.9f, fur, 93);
    eye(p, cx - r * 0.35f, cy - r * 0.05f, r * 0.12f);
    eye(p, cx + r * 0.35f, cy - r * 0.05f, r * 0.12f);
    blush(p, cx - r * 0.55f, cy + r * 0.25f, r * 0.16f);
    blush(p, cx + r * 0.55f, cy + r * 0.25f, r * 0.16f);
    p.ellipse(cx, cy + r * 0.18f, r * 0.08f, r * 0.06f, rgb(90, 60, 60));
}

// The emoji may fill the whole square, while the substitute gets 45% of it as its radius: for a
// size of 200 that is 90, which leaves 10 pixels on either side for the fuzzy edge and the ears.
void head(Paint& p, const std::string& glyph, float cx, float cy, float size, Color fur, bool mirror = false) {
    if (!drawEmoji(p, glyph, cx, cy, size, size, mirror)) faceFallback(p, cx, cy, size * 0.45f, fur);
}

// Emoji creatures whose glyph is a whole animal: drawn large to fill the footprint.
Image wholeEmoji(int id, const std::string& glyph, Color fur) {
    // The creatures that come here have square footprints, so a roughly square glyph fills its
    // picture with little stretching. On a long footprint the stretch limit would leave it small,
    // with empty ends.
    Canvas cv = canvas(id);
    Paint p(cv.img);
    groundShadow(p, cv.W / 2, cv.H * 0.9f, cv.W * 0.4f, cv.H * 0.07f);
    if (!drawEmoji(p, glyph, cv.W / 2, cv.H / 2, cv.W * 0.97f, cv.H * 0.97f))
        faceFallback(p, cv.W / 2, cv.H / 2, std::min(cv.W, cv.H) * 0.44f, fur);
    return cv.img;
}

// Four-legged plush body lying along the width, head on the left.
Image quadruped(int id, const std::string& glyph, Color fur, Color legs, Color tailTip, float headFrac, bool longTail) {
    Canvas cv = canvas(id);
    Paint p(cv.img);
    float W = cv.W, H = cv.H;
    groundShadow(p, W * 0.55f, H * 0.9f, W * 0.42f, H * 0.07f);
    // The head is sized from the height and the body starts under it. For id 14, where W is 1.5 H
    // and headFrac 0.78, the head covers about 0.02 H to 0.80 H and the body 0.39 H to 1.45 H, so
    // the two overlap well and no neck is needed.
    float hs = H * headFrac;
    float bodyL = hs * 0.35f, bodyR = W * 0.94f;
    float bcx = (bodyL + bodyR) / 2 + hs * 0.1f, brx = (bodyR - bodyL) / 2 - hs * 0.05f, bry = H * 0.27f;
    float bcy = H * 0.56f;
    // Tail curling up at the back.
    if (longTail) {
        // The tail's line is painted first, so that the body hides where it begins; its puff lands
        // on the free end.
        p.line(bcx + brx * 0.85f, bcy - bry * 0.2f, W * 0.97f, H * 0.22f, H * 0.05f, Paint::tone(fur, 0.9f));
        plush(p, W * 0.955f, H * 0.2f, H * 0.07f, H * 0.07f, tailTip, id * 5 + 1);
    } else {
        plush(p, bcx + brx * 0.98f, bcy - bry * 0.35f, H * 0.08f, H * 0.07f, tailTip, id * 5 + 1);
    }
    // The legs stand at -0.70, -0.23, 0.24 and 0.71 of the body's half length, nearly even about
    // its centre. The body painted next covers their tops.
    for (int i = 0; i < 4; ++i) {
        float lx = bcx - brx * 0.7f + i * brx * 0.47f;
        plush(p, lx, H * 0.82f, H * 0.085f, H * 0.12f, legs, id * 5 + 2 + i);
    }
    plush(p, bcx, bcy, brx, bry, fur, id * 5 + 9, 3.5f);
    head(p, glyph, hs * 0.52f, H * 0.44f, hs, fur);
    return cv.img;
}

Image panda() {
    Canvas cv = canvas(2);
    Paint p(cv.img);
    float W = cv.W, H = cv.H;
    groundShadow(p, W * 0.55f, H * 0.88f, W * 0.42f, H * 0.08f);
    Color white = rgb(250, 248, 244), black = rgb(60, 56, 64);
    plush(p, W * 0.92f, H * 0.5f, H * 0.09f, H * 0.09f, white, 21);
    for (int i = 0; i < 4; ++i) plush(p, W * (0.38f + i * 0.16f), H * 0.8f, H * 0.1f, H * 0.13f, black, 22 + i);
    plush(p, W * 0.6f, H * 0.55f, W * 0.33f, H * 0.3f, white, 26, 3.5f);
    // Has to follow the white body, which would otherwise hide it, and precede the head, which
    // overlaps its front.
    plush(p, W * 0.44f, H * 0.52f, W * 0.07f, H * 0.29f, black, 27);  // the shoulder band
    head(p, "🐼", W * 0.24f, H * 0.46f, H * 0.9f, white);
    return cv.img;
}

// Painted without a glyph, so it looks the same with or without the emoji font. The picture is
// twice as high as wide, so the eyes take their radius from W alone to stay round, and flat parts
// use a small share of H.
Image penguin() {
    Canvas cv = canvas(3);
    Paint p(cv.img);
    float W = cv.W, H = cv.H;
    groundShadow(p, W / 2, H * 0.95f, W * 0.38f, H * 0.035f);
    Color navy = rgb(56, 66, 96), belly = rgb(252, 250, 244), beak = rgb(255, 170, 70);
    plush(p, W * 0.36f, H * 0.94f, W * 0.16f, H * 0.03f, beak, 31);
    plush(p, W * 0.64f, H * 0.94f, W * 0.16f, H * 0.03f, beak, 32);
    // The wings lean by opposite angles and go under the body, so only their outer parts show.
    plush(p, W * 0.1f, H * 0.58f, W * 0.1f, H * 0.17f, navy, 33, 2, 18);
    plush(p, W * 0.9f, H * 0.58f, W * 0.1f, H * 0.17f, navy, 34, 2, -18);
    plush(p, W / 2, H * 0.53f, W * 0.44f, H * 0.43f, navy, 35, 3);
    plush(p, W / 2, H * 0.62f, W * 0.32f, H * 0.31f, belly, 36, 2.5f);
    plush(p, W * 0.36f, H * 0.3f, W * 0.17f, H * 0.11f, belly, 37, 2);
    plush(p, W * 0.64f, H * 0.3f, W * 0.17f, H * 0.11f, belly, 38, 2);
    eye(p, W * 0.36f, H * 0.29f, W * 0.065f);
    eye(p, W * 0.64f, H * 0.29f, W * 0.065f);
    p.polygon({{W * 0.42f, H * 0.345f}, {W * 0.58f, H * 0.345f}, {W * 0.5f, H * 0.4f}}, beak);
    blush(p, W * 0.24f, H * 0.37f, W * 0.07f);
    blush(p, W * 0.76f, H * 0.37f, W * 0.07f);
    return cv.img;
}

Image dragon() {
    Canvas cv = canvas(4);
    Paint p(cv.img);
    float W = cv.W, H = cv.H;
    groundShadow(p, W * 0.55f, H * 0.9f, W * 0.44f, H * 0.07f);
    Color green = rgb(120, 204, 120), belly = rgb(250, 236, 170), spike = rgb(255, 160, 90);
    // t runs from the tail at the right, x = 0.97 W, to 0.25 W under the head, while the radius
    // grows from 0.09 H to 0.26 H. The spikes, legs and belly scales all reuse these two
    // functions, so a change to the curve moves them along with it.
    auto at = [=](float t) { return Vec2{W * (0.97f - 0.72f * t), H * (0.56f + 0.13f * std::sin(t * kPi * 2.2f))}; };
    auto rad = [=](float t) { return H * (0.09f + 0.17f * t); };
    // Painted before the body. Each base lies 0.7 of the radius above the centre line and is
    // covered by the tube, while the tip at 1.45 stands clear.
    for (int i = 0; i < 9; ++i) {  // spikes along the back
        float t = 0.1f + i * 0.1f;
        Vec2 c = at(t);
        float r = rad(t);
        p.polygon({{c.x - r * 0.45f, c.y - r * 0.7f}, {c.x + r * 0.45f, c.y - r * 0.7f}, {c.x, c.y - r * 1.45f}}, spike);
    }
    tube(
        p, 22, at, rad, [=](float t) { return Paint::mix(green, Paint::tone(green, 1.1f), t); }, 40);
    for (int i = 0; i < 5; ++i) {  // little legs
        Vec2 c = at(0.2f + i * 0.15f);
        plush(p, c.x, c.y + rad(0.2f + i * 0.15f) * 0.9f, H * 0.07f, H * 0.09f, Paint::tone(green, 0.85f), 60 + i);
    }
    // These come after the legs, so the belly overlaps where the legs join the body.
    for (int i = 0; i < 12; ++i) {  // creamy belly scales
        Vec2 c = at(0.12f + i * 0.07f);
        plush(p, c.x, c.y + rad(0.12f + i * 0.07f) * 0.45f, rad(0.12f + i * 0.07f) * 0.5f,
              rad(0.12f + i * 0.07f) * 0.35f, belly, 70 + i, 1.5f);
    }
    // The last argument mirrors the glyph. The box is wider than it is high, which is why this
    // calls drawEmoji itself instead of head, which takes a square.
    if (!drawEmoji(p, "🐲", H * 0.5f, H * 0.44f, H * 0.95f, H * 0.88f, true))
        faceFallback(p, H * 0.5f, H * 0.45f, H * 0.4f, green);
    return cv.img;
}

// The picture is three times as high as wide, so 0.1 H is as long as 0.3 W; that is why heights
// use much smaller fractions than widths. The ears and eye patches take their place from the
// order: ears under the head, patches over it and under the eyes.
Image meerkat() {
    Canvas cv = canvas(5);
    Paint p(cv.img);
    float W = cv.W, H = cv.H;
    groundShadow(p, W / 2, H * 0.96f, W * 0.42f, H * 0.025f);
    Color fur = rgb(222, 184, 134), pale = rgb(246, 226, 196), dark = rgb(110, 80, 60);
    p.line(W * 0.72f, H * 0.8f, W * 0.93f, H * 0.96f, W * 0.12f, Paint::tone(fur, 0.85f));  // tail on the ground
    plush(p, W * 0.32f, H * 0.95f, W * 0.17f, H * 0.025f, Paint::tone(fur, 0.9f), 51);
    plush(p, W * 0.66f, H * 0.95f, W * 0.17f, H * 0.025f, Paint::tone(fur, 0.9f), 52);
    plush(p, W / 2, H * 0.64f, W * 0.4f, H * 0.3f, fur, 53, 3);
    plush(p, W / 2, H * 0.67f, W * 0.25f, H * 0.24f, pale, 54, 2.5f);
    plush(p, W * 0.36f, H * 0.45f, W * 0.1f, H * 0.06f, fur, 55, 2, 30);  // paws held up
    plush(p, W * 0.64f, H * 0.45f, W * 0.1f, H * 0.06f, fur, 56, 2, -30);
    plush(p, W / 2, H * 0.32f, W * 0.2f, H * 0.08f, fur, 57, 2);  // neck
    plush(p, W * 0.2f, H * 0.1f, W * 0.1f, W * 0.1f, dark, 58, 2);
    plush(p, W * 0.8f, H * 0.1f, W * 0.1f, W * 0.1f, dark, 59, 2);
    plush(p, W / 2, H * 0.17f, W * 0.42f, H * 0.12f, fur, 60, 3);
    p.ellipse(W * 0.33f, H * 0.16f, W * 0.12f, H * 0.035f, dark, 2, 15);
    p.ellipse(W * 0.67f, H * 0.16f, W * 0.12f, H * 0.035f, dark, 2, -15);
    eye(p, W * 0.33f, H * 0.16f, W * 0.065f);
    eye(p, W * 0.67f, H * 0.16f, W * 0.065f);
    plush(p, W / 2, H * 0.225f, W * 0.13f, H * 0.035f, pale, 61, 1.5f);
    p.ellipse(W / 2, H * 0.21f, W * 0.06f, H * 0.014f, rgb(60, 40, 40));
    blush(p, W * 0.22f, H * 0.21f, W * 0.07f);
    blush(p, W * 0.78f, H * 0.21f, W * 0.07f);
    return cv.img;
}

Image ostrich() {
    Canvas cv = canvas(11);
    Paint p(cv.img);
    float W = cv.W, H = cv.H;
    groundShadow(p, W / 2, H * 0.95f, W * 0.42f, H * 0.03f);
    Color black = rgb(70, 62, 70), pink = rgb(250, 184, 168), white = rgb(252, 250, 246);
    p.line(W * 0.4f, H * 0.62f, W * 0.36f, H * 0.93f, W * 0.05f, pink);
    p.line(W * 0.6f, H * 0.62f, W * 0.64f, H * 0.93f, W * 0.05f, pink);
    plush(p, W * 0.33f, H * 0.94f, W * 0.08f, H * 0.02f, pink, 71);
    plush(p, W * 0.68f, H * 0.94f, W * 0.08f, H * 0.02f, pink, 72);
    plush(p, W * 0.13f, H * 0.44f, W * 0.12f, H * 0.08f, white, 73, 4);  // tail plume
    plush(p, W * 0.5f, H * 0.52f, W * 0.44f, H * 0.15f, black, 74, 5);
    plush(p, W * 0.7f, H * 0.5f, W * 0.14f, H * 0.08f, white, 75, 3);  // wing tip
    // Starts at 0.42 H, inside the body, whose top is at 0.37 H, so the joint doesn't show. The
    // head is painted over its upper end.
    p.line(W * 0.7f, H * 0.42f, W * 0.6f, H * 0.14f, W * 0.1f, pink);  // the long neck
    plush(p, W * 0.6f, H * 0.1f, W * 0.18f, H * 0.08f, pink, 76, 2);
    eye(p, W * 0.66f, H * 0.085f, W * 0.06f);
    p.polygon({{W * 0.76f, H * 0.09f}, {W * 0.97f, H * 0.12f}, {W * 0.76f, H * 0.145f}}, rgb(240, 150, 100));
    blush(p, W * 0.56f, H * 0.125f, W * 0.05f);
    // The W * 0.03 is the tuft's own upright radius, so its top stays at 0.02 H whatever the
    // picture's shape.
    plush(p, W * 0.56f, H * 0.02f + W * 0.03f, W * 0.05f, W * 0.03f, rgb(90, 80, 90), 77, 2);  // tuft
    return cv.img;
}

Image peacock() {
    Canvas cv = canvas(12);
    Paint p(cv.img);
    float W = cv.W, H = cv.H;
    groundShadow(p, W / 2, H * 0.93f, W * 0.3f, H * 0.05f);
    float fx = W / 2, fy = H * 0.9f;
    // The open fan: two rows of feathers from the bird outwards, eye spots at their tips.
    for (int row = 0; row < 2; ++row) {
        // The outer row is painted first, and the shorter inner one then covers its shafts.
        int n = row == 0 ? 13 : 9;
        float len = row == 0 ? H * 0.74f : H * 0.5f;
        for (int i = 0; i < n; ++i) {
            // y grows downwards, so angles between pi and 2 pi point up. The fan opens from 1.02
            // pi to 1.98 pi, just above level on both sides; dividing by n - 1 makes the last
            // feather reach that end. In the outer row i = 6 stands straight up.
            float a = kPi * (1.02f + 0.96f * i / (n - 1));
            // With W = 1.5 H the sideways reach is 0.84 of len. For the outer row that is about
            // 0.62 H, and 0.73 H with the feather's tip, just inside the half width of 0.75 H.
            float ex = fx + std::cos(a) * len * (W / H) * 0.56f, ey = fy + std::sin(a) * len;
            p.line(fx, fy, ex, ey, W * 0.07f, Paint::tone(rgb(70, 170, 140), row ? 1.1f : 0.95f), 1.5f);
            // row * 20 keeps the two rows' seeds apart, 80 to 92 and 100 to 108. The angle is
            // converted because plush takes degrees.
            plush(p, ex, ey, H * 0.1f, H * 0.11f, rgb(80, 190, 150), 80 + i + row * 20, 2, a * 180 / kPi);
            p.circle(ex, ey, H * 0.065f, rgb(250, 210, 90));
            p.circle(ex, ey, H * 0.04f, rgb(60, 110, 200));
        }
    }
    if (!drawEmoji(p, "🦚", fx, H * 0.64f, H * 0.58f, H * 0.58f))
        faceFallback(p, fx, H * 0.66f, H * 0.24f, rgb(80, 150, 220));
    return cv.img;
}

Image snake() {
    Canvas cv = canvas(13);
    Paint p(cv.img);
    float W = cv.W, H = cv.H;
    groundShadow(p, W / 2, H * 0.93f, W * 0.44f, H * 0.04f);
    Color green = rgb(140, 210, 110), spot = rgb(250, 220, 110);
    // A coil at the bottom rising into an S up to the head.
    auto at = [=](float t) {
        // The first half of t winds 1.2 turns round a flat ellipse near the ground; the second
        // half climbs from 0.72 H to 0.22 H with a sway that narrows towards the head.
        if (t < 0.5f) {
            float a = t / 0.5f * kPi * 2.4f;
            return Vec2{W / 2 + std::cos(a) * W * 0.32f, H * 0.8f + std::sin(a) * H * 0.1f};
        }
        float u = (t - 0.5f) / 0.5f;
        return Vec2{W / 2 + std::sin(u * kPi * 1.5f) * W * 0.2f * (1 - u * 0.4f), H * (0.72f - 0.5f * u)};
    };
    // The body thickens from 0.08 W to 0.14 W over the coil and keeps that width from there up.
    auto rad = [=](float t) { return W * (0.08f + 0.06f * std::min(1.0f, t * 2)); };
    // The colour function recovers the disc number from t, so the 32 in it must match the number
    // of steps; each fourth disc is then a yellow band.
    tube(
        p, 32, at, rad,
        [=](float t) { return static_cast<int>(t * 32) % 4 == 0 ? spot : Paint::tone(green, 0.95f + 0.1f * t); }, 120);
    // The head takes its x from the end of the path, 0.38 W, so it follows if the sway is changed.
    // Its height is set separately.
    float hx = at(1).x, hy = H * 0.14f;
    // Painted before the head, which covers the tongue's upper half.
    p.line(hx, hy + H * 0.06f, hx, hy + H * 0.1f, W * 0.02f, rgb(240, 90, 110));  // tongue
    plush(p, hx, hy, W * 0.2f, H * 0.08f, green, 170, 2);
    eye(p, hx - W * 0.08f, hy - H * 0.01f, W * 0.045f);
    eye(p, hx + W * 0.08f, hy - H * 0.01f, W * 0.045f);
    blush(p, hx - W * 0.13f, hy + H * 0.03f, W * 0.04f);
    blush(p, hx + W * 0.13f, hy + H * 0.03f, W * 0.04f);
    return cv.img;
}

Image oarfish() {
    Canvas cv = canvas(15);
    Paint p(cv.img);
    float W = cv.W, H = cv.H;
    Color silver = rgb(214, 226, 240), red = rgb(240, 90, 100);
    auto at = [=](float t) { return Vec2{W * (0.97f - 0.8f * t), H * (0.56f + 0.1f * std::sin(t * kPi * 3))}; };
    auto rad = [=](float t) { return H * (0.1f + 0.16f * t); };
    // The red crest runs along the whole back, and streamers flow back from the head.
    for (int i = 0; i <= 40; ++i) {
        float t = i / 40.0f;
        Vec2 c = at(t);
        float r = rad(t);
        p.line(c.x, c.y - r * 0.5f, c.x + W * 0.01f, c.y - r - H * 0.16f, W * 0.008f, red, 1.2f);
    }
    for (int k = 0; k < 3; ++k)
        p.line(W * 0.15f, H * 0.36f, W * (0.3f + k * 0.06f), H * (0.04f + k * 0.03f), W * 0.012f, red, 1.2f);
    tube(
        p, 44, at, rad, [=](float t) { return Paint::tone(silver, 0.92f + 0.12f * t); }, 200, 1.2f);
    for (int i = 0; i < 10; ++i) {  // faint blue stripes
        Vec2 c = at(0.1f + i * 0.08f);
        p.line(c.x, c.y - rad(0.1f + i * 0.08f) * 0.6f, c.x, c.y + rad(0.1f + i * 0.08f) * 0.3f, W * 0.006f,
               rgb(150, 170, 210, 150));
    }
    // This puff covers the front end of the tube, which stops at 0.17 W, so the body needs no
    // shaping there.
    plush(p, W * 0.1f, H * 0.5f, H * 0.34f, H * 0.3f, silver, 250, 1.5f);
    eye(p, W * 0.07f, H * 0.45f, H * 0.1f);
    blush(p, W * 0.1f, H * 0.62f, H * 0.08f);
    p.line(W * 0.02f, H * 0.63f, W * 0.06f, H * 0.66f, H * 0.03f, rgb(120, 110, 140));
    return cv.img;
}

Image seahorse() {
    Canvas cv = canvas(16);
    Paint p(cv.img);
    float W = cv.W, H = cv.H;
    Color orange = rgb(255, 176, 96), belly = rgb(255, 226, 150);
    // Body from the curled tail (t = 0) up to the neck (t = 1).
    auto at = [=](float t) {
        // The tail is a spiral: as u goes from 0 to 1 the angle turns back from 2.1 pi to 0.2 pi
        // while the distance grows from 0.10 W to 0.18 W. The rest climbs from 0.78 H to 0.28 H
        // and bows to the left by up to 0.18 W.
        if (t < 0.35f) {
            float u = t / 0.35f;
            float a = kPi * (0.2f + 1.9f * (1 - u));
            float r = W * (0.1f + 0.08f * u);
            return Vec2{W * 0.52f + std::cos(a) * r, H * 0.82f + std::sin(a) * r};
        }
        float u = (t - 0.35f) / 0.65f;
        return Vec2{W * (0.62f - 0.18f * std::sin(u * kPi)), H * (0.78f - 0.5f * u)};
    };
    // The radius starts at 0.05 W on the tail's tip, peaks at 0.21 W about two thirds of the way
    // up and shrinks slightly towards the neck.
    auto rad = [=](float t) { return W * (0.05f + 0.16f * std::sin(std::min(1.0f, t * 1.2f) * kPi * 0.62f)); };
    // Dorsal fin on the back, with its ribs, tucked under the body.
    Color finC = rgb(255, 208, 150);
    p.ellipse(W * 0.2f, H * 0.5f, W * 0.17f, H * 0.085f, finC, 1.5f, -12);
    // The ribs fan out to the left from one point, 45 degrees either way. The body comes later and
    // hides that point.
    for (int i = 0; i < 6; ++i) {
        float a = kPi * (0.75f + 0.5f * i / 5);
        p.line(W * 0.32f, H * 0.5f, W * 0.32f + std::cos(a) * W * 0.28f, H * 0.5f + std::sin(a) * H * 0.075f,
               W * 0.012f, rgb(240, 160, 90, 200));
    }
    tube(
        p, 26, at, rad, [=](float t) { return Paint::tone(orange, 0.92f + 0.12f * t); }, 300);
    for (int i = 0; i < 6; ++i) {  // striped belly plates
        Vec2 c = at(0.45f + i * 0.08f);
        p.ellipse(c.x + W * 0.08f, c.y, W * 0.08f, H * 0.018f, belly, 1.5f);
    }
    // Head with the long snout pointing right, and a little crown.
    plush(p, W * 0.5f, H * 0.2f, W * 0.24f, H * 0.11f, orange, 340, 2);
    plush(p, W * 0.82f, H * 0.24f, W * 0.16f, H * 0.045f, orange, 341, 1.5f, 10);
    for (int i = 0; i < 3; ++i)
        plush(p, W * (0.4f + i * 0.1f), H * (0.1f - i * 0.01f), W * 0.05f, W * 0.05f, belly, 342 + i, 1);
    eye(p, W * 0.55f, H * 0.18f, W * 0.07f);
    blush(p, W * 0.46f, H * 0.24f, W * 0.06f);
    return cv.img;
}

Image giraffe() {
    Canvas cv = canvas(18);
    Paint p(cv.img);
    float W = cv.W, H = cv.H;
    groundShadow(p, W / 2, H * 0.95f, W * 0.45f, H * 0.03f);
    Color yellow = rgb(255, 214, 120), patch = rgb(214, 140, 70), hoof = rgb(140, 100, 80);
    for (int i = 0; i < 4; ++i) {
        // Legs at 0.14, 0.36, 0.58 and 0.80 of the width, in two alternating tones so that near
        // and far ones can be told apart. They start at 0.66 H, inside the body that is painted
        // over them.
        float lx = W * (0.14f + i * 0.22f);
        p.line(lx, H * 0.66f, lx, H * 0.92f, W * 0.09f, Paint::tone(yellow, i % 2 ? 0.95f : 1.0f));
        plush(p, lx, H * 0.935f, W * 0.06f, H * 0.02f, hoof, 400 + i);
    }
    p.line(W * 0.2f, H * 0.62f, W * 0.04f, H * 0.72f, W * 0.025f, yellow);  // tail
    plush(p, W * 0.04f, H * 0.74f, W * 0.03f, W * 0.04f, patch, 405);
    plush(p, W * 0.45f, H * 0.62f, W * 0.42f, H * 0.1f, yellow, 406, 3);
    p.line(W * 0.7f, H * 0.58f, W * 0.68f, H * 0.13f, W * 0.16f, yellow);  // the long neck
    // Centres and radii are fractions, but the radii use W both ways; on a picture higher than it
    // is wide this keeps the patches almost round. They follow the body and the neck, as they lie
    // on both.
    for (auto [x, y, r] : std::array<std::array<float, 3>, 9>{{{0.25f, 0.6f, 0.06f},
                                                               {0.42f, 0.64f, 0.07f},
                                                               {0.58f, 0.6f, 0.05f},
                                                               {0.33f, 0.67f, 0.04f},
                                                               {0.7f, 0.5f, 0.04f},
                                                               {0.66f, 0.42f, 0.035f},
                                                               {0.71f, 0.34f, 0.035f},
                                                               {0.67f, 0.27f, 0.03f},
                                                               {0.14f, 0.63f, 0.035f}}})
        plush(p, W * x, H * y, W * r, W * r * 0.85f, patch, 410 + static_cast<int>(x * 100), 1.5f);
    // Head drawn to match the neck: ossicones, ears, a pale muzzle.
    Color pale = rgb(255, 236, 190);
    // The horns come before the head, and so do the ears below, so the head covers the ends that
    // meet it.
    for (float ox : {0.6f, 0.76f}) {
        p.line(W * ox, H * 0.07f, W * ox, H * 0.025f, W * 0.035f, yellow);
        plush(p, W * ox, H * 0.022f, W * 0.035f, W * 0.035f, patch, 420 + static_cast<int>(ox * 10), 1);
    }
    plush(p, W * 0.49f, H * 0.085f, W * 0.09f, H * 0.02f, yellow, 425, 1.5f, -20);
    plush(p, W * 0.87f, H * 0.085f, W * 0.09f, H * 0.02f, yellow, 426, 1.5f, 20);
    plush(p, W * 0.68f, H * 0.11f, W * 0.19f, H * 0.06f, yellow, 427, 2);
    plush(p, W * 0.68f, H * 0.145f, W * 0.14f, H * 0.035f, pale, 428, 1.5f);
    eye(p, W * 0.61f, H * 0.1f, W * 0.04f);
    eye(p, W * 0.75f, H * 0.1f, W * 0.04f);
    p.circle(W * 0.64f, H * 0.148f, W * 0.012f, rgb(120, 80, 60));
    p.circle(W * 0.72f, H * 0.148f, W * 0.012f, rgb(120, 80, 60));
    blush(p, W * 0.55f, H * 0.125f, W * 0.04f);
    blush(p, W * 0.81f, H * 0.125f, W * 0.04f);
    return cv.img;
}

Image iguana() {
    Canvas cv = canvas(19);
    Paint p(cv.img);
    float W = cv.W, H = cv.H;
    groundShadow(p, W * 0.5f, H * 0.9f, W * 0.46f, H * 0.06f);
    Color green = rgb(130, 200, 110), crest = rgb(90, 160, 90), belly = rgb(210, 236, 150);
    // Tail sweeping right and curling up, then the body and head on the left.
    auto at = [=](float t) {
        // The tail's tip, t = 0, is near 0.89 W and 0.1 H; the squared term drops it quickly
        // towards the body at 0.6 H. The extra curl fades to 0 at t = 0.3, so the path has no jump
        // where that term stops.
        float a = kPi * (1.6f * (1 - t));
        float x = W * (0.45f + 0.42f * (1 - t)) + (t < 0.3f ? std::cos(a) * W * 0.06f * (0.3f - t) / 0.3f : 0);
        float y = H * (0.6f - 0.5f * (1 - t) * (1 - t) + 0.04f * std::sin(t * 9));
        return Vec2{x, y};
    };
    tube(
        p, 28, at, [=](float t) { return H * (0.055f + 0.12f * t); },
        [=](float t) { return static_cast<int>(t * 28) % 4 == 0 ? crest : green; }, 500);
    for (int i = 0; i < 4; ++i)
        plush(p, W * (0.2f + i * 0.1f), H * 0.83f, H * 0.08f, H * 0.11f, Paint::tone(green, 0.85f), 540 + i);
    // Covers the tube's end at 0.45 W and the tops of the legs, which join the parts into one
    // body.
    plush(p, W * 0.34f, H * 0.62f, W * 0.23f, H * 0.22f, green, 545, 3);
    plush(p, W * 0.33f, H * 0.7f, W * 0.15f, H * 0.08f, belly, 546, 2);
    for (int i = 0; i < 8; ++i) {  // spiky crest along the back
        float x = W * (0.17f + i * 0.045f), y = H * (0.46f - 0.02f * std::sin(i * 0.4f));
        p.polygon({{x - W * 0.015f, y + H * 0.02f}, {x + W * 0.015f, y + H * 0.02f}, {x, y - H * 0.08f}}, crest);
    }
    plush(p, W * 0.12f, H * 0.52f, W * 0.115f, H * 0.15f, green, 547, 2.5f);
    plush(p, W * 0.14f, H * 0.66f, W * 0.05f, H * 0.06f, rgb(255, 200, 120), 548, 1.5f);  // dewlap
    eye(p, W * 0.1f, H * 0.48f, H * 0.05f);
    blush(p, W * 0.06f, H * 0.58f, H * 0.04f);
    return cv.img;
}

Image nessie() {
    Canvas cv = canvas(20);
    Paint p(cv.img);
    float W = cv.W, H = cv.H;
    Color green = rgb(120, 196, 150), belly = rgb(210, 240, 200), water = rgb(120, 190, 240, 230);
    // The neck rises from 0.88 H to 0.16 H and thins from 0.34 W to 0.18 W. Its wide base needs no
    // finish, because the water painted last covers it.
    auto at = [=](float t) { return Vec2{W * (0.5f + 0.22f * std::sin(t * kPi * 1.6f)), H * (0.88f - 0.72f * t)}; };
    auto rad = [=](float t) { return W * (0.34f - 0.16f * t); };
    tube(
        p, 32, at, rad, [=](float t) { return Paint::tone(green, 0.95f + 0.1f * t); }, 600);
    for (int i = 0; i < 8; ++i) {
        Vec2 c = at(0.1f + i * 0.1f);
        p.ellipse(c.x + rad(0.1f + i * 0.1f) * 0.2f, c.y, rad(0.1f + i * 0.1f) * 0.5f, H * 0.008f, belly, 1.5f);
    }
    // The head, horns, eyes and cheeks take their x from the end of the neck, so they stay on it
    // if the curve changes; their heights are fixed shares of H.
    Vec2 hd = at(1);
    plush(p, hd.x, H * 0.09f, W * 0.34f, H * 0.075f, green, 650, 2);
    plush(p, hd.x - W * 0.16f, H * 0.03f + 4, W * 0.07f, W * 0.07f, Paint::tone(green, 0.85f), 651, 1.5f);
    plush(p, hd.x + W * 0.16f, H * 0.03f + 4, W * 0.07f, W * 0.07f, Paint::tone(green, 0.85f), 652, 1.5f);
    eye(p, hd.x - W * 0.13f, H * 0.085f, W * 0.075f);
    eye(p, hd.x + W * 0.13f, H * 0.085f, W * 0.075f);
    blush(p, hd.x - W * 0.22f, H * 0.11f, W * 0.07f);
    blush(p, hd.x + W * 0.22f, H * 0.11f, W * 0.07f);
    // Water round the bottom, with a light crest line.
    p.shade(0, static_cast<int>(H * 0.86f), static_cast<int>(W), static_cast<int>(H), [=](float x, float y) {
        // Two full waves across the width, between 0.875 H and 0.895 H. The shaded area starts at
        // 0.86 H, above the highest crest, so the waves are not cut off; pixels above the line are
        // returned fully transparent to leave the neck visible.
        float top = H * 0.885f + std::sin(x / W * kPi * 4) * H * 0.01f;
        if (y < top) return Color{0, 0, 0, 0};
        float foam = y < top + 4 ? 1.0f : 0.0f;
        Color c = Paint::mix(water, rgb(240, 250, 255, 240), foam);
        // From 0.96 H down the water fades to 40% of its opacity, so the picture doesn't end in a
        // hard edge.
        c.a *= 1 - Paint::smoothstep(H * 0.96f, H, y) * 0.6f;
        return c;
    });
    return cv.img;
}

// The painters without arguments pass their own id to canvas, and it must equal the case label, or
// the picture would get another creature's proportions. Ids outside 1 to 20 give an empty image.
Image creatureImg(int id) {
    switch (id) {
    case 1: return wholeEmoji(1, "🐱", rgb(255, 210, 150));
    case 2: return panda();
    case 3: return penguin();
    case 4: return dragon();
    case 5: return meerkat();
    case 6: return wholeEmoji(6, "🐿️", rgb(210, 150, 100));
    case 7: return wholeEmoji(7, "🦥", rgb(180, 150, 120));
    case 8: return wholeEmoji(8, "🦙", rgb(250, 240, 220));
    case 9: return wholeEmoji(9, "🐬", rgb(130, 190, 240));
    case 10: return wholeEmoji(10, "🐓", rgb(255, 250, 240));
    case 11: return ostrich();
    case 12: return peacock();
    case 13: return snake();
    case 14:
        return quadruped(14, "🐻‍❄️", rgb(248, 248, 252), rgb(236, 236, 242), rgb(248, 248, 252), 0.78f, false);
    case 15: return oarfish();
    case 16: return seahorse();
    case 17: return quadruped(17, "🦁", rgb(246, 196, 110), rgb(236, 180, 96), rgb(170, 100, 50), 0.84f, true);
    case 18: return giraffe();
    case 19: return iguana();
    case 20: return nessie();
    default: return Image();
    }
}

}  // namespace

// Ids outside the table give 0, which cellPx in turn passes on as 0.
int BoardArt::footprintCols(int id) { return id >= 1 && id <= 20 ? kFoot[id].cols : 0; }
int BoardArt::footprintRows(int id) { return id >= 1 && id <= 20 ? kFoot[id].rows : 0; }

// The longer side of the footprint decides: a creature four cells long gets kMaxSide / 4 pixels
// per cell, or 200 if that is less. The division rounds down, so no side exceeds kMaxSide, and the
// test for 0 keeps an unknown id from dividing by zero.
int BoardArt::cellPx(int id) {
    int longest = std::max(footprintCols(id), footprintRows(id));
    return longest > 0 ? std::min(200, kMaxSide / longest) : 0;
}

// The gap between 4 and 10 is deliberate in the numbering: looks up to 4 are cushions, 10 to 12
// are bare cells, and any other number gives an empty image.
Image BoardArt::tile(int look) {
    if (look >= 0 && look <= 4) return fluffTile(look);
    if (look >= 10 && look <= 12) return blankTile(look);
    return Image();
}

Image BoardArt::creature(int id) { return creatureImg(id); }
Image BoardArt::sparkle(bool hint) { return sparkleImg(hint); }
Image BoardArt::marker(bool found) { return markerImg(found); }
Image BoardArt::fur(int index) { return index >= 0 && index <= 5 ? furImg(index) : Image(); }
Image BoardArt::banner() { return bannerImg(); }
Image BoardArt::panel() { return panelImg(); }
Image BoardArt::button() { return buttonImg(); }
Image BoardArt::floor() { return floorImg(); }
Image BoardArt::frame() { return frameImg(); }

Image BoardArt::cellOutline() {
    const int S = 128;
    Image img(S, S);
    Paint p(img);
    // A rounded square's edge: the distance to the square's outline, less half the line's width.
    auto edge = [](float inset, float half) {
        // Takes absolute distances from the centre, so one corner serves all four. With an inset
        // of 8 and a radius of 16, h is 40: the point at x = 64, y = 8 has qy = 16 and a distance
        // of 0, exactly on the outline.
        return [inset, half](float x, float y) {
            const float c = S / 2.0f, r = 16, h = c - inset - r;
            const float qx = std::fabs(x - c) - h, qy = std::fabs(y - c) - h;
            const float out = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
            return std::fabs(out) - half;
        };
    };
    // The dark line is 14 pixels wide and the white one over it 8, which leaves 3 dark pixels on
    // each side. The outline therefore shows on pale tiles as well as on dark ones.
    p.fillSdf(
        0, 0, S, S, edge(8, 7), [](float, float) { return rgb(40, 30, 30, 110); }, 3);
    p.fillSdf(
        0, 0, S, S, edge(8, 4), [](float, float) { return rgb(255, 255, 255, 255); }, 1.2f);
    return img;
}

// The names that registerAll offers. A picture added to make has to be listed here too, and a name
// listed here without a branch in make would yield an empty image.
std::vector<std::string> BoardArt::pictureNames() {
    std::vector<std::string> names;
    for (int i : {0, 1, 2, 3, 4, 10, 11, 12}) names.push_back("mofu/" + std::to_string(i));
    for (int i = 1; i <= 20; ++i) names.push_back("neko/" + std::to_string(i));
    names.insert(names.end(), {"tap_eff/0", "tap_eff/1", "tap_res/0", "tap_res/1"});
    for (int i = 0; i <= 5; ++i) names.push_back("ke/" + std::to_string(i));
    names.insert(names.end(), {"ui/banner", "ui/panel", "ui/button", "ui/frame", "ui/cell", "bg/board"});
    return names;
}

// Only the creatures asked for are named; ids outside 1 to 20 are dropped and repeated ids are
// repeated in the result. Entries that end in a slash have no number, so make answers them with an
// empty image; they can't be passed to it like the full names.
std::vector<std::string> BoardArt::boardPictures(const std::vector<int>& creatures) {
    std::vector<std::string> names{"bg/board", "ui/frame", "mofu/", "ke/", "tap_eff/", "tap_res/", "ui/banner"};
    for (int id : creatures)
        if (id >= 1 && id <= 20) names.push_back("neko/" + std::to_string(id));
    names.insert(names.end(), {"ui/panel", "ui/button"});
    return names;
}

Image BoardArt::make(const std::string& name) {
    auto slash = name.find('/');
    if (slash == std::string::npos) return Image();
    std::string kind = name.substr(0, slash), rest = name.substr(slash + 1);
    // Stays -1 unless the rest consists of one to three digits. The length limit keeps std::stoi
    // from overflowing, and the digit test keeps it from throwing or accepting a sign. "neko/12"
    // gives 12, while "neko/" and "neko/x" give -1, which ends in an empty image.
    int n = -1;
    if (!rest.empty() && rest.size() <= 3 &&
        std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; }))
        n = std::stoi(rest);
    if (kind == "mofu") return n >= 0 ? tile(n) : Image();
    if (kind == "neko") return creature(n);
    if (kind == "tap_eff" && (n == 0 || n == 1)) return sparkle(n == 1);
    // The numbering runs opposite to tap_eff: here 0 is the found marker, while there 1 is the
    // hint.
    if (kind == "tap_res" && (n == 0 || n == 1)) return marker(n == 0);
    if (kind == "ke") return n >= 0 ? fur(n) : Image();
    if (name == "ui/banner") return banner();
    if (name == "ui/panel") return panel();
    if (name == "ui/button") return button();
    if (name == "ui/frame") return frame();
    if (name == "ui/cell") return cellOutline();
    if (name == "bg/board") return floor();
    return Image();
}

void BoardArt::registerAll() {
    // Each maker captures its own copy of the name, because the list is gone once this loop ends.
    // Painting waits until a maker is called.
    for (const std::string& n : pictureNames()) eng::Assets::addPictureLazy(n, [n] { return make(n); });
}
