#pragma once

// Whether a dialog window is up, class-wide: the player state's request hub, the board and the versus
// screens hold back while one is (the window, `dialog`, derives from it).
struct DialogState {
    static int sta;  // one of the values below

    static constexpr int kNone = 0, kOpening = 1, kOpen = 2, kClosing = 3;
};
