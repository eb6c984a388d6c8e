#include "state/Flush.h"

#include <algorithm>
#include <string>

#include "cloud/BASE_bkend.h"
#include "cloud/Cloud.h"
#include "engine/Store.h"
#include "state/BoardState.h"
#include "state/Hourly.h"
#include "state/Main.h"
#include "state/MenuState.h"
#include "state/Ranking.h"
#include "state/SafeRead.h"

using eng::Store;

namespace {

// Weekly points stay well inside 32 bits whatever the board reports.
int addPoints(int points, long long delta) {
    return static_cast<int>(std::clamp(points + delta, -static_cast<long long>(SafeRead::kCounterMax),
                                       static_cast<long long>(SafeRead::kCounterMax)));
}

// A user record comes into the cloud by signing up (the title does that); until then there is
// nothing to save it to, and asking anyway would only throw: the fields go out with the first save
// after the account exists.
void saveUser(CloudClient::Done done = {}) {
    if (!BASE_bkend::user || BASE_bkend::user->objectId().empty()) return;
    Cloud::client().save(BASE_bkend::user, std::move(done));
}

}  // namespace

void Flush::run(const Main& hub) {
    name();
    gift();
    day();
    week();
    gameFinished();
    plays();
    team();
    collection();
    tutorial();
    survey(hub);
    rankingPoll();
    if (Main::check_time) Hourly::CheckTime();
    if (Main::search_enemy) Hourly::SearchEnemy();
}

void Flush::name() {
    if (!Main::name_s) return;
    // The flag stays up until a save succeeds, so the name goes out again on every flush until then.
    const std::string name = Main::myname.value_or("");
    Store::setString("myname", name);
    try {
        BASE_bkend::user->set("sta01_name", name);
        saveUser([](const std::optional<CloudError>& e) {
            if (!e) Main::name_s = false;
        });
    } catch (const CloudError&) {
    }
}

void Flush::gift() {
    if (!Main::gift0_s) return;
    Main::gift0_s = false;
    Store::setInt("gift0", Main::gift[0]);
    // The creatures go with the flag that says they were given, in the same frame's commit: saving the
    // flag alone lost the gift at the next start and refused it for ever after.
    for (int id = kGiftFirst; id <= kGiftLast; ++id)
        Store::setInt("neko_have_" + std::to_string(id), Main::neko_have[id]);
    Main::_title = kGiftTitle;
}

void Flush::day() {
    if (!Main::day_s) return;
    Main::day_s = false;
    // A brand-new player's first day has no `today` yet: "last" is saved empty.
    Store::setString("last", Main::today.value_or(""));
    Store::setInt("log", Main::log);
}

void Flush::week() {
    if (!Main::week_s) return;
    Main::week_s = false;
    // The week left keeps its points aside: a clock that visited another week and came back finds
    // them again instead of starting the week over.
    const std::string left = Store::getString("week"), kept = Store::getString("week_kept");
    int points[2] = {0, 0};
    if (!kept.empty() && kept == Main::week.value_or("")) {
        points[0] = SafeRead::clamped("user_point_kept_0", 0, SafeRead::kCounterMax);
        points[1] = SafeRead::clamped("user_point_kept_1", -SafeRead::kCounterMax, SafeRead::kCounterMax);
    }
    if (!left.empty()) {
        Store::setString("week_kept", left);
        Store::setInt("user_point_kept_0", Main::user_point[0]);
        Store::setInt("user_point_kept_1", Main::user_point[1]);
    }
    Main::user_point[0] = points[0];
    Main::user_point[1] = points[1];
    Store::setInt("user_point_0", points[0]);
    Store::setInt("user_point_1", points[1]);
    Store::setString("week", Main::week.value_or(""));
    Main::gift[1] = 0;
    Store::setInt("gift1", 0);
}

void Flush::reward() {
    if (MenuState::mode == 1) {
        const int s = MenuState::stage;
        if (s < 1 || s > 20) return;  // no creature was played: nothing to book
        int& have = Main::neko_have[s];
        have = static_cast<int>(
            std::clamp<long long>(static_cast<long long>(have) + BoardState::reword, 0, SafeRead::kCounterMax));
        if (have >= Main::neko_max) have = Main::neko_max;
        long long gain = static_cast<long long>(Main::point[s]) * BoardState::reword_true;
        if (BoardState::reword == Main::qua[s]) gain += Main::point[s] + 10LL * BoardState::bullet;
        Main::user_point[0] = addPoints(Main::user_point[0], gain);
        Store::setInt("user_point_0", Main::user_point[0]);
        Store::setInt("neko_have_" + std::to_string(s), have);
    } else if (MenuState::mode == 2) {
        Main::user_point[1] = addPoints(Main::user_point[1], BoardState::reword_true);
        Store::setInt("user_point_1", Main::user_point[1]);
        Hourly::markBattled(MenuState::vs);  // ignores a selection that is no opponent slot
    }
}

