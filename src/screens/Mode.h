#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Geometry.h"

// The two mode buttons ("mode1" to collect, "mode2" to versus); the one at x = 0 is on screen and
// leads to the other mode.
class Mode : public eng::Component {
public:
    eng::Vec3 tmp{};
    int role = 0;  // 1 or 2, from the object name
    std::string sound = "scr/mode";

    void start() override;
    void step() override;
    void press(eng::Vec2) override;
};
