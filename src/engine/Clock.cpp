#include "engine/Clock.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace eng {

bool Clock::fixed_ = false;
long long Clock::seconds_ = 0;
long long Clock::units_ = 0;
long long Clock::offset_ = 0;

long long Clock::realSerial() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    if (!localtime_r(&t, &tm)) return static_cast<long long>(t);  // no local time known: use UTC seconds
    DateTime d{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
    // A leap second (tm_sec 60) folds into the next second, like the carry below does anyway.
    return d.toSerialSeconds();
}

void Clock::useReal() {
    fixed_ = false;
    offset_ = 0;
}

void Clock::setFixed(const DateTime& t) {
    fixed_ = true;
    seconds_ = t.toSerialSeconds();
    units_ = 0;
}

void Clock::set(const DateTime& t) {
    if (fixed_) {
        seconds_ = t.toSerialSeconds();
        units_ = 0;
    } else {
        offset_ = t.toSerialSeconds() - realSerial();
    }
}

void Clock::advance(double seconds) {
    if (!fixed_ || !std::isfinite(seconds)) return;
    // Whole seconds and the fraction go separately so long jumps keep frame precision.
    const double whole = std::trunc(seconds);
    if (std::fabs(whole) > 1e15) return;  // beyond any calendar we can show
    // seconds_ stays within the calendar (below), so this sum cannot overflow.
    long long units = units_ + std::llround((seconds - whole) * static_cast<double>(kUnitsPerSecond));
    long long secs = seconds_ + static_cast<long long>(whole);
    if (units < 0) {
        units += kUnitsPerSecond;
        --secs;
    } else if (units >= kUnitsPerSecond) {
        units -= kUnitsPerSecond;
        ++secs;
    }
    // The calendar ends with the year 9999: a clock pushed past it (or before 1970) stops there.
    if (secs < 0) {
        secs = 0;
        units = 0;
    } else if (secs > kLastSerial) {
        secs = kLastSerial;
        units = 0;
    }
    seconds_ = secs;
    units_ = units;
}

void Clock::tick() {
    if (!fixed_) return;
    units_ += kUnitsPerFrame;
    if (units_ >= kUnitsPerSecond) {
        units_ -= kUnitsPerSecond;
        ++seconds_;
    }
}

DateTime Clock::now() { return DateTime::fromSerialSeconds(fixed_ ? seconds_ : realSerial() + offset_); }

int Clock::millisecond() {
    if (fixed_) return static_cast<int>(units_ * 1000 / kUnitsPerSecond);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    return static_cast<int>(ms % 1000);
}

void Clock::reset() {
    fixed_ = false;
    seconds_ = 0;
    units_ = 0;
    offset_ = 0;
}

}  // namespace eng
