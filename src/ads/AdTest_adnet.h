#pragma once
#include "ads/AdnetClient.h"

// Our test network in the primary network's place: every advert object is an AdTestUnit.
class AdTest_adnet : public AdnetClient {
public:
    // Our adverts' pictures are registered with the client, so the window paints them in spare frame
    // time long before the first advert shows.
    AdTest_adnet();
    void initialize(std::function<void()> done) override;
    AdUnitPtr create(Format format, const std::string& unitId) override;
    bool initialized() const { return initialized_; }

private:
    bool initialized_ = false;
};
