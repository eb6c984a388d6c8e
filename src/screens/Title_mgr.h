#pragma once
#include "engine/Component.h"

namespace eng {
class Object;
}

// The title's version text and backdrop picture; both fade out once the logos move.
class Title_mgr : public eng::Component {
public:
    eng::Object* ver = nullptr;    // label with the version
    eng::Object* image = nullptr;  // picture
    int r = 255;                   // their alpha

    void step() override;

private:
    bool aheadAsked_ = false;
};
