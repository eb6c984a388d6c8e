#pragma once
#include "ads/AdUnit.h"
#include "engine/Component.h"

// The secondary network's adapter, beside BASE: it serves interstitials and rewarded videos whenever
// the primary network is out (states 10 and up).
class BASE_adalt : public eng::Component {
public:
    void step() override;

    void RequestInterstitial();
    void RequestReword();
    void Show();  // the rewarded video, if the client has one loaded

    // Interstitial events.
    static void HandleInterLoadFinished();
    static void HandleInterShown();
    static void HandleInterClicked();
    // Rewarded video events.
    static void HandleRewordLoaded();
    static void HandleRewordFailedToLoad();
    static void HandleRewordFailedToPlay();
    static void HandleRewordShown();
    static void HandleRewordStarted();
    static void HandleRewordStopped();
    static void HandleRewordCompleted();
    static void HandleRewordClicked();
    static void HandleRewordInfoClicked();
    static void HandleRewordClosed();

    AdUnitPtr m_InterstitialVideoAd;  // the rewarded video; each request replaces it
};
