#pragma once
#include <optional>
#include <string>

#include "cloud/CloudSwitches.h"
#include "engine/Component.h"

// The persistent base object: advert switches and settings, the advert state machines, the screens'
// advert requests and the ends of the ad-free periods. Created in the title scene and kept for the
// whole process. Its start sets up the window and, once per process, reads the launch counter and the
// stored periods; every frame it turns the screens' requests into show requests for the adapters and
// starts the ad-free periods the primary network reports.
class BASE : public eng::Component, public CloudSwitches {
public:
    void created() override;
    void start() override;
    void step() override;
    // Blocks each kind of advert whose stored period is still running (it never unblocks one).
    static void CheckAd();

    static constexpr const char* kTimeFormat = "yyyy/MM/dd HH:mm:ss";

    // The networks' test values, used in place of the settings when a switch is 1.
    static const char* const kTestBannerAdnetId;
    static const char* const kTestInterAdnetId;
    static const char* const kTestRewordAdnetId;
    static const char* const kTestInterAdaltKey;
    static const char* const kTestRewordAdaltKey;
    static const char* const kTestInterAdaltId;
    static const char* const kTestRewordAdaltId;

    // The cloud switch `bkend` and the version record id `upddata` are CloudSwitches', read below us.
    static int adnet;  // primary network: 0 or less off, 1 test, 2 or more live
    static int adalt;  // secondary network, same values
    static bool adnet_id, adalt_id;  // network enabled (set at start from its switch)

    // Build settings of the two networks, the same for every installation.
    static std::string banner_adnet_id, inter_adnet_id, reword_adnet_id;  // 38-character unit ids
    static std::string inter_adalt_key, reword_adalt_key;  // 40 lower-case hexadecimal characters
    static std::string inter_adalt_id, reword_adalt_id;    // 6-digit spot ids

    static int inter;             // interstitial state
    static int banner;            // 0 none, 1 wanted, -1 opened by the player, -2 given up
    static int banner_adnet;      // 1 while the primary banner is to be visible
    static int banner_adnet_sta;  // primary banner state
    static int reword;            // rewarded video state
    static bool inter_show, reword_show, banner_show;  // the screens' requests
    static bool inter_s, banner_s, reword_s;            // an ad-free period has begun

    // Ends of the ad-free periods, "yyyy/MM/dd HH:mm:ss" local time; null until read or set.
    static std::optional<std::string> inter_adnet_t, banner_t, reword_adnet_t;

    static bool load;  // the one-time start-up block has still to run

    int adnet_t = 20;  // hours of a live ad-free period

private:
    // Now plus a live period (adnet_t hours) or a test one (5 minutes), stored under `key`.
    void startPeriod(std::optional<std::string>& field, const char* key, bool live);
};
