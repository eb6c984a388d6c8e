#pragma once
#include "engine/Component.h"

// The credits panel's skip button.
class Staff_button : public eng::Component {
public:
    void press(eng::Vec2) override;
};
