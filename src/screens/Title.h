#pragma once
#include "engine/Component.h"
#include "engine/Geometry.h"

// A logo piece of the title: "title0" fades in, then fades out while growing; "title1" then rises and
// shrinks into place, and the menu loads when it has arrived.
class Title : public eng::Component {
public:
    static int sta;  // 0 waiting, 1 first logo fading in, 2 logos moving

    float wait = 0;       // alpha of the piece
    float x = 0, y = 0;   // anchored position
    eng::Vec3 size{};     // scale
    int role = -1;        // 0 for "title0", 1 for "title1"

    void start() override;
    void step() override;
    // Labels under the piece (the logo's letters) fade with it.
    void paint();
};
