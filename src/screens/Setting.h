#pragma once
#include <string>

#include "engine/Component.h"

// A settings button of the menu ("set1" login bonus, "set2" survey, "set8" help, "set9" settings);
// they slide in once the tutorial is complete.
class Setting : public eng::Component {
public:
    float x = 0;
    std::string role;
    std::string sound = "scr/click";  // the window it opens answers the touch at once

    void start() override;
    void step() override;
    void press(eng::Vec2) override;
    // The dialog each button asks for; empty for an unknown name.
    static std::string titleFor(const std::string& name);
};
