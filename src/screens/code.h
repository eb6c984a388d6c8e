#pragma once
#include "engine/Component.h"

// The button that asks for the code entry window.
class code : public eng::Component {
public:
    void created() override;
    void press(eng::Vec2) override;
};
