#pragma once
#include "engine/Component.h"

// A mode tab of the ranking window ("Text1" collect, "Text2" versus): switches the menu's mode and
// starts the ranking fetch again for it.
class dialog_mode : public eng::Component {
public:
    void created() override;
    void press(eng::Vec2) override;
};
