#include "versus/Preparation_button.h"

#include "engine/Audio.h"
#include "engine/Object.h"
#include "screens/Gate.h"
#include "screens/Menu_mgr.h"
#include "state/Main.h"

void Preparation_button::press(eng::Vec2) {
    if (Gate::sta != 0) return;  // the doors are moving
    const std::string& n = object().name;
    if (n.find("start") != std::string::npos) {
        int s = Menu_mgr::stage;
        // The panel can still be on screen, sliding out after "もどる": with nothing chosen there is
        // nothing to start.
        if ((s < 1 || s > 20) && Menu_mgr::vs == 0) return;
        if (s >= 1 && s <= 20) Main::neko_rem[s] -= 1;
        Main::rem_s = true;
        Gate::sta = 3;
    } else if (n.find("prev") != std::string::npos) {
        Menu_mgr::stage = 0;
        Menu_mgr::vs = 0;
        Sound();
    }
}

void Preparation_button::Sound() { eng::Audio::play(sound); }
