#pragma once

namespace eng {
class Object;
}

// The scenes "title" and "Menu", built by code, their resources ("stage" for the cards), the art and
// sounds of the screens, and the board's doors, exit button and house.
class ScreenScenes {
public:
    static void registerAll();
    static void buildTitle();
    static void buildMenu();
    // The doors, the exit button and the house of the board scene; the board's builder calls it.
    static void addToBoard();
};
