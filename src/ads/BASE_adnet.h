#pragma once
#include "ads/AdUnit.h"
#include "engine/Component.h"

// The primary network's adapter, beside BASE on the persistent base object: it loads what the advert
// states say is missing, shows what was requested, and turns each network event into a state.
class BASE_adnet : public eng::Component {
public:
    void step() override;

    void RequestInterstitial();
    void RequestBanner();
    void RequestReword();
    void Show();  // the banner
    void Hide();

    // Interstitial events.
    static void HandleInterLoaded();
    static void HandleInterFailedToLoad();
    static void HandleInterOpening();
    static void HandleInterClosed();
    static void HandleInterLeavingApplication();
    // Banner events.
    static void HandleBannerLoaded();
    static void HandleBannerFailedToLoad();
    void HandleBannerOpening();
    static void HandleBannerClosed();
    static void HandleBannerLeavingApplication();
    // Rewarded video events.
    static void HandleRewordLoaded();
    static void HandleRewordFailedToLoad();
    static void HandleRewordOpening();
    static void HandleRewordFailedToShow();
    static void HandleRewordEarned();
    static void HandleRewordClosed();

    // The client's advert objects; each request replaces its own.
    AdUnitPtr interstitial, bannerView, rewardedAd;
};
