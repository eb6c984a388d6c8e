#pragma once
#include "engine/Component.h"
#include "engine/Geometry.h"

// The start panel: slides in while a card or an opponent is chosen, leaves to the left and waits on
// the right otherwise.
class Preparation : public eng::Component {
public:
    eng::Vec3 tmp{};

    void start() override;
    void step() override;
};
