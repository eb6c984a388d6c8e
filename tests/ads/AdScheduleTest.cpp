// The advert base: its start-up (test ids, window, frame rate, the once-per-process block), CheckAd
// over the three stored periods, and its per-frame step (requests, banner wish, period starts).
#include <gtest/gtest.h>

#include <string>

#include "ads/AdFixture.h"
#include "device/AndroidFullScreenSelect.h"
#include "engine/Clock.h"
#include "engine/Device.h"
#include "engine/Store.h"

using eng::Store;

namespace {

class AdSchedule : public AdFixture {};

TEST_F(AdSchedule, StartUsesTestValuesOnlyForASwitchOfOneAndEnablesTheNetworksOn) {
    struct Case {
        int adnet, adalt;
    };
    for (Case c : {Case{2, 2}, Case{1, 1}, Case{1, 0}, Case{0, 1}, Case{0, -1}, Case{3, 1}}) {
        SCOPED_TRACE(std::to_string(c.adnet) + "/" + std::to_string(c.adalt));
        eng::Fields::resetAll();
        const std::string liveInter = BASE::inter_adnet_id, liveKey = BASE::reword_adalt_key;
        BASE::adnet = c.adnet;
        BASE::adalt = c.adalt;
        BASE* b = makeBase(false)->get<BASE>();
        b->start();
        EXPECT_EQ(BASE::inter_adnet_id, c.adnet == 1 ? BASE::kTestInterAdnetId : liveInter);
        EXPECT_EQ(BASE::banner_adnet_id == BASE::kTestBannerAdnetId, c.adnet == 1);
        EXPECT_EQ(BASE::reword_adnet_id == BASE::kTestRewordAdnetId, c.adnet == 1);
        EXPECT_EQ(BASE::reword_adalt_key, c.adalt == 1 ? BASE::kTestRewordAdaltKey : liveKey);
        EXPECT_EQ(BASE::inter_adalt_key == BASE::kTestInterAdaltKey, c.adalt == 1);
        EXPECT_EQ(BASE::inter_adalt_id == BASE::kTestInterAdaltId, c.adalt == 1);
        EXPECT_EQ(BASE::reword_adalt_id == BASE::kTestRewordAdaltId, c.adalt == 1);
        EXPECT_EQ(BASE::adnet_id, c.adnet > 0);
        EXPECT_EQ(BASE::adalt_id, c.adalt > 0);
        eng::Engine::clear();
    }
}

// The test values have the settings' forms: a real network's client would take either.
TEST_F(AdSchedule, TestValuesHaveTheFormsOfTheSettings) {
    auto digits = [](const std::string& s) { return s.find_first_not_of("0123456789") == std::string::npos; };
    for (const char* id :
         {BASE::kTestBannerAdnetId, BASE::kTestInterAdnetId, BASE::kTestRewordAdnetId, BASE::banner_adnet_id.c_str()}) {
        std::string s = id;
        ASSERT_EQ(s.size(), 38u) << s;
        EXPECT_EQ(s.substr(0, 11), BASE::banner_adnet_id.substr(0, 11)) << "the network's publisher prefix";
        EXPECT_TRUE(digits(s.substr(11, 16)) && s[27] == '/' && digits(s.substr(28))) << s;
    }
    for (const char* key : {BASE::kTestInterAdaltKey, BASE::kTestRewordAdaltKey}) {
        std::string s = key;
        EXPECT_EQ(s.size(), 40u);
        EXPECT_EQ(s.find_first_not_of("0123456789abcdef"), std::string::npos) << s;
    }
    for (const char* spot : {BASE::kTestInterAdaltId, BASE::kTestRewordAdaltId}) {
        EXPECT_EQ(std::string(spot).size(), 6u);
        EXPECT_TRUE(digits(spot));
    }
}

TEST_F(AdSchedule, StartLeavesFullScreenSetsTheFlagWordNextFrameAndSixtyFrames) {
    eng::Device::setFullScreen(true);
    eng::Device::setTargetFrameRate(30);
    AndroidFullScreenSelect::window_flags = 1024 | 128;  // flags a window held before
    makeBase(false);
    frames(1);
    EXPECT_FALSE(eng::Device::fullScreen);
    EXPECT_EQ(eng::Device::targetFrameRate, 60);
    EXPECT_EQ(AndroidFullScreenSelect::flagValue, 2048);
    EXPECT_EQ(AndroidFullScreenSelect::window_flags, 1024 | 128) << "the UI thread's turn comes next frame";
    frames(1);
    EXPECT_EQ(AndroidFullScreenSelect::window_flags, 2048) << "every other flag cleared";
}

TEST_F(AdSchedule, OncePerProcessBlockCountsTheLaunchAndWritesTheResetCode) {
    Store::setInt("act", 41);
    Store::setInt("resetcode", 7);
    makeBase(false);
    frames(1);
    EXPECT_EQ(BASE_bkend::act, 42);
    EXPECT_TRUE(BASE_bkend::act_s);
    EXPECT_EQ(Store::getInt("resetcode"), 0);
    EXPECT_EQ(Store::getInt("act"), 41) << "storing the counter is the account's job";
    EXPECT_FALSE(BASE::load);
    // A second start in the same process (the title again) does not count again.
    BASE_bkend::act_s = false;
    Store::setInt("resetcode", -1);
    makeBase(false);
    frames(1);
    EXPECT_EQ(BASE_bkend::act, 42);
    EXPECT_FALSE(BASE_bkend::act_s);
    EXPECT_EQ(Store::getInt("resetcode"), -1) << "nothing erased the second time";
}

TEST_F(AdSchedule, NegativeResetCodeErasesTheStoreBeforeThePeriodsAreRead) {
    Store::setInt("act", 9);
    Store::setInt("resetcode", -3);
    Store::setInt("tutnum", 108);
    Store::setString("inter_adnet_t", "2026/12/23 10:00:00");
    Store::setString("banner_t", "2026/12/23 10:00:00");
    Store::commitFrame();
    makeBase(false);
    frames(1);
    EXPECT_FALSE(Store::hasKey("tutnum"));
    EXPECT_FALSE(Store::hasKey("inter_adnet_t"));
    EXPECT_FALSE(Store::hasKey("act"));
    EXPECT_EQ(Store::getInt("resetcode"), 0);
    EXPECT_EQ(BASE_bkend::act, 10) << "read before the erasure, kept in memory";
    EXPECT_EQ(BASE::inter, 0) << "the erased period blocks nothing";
    EXPECT_EQ(BASE::banner_adnet_sta, 0);
    EXPECT_EQ(BASE::inter_adnet_t, "2026/12/22 10:00:00");
}

TEST_F(AdSchedule, FirstRunBlocksNothingAndHoldsTheStartTimeUnstored) {
    makeBase(false);
    frames(1);
    EXPECT_EQ(BASE::inter, 0);
    EXPECT_EQ(BASE::banner_adnet_sta, 0);
    EXPECT_EQ(BASE::reword, 0);
    for (auto* f : {&BASE::inter_adnet_t, &BASE::banner_t, &BASE::reword_adnet_t}) EXPECT_EQ(*f, "2026/12/22 10:00:00");
    for (const char* k : {"inter_adnet_t", "banner_t", "reword_adnet_t"}) EXPECT_FALSE(Store::hasKey(k)) << k;
}

// Each stored period read at start: a future end blocks its kind, a past one or text that is no date
// blocks nothing; unreadable text is replaced by the start time, in memory only.
TEST_F(AdSchedule, StoredPeriodsAtStart) {
    struct Case {
        std::string stored;
        bool blocked;
        std::string field;
    };
    const Case cases[] = {
        {"2026/12/22 10:00:01", true, "2026/12/22 10:00:01"},  {"2026/12/23 06:00:00", true, "2026/12/23 06:00:00"},
        {"2026/12/22 09:59:59", false, "2026/12/22 09:59:59"}, {"2026/12/22 10:00:00", false, "2026/12/22 10:00:00"},
        {"2025/01/01 00:00:00", false, "2025/01/01 00:00:00"}, {"tomorrow", false, "2026/12/22 10:00:00"},
        {"2026/13/01 00:00:00", false, "2026/12/22 10:00:00"},
    };
    const char* keys[] = {"inter_adnet_t", "banner_t", "reword_adnet_t"};
    for (int kind = 0; kind < 3; ++kind)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(keys[kind]) + " " + c.stored);
            eng::Fields::resetAll();
            Store::eraseAll();
            Store::setString(keys[kind], c.stored);
            makeBase(false);
            frames(1);
            const int states[] = {BASE::inter, BASE::banner_adnet_sta, BASE::reword};
            const int blockedAs[] = {10, 11, 10};
            for (int k = 0; k < 3; ++k) EXPECT_EQ(states[k], k == kind && c.blocked ? blockedAs[k] : 0) << k;
            const std::optional<std::string>* fields[] = {&BASE::inter_adnet_t, &BASE::banner_t, &BASE::reword_adnet_t};
            EXPECT_EQ(*fields[kind], c.field);
            EXPECT_EQ(Store::getString(keys[kind]), c.stored) << "CheckAd never writes the store";
            eng::Engine::clear();
        }
}

