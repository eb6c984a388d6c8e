#include "state/Main.h"

#include <algorithm>
#include <optional>
#include <string>

#include "ads/BASE.h"
#include "cloud/BASE_bkend.h"
#include "cloud/Cloud.h"
#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/Log.h"
#include "engine/Store.h"
#include "engine/Utf8.h"
#include "state/Calendar.h"
#include "state/Catalogue.h"
#include "state/DialogState.h"
#include "state/Dialog_catalogue.h"
#include "state/DoorState.h"
#include "state/Flush.h"
#include "state/Hourly.h"
#include "state/MenuState.h"
#include "state/SafeRead.h"

using eng::Store;

std::string Main::ver = "Ver.01.05.066";
MOFU_FIELD(Main, ver);
int Main::code = 12;
MOFU_FIELD(Main, code);
int Main::ncode = 0;
MOFU_FIELD(Main, ncode);
// The account component below us reads the build's code and writes the newest one it finds.
static const bool main_version_hooks = [] {
    BASE_bkend::buildCode = [] { return Main::code; };
    BASE_bkend::newestCode = [](int c) { Main::ncode = c; };
    return true;
}();
bool Main::debug = false;
MOFU_FIELD(Main, debug);
bool Main::load = false;
MOFU_FIELD(Main, load);
int Main::scene = 0;
MOFU_FIELD(Main, scene);
int Main::limit_r = 0;
MOFU_FIELD(Main, limit_r);
Main::Text Main::begin;
MOFU_FIELD(Main, begin);
int Main::uclass = 0;
MOFU_FIELD(Main, uclass);
Main::Text Main::myname;
MOFU_FIELD(Main, myname);
Main::Text Main::_myname;
MOFU_FIELD(Main, _myname);
Main::Text Main::today;
MOFU_FIELD(Main, today);
Main::Text Main::yesterday;
MOFU_FIELD(Main, yesterday);
Main::Text Main::last;
MOFU_FIELD(Main, last);
Main::Text Main::week;
MOFU_FIELD(Main, week);
Main::Text Main::_week;
MOFU_FIELD(Main, _week);
Main::Text Main::week1;
MOFU_FIELD(Main, week1);
bool Main::check_time = false;
MOFU_FIELD(Main, check_time);
Main::Text Main::search;
MOFU_FIELD(Main, search);
int Main::user_point[2] = {};
MOFU_FIELD(Main, user_point);
int Main::user_card[6] = {};
MOFU_FIELD(Main, user_card);
int Main::game_col = 0;
MOFU_FIELD(Main, game_col);
int Main::game_ver = 0;
MOFU_FIELD(Main, game_ver);
int Main::logs = 0;
MOFU_FIELD(Main, logs);
int Main::log = 0;
MOFU_FIELD(Main, log);
int Main::rank[5] = {};
MOFU_FIELD(Main, rank);
int Main::rank_p[5] = {};
MOFU_FIELD(Main, rank_p);
Main::Text Main::rank_n[5];
MOFU_FIELD(Main, rank_n);
int Main::gift[2] = {};
MOFU_FIELD(Main, gift);
bool Main::search_enemy = false;
MOFU_FIELD(Main, search_enemy);
Main::Text Main::enemy[5];
MOFU_FIELD(Main, enemy);
int Main::enemyp[5][3] = {};
MOFU_FIELD(Main, enemyp);
int Main::enemynum[5][6] = {};
MOFU_FIELD(Main, enemynum);
int Main::neko_have[21] = {};
MOFU_FIELD(Main, neko_have);
int Main::neko_max = 0;
MOFU_FIELD(Main, neko_max);
int Main::neko_rem[21] = {};
MOFU_FIELD(Main, neko_rem);
int Main::neko_hex[21] = {};
MOFU_FIELD(Main, neko_hex);
int Main::neko_size_x[21] = {};
MOFU_FIELD(Main, neko_size_x);
int Main::neko_size_y[21] = {};
MOFU_FIELD(Main, neko_size_y);
int Main::point[21] = {};
MOFU_FIELD(Main, point);
int Main::bullet[31] = {};
MOFU_FIELD(Main, bullet);
int Main::qua[31] = {};
MOFU_FIELD(Main, qua);
int Main::hex[31] = {};
MOFU_FIELD(Main, hex);
int Main::tutnum = 0;
MOFU_FIELD(Main, tutnum);
bool Main::tut_s = false;
MOFU_FIELD(Main, tut_s);
bool Main::day_s = false;
MOFU_FIELD(Main, day_s);
bool Main::name_s = false;
MOFU_FIELD(Main, name_s);
bool Main::week_s = false;
MOFU_FIELD(Main, week_s);
bool Main::user_card_s = false;
MOFU_FIELD(Main, user_card_s);
bool Main::game_finish_s = false;
MOFU_FIELD(Main, game_finish_s);
bool Main::ans_s = false;
MOFU_FIELD(Main, ans_s);
bool Main::ver_s = false;
MOFU_FIELD(Main, ver_s);
bool Main::rem_s = false;
MOFU_FIELD(Main, rem_s);
bool Main::gift0_s = false;
MOFU_FIELD(Main, gift0_s);
int Main::ans = 0;
MOFU_FIELD(Main, ans);
Main::Text Main::ans_str;
MOFU_FIELD(Main, ans_str);
Main::Text Main::title;
MOFU_FIELD(Main, title);
Main::Text Main::_title;
MOFU_FIELD(Main, _title);
Main::Text Main::text1;
MOFU_FIELD(Main, text1);
Main::Text Main::text2;
MOFU_FIELD(Main, text2);
Main::Text Main::text3;
MOFU_FIELD(Main, text3);
Main::Text Main::text4;
MOFU_FIELD(Main, text4);
Main::Text Main::text5;
MOFU_FIELD(Main, text5);
Main::Text Main::y;
MOFU_FIELD(Main, y);
Main::Text Main::n;
MOFU_FIELD(Main, n);

