#pragma once
#include "engine/Image.h"

// The pictures of the title, the doors, the menu, the cards and the start panel, drawn by code in the
// board's look: pastel, plush and rounded.
class ScreenArt {
public:
    static void registerAll();
    // A creature's face for its card, 1..20.
    static eng::Image creature(int id, int px);
};
