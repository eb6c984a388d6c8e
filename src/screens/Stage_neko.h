#pragma once
#include <string>

#include "engine/Component.h"

// The creature picture on a card; it takes its creature from the card's name ("stage_07").
class Stage_neko : public eng::Component {
public:
    int num = 0;
    float size[2]{};

    void created() override;
    void start() override;
    // The picture's scale per creature, the same on both axes.
    static float scaleFor(int id);
    // The id read from a card's name: the last of "_01".."_20" found in it, 0 when none.
    static int idFromName(const std::string& name);
    // Local units the picture covers on a card, whatever its scale.
    static constexpr float kShown = 170.0f;

private:
    void setup();
};
