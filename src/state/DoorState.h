#pragma once

// The transition doors' state, class-wide so that it survives the scene change; the board and the
// versus buttons wait on it as well as the doors (Gate derives from it).
struct DoorState {
    static int sta;  // one of the values below

    static constexpr int kIdle = 0;
    static constexpr int kOpening = 1;  // the first door fades away in the new scene
    static constexpr int kClosing = 3;  // sliding in over the screen
    static constexpr int kGrowing = 4;  // swelling until the next scene loads
    // On the way to another scene: the choice behind it is made.
    static bool shutting() { return sta == kClosing || sta == kGrowing; }
};
