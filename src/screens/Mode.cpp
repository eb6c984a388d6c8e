/*
 * Slides the two mode buttons in and out from opposite sides and lets a press set Menu_mgr::mode,
 * which step reads each frame to decide which button belongs at x 0.
 */
#include "screens/Mode.h"

#include <algorithm>

#include "engine/Audio.h"
#include "engine/Object.h"
#include "screens/Menu_mgr.h"
#include "screens/dialog.h"
#include "state/Main.h"

void Mode::start() {
    const std::string& n = object().name;
    role = n.find("mode1") != std::string::npos ? 1 : n.find("mode2") != std::string::npos ? 2 : 0;
    tmp = {role == 1 ? 1440.0f : -1440.0f, -750, 0};
    object().pos = tmp;
}

void Mode::step() {
    if (role == 0 || Menu_mgr::sta != Menu_mgr::kDealt) return;  // nothing moves before the cards are dealt
    // Only role 2 backs out here; role 1 stays where it is. With an opponent chosen it is the
    // other way round.
    if (Menu_mgr::stage > 0 || dialog::sta > dialog::kNone || Main::tutnum <= 3) {
        if (role == 2) tmp.x = std::max(-1440.0f, tmp.x - 144);
    } else if (Menu_mgr::vs > 0) {
        if (role == 1) tmp.x = std::min(1440.0f, tmp.x + 144);
    } else if (Menu_mgr::mode == 2) {
        // Both buttons move the same way, so one leaves as the other enters: 1440 at 144 a frame
        // takes 10 frames.
        tmp.x -= 144;
        float stop = role == 2 ? -1440.0f : 0.0f;
        if (tmp.x <= stop) tmp.x = stop;
    } else {
        tmp.x += 144;
        float stop = role == 2 ? 0.0f : 1440.0f;
        if (tmp.x >= stop) tmp.x = stop;
    }
    object().pos = tmp;
}

void Mode::press(eng::Vec2) {
    if (dialog::sta != dialog::kNone) return;
    if (role == 1)
        Menu_mgr::mode = 1;
    else if (role == 2)
        Menu_mgr::mode = 2;
    Menu_mgr::stage = 0;
    Menu_mgr::vs = 0;
    eng::Audio::play(sound);
}