TEST_F(AdSchedule, CheckAdSetsRunningPeriodsWhateverTheStateAndNeverClearsOne) {
    BASE::inter_adnet_t = "2026/12/22 11:00:00";
    BASE::banner_t = "2026/12/22 09:00:00";
    BASE::reword_adnet_t = "2026/12/22 11:00:00";
    BASE::inter = 15;  // a secondary interstitial shown: loaded anew
    BASE::banner_adnet_sta = 11;
    BASE::reword = 14;
    BASE::CheckAd();
    EXPECT_EQ(BASE::inter, 10);
    EXPECT_EQ(BASE::banner_adnet_sta, 11) << "a passed period does not unblock";
    EXPECT_EQ(BASE::reword, 10);
    // The banner period ends during the process: still no banner.
    eng::Clock::advance(3 * 3600);
    BASE::banner_t = "2026/12/22 12:00:00";
    BASE::CheckAd();
    EXPECT_EQ(BASE::banner_adnet_sta, 11);
}

// One request step for every state: only a ready advert (2 on the primary, 12 on the secondary)
// takes it; the flag is consumed either way.
TEST_F(AdSchedule, ShowRequestsAreTakenOnlyByAReadyAdvert) {
    makeBase(false);
    frames(1);
    for (int s : {0, 1, 2, 3, 4, 5, 10, 11, 12, 13, 14, 15}) {
        SCOPED_TRACE(s);
        BASE::inter = s;
        BASE::reword = s;
        BASE::inter_show = BASE::reword_show = true;
        frames(1);
        const int want = s == 2 ? 3 : s == 12 ? 13 : s;
        EXPECT_EQ(BASE::inter, want);
        EXPECT_EQ(BASE::reword, want);
        EXPECT_FALSE(BASE::inter_show);
        EXPECT_FALSE(BASE::reword_show);
    }
}

