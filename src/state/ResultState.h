#pragma once

// The result panel's state, class-wide: the board's tiles and pieces go once it is in (Result_panel
// derives from it).
struct ResultState {
    static int sta;  // 0 idle, 1 moving in, 2 in place, 3 moving out

    // The finished game's tiles, pieces and marks go: the panel is in place, or "again" sent it away
    // (possibly before it got there, in which case it never was in place).
    static bool clearsBoard() { return sta == 2 || sta == 3; }
};
