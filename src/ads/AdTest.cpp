/*
 * Counts down the loads of advert units, one tick per frame. startLoad lists a unit, making the
 * object that steps if there is none, and step keeps calling tickLoad until the unit reports. The
 * list holds weak pointers, so a running load does not keep its unit alive.
 */
#include "ads/AdTest.h"

#include "ads/AdTestUnit.h"
#include "engine/Engine.h"
#include "engine/Object.h"

int AdTest::load_frames = 30;
MOFU_FIELD(AdTest, load_frames);
AdSwitch AdTest::fail_adnet;
MOFU_FIELD(AdTest, fail_adnet);
AdSwitch AdTest::fail_adalt;
MOFU_FIELD(AdTest, fail_adalt);
int AdTest::video_frames = 600;
MOFU_FIELD(AdTest, video_frames);
int AdTest::creative = 0;
MOFU_FIELD(AdTest, creative);

AdTest* AdTest::instance_ = nullptr;

AdTest::~AdTest() {
    // A newer instance may have taken the pointer, so only its current holder clears it.
    if (instance_ == this) instance_ = nullptr;
}

void AdTest::created() { instance_ = this; }

void AdTest::startLoad(const std::shared_ptr<AdTestUnit>& unit) {
    if (!instance_ || instance_->object().destroyed()) {
        eng::Object* o = eng::Engine::make("test_networks");
        o->keepOnLoad = true;
        o->add<AdTest>();
        eng::Engine::finishMake(o);
    }
    for (auto& w : instance_->loading_)
        if (w.lock() == unit) return;  // loading again: its count has restarted
    instance_->loading_.push_back(unit);
}

int AdTest::nextCreative() {
    // The setting may be any int, even negative: -1 becomes (-1 + 3) % 3 = 2.
    int c = ((creative % kCreatives) + kCreatives) % kCreatives;
    creative = (c + 1) % kCreatives;
    return c;
}

void AdTest::step() {
    // Finished loads report now; a unit dropped or loading again meanwhile is simply skipped.
    std::vector<std::weak_ptr<AdTestUnit>> still;
    // Moved out first, because a report can call startLoad, and growing the list would break the
    // loop over it.
    auto batch = std::move(loading_);
    loading_.clear();
    for (auto& w : batch) {
        auto u = w.lock();
        if (!u) continue;
        if (!u->tickLoad()) still.push_back(w);
    }
    for (auto& w : loading_) still.push_back(w);  // loads started by a report above
    loading_ = std::move(still);
}
