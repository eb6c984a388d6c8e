#pragma once
#include "engine/Component.h"
#include "engine/Geometry.h"

// A sparkle of a tap: it pulses and fades out over 131 frames. The hint look says a creature is near.
class Tap_eff : public eng::Component {
public:
    static const char* const eff[2];  // 0 plain, 1 hint

    int sta = 0;  // pulse phase 0..2
    int count = 0;
    float col = 1.3f;  // opacity; above 1 draws fully opaque
    eng::Vec2 size{};

    void start() override;
    void step() override;

    // Scale of sparkles and cell markers for the board being played.
    static int scaleFor(int side);
    static int currentScale();
    static void registerResource();
};
