/*
 * Serves one shared interstitial, created on the first request and then reused, and a new video
 * per call.
 */
#include "ads/AdTest_adalt.h"

#include "ads/AdTestArt.h"
#include "ads/AdTestUnit.h"

AdTest_adalt::AdTest_adalt() { AdTestArt::registerAll(); }

// Reuse keeps the handlers and load state; only the id changes: key "k" and spot "7" give "k/7".
AdUnitPtr AdTest_adalt::interstitial(const std::string& apiKey, const std::string& spotId) {
    std::string id = apiKey + "/" + spotId;
    if (!interstitial_)
        interstitial_ = std::make_shared<AdTestUnit>(AdTestUnit::Network::Adalt, AdTestUnit::Kind::Interstitial, id);
    else
        static_cast<AdTestUnit&>(*interstitial_).setId(id);
    return interstitial_;
}

AdUnitPtr AdTest_adalt::createRewarded(const std::string& spotId, const std::string& apiKey) {
    return std::make_shared<AdTestUnit>(AdTestUnit::Network::Adalt, AdTestUnit::Kind::Video, apiKey + "/" + spotId);
}
