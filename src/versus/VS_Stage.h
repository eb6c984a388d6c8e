#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Geometry.h"

namespace eng {
class Object;
}

// The opponent panel of the menu, one element per object: "vs0" the versus team tray (touch: pick the
// team again), "vs1".."vs4" the four opponents of the cache (touch: choose one), "vs5" the action
// button (search for new opponents, or pick the team while it is incomplete). The elements slide in
// from the right in versus mode and wait out of view at x = 1500 otherwise.
class VS_Stage : public eng::Component {
public:
    static constexpr float kOut = 1500;    // x out of view
    static constexpr float kSlide = 75;    // x per frame
    static constexpr float kRise = 22.5f;  // y per frame of the team tray
    static constexpr float kLow = 520;     // the tray's y at rest
    static constexpr float kHigh = 970;    // the tray's y while the team is picked
    static constexpr float kHintY = 775;   // the tray's hint ribbon, in the panel's own coordinates

    int role = -1;  // 0..5 from the object name ("vs0".."vs5"), -1 none
    eng::Vec3 tmp{};
    std::string sound = "scr/select";
    // Scene content: the hint ribbon of "vs0" (kept at one height, between the team row and the
    // cards, whichever way the tray has moved) and the picture that greys out an opponent that
    // cannot be chosen.
    eng::Object* hint = nullptr;
    eng::Object* face = nullptr;

    void start() override;
    void step() override;
    void press(eng::Vec2) override;
    void Sound();

    // Role of an object name: the first of "vs0".."vs5" it contains, -1 none.
    static int roleOf(const std::string& name);
    static float restX(int role);
    static float startY(int role);
    // All five versus team slots hold a creature.
    static bool teamComplete();
    // Opponent slot k (1..4) can be battled: points at stake and a team of real creatures. A team id
    // outside 1..20 keeps the slot out of play, whatever its points say.
    static bool choosable(int k);
};
