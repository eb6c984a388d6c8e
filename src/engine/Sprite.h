#pragma once
#include <string>

#include "engine/Geometry.h"

namespace eng {

// A picture drawn centred on its object, `size` local units across before the object's scale.
struct Sprite {
    std::string picture;  // name registered in Assets
    Color color{};        // multiplies the picture; alpha is the opacity
    int order = 0;        // drawing order: higher is drawn later (on top)
    Vec2 size{1, 1};
    bool visible = true;
};

}  // namespace eng
