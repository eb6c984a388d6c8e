/*
 * Builds the test adverts out of scene objects and runs them frame by frame. The make functions
 * assemble the pictures and texts, attach an AdTestView to the root object and hide the whole
 * advert if its art is not ready. From then on step() waits for the art, counts a video down and
 * moves the parts, while press() and back() pass the player's input on. The view holds its
 * AdTestUnit weakly and reports to it as long as it exists; a banner's unit also points back at
 * the object, so the destructor has to clear that pointer.
 */
#include "ads/AdTestView.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "ads/AdTest.h"
#include "ads/AdTestArt.h"
#include "ads/AdTestUnit.h"
#include "engine/Assets.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/SceneKit.h"

namespace {
using eng::Color;
using eng::Engine;
using eng::Object;
using eng::SceneKit;

// The words and colours of one creative. The index into kCopy also ends the picture names, as in
// "ad/hero1", so the table must stay in the same order as the art.
struct Copy {
    const char* title;
    const char* tagline;
    const char* banner;
    const char* cta;
    const char* rating;
    Color accent, ink;
};
// Our own game first, then two of our own invention.
const Copy kCopy[AdTest::kCreatives] = {
    {"もふもふ", "ふわふわの下に　だれかいるよ！", "ふわふわタップで生き物さがし", "いますぐ遊ぶ", "★★★★★  4.8",
     Color::rgba(240, 110, 140), Color::rgba(110, 72, 60)},
    {"ぷるぷる牧場", "スライムを育てて　のんびり牧場ぐらし", "スライムとのんびり牧場ぐらし", "無料ではじめる",
     "★★★★☆  4.6", Color::rgba(60, 160, 80), Color::rgba(40, 90, 50)},
    {"そらとびペンギン", "タップで羽ばたけ！　どこまでも", "空の旅へ　タップで出発！", "今すぐプレイ", "★★★★★  4.7",
     Color::rgba(40, 110, 200), Color::rgba(30, 60, 120)},
};
const Color kWhite = Color::rgba(255, 255, 255);

float screenH() { return eng::Camera::worldHeight(); }

void done(Object* o) { Engine::finishMake(o); }
}  // namespace

// The unit keeps a pointer to its banner's object and would be left with a dead one if the object
// went by another way than dropBanner(). Full-screen adverts are not stored there, so they have
// nothing to clear.
AdTestView::~AdTestView() {
    if (role_ == Role::Banner)
        if (auto u = unit_.lock()) u->viewGone(&object());
}

Object* AdTestView::makeBanner(const std::shared_ptr<AdTestUnit>& unit) {
    AdTestArt::registerAll();
    const int c = AdTest::nextCreative();
    const Copy& k = kCopy[c];
    const std::string n = std::to_string(c);
    // The network's standard 320 x 50 banner, sized so that it leaves the centres of the menu's bottom
    // panels and the board's exit button uncovered.
    Object* o = SceneKit::picture("ad_banner", nullptr, {0, 0, kZ}, "ad/banner" + n, {kBannerW, kBannerH}, kBannerOrder);
    o->keepOnLoad = true;
    o->touch.emplace();
    o->touch->size = {kBannerW, kBannerH};
    auto* v = o->add<AdTestView>();
    v->role_ = Role::Banner;
    v->unit_ = unit;
    v->creative_ = c;
    Object* t = SceneKit::text("adv_banner_title", o, {-228, 20, 0}, k.title, 36, k.ink, kBannerOrder + 1, 4, kWhite);
    t->label->align = eng::HAlign::Left;
    Object* s = SceneKit::text("adv_banner_text", o, {-228, -24, 0}, k.banner, 25, k.ink, kBannerOrder + 1, 3, kWhite);
    s->label->align = eng::HAlign::Left;
    Object* b = SceneKit::picture("adv_banner_cta", o, {250, -2, 0}, "ad/cta_small" + n, {170, 60}, kBannerOrder + 1);
    done(SceneKit::text("adv_banner_cta_cap", b, {0, 3, 0}, "インストール", 21, kWhite, kBannerOrder + 2, 3, k.accent));
    done(SceneKit::text("adv_banner_tag", o, {322, 40, 0}, "広告", 18, Color::rgba(120, 100, 60), kBannerOrder + 2));
    for (Object* x : {t, s, b}) done(x);
    v->layout();
    done(o);
    // This comes last because it checks and hides the pictures under the object, so the children
    // must already be attached.
    v->waitForArt();
    return o;
}

