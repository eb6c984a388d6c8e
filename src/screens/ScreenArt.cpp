/*
 * Paints the pictures named "scr/...", from doors and cards to creatures and buttons. registerAll
 * gives Assets a name and a painter for each, and menuPictures lists the names to ask for before
 * the menu opens. The painters build an Image through Paint from back to front, so the order of
 * the calls is the order of the layers, with y growing downward. Apart from constant tables they
 * share no state, so a result does not depend on which picture is painted first. The panel and
 * button shapes are also offered to other art code.
 */
#include "screens/ScreenArt.h"

#include <cmath>
#include <string>

#include "engine/Assets.h"
#include "engine/Paint.h"

namespace {
using eng::Color;
using eng::Image;
using eng::Paint;

Color rgb(int r, int g, int b, int a = 255) { return Color::rgba(r, g, b, a); }

// A plush panel: rounded, soft shadow, a lighter top and a stitched border.
Image plushPanel(int w, int h, Color base, float radius, bool stitch = true) {
    Image img(w, h);
    Paint p(img);
    // The margin leaves room inside the picture for the soft shadow, which ends 4 pixels lower
    // than the panel and must be painted before it.
    float m = 6;
    p.roundRect(m, m + 4, w - m, h - m + 2, radius, Paint::withAlpha(rgb(120, 80, 90), 0.25f), 6);
    p.roundRect(m, m, w - m, h - m - 2, radius, base, 1.5f);
    // The sheen fades from 0.28 alpha at y 0 to nothing at 0.45 of the height: in a panel 280 high
    // that is y 126, with 0.14 left at 63. The box goes on to half the height so that the soft
    // lower edge is not cut.
    p.fillSdf(
        m, m, w - m, h * 0.5f,
        [&](float x, float y) { return Paint::sdRoundRect(x, y, m + 6, m + 4, w - m - 6, h * 0.45f, radius - 6); },
        [&](float, float y) { return Paint::withAlpha(rgb(255, 255, 255), 0.28f * (1 - y / (h * 0.45f))); }, 8);
    if (stitch) {
        Color s = Paint::withAlpha(Paint::tone(base, 1.35f), 0.9f);
        // Stitches are 6 long with gaps of 8 and start half a radius in from the border line,
        // which keeps them off the round corners: with radius 40 the first one begins at 15 + 20 =
        // 35.
        float in = m + 9;
        for (float x = in + radius * 0.5f; x < w - in - radius * 0.5f; x += 14) {
            p.line(x, in, x + 6, in, 2.2f, s);
            p.line(x, h - in - 2, x + 6, h - in - 2, 2.2f, s);
        }
        for (float y = in + radius * 0.5f; y < h - in - radius * 0.5f; y += 14) {
            p.line(in, y, in, y + 6, 2.2f, s);
            p.line(w - in, y, w - in, y + 6, 2.2f, s);
        }
    }
    return img;
}

// A door: a tall fluffy curtain with soft folds, a scalloped leading edge and a paw in the middle.
Image door(Color base, std::uint32_t seed) {
    // The 1:2 shape matches the 15 by 30 units at which Gate shows a door, so the paw is not
    // stretched. The scallop loop runs to h + 20 to place a last circle at y 480; stopping at h
    // would end at 456 and leave the bottom corner bare.
    int w = 240, h = 480;
    Image img(w, h);
    Paint p(img);
    p.shade(0, 0, w, h, [&](float x, float y) {
        // Three full waves across the width make three folds, each adding 0 to 0.12 to the tone.
        // The seed gives each door its own fuzz.
        float fold = 0.5f + 0.5f * std::sin(x / w * 6.2831f * 3.0f);
        float fuzz = Paint::fbm(x * 0.08f, y * 0.08f, seed, 3);
        return Paint::tone(base, 0.9f + 0.12f * fold + 0.08f * fuzz);
    });
    // Scallops down the left edge, the side that leads as the door slides in.
    for (float y = 0; y < h + 20; y += 24) p.circle(4, y, 14, Paint::tone(base, 1.25f), 2);
    float cx = w * 0.5f, cy = h * 0.5f;
    Color paw = Paint::withAlpha(Paint::tone(base, 1.3f), 0.9f);
    p.ellipse(cx, cy + 10, 26, 22, paw, 2);
    p.circle(cx - 26, cy - 18, 9, paw, 2);
    p.circle(cx - 9, cy - 30, 9, paw, 2);
    p.circle(cx + 9, cy - 30, 9, paw, 2);
    p.circle(cx + 26, cy - 18, 9, paw, 2);
    return img;
}

// The body colour fills the head and cat or long ears; the accent colours inner ears, round ears,
// horns, crest and the panda's patches.
struct Kind {
    Color body, accent;
    int ears;  // 0 cat, 1 round, 2 none, 3 long, 4 horns, 5 crest
};
// Indexed by creature id, with entry 0 as a filler so that ids 1 to 20 need no offset. The order
// must hold, as creature also tests for single ids, such as 2 for the panda's patches.
const Kind kKinds[21] = {
    {rgb(255, 255, 255), rgb(255, 255, 255), 2}, {rgb(255, 214, 170), rgb(255, 170, 120), 0},  // にゃんこ
    {rgb(250, 250, 250), rgb(70, 70, 80), 1},     // パンダ
    {rgb(90, 100, 130), rgb(255, 200, 90), 2},    // ペンギン
    {rgb(170, 230, 180), rgb(255, 220, 120), 4},  // りゅう
    {rgb(235, 205, 160), rgb(150, 110, 80), 1},   // ミーアキャット
    {rgb(230, 170, 120), rgb(255, 235, 210), 0},  // リス
    {rgb(200, 180, 160), rgb(120, 100, 90), 2},   // ナマケモノ
    {rgb(255, 250, 240), rgb(240, 200, 170), 3},  // アルパカ
    {rgb(150, 200, 245), rgb(230, 245, 255), 2},  // イルカ
    {rgb(255, 255, 255), rgb(250, 90, 90), 5},    // ニワトリ
    {rgb(200, 190, 180), rgb(255, 190, 150), 2},  // ダチョウ
    {rgb(100, 190, 210), rgb(120, 220, 160), 5},  // クジャク
    {rgb(170, 220, 120), rgb(250, 240, 150), 2},  // ヘビ
    {rgb(255, 255, 255), rgb(220, 235, 250), 1},  // シロクマ
    {rgb(255, 190, 210), rgb(255, 240, 160), 4},  // りゅうぐう
    {rgb(255, 200, 140), rgb(255, 150, 170), 5},  // タツノオトシゴ
    {rgb(255, 205, 110), rgb(220, 140, 60), 1},   // ライオン
    {rgb(255, 225, 130), rgb(200, 140, 70), 4},   // キリン
    {rgb(150, 210, 150), rgb(230, 140, 180), 5},  // イグアナ
    {rgb(130, 170, 220), rgb(200, 225, 255), 4},  // ネッシー
};

// A pastel card: each tier its own colour, the rarer ones with sparkles. The layout follows what the
// game's own hints say: plays left in a badge at the top left, points at the top right, the name on
// a band under the picture and the owned count in a chip at the bottom left.
Image card(int tier) {
    // The tier indexes both tables directly and must be 0 to 3, which is what the loop in
    // registerAll passes.
    static const Color base[4] = {rgb(255, 244, 226), rgb(226, 242, 255), rgb(240, 228, 255), rgb(255, 230, 240)};
    static const Color band[4] = {rgb(170, 220, 170), rgb(140, 190, 240), rgb(185, 150, 235), rgb(250, 190, 90)};
    int w = 200, h = 260;
    Image img = plushPanel(w, h, base[tier], 26);
    Paint p(img);
    // The points tag (top right); the plays badge (top left) comes with its number.
    p.roundRect(134, 21, 188, 49, 14, rgb(255, 255, 255, 230), 1.5f);
    // The picture's ring, the name band and the owned-count chip.
    p.ring(w * 0.5f, 100, 60, 5, Paint::withAlpha(band[tier], 0.7f), 1.5f);
    p.roundRect(16, 170, w - 16, 206, 14, Paint::withAlpha(band[tier], 0.85f), 1.5f);
    p.roundRect(18, 214, 92, 242, 12, Paint::withAlpha(Paint::tone(band[tier], 1.25f), 0.9f), 1.5f);
    Color paw = Paint::tone(band[tier], 0.8f);
    p.ellipse(32, 231, 6, 5, paw, 1.2f);
    // The toes stand at x 26, 32 and 38 above the pad at 32, the middle one 2 pixels higher.
    for (int i = 0; i < 3; ++i) p.circle(26 + i * 6.0f, 223 - (i == 1 ? 2.0f : 0.0f), 2.6f, paw, 1.2f);
    // Rarity stars in a row at the top centre, between the badge and the points.
    for (int i = 0; i < tier; ++i) {
        // Centres the row whatever its length: tier 2 puts stars at x 89 and 111, tier 3 at 78,
        // 100 and 122, and tier 0 has none.
        float x = w * 0.5f + (i - (tier - 1) * 0.5f) * 22, y = 32;
        if (tier == 3)
            p.star(x, y, 12, 5, 5, 0, rgb(255, 210, 90));
        else
            p.star(x, y, 11, 4.5f, 4, 45, rgb(255, 230, 120));
    }
    return img;
}

// The radius follows half the height less the panel's margin, which makes the ends round. Stitches
// are left out.
Image pill(int w, int h, Color base) { return plushPanel(w, h, base, h * 0.5f - 6, false); }

Image roundButton(int n, Color base) {
    Image img(n, n);
    Paint p(img);
    // The insets below are fixed pixels, not shares of n, so n must be well above 32 for the inner
    // ring to have a radius: at 128 the disc has 56 and the ring 48.
    float c = n * 0.5f;
    p.circle(c, c + 4, c - 6, Paint::withAlpha(rgb(120, 80, 90), 0.25f), 6);
    p.circle(c, c, c - 8, base, 1.5f);
    p.ellipse(c, c - n * 0.16f, c * 0.6f, c * 0.32f, Paint::withAlpha(rgb(255, 255, 255), 0.35f), 8);
    p.ring(c, c, c - 16, 3, Paint::withAlpha(Paint::tone(base, 1.3f), 0.9f), 1.5f);
    return img;
}

Image house() {
    Image img(256, 256);
    Paint p(img);
    p.roundRect(48, 110, 208, 232, 18, rgb(255, 236, 210), 1.5f);
    // The roof comes after the wall and reaches down to y 124, past the wall's top at 110, so it
    // hides the wall's rounded upper corners. It juts out 20 pixels on either side.
    p.polygon({{28, 124}, {128, 30}, {228, 124}}, rgb(240, 140, 150));
    p.roundRect(108, 160, 148, 232, 12, rgb(190, 140, 110), 1.5f);
    p.roundRect(66, 136, 100, 168, 6, rgb(170, 215, 245), 1.5f);
    p.roundRect(156, 136, 190, 168, 6, rgb(170, 215, 245), 1.5f);
    p.circle(128, 92, 14, rgb(255, 245, 200), 1.5f);
    return img;
}

// Soft wallpaper: a vertical pastel gradient with fuzzy polka dots.
Image wallpaper(int w, int h, Color top, Color bottom, Color dot) {
    Image img(w, h);
    Paint p(img);
    p.verticalGradient(top, bottom);
    // Odd rows shift by half a step of 24 to stagger the dots. Both loops run one step past the
    // size so that the far edges get dots too: at a height of 480 the last row sits at y 480, half
    // in view.
    for (int j = 0; j * 48 < h + 48; ++j)
        for (int i = 0; i * 48 < w + 48; ++i) p.circle(i * 48 + (j % 2) * 24.0f, j * 48.0f, 7, dot, 3);
    return img;
}
}  // namespace

