#pragma once
#include "engine/Component.h"

// The board's way back to the menu ("exit"): during the tutorial it is held out of reach.
class Exit_button : public eng::Component {
public:
    void step() override;
    void press(eng::Vec2) override;

private:
    void setShown(bool on);
};
