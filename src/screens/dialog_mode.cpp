#include "screens/dialog_mode.h"

#include <string>

#include "engine/Audio.h"
#include "engine/Object.h"
#include "screens/Menu_mgr.h"
#include "state/Main.h"

void dialog_mode::created() {
    if (!object().touch) object().touch.emplace();
}

void dialog_mode::press(eng::Vec2) {
    const std::string& name = object().name;
    if (name.find("Text1") != std::string::npos) Menu_mgr::mode = 1;
    if (name.find("Text2") != std::string::npos) Menu_mgr::mode = 2;
    // Fresh rows for the mode shown; the names stay until the fetch brings new ones.
    for (int i = 0; i < 5; ++i) Main::rank[i] = Main::rank_p[i] = 0;
    Main::limit_r = 1;
    eng::Audio::play("dlg/item");
}