Image ScreenArt::creature(int id, int n) {
    Image img(n, n);
    // An id out of range gives a blank picture of the asked size, and the table below is not read
    // past its ends.
    if (id < 1 || id > 20) return img;
    Paint p(img);
    const Kind& k = kKinds[id];
    // Nearly every measure below is a share of r, so the face keeps its proportions at any n: r is
    // about 65 at 192 and 87 at 256. The fuzz of the rim and the soft edges are in fixed pixels.
    float c = n * 0.5f, r = n * 0.34f;
    Color line = Paint::tone(k.body, 0.55f);
    // Draws one ear, with dx -1 for the left and 1 for the right, which also mirrors the lean of
    // tips and horns. Kinds 2 and 5 draw nothing here; the crest follows after the body.
    auto ear = [&](float dx) {
        float ex = c + dx * r * 0.72f, ey = c - r * 0.78f;
        switch (k.ears) {
        case 0:
            p.polygon({{ex - r * 0.3f, ey + r * 0.2f},
                       {ex + dx * r * 0.05f, ey - r * 0.45f},
                       {ex + r * 0.3f, ey + r * 0.2f}},
                      k.body);
            p.polygon({{ex - r * 0.15f, ey + r * 0.1f}, {ex, ey - r * 0.22f}, {ex + r * 0.15f, ey + r * 0.1f}}, k.accent);
            break;
        case 1:
            p.circle(ex, ey, r * 0.26f, k.accent, 1.5f);
            p.circle(ex, ey, r * 0.13f, Paint::tone(k.accent, 1.3f), 1.5f);
            break;
        case 3:
            p.ellipse(ex, ey - r * 0.25f, r * 0.14f, r * 0.4f, k.body, 1.5f);
            p.ellipse(ex, ey - r * 0.25f, r * 0.07f, r * 0.28f, k.accent, 1.5f);
            break;
        case 4: p.ellipse(ex, ey - r * 0.1f, r * 0.09f, r * 0.3f, k.accent, 1.5f, dx * 20); break;
        default: break;
        }
    };
    // Soft drop shadow, then the fluffy body with a fuzzy rim.
    p.ellipse(c, c + r * 1.02f, r * 0.8f, r * 0.16f, Paint::withAlpha(rgb(100, 70, 80), 0.25f), 6);
    // The ears go in before the body, which then covers their roots.
    ear(-1);
    ear(1);
    p.fillSdf(
        0, 0, n, n,
        [&](float x, float y) {
            // The sine pushes the rim in and out by 2.5 pixels, 18 times round. The factor must be
            // a whole number, or the outline would show a step at the left, where atan2 jumps from
            // pi to -pi.
            float a = std::atan2(y - c, x - c);
            return Paint::sdCircle(x, y, c, c, r) + 2.5f * std::sin(a * 18);
        },
        [&](float x, float y) {
            // Light falls from the top left: the tone is 1.08 at the centre, about 1.24 at the
            // upper left rim and 0.92 at the lower right.
            float l = 1.08f - 0.22f * ((x - c) + (y - c)) / (2 * r);
            return Paint::tone(k.body, l);
        },
        1.5f);
    // Three plumes fanned at -18, 0 and 18 degrees, painted over the body so that their lower ends
    // stay visible.
    if (k.ears == 5)
        for (int i = -1; i <= 1; ++i)
            p.ellipse(c + i * r * 0.22f, c - r * 1.02f, r * 0.1f, r * 0.22f, k.accent, 1.5f, i * 18.0f);
    if (id == 2) {  // panda patches
        // The patches have to precede the eyes, which would otherwise vanish under them.
        p.ellipse(c - r * 0.38f, c - r * 0.02f, r * 0.2f, r * 0.26f, k.accent, 2, 30);
        p.ellipse(c + r * 0.38f, c - r * 0.02f, r * 0.2f, r * 0.26f, k.accent, 2, -30);
    }
    if (id == 3 || id == 9) p.ellipse(c, c + r * 0.25f, r * 0.62f, r * 0.55f, rgb(255, 255, 255), 2);
    p.ellipse(c, c + r * 0.32f, r * 0.34f, r * 0.22f, Paint::tone(k.body, 1.25f), 2);
    Color eye = rgb(60, 45, 50);
    p.circle(c - r * 0.36f, c - r * 0.02f, r * 0.1f, eye, 1.2f);
    p.circle(c + r * 0.36f, c - r * 0.02f, r * 0.1f, eye, 1.2f);
    // Both glints sit 0.03 r to the right of their eye instead of being mirrored, as a single
    // light would place them.
    p.circle(c - r * 0.33f, c - r * 0.06f, r * 0.035f, rgb(255, 255, 255), 1);
    p.circle(c + r * 0.39f, c - r * 0.06f, r * 0.035f, rgb(255, 255, 255), 1);
    p.circle(c - r * 0.6f, c + r * 0.22f, r * 0.12f, Paint::withAlpha(rgb(255, 140, 160), 0.55f), 4);
    p.circle(c + r * 0.6f, c + r * 0.22f, r * 0.12f, Paint::withAlpha(rgb(255, 140, 160), 0.55f), 4);
    // These ids get a beak in place of the nose and the two mouth strokes.
    if (id == 3 || id == 10 || id == 11 || id == 12)
        p.polygon({{c - r * 0.12f, c + r * 0.2f}, {c + r * 0.12f, c + r * 0.2f}, {c, c + r * 0.38f}}, rgb(255, 190, 80));
    else {
        p.circle(c, c + r * 0.2f, r * 0.06f, line, 1.2f);
        p.line(c - r * 0.12f, c + r * 0.36f, c, c + r * 0.3f, r * 0.035f, line);
        p.line(c + r * 0.12f, c + r * 0.36f, c, c + r * 0.3f, r * 0.035f, line);
    }
    return img;
}

