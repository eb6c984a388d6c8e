#pragma once

// The game on the board, class-wide: the save flush books it and the result screens show it as well as
// the board controller (Game_mgr derives from it).
struct BoardState {
    static int sta;          // the controller's state (layout, play, grading, result, leaving)
    static int bullet;       // taps left
    static int reword;       // creatures found this game
    static int reword_true;  // collect: found ones under the cap; versus: the signed point change
};
