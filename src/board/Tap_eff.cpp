/*
 * Runs the short life of a tap's sparkle. start() settles look, tilt and scale once, then step()
 * stretches the sprite through its phases while the opacity drains, and destroys the object when
 * none is left. The scale table also sizes the cell markers.
 */
#include "board/Tap_eff.h"

#include <algorithm>

#include "board/Game_mgr.h"
#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "state/MenuState.h"

const char* const Tap_eff::eff[2] = {"tap_eff/0", "tap_eff/1"};

int Tap_eff::scaleFor(int side) {
    // Indexed by the clamped side minus 4: side 6 gives 83, while side 12 counts as 9 and gives
    // 55.
    static const int table[] = {125, 100, 83, 71, 62, 55};
    return table[std::clamp(side, 4, 9) - 4];
}

int Tap_eff::currentScale() { return MenuState::mode == 2 ? 55 : scaleFor(Game_mgr::side()); }

void Tap_eff::registerResource() {
    eng::Engine::addResource("tap_eff", [](eng::Object& o) {
        o.sprite.emplace();
        o.sprite->size = {1, 1};
        o.sprite->order = 300;
        o.add<Tap_eff>();
    });
}

void Tap_eff::start() {
    eng::Object& o = object();
    o.sprite->picture = eff[o.name.find("[1]") != std::string::npos ? 1 : 0];
    eng::Engine::putUnder(&o, "C_tap_eff");
    const float s = static_cast<float>(currentScale());
    o.scale = {s, s};
    o.rot = static_cast<float>(eng::Random::range(-40, 41));
}

void Tap_eff::step() {
    eng::Object& o = object();
    ++count;
    // Taken afresh each frame, so changes compound: phase 0 multiplies the width by 1.05 on 11
    // frames, then phases 1 and 2 alternate, 21 frames each.
    size = o.scale;
    switch (sta) {
    case 0:
        o.scale = {o.scale.x + size.x * 0.05f, o.scale.y + size.y * -0.05f};
        if (count >= 11) {
            sta = 1;
            count = 0;
        }
        break;
    case 1:
        o.scale = {o.scale.x + size.x * -0.05f, o.scale.y + size.y * 0.06f};
        if (count >= 21) {
            sta = 2;
            count = 0;
        }
        break;
    default:
        o.scale = {o.scale.x + size.x * 0.06f, o.scale.y + size.y * -0.05f};
        if (count >= 21) {
            sta = 1;
            count = 0;
        }
        break;
    }
    col -= 0.01f;
    o.sprite->color = eng::Color{1, 1, 1, col};
    if (col <= 0) eng::Engine::destroy(&o);
}
