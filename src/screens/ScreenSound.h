#pragma once

// The sounds of the title, the doors, the menu, the cards and the start panel, made by code.
class ScreenSound {
public:
    static void registerAll();
};
