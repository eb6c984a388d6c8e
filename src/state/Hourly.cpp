#include "state/Hourly.h"

#include <array>
#include <cctype>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "cloud/Cloud.h"
#include "cloud/CloudUser.h"
#include "engine/AheadGenerator.h"
#include "engine/Clock.h"
#include "engine/Fields.h"
#include "engine/Random.h"
#include "engine/Store.h"
#include "engine/Utf8.h"
#include "state/Main.h"
#include "state/SafeRead.h"

using eng::Store;

namespace {

// The save's keys for the four opponent slots and the twenty play counts, built once: the hourly
// check reads all of them back each time the menu opens.
struct Keys {
    std::array<std::string, 5> name, win, lose;          // "enemy" s, "enemyp1" s, "enemyp2" s
    std::array<std::array<std::string, 5>, 6> creature;  // "enemynum" k s
    std::array<std::string, 21> plays;                   // "neko_rem_" id
    std::array<std::string, 6> team;                     // "sta8_" k: an opponent's creature k in the cloud
};
const Keys& keys() {
    static const Keys built = [] {
        Keys k;
        for (std::size_t s = 1; s <= 4; ++s) {
            const std::string n = std::to_string(s);
            k.name[s] = "enemy" + n;
            k.win[s] = "enemyp1" + n;
            k.lose[s] = "enemyp2" + n;
            for (std::size_t c = 1; c <= 5; ++c) k.creature[c][s] = "enemynum" + std::to_string(c) + n;
        }
        for (std::size_t id = 1; id <= 20; ++id) k.plays[id] = "neko_rem_" + std::to_string(id);
        for (std::size_t c = 1; c <= 5; ++c) k.team[c] = "sta8_" + std::to_string(c);
        return k;
    }();
    return built;
}

// The most plays an hour can give (day 5, creatures 1..5).
constexpr int kMaxPlays = 30;
// Points at stake are 10 x 3..6 to win and half of that to lose.
constexpr int kMaxWin = 60;
constexpr int kMaxLose = 30;

// The points at stake come from a stream of their own, seeded like the game's: when a search answer
// arrives (a frame sooner or later on a real network) must not change the boards that follow.
eng::AheadGenerator stakeGen;
bool stakeSeeded = false;
const bool stake_reset = ::eng::Fields::onReset([] { stakeSeeded = false; });

void seedStakes() {
    if (stakeSeeded) return;
    stakeGen.seed(eng::Random::currentSeed() ^ 0x5EA4C4u);
    stakeSeeded = true;
}

int stakeToWin() {
    seedStakes();
    return 10 * static_cast<int>(3 + stakeGen() % 4);  // 30, 40, 50 or 60
}

bool wellFormedHour(const std::string& h) {
    if (h.size() != 13) return false;
    for (std::size_t i = 0; i < h.size(); ++i) {
        const bool sep = i == 4 || i == 7 ? h[i] == '/'
                         : i == 10        ? h[i] == '-'
                                          : std::isdigit(static_cast<unsigned char>(h[i])) != 0;
        if (!sep) return false;
    }
    return true;
}

}  // namespace

void Hourly::prepare() {
    // Asking after each key once gives the save its entry for it (holding the value, or that there is
    // none): a new player's first check and first search answer then only fill them in.
    const Keys& k = keys();
    for (std::size_t s = 1; s <= 4; ++s) {
        for (const auto* key : {&k.name[s], &k.win[s], &k.lose[s]}) Store::hasKey(*key);
        for (std::size_t c = 1; c <= 5; ++c) Store::hasKey(k.creature[c][s]);
    }
    for (std::size_t id = 1; id <= 20; ++id) Store::hasKey(k.plays[id]);
    seedStakes();
}

void Hourly::CheckTime() {
    Main::check_time = false;
    const std::string hour = eng::Clock::now().format(kHour);
    Main::search = Main::debug ? std::string() : Store::getString("search");
    // Only a later hour refills: a clock moved back to an hour already played must not give its
    // plays again. Hours written "yyyy/MM/dd-HH" count up as their text does; a mark that is not one
    // cannot be compared and is a new hour.
    if (Main::search->empty() || !wellFormedHour(*Main::search) || hour > *Main::search) {
        SearchMax();
        SearchEnemy();
        return;
    }
    for (int id = 1; id <= 20; ++id) Main::neko_rem[id] = SafeRead::clamped(keys().plays.at(id), 0, kMaxPlays);
    for (int s = 1; s <= 4; ++s) loadEnemy(s);
}

