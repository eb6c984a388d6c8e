/*
 * Gives its object a touch area if it lacks one; a press sets the requested window title.
 */
#include "screens/code.h"

#include "engine/Audio.h"
#include "engine/Object.h"
#include "state/Main.h"

void code::created() {
    if (!object().touch) object().touch.emplace();
}

void code::press(eng::Vec2) {
    Main::_title = "コード入力";
    eng::Audio::play("dlg/item");
}