namespace {

// A tutorial step as the game can continue from it. Only a stored step of exactly 0 is a player who
// never finished the first step (whose save is then erased); missing counts as 0 too, as the first
// flush writes the step with everything else. A step that cannot be read (another type, a number no
// int holds) or is negative must not erase a save: it resumes at step 1, and the menu's tutorial
// check moves it on by the tiers owned. The versus tutorial (5..7) is never resumed mid-way: a flush
// can catch one of its steps when the step to 4 was still waiting to be written, and a restart goes
// back to 4 like any other. Anything between the tutorial and "complete" resumes at 4 too. Any step
// of 100 or more is complete and stays as it was stored.
int tutorialStep() {
    if (!Store::hasKey("tutnum")) return 0;
    const std::optional<int> stored = Store::findInt("tutnum");
    if (!stored || *stored < 0) return 1;
    if (*stored > 4 && *stored < 100) return 4;
    return *stored;
}

}  // namespace

void Main::created() {
    if (!begin) load = true;
    // A window goes with its scene; if one was up when this scene replaced the last, nothing is left
    // to close it, and every screen that waits for "no window" would wait for ever.
    if (DialogState::sta != DialogState::kNone && eng::Engine::countPrefix("dialog/") == 0) {
        DialogState::sta = DialogState::kNone;
        title = text1 = text2 = text3 = text4 = y = n = "";
    }
    if (debug) {
        eng::Device::setTargetFrameRate(60);
        tutnum = debug_tutnum;
        ver += " -test-";
    }
}

void Main::step() {
    if (eng::Engine::backKey()) backKey();
    if (load) loadFrame();
    if (countFrame()) Flush::run(*this);
    dialogRequests();
}

bool Main::countFrame() {
    if (limit < 100) {
        ++limit;
        return false;
    }
    limit = 0;
    return true;
}

void Main::backKey() {
    if (!eng::Engine::backKey()) return;
    if (debug && log != 4) BASE::reword_show = true;  // day 4 is the day without adverts
    if (scene != 2) return;
    // While the doors move the play is already paid for: nothing may undo the choice behind it.
    if (DoorState::sta != DoorState::kIdle) return;
    // Innermost first: the window, then the card, then the versus choice, then the quit question.
    if (DialogState::sta == DialogState::kOpen)
        DialogState::sta = DialogState::kClosing;
    else if (MenuState::stage >= 1)
        MenuState::stage = 0;
    else if (MenuState::vs != 0)
        MenuState::vs = 0;
    else if (title != "終了確認")
        _title = "終了確認";
    eng::Audio::play(sound);
}

