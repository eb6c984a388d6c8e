#pragma once
#include <string>

#include "engine/Component.h"

// A window's confirm ("button_y") or cancel ("button_n") button: the confirm button does what its
// dialog is for, then either one closes the window.
class dialog_button : public eng::Component {
public:
    std::string sound = "dlg/button";  // played when the button is touched

    void created() override;
    void press(eng::Vec2) override;
    // Plays `sound` once.
    void Sound();

    // Where the update and communication-error dialogs send the player.
    static std::string storePage();

private:
    void confirm(const std::string& title);
    static void giftCheck();
};
