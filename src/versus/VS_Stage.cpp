#include "versus/VS_Stage.h"

#include <algorithm>

#include "ads/BASE.h"
#include "engine/Audio.h"
#include "engine/Object.h"
#include "state/DialogState.h"
#include "state/Main.h"
#include "state/MenuState.h"

namespace {
const float kRestX[6] = {0, -340, 340, -340, 340, 0};
const float kStartY[6] = {VS_Stage::kLow, -30, -30, -360, -360, -200};
const eng::Color kOpen{1, 1, 1, 1};
const eng::Color kClosed{0.8f, 0.8f, 0.84f, 1};

bool ready(int state) { return state == 2 || state == 12; }
}  // namespace

int VS_Stage::roleOf(const std::string& name) {
    for (int r = 0; r <= 5; ++r)
        if (name.find("vs" + std::to_string(r)) != std::string::npos) return r;
    return -1;
}

float VS_Stage::restX(int r) { return r >= 0 && r <= 5 ? kRestX[r] : kOut; }
float VS_Stage::startY(int r) { return r >= 0 && r <= 5 ? kStartY[r] : 0; }

bool VS_Stage::teamComplete() {
    for (int k = 1; k <= 5; ++k)
        if (Main::user_card[k] == 0) return false;
    return true;
}

bool VS_Stage::choosable(int k) {
    // The test on k comes first, so 0 or 5 returns before the tables are indexed.
    if (k < 1 || k > 4 || Main::enemyp[k][1] <= 0) return false;
    for (int i = 1; i <= 5; ++i)
        if (Main::enemynum[k][i] < 1 || Main::enemynum[k][i] > 20) return false;
    return true;
}

void VS_Stage::start() {
    role = roleOf(object().name);
    // A name without a role gets y = 0 and is skipped by step(), so it stays out of view.
    tmp = {kOut, startY(role), object().pos.z};
    object().pos = tmp;
}

void VS_Stage::step() {
    if (role < 0) return;
    if (MenuState::mode != 2)
        tmp.x += kSlide;
    else if (role != 0 && MenuState::vs == -1)
        tmp.x += kSlide;  // the opponents and the action button make room while the team is picked
    else
        tmp.x -= kSlide;

    if (role == 0) {
        tmp.y += MenuState::vs == -1 ? kRise : -kRise;
        tmp.y = std::min(tmp.y, kHigh);
        if (tmp.y <= kLow) {
            tmp.y = kLow;
            // Only once the cards have landed and the tray is back down.
            if (Main::user_card[5] != 0 && Main::tutnum == 5 && DialogState::sta == DialogState::kNone) {
                Main::tutnum = 6;
                Main::_title = "お相手選択";
            }
        }
    }
    if (tmp.x >= kOut) tmp.x = kOut;
    if (role == 0 && tmp.x <= 0) {
        tmp.x = 0;
        if (Main::tutnum == 4) {
            Main::tutnum = 5;
            Main::_title = "生き物選択";
        } else if (Main::tutnum == 7) {
            Main::tutnum = 108;
            Main::tut_s = true;
            Main::_title = "お暇なら評価お願いします。";
        }
    }
    if (role >= 1 && tmp.x <= kRestX[role]) tmp.x = kRestX[role];
    object().pos = tmp;

    if (hint) {
        hint->pos.y = kHintY - tmp.y;
        if (object().touch) object().touch->center.y = hint->pos.y;
    }
    if (face && face->sprite && role >= 1 && role <= 4) face->sprite->color = choosable(role) ? kOpen : kClosed;
}

void VS_Stage::press(eng::Vec2) {
    if (DialogState::sta != DialogState::kNone || role < 0) return;
    const bool full = teamComplete();
    if (role == 0 || (role == 5 && !full)) {
        // The emptied team is not saved: the store keeps the old one until a new one is complete.
        MenuState::vs = -1;
        MenuState::select = 0;
        for (int k = 1; k <= 5; ++k) Main::user_card[k] = 0;
        Sound();
    } else if (!full) {
        return;
    } else if (role <= 4) {
        if (!choosable(role)) return;  // battled, empty, or a team that cannot be played
        MenuState::vs = role;
        Sound();
    } else {
        // One search per tap of a finger that taps twice: the next flush runs the one asked for.
        if (Main::search_enemy) return;
        if (Main::log != 4) {
            if (ready(BASE::reword))
                BASE::reword_show = true;
            else if (ready(BASE::inter))
                BASE::inter_show = true;
        }
        Main::search_enemy = true;
        Sound();
    }
}

void VS_Stage::Sound() { eng::Audio::play(sound); }
