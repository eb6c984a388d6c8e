// A long session, as a player who never puts the phone down: from the title to the menu, a card,
// "すたーと", the board played with blind taps, "もういちど" nine times out of ten and back to the menu
// through the doors the tenth; every third visit of the menu a versus battle instead (the team of
// cards 1 to 5, an opponent of this hour, hidden by the house); every window and advert closed as it
// comes. A million frames, headless as the game runs in tests, with its store and embedded cloud
// (its rival players included) in a data folder of their own.
//
// Reports the resident memory at the start, after the warm-up (the first games: the scenes, the
// store's and the cloud's page caches and the sound record fill to their size) and at the end, with
// a sample every 50,000 frames on stderr. The warm-up lasts the first games and a fifth of the run at
// least (the page caches and the allocator's arenas still settle for a few million frames of a long
// run). The growth after the warm-up must stay under 1 MiB.
// MOFU_SOAK_FRAMES=N plays N frames instead.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "board/Game_mgr.h"
#include "cloud/Cloud.h"
#include "engine/Camera.h"
#include "engine/Clock.h"
#include "engine/DateTime.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/HeadlessBackend.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Process.h"
#include "engine/Random.h"
#include "engine/Store.h"
#include "scenes/GameSetup.h"
#include "screens/Gate.h"
#include "screens/Menu_mgr.h"
#include "screens/dialog.h"
#include "state/Main.h"
#include "versus/Result_panel.h"
#include "versus/VS_Stage.h"

namespace {

namespace fs = std::filesystem;

constexpr long kSampleEvery = 50000;
constexpr long kWarmUpGames = 20;  // two visits of the menu and everything the board uses
constexpr long kWarmUpShare = 5;   // and at least a fifth of the frames
constexpr int kMenuEvery = 10;     // games; the others are "again" on the same card

long rssKiB() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

// What the allocator has handed out and not had back: grows with a leak whatever the RSS does.
long heapKiB() {
    const struct mallinfo2 m = mallinfo2();
    return static_cast<long>((m.uordblks + m.hblkhd) / 1024);
}

eng::Object* touchable(const std::string& name) {
    eng::Object* o = eng::Engine::find(name);
    return o && o->touch && o->activeInHierarchy() ? o : nullptr;
}

// A finger: press and release where the object is on the screen, routed like any touch.
void tap(eng::Object* o) {
    const eng::Vec2 s = eng::Camera::worldToScreen(o->toWorld(o->touch->center));
    eng::Engine::queueInput(eng::InputEvent{eng::InputEvent::Kind::Press, s.x, s.y, {}});
    eng::Engine::queueInput(eng::InputEvent{eng::InputEvent::Kind::Release, s.x, s.y, {}});
}

// One look at the screen and at most one touch, as a player does every tenth of a second.
class Player {
public:
    long games = 0;    // results seen
    long battles = 0;  // of them, versus battles
    long visits = 0;   // times back to the menu

    void act() {
        eng::Object* o = nullptr;
        if ((o = touchable("ad_inter_close")) || (o = touchable("ad_video_close"))) {
            tap(o);
        } else if (dialog::sta != dialog::kNone) {
            if (dialog::sta == dialog::kOpen && ((o = touchable("button_y")) || (o = touchable("button_n")))) tap(o);
        } else if (Main::scene == 2) {
            menu();
        } else if (Main::scene == 3) {
            board();
        }
    }

private:
    // Every third visit of the menu is for a battle; a battle that cannot be set up in a minute of
    // touches (no opponent this hour) gives way to a collect game.
    void menu() {
        eng::Object* o = nullptr;
        if (Menu_mgr::sta != Menu_mgr::kDealt || Gate::sta != Gate::kIdle) return;
        const bool battle = visits % kBattleEvery == kBattleEvery - 1 && menuTouches_ < kMenuPatience;
        ++menuTouches_;
        const int mode = battle ? 2 : 1;
        if (Menu_mgr::mode != mode) {
            o = touchable(mode == 2 ? "mode2" : "mode1");
        } else if (mode == 1) {
            // A different card each visit, so every creature's board is played.
            o = touchable(Menu_mgr::stage == 0 ? fmt::format("stage_{:02d}", 1 + visits % 20) : "start");
        } else if (Menu_mgr::vs == -1) {
            o = touchable(fmt::format("stage_{:02d}", Menu_mgr::select + 1));  // the team: cards 1 to 5
        } else if (!VS_Stage::teamComplete()) {
            o = touchable("vs0");
        } else if (Menu_mgr::vs >= 1) {
            o = touchable("start");
        } else {
            for (int k = 1; k <= 4 && !o; ++k)
                if (VS_Stage::choosable(k)) o = touchable(fmt::format("vs{}", k));
            if (!o && menuTouches_ % 50 == 0) o = touchable("vs5");  // look for opponents again
        }
        if (o) tap(o);
    }

