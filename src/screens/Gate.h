#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Geometry.h"
#include "state/DoorState.h"

// One of the three transition doors ("gate1".."gate3"). Closing, they slide in from the right over the
// screen; growing, they swell until the next scene loads; opening, the first door fades away in the
// new scene. The door state (DoorState) is class-wide so that it survives the scene change.
class Gate : public eng::Component, public DoorState {
public:
    int num = 0;            // 1, 2 or 3, from the object name
    eng::Vec3 tmp{};        // position
    eng::Vec3 size{};       // scale
    float col = 1;          // alpha
    std::string sound1 = "scr/gate1";
    std::string sound2 = "scr/gate2";

    void created() override;
    void start() override;
    void step() override;

    // Off-screen resting x of each door, right of the screen.
    static float restX(int num);
    // The board's leaving: asks for an interstitial now and then, never on the advert-free login day.
    static void advertOnLeavingBoard();

    // Builds the three doors inside a fresh "C_gate" container of the current scene.
    static void buildDoors();

private:
    bool ready_ = false;
    bool aheadAsked_ = false;  // for this closing
    static void paintNextAhead();
    void setup();
    void apply();
};
