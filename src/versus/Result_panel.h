#pragma once
#include "engine/Component.h"
#include "engine/Geometry.h"

// The result panel that slides in from the left with the game's figures and the two buttons.
class Result_panel : public eng::Component {
public:
    static int sta;  // 0 idle, 1 moving in, 2 in place, 3 moving out

    eng::Vec3 tmp{};

    void created() override;
    void step() override;
};
