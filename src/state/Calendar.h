#pragma once
#include <string>

#include "engine/DateTime.h"

// The login-bonus day and the ranking week, worked out once per process on the load frame in device
// local time. Days and weeks are compared as "yyyy/MM/dd" strings, so moving the device clock moves
// the calendar with it.
class Calendar {
public:
    // Daily check of an existing player: today, yesterday, last, log, logs and day_s of Main.
    static void dailyCheck();
    // Weekly period of every player: week, week1, _week and week_s of Main.
    static void weeklyPeriod();

    // The Monday of the week holding `t` (weeks run Monday 00:00 to Sunday 23:59).
    static eng::DateTime mondayOf(const eng::DateTime& t);
    // The day before a "yyyy/MM/dd" date, in the same form; empty when `day` is not such a date.
    static std::string dayBefore(const std::string& day);

    static constexpr const char* kDay = "yyyy/MM/dd";
    static constexpr const char* kDebugLast = "2020/07/06";  // last start forced by the test build
};
