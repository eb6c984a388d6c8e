/*
 * Runs the menu: created looks up the labels, works out the player's class and picks the
 * announcement, then step deals the cards one by one and refreshes the labels each frame. The
 * selection in stage and vs decides which case the shared panel labels show, and the numbers come
 * from Main. setText and show skip a missing object or label and leave equal text alone. The
 * announcements share Main::_title, so the order of the checks in created decides which one stays.
 */
#include "screens/Menu_mgr.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/Object.h"
#include "engine/Store.h"
#include "engine/TextLayout.h"
#include "screens/dialog.h"
#include "state/Main.h"
#include "state/PlayerClass.h"

#if __has_include("ads/BASE.h")
#include "ads/BASE.h"
#endif

namespace {
void place(eng::Object* o, float x, float y) {
    if (o) o->pos.x = x, o->pos.y = y;
}
}  // namespace

// Assigned only when it differs: the same text assigned every frame is still copied.
void Menu_mgr::setText(eng::Object* o, std::string_view t) {
    if (o && o->label && o->label->text != t) o->label->text = t;
}

// Whatever else wrote to the label meanwhile, it shows the text of its numbers again.
template <class Make>
void Menu_mgr::show(eng::Object* o, Shown& s, std::array<long long, 3> key, Make make) {
    if (!o || !o->label) return;
    // The set flag tells a label never filled from one whose numbers are all 0, as that key equals
    // the default one.
    if (!s.set || s.key != key) {
        s.text = make();
        s.key = key;
        s.set = true;
    }
    if (o->label->text != s.text) o->label->text = s.text;
}

int Menu_mgr::cardsFor(int tutnum) {
    // deal stops at these same counts, and Gate uses them to ask for the creatures' pictures
    // ahead, so the two must change together.
    switch (tutnum) {
    case 0: return 1;
    case 1: return 5;
    case 2: return 10;
    case 3: return 15;
    default: return 20;
    }
}

bool Menu_mgr::classUp(long long v) {
    // Each bound is the last value of its class, so it has to be passed, not just reached: 10 to
    // 15 is a class up, 5 to 10 and 12 to 18 are not. Main::uclass changes only on a class up, so
    // a later drop leaves it as it was.
    static const long long bounds[] = {10, 20, 50, 100, 200, 500, 1000};
    bool up = false;
    for (long long t : bounds) up = up || (Main::uclass <= t && t < v);
    if (!up) return false;
    Main::uclass = static_cast<int>(v);
    eng::Store::setInt("uclass", Main::uclass);
    Main::_title = "ランクアップ！";
    return true;
}

void Menu_mgr::tutorialCheck() {
    auto h = [](int i) { return Main::neko_have[i] > 0; };
    // Counts different creatures, not copies: three of one and none of the others gives 1.
    auto count = [&](int a, int b) {
        int n = 0;
        for (int i = a; i <= b; ++i) n += h(i) ? 1 : 0;
        return n;
    };
    // A reference, so the steps below write Main::tutnum itself. The else-if chain lets it rise by
    // one per call, even when the next condition holds too. The welcome returns early and leaves
    // tut_s alone.
    int& t = Main::tutnum;
    if (t == 0 && !h(1)) {
        Main::_title = "ようこそ！";
        return;
    }
    if (t == 0) {
        t = 1;
        Main::_title = "コモンクラス開放！";
    } else if (t == 1 && count(1, 5) >= 3) {
        t = 2;
        Main::_title = "アンコモンクラス開放！";
    } else if (t == 2 && count(6, 10) >= 1) {
        t = 3;
        Main::_title = "レアクラス開放！";
    } else if (t == 3 && count(11, 15) >= 1) {
        t = 4;
        Main::_title = "ばーさすも～ど開放！";
    } else {
        return;
    }
    Main::tut_s = true;
}

void Menu_mgr::created() {
    auto find = [](const std::string& n) { return eng::Engine::find(n); };
    uclass = find("uclass");
    myname = find("myname");
    userp[0] = find("userp0");
    userp[1] = find("userp1");
    bullet = find("bullet");
    qua = find("qua");
    point = find("point");
    hex = find("hex");
    foe = find("foe");
    note = find("note");
    vsinfo = find("vsinfo");
    vsaction = find("vsaction");
    for (int k = 1; k <= 4; ++k) {
        std::string s = std::to_string(k);
        vsplayer[k] = find("vsplayer" + s);
        vsp1[k] = find("vsp1_" + s);
        vsp2[k] = find("vsp2_" + s);
    }

    // Tells the doors where to lead from here: Gate loads the Game scene when this is 2.
    Main::scene = 2;
    if (mode == 0) mode = 1;
    num = 0;
    setText(userp[0], std::to_string(Main::user_point[0]));
    setText(userp[1], std::to_string(Main::user_point[1]));
    Main::check_time = true;
    long long v = PlayerClass::value(Main::game_col, Main::game_ver);
    _uclass = static_cast<int>(v);
    Main::neko_max = PlayerClass::cap(v);
    setText(uclass, PlayerClass::name(v));
    classUp(v);
    // These titles replace that of a class up, and tutorialCheck comes last, so a tutorial step
    // wins over both.
    if (Main::ncode > Main::code) {
        Main::_title = "更新";
    } else if (Main::tutnum >= 100) {
        if (Main::logs == 1) Main::_title = "おはようございます";
        if (Main::logs == 2) Main::_title = "おつかれさまです";
    }
    tutorialCheck();
}

