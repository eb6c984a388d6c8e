#pragma once
#include "engine/Component.h"
#include "engine/Geometry.h"
#include "state/HouseState.h"

// The versus board's house: touched once the five creatures are placed, it starts the battle; when
// the battle's banner has gone it slides away to the left.
class House : public eng::Component, public HouseState {
public:
    int count = 0;
    eng::Vec3 tmp{};

    void start() override;
    void step() override;
    void press(eng::Vec2) override;
};
