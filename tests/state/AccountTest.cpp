// The account component on the embedded service: its tick, the launch counter's cap and single
// upload, the version check's reading of "and", and the cloud switch.
#include <string>

#include "ads/BASE.h"
#include "cloud/BASE_bkend.h"
#include "cloud/CloudQuery.h"
#include "support/StateFixture.h"

using eng::Store;

namespace {

class AccountTest : public StateFixture {
protected:
    EmbeddedCloud& cloud() { return dynamic_cast<EmbeddedCloud&>(Cloud::client()); }

    // The component's ticks, each followed by the frames its replies take.
    void ticks(BASE_bkend& b, int n) {
        for (int i = 0; i < n; ++i) {
            b.limit = BASE_bkend::kTick;
            b.step();
            for (int f = 0; f < 4; ++f) eng::FrameQueue::runPending();
        }
    }
    // The stored user record of the signed-in account.
    nlohmann::json stored(const std::string& field) {
        return cloud().adminField(Cloud::client().currentUser()->objectId(), field);
    }
};

TEST_F(AccountTest, TicksEveryHundredAndFirstFrame) {
    BASE_bkend b;
    Cloud::failEvery();  // a tick is seen by its log-in attempt
    int attempts = 0;
    for (int frame = 1; frame <= 303; ++frame) {
        b.step();
        if (eng::FrameQueue::pending()) {
            ++attempts;
            EXPECT_TRUE(frame == 101 || frame == 202 || frame == 303) << "tick at frame " << frame;
            drain();
        }
    }
    EXPECT_EQ(attempts, 3);
    EXPECT_TRUE(BASE_bkend::bkend) << "offline: still pending, nothing reported";
}

TEST_F(AccountTest, NewDeviceSignsUpThenUploadsTheCappedLaunchCounterOnce) {
    BASE_bkend b;
    BASE_bkend::act = 10001;  // a stored 10000 and this launch
    BASE_bkend::act_s = true;
    ticks(b, 1);
    ASSERT_FALSE(BASE_bkend::bkend);
    EXPECT_TRUE(BASE_bkend::upd);
    ASSERT_TRUE(Cloud::client().currentUser());
    EXPECT_EQ(Cloud::client().currentUser()->userName(), eng::Device::uniqueId());
    EXPECT_EQ(BASE_bkend::user, Cloud::client().currentUser());
    // Readable by everyone, written by the account alone.
    ASSERT_TRUE(BASE_bkend::user->acl());
    EXPECT_TRUE(BASE_bkend::user->acl()->publicRead());
    EXPECT_FALSE(BASE_bkend::user->acl()->publicWrite());
    EXPECT_FALSE(Store::hasKey("act"));

    ticks(b, 1);
    EXPECT_EQ(BASE_bkend::act, 10000);
    EXPECT_EQ(Store::getInt("act"), 10000);
    EXPECT_EQ(stored("sta00_act"), 10000);
    EXPECT_EQ(stored("sta00_code"), 12);
    EXPECT_FALSE(BASE_bkend::act_s);

    BASE_bkend::act = 7;
    ticks(b, 3);
    EXPECT_EQ(stored("sta00_act"), 10000) << "uploaded once a process";

    // The next process finds the account: one log-in, no second sign-up.
    BASE_bkend::user = CloudUser::make();
    BASE_bkend::bkend = true;
    Cloud::client().logOut();
    ticks(b, 1);
    EXPECT_FALSE(BASE_bkend::bkend);
    EXPECT_EQ(BASE_bkend::user->objectId(), Cloud::client().currentUser()->objectId());
}

TEST_F(AccountTest, VersionRecordSetsTheNewestCodeOnlyFromAWholeNumber) {
    struct Case {
        nlohmann::json fields;
        int want;
    };
    const Case cases[] = {
        {{{"and", 13}}, 13},   {{{"and", "14"}}, 14},  // a number or its text
        {{{"and", "13a"}}, 5}, {{{"and", "1.5"}}, 5},  // not a whole number: unchanged
        {{{"other", 13}}, 5},                               // missing: unchanged
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields.dump());
        cloud().adminPut("vrec", BASE::upddata, c.fields);
        Main::ncode = 5;
        BASE_bkend::upd = true;
        BASE_bkend::bkend = false;
        BASE_bkend b;
        ticks(b, 1);
        EXPECT_FALSE(BASE_bkend::upd);
        EXPECT_EQ(Main::ncode, c.want);
    }
    // A failed query leaves it as well.
    cloud().adminPut("vrec", BASE::upddata, {{"and", 20}});
    Cloud::failNext(1);
    BASE_bkend::upd = true;
    BASE_bkend b;
    ticks(b, 1);
    EXPECT_EQ(Main::ncode, 5);
}

TEST_F(AccountTest, CloudSwitchOffDoesNothing) {
    BASE::bkend = 0;
    BASE_bkend::act = 3;
    BASE_bkend::act_s = true;
    BASE_bkend b;
    for (int i = 0; i < 500; ++i) b.step();
    EXPECT_EQ(eng::FrameQueue::pending(), 0u);
    EXPECT_TRUE(BASE_bkend::bkend);
    EXPECT_FALSE(Store::hasKey("act"));
    EXPECT_EQ(b.limit, 0);
}

}  // namespace
