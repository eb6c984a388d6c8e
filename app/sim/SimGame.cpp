#include "SimGame.h"

#include <algorithm>

#include "board/Game_mgr.h"
#include "board/Mofu.h"
#include "board/Neko.h"
#include "engine/Camera.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Process.h"
#include "engine/Random.h"
#include "engine/Store.h"
#include "scenes/BoardScene.h"
#include "screens/Menu_mgr.h"
#include "state/BoardState.h"
#include "state/DoorState.h"
#include "state/Flush.h"
#include "state/Hourly.h"
#include "state/Main.h"

namespace {

using eng::Engine;
using eng::Object;

// A game that runs this long is stuck, not slow: a collect game takes about a thousand frames, a
// battle a few thousand.
constexpr long long kCollectLimit = 30000;
constexpr long long kBattleLimit = 120000;
// Every creature is owned this many times before a battle, so each loss shows as one fewer.
constexpr int kOwned = 5;

struct Frames {
    long long n = 0;
    long long limit;
    explicit Frames(long long l) : limit(l) {}
    void step() {
        Engine::frame();
        ++n;
    }
    bool spent() const { return n >= limit; }
};

void freshGame(std::uint32_t seed, const SimCatalogue& catalogue, const std::string& workDir) {
    eng::Process::fresh();
    eng::Log::toStderr(false);
    eng::Store::open(workDir);
    eng::Random::seed(seed);
    catalogue.apply();
    Main::tutnum = 108;  // a player past the tutorial: no dialog stops the board
}

bool leaving() { return DoorState::shutting(); }

// No tile is in its tap animation and no creature is in its reveal: what the last tap did shows.
bool quiet() {
    for (Object* o : Engine::objects()) {
        if (o->destroyed()) continue;
        if (const Mofu* m = o->get<Mofu>(); m && m->sta == 1) return false;
        if (const Neko* p = o->get<Neko>(); p && p->num > 0 && p->num < 20 && Game_mgr::neko_b[p->num] && p->sta == 0)
            return false;
    }
    return true;
}

Mofu* tileAt(SimPlayer::Cell c) {
    for (Object* o : Engine::objects())
        if (Mofu* m = o->get<Mofu>(); m && !o->destroyed() && m->x == c.first && m->y == c.second) return m;
    return nullptr;
}

std::uint64_t newestSerial() {
    std::uint64_t s = 0;
    for (Object* o : Engine::objects()) s = std::max(s, o->serial());
    return s;
}

// A press and a release at the object's touch area, routed like a finger's (what lies in front takes
// it), delivered in one frame.
void touch(Object& o, Frames& f) {
    const eng::Vec2 s = eng::Camera::worldToScreen(o.toWorld(o.touch ? o.touch->center : eng::Vec2{0, 0}));
    Engine::queueInput({eng::InputEvent::Kind::Press, s.x, s.y, {}});
    Engine::queueInput({eng::InputEvent::Kind::Release, s.x, s.y, {}});
    f.step();
}

// One tap of the player's and what it showed; false when no tile could be tapped.
bool tap(SimPlayer& player, Frames& f) {
    auto cell = player.choose();
    if (!cell) return false;
    Mofu* m = tileAt(*cell);
    if (!m) {
        player.refused(*cell);
        return true;
    }
    const std::uint64_t before = newestSerial();
    touch(m->object(), f);
    m = tileAt(*cell);
    if (!m || m->sta != 1) {
        player.refused(*cell);
        return true;
    }
    // Its sparkle comes at once and its marker when its animation ends; by then the opponent has not
    // answered yet, so all that is new is this tap's.
    while (!f.spent() && (m = tileAt(*cell)) && m->sta == 1) f.step();
    player.learn(*cell, before);
    return true;
}

// Plays from the board's start banner to the final result. The player taps whenever the board is
// quiet (and in a battle when it is their turn).
void play(SimPlayer& player, Frames& f, bool versus) {
    while (!f.spent() && BoardState::sta != BoardState::kPlay && !leaving()) f.step();
    while (!f.spent() && BoardState::sta == BoardState::kPlay && !leaving()) {
        const bool mayTap = Game_mgr::bullet > 0 && (!versus || Game_mgr::turn == 0) && quiet();
        if (!mayTap || !tap(player, f)) f.step();
    }
    // The result counts every creature whose reveal was under way when the game ended.
    auto final = [] {
        return (BoardState::sta == BoardState::kResultShowing || BoardState::sta == BoardState::kPanelIn) && quiet();
    };
    while (!f.spent() && !leaving() && !final()) f.step();
}

}  // namespace

