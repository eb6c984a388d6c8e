#include "versus/Preparation_button.h"

#include "engine/Audio.h"
#include "engine/Object.h"
#include "state/DoorState.h"
#include "state/Main.h"
#include "state/MenuState.h"

void Preparation_button::press(eng::Vec2) {
    if (DoorState::sta != DoorState::kIdle) return;  // the doors are moving
    const std::string& n = object().name;
    if (n.find("start") != std::string::npos) {
        int s = MenuState::stage;
        // The panel can still be on screen, sliding out after "もどる": with nothing chosen there is
        // nothing to start.
        if ((s < 1 || s > 20) && MenuState::vs == 0) return;
        if (s >= 1 && s <= 20) Main::neko_rem[s] -= 1;
        Main::rem_s = true;
        DoorState::sta = DoorState::kClosing;
    } else if (n.find("prev") != std::string::npos) {
        MenuState::stage = 0;
        MenuState::vs = 0;
        Sound();
    }
}

void Preparation_button::Sound() { eng::Audio::play(sound); }
