#pragma once

// The board's banner ("かいし！", then the grade), class-wide: the board controller waits for it
// (Result_str derives from it).
struct ResultStrState {
    static int sta;  // 0 idle, 1 moving in, 2 shown
};
