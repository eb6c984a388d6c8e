#pragma once
#include <string>

// The advert base object's settings that the cloud reads: the cloud sits below the adverts, so they
// live here and BASE derives from them (scripts still call them BASE.bkend and BASE.upddata).
struct CloudSwitches {
    static int bkend;             // cloud service switch: 0 or less turns every cloud step off
    static std::string upddata;  // objectId of the version record: 16 letters and digits
};