// Builds what the interstitial and the video share. It leaves waitForArt() to the caller, so that
// makeVideo() can add its counter and bar first and have them hidden with the rest.
AdTestView* AdTestView::makeFull(const std::shared_ptr<AdTestUnit>& unit, Role role, const char* name) {
    AdTestArt::registerAll();
    const int c = AdTest::nextCreative();
    const Copy& k = kCopy[c];
    const std::string n = std::to_string(c);
    const float h = screenH();
    const int z = kFullOrder;
    Object* o = SceneKit::picture(name, nullptr, {0, 0, kZ}, "ad/bg" + n, {1084, h + 4}, z);
    o->keepOnLoad = true;
    o->touch.emplace();
    o->touch->size = {4000, 8000};  // the whole screen and any border beside it
    auto* v = o->add<AdTestView>();
    v->role_ = role;
    Engine::holdBackKey(o);  // the back key closes the advert, as on a phone, and never reaches the game
    v->unit_ = unit;
    v->creative_ = c;
    v->hero_ = SceneKit::picture("adv_hero", o, {0, 170, 0}, "ad/hero" + n, {760, 760}, z + 2);
    done(v->hero_);
    done(SceneKit::text("adv_title", o, {0, h / 2 - 330, 0}, k.title, 120, kWhite, z + 3, 12, k.accent));
    done(SceneKit::text("adv_tagline", o, {0, -330, 0}, k.tagline, 52, k.ink, z + 3, 6, kWhite));
    done(SceneKit::text("adv_rating", o, {0, -425, 0}, k.rating, 48, Color::rgba(255, 180, 40), z + 3, 5, kWhite));
    Object* cta = SceneKit::picture("adv_cta", o, {0, -h / 2 + 330, 0}, "ad/cta" + n, {680, 170}, z + 2);
    // The outline is the accent colour at 70 percent brightness.
    done(SceneKit::text("adv_cta_cap", cta, {0, 8, 0}, k.cta, 66, kWhite, z + 3, 6,
                        Color{k.accent.r * 0.7f, k.accent.g * 0.7f, k.accent.b * 0.7f, 1}));
    done(cta);
    Object* tag = SceneKit::picture("adv_tag", o, {-470, h / 2 - 70, 0}, "ad/badge", {104, 56}, z + 2);
    done(SceneKit::text("adv_tag_cap", tag, {0, 2, 0}, "広告", 34, Color::rgba(90, 60, 20), z + 3));
    done(tag);

    Object* x = SceneKit::picture(std::string(name) + "_close", o, {448, h / 2 - 90, -10}, "ad/close", {116, 116},
                                  z + 10);
    x->touch.emplace();
    x->touch->size = {150, 150};
    // The close button has a view of its own, in the Close role, which passes a press on to the
    // advert through owner_.
    auto* xv = x->add<AdTestView>();
    xv->role_ = Role::Close;
    xv->owner_ = v;
    v->close_ = x;
    done(x);
    done(o);
    return v;
}

Object* AdTestView::makeInterstitial(const std::shared_ptr<AdTestUnit>& unit) {
    AdTestView* v = makeFull(unit, Role::Interstitial, "ad_inter");
    v->waitForArt();
    return &v->object();
}

Object* AdTestView::makeVideo(const std::shared_ptr<AdTestUnit>& unit) {
    AdTestView* v = makeFull(unit, Role::Video, "ad_video");
    Object& o = v->object();
    const float h = screenH();
    const int z = kFullOrder;
    // At least one frame, because layout() divides by total_.
    v->total_ = std::max(1, AdTest::video_frames);
    v->left_ = v->total_;
    Object* pillBg = SceneKit::picture("adv_video_pill", &o, {-110, h / 2 - 70, 0}, "ad/bar", {560, 70}, z + 4);
    pillBg->sprite->color = Color{0, 0, 0, 0.45f};
    done(pillBg);
    v->count_ = SceneKit::text("adv_video_count", &o, {-110, h / 2 - 70, 0}, "", 38, kWhite, z + 5);
    done(v->count_);
    Object* track = SceneKit::picture("adv_video_track", &o, {0, -h / 2 + 110, 0}, "ad/bar", {920, 22}, z + 4);
    track->sprite->color = Color{1, 1, 1, 0.45f};
    done(track);
    v->fill_ = SceneKit::picture("adv_video_fill", &o, {0, -h / 2 + 110, 0}, "ad/bar", {0, 22}, z + 5);
    v->fill_->sprite->color = Color{1.0f, 0.85f, 0.3f, 1};
    done(v->fill_);
    // Fills in the counter text and bar width before the first step; it needs count_ and fill_ to
    // be set.
    v->layout();
    v->waitForArt();
    return &o;
}

