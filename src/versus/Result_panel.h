#pragma once
#include "engine/Component.h"
#include "engine/Geometry.h"

// The result panel that slides in from the left with the game's figures and the two buttons.
class Result_panel : public eng::Component {
public:
    static int sta;  // 0 idle, 1 moving in, 2 in place, 3 moving out

    // The finished game's tiles, pieces and marks go: the panel is in place, or "again" sent it away
    // (possibly before it got there, in which case it never was in place).
    static bool clearsBoard() { return sta == 2 || sta == 3; }

    eng::Vec3 tmp{};

    void created() override;
    void step() override;
};
