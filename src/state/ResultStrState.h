#pragma once

// The board's banner ("かいし！", then the grade), class-wide: the board controller waits for it
// (Result_str derives from it).
struct ResultStrState {
    static int sta;  // one of the values below

    static constexpr int kIdle = 0, kMovingIn = 1, kShown = 2;
};
