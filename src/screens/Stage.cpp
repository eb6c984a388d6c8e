/*
 * Moves one creature card about the menu and turns touches into choices. start() reads the card's
 * id and works out its home; step() then picks one movement a frame from Menu_mgr's mode, stage
 * and vs: to a team slot, off the left edge, to the chosen spot or home. The moves share tmp as
 * the position and tmp1 as the step, and a zero step lets the next move be aimed. press() records
 * the choice in Menu_mgr and Main and sets that step for the following frames.
 */
#include "screens/Stage.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/TextLayout.h"
#include "screens/Gate.h"
#include "screens/Menu_mgr.h"
#include "screens/dialog.h"
#include "state/Main.h"

namespace {
const char* const kNames[21] = {"",         "にゃんこ",   "パンダ",   "ペンギン",   "りゅう",         "ミーアキャット",
                                "リス",     "ナマケモノ", "アルパカ", "イルカ",     "ニワトリ",       "ダチョウ",
                                "クジャク", "ヘビ",       "シロクマ", "りゅうぐう", "タツノオトシゴ", "ライオン",
                                "キリン",   "イグアナ",   "ネッシー"};
const eng::Vec3 kChosen{0, 270, 0};

// The chosen card is drawn over the others: every drawable under it moves up by `d`.
void shiftOrders(eng::Object* o, int d) {
    if (o->sprite) o->sprite->order += d;
    if (o->label) o->label->order += d;
    for (eng::Object* c : o->children()) shiftOrders(c, d);
}
// The lift is relative, so it must be taken off exactly once; select marks a card that still
// carries it.
constexpr int kLift = 100;
// The name band's text: its usual size and the widest a name may be (local units of the card).
constexpr float kNameSize = 32;
// At size 32 a name fits up to 176 / 32 = 5.5 em; one of 8 em is set at 176 / 8 = 22.
constexpr float kNameWidth = 176;

void setText(eng::Object* o, const std::string& t) {
    if (o && o->label) o->label->text = t;
}
}  // namespace

const char* Stage::cardName(int id) { return id >= 1 && id <= 20 ? kNames[id] : ""; }

int Stage::tier(int id) { return id <= 5 ? 0 : id <= 10 ? 1 : id <= 15 ? 2 : 3; }

bool Stage::tallScreen(int widthPx, int heightPx) {
    return static_cast<double>(widthPx) * 1.4 <= static_cast<double>(heightPx);
}

eng::Vec3 Stage::home(int id, bool tall) {
    static const float xs[5] = {-520, -260, 0, 260, 520};
    static const float tallY[4] = {550, 220, -110, -440};
    static const float wideY[4] = {400, 70, -260, -590};
    if (id < 1 || id > 20) return {};
    // Five cards to a row: id 7 gives column 1, row 1, so (-260, 220) on a tall screen and (-260,
    // 70) on a wide one.
    int col = (id - 1) % 5, row = (id - 1) / 5;
    return {xs[col], tall ? tallY[row] : wideY[row], 0};
}

bool Stage::approach(float& c, float& s, float t) {
    // The snap prevents overshooting, so callers can compare positions with ==. From 0 to 260 with
    // a step of 13, nineteen calls move and the twentieth lands.
    if (c - s <= t && t <= c + s) {
        c = t;
        s = 0;
        return true;
    }
    if (s != 0) c = c <= t ? c + s : c - s;
    return false;
}

void Stage::start() {
    num = Menu_mgr::num;
    tmp = object().pos;
    eng::Engine::putUnder(&object(), "C_stage");
    tmp = object().pos;
    int t = tier(num);
    for (int i = 0; i < 5; ++i)
        if (kind[i] && kind[i]->sprite) kind[i]->sprite->visible = i == t;
    tmp0 = home(num, tallScreen(eng::Camera::screenWidth(), eng::Camera::screenHeight()));
    tmp0.z = tmp.z;
    // A team slot that names this creature is emptied when none is owned.
    for (int k = 1; k <= 5; ++k)
        if (num >= 1 && num <= 20 && Main::user_card[k] == num && Main::neko_have[num] < 1) Main::user_card[k] = 0;
    setText(cat, cardName(num));
    // A long name shrinks to stay inside its band rather than spill past the card's edges.
    if (cat && cat->label)
        cat->label->size = std::min(kNameSize, kNameWidth / std::max(1.0f, eng::TextLayout::widthEm(cardName(num))));
    setText(point, num >= 1 && num <= 20 ? std::to_string(Main::point[num]) : "");
}

void Stage::aim(eng::Vec3 target) {
    // Each axis gets a twentieth of its own distance, so both arrive together after about twenty
    // frames.
    tmp1.x = std::fabs(tmp.x - target.x) / 20;
    tmp1.y = std::fabs(tmp.y - target.y) / 20;
}

void Stage::moveHome() {
    // The card rejoins the common group and loses its lift only once home, so it stays raised for
    // the whole flight back.
    if (select && atHome()) {
        select = false;
        eng::Engine::putUnder(&object(), "C_stage");
        shiftOrders(&object(), -kLift);
    }
    if (tmp1.x == 0 && tmp1.y == 0) aim(tmp0);
    // A coordinate already on its target arrives again: a card of the middle column, dealt straight
    // below its home, sounds on its first move.
    if (approach(tmp.x, tmp1.x, tmp0.x) && !fix) Sound();
    approach(tmp.y, tmp1.y, tmp0.y);
    // Being within one step of home on both axes counts as landed too; fix keeps this from
    // sounding twice.
    if (tmp.x - tmp1.x <= tmp0.x && tmp0.x <= tmp.x + tmp1.x && tmp.y - tmp1.y <= tmp0.y && tmp0.y <= tmp.y + tmp1.y &&
        !fix)
        Sound();
}

