/*
 * Takes one test advert from load to close. A load counts down frames and ends in an event; show()
 * puts an AdTestView on the screen, which calls back here when the advert is touched, its video
 * ends or it is closed. network_ decides which events the game hears, since the two networks
 * report the same moments differently. raise() queues an event, so handlers run later and not
 * inside these calls. The unit must be held by a shared_ptr, because load() and show() use
 * shared_from_this().
 */
#include "ads/AdTestUnit.h"

#include <algorithm>

#include "ads/AdTest.h"
#include "ads/AdTestView.h"
#include "engine/Engine.h"

AdTestUnit::AdTestUnit(Network network, Kind kind, std::string id)
    : network_(network), kind_(kind), id_(std::move(id)) {}

void AdTestUnit::load() {
    if (destroyed_) return;
    loaded_ = false;
    // The clamp keeps a negative setting from looking like -1, which means no load is running.
    loading_ = std::max(0, AdTest::load_frames);
    AdTest::startLoad(std::static_pointer_cast<AdTestUnit>(shared_from_this()));
}

bool AdTestUnit::tickLoad() {
    // A load cut short by destroy() ends here without an event.
    if (loading_ < 0 || destroyed_) {
        loading_ = -1;
        return true;
    }
    // A load of n frames reports in the n-th frame after it began (the next one for 0).
    if (loading_ > 0) --loading_;
    if (loading_ > 0) return false;
    loading_ = -1;
    const bool fail = network_ == Network::Adnet ? static_cast<bool>(AdTest::fail_adnet)
                                                 : static_cast<bool>(AdTest::fail_adalt);
    loaded_ = !fail;
    if (kind_ == Kind::Banner) ensureBanner();
    if (network_ == Network::Adalt && kind_ == Kind::Interstitial)
        raise(AdEvent::LoadFinished);  // this network says only that the load has ended
    else
        raise(fail ? AdEvent::FailedToLoad : AdEvent::Loaded);
    return true;
}

void AdTestUnit::show() {
    if (destroyed_) return;
    if (kind_ == Kind::Banner) {
        // Shown before it has loaded, it appears once it has.
        shown_ = true;
        ensureBanner();
        return;
    }
    if (!loaded_) {
        if (network_ == Network::Adnet)
            raise(AdEvent::FailedToShow);
        else if (kind_ == Kind::Video)
            raise(AdEvent::FailedToPlay);
        return;
    }
    loaded_ = false;  // an advert is shown once
    auto self = std::static_pointer_cast<AdTestUnit>(shared_from_this());
    if (kind_ == Kind::Interstitial) {
        AdTestView::makeInterstitial(self);
        raise(network_ == Network::Adnet ? AdEvent::Opening : AdEvent::Shown);
    } else {
        AdTestView::makeVideo(self);
        if (network_ == Network::Adnet) {
            raise(AdEvent::Opening);
        } else {
            raise(AdEvent::Shown);
            raise(AdEvent::Started);
        }
    }
}

// loaded_ is kept, so a later show() brings the banner back without a new load.
void AdTestUnit::hide() {
    shown_ = false;
    dropBanner();
}

void AdTestUnit::destroy() {
    destroyed_ = true;
    shown_ = false;
    loaded_ = false;
    loading_ = -1;
    dropBanner();
}

void AdTestUnit::ensureBanner() {
    if (kind_ != Kind::Banner || !bannerVisible() || view_) return;
    view_ = AdTestView::makeBanner(std::static_pointer_cast<AdTestUnit>(shared_from_this()));
}

// Clearing view_ at once lets ensureBanner() build a new strip. When the old view dies, viewGone()
// compares pointers and leaves a newer one alone.
void AdTestUnit::dropBanner() {
    if (!view_) return;
    eng::Engine::destroy(view_);
    view_ = nullptr;
}

void AdTestUnit::touchedAdvert() {
    if (kind_ == Kind::Banner) {
        if (bannerVisible()) raise(AdEvent::Opening);  // the player opens the banner's advert
        return;
    }
    raise(network_ == Network::Adnet ? AdEvent::LeavingApplication : AdEvent::Clicked);
}

void AdTestUnit::videoFinished() { raise(network_ == Network::Adnet ? AdEvent::RewardEarned : AdEvent::Completed); }

// A secondary video closed early raises Stopped, then Closed; a finished one has already raised
// Completed, so just Closed follows. A secondary interstitial closes without an event.
void AdTestUnit::closedAdvert(bool videoFinished) {
    if (network_ == Network::Adalt) {
        if (kind_ == Kind::Video && !videoFinished) raise(AdEvent::Stopped);
        if (kind_ == Kind::Video) raise(AdEvent::Closed);
        return;
    }
    raise(AdEvent::Closed);
}
