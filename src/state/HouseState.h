#pragma once

// The versus board's house, class-wide: the banner sends it away (House derives from it).
struct HouseState {
    static int sta;  // one of the values below

    static constexpr int kIdle = 0, kLeaving = 2;
};
