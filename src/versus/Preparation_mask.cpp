/*
 * Fades a dark layer in by 0.02 a frame, 25 frames to full, while a stage, an opponent or a dialog
 * is up, and out again otherwise.
 */
#include "versus/Preparation_mask.h"

#include <algorithm>

#include "engine/Object.h"
#include "state/DialogState.h"
#include "state/MenuState.h"

void Preparation_mask::start() { object().touch.reset(); }

void Preparation_mask::step() {
    if (MenuState::stage > 0 || MenuState::vs > 0 || DialogState::sta > DialogState::kNone) {
        col = std::min(0.5f, col + 0.02f);
        // Touches are blocked from the first frame, not when the fade ends.
        if (!select) {
            select = true;
            object().touch.emplace();
            object().touch->size = area;
        }
    } else {
        col = std::max(0.0f, col - 0.02f);
        if (select) {
            select = false;
            object().touch.reset();
        }
    }
    if (object().sprite) object().sprite->color = eng::Color{0, 0, 0, col};
}
