#include "state/Calendar.h"

#include "engine/Clock.h"
#include "engine/Store.h"
#include "state/Main.h"
#include "state/SafeRead.h"

using eng::Clock;
using eng::DateTime;
using eng::Store;

DateTime Calendar::mondayOf(const DateTime& t) {
    // dayOfWeek: 0 Sunday .. 6 Saturday; Monday is 0 days back, Sunday 6.
    return t.addDays(-((t.dayOfWeek() + 6) % 7));
}

std::string Calendar::dayBefore(const std::string& day) {
    const auto d = DateTime::parse(day);
    return d ? d->addDays(-1).format(kDay) : std::string();
}

void Calendar::dailyCheck() {
    const std::string today = Clock::now().format(kDay);
    Main::today = today;
    Main::last = Main::debug ? std::string(kDebugLast) : Store::getString("last");
    Main::yesterday = dayBefore(today);
    // A stored day outside the cycle reads as a missing one (0): the steps below then make it day 1,
    // whether this is a consecutive day or not.
    Main::log = SafeRead::inRange("log", 1, 5, 0);

    if (today == *Main::last) {
        Main::logs = 2;  // a second start on the same day: nothing to save
    } else {
        if (*Main::yesterday == *Main::last) {
            Main::logs = 1;
            Main::log += 1;
            if (Main::log >= 6) Main::log = 1;
        } else {
            Main::log = 1;  // a gap, or no readable last start
        }
        Main::day_s = true;
    }
    if (Main::log < 1) Main::log = 1;
}

void Calendar::weeklyPeriod() {
    const DateTime monday = mondayOf(Clock::now());
    Main::week = monday.format(kDay);
    Main::week1 = monday.addDays(-7).format(kDay);
    Main::_week = Store::getString("week");
    if (*Main::week != *Main::_week) Main::week_s = true;
}
