#pragma once
#include <string>
#include <vector>

// The driver's "cloud" command, for scenarios that need other players in the embedded service:
//   cloud player "NAME" a,b,c,d,e COL   another device's account with its team and collect games
//   cloud rank "NAME" "yyyy/MM/dd" COL VER   a ranking record of that player
//   cloud version N                     the version record's newest code ("and")
class CloudDriver {
public:
    static void run(const std::vector<std::string>& tok);
};
