#include "ads/BASE.h"

#include "cloud/BASE_bkend.h"
#include "device/AndroidFullScreenSelect.h"
#include "engine/Clock.h"
#include "engine/DateTime.h"
#include "engine/Device.h"
#include "engine/Fields.h"
#include "engine/Object.h"
#include "engine/Store.h"

int BASE::adnet = 2;
MOFU_FIELD(BASE, adnet);
int BASE::adalt = 2;
MOFU_FIELD(BASE, adalt);
bool BASE::adnet_id = false;
MOFU_FIELD(BASE, adnet_id);
bool BASE::adalt_id = false;
MOFU_FIELD(BASE, adalt_id);

// Our own placeholder ids in the networks' forms; the release build puts the real ones here.
std::string BASE::banner_adnet_id = "mofu-adnet-0000000000000000/0000000001";
MOFU_FIELD(BASE, banner_adnet_id);
std::string BASE::inter_adnet_id = "mofu-adnet-0000000000000000/0000000002";
MOFU_FIELD(BASE, inter_adnet_id);
std::string BASE::reword_adnet_id = "mofu-adnet-0000000000000000/0000000003";
MOFU_FIELD(BASE, reword_adnet_id);
std::string BASE::inter_adalt_key = "0000000000000000000000000000000000000001";
MOFU_FIELD(BASE, inter_adalt_key);
std::string BASE::reword_adalt_key = "0000000000000000000000000000000000000002";
MOFU_FIELD(BASE, reword_adalt_key);
std::string BASE::inter_adalt_id = "000001";
MOFU_FIELD(BASE, inter_adalt_id);
std::string BASE::reword_adalt_id = "000002";
MOFU_FIELD(BASE, reword_adalt_id);

int BASE::inter = 0;
MOFU_FIELD(BASE, inter);
int BASE::banner = 0;
MOFU_FIELD(BASE, banner);
int BASE::banner_adnet = 0;
MOFU_FIELD(BASE, banner_adnet);
int BASE::banner_adnet_sta = 0;
MOFU_FIELD(BASE, banner_adnet_sta);
int BASE::reword = 0;
MOFU_FIELD(BASE, reword);
bool BASE::inter_show = false;
MOFU_FIELD(BASE, inter_show);
bool BASE::reword_show = false;
MOFU_FIELD(BASE, reword_show);
bool BASE::banner_show = false;
MOFU_FIELD(BASE, banner_show);
bool BASE::inter_s = false;
MOFU_FIELD(BASE, inter_s);
bool BASE::banner_s = false;
MOFU_FIELD(BASE, banner_s);
bool BASE::reword_s = false;
MOFU_FIELD(BASE, reword_s);

std::optional<std::string> BASE::inter_adnet_t;
MOFU_FIELD(BASE, inter_adnet_t);
std::optional<std::string> BASE::banner_t;
MOFU_FIELD(BASE, banner_t);
std::optional<std::string> BASE::reword_adnet_t;
MOFU_FIELD(BASE, reword_adnet_t);

bool BASE::load = true;
MOFU_FIELD(BASE, load);

// Test values in the same forms as the settings: the networks serve test adverts for them.
const char* const BASE::kTestBannerAdnetId = "mofu-adnet-7000000000000001/7000000001";
const char* const BASE::kTestInterAdnetId = "mofu-adnet-7000000000000001/7000000002";
const char* const BASE::kTestRewordAdnetId = "mofu-adnet-7000000000000001/7000000003";
const char* const BASE::kTestInterAdaltKey = "7e57000000000000000000000000000000000001";
const char* const BASE::kTestRewordAdaltKey = "7e57000000000000000000000000000000000002";
const char* const BASE::kTestInterAdaltId = "700001";
const char* const BASE::kTestRewordAdaltId = "700002";

void BASE::created() { object().keepOnLoad = true; }

void BASE::start() {
    if (adnet == 1) {
        inter_adnet_id = kTestInterAdnetId;
        banner_adnet_id = kTestBannerAdnetId;
        reword_adnet_id = kTestRewordAdnetId;
    }
    if (adalt == 1) {
        inter_adalt_key = kTestInterAdaltKey;
        inter_adalt_id = kTestInterAdaltId;
        reword_adalt_key = kTestRewordAdaltKey;
        reword_adalt_id = kTestRewordAdaltId;
    }
    eng::Device::setFullScreen(false);
    AndroidFullScreenSelect::ModeSelect(false);
    eng::Device::setTargetFrameRate(60);  // every frame-counted timer of the game assumes 60
    if (load) {
        load = false;
        BASE_bkend::act = eng::Store::getInt("act") + 1;
        if (eng::Store::getInt("resetcode") < 0) eng::Store::eraseAll();
        eng::Store::setInt("resetcode", 0);
        BASE_bkend::act_s = true;
        inter_adnet_t = eng::Store::getString("inter_adnet_t");
        banner_t = eng::Store::getString("banner_t");
        reword_adnet_t = eng::Store::getString("reword_adnet_t");
        CheckAd();
    }
    if (adnet > 0) adnet_id = true;
    if (adalt > 0) adalt_id = true;
}

void BASE::CheckAd() {
    const eng::DateTime now = eng::Clock::now();
    // A period that still runs blocks its kind; one that has passed changes nothing; text that is no
    // date at all counts as no period and is replaced, in memory only, by the current time.
    auto running = [&](std::optional<std::string>& field) {
        auto end = eng::DateTime::parse(field.value_or(""));
        if (!end) {
            field = now.format(kTimeFormat);
            return false;
        }
        return now < *end;
    };
    if (running(inter_adnet_t)) inter = 10;
    if (running(banner_t)) banner_adnet_sta = 11;
    if (running(reword_adnet_t)) reword = 10;
}

void BASE::startPeriod(std::optional<std::string>& field, const char* key, bool live) {
    eng::DateTime now = eng::Clock::now();
    eng::DateTime end = live ? now.addSeconds(static_cast<long long>(adnet_t) * 3600) : now.addSeconds(5 * 60);
    field = end.format(kTimeFormat);
    eng::Store::setString(key, *field);
    CheckAd();
}

void BASE::step() {
    if (inter_show) {
        inter_show = false;
        if (inter == 2)
            inter = 3;
        else if (inter == 12)
            inter = 13;
    }

    if (banner_show && banner == 0) {
        banner = 1;
        // A banner not ready now stays away until the wish is withdrawn and raised again.
        if (banner_adnet_sta == 3) banner_adnet = 1;
    } else if (!banner_show && banner == 1) {
        banner = 0;
        banner_adnet = 0;
    } else if (!banner_show && banner == -1) {
        banner = -2;  // for the rest of the process
        banner_adnet = 0;
    }

    if (reword_show) {
        reword_show = false;
        if (reword == 2)
            reword = 3;
        else if (reword == 12)
            reword = 13;
    }

    if (inter_s) {
        inter_s = false;
        startPeriod(inter_adnet_t, "inter_adnet_t", adnet > 1);
    }
    if (banner_s) {
        banner_s = false;
        startPeriod(banner_t, "banner_t", adnet > 1);
    }
    if (reword_s) {
        reword_s = false;
        // The other way round: a video's period is short whenever the primary network is on at all.
        startPeriod(reword_adnet_t, "reword_adnet_t", !(adnet >= 1));
    }
}
