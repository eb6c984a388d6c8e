#include "versus/Result_panel.h"

#include "ads/BASE.h"
#include "board/Game_mgr.h"
#include "engine/Fields.h"
#include "engine/Object.h"


void Result_panel::created() {
    sta = 0;
    tmp = object().pos;
}

void Result_panel::step() {
    eng::Object& o = object();
    tmp = o.pos;
    if (sta == 1) {
        if (tmp.x >= 0) {
            tmp.x = 0;
            sta = 2;
            Game_mgr::sta = 30;
            BASE::banner_show = false;
        } else {
            tmp.x += tmp.x > -100 ? 5 : tmp.x > -300 ? 30 : 100;
        }
    } else if (sta == 3) {
        tmp.x -= tmp.x > -100 ? 5 : tmp.x > -300 ? 30 : 100;
        if (tmp.x <= -1500) {
            tmp.x = -1500;
            sta = 0;
            Game_mgr::sta = -1;
        }
    }
    o.pos = tmp;
}