// While waiting_ is set, step() stops early, so neither the countdown nor the animation moves, and
// presses are ignored.
void AdTestView::waitForArt() {
    if (eng::Assets::readyFor(SceneKit::picturesUnder(object()))) return;
    waiting_ = true;
    SceneKit::showUnder(object(), false);
}

bool AdTestView::artArrived() {
    if (!waiting_) return true;
    if (!eng::Assets::readyFor(SceneKit::picturesUnder(object()))) return false;
    waiting_ = false;
    SceneKit::showUnder(object(), true);
    return true;
}

void AdTestView::layout() {
    if (role_ == Role::Banner) {
        // Worked out again in each counted step, so the strip stays at the bottom edge if the
        // world height changes.
        object().pos = {0, -screenH() / 2 + kBannerH / 2, kZ};
        return;
    }
    if (role_ == Role::Video && count_ && fill_) {
        // Rounds up at 60 frames a second: 61 frames left show 2 seconds, 60 down to 1 show 1, and
        // 0 is reached just as the reward is due.
        const int secs = (left_ + 59) / 60;
        count_->label->text = finished_ ? "報酬を獲得しました！" : "報酬まで　あと " + std::to_string(secs) + " 秒";
        // The bar grows from its centre, so it is moved by half its width to hold the left end at
        // -460. With 150 of 600 frames left, frac is 0.75, the width 690 and x -115, and -115 -
        // 345 is -460.
        const float frac = 1.0f - static_cast<float>(left_) / static_cast<float>(total_);
        fill_->sprite->size.x = 920 * frac;
        fill_->pos.x = -460 + 460 * frac;
    }
    // The hero picture sways 18 units up and down around 170, one full swing taking about 90
    // steps.
    if (hero_) hero_->pos.y = 170 + 18 * std::sin(static_cast<float>(age_) * 0.07f);
}

void AdTestView::step() {
    if (role_ == Role::Close) return;
    if (role_ == Role::Banner) {
        // The banner checks its unit each frame, so it also goes when a new load clears loaded_ or
        // when the unit itself has been released.
        auto u = unit_.lock();
        if (!u || !u->bannerVisible()) Engine::destroy(&object());  // the network dropped it
    }
    if (!artArrived()) return;
    ++age_;
    if (role_ == Role::Banner) {
        layout();
        return;
    }
    // finished_ makes the reward report a single event, and closed_ keeps an advert that is
    // already closing from still earning it.
    if (role_ == Role::Video && !finished_ && !closed_) {
        if (left_ > 0) --left_;
        if (left_ == 0) {
            finished_ = true;
            if (auto u = unit_.lock()) u->videoFinished();
        }
    }
    layout();
}

void AdTestView::press(eng::Vec2) {
    if (role_ == Role::Close) {
        if (owner_ && !owner_->waiting_) owner_->close();  // not there yet: nothing to press
        return;
    }
    // A press anywhere on the advert outside its close button counts as following the advert, and
    // it may be reported more than once.
    if (closed_ || waiting_) return;
    if (auto u = unit_.lock()) u->touchedAdvert();
}

void AdTestView::back() { close(); }

// closed_ is set first, so a second press or back key cannot report the closing twice. finished_
// tells the unit whether the video ran to its end. Banners are left out because their unit decides
// when they go.
void AdTestView::close() {
    if (closed_ || role_ == Role::Banner || role_ == Role::Close) return;
    closed_ = true;
    if (auto u = unit_.lock()) u->closedAdvert(finished_);
    Engine::destroy(&object());
}
