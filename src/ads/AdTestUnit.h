#pragma once
#include <string>

#include "ads/AdUnit.h"

namespace eng {
class Object;
}

// One advert of our test networks. A load takes AdTest::load_frames frames and fails while the
// network's fail switch is on; a shown advert is a scene object above everything else (AdTestView),
// which reports the player's touches back here as the network's events.
class AdTestUnit : public AdUnit {
public:
    enum class Network { Adnet, Adalt };
    enum class Kind { Banner, Interstitial, Video };

    AdTestUnit(Network network, Kind kind, std::string id);

    void load() override;
    bool loaded() const override { return loaded_; }
    void show() override;
    void hide() override;
    void destroy() override;

    Network network() const { return network_; }
    Kind kind() const { return kind_; }
    const std::string& id() const { return id_; }
    void setId(std::string id) { id_ = std::move(id); }

    // One frame of a running load; true when it has ended (and reported).
    bool tickLoad();
    bool loading() const { return loading_ >= 0; }
    // The banner: on the screen when shown and loaded, gone for good once destroyed.
    bool bannerVisible() const { return shown_ && loaded_ && !destroyed_; }
    bool destroyed() const { return destroyed_; }

    // The banner's object on the screen, while there is one; its view says when it goes.
    eng::Object* bannerObject() const { return view_; }
    void viewGone(eng::Object* o) {
        if (view_ == o) view_ = nullptr;
    }

    // From the advert on the screen.
    void touchedAdvert();
    void videoFinished();
    void closedAdvert(bool videoFinished);

private:
    Network network_;
    Kind kind_;
    std::string id_;
    int loading_ = -1;  // frames left of a running load, -1 none
    bool loaded_ = false;
    bool shown_ = false;
    bool destroyed_ = false;
    eng::Object* view_ = nullptr;

    void ensureBanner();  // the banner on the screen when it should be
    void dropBanner();
};
