#pragma once

// The versus board's house, class-wide: the banner sends it away (House derives from it).
struct HouseState {
    static int sta;  // 0 idle, 2 leaving
};
