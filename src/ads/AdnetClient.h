#pragma once
#include <functional>
#include <memory>
#include <string>

#include "ads/AdUnit.h"

// The primary ad network's client: banners, interstitials and rewarded videos by unit id. The game
// talks to whichever client is installed; our own test network is installed at process start.
class AdnetClient {
public:
    enum class Format { Banner, Interstitial, Rewarded };

    virtual ~AdnetClient() = default;
    virtual void initialize(std::function<void()> done) = 0;
    // A new advert object for `unitId`. A banner comes in the network's standard size, placed at the
    // bottom of the screen, hidden until shown.
    virtual AdUnitPtr create(Format format, const std::string& unitId) = 0;

    static AdnetClient& get();
    static void install(std::unique_ptr<AdnetClient> client);
};