void Main::dialogRequests() {
    const std::string wanted = _title.value_or("");
    const bool differs = title.value_or("") != wanted;
    // A new request closes the open window first; it is served once that window has gone.
    if (differs && !wanted.empty() && DialogState::sta == DialogState::kOpen) {
        DialogState::sta = DialogState::kClosing;
        return;
    }
    if (DialogState::sta != DialogState::kNone || !differs) return;
    const Dialog_catalogue::Entry* entry = wanted.empty() ? nullptr : Dialog_catalogue::find(wanted);
    if (!entry) {
        // Nothing to show: an unknown title is dropped, and a title left behind without a window is cleared.
        if (!wanted.empty()) eng::Log::warning("dialog request dropped, no such dialog: " + wanted);
        title = "";
        _title = "";
        return;
    }
    if (!eng::Engine::hasResource(entry->resource)) {
        // A program built without that window: the request stays in the slot, unserved, said once.
        if (unserved != wanted)
            eng::Log::warning("dialog request not served, no window " + std::string(entry->resource) + ": " + wanted);
        unserved = wanted;
        return;
    }
    unserved.clear();
    DialogState::sta = DialogState::kOpening;
    title = wanted;
    Dialog_catalogue::fill(*entry, *this);
    eng::Engine::create(entry->resource, entry->pos);
    if (entry->kind == Dialog_catalogue::Kind::Morning || entry->kind == Dialog_catalogue::Kind::WelcomeBack) logs = 0;
}

void Main::Init() {
    myname = kDefaultName;
    name_s = true;
    begin = eng::Clock::now().format(Calendar::kDay);
    Store::setString("begin", *begin);
    gift[0] = gift[1] = 0;
    Store::setInt("gift0", 0);
    Store::setInt("gift1", 0);
    log = 1;
    day_s = true;
}

void Main::loadFrame() {
    load = false;
    // A player is new when the first-start day was never written; a day that cannot be read (damaged)
    // is set to today and every other key is kept.
    const bool known = Store::hasKey("begin");
    begin = Store::getString("begin");
    if (!known) {
        Init();
    } else {
        if (begin->empty()) {
            begin = eng::Clock::now().format(Calendar::kDay);
            Store::setString("begin", *begin);
        }
        tutnum = tutorialStep();
        if (debug) {
            tutnum = debug_tutnum;
            Store::setInt("tutnum", tutnum);
        }
        if (tutnum == 0) {
            // A player who never finished the first tutorial step starts over from nothing.
            Store::eraseAll();
            Init();
        }
        // No longer than a typed name can be.
        myname = eng::Utf8::limited(Store::getString("myname"), kNameChars);
        if (myname->empty()) {
            myname = kDefaultName;
            name_s = true;
        }
        gift[0] = Store::getInt("gift0") != 0 ? 1 : 0;  // a damaged flag never hands the gift out again
        gift[1] = Store::getInt("gift1") != 0 ? 1 : 0;
        user_point[0] = SafeRead::clamped("user_point_0", 0, SafeRead::kCounterMax);
        user_point[1] = SafeRead::clamped("user_point_1", -SafeRead::kCounterMax, SafeRead::kCounterMax);
        uclass = debug ? 0 : SafeRead::clamped("uclass", 0, SafeRead::kCounterMax);
        game_col = SafeRead::clamped("game_col", 0, SafeRead::kCounterMax);
        game_ver = SafeRead::clamped("game_ver", 0, SafeRead::kCounterMax);
        for (int id = 1; id <= 20; ++id)
            neko_have[id] = SafeRead::clamped("neko_have_" + std::to_string(id), 0, 80);  // no class owns more
        if (debug) {
            for (int id = 1; id <= 20; ++id) neko_have[id] = 1;
            ver_s = true;
        }
        for (int slot = 1; slot <= 5; ++slot) user_card[slot] = SafeRead::creature("user_card_" + std::to_string(slot));
        Calendar::dailyCheck();
    }
    Calendar::weeklyPeriod();
    Catalogue::fill();
    Hourly::prepare();
    check_time = true;
    // The player's sound levels (settings window); full until set, and a damaged value stays in range.
    eng::Audio::setVolumes(Store::findInt(kMusicVolumeKey).value_or(eng::Audio::kVolumeSteps),
                           Store::findInt(kEffectsVolumeKey).value_or(eng::Audio::kVolumeSteps));
    // The cloud client (its thread, its file) is made in this frame, which builds a scene anyway,
    // rather than in the first flush's, which must stay short.
    Cloud::client();
}

void Main::registerHub() {
    eng::Engine::addResource("hub", [](eng::Object& o) { o.add<Main>(); });
    eng::Engine::addScene("state", [] { eng::Engine::create("hub", {})->name = "hub"; });
}
