/*
 * Turns a tap on a help item into a request for another window by writing its title to
 * Main::_title; a name without any known marker asks for nothing and stays silent.
 */
#include "screens/dialog_help.h"

#include <string>

#include "engine/Audio.h"
#include "engine/Object.h"
#include "state/Main.h"

void dialog_help::created() {
    if (!object().touch) object().touch.emplace();
}

void dialog_help::press(eng::Vec2) {
    const std::string& name = object().name;
    if (name.find("Text2") != std::string::npos)
        Main::_title = "もふもふかーど説明";
    else if (name.find("Text3") != std::string::npos)
        Main::_title = "これくとも～ど説明";
    else if (name.find("Text4") != std::string::npos)
        Main::_title = "ばーさすも～ど説明";
    else
        return;
    eng::Audio::play("dlg/item");
}