    void board() {
        eng::Object* o = nullptr;
        menuTouches_ = 0;
        const bool versus = Menu_mgr::mode == 2;
        if (Result_panel::sta != Result_panel::kInPlace) answered_ = false;
        if (Result_panel::sta == Result_panel::kInPlace && !Main::game_finish_s) {
            if (answered_) return;  // one choice per result: the doors or the panel are on their way
            answered_ = true;
            ++games;
            battles += versus ? 1 : 0;
            if (versus || games % kMenuEvery == 0) {
                if ((o = touchable("menu"))) {
                    tap(o);
                    ++visits;
                }
            } else if ((o = touchable("game"))) {
                tap(o);
            }
        } else if (versus && Game_mgr::sta == Game_mgr::kLaidOut) {
            if ((o = touchable("house"))) tap(o);  // hide the team where the house puts it, then start
        } else if (Game_mgr::sta == Game_mgr::kPlay && (!versus || Game_mgr::turn == 0)) {
            tiles_.clear();
            for (eng::Object* t : eng::Engine::objects())
                if (t->touch && t->name.rfind("mofu[", 0) == 0) tiles_.push_back(t);
            if (!tiles_.empty()) tap(tiles_[std::uniform_int_distribution<std::size_t>(0, tiles_.size() - 1)(rng_)]);
        }
    }

    // The opponent search matches experience (a fifth of our games at least), so once the player has
    // far more games than the embedded rivals the battles stop and the visits are collect games.
    static constexpr int kBattleEvery = 3;    // menu visits
    static constexpr int kMenuPatience = 600;  // touches on the menu before a battle gives way
    std::mt19937 rng_{1};
    std::vector<eng::Object*> tiles_;
    int menuTouches_ = 0;
    bool answered_ = false;
};

void BM_SoakBoardGames(benchmark::State& state) {
    // MOFU_SOAK_FRAMES runs it longer, to tell a plateau from a slow leak.
    const char* asked = std::getenv("MOFU_SOAK_FRAMES");
    const long frames = asked && std::atol(asked) > 0 ? std::atol(asked) : state.range(0);
    const char* base = std::getenv("MOFU_BENCH_TMP");
    const fs::path dir = fs::path(base ? base : "/tmp") / ("mofu-soak-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    eng::Engine::unregisterAll();
    eng::Process::fresh();
    eng::Log::toStderr(false);
    eng::Device::setDataDir(dir.string());
    Cloud::setDataDir(dir.string());
    GameSetup::registerAll();
    eng::HeadlessBackend backend;
    eng::Engine::setBackend(&backend);
    eng::Clock::setFixed(*eng::DateTime::parse("2026/12/22 10:00:00"));
    eng::Random::seed(1);
    eng::Store::open(dir.string());
    eng::Device::uniqueId();
    Main::tutnum = 108;  // past the tutorial: every card is dealt
    eng::Engine::loadScene(GameSetup::firstScene());

    Player player;
    const long start = rssKiB();
    long warm = 0, warmHeap = 0, warmFrame = 0, peak = 0, lastGames = 0;
    bool stalled = false;
    for (auto _ : state) {
        for (long f = 1; f <= frames; ++f) {
            Main::tutnum = 108;
            for (int& plays : Main::neko_rem) plays = 20;  // never out of plays
            for (int k = 1; k <= 5; ++k) Main::neko_have[k] = std::max(Main::neko_have[k], 1);  // the team
            if (f % 6 == 0) player.act();
            eng::Engine::frame();
            // The warm-up runs until the caches have reached their size: the first games at least,
            // and a fifth of the run, by which a ten-million-frame run is flat.
            if (!warm && player.games >= kWarmUpGames && f >= frames / kWarmUpShare) {
                warm = rssKiB();
                warmHeap = heapKiB();
                warmFrame = f;
            }
            if (f % kSampleEvery == 0) {
                const long rss = rssKiB();
                if (warm) peak = std::max(peak, rss);
                std::fprintf(stderr,
                             "soak: frame %ld, %ld games (%ld battles), %ld menu visits, RSS %ld KiB, heap %ld KiB\n",
                             f, player.games, player.battles, player.visits, rss, heapKiB());
                stalled = stalled || player.games == lastGames;
                lastGames = player.games;
            }
        }
    }
    const long end = rssKiB();
    peak = std::max(peak, end);
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["games"] = static_cast<double>(player.games);
    state.counters["battles"] = static_cast<double>(player.battles);
    state.counters["menu_visits"] = static_cast<double>(player.visits);
    state.counters["warm_up_frames"] = static_cast<double>(warmFrame);
    state.counters["rss_start_kb"] = static_cast<double>(start);
    state.counters["rss_warm_kb"] = static_cast<double>(warm);
    state.counters["rss_end_kb"] = static_cast<double>(end);
    state.counters["rss_peak_kb"] = static_cast<double>(peak);
    state.counters["rss_growth_kb"] = static_cast<double>(peak - warm);
    state.counters["heap_growth_kb"] = static_cast<double>(heapKiB() - warmHeap);
    std::fprintf(stderr,
                 "soak: RSS %ld KiB at the start, %ld KiB after the warm-up (%ld games, frame %ld), %ld KiB at "
                 "the end, %ld KiB at most after the warm-up: growth %ld KiB (target under 1024)\n",
                 start, warm, kWarmUpGames, warmFrame, end, peak, peak - warm);
    if (!warm || stalled)
        state.SkipWithError("the player stopped finishing games: the soak played nothing");
    else if (peak - warm >= 1024)
        state.SkipWithError("resident memory grew by 1 MiB or more after the warm-up");
    eng::Process::fresh();
    eng::Engine::setBackend(nullptr);
    eng::Engine::unregisterAll();
    Cloud::setDataDir("");
    fs::remove_all(dir);
}
BENCHMARK(BM_SoakBoardGames)->Arg(1000000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
