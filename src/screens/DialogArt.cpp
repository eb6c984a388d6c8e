/*
 * Paints the dialog windows' art in code: panels, buttons, text fields, the tick box and its tick,
 * and the five day badges. registerAll hands Assets a name and a painter function for each
 * picture, so drawing is left until a painter is called. Panels, buttons and rows share plush,
 * which lays down shadow, body and gloss; panel then adds paw prints and, where asked, a ribbon.
 * Shapes are painted back to front, so the order of the calls decides what covers what. The names
 * share the prefix "dlg/", which GameSetup lists in its paint order.
 */
#include "screens/DialogArt.h"

#include <cmath>
#include <string>

#include "engine/Assets.h"
#include "engine/Paint.h"
#include "screens/ScreenArt.h"

namespace {
using eng::Color;
using eng::Image;
using eng::Paint;

Color rgb(int r, int g, int b, int a = 255) { return Color::rgba(r, g, b, a); }

// Pictures are drawn at half the window's units: one pixel a unit-pair on a 540-pixel-wide phone.
constexpr float kPx = 0.5f;

const Color kCream = rgb(255, 251, 245);
const Color kPink = rgb(255, 176, 196);
const Color kShadow = Paint::withAlpha(rgb(120, 80, 90), 0.28f);

// A plush pill or rounded box: soft shadow, a lighter top, optional stitching.
Image plush(int w, int h, Color base, float radius, bool stitch) {
    Image img(w, h);
    Paint p(img);
    float m = 5;
    // The body ends at h - 7 and the shadow at h - 3, so a 4-pixel band of shadow shows beneath
    // the box.
    p.roundRect(m, m + 4, w - m, h - m + 2, radius, kShadow, 5);
    p.roundRect(m, m, w - m, h - m - 2, radius, base, 1.5f);
    // The gloss fades from 0.32 opacity at y = 0 to nothing at 46% of the height. Its radius
    // shrinks by the same 5 pixels as its side inset, which keeps its corners parallel to the
    // body's.
    p.fillSdf(
        m, m, w - m, h * 0.5f,
        [&](float x, float y) { return Paint::sdRoundRect(x, y, m + 5, m + 3, w - m - 5, h * 0.46f, radius - 5); },
        [&](float, float y) { return Paint::withAlpha(rgb(255, 255, 255), 0.32f * (1 - y / (h * 0.46f))); }, 6);
    if (stitch) {
        Color s = Paint::withAlpha(Paint::tone(base, 1.3f), 0.95f);
        float in = m + 7;
        // Stitches start 0.6 of the radius in from each corner, so the straight rows stay off the
        // curves. With radius 34 the first begins at 12 + 20.4 = 32.4; each is 5 long, followed by
        // a gap of 7.
        float r = std::min(radius, h * 0.5f);
        for (float x = in + r * 0.6f; x < w - in - r * 0.6f; x += 12) {
            p.line(x, in, x + 5, in, 2, s);
            p.line(x, h - in - 2, x + 5, h - in - 2, 2, s);
        }
        for (float y = in + r * 0.6f; y < h - in - r * 0.6f; y += 12) {
            p.line(in, y, in, y + 5, 2, s);
            p.line(w - in, y, w - in, y + 5, 2, s);
        }
    }
    return img;
}

// The radius is about half the body's height, which rounds the ends fully: for h = 68 it is 29 on
// a body 56 high.
Image pill(int w, int h, Color base) { return plush(w, h, base, h * 0.5f - 5, false); }

// The white area starts 4 pixels below the rim's top but only 3 in from the sides, and a faint
// dark strip lies along its upper edge, so the field looks sunken.
Image field(int w, int h) {
    Image img(w, h);
    Paint p(img);
    p.roundRect(3, 3, w - 3, h - 3, h * 0.3f, rgb(236, 214, 220), 1.5f);
    p.roundRect(6, 7, w - 6, h - 5, h * 0.26f, rgb(255, 255, 255), 1.5f);
    p.roundRect(6, 7, w - 6, 14, 6, Paint::withAlpha(rgb(200, 160, 170), 0.25f), 4);
    return img;
}

Image checkBox(int n) {
    Image img(n, n);
    Paint p(img);
    p.roundRect(4, 6, n - 4, n - 2, n * 0.25f, kShadow, 4);
    p.roundRect(4, 4, n - 4, n - 6, n * 0.25f, rgb(255, 255, 255), 1.5f);
    p.fillSdf(
        0, 0, n, n,
        [&](float x, float y) {
            float d = Paint::sdRoundRect(x, y, 4, 4, n - 4, n - 6, n * 0.25f);
            // Turns the filled box into an outline: the result is negative only for d between -5
            // and 0, a band 5 pixels wide just inside the edge. At d = -2.5, the middle of the
            // band, it gives -2.5.
            return std::fabs(d + 2.5f) - 2.5f;
        },
        [&](float, float) { return rgb(250, 160, 185); }, 1.2f);
    return img;
}

Image check(int n) {
    Image img(n, n);
    Paint p(img);
    Color c = rgb(240, 100, 140);
    // Both wide white strokes go down before the pink ones, so the white rim never cuts through
    // the pink at the joint. At n = 44 the rim is about 1.1 pixels on each side.
    p.line(n * 0.2f, n * 0.5f, n * 0.42f, n * 0.72f, n * 0.14f, rgb(255, 255, 255));
    p.line(n * 0.42f, n * 0.72f, n * 0.84f, n * 0.2f, n * 0.14f, rgb(255, 255, 255));
    p.line(n * 0.2f, n * 0.5f, n * 0.42f, n * 0.72f, n * 0.09f, c);
    p.line(n * 0.42f, n * 0.72f, n * 0.84f, n * 0.2f, n * 0.09f, c);
    return img;
}

// Here s is roughly the paw's full size: pad and toes reach 0.46 s from the centre. In heart, s is
// half the side of the box that is filled.
void paw(Paint& p, float cx, float cy, float s, Color c) {
    p.ellipse(cx, cy + s * 0.18f, s * 0.34f, s * 0.28f, c, 1.5f);
    p.circle(cx - s * 0.34f, cy - s * 0.16f, s * 0.12f, c, 1.5f);
    p.circle(cx - s * 0.12f, cy - s * 0.34f, s * 0.12f, c, 1.5f);
    p.circle(cx + s * 0.12f, cy - s * 0.34f, s * 0.12f, c, 1.5f);
    p.circle(cx + s * 0.34f, cy - s * 0.16f, s * 0.12f, c, 1.5f);
}

void heart(Paint& p, float cx, float cy, float s, Color c) {
    p.fillSdf(
        cx - s, cy - s, cx + s, cy + s,
        [&](float x, float y) {
            float u = (x - cx) / s, v = (y - cy) / s + 0.15f;
            float a = u * u + v * v - 0.36f;
            // The implicit heart curve, negative inside. Image y runs downwards, hence -v to keep
            // the point at the bottom. This is not a true distance, so the return scales it by the
            // size to give the soft edge a usable slope.
            float f = a * a * a - u * u * (-v) * (-v) * (-v) * 0.9f;
            return f * s * 8;
        },
        [&](float, float) { return c; }, 1.5f);
}

}  // namespace

