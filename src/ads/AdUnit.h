#pragma once
#include <functional>
#include <map>
#include <memory>
#include <vector>

// What a network client reports about one advert. The primary network uses the first group, the
// secondary network the second.
enum class AdEvent {
    Loaded,
    FailedToLoad,
    Opening,             // on the screen (a banner: the player opened its advert)
    Closed,
    LeavingApplication,  // the player followed the advert out of the game
    FailedToShow,
    RewardEarned,

    LoadFinished,  // secondary interstitial: the load ended, whatever its outcome
    Shown,
    Clicked,
    FailedToPlay,
    Started,
    Stopped,
    Completed,
    InfoClicked,
};

// One advert object of an ad network's client: a banner, an interstitial or a rewarded video. It is
// all the adapters need of a network, so a real network's client can take the place of ours.
//
// Events may be raised on any thread; the handlers always run on the frame thread, at the start of
// the next frame (through eng::FrameQueue), because they write the game's class-wide advert states.
// An event of an advert object that has been dropped by then reaches nobody.
class AdUnit : public std::enable_shared_from_this<AdUnit> {
public:
    virtual ~AdUnit() = default;

    virtual void load() = 0;
    virtual bool loaded() const = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void destroy() = 0;

    // Adds a handler; subscribing twice calls both.
    void on(AdEvent e, std::function<void()> handler);
    // For clients: hands `e` over to the frame thread.
    void raise(AdEvent e);

private:
    void deliver(AdEvent e);
    std::map<AdEvent, std::vector<std::function<void()>>> handlers_;
};

using AdUnitPtr = std::shared_ptr<AdUnit>;
