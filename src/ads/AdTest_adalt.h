#pragma once
#include "ads/AdaltClient.h"

// Our test network in the secondary network's place: one shared interstitial, videos made on demand.
class AdTest_adalt : public AdaltClient {
public:
    AdUnitPtr interstitial(const std::string& apiKey, const std::string& spotId) override;
    AdUnitPtr createRewarded(const std::string& spotId, const std::string& apiKey) override;

private:
    AdUnitPtr interstitial_;
};
