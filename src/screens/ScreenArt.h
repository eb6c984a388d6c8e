#pragma once
#include <string>
#include <vector>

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
    // What the menu shows as it opens (its own art, the opponents' panel, a window's buttons, the
    // doors), with the creatures of the first `cards` cards: painted ahead while the title or the
    // board is up.
    static std::vector<std::string> menuPictures(int cards);
};
