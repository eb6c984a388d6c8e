#pragma once
#include "engine/DateTime.h"

namespace eng {

// The device's local date and time. Real by default; tests and scripted runs switch to a fixed
// clock that starts at a given moment and moves only by frames (tick) and explicit advances, so a
// run is the same on every machine and at any hour.
class Clock {
public:
    static void useReal();                  // local time from the OS; forgets any jump
    static void setFixed(const DateTime& t);  // scripted: starts at t, +1/60 s per tick()
    static void set(const DateTime& t);     // jump to t, keeping the mode (a real clock keeps running from t)
    static void advance(double seconds);    // scripted clock only; ignored on the real clock
    static void tick();                     // once per frame by the loop; the real clock ignores it
    static DateTime now();
    static int millisecond();  // 0..999 within the current second of now()
    static bool isFixed() { return fixed_; }
    static void reset();                    // back to process start: the real clock, no jump

    // Sub-second units: a frame is exactly 10000 of them, so 60 ticks are exactly one second.
    static constexpr long long kUnitsPerSecond = 600000;
    static constexpr long long kUnitsPerFrame = kUnitsPerSecond / 60;
    static constexpr long long kLastSerial = 253402300799;  // 9999/12/31 23:59:59

private:
    static long long realSerial();

    static bool fixed_;
    static long long seconds_;   // fixed clock: whole serial seconds
    static long long units_;     // fixed clock: fraction of the current second, [0, kUnitsPerSecond)
    static long long offset_;    // real clock: seconds added to the OS time after set()
};

}  // namespace eng
