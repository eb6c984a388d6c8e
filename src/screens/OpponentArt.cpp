#include "screens/OpponentArt.h"

#include "engine/Assets.h"
#include "engine/Paint.h"
#include "screens/ScreenArt.h"

namespace {
using eng::Color;
using eng::Image;
using eng::Paint;

Color rgb(int r, int g, int b, int a = 255) { return Color::rgba(r, g, b, a); }

// The team tray: a soft panel with five slots, a paw in each, so an empty team reads as places to fill.
Image tray() {
    int w = 680, h = 200;
    Image img = ScreenArt::panel(w, h, rgb(236, 244, 255), 40);
    Paint p(img);
    for (int k = 0; k < 5; ++k) {
        float cx = w * 0.5f + (k - 2) * 130.0f, cy = h * 0.5f + 4;
        p.roundRect(cx - 52, cy - 66, cx + 52, cy + 66, 16, rgb(214, 228, 248), 1.5f);
        Color paw = rgb(190, 210, 240);
        p.ellipse(cx, cy + 10, 16, 13, paw, 1.5f);
        p.circle(cx - 16, cy - 8, 6, paw, 1.5f);
        p.circle(cx - 5, cy - 16, 6, paw, 1.5f);
        p.circle(cx + 5, cy - 16, 6, paw, 1.5f);
        p.circle(cx + 16, cy - 8, 6, paw, 1.5f);
    }
    return img;
}

// An opponent card: a warm panel with a name band at the top and two boxes for the points at stake.
Image enemy() {
    int w = 200, h = 150;
    Image img = ScreenArt::panel(w, h, rgb(255, 248, 238), 26);
    Paint p(img);
    p.roundRect(16, 14, w - 16, 54, 14, rgb(255, 214, 200), 1.5f);
    p.roundRect(18, 66, w * 0.5f - 4, h - 18, 12, rgb(255, 232, 236), 1.5f);
    p.roundRect(w * 0.5f + 4, 66, w - 18, h - 18, 12, rgb(228, 238, 252), 1.5f);
    return img;
}
}  // namespace

void OpponentArt::registerAll() {
    using eng::Assets;
    Assets::addPictureLazy("vs/tray", [] { return tray(); });
    Assets::addPictureLazy("vs/ribbon", [] { return ScreenArt::panel(520, 56, rgb(255, 226, 160), 26, false); });
    Assets::addPictureLazy("vs/enemy", [] { return enemy(); });
    Assets::addPictureLazy("vs/action", [] { return ScreenArt::button(160, rgb(255, 170, 190)); });
    Assets::addPictureLazy("vs/name", [] { return ScreenArt::panel(340, 100, rgb(255, 244, 226), 40); });
    Assets::addPictureLazy("vs/points1", [] { return ScreenArt::panel(340, 100, rgb(255, 232, 238), 40); });
    Assets::addPictureLazy("vs/points2", [] { return ScreenArt::panel(340, 100, rgb(226, 238, 255), 40); });
}
