#pragma once
#include "engine/Component.h"

// A small scene of our own layer, shown until the title screen exists: fluffy balls that wobble and
// squash when touched.
class LayerDemo : public eng::Component {
public:
    static void registerScene();

    void start() override;
    void step() override;
    void press(eng::Vec2) override;

    int count = 0;
    int squash = 0;
    static int touches;
};
