/*
 * Fades the overlay, then moves Title::sta from 0 to 1; c keeps falling, hence the clamp.
 */
#include "screens/Mask_start.h"

#include <algorithm>

#include "engine/Object.h"
#include "screens/Title.h"

void Mask_start::step() {
    c -= 0.01f;
    if (c <= 0 && Title::sta == 0) {
        c = 0;
        Title::sta = 1;
    }
    if (object().sprite) object().sprite->color = eng::Color{0.14f, 0.14f, 0.14f, std::max(0.0f, c)};
}
