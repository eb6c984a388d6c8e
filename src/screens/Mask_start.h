#pragma once
#include "engine/Component.h"

// The dark overlay over the title at launch: it lifts over about 100 frames, then starts the logos.
class Mask_start : public eng::Component {
public:
    float c = 1;  // alpha

    void step() override;
};
