#pragma once
#include "engine/Component.h"
#include "engine/Geometry.h"

// The versus board's house: touched once the five creatures are placed, it starts the battle; when
// the battle's banner has gone it slides away to the left.
class House : public eng::Component {
public:
    static int sta;  // 0 idle, 2 leaving

    int count = 0;
    eng::Vec3 tmp{};

    void start() override;
    void step() override;
    void press(eng::Vec2) override;
};