void SimGame::setUp() {
    eng::Log::toStderr(false);
    eng::Camera::setScreen(540, 960);
    if (!Engine::hasScene("Game")) BoardScene::registerAll();
}

SimGame::Collect SimGame::collect(int creature, SimPlayer::Policy policy, std::uint32_t seed,
                                  const SimCatalogue& catalogue, const std::string& workDir) {
    freshGame(seed, catalogue, workDir);
    // Room in the collection for every find, so the points are the game's whole worth.
    Main::neko_max = 80;
    Menu_mgr::mode = 1;
    Menu_mgr::stage = creature;
    Engine::loadScene("Game");
    Frames f(kCollectLimit);
    SimPlayer player(policy, seed);
    play(player, f, false);

    Collect r;
    r.count = Main::qua[creature];
    r.frames = f.n;
    r.gave_up = leaving() || f.spent();
    if (!r.gave_up) {
        r.found = Game_mgr::reword;
        r.taps_left = Game_mgr::bullet;
        Flush::reward();
        r.points = Main::user_point[0];
    }
    eng::Process::fresh();
    return r;
}

SimGame::Battle SimGame::battle(const int (&team)[5], const int (&enemy)[5], SimPlayer::Policy policy,
                                std::uint32_t seed, const SimCatalogue& catalogue, const std::string& workDir) {
    freshGame(seed, catalogue, workDir);
    for (int id = 1; id <= 20; ++id) Main::neko_have[id] = kOwned;
    for (int k = 1; k <= 5; ++k) {
        Main::user_card[k] = team[k - 1];
        Main::enemynum[1][k] = enemy[k - 1];
    }
    Main::enemy[1] = "sim";
    Hourly::drawStakes(1);
    Menu_mgr::mode = 2;
    Menu_mgr::stage = 0;
    Menu_mgr::vs = 1;
    Engine::loadScene("Game");
    Frames f(kBattleLimit);
    // The player lets the game hide their five (the house), then starts the battle (the house again);
    // a team that does not fit sends the game back to hiding, and the player touches the house again.
    auto hiding = [] { return BoardState::sta < BoardState::kPlaced; };
    for (int round = 0; round < 10; ++round) {
        while (!f.spent() && !leaving() && hiding() && BoardState::sta != BoardState::kLaidOut) f.step();
        if (f.spent() || leaving() || !hiding()) break;
        f.step();  // the last tile starts and marks its cell if it is blank
        Object* house = Engine::find("house");
        if (!house) break;
        touch(*house, f);
    }
    SimPlayer player(policy, seed);
    play(player, f, true);

    Battle r;
    r.frames = f.n;
    r.gave_up = leaving() || f.spent();
    if (!r.gave_up) {
        r.points_left = Game_mgr::vspoint[0];
        r.enemy_left = Game_mgr::vspoint[1];
        r.result = r.points_left > r.enemy_left ? 1 : r.points_left < r.enemy_left ? -1 : 0;
        for (int id = 1; id <= 20; ++id) r.lost += kOwned - Main::neko_have[id];
        r.taps = 20 - Game_mgr::bullet;
        Flush::reward();
        r.change = Main::user_point[1];
    }
    eng::Process::fresh();
    return r;
}

std::vector<double> SimGame::hourlyPlays(bool day5, int hours, std::uint32_t seed, const std::string& workDir) {
    eng::Process::fresh();
    eng::Store::open(workDir);
    eng::Random::seed(seed);
    std::vector<double> mean(21, 0.0);
    for (int h = 0; h < hours; ++h) {
        Main::log = day5 ? 5 : 1;
        Hourly::SearchMax();
        for (int id = 1; id <= 20; ++id) mean[static_cast<std::size_t>(id)] += Main::neko_rem[id];
    }
    for (double& m : mean) m /= std::max(1, hours);
    eng::Process::fresh();
    return mean;
}
