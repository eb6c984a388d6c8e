#include "versus/Player.h"

#include <algorithm>

#include "engine/Audio.h"
#include "engine/Object.h"
#include "state/DialogState.h"
#include "state/Main.h"
#include "state/MenuState.h"

int Player::roleOf(const std::string& name) {
    for (int r = 0; r <= 2; ++r)
        if (name.find("player" + std::to_string(r)) != std::string::npos) return r;
    return -1;
}

void Player::start() {
    role = roleOf(object().name);
    x = role == 0 ? -350.0f : role == 1 ? -204.0f : 204.0f;
    object().pos.x = x;
    object().pos.y = kY;
}

void Player::step() {
    if (role < 0) return;
    const bool versus = MenuState::mode == 2;
    if (role == 0) {
        x += versus ? -70.0f : 70.0f;
        if (x <= -350)
            x = -350;
        else if (x >= 350)
            x = 350;
    } else {
        x += versus ? -40.8f : 40.8f;
        x = std::min(x, 204.0f);
        if (x <= -204) x = -204;
    }
    object().pos.x = x;
    object().pos.y = kY;
}

void Player::press(eng::Vec2) {
    // Nothing while a choice is under way or a window is open (the mask stands in front then too).
    if (role < 0 || MenuState::stage != 0 || MenuState::vs != 0 || DialogState::sta != DialogState::kNone) return;
    if (role == 0) {
        if (Main::tutnum > 99) {
            Main::_title = "お名前変更";
            eng::Audio::play(sound);
        }
        return;
    }
    // A fresh ranking fetch; the window shows the mode of the menu, whichever panel was touched.
    for (int i = 0; i < 5; ++i) Main::rank[i] = Main::rank_p[i] = 0;
    Main::limit_r = 1;
    Main::_title = "ランキング";
    eng::Audio::play(sound);
}
