#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Geometry.h"

// One fluff tile over one cell of the board: it takes the tap, spends the budget, squashes and
// stretches for 41 frames with a sparkle that hints at creatures nearby, then marks its cell or, as
// the last covered cell of a creature, bursts into fur with the creature's other tiles.
class Mofu : public eng::Component {
public:
    static const char* const mofu[20];  // looks: 0..4 fluff, 10..12 blank; nullptr unused

    int sta = 0;  // 0 untouched, 1 animating, 2 finished
    int count = 0;
    bool target = false;  // the opponent tapped it
    bool blank = false;
    int x = 0, y = 0;  // its cell
    eng::Vec3 tmp{};
    eng::Vec3 size{};
    std::string sound = "se/tap";
    std::string waitSound = "se/wait";  // a tap while the opponent is choosing

    void start() override;
    void step() override;
    void press(eng::Vec2) override;

    // Resource "mofu".
    static void registerResource();

private:
    int cell() const;  // what hides under it
    bool hintAt() const;
    void animate();
    void opponentChoice();
    bool removeIfFound();
};
