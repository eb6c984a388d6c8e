#pragma once

// The menu's selection, class-wide: the board, the versus screens and the save flush read it as well
// as the menu (Menu_mgr derives from it), so it lives below all of them.
struct MenuState {
    static int sta;     // kDealing while the cards are dealt, kDealt once dealing is finished
    static int mode;    // 1 collect, 2 versus; 0 only before the first menu start
    static int stage;   // creature id of the chosen card, 0 none
    static int vs;      // -1 choosing the versus team, 0 nothing, 1..4 the chosen opponent
    static int select;  // team cards picked so far
    static int num;     // cards dealt so far in this menu visit

    static constexpr int kDealing = 0, kDealt = 1;
};
