/*
 * Parks the house at x 0 in mode 2 and at 1500 otherwise, lets a touch move the game state on, and
 * slides the house out once the banner wait and its own kLeaving state coincide.
 */
#include "screens/House.h"

#include "board/Game_mgr.h"
#include "engine/Fields.h"
#include "engine/Object.h"
#include "screens/Menu_mgr.h"

void House::start() {
    tmp = object().pos;
    tmp.x = Menu_mgr::mode == 2 ? 0.0f : 1500.0f;
    tmp.y = 900;
    object().pos = tmp;
}

void House::step() {
    if (Game_mgr::sta == Game_mgr::kWaitBanner && Menu_mgr::mode == 2 && sta == kLeaving) {
        if (count < 30) {
            ++count;
        } else {
            // The slide gathers speed: from 0 it takes 20 frames to -100, 7 more to -310 and 12
            // more to -1510, where it jumps to 1500.
            if (tmp.x > -100)
                tmp.x -= 5;
            else if (tmp.x > -300)
                tmp.x -= 30;
            else
                tmp.x -= 100;
            if (tmp.x <= -1500) {
                tmp.x = 1500;
                sta = kIdle;
            }
        }
    }
    object().pos = tmp;
}

void House::press(eng::Vec2) {
    if (Game_mgr::sta != Game_mgr::kLaidOut) return;
    bool placed = true;
    for (int k = 1; k <= 5; ++k) placed = placed && Game_mgr::user[k] == 3;
    Game_mgr::sta = placed ? Game_mgr::kHideAccepted : Game_mgr::kAutoHide;
}
