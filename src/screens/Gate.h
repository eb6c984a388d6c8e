#pragma once

// The transition doors: 0 idle, 3 closing, 4 growing, 1 opening.
class Gate {
public:
    static int sta;
};