Image DialogArt::panel(int w, int h, bool ribbon) {
    // Only panel takes window units and halves them, so 960 x 820 becomes 480 x 410 pixels. The
    // other painters are given pixels directly.
    int pw = static_cast<int>(w * kPx), ph = static_cast<int>(h * kPx);
    Image img = plush(pw, ph, kCream, 34, true);
    Paint p(img);
    // Scattered paw prints, very faint, for the fluffy feel.
    for (int i = 0; i < 7; ++i) {
        // The seven prints run from 12% to 90% of the width, while the sine keeps them between 25%
        // and 85% of the height. Being fixed, the pattern is the same on each painting.
        float x = pw * (0.12f + 0.13f * i), y = ph * (0.55f + 0.3f * std::sin(i * 2.1f));
        paw(p, x, y, 26, Paint::withAlpha(rgb(255, 200, 214), 0.18f));
    }
    if (ribbon) {
        // The ribbon is 56 pixels high whatever the panel's height, so it takes up 112 window
        // units on every panel that has one.
        float top = 8, bottom = 8 + 56;
        p.roundRect(24, top + 3, pw - 24, bottom + 3, 26, kShadow, 4);
        p.roundRect(24, top, pw - 24, bottom, 26, kPink, 1.5f);
        p.roundRect(34, top + 5, pw - 34, top + 22, 12, Paint::withAlpha(rgb(255, 255, 255), 0.35f), 4);
        Color s = Paint::withAlpha(rgb(255, 230, 236), 0.95f);
        for (float x = 48; x < pw - 48; x += 12) {
            p.line(x, top + 7, x + 5, top + 7, 2, s);
            p.line(x, bottom - 7, x + 5, bottom - 7, 2, s);
        }
    }
    return img;
}