void Hourly::loadEnemy(int s) {
    Main::enemy[s] = Store::getString(keys().name.at(s));
    bool usable = true;
    for (int k = 1; k <= 5; ++k) {
        Main::enemynum[s][k] = SafeRead::creature(keys().creature.at(k).at(s));
        if (Main::enemynum[s][k] == 0) usable = false;
    }
    int win = Store::getInt(keys().win.at(s));
    int lose = Store::getInt(keys().lose.at(s));
    if (win < 0 || win > kMaxWin || lose < 0 || lose > kMaxLose) usable = false;
    // A slot whose team or stakes cannot be trusted is kept out of play rather than half used:
    // with no points at stake it cannot be chosen.
    if (!usable) win = lose = 0;
    Main::enemyp[s][1] = win;
    Main::enemyp[s][2] = lose;
}

void Hourly::SearchMax() {
    const bool day5 = Main::log == 5;
    for (int id = 1; id <= 20; ++id) {
        int plays = id <= 5 ? 20 : id <= 10 ? 15 : id <= 15 ? 10 : 5;
        if (day5) plays += id <= 15 ? 10 : 5;
        Main::neko_rem[id] = plays;
    }
    // Closed this hour: per tier, independent draws of ids from its range (repeats allowed).
    struct Tier {
        int from, to, draws, drawsDay5;
    };
    static constexpr Tier kTiers[] = {{2, 5, 1, 0}, {6, 10, 2, 1}, {11, 15, 4, 2}, {16, 20, 10, 6}};
    for (const Tier& t : kTiers) {
        const int draws = day5 ? t.drawsDay5 : t.draws;
        for (int i = 0; i < draws; ++i) Main::neko_rem[eng::Random::range(t.from, t.to + 1)] = 0;
    }
    if (Main::debug)
        for (int id = 1; id <= 20; ++id) Main::neko_rem[id] = 3;
    for (int id = 1; id <= 20; ++id) Store::setInt(keys().plays.at(id), Main::neko_rem[id]);
}

void Hourly::SearchEnemy() {
    Main::search_enemy = false;
    const std::string hour = eng::Clock::now().format(kHour);
    Main::search = hour;
    const int m = eng::Clock::millisecond();
    if (Main::debug) {
        for (int s = 1; s <= 4; ++s) {
            Main::enemy[s] = std::to_string(s);
            for (int k = 1; k <= 5; ++k) Main::enemynum[s][k] = s + k - 1;
            drawStakes(s);
            SaveEnemy(s);
        }
    }
    try {
        CloudQuery q(CloudUser::kClassName);
        q.orderByDescending("updateDate");
        q.notEqualTo("sta01_name", Main::myname.value_or(""));
        q.greaterThanOrEqualTo("sta8_1", 1);
        q.greaterThanOrEqualTo("sta02_col", Main::game_col / 5);
        q.skip(m % 4).limit(4);
        Cloud::client().find(q, [hour](const std::optional<CloudError>& e, const std::vector<CloudRecordPtr>& rows) {
            if (e) return;  // the cache and the hour mark stay as they were
            int filled = 0;
            for (const auto& r : rows) {
                if (filled == 4 || !r) break;
                // A team that cannot be read ends the list; a creature id outside the catalogue
                // counts as unreadable, since the battle indexes the catalogue by it.
                int team[6] = {};
                bool ok = true;
                for (int k = 1; k <= 5 && ok; ++k) {
                    auto v = r->int32(keys().team.at(k));
                    ok = v && *v >= 1 && *v <= 20;
                    if (ok) team[k] = *v;
                }
                if (!ok) break;
                const int s = ++filled;
                // Another device wrote it: no longer than a name the input takes.
                Main::enemy[s] = eng::Utf8::limited(r->text("sta01_name"), Main::kNameChars);
                for (int k = 1; k <= 5; ++k) Main::enemynum[s][k] = team[k];
                drawStakes(s);
                SaveEnemy(s);
            }
            if (filled == 4) Store::setString("search", hour);
        });
    } catch (const CloudError&) {
    }
}

void Hourly::drawStakes(int s) {
    if (s < 1 || s > 4) return;
    Main::enemyp[s][1] = stakeToWin();
    Main::enemyp[s][2] = Main::enemyp[s][1] / 2;
}

void Hourly::SaveEnemy(int s) {
    if (s < 1 || s > 4) return;
    Store::setString(keys().name.at(s), Main::enemy[s].value_or(""));
    for (int k = 1; k <= 5; ++k) Store::setInt(keys().creature.at(k).at(s), Main::enemynum[s][k]);
    Store::setInt(keys().win.at(s), Main::enemyp[s][1]);
    Store::setInt(keys().lose.at(s), Main::enemyp[s][2]);
}

void Hourly::markBattled(int v) {
    if (v < 1 || v > 4) return;
    static constexpr int kPlayed[6] = {0, 1, 2, 3, 7, 12};
    Main::enemy[v] = "済";
    Main::enemyp[v][1] = Main::enemyp[v][2] = 0;
    for (int k = 1; k <= 5; ++k) Main::enemynum[v][k] = kPlayed[k];
    SaveEnemy(v);
}
