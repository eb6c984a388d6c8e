/*
 * Serves as both the level buttons and the level displays of the settings, told apart by object
 * name in created(). A press changes one level in eng::Audio, and the display reads that level
 * back on every step, so the two need no link.
 */
#include "screens/volume_button.h"

#include "engine/Audio.h"
#include "engine/Object.h"
#include "engine/Store.h"
#include "screens/dialog.h"
#include "state/Main.h"

void volume_button::created() {
    const std::string& n = object().name;
    music = n.find("bgm") != std::string::npos;
    step_by = n.find("_up") != std::string::npos ? 1 : n.find("_down") != std::string::npos ? -1 : 0;
}

std::string volume_button::dots(int level) {
    std::string s;
    for (int i = 1; i <= eng::Audio::kVolumeSteps; ++i) s += i <= level ? "●" : "○";
    return s;
}

void volume_button::step() {
    if (step_by != 0 || !object().label) return;
    object().label->text = dots(music ? eng::Audio::musicVolume : eng::Audio::effectsVolume);
}

void volume_button::press(eng::Vec2) {
    if (step_by == 0 || dialog::sta == dialog::kClosing) return;
    int m = eng::Audio::musicVolume, e = eng::Audio::effectsVolume;
    (music ? m : e) += step_by;
    // setVolumes takes both levels, so the one not pressed is passed on unchanged.
    eng::Audio::setVolumes(m, e);
    // A setting is the player's at once, not at the next flush.
    eng::Store::setInt(Main::kMusicVolumeKey, eng::Audio::musicVolume);
    eng::Store::setInt(Main::kEffectsVolumeKey, eng::Audio::effectsVolume);
    // The effects' new level, heard.
    eng::Audio::play("dlg/item");
}
