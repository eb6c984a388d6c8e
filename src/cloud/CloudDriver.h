#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// The driver's "cloud" command, for scenarios that need other players in the embedded service:
//   cloud player "NAME" a,b,c,d,e COL   another device's account with its team and collect games
//   cloud rank "NAME" "yyyy/MM/dd" COL VER   a ranking record of that player (me: the signed-in one)
//   cloud version N                     the version record's newest code ("and")
// and the path cloud:me.FIELD, a field of the signed-in account's user record as the service keeps it
// (null when signed out or missing).
class CloudDriver {
public:
    static void run(const std::vector<std::string>& tok);
    static nlohmann::json read(const std::string& arg);
};