TEST_F(AdSchedule, BannerWishFollowsTheScreensUntilGivenUp) {
    makeBase(false);
    frames(1);
    struct Case {
        bool show;
        int banner, sta;       // before
        int wantBanner, wantAdnet;  // after one step; banner_adnet starts at 0 unless noted
        int adnetBefore;
    };
    const Case cases[] = {
        {true, 0, 3, 1, 1, 0},    // wanted and ready: shown
        {true, 0, 1, 1, 0, 0},    // wanted while loading: not shown ...
        {true, 1, 3, 1, 0, 0},    // ... even once ready, until the wish is raised again
        {false, 1, 4, 0, 0, 1},   // withdrawn: hidden
        {false, 0, 3, 0, 0, 0},   // nothing wanted
        {false, -1, 4, -2, 0, 1}, // opened by the player: given up
        {true, -2, 3, -2, 0, 0},  // given up stays given up
        {false, -2, 3, -2, 0, 0}, {true, -1, 3, -1, 0, 0},  // opened, while the screens still want it: waits for them
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.show) + " " + std::to_string(c.banner) + " " + std::to_string(c.sta));
        BASE::banner_show = c.show;
        BASE::banner = c.banner;
        BASE::banner_adnet_sta = c.sta;
        BASE::banner_adnet = c.adnetBefore;
        frames(1);
        EXPECT_EQ(BASE::banner, c.wantBanner);
        EXPECT_EQ(BASE::banner_adnet, c.wantAdnet);
    }
}

// A period that begins is stored as its end and applied at once. Interstitial and banner: 20 hours
// live, 5 minutes otherwise; the rewarded video the other way round.
TEST_F(AdSchedule, PeriodsStartWithTheirLengthsAndAreStored) {
    struct Case {
        int adnet;
        std::string inter, banner, reword;
    };
    const Case cases[] = {
        {2, "2026/12/23 06:00:00", "2026/12/23 06:00:00", "2026/12/22 10:05:00"},
        {5, "2026/12/23 06:00:00", "2026/12/23 06:00:00", "2026/12/22 10:05:00"},
        {1, "2026/12/22 10:05:00", "2026/12/22 10:05:00", "2026/12/22 10:05:00"},
        {0, "2026/12/22 10:05:00", "2026/12/22 10:05:00", "2026/12/23 06:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.adnet);
        eng::Fields::resetAll();
        Store::eraseAll();
        setClock("2026/12/22 10:00:00");
        BASE::adnet = c.adnet;
        makeBase(false);
        frames(1);
        BASE::inter = 12;
        BASE::reword = 2;
        BASE::inter_s = BASE::banner_s = BASE::reword_s = true;
        frames(1);
        EXPECT_FALSE(BASE::inter_s || BASE::banner_s || BASE::reword_s);
        EXPECT_EQ(Store::getString("inter_adnet_t"), c.inter);
        EXPECT_EQ(Store::getString("banner_t"), c.banner);
        EXPECT_EQ(Store::getString("reword_adnet_t"), c.reword);
        EXPECT_EQ(BASE::inter_adnet_t, c.inter);
        EXPECT_EQ(BASE::inter, 10);
        EXPECT_EQ(BASE::banner_adnet_sta, 11);
        EXPECT_EQ(BASE::reword, 10);
        eng::Engine::clear();
    }
}

}  // namespace
