#pragma once
#include <string>
#include <vector>

#include "engine/Image.h"

// The board's pictures, painted by code when first drawn: fluff tiles, blank tiles, creatures,
// sparkles, markers, fur tufts, the banner, panel, button, board frame and the room floor.
class BoardArt {
public:
    static constexpr int kTilePx = 256;
    static constexpr int kMaxSide = 512;

    // Registers every name of pictureNames() with the assets, lazily.
    static void registerAll();
    static std::vector<std::string> pictureNames();
    // What a board shows (its floor and frame, every tile look, the particles, the result's panel and
    // these creatures), painted ahead while the doors close on the menu.
    static std::vector<std::string> boardPictures(const std::vector<int>& creatures);
    // The picture of one name; empty for an unknown name.
    static eng::Image make(const std::string& name);

    static eng::Image tile(int look);       // 0..4 fluff, 10..12 blank; others give an empty picture
    static eng::Image creature(int id);     // 1..20; columns : rows of its footprint
    static eng::Image sparkle(bool hint);
    static eng::Image marker(bool found);   // found: part of a creature here; otherwise a miss
    static eng::Image fur(int index);       // 0..5
    static eng::Image banner();
    static eng::Image panel();
    static eng::Image button();
    static eng::Image floor();
    static eng::Image frame();
    // A cell's outline for the versus hiding: white, to be tinted; a soft dark rim keeps it readable
    // over any fluff or picture.
    static eng::Image cellOutline();

    // Footprint of a creature in tiles (columns, rows); (0, 0) for an id outside 1..20.
    static int footprintCols(int id);
    static int footprintRows(int id);
    // Pixels per footprint cell of a creature's picture (the longer side stays within kMaxSide).
    static int cellPx(int id);
};
