#pragma once
#include "ads/AdaltClient.h"

// Our test network in the secondary network's place: one shared interstitial, videos made on demand.
class AdTest_adalt : public AdaltClient {
public:
    // Our adverts' pictures are registered with the client, so the window paints them in spare frame
    // time long before the first advert shows.
    AdTest_adalt();
    AdUnitPtr interstitial(const std::string& apiKey, const std::string& spotId) override;
    AdUnitPtr createRewarded(const std::string& spotId, const std::string& apiKey) override;

private:
    AdUnitPtr interstitial_;
};
