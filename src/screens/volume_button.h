#pragma once
#include <string>

#include "engine/Component.h"

// The settings window's sound levels: "vol_bgm_up" / "vol_bgm_down" and "vol_se_up" / "vol_se_down"
// change the music's or the effects' level by a step and save it at once; "vol_bgm" and "vol_se"
// show their level as a row of dots.
class volume_button : public eng::Component {
public:
    bool music = false;  // the music's level, else the effects'
    int step_by = 0;     // +1, -1, or 0 for the level's display

    void created() override;
    void step() override;
    void press(eng::Vec2) override;

    // "●●●○○" for 3 of 5.
    static std::string dots(int level);
};
