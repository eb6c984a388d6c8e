/*
 * Runs the primary network's interstitial, banner and rewarded video as small state machines whose
 * states live in BASE. Each step starts a load where a state is 0 and shows a full-screen advert
 * once its state is 3 and the client reports it loaded. The network's events write the next state:
 * 2 or, for the banner, 3 after a load, and 10 after a failed one. Nothing here loads or shows an
 * advert from 10 on, which leaves it to the secondary adapter.
 */
#include "ads/BASE_adnet.h"

#include "ads/AdnetClient.h"
#include "ads/BASE.h"

void BASE_adnet::step() {
    if (BASE::adnet <= 0 || !BASE::adnet_id) {
        // The secondary network takes over both kinds it has.
        if (BASE::adalt > 0) {
            // Moving just the untouched 0 keeps a state that is already under way.
            if (BASE::inter == 0) BASE::inter = 10;
            if (BASE::reword == 0) BASE::reword = 10;
        }
        return;
    }
    // The request sets the state to 1 first, so the next step does not load again.
    if (BASE::inter == 0) RequestInterstitial();
    if (BASE::banner_adnet_sta == 0) RequestBanner();
    if (BASE::reword == 0) RequestReword();
    if (BASE::inter == 3 && interstitial && interstitial->loaded()) {
        // The state goes to 4 before show(), so an opening event raised inside the call can set 5
        // without being overwritten.
        BASE::inter = 4;
        interstitial->show();
    }
    // A banner requested above is hidden at once: it reaches 3 before it has loaded.
    const int sta = BASE::banner_adnet_sta;
    // State 4 means shown and 3 hidden, so each call is made on a change and not on every step.
    if (BASE::banner_adnet == 1 && sta != 4 && sta <= 9)
        Show();
    else if (BASE::banner_adnet == 0 && sta != 3 && sta <= 9)
        Hide();
    if (BASE::reword == 3 && rewardedAd && rewardedAd->loaded()) {
        BASE::reword = 4;
        rewardedAd->show();
    }
}

void BASE_adnet::RequestInterstitial() {
    BASE::inter = 1;
    AdnetClient& client = AdnetClient::get();
    client.initialize([] {});
    interstitial = client.create(AdnetClient::Format::Interstitial, BASE::inter_adnet_id);
    interstitial->load();
    interstitial->on(AdEvent::Loaded, &HandleInterLoaded);
    interstitial->on(AdEvent::FailedToLoad, &HandleInterFailedToLoad);
    interstitial->on(AdEvent::Opening, &HandleInterOpening);
    interstitial->on(AdEvent::Closed, &HandleInterClosed);
    interstitial->on(AdEvent::LeavingApplication, &HandleInterLeavingApplication);
}

void BASE_adnet::RequestBanner() {
    BASE::banner_adnet_sta = 1;
    bannerView = AdnetClient::get().create(AdnetClient::Format::Banner, BASE::banner_adnet_id);
    bannerView->load();
    bannerView->on(AdEvent::Loaded, &HandleBannerLoaded);
    bannerView->on(AdEvent::FailedToLoad, &HandleBannerFailedToLoad);
    // This handler needs bannerView, hence the captured this: the adapter must outlive the
    // banner's events.
    bannerView->on(AdEvent::Opening, [this] { HandleBannerOpening(); });
    bannerView->on(AdEvent::Closed, &HandleBannerClosed);
    bannerView->on(AdEvent::LeavingApplication, &HandleBannerLeavingApplication);
}

void BASE_adnet::RequestReword() {
    BASE::reword = 1;
    rewardedAd = AdnetClient::get().create(AdnetClient::Format::Rewarded, BASE::reword_adnet_id);
    rewardedAd->load();
    rewardedAd->on(AdEvent::Loaded, &HandleRewordLoaded);
    rewardedAd->on(AdEvent::FailedToLoad, &HandleRewordFailedToLoad);
    rewardedAd->on(AdEvent::Opening, &HandleRewordOpening);
    rewardedAd->on(AdEvent::FailedToShow, &HandleRewordFailedToShow);
    rewardedAd->on(AdEvent::RewardEarned, &HandleRewordEarned);
    rewardedAd->on(AdEvent::Closed, &HandleRewordClosed);
}

void BASE_adnet::Show() {
    if (bannerView) bannerView->show();
    BASE::banner_adnet_sta = 4;
}

void BASE_adnet::Hide() {
    if (bannerView) bannerView->hide();
    BASE::banner_adnet_sta = 3;
}

void BASE_adnet::HandleInterLoaded() { BASE::inter = 2; }
void BASE_adnet::HandleInterFailedToLoad() { BASE::inter = 10; }
void BASE_adnet::HandleInterOpening() {
    BASE::inter = 5;
    BASE::inter_s = true;  // the interstitial's ad-free period begins
}
void BASE_adnet::HandleInterClosed() {}
void BASE_adnet::HandleInterLeavingApplication() {}

// A banner shown while still loading drops from 4 to 3 here, and the next step shows it again.
void BASE_adnet::HandleBannerLoaded() { BASE::banner_adnet_sta = 3; }
void BASE_adnet::HandleBannerFailedToLoad() { BASE::banner_adnet_sta = 10; }
void BASE_adnet::HandleBannerOpening() {
    // The player opened the banner's advert: no banner for the rest of the process, and a period begins.
    BASE::banner = -1;
    BASE::banner_s = true;
    BASE::banner_show = false;
    if (bannerView) bannerView->destroy();
}
void BASE_adnet::HandleBannerClosed() {}
void BASE_adnet::HandleBannerLeavingApplication() {}

void BASE_adnet::HandleRewordLoaded() { BASE::reword = 2; }
void BASE_adnet::HandleRewordFailedToLoad() { BASE::reword = 10; }
void BASE_adnet::HandleRewordOpening() {}
void BASE_adnet::HandleRewordFailedToShow() {}
void BASE_adnet::HandleRewordEarned() {
    // Later videos come from the secondary network while the period runs.
    BASE::reword_s = true;
    // Leaving 4 also keeps the closing event that follows from resetting the state to 0.
    BASE::reword = 10;
}
void BASE_adnet::HandleRewordClosed() {
    if (BASE::reword == 4) BASE::reword = 0;  // closed before the reward: load a new one
}