void Menu_mgr::deal() {
    if (sta != kDealing || dialog::sta != dialog::kNone) return;
    // Three frames of waiting and a card on the fourth: 20 cards take 80 frames, not counting
    // those spent behind a dialog.
    if (count < 3) {
        ++count;
    } else {
        count = 0;
        char name[24];
        std::snprintf(name, sizeof name, "stage_%02d", num + 1);
        eng::Object* card = eng::Engine::create("stage", {0, -1500, 0}, object().rot);
        card->name = name;
        ++num;
        // Checked after each card, so a new player still gets the one card.
        int t = Main::tutnum;
        if (t == 0 || (t == 1 && num >= 5) || (t == 2 && num >= 10) || (t == 3 && num >= 15) || num >= 20) sta = kDealt;
    }
}

void Menu_mgr::labels() {
    bool full = true, any = false;
    for (int k = 1; k <= 5; ++k) {
        full = full && Main::user_card[k] != 0;
        any = any || Main::user_card[k] != 0;
    }
    if (vs == -1) {
        setText(vsinfo, "そこの可愛いのを選んでください");
        place(vsinfo, 0, 0);
    } else if (full) {
        setText(vsinfo, "選びなおす");
        place(vsinfo, 0, 1);
        setText(vsaction, "探す");
    } else {
        setText(vsinfo, "タップしてください");
        place(vsinfo, 0, any ? 1.0f : 0.0f);
        setText(vsaction, "猫選択");
    }
    static const std::string none;
    for (int k = 1; k <= 4; ++k) {
        setText(vsplayer[k], Main::enemy[k] ? *Main::enemy[k] : none);
        const long long win = Main::enemyp[k][1], lose = Main::enemyp[k][2];
        show(vsp1[k], shownP1_[k], {win}, [&] { return std::to_string(win); });
        show(vsp2[k], shownP2_[k], {lose}, [&] { return std::to_string(lose); });
    }
    // The first number of each key says which case the label shows: a card (1) or an opponent (2).
    if (stage > 0 && stage <= 20) {
        const int s = stage;
        show(point, shownPoint_, {1, Main::point[s]}, [&] { return std::to_string(Main::point[s]) + "P"; });
        // Without the leading 1, a card with 30 plays left and an opponent worth 30 would share a
        // key, and the label would keep the wording of the wrong case.
        show(bullet, shownBullet_, {1, Main::bullet[s]},
             [&] { return std::to_string(Main::bullet[s]) + "回もふれます"; });
        show(qua, shownQua_, {1, Main::qua[s]}, [&] { return std::to_string(Main::qua[s]) + "匹隠れています"; });
        show(hex, shownHex_, {1, Main::hex[s]},
             [&] { return std::to_string(Main::hex[s]) + "×" + std::to_string(Main::hex[s]); });
    } else if (vs > 0 && vs <= 4) {
        const int win = Main::enemyp[vs][1], lose = Main::enemyp[vs][2];
        show(point, shownPoint_, {2}, [] { return std::string(); });
        show(hex, shownHex_, {2}, [] { return std::string(); });
        // What beating this opponent wins (won, 勝った).
        show(bullet, shownBullet_, {2, win}, [&] { return "勝った場合+" + std::to_string(win); });
        show(qua, shownQua_, {2, lose}, [&] { return "負けた場合-" + std::to_string(lose); });
    }
    // Like the others, kept as they were while the panel slides away with nothing chosen.
    if (stage > 0 || (vs > 0 && vs <= 4)) {
        // A chosen card wins over a chosen opponent, as above. enemy[vs] is read only in battle,
        // where the condition has already limited vs to 1 to 4.
        const bool battle = stage <= 0;
        static constexpr std::string_view kFoe = "あいて：";
        const std::string& enemy = battle && Main::enemy[vs] ? *Main::enemy[vs] : none;
        if (foe && foe->label) {
            const std::string& now = foe->label->text;
            // Compares without building the joined string each frame. The equal size makes prefix
            // and suffix cover the whole text with no overlap.
            const bool same = battle ? now.size() == kFoe.size() + enemy.size() && now.starts_with(kFoe) &&
                                           now.ends_with(enemy)
                                     : now.empty();
            if (!same) {
                const std::string name = battle ? std::string(kFoe) + enemy : "";
                foe->label->text = name;
                // A sixteen-character name shrinks to the panel's width.
                const float em = eng::TextLayout::widthEm(name);
                // Text 20 em wide gets 820 / 20 = 41, while up to about 17 em it stays at 48. The
                // test on em avoids a division by zero.
                foe->label->size = std::min(kFoeSize, em > 0 ? kFoeWidth / em : kFoeSize);
            }
        }
        setText(note, battle ? "あいてに見つけられた生き物は\nあなたのコレクションからいなくなります" : "");
    }
    // Declared outside the #if so that the last line builds with or without the header; when set,
    // it keeps the player's name from overwriting the debug numbers.
    bool debugName = false;
#if __has_include("ads/BASE.h")
    if (Main::debug) {
        setText(myname,
                std::to_string(BASE::inter) + " " + std::to_string(BASE::banner) + " " + std::to_string(BASE::reword));
        debugName = true;
    }
#endif
    if (!debugName) setText(myname, Main::myname ? *Main::myname : none);
}

void Menu_mgr::step() {
    deal();
    labels();
}
