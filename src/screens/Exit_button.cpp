#include "screens/Exit_button.h"

#include "board/Game_mgr.h"
#include "engine/Object.h"
#include "screens/Gate.h"
#include "screens/Menu_mgr.h"
#include "state/Main.h"

void Exit_button::step() {
    if (Main::tutnum < 100) object().pos = {1200, -845, object().pos.z};
}

void Exit_button::press(eng::Vec2) {
    // Only while the board waits for taps (collect) or for the battle (versus).
    if (Game_mgr::sta != 2 && Game_mgr::sta != 10) return;
    Gate::sta = 3;
    Menu_mgr::stage = 0;
    Menu_mgr::vs = 0;
}
