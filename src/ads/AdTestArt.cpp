/*
 * Paints the pictures of three adverts and their shared controls in code, and registers them by
 * name to be painted on demand. An index from 0 to 2 picks the theme, the backdrop and the main
 * figure, so the three stay matched. Small painters for a tile, a cat, a slime, a cloud and a
 * penguin scale with the size they are given, and the larger pictures are composed from them.
 * Later shapes cover earlier ones, so the order of calls is part of each drawing. Placement and
 * noise seeds are fixed, with no random source.
 */
#include "ads/AdTestArt.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Assets.h"
#include "engine/Paint.h"

namespace {
using eng::Color;
using eng::Image;
using eng::Paint;

Color rgb(int r, int g, int b, int a = 255) { return Color::rgba(r, g, b, a); }

// The gradient runs from top to bottom in both the backdrop and the banner. The accent colours the
// buttons and the banner's upper line, and dot is used by backdrop 0 alone.
struct Theme {
    Color top, bottom, accent, dot;
};
// Our game; a slime farm; a flying penguin.
const Theme kThemes[3] = {
    {rgb(255, 226, 236), rgb(255, 246, 226), rgb(240, 110, 140), rgb(255, 255, 255, 150)},
    {rgb(170, 225, 255), rgb(170, 232, 150), rgb(70, 170, 90), rgb(255, 255, 255, 110)},
    {rgb(70, 150, 235), rgb(190, 230, 255), rgb(40, 110, 200), rgb(255, 255, 255, 160)},
};

void softShadow(Paint& p, float cx, float cy, float rx, float ry) {
    p.ellipse(cx, cy, rx, ry, Paint::withAlpha(rgb(60, 40, 60), 0.22f), 10);
}

// A fluffy tile of our own game with a cat peeking out from under it.
void fluffTile(Paint& p, float x, float y, float s, Color c, std::uint32_t seed, float hs = 0) {
    // An hs of 0 makes a square. The corner radius follows the shorter side: 300 by 140 gives 42,
    // so a low tile keeps a straight stretch on its short sides.
    const float w = s, hgt = hs > 0 ? hs : s, rad = std::min(w, hgt) * 0.3f;
    p.roundRect(x + 4, y + 8, x + w + 4, y + hgt + 8, rad, Paint::withAlpha(rgb(150, 90, 110), 0.25f), 8);
    p.fillSdf(
        x - 6, y - 6, x + w + 6, y + hgt + 6,
        [=](float px, float py) {
            // Noise between 0 and 1 shifts the edge by up to 1.5 pixels either way, which makes it
            // look fluffy. The 6 pixel margin of the filled box leaves room for that and for the
            // soft edge.
            float d = Paint::sdRoundRect(px, py, x, y, x + w, y + hgt, rad);
            return d + 3.0f * (Paint::fbm(px * 0.09f, py * 0.09f, seed, 3) - 0.5f);
        },
        [=](float px, float py) {
            // Light falls from the upper left: on a square tile the factor goes from 1.1 in that
            // corner to 0.85 in the opposite one.
            float l = 1.1f - 0.25f * ((px - x) + (py - y)) / (2 * s);
            // The noise changes about three times faster across than down, which draws it out into
            // upright strands. The shifted seed keeps the fur from following the pattern of the
            // edge.
            float fur = 0.94f + 0.1f * Paint::fbm(px * 0.35f, py * 0.12f, seed + 7, 2);
            return Paint::tone(c, l * fur);
        },
        1.5f);
}

// The ears come first so that the head's circle hides their lower ends. They reach 1.15 r above
// the centre, which a caller must leave free.
void catFace(Paint& p, float cx, float cy, float r, Color body) {
    p.polygon({{cx - r * 0.95f, cy - r * 0.2f}, {cx - r * 0.7f, cy - r * 1.15f}, {cx - r * 0.2f, cy - r * 0.75f}}, body);
    p.polygon({{cx + r * 0.95f, cy - r * 0.2f}, {cx + r * 0.7f, cy - r * 1.15f}, {cx + r * 0.2f, cy - r * 0.75f}}, body);
    p.polygon({{cx - r * 0.78f, cy - r * 0.45f}, {cx - r * 0.68f, cy - r * 0.92f}, {cx - r * 0.38f, cy - r * 0.7f}},
              rgb(255, 170, 170));
    p.polygon({{cx + r * 0.78f, cy - r * 0.45f}, {cx + r * 0.68f, cy - r * 0.92f}, {cx + r * 0.38f, cy - r * 0.7f}},
              rgb(255, 170, 170));
    p.circle(cx, cy, r, body, 1.5f);
    Color eye = rgb(60, 45, 50);
    p.circle(cx - r * 0.38f, cy - r * 0.05f, r * 0.13f, eye, 1.2f);
    p.circle(cx + r * 0.38f, cy - r * 0.05f, r * 0.13f, eye, 1.2f);
    // Both glints sit 0.04 r to the right of their pupils, not mirrored, so the eyes seem lit from
    // one side.
    p.circle(cx - r * 0.34f, cy - r * 0.11f, r * 0.05f, rgb(255, 255, 255), 1);
    p.circle(cx + r * 0.42f, cy - r * 0.11f, r * 0.05f, rgb(255, 255, 255), 1);
    p.circle(cx - r * 0.62f, cy + r * 0.28f, r * 0.16f, Paint::withAlpha(rgb(255, 130, 150), 0.5f), 5);
    p.circle(cx + r * 0.62f, cy + r * 0.28f, r * 0.16f, Paint::withAlpha(rgb(255, 130, 150), 0.5f), 5);
    p.circle(cx, cy + r * 0.18f, r * 0.07f, rgb(200, 110, 110), 1.2f);
}

void slime(Paint& p, float cx, float cy, float r, Color c) {
    softShadow(p, cx, cy + r * 0.9f, r * 1.05f, r * 0.2f);
    // A soft blob: a wide body melted into a small round top.
    auto sd = [=](float x, float y) {
        float body = Paint::sdEllipse(x, y, cx, cy + r * 0.2f, r * 1.1f, r * 0.72f);
        float top = Paint::sdCircle(x, y, cx + r * 0.05f, cy - r * 0.45f, r * 0.48f);
        // A smooth minimum of the two distances. Where they differ by k or more, h is 0 or 1 and
        // the nearer shape counts alone. Where they are equal, h is 0.5 and the result is k / 4
        // lower, which fills the crease: for r = 92, k is 41.4 and the outline gains about 10
        // pixels there.
        float k = r * 0.45f, h = std::clamp(0.5f + 0.5f * (top - body) / k, 0.0f, 1.0f);
        return top * (1 - h) + body * h - k * h * (1 - h);
    };
    // The box is wider than the two shapes, which reach 1.1 r sideways and about 0.93 r up and
    // down, to hold the swelling of the blend and the soft edge.
    p.fillSdf(
        cx - r * 1.3f, cy - r * 1.2f, cx + r * 1.3f, cy + r * 1.1f, sd,
        [=](float x, float y) { return Paint::tone(c, 1.15f - 0.3f * ((x - cx) + (y - cy)) / (2 * r)); }, 1.5f);
    p.ellipse(cx - r * 0.4f, cy - r * 0.35f, r * 0.22f, r * 0.12f, Paint::withAlpha(rgb(255, 255, 255), 0.7f), 3, -30);
    Color eye = rgb(40, 60, 50);
    p.ellipse(cx - r * 0.32f, cy + r * 0.12f, r * 0.09f, r * 0.14f, eye, 1.2f);
    p.ellipse(cx + r * 0.32f, cy + r * 0.12f, r * 0.09f, r * 0.14f, eye, 1.2f);
    p.line(cx - r * 0.15f, cy + r * 0.38f, cx, cy + r * 0.46f, r * 0.05f, eye);
    p.line(cx + r * 0.15f, cy + r * 0.38f, cx, cy + r * 0.46f, r * 0.05f, eye);
    p.circle(cx - r * 0.62f, cy + r * 0.35f, r * 0.13f, Paint::withAlpha(rgb(255, 130, 150), 0.45f), 4);
    p.circle(cx + r * 0.62f, cy + r * 0.35f, r * 0.13f, Paint::withAlpha(rgb(255, 130, 150), 0.45f), 4);
}

void cloud(Paint& p, float cx, float cy, float s, float alpha) {
    Color w = Paint::withAlpha(rgb(255, 255, 255), alpha);
    p.circle(cx - s * 0.9f, cy + s * 0.15f, s * 0.55f, w, 3);
    p.circle(cx, cy - s * 0.2f, s * 0.8f, w, 3);
    p.circle(cx + s * 0.9f, cy + s * 0.1f, s * 0.6f, w, 3);
    // The bar fills the gaps under the puffs. Its lower edge, 0.7 s below the centre, is level
    // with the bottoms of the two outer circles, which gives the cloud a flat base.
    p.roundRect(cx - s * 1.4f, cy + s * 0.05f, cx + s * 1.45f, cy + s * 0.7f, s * 0.32f, w, 3);
}

void penguin(Paint& p, float cx, float cy, float r) {
    Color navy = rgb(45, 60, 100);
    // Wings spread in flight.
    p.ellipse(cx - r * 1.0f, cy - r * 0.1f, r * 0.55f, r * 0.2f, navy, 1.5f, -28);
    p.ellipse(cx + r * 1.0f, cy - r * 0.1f, r * 0.55f, r * 0.2f, navy, 1.5f, 28);
    // The body covers the inner ends of the wings, which start 0.45 r from the centre while the
    // body is 0.78 r wide on either side.
    p.ellipse(cx, cy, r * 0.78f, r, navy, 1.5f);
    p.ellipse(cx, cy + r * 0.18f, r * 0.56f, r * 0.74f, rgb(255, 255, 255), 1.5f);
    p.circle(cx - r * 0.25f, cy - r * 0.38f, r * 0.11f, rgb(30, 30, 40), 1.2f);
    p.circle(cx + r * 0.25f, cy - r * 0.38f, r * 0.11f, rgb(30, 30, 40), 1.2f);
    p.circle(cx - r * 0.22f, cy - r * 0.42f, r * 0.04f, rgb(255, 255, 255), 1);
    p.circle(cx + r * 0.28f, cy - r * 0.42f, r * 0.04f, rgb(255, 255, 255), 1);
    p.polygon({{cx - r * 0.16f, cy - r * 0.22f}, {cx + r * 0.16f, cy - r * 0.22f}, {cx, cy - r * 0.02f}},
              rgb(255, 180, 60));
    p.circle(cx - r * 0.45f, cy - r * 0.12f, r * 0.1f, Paint::withAlpha(rgb(255, 140, 160), 0.55f), 4);
    p.circle(cx + r * 0.45f, cy - r * 0.12f, r * 0.1f, Paint::withAlpha(rgb(255, 140, 160), 0.55f), 4);
    p.ellipse(cx - r * 0.3f, cy + r * 1.0f, r * 0.2f, r * 0.1f, rgb(255, 180, 60), 1.5f);
    p.ellipse(cx + r * 0.3f, cy + r * 1.0f, r * 0.2f, r * 0.1f, rgb(255, 180, 60), 1.5f);
    // A scarf streaming behind.
    p.roundRect(cx - r * 0.6f, cy - r * 0.08f, cx + r * 0.6f, cy + r * 0.1f, r * 0.08f, rgb(240, 80, 90), 1.5f);
    // The tail starts inside the band, at 0.45 r, so no gap shows where they join.
    p.line(cx + r * 0.45f, cy + r * 0.05f, cx + r * 1.1f, cy + r * 0.4f, r * 0.14f, rgb(240, 80, 90));
}

// Here c must be 0, 1 or 2: it indexes kThemes unchecked.
Image backdrop(int c) {
    const Theme& t = kThemes[c];
    Image img(540, 960);
    Paint p(img);
    p.verticalGradient(t.top, t.bottom);
    if (c == 0) {
        // Odd rows are shifted by 27, half the spacing, which staggers the dots. Both loops run
        // past the 540 by 960 canvas, so the pattern reaches its right and lower edges.
        for (int j = 0; j * 54 < 1000; ++j)
            for (int i = 0; i * 54 < 600; ++i) p.circle(i * 54 + (j % 2) * 27.0f, j * 54.0f, 8, t.dot, 3);
        // A floor of fluffy tiles along the bottom.
        const Color tiles[3] = {rgb(255, 200, 214), rgb(214, 236, 255), rgb(255, 240, 200)};
        // Tiles 96 wide at steps of 100 leave gaps of 4, and the first and last are cut by the
        // canvas edges. A seed per tile varies the fluff.
        for (int k = 0; k < 6; ++k) fluffTile(p, -20 + k * 100.0f, 840 + (k % 2) * 14.0f, 96, tiles[k % 3], 20 + k);
    } else if (c == 1) {
        cloud(p, 110, 120, 50, 0.9f);
        cloud(p, 420, 200, 38, 0.8f);
        // Rolling hills.
        p.fillSdf(
            0, 560, 540, 960, [](float x, float y) { return 640 + 40 * std::sin(x / 90.0f) - y; },
            [](float, float) { return rgb(140, 214, 120); }, 2);
        // The function is negative, and so filled, below the curve, whose edge swings between y =
        // 700 and 760. This nearer hill is painted second to cover the foot of the farther one.
        p.fillSdf(
            0, 640, 540, 960, [](float x, float y) { return 730 + 30 * std::sin(x / 70.0f + 2) - y; },
            [](float, float) { return rgb(110, 190, 100); }, 2);
        for (int k = 0; k < 14; ++k) {
            // The remainder scatters the flowers in height the same way at each painting: k = 1,
            // 2, 3 give y = 837, 874, 821.
            float x = 20 + k * 38.0f, y = 800 + (k * 37 % 90);
            p.circle(x, y, 7, rgb(255, 250, 250), 1.5f);
            p.circle(x, y, 3, rgb(255, 210, 90), 1.2f);
        }
        // A fence.
        for (int k = 0; k < 10; ++k) p.roundRect(10 + k * 56.0f, 600, 24 + k * 56.0f, 680, 4, rgb(220, 180, 130), 1.5f);
        p.roundRect(0, 618, 540, 630, 4, rgb(210, 165, 115), 1.5f);
    } else {
        for (int k = 0; k < 40; ++k) {
            // Multiplying and taking the remainder spreads the stars without a random source: k =
            // 5 lands at (115, 345). The 520 keeps their centres in the upper part of the sky.
            float x = static_cast<float>((k * 131) % 540), y = static_cast<float>((k * 277) % 520);
            p.star(x, y, 5 + k % 3, 2, 4, 0, Paint::withAlpha(rgb(255, 255, 230), 0.7f));
        }
        cloud(p, 90, 700, 60, 0.95f);
        cloud(p, 440, 610, 70, 0.9f);
        cloud(p, 300, 880, 90, 1.0f);
        // An ice floe far below.
        p.ellipse(120, 930, 160, 30, rgb(235, 250, 255), 2);
    }
    return img;
}

// No background is painted, since the figure is laid over other art, as bannerStrip does with its
// icon.
Image hero(int c) {
    Image img(400, 400);
    Paint p(img);
    if (c == 0) {
        softShadow(p, 200, 372, 150, 20);
        // The face has to come before the tile. Its cheeks end near y = 213 and the tile starts at
        // 222, so the chin is hidden and the features stay clear.
        catFace(p, 200, 175, 86, rgb(255, 214, 170));
        // The fluffy tile half lifted over the cat.
        fluffTile(p, 50, 222, 300, rgb(255, 196, 212), 5, 140);
        p.star(320, 70, 26, 10, 4, 0, rgb(255, 220, 90));
        p.star(70, 110, 18, 7, 4, 0, rgb(255, 235, 140));
        p.star(350, 190, 12, 5, 4, 0, rgb(255, 255, 255));
    } else if (c == 1) {
        slime(p, 90, 290, 62, rgb(120, 210, 255));
        slime(p, 312, 285, 70, rgb(255, 150, 190));
        // The big slime is painted last to stand in front of the two smaller ones.
        slime(p, 200, 180, 92, rgb(140, 230, 120));
        p.star(60, 90, 16, 6, 4, 0, rgb(255, 255, 255));
        p.star(350, 110, 20, 8, 4, 0, rgb(255, 240, 150));
    } else {
        for (int k = 0; k < 4; ++k)
            p.line(40 + k * 14.0f, 230 + k * 30.0f, 130 + k * 10.0f, 230 + k * 30.0f, 8,
                   Paint::withAlpha(rgb(255, 255, 255), 0.7f));
        penguin(p, 215, 190, 115);
        p.star(340, 70, 22, 9, 5, 10, rgb(255, 220, 80));
    }
    return img;
}

// A glossy pill button.
Image pill(int w, int h, Color base) {
    Image img(w, h);
    Paint p(img);
    // The face runs from y = 4 to h - 8, so this is half its height and the ends are full half
    // circles: h = 120 gives a face 108 high and r = 54. The darker copy 6 pixels lower shows as
    // the button's thick edge.
    float r = h * 0.5f - 6;
    p.roundRect(6, 10, w - 6, h - 2, r, Paint::withAlpha(Paint::tone(base, 0.6f), 0.9f), 2);
    p.roundRect(6, 4, w - 6, h - 8, r, base, 1.5f);
    p.roundRect(18, 10, w - 18, h * 0.45f, r * 0.7f, Paint::withAlpha(rgb(255, 255, 255), 0.35f), 4);
    return img;
}

Image closeButton() {
    Image img(96, 96);
    Paint p(img);
    p.circle(48, 51, 42, Paint::withAlpha(rgb(0, 0, 0), 0.3f), 4);
    p.circle(48, 48, 40, rgb(40, 40, 48, 230), 1.5f);
    p.ring(48, 48, 40, 4, rgb(255, 255, 255), 1.5f);
    p.line(33, 33, 63, 63, 7, rgb(255, 255, 255));
    p.line(63, 33, 33, 63, 7, rgb(255, 255, 255));
    return img;
}

Image bannerStrip(int c) {
    const Theme& t = kThemes[c];
    Image img(640, 100);
    Paint p(img);
    p.shade(0, 0, 640, 100, [&](float, float y) { return Paint::mix(t.top, t.bottom, y / 100.0f); });
    p.roundRect(0, 0, 640, 3, 0, Paint::withAlpha(t.accent, 0.8f), 1);
    // The app's icon on the left.
    p.roundRect(10, 10, 90, 90, 18, Paint::withAlpha(rgb(0, 0, 0), 0.18f), 4);
    p.roundRect(10, 8, 90, 88, 18, rgb(255, 255, 255), 1.5f);
    // The figure is painted afresh rather than looked up, so the banner doesn't depend on another
    // picture being ready. Scaled from 400 to 72 pixels, it leaves a rim of 4 inside the white
    // card of 80.
    Image h = hero(c);
    p.draw(h, 14, 12, 72, 72);
    return img;
}

Image barFill() {
    Image img(64, 16);
    Paint p(img);
    // A radius of 8 is half the height, which rounds the ends fully.
    p.roundRect(0, 0, 64, 16, 8, rgb(255, 255, 255), 1);
    return img;
}

Image badge() {
    Image img(96, 48);
    Paint p(img);
    p.roundRect(2, 2, 94, 46, 10, rgb(255, 200, 60), 1.5f);
    return img;
}
}  // namespace

void AdTestArt::registerAll() {
    using eng::Assets;
    // A second call returns here. This name stands for the whole set, so it must remain one of
    // those registered below.
    if (Assets::hasPicture("ad/close")) return;
    for (int c = 0; c < 3; ++c) {
        std::string n = std::to_string(c);
        // The painters run later, after the loop is over, so c is captured by value. A fourth
        // advert needs a theme, a higher loop bound and its own branches in backdrop and hero,
        // whose last branch takes any index other than 0 and 1.
        Assets::addPictureLazy("ad/bg" + n, [c] { return backdrop(c); });
        Assets::addPictureLazy("ad/hero" + n, [c] { return hero(c); });
        Assets::addPictureLazy("ad/banner" + n, [c] { return bannerStrip(c); });
        Assets::addPictureLazy("ad/cta" + n, [c] { return pill(480, 120, kThemes[c].accent); });
        Assets::addPictureLazy("ad/cta_small" + n, [c] { return pill(200, 72, kThemes[c].accent); });
    }
    Assets::addPictureLazy("ad/close", [] { return closeButton(); });
    Assets::addPictureLazy("ad/bar", [] { return barFill(); });
    Assets::addPictureLazy("ad/badge", [] { return badge(); });
}
