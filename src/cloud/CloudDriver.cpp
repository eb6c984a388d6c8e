/*
 * Gives scripts a way to seed and inspect the embedded cloud service. Static initialization hooks
 * both entry points into eng::Script; a command then has its tokens parsed into typed arguments,
 * which go to the service's admin calls. A wrong token count or another kind of client ends in
 * std::runtime_error.
 */
#include "cloud/CloudDriver.h"

#include <array>
#include <sstream>
#include <stdexcept>

#include "cloud/Cloud.h"
#include "cloud/CloudSwitches.h"
#include "cloud/EmbeddedCloud.h"
#include "engine/Script.h"

namespace {

const char* kUsage =
    "usage: cloud player \"NAME\" a,b,c,d,e COL | cloud rank \"NAME\"|me \"yyyy/MM/dd\" COL VER | cloud version N";

std::string text(const std::string& tok) {
    auto v = eng::Script::parseValue(tok);
    if (!v.is_string()) throw std::runtime_error(std::string(kUsage) + " (\"" + tok + "\" is not a quoted text)");
    return v.get<std::string>();
}

// Accepts -2147483647 to 2147483647, one short of the 32-bit minimum; the test is made on the
// 64-bit value, before the cast narrows it.
int number(const std::string& tok) {
    auto v = eng::Script::parseValue(tok);
    if (!v.is_number_integer() || v.get<long long>() < -2147483647LL || v.get<long long>() > 2147483647LL)
        throw std::runtime_error(std::string(kUsage) + " (" + tok + " is not a whole number)");
    return static_cast<int>(v.get<long long>());
}

std::array<int, 5> team(const std::string& tok) {
    std::array<int, 5> t{};
    std::stringstream in(tok);
    std::string part;
    std::size_t n = 0;
    while (std::getline(in, part, ',')) {
        // Tested before the write, so a sixth part throws instead of landing past the array's end.
        if (n == 5) throw std::runtime_error("a team is five creature ids");
        t[n++] = number(part);
    }
    if (n != 5) throw std::runtime_error("a team is five creature ids");
    return t;
}

const bool registered = [] {
    eng::Script::addCommand("cloud", CloudDriver::run);
    eng::Script::addPath("cloud", CloudDriver::read);
    return true;
}();

EmbeddedCloud& embedded() {
    auto* cloud = dynamic_cast<EmbeddedCloud*>(&Cloud::client());
    if (!cloud) throw std::runtime_error("cloud: the driver works on the embedded service only");
    return *cloud;
}

}  // namespace

nlohmann::json CloudDriver::read(const std::string& arg) {
    if (arg.rfind("me.", 0) != 0 || arg.size() < 4) throw std::runtime_error("usage: cloud:me.FIELD");
    auto me = Cloud::client().currentUser();
    // Signed out answers null before embedded() is reached, so only a signed-in read needs the
    // embedded service.
    if (!me || me->objectId().empty()) return nullptr;
    return embedded().adminField(me->objectId(), arg.substr(3));
}

void CloudDriver::run(const std::vector<std::string>& tok) {
    EmbeddedCloud* cloud = &embedded();
    const std::string what = tok.size() > 1 ? tok[1] : "";
    if (what == "player" && tok.size() == 5) {
        cloud->adminAddPlayer(text(tok[2]), team(tok[3]), number(tok[4]));
    } else if (what == "rank" && tok.size() == 6 && tok[2] == "me") {
        // The bare word me has to be matched ahead of the general rank form, which also has six
        // tokens; here the account's id goes along.
        auto me = cloud->currentUser();
        if (!me || me->objectId().empty()) throw std::runtime_error("cloud rank me: nobody is signed in");
        cloud->adminAddRank(me->text("sta01_name"), text(tok[3]), number(tok[4]), number(tok[5]), me->objectId());
    } else if (what == "rank" && tok.size() == 6) {
        cloud->adminAddRank(text(tok[2]), text(tok[3]), number(tok[4]), number(tok[5]));
    } else if (what == "version" && tok.size() == 3) {
        // The id is read at each call, so after upddata changes the next version goes to another
        // record.
        cloud->adminPut("vrec", CloudSwitches::upddata, {{"and", number(tok[2])}});
    } else {
        throw std::runtime_error(kUsage);
    }
}
