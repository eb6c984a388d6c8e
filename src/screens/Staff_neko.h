#pragma once
#include "engine/Component.h"

// A little creature floating up over the credits.
class Staff_neko : public eng::Component {
public:
    int num = 0;  // creature shown

    void created() override;
    void step() override;
};
