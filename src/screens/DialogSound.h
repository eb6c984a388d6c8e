#pragma once

// The dialog windows' sounds: the buttons, the help items and tabs, the survey toggles.
class DialogSound {
public:
    static void registerAll();
};