Image ScreenArt::panel(int w, int h, Color base, float radius, bool stitch) {
    return plushPanel(w, h, base, radius, stitch);
}

Image ScreenArt::button(int px, Color base) { return roundButton(px, base); }

void ScreenArt::registerAll() {
    using eng::Assets;
    Assets::addPictureLazy("scr/white", [] {
        Image img(4, 4);
        for (auto& v : img.px) v = 255;
        return img;
    });
    // The numbers in these names must match those Gate::buildDoors puts together for gate1 to
    // gate3.
    Assets::addPictureLazy("scr/door1", [] { return door(rgb(255, 196, 210), 11); });
    Assets::addPictureLazy("scr/door2", [] { return door(rgb(196, 232, 214), 12); });
    Assets::addPictureLazy("scr/door3", [] { return door(rgb(214, 204, 246), 13); });
    Assets::addPictureLazy("scr/title_bg", [] {
        return wallpaper(270, 480, rgb(255, 240, 246), rgb(255, 226, 214), rgb(255, 255, 255, 170));
    });
    Assets::addPictureLazy("scr/title0", [] { return creature(1, 256); });
    Assets::addPictureLazy("scr/title1", [] {
        // Tall enough for the lowest lobe and its rim: nothing of the cloud is cut flat.
        Image img(512, 288);
        Paint p(img);
        Color cloud = rgb(255, 255, 255);
        Color rim = rgb(250, 170, 190);
        const float bumps[][3] = {{110, 150, 80}, {200, 110, 95}, {310, 105, 100}, {400, 145, 80}, {256, 175, 90}};
        // All the rims go first, then all the white lobes. Painted bump by bump, a later rim would
        // draw a pink arc across the lobes before it. The lowest rim ends at 175 + 6 + 96 = 277,
        // inside the height of 288.
        for (auto& b : bumps) p.circle(b[0], b[1] + 6, b[2] + 6, rim, 3);
        for (auto& b : bumps) p.circle(b[0], b[1], b[2], cloud, 2);
        return img;
    });
    Assets::addPictureLazy("scr/menu_bg", [] {
        return wallpaper(180, 400, rgb(255, 246, 236), rgb(250, 228, 236), rgb(255, 214, 224, 150));
    });
    // The number is captured by value because the painter may run after the loop has ended.
    for (int t = 0; t < 4; ++t) Assets::addPictureLazy("scr/card" + std::to_string(t), [t] { return card(t); });
    for (int id = 1; id <= 20; ++id)
        Assets::addPictureLazy("scr/neko/" + std::to_string(id), [id] { return creature(id, 192); });
    // The way to collect mode is blue, the way to versus mode red, as the tutorial's hint calls it.
    Assets::addPictureLazy("scr/mode1", [] { return pill(380, 130, rgb(120, 180, 240)); });
    Assets::addPictureLazy("scr/mode2", [] { return pill(380, 130, rgb(240, 100, 110)); });
    Assets::addPictureLazy("scr/badge", [] {
        Image img(64, 64);
        Paint p(img);
        p.circle(32, 34, 29, Paint::withAlpha(rgb(120, 80, 90), 0.2f), 4);
        p.circle(32, 32, 27, rgb(255, 255, 255), 1.5f);
        p.ring(32, 32, 26, 3.5f, rgb(120, 176, 232), 1.5f);
        return img;
    });
    Assets::addPictureLazy("scr/set", [] { return roundButton(128, rgb(255, 226, 160)); });
    Assets::addPictureLazy("scr/panel", [] { return plushPanel(320, 280, rgb(255, 250, 244), 40); });
    Assets::addPictureLazy("scr/header", [] { return plushPanel(420, 120, rgb(255, 232, 238), 36); });
    Assets::addPictureLazy("scr/btn_start", [] { return pill(300, 110, rgb(255, 160, 180)); });
    Assets::addPictureLazy("scr/btn_prev", [] { return pill(300, 110, rgb(200, 210, 225)); });
    Assets::addPictureLazy("scr/exit", [] { return roundButton(128, rgb(200, 225, 250)); });
    Assets::addPictureLazy("scr/house", [] { return house(); });
}

std::vector<std::string> ScreenArt::menuPictures(int cards) {
    // Gate asks for these while the doors close, so a new menu picture must be added here to be
    // part of that. "vs/" is not a picture's own name but the start of those OpponentArt
    // registers.
    std::vector<std::string> names{"scr/menu_bg", "scr/card0", "scr/card1", "scr/card2",     "scr/card3",
                                   "scr/mode1",   "scr/mode2", "scr/badge", "scr/set",       "scr/header",
                                   "scr/exit",    "scr/house", "scr/panel", "scr/btn_start", "scr/btn_prev",
                                   "scr/white",   "vs/",       "dlg/btn_y", "dlg/btn_n",     "scr/door1",
                                   "scr/door2",   "scr/door3"};
    // Only the creatures of the cards to be dealt are added: 5 cards give ids 1 to 5. The cap at
    // 20 matches the pictures registered above.
    for (int id = 1; id <= cards && id <= 20; ++id) names.push_back("scr/neko/" + std::to_string(id));
    return names;
}
