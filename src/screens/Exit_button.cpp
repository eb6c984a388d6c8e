#include "screens/Exit_button.h"

#include "board/Game_mgr.h"
#include "engine/Object.h"
#include "screens/Gate.h"
#include "screens/Menu_mgr.h"
#include "state/Main.h"
#include "versus/Result_panel.h"

void Exit_button::step() {
    if (Main::tutnum < 100) object().pos = {1200, -845, object().pos.z};
    // The result has its own way back to the menu: the board's button hides while the panel is out.
    setShown(Result_panel::sta == Result_panel::kIdle);
}

void Exit_button::setShown(bool on) {
    eng::Object& o = object();
    if (o.sprite) o.sprite->visible = on;
    for (eng::Object* c : o.children())
        if (c->label) c->label->visible = on;
}

void Exit_button::press(eng::Vec2) {
    // Only while the board waits for taps (collect) or for the battle (versus).
    if (Game_mgr::sta != Game_mgr::kLaidOut && Game_mgr::sta != Game_mgr::kPlay) return;
    Gate::sta = Gate::kClosing;
    Menu_mgr::stage = 0;
    Menu_mgr::vs = 0;
}
