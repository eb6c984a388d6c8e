#pragma once
#include "engine/Component.h"

// The driver tests' own scene ("layer", in tests/driver's program, never in the game's): three
// fluffy balls that wobble, squash when touched and count the touches, so touches, restarts and
// failures are checked against a scene the game's changes never move.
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
