/*
 * Slides the panel between x = -1500 and 0 and reports each arrival through Game_mgr::sta, which
 * drives the game on.
 */
#include "versus/Result_panel.h"

#include "ads/BASE.h"
#include "board/Game_mgr.h"
#include "engine/Fields.h"
#include "engine/Object.h"

void Result_panel::created() {
    sta = kIdle;
    tmp = object().pos;
}

void Result_panel::step() {
    eng::Object& o = object();
    tmp = o.pos;
    if (sta == kMovingIn) {
        if (tmp.x >= 0) {
            tmp.x = 0;
            sta = kInPlace;
            Game_mgr::sta = Game_mgr::kPanelIn;
            BASE::banner_show = false;
        } else {
            // Slows near the centre: -300 still jumps 100 to -200, steps of 30 lead to -80, then
            // steps of 5 to 0.
            tmp.x += tmp.x > -100 ? 5 : tmp.x > -300 ? 30 : 100;
        }
    } else if (sta == kMovingOut) {
        tmp.x -= tmp.x > -100 ? 5 : tmp.x > -300 ? 30 : 100;
        if (tmp.x <= -1500) {
            tmp.x = -1500;
            sta = kIdle;
            Game_mgr::sta = Game_mgr::kRestart;
        }
    }
    o.pos = tmp;
}
