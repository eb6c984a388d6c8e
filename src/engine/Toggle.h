#pragma once
#include <string>

#include "engine/Component.h"

namespace eng {

// An on/off switch. Toggles sharing a non-empty group behave as one choice: turning one on turns the
// others off, and touching the one that is on leaves it on.
class Toggle : public Component {
public:
    bool on = false;
    std::string group;

    void created() override;
    void press(Vec2) override;
    void set(bool value);
};

}  // namespace eng
