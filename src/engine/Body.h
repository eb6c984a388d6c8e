#pragma once
#include "engine/Geometry.h"

namespace eng {

// A 2D body without collisions: velocity in local units per second, gravity pulls towards -y,
// drag takes away that fraction of the velocity per second. Integrated every frame by the loop.
struct Body {
    Vec2 velocity{};
    float gravity = 0;
    float drag = 0;
};

}  // namespace eng
