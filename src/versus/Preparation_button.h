#pragma once
#include <string>

#include "engine/Component.h"

// "start" (use a play, close the doors) and "prev" (drop the choice) on the start panel.
class Preparation_button : public eng::Component {
public:
    std::string sound = "scr/prev";

    void press(eng::Vec2) override;
    void Sound();
};