void Stage::step() {
    if (num < 1 || num > 20) return;
    int slot = 0;
    for (int k = 1; k <= 5; ++k)
        if (Main::user_card[k] == num) slot = k;
    if (Menu_mgr::mode == 2 && slot > 0) {
        if (Menu_mgr::vs >= 0) {
            // A new target waits for a zero step, so a card still flying to y = 1000 finishes that
            // leg before it heads for 430.
            if (tmp1.x == 0 && tmp1.y == 0) {
                tmpvs = {260.0f * slot - 780.0f, 430, 0};
                aim(tmpvs);
            }
            approach(tmp.x, tmp1.x, tmpvs.x);
            approach(tmp.y, tmp1.y, tmpvs.y);
        } else {
            approach(tmp.x, tmp1.x, tmpvs.x);
            approach(tmp.y, tmp1.y, tmpvs.y);
            // The card in slot 5 completes the team: its arrival sets vs to 0, which sends the
            // team to its places and the other cards off screen.
            if (tmp.x == tmpvs.x && tmp.y == tmpvs.y && Main::user_card[5] == num) {
                Menu_mgr::vs = 0;
                Main::user_card_s = true;
            }
        }
    } else if (Menu_mgr::mode == 2 && Menu_mgr::vs >= 0) {
        // From x = 520 the fourteenth move reaches -1496; the next frame parks the card at -1440
        // and clears the step, so moveHome() can aim afresh.
        if (tmp1.x == 0 && tmp1.y == 0 && tmp.x > -1440) tmp1.x = 144;
        if (tmp.x <= -1440) {
            tmp.x = -1440;
            tmp1 = {};
        } else {
            tmp.x -= tmp1.x;
        }
    } else if (Menu_mgr::stage == num) {
        approach(tmp.x, tmp1.x, kChosen.x);
        approach(tmp.y, tmp1.y, kChosen.y);
    } else {
        moveHome();
    }
    object().pos = tmp;
    setText(vol, std::to_string(Main::neko_have[num]));
    setText(rem, Main::neko_rem[num] == 0 ? std::string() : std::to_string(Main::neko_rem[num]));
    if (rem && rem->sprite && rem->label) rem->sprite->visible = !rem->label->text.empty();
    // No plays left this hour in collect mode: the card looks unavailable, the picture and its tier
    // art greyed.
    const bool spent = Menu_mgr::mode == 1 && Main::neko_rem[num] <= 0;
    const eng::Color look = spent ? kSpent : eng::Color{1, 1, 1, 1};
    for (eng::Object* k : kind)
        if (k && k->sprite) k->sprite->color = look;
    for (eng::Object* c : object().children())
        if (c->name == "neko" && c->sprite) c->sprite->color = look;
    if (Menu_mgr::mode == 2 && vol && vol->label)
        vol->label->color = Main::neko_have[num] >= 1 ? eng::Color::rgba(0, 0, 0, 255) : eng::Color::rgba(255, 0, 0, 255);
}

void Stage::Sound() {
    fix = true;
    eng::Audio::play(sound1);
}

void Stage::Sel() { eng::Audio::play(sound); }

void Stage::press(eng::Vec2) {
    if (num < 1 || num > 20) return;
    if (Main::tutnum == 0) {
        Main::_title = "もふもふかーど説明①";
    } else if (Main::tutnum == 1) {
        int owned = 0;
        for (int i = 1; i <= 5; ++i) owned += Main::neko_have[i] >= 1 ? 1 : 0;
        if (owned == 2)
            Main::_title = "もふもふかーど説明③";
        else if (owned == 1)
            Main::_title = "もふもふかーど説明②";
    } else {
        Sel();
    }
    if (Menu_mgr::mode == 1) {
        if (Gate::sta != Gate::kClosing && Menu_mgr::stage == 0 && dialog::sta == dialog::kNone && atHome()) {
            if (Main::neko_rem[num] <= 0) {
                Main::_title = "もふもふ不可";
            } else {
                select = true;
                eng::Engine::putUnder(&object(), "C_select");
                shiftOrders(&object(), kLift);
                tmp = object().pos;
                // Card 1 on a tall screen, at (-520, 550), gets steps of 26 and 14 toward (0,
                // 270).
                if (tmp1.x == 0 && tmp1.y == 0) {
                    tmp1.x = std::fabs(tmp.x) / 20;
                    tmp1.y = std::fabs(tmp.y - kChosen.y) / 20;
                }
                Menu_mgr::stage = num;
            }
        }
    } else if (Menu_mgr::mode == 2) {
        // Five slots: a count of five, or any count outside 0..4, leaves no slot to fill.
        if (Menu_mgr::vs == -1 && Main::neko_have[num] >= 1 && Menu_mgr::select >= 0 && Menu_mgr::select < 5) {
            // Raised before use because slots run from 1 to 5: the first pick goes to
            // user_card[1], with x = 260 - 780 = -520.
            ++Menu_mgr::select;
            Main::user_card[Menu_mgr::select] = num;
            tmpvs = {260.0f * Menu_mgr::select - 780.0f, 1000, 0};
            tmp1.x = std::fabs(tmp.x - tmpvs.x) / 20;
            tmp1.y = std::fabs(1000 - tmp.y) / 20;
        }
    }
}
