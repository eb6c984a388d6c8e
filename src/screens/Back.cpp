/*
 * Moves the object 26.4 units a step toward x 132 in mode 1 or -132 in mode 2.
 */
#include "screens/Back.h"

#include <algorithm>

#include "engine/Object.h"
#include "screens/Menu_mgr.h"

void Back::start() { tmp = object().pos; }

void Back::step() {
    if (Menu_mgr::mode == 1)
        tmp.x = std::min(132.0f, tmp.x + 26.4f);
    else if (Menu_mgr::mode == 2)
        tmp.x = std::max(-132.0f, tmp.x - 26.4f);
    object().pos = tmp;
}
