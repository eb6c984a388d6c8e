#pragma once
#include "engine/Geometry.h"
#include "engine/Image.h"

// The pictures of the title, the doors, the menu, the cards and the start panel, drawn by code in the
// board's look: pastel, plush and rounded.
class ScreenArt {
public:
    static void registerAll();
    // A creature's face for its card, 1..20.
    static eng::Image creature(int id, int px);
    // The menu's plush look, for the other screens' panels and buttons.
    static eng::Image panel(int w, int h, eng::Color base, float radius, bool stitch = true);
    static eng::Image button(int px, eng::Color base);
};
