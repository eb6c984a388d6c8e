#pragma once

// The transition doors' state, class-wide so that it survives the scene change; the board and the
// versus buttons wait on it as well as the doors (Gate derives from it).
struct DoorState {
    static int sta;  // 0 idle, 3 closing, 4 growing, 1 opening
};
