/*
 * Flips a switch on touch and, when a grouped one turns on, clears the others by scanning the
 * engine's objects.
 */
#include "engine/Toggle.h"

#include "engine/Engine.h"

namespace eng {

void Toggle::created() {
    if (!object().touch) object().touch.emplace();
}

void Toggle::press(Vec2) {
    if (group.empty())
        set(!on);
    else
        set(true);
}

void Toggle::set(bool value) {
    on = value;
    // Turning a grouped toggle off stops here, so a group can have none on.
    if (!value || group.empty()) return;
    for (Object* o : Engine::objects()) {
        if (o->destroyed()) continue;
        for (auto& c : o->components()) {
            auto* t = dynamic_cast<Toggle*>(c.get());
            if (t && t != this && t->group == group) t->on = false;
        }
    }
}

}  // namespace eng
