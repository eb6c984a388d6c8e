#pragma once
#include "engine/Component.h"

// An item of the help menu ("Text2".."Text4"): asks for its explanation, which replaces the menu.
class dialog_help : public eng::Component {
public:
    void created() override;
    void press(eng::Vec2) override;
};
