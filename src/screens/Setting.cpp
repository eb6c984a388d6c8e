/*
 * Slides a menu button in from its side of the screen and, on a touch, asks for its dialog by
 * writing the title to Main::_title.
 */
#include "screens/Setting.h"

#include "engine/Audio.h"
#include "engine/Object.h"
#include "state/Main.h"

std::string Setting::titleFor(const std::string& n) {
    if (n == "set1") return "ログインボーナス";
    if (n == "set2") return "アンケート";
    if (n == "set8") return "ヘルプ";
    if (n == "set9") return "設定";
    return {};
}

void Setting::start() {
    role = object().name;
    x = role == "set1" || role == "set2" ? -800.0f : 800.0f;
    object().pos.x = x;
    object().pos.y = -185;
}

void Setting::step() {
    // x keeps moving by 100 each frame and the limits below pull it back: set1 goes from -800 to
    // -600 in two frames and stays there.
    if (Main::tutnum >= 100) x += x > 0 ? -100.0f : 100.0f;
    if (role == "set1" && x >= -600) x = -600;
    if (role == "set2" && x >= -400) x = -400;
    if (role == "set8" && x <= 400) x = 400;
    if (role == "set9" && x <= 600) x = 600;
    object().pos.x = x;
    object().pos.y = -185;
}

void Setting::press(eng::Vec2) {
    std::string t = titleFor(object().name);
    if (t.empty() || Main::title == t) return;
    Main::_title = t;
    eng::Audio::play(sound);
}
