#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Geometry.h"

// A creature's picture on the board: invisible under the fluff until its last tile goes, then a short
// squash and stretch, after which the creature counts as found. Slot 0 is the display of the
// creature being collected; slots 11..15 are the player's own in a versus battle.
class Neko : public eng::Component {
public:
    // Drawing order of a found creature: above every tile (their order is at most 81), below markers.
    static constexpr int kFoundOrder = 150;
    static const char* const neko[21];  // by creature id; index 0 holds none

    int num = 0;
    int sta = 0;  // 0 waiting or revealing, 1 counted
    int count = 0;
    eng::Vec3 size{};
    std::string sound = "se/reveal";

    void start() override;
    void step() override;

    // The slot written in a piece's name; the patterns are tried in order, the last match wins.
    static int slotFromName(const std::string& name);
    static int scaleFor(int side);
    static void registerResource();

private:
    void reveal();
    void fitTray(float scale);
};
