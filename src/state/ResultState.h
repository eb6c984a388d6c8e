#pragma once

// The result panel's state, class-wide: the board's tiles and pieces go once it is in (Result_panel
// derives from it).
struct ResultState {
    static int sta;  // one of the values below

    static constexpr int kIdle = 0, kMovingIn = 1, kInPlace = 2, kMovingOut = 3;

    // The finished game's tiles, pieces and marks go: the panel is in place, or "again" sent it away
    // (possibly before it got there, in which case it never was in place).
    static bool clearsBoard() { return sta == kInPlace || sta == kMovingOut; }
};
