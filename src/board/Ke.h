#pragma once
#include "engine/Component.h"

// A fur particle of a found creature's tiles: it flies off and shrinks away.
class Ke : public eng::Component {
public:
    static const char* const mofu[6];
    // The burst speed is given in physics units; one of them is this many board units.
    static constexpr float kPhysicsUnit = 100.0f;

    float dir = 0;  // degrees
    float sp = 0;

    void start() override;
    void step() override;

    static void registerResource();
};
