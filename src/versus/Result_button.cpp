#include "versus/Result_button.h"

#include "ads/BASE.h"
#include "board/Game_mgr.h"
#include "engine/Object.h"
#include "state/DoorState.h"
#include "state/Main.h"
#include "state/MenuState.h"
#include "versus/Result_panel.h"
#include "versus/Result_str.h"

bool Result_button::isGame() const { return object().name.find("game") != std::string::npos; }

void Result_button::step() {
    eng::Object& o = object();
    tmp = o.pos;
    if (!DoorState::shutting()) {
        const int s = MenuState::stage;
        const int rem = s >= 0 && s <= 20 ? Main::neko_rem[s] : 0;
        const bool onlyMenu = rem <= 0 || MenuState::mode == 2 || Main::tutnum < 100;
        const bool game = isGame();
        if (onlyMenu)
            tmp.x = game ? -2.0f : 0.0f;
        else
            tmp.x = game ? -0.4f : 0.4f;
    }
    o.pos = tmp;
}

void Result_button::press(eng::Vec2) {
    if (Main::game_finish_s) return;  // the flush has not booked the game yet
    // A button acts once: after "again" the panel leaves, and a second tap of a quick finger must not
    // spend another play. It answers again when the panel comes back.
    if (Result_panel::sta != Result_panel::kMovingIn && Result_panel::sta != Result_panel::kInPlace) return;
    // The doors are on their way after "menu": the choice is made, "again" must not build a board
    // behind them.
    if (DoorState::shutting()) return;
    const bool game = isGame();
    if (game) {
        const int s = MenuState::stage;
        if (s >= 0 && s <= 20) Main::neko_rem[s] -= 1;
        Main::rem_s = true;
        Game_mgr::sta = Game_mgr::kAgain;
        Result_panel::sta = Result_panel::kMovingOut;
        Result_str::sta = Result_str::kShown;
    } else {
        DoorState::sta = DoorState::kClosing;
        MenuState::stage = 0;
        MenuState::vs = 0;
    }
    if (Main::log != 4) BASE::banner_show = true;
}
