#pragma once
#include <array>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "state/MenuState.h"

namespace eng {
class Object;
}

// The menu controller. Its class-wide selection state (MenuState) is read by most screens and by the
// save flush. On the menu it works out the class at the start, deals the cards and keeps the labels up
// to date.
class Menu_mgr : public eng::Component, public MenuState {
public:
    // Per menu: its labels, found by name among the scene's objects when the menu starts.
    eng::Object* uclass = nullptr;
    eng::Object* myname = nullptr;
    eng::Object* userp[2]{};
    eng::Object* bullet = nullptr;
    eng::Object* qua = nullptr;
    eng::Object* point = nullptr;
    eng::Object* hex = nullptr;
    eng::Object* foe = nullptr;   // versus start panel: the opponent's name
    eng::Object* note = nullptr;  // versus start panel: that a found creature is lost
    static constexpr float kFoeSize = 48, kFoeWidth = 820;
    eng::Object* vsinfo = nullptr;
    eng::Object* vsaction = nullptr;
    eng::Object* vsplayer[5]{};
    eng::Object* vsp1[5]{};
    eng::Object* vsp2[5]{};
    int count = 0;    // frames since the last card
    int _uclass = 0;  // class value at this menu start

    void created() override;
    void step() override;

    // Cards dealt at a tutorial step: 1, 5, 10, 15, then all 20.
    static int cardsFor(int tutnum);
    // The class-up check of the menu start: true when a higher class was reached (and announced).
    static bool classUp(long long value);
    // The tutorial check of the menu start: at most one step forward, with its announcement.
    static void tutorialCheck();

private:
    // What a label of numbers last showed: its text is formatted again only when the numbers (and the
    // case it shows them for) change, as formatting every label every frame was a good part of the
    // menu's frame, most of it in allocations.
    struct Shown {
        std::array<long long, 3> key{};
        std::string text;
        bool set = false;
    };
    Shown shownP1_[5], shownP2_[5], shownPoint_, shownBullet_, shownQua_, shownHex_;

    void deal();
    void labels();
    template <class Make>
    static void show(eng::Object* o, Shown& s, std::array<long long, 3> key, Make make);
    static void setText(eng::Object* o, std::string_view text);
};
