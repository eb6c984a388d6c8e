#pragma once
#include "engine/Component.h"
#include "engine/Geometry.h"

// The menu's backdrop: it slides a little to the side of the current mode.
class Back : public eng::Component {
public:
    eng::Vec3 tmp{};

    void start() override;
    void step() override;
};
