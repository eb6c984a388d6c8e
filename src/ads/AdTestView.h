#pragma once
#include <memory>

#include "engine/Component.h"

class AdTestUnit;
namespace eng {
class Object;
}

// A test advert on the screen, above everything else and kept across scene changes: the banner strip
// "ad_banner" at the bottom, the full-screen interstitial "ad_inter" and the rewarded video "ad_video",
// each full-screen one with its close button ("ad_inter_close", "ad_video_close"). A full-screen
// advert takes every touch and the back key (which closes it) while it is up; the game underneath goes
// on running.
class AdTestView : public eng::Component {
public:
    enum class Role { Banner, Interstitial, Video, Close };

    static eng::Object* makeBanner(const std::shared_ptr<AdTestUnit>& unit);
    static eng::Object* makeInterstitial(const std::shared_ptr<AdTestUnit>& unit);
    static eng::Object* makeVideo(const std::shared_ptr<AdTestUnit>& unit);

    // Drawing orders and depth: in front of every scene's objects.
    static constexpr int kBannerOrder = 2000;
    static constexpr int kFullOrder = 2100;
    static constexpr float kZ = -1000;
    static constexpr float kBannerW = 680, kBannerH = 106;

    ~AdTestView() override;
    void step() override;
    void press(eng::Vec2) override;
    void back() override;  // a full-screen advert: the same as its close button

    void close();  // the close button, or the end of a dismissed advert
    int framesLeft() const { return left_; }

private:
    static AdTestView* makeFull(const std::shared_ptr<AdTestUnit>& unit, Role role, const char* name);
    void layout();
    // A window's advert appears once its art is painted, instead of holding the screen still until
    // it is; it counts nothing down meanwhile.
    void waitForArt();
    bool artArrived();

    Role role_ = Role::Banner;
    std::weak_ptr<AdTestUnit> unit_;
    AdTestView* owner_ = nullptr;  // a close button's advert
    int creative_ = 0;
    int age_ = 0;
    int left_ = 0;  // video: frames until the reward
    int total_ = 1;
    bool finished_ = false;
    bool closed_ = false;
    bool waiting_ = false;  // hidden until its art is there
    eng::Object* hero_ = nullptr;
    eng::Object* count_ = nullptr;
    eng::Object* fill_ = nullptr;
    eng::Object* close_ = nullptr;
};
