#pragma once
#include <string>

#include "engine/Component.h"

// The player panels along the bottom of the menu: "player0" the name (touch: change it, once the
// tutorial is over), "player1" and "player2" this week's collect and versus points (touch: the
// weekly ranking). They slide with the mode: the name to the right in collect mode and to the left
// in versus mode, the points panels between 204 and -204.
class Player : public eng::Component {
public:
    static constexpr float kY = -355;
    int role = -1;  // 0..2 from the object name, -1 none
    float x = 0;
    std::string sound = "scr/click";  // a touch that opens a window clicks

    void start() override;
    void step() override;
    void press(eng::Vec2) override;

    static int roleOf(const std::string& name);
};
