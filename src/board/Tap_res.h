#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Geometry.h"

// The marker left on a tapped cell: part of a creature (until it is found) or a miss.
class Tap_res : public eng::Component {
public:
    static const char* const res[2];  // 0 part of a creature, 1 miss

    int hit = 0;  // the slot it marks, 0 for a miss
    eng::Vec2 size{};

    void start() override;
    void step() override;

    // The slot written in a marker's name ("res_3"); the patterns are tried in order, the last match wins.
    static int slotFromName(const std::string& name);
    static void registerResource();
};
