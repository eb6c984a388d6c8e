#pragma once

// Whether a dialog window is up, class-wide: the player state's request hub, the board and the versus
// screens hold back while one is (the window, `dialog`, derives from it).
struct DialogState {
    static int sta;  // 0 no window, 1 opening, 2 open, 3 closing
};
