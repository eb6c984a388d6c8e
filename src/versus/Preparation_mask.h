#pragma once
#include "engine/Component.h"

// The dark mask behind the start panel and the dialogs: while shown it takes the touches meant for
// the cards and panels behind it.
class Preparation_mask : public eng::Component {
public:
    float col = 0;        // opacity 0..0.5
    bool select = false;  // touch area on

    void start() override;
    void step() override;
    void press(eng::Vec2) override {}  // swallowed

    // The area it blocks while on.
    eng::Vec2 area{4000, 6000};
};
