#pragma once
#include "engine/Geometry.h"

namespace eng {

// The rectangle, in the object's local units (before its scale), that takes touches.
struct TouchArea {
    Vec2 center{0, 0};
    Vec2 size{1, 1};
};

}  // namespace eng
