/*
 * Slides the start panel 100 units a step, following the menu's selection.
 */
#include "versus/Preparation.h"

#include <algorithm>

#include "engine/Object.h"
#include "state/MenuState.h"

void Preparation::start() { tmp = object().pos; }

void Preparation::step() {
    if (MenuState::stage > 0 || MenuState::vs > 0) {
        // Chosen again while leaving at -300, it jumps straight to 0.
        tmp.x = std::max(0.0f, tmp.x - 100);
    } else if (tmp.x < 1500) {
        // At -1500 it wraps to 1500, where this branch stops running.
        tmp.x -= 100;
        if (tmp.x <= -1500) tmp.x = 1500;
    }
    object().pos = tmp;
}
