#pragma once
#include <memory>
#include <string>

#include "ads/AdUnit.h"

// The secondary ad network's client: one interstitial shared by the whole process and rewarded videos
// by spot id. The game talks to whichever client is installed; our own test network is installed at
// process start.
class AdaltClient {
public:
    virtual ~AdaltClient() = default;
    // The shared interstitial, now set to this API key and spot id. The client owns it.
    virtual AdUnitPtr interstitial(const std::string& apiKey, const std::string& spotId) = 0;
    // A new rewarded video.
    virtual AdUnitPtr createRewarded(const std::string& spotId, const std::string& apiKey) = 0;

    static AdaltClient& get();
    static void install(std::unique_ptr<AdaltClient> client);
};