void Flush::gameFinished() {
    if (!Main::game_finish_s) return;
    Main::game_finish_s = false;
    reward();
    try {
        if (MenuState::mode == 1) {
            Main::game_col = std::min(Main::game_col + 1, SafeRead::kCounterMax);
            Store::setInt("game_col", Main::game_col);
            BASE_bkend::user->set("sta02_col", Main::game_col);
        } else if (MenuState::mode == 2) {
            Main::game_ver = std::min(Main::game_ver + 1, SafeRead::kCounterMax);
            Store::setInt("game_ver", Main::game_ver);
            BASE_bkend::user->set("sta02_ver", Main::game_ver);
        }
        saveUser();
    } catch (const CloudError&) {
    }
    try {
        // Before the account is signed in there is no record of ours to find: a record keyed by the
        // empty name would be shared by every device that is not signed in yet, and the service
        // refuses records that nobody owns.
        const std::string id = BASE_bkend::user->userName();
        if (!id.empty() && !BASE_bkend::user->objectId().empty()) {
            CloudQuery q(kRankClass);
            q.equalTo("01id", id).equalTo("02week", Main::week.value_or(""));
            Cloud::client().find(q, Upload);
        }
    } catch (const CloudError&) {
    }
}

void Flush::Upload(const std::optional<CloudError>& error, const std::vector<CloudRecordPtr>& records) {
    if (error) return;  // the next finished game uploads the totals of then
    try {
        CloudRecordPtr r;
        if (!records.empty() && records.front()) {
            r = records.front();
        } else {
            r = CloudRecord::make(kRankClass);
            BASE_bkend::obj = r;
            r->set("01id", BASE_bkend::user->userName());
            r->set("02week", Main::week.value_or(""));
        }
        r->set("03name", Main::myname.value_or(""));
        r->set("11col", Main::user_point[0]);
        r->set("12ver", Main::user_point[1]);
        Cloud::client().save(r);
    } catch (const CloudError&) {
    }
}

void Flush::plays() {
    if (!Main::rem_s) return;
    Main::rem_s = false;
    for (int id = 1; id <= 20; ++id) Store::setInt("neko_rem_" + std::to_string(id), Main::neko_rem[id]);
}

void Flush::team() {
    if (!Main::user_card_s) return;
    Main::user_card_s = false;
    try {
        for (int slot = 1; slot <= 5; ++slot) {
            Store::setInt("user_card_" + std::to_string(slot), Main::user_card[slot]);
            BASE_bkend::user->set("sta8_" + std::to_string(slot), Main::user_card[slot]);
        }
        saveUser();
    } catch (const CloudError&) {
    }
}

void Flush::collection() {
    if (!Main::ver_s) return;
    Main::ver_s = false;
    for (int id = 1; id <= 20; ++id) Store::setInt("neko_have_" + std::to_string(id), Main::neko_have[id]);
}

void Flush::tutorial() {
    if (!Main::tut_s) return;
    Main::tut_s = false;
    Store::setInt("tutnum", Main::tutnum);
    try {
        BASE_bkend::user->set("sta10_tut", Main::tutnum);
        saveUser();
    } catch (const CloudError&) {
    }
}

void Flush::survey(const Main& hub) {
    if (!Main::ans_s) return;
    Main::ans_s = false;
    Store::setInt("ans", Main::ans);
    // Any other answer number leaves the text as it was.
    if (Main::ans == 1) Main::ans_str = hub.ans_str1;
    if (Main::ans == 2) Main::ans_str = hub.ans_str2;
    if (Main::ans == 3) Main::ans_str = hub.ans_str3;
    try {
        if (Main::ans_str) BASE_bkend::user->set("sta05_ans", *Main::ans_str);
        saveUser();
    } catch (const CloudError&) {
    }
}

void Flush::rankingPoll() {
    if (Main::limit_r >= 1 && Main::limit_r <= 5) {
        Main::limit_r += 1;
        rankRequest();
    } else if (Main::limit_r >= 6) {
        Main::limit_r = 0;
        if (Main::title.value_or("") != kCommError) Main::_title = kCommError;
    }
}

void Flush::rankRequest() { Ranking::dispatch(); }
