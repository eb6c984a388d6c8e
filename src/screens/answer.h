#pragma once
#include "engine/Component.h"

namespace eng {
class Toggle;
}

// One of the survey's three toggles ("answer1".."answer3").
class answer : public eng::Component {
public:
    static int ans;  // the answer picked in the survey window; never reset

    eng::Toggle* toggle = nullptr;
    int my_ans = 0;

    void created() override;
    void step() override;
    void press(eng::Vec2) override;
    // Called by the toggle when tapped.
    void OnClick();
};
