#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Geometry.h"

namespace eng {
class Object;
}

// A creature card on the menu ("stage_01".."stage_20"). In collect mode a touch chooses the creature
// of the next game and the card flies to the middle; in versus mode the cards fill the team slots.
class Stage : public eng::Component {
public:
    int num = 0;                   // creature id
    eng::Object* kind[5]{};        // tier backgrounds; [4] is never shown
    eng::Object* cat = nullptr;    // creature name
    eng::Object* point = nullptr;  // its points
    eng::Object* vol = nullptr;    // owned count
    eng::Object* rem = nullptr;    // plays left
    eng::Vec3 tmp{};               // position
    eng::Vec3 tmp0{};              // home
    eng::Vec3 tmp1{};              // step of the move under way; (0, 0) none set
    eng::Vec3 tmpvs{};             // team slot target
    bool select = false;           // in the selection group and not yet home again
    bool fix = false;              // landing sound played
    std::string sound = "scr/select";
    std::string sound1 = "scr/land";
    static constexpr eng::Color kSpent{0.72f, 0.72f, 0.72f, 1};  // a card with no plays left

    // Set-up runs at the card's first frame: the menu counts the card and names it after making it.
    void start() override;
    void step() override;
    void press(eng::Vec2) override;
    void Sound();
    void Sel();

    // The grid: home of a creature's card on a tall or a wide screen.
    static eng::Vec3 home(int id, bool tall);
    // Tall screens: width × 1.4 ≤ height, in pixels.
    static bool tallScreen(int widthPx, int heightPx);
    // Tier background shown for a creature: 0..3.
    static int tier(int id);
    // One axis of a move toward `target`: snaps and clears the step within one step of it, and then
    // says it arrived (also when it was there already).
    static bool approach(float& c, float& s, float target);
    // Card names of the creature catalogue.
    static const char* cardName(int id);

private:
    void aim(eng::Vec3 target);
    bool atHome() const { return tmp.x == tmp0.x && tmp.y == tmp0.y; }
    void moveHome();
};