Image DialogArt::day(int d) {
    static const Color base[6] = {rgb(0, 0, 0),       rgb(255, 196, 210), rgb(255, 214, 150),
                                  rgb(190, 226, 180), rgb(176, 208, 246), rgb(222, 196, 246)};
    int n = 64;
    Image img(n, n);
    Paint p(img);
    // Entry 0 is only padding, so that days 1 to 5 index the table directly. The clamp keeps other
    // values inside it, while the switch below sends them to the star.
    Color b = base[std::clamp(d, 1, 5)];
    p.circle(n * 0.5f, n * 0.5f + 2, n * 0.46f, kShadow, 4);
    p.circle(n * 0.5f, n * 0.5f, n * 0.44f, b, 1.5f);
    p.ellipse(n * 0.5f, n * 0.3f, n * 0.26f, n * 0.12f, Paint::withAlpha(rgb(255, 255, 255), 0.4f), 5);
    Color ink = rgb(255, 255, 255);
    float c = n * 0.5f;
    switch (d) {
    case 1:  // a paw: welcome
        paw(p, c, c + 2, 36, ink);
        break;
    case 2:  // a heart: thanks
        heart(p, c, c + 1, 20, ink);
        break;
    case 3:  // a flower: glad you play
        for (int i = 0; i < 5; ++i) {
            // 1.2566 is a fifth of a full turn in radians. Petals of radius 8 set 10 from the
            // centre overlap their neighbours, and the yellow middle is drawn last to cover where
            // they meet.
            float a = i * 1.2566f;
            p.circle(c + std::cos(a) * 10, c + std::sin(a) * 10, 8, ink, 1.5f);
        }
        p.circle(c, c, 6, rgb(255, 200, 90), 1.5f);
        break;
    case 4:  // a screen crossed out: no adverts today
        p.roundRect(c - 15, c - 11, c + 15, c + 11, 4, ink, 1.5f);
        // Filling the inside with the badge's own colour leaves a 4-pixel white frame that looks
        // cut out.
        p.roundRect(c - 11, c - 7, c + 11, c + 7, 2, b, 1.5f);
        p.line(c - 17, c + 15, c + 17, c - 15, 4, rgb(240, 110, 130));
        break;
    default:  // a star with sparkles: party
        p.star(c, c + 1, 18, 8, 5, 0, ink);
        p.star(c + 17, c - 15, 5, 2, 4, 0, rgb(255, 250, 200));
        p.star(c - 17, c - 13, 4, 1.6f, 4, 45, rgb(255, 250, 200));
        break;
    }
    return img;
}

void DialogArt::registerAll() {
    using eng::Assets;
    struct Size {
        const char* name;
        int w, h;
        bool ribbon;
    };
    // One panel per window shape, so no window is drawn stretched.
    static const Size kPanels[] = {{"dlg/panel_msg", 960, 820, true},   {"dlg/panel_tut1", 980, 900, true},
                                   {"dlg/panel_tut2", 980, 360, false}, {"dlg/panel_name", 960, 820, true},
                                   {"dlg/panel_rank", 960, 1140, true}, {"dlg/panel_logbo", 960, 1160, true},
                                   {"dlg/panel_enq", 960, 1040, true},  {"dlg/panel_help", 960, 1040, true}};
    for (const Size& s : kPanels) {
        // The painter holds its own copy of the entry, so it does not depend on this loop when it
        // runs.
        Size c = s;
        Assets::addPictureLazy(s.name, [c] { return panel(c.w, c.h, c.ribbon); });
    }
    Assets::addPictureLazy("dlg/btn_y", [] { return pill(200, 68, rgb(255, 160, 184)); });
    Assets::addPictureLazy("dlg/btn_n", [] { return pill(200, 68, rgb(190, 206, 228)); });
    Assets::addPictureLazy("dlg/field", [] { return field(390, 58); });
    Assets::addPictureLazy("dlg/item", [] { return pill(400, 58, rgb(196, 232, 206)); });
    Assets::addPictureLazy("dlg/tab", [] { return pill(180, 52, rgb(255, 226, 170)); });
    Assets::addPictureLazy("dlg/small", [] { return pill(220, 44, rgb(222, 208, 246)); });
    Assets::addPictureLazy("dlg/row", [] { return plush(430, 50, rgb(255, 238, 242), 20, false); });
    Assets::addPictureLazy("dlg/row_day", [] { return plush(430, 58, rgb(255, 243, 246), 24, false); });
    Assets::addPictureLazy("dlg/box", [] { return checkBox(44); });
    Assets::addPictureLazy("dlg/check", [] { return check(44); });
    // d is captured by value because the loop variable is gone once registerAll returns.
    for (int d = 1; d <= 5; ++d) Assets::addPictureLazy("dlg/day" + std::to_string(d), [d] { return day(d); });
    Assets::addPictureLazy("dlg/guide", [] { return ScreenArt::creature(1, 128); });
}
