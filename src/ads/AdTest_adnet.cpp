/*
 * Turns each request into a new test advert and reports start-up through the frame queue, not from
 * inside the call.
 */
#include "ads/AdTest_adnet.h"

#include "ads/AdTestArt.h"
#include "ads/AdTestUnit.h"
#include "engine/FrameQueue.h"

void AdTest_adnet::initialize(std::function<void()> done) {
    initialized_ = true;
    if (done) eng::FrameQueue::post(std::move(done));  // a client reports its start-up like any event
}

AdTest_adnet::AdTest_adnet() { AdTestArt::registerAll(); }

AdUnitPtr AdTest_adnet::create(Format format, const std::string& unitId) {
    using K = AdTestUnit::Kind;
    // Rewarded is the fall-through case and becomes a Video.
    K kind = format == Format::Banner ? K::Banner : format == Format::Interstitial ? K::Interstitial : K::Video;
    return std::make_shared<AdTestUnit>(AdTestUnit::Network::Adnet, kind, unitId);
}
