#include "ads/BASE_adalt.h"

#include "ads/AdaltClient.h"
#include "ads/BASE.h"

void BASE_adalt::step() {
    if (BASE::adalt > 0 && BASE::adalt_id) {
        if (BASE::inter == 10) RequestInterstitial();
        if (BASE::reword == 10) RequestReword();
    }
    // Whatever the switch: a 13 can only have come from this network being on.
    if (BASE::inter == 13) {
        BASE::inter = 14;
        AdaltClient::get().interstitial(BASE::inter_adalt_key, BASE::inter_adalt_id)->show();
    }
    if (BASE::reword == 13) {
        BASE::reword = 14;
        Show();
    }
}

void BASE_adalt::RequestInterstitial() {
    BASE::inter = 11;
    AdUnitPtr ad = AdaltClient::get().interstitial(BASE::inter_adalt_key, BASE::inter_adalt_id);
    ad->load();
    // The interstitial is shared: a later request adds the same handlers again, which only repeats
    // the same assignments.
    ad->on(AdEvent::LoadFinished, &HandleInterLoadFinished);
    ad->on(AdEvent::Shown, &HandleInterShown);
    ad->on(AdEvent::Clicked, &HandleInterClicked);
}

void BASE_adalt::RequestReword() {
    BASE::reword = 11;
    m_InterstitialVideoAd = AdaltClient::get().createRewarded(BASE::reword_adalt_id, BASE::reword_adalt_key);
    m_InterstitialVideoAd->load();
    AdUnit& v = *m_InterstitialVideoAd;
    v.on(AdEvent::Loaded, &HandleRewordLoaded);
    v.on(AdEvent::FailedToLoad, &HandleRewordFailedToLoad);
    v.on(AdEvent::FailedToPlay, &HandleRewordFailedToPlay);
    v.on(AdEvent::Shown, &HandleRewordShown);
    v.on(AdEvent::Started, &HandleRewordStarted);
    v.on(AdEvent::Stopped, &HandleRewordStopped);
    v.on(AdEvent::Completed, &HandleRewordCompleted);
    v.on(AdEvent::Clicked, &HandleRewordClicked);
    v.on(AdEvent::InfoClicked, &HandleRewordInfoClicked);
    v.on(AdEvent::Closed, &HandleRewordClosed);
}

void BASE_adalt::Show() {
    if (m_InterstitialVideoAd && m_InterstitialVideoAd->loaded()) m_InterstitialVideoAd->show();
}

// Marked ready even when the load failed: a show then shows nothing.
void BASE_adalt::HandleInterLoadFinished() { BASE::inter = 12; }
void BASE_adalt::HandleInterShown() { BASE::inter = 15; }
void BASE_adalt::HandleInterClicked() {}

void BASE_adalt::HandleRewordLoaded() { BASE::reword = 12; }
void BASE_adalt::HandleRewordFailedToLoad() {}  // stays 11: no more videos this process
void BASE_adalt::HandleRewordFailedToPlay() {}
void BASE_adalt::HandleRewordShown() {}
void BASE_adalt::HandleRewordStarted() {}
void BASE_adalt::HandleRewordStopped() { BASE::reword = 10; }  // the next one is loaded
void BASE_adalt::HandleRewordCompleted() { BASE::reword = 10; }
void BASE_adalt::HandleRewordClicked() {}
void BASE_adalt::HandleRewordInfoClicked() {}
void BASE_adalt::HandleRewordClosed() {}
