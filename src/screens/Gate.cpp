#include "screens/Gate.h"

#include "ads/BASE.h"
#include "board/BoardArt.h"
#include "board/Game_mgr.h"
#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "screens/Menu_mgr.h"
#include "screens/ScreenArt.h"
#include "state/Main.h"

namespace {
// A door's picture is this many local units across; at the resting scale of 80 it covers the canvas.
constexpr float kDoorW = 15.0f;
constexpr float kDoorH = 30.0f;
constexpr float kRestScale = 80.0f;
constexpr float kFullScale = 1000.0f;
}  // namespace

float Gate::restX(int n) { return n == 1 ? 2200.0f : n == 2 ? 2900.0f : 3600.0f; }

void Gate::created() {
    // Doors built by a scene have their name already; doors made from a resource get it later.
    if (!object().name.empty()) setup();
}

void Gate::start() {
    if (!ready_) setup();
}

void Gate::setup() {
    ready_ = true;
    const std::string& n = object().name;
    num = n == "gate1" ? 1 : n == "gate2" ? 2 : n == "gate3" ? 3 : 0;
    tmp = object().pos;
    size = {object().scale.x, object().scale.y, 0};
    if (num == 1) {
        tmp.x = restX(1);
        tmp.y = 0;
    } else if (num == 2) {
        tmp.x = restX(2);
        tmp.y = static_cast<float>(eng::Random::range(500, 1000));
    } else if (num == 3) {
        tmp.x = restX(3);
        // The draw is asked for with the larger bound first: the range is empty and gives its minimum.
        tmp.y = static_cast<float>(eng::Random::range(-500, -1000));
    }
    apply();
}

void Gate::apply() {
    object().pos = tmp;
    object().scale = {size.x, size.y};
    if (object().sprite) object().sprite->color.a = col;
}

void Gate::advertOnLeavingBoard() {
    int inter = BASE::inter;
    if (inter == 0 || inter == 1 || inter == 5 || inter == 10 || inter == 11 || inter == 15) return;
    if (eng::Random::range(0, 3) != 0 && Main::log != 4) BASE::inter_show = true;
}

void Gate::paintNextAhead() {
    if (Main::scene == 2) {
        std::vector<int> creatures;
        if (MenuState::mode == 2) {
            // The player's own team shows first, to be hidden; the opponent's only as it is found.
            for (int i = 1; i <= 5; ++i) creatures.push_back(Game_mgr::mine(i));
            for (int i = 1; i <= 5; ++i) creatures.push_back(Game_mgr::opponent(i));
        } else {
            creatures.push_back(Game_mgr::stage());
        }
        eng::Assets::ahead(BoardArt::boardPictures(creatures));
    } else if (Main::scene == 3) {
        eng::Assets::ahead(ScreenArt::menuPictures(Menu_mgr::cardsFor(Main::tutnum)));
    }
}

void Gate::step() {
    if (num == 0) return;
    // The doors take a few seconds to close and swell: time to paint what the next screen shows.
    if (num == 1 && sta == kClosing && !aheadAsked_) {
        aheadAsked_ = true;
        paintNextAhead();
    }
    if (sta == kIdle) aheadAsked_ = false;
    switch (sta) {
    case kClosing:
        tmp.x -= 50;
        if (tmp.x >= 1700 && tmp.x <= 1750) eng::Audio::play(num == 2 ? sound2 : sound1);
        if (tmp.x <= 0) {
            tmp.x = 0;
            if (num == 3) sta = kGrowing;
        }
        break;
    case kGrowing:
        size.x *= 1.02f;
        size.y *= 1.02f;
        if (size.y >= kFullScale) {
            sta = kOpening;
            if (Main::scene == 2) {
                eng::Engine::loadScene("Game");
            } else if (Main::scene == 3) {
                advertOnLeavingBoard();
                eng::Engine::loadScene("Menu");
            }
        }
        break;
    case kOpening:
        if (num != 1) break;
        tmp.x = 0;
        size.x = size.y = kFullScale;
        col -= 0.01f;
        if (col <= 0) {
            col = 1;
            sta = kIdle;
            size.x = size.y = kRestScale;
            tmp.x = restX(1);
        }
        break;
    default: break;
    }
    apply();
}

void Gate::buildDoors() {
    eng::Object* box = eng::Engine::make("C_gate", nullptr, {0, 0, -50});
    eng::Engine::finishMake(box);
    for (int i = 1; i <= 3; ++i) {
        eng::Object* d = eng::Engine::make("gate" + std::to_string(i), box, {0, 0, 0});
        d->sprite.emplace();
        d->sprite->picture = "scr/door" + std::to_string(i);
        d->sprite->size = {kDoorW, kDoorH};
        d->sprite->order = 900 + i;  // the later door lies over the earlier one
        d->scale = {kRestScale, kRestScale};
        d->add<Gate>();
        eng::Engine::finishMake(d);
    }
}
