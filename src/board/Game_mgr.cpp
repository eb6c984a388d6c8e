/*
 * Runs one board game from layout to result as a state machine: step calls sceneStart on the first
 * frame, then acts on `sta` once per frame and ends by refreshing the labels. In collect mode
 * init1 hides the creatures before the first tile is laid. In versus mode the player's pieces
 * claim cells on the finished board, and init2 then hides the opponent's team around them.
 * Controller and tiles share static arrays: hit tells which slot lies under a cell, hex how many
 * cells of that slot are still covered. Get_hit has to run before createPieces, which places
 * pictures at the centres it computed.
 */
#include "board/Game_mgr.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include <fmt/format.h>

#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "engine/TextLayout.h"
#include "state/Catalogue.h"
#include "state/DoorState.h"
#include "state/Main.h"
#include "state/MenuState.h"
#include "state/ResultStrState.h"

// These values survive from one board scene to the next, so sceneStart and init1 must reset
// whatever a new game reads before writing it.
float Game_mgr::end = 0;
float Game_mgr::x = 0;
float Game_mgr::y = 0;
int Game_mgr::mofu_num = 0;
int Game_mgr::num_x = 0;
int Game_mgr::num_y = 0;
int Game_mgr::count_mof = 0;
int Game_mgr::size = 0;
int Game_mgr::hit[20][20] = {};
int Game_mgr::brank[20][20] = {};
int Game_mgr::neko[20] = {};
int Game_mgr::hex[20] = {};
float Game_mgr::nekoz[10][2] = {};
bool Game_mgr::neko_b[20] = {};
int Game_mgr::user[6] = {};
int Game_mgr::turn = 0;
int Game_mgr::targetx[5] = {};
int Game_mgr::targety[5] = {};
int Game_mgr::vspoint[2] = {};
int Game_mgr::nudge = 0;

MOFU_FIELD(Game_mgr, end);
MOFU_FIELD(Game_mgr, x);
MOFU_FIELD(Game_mgr, y);
MOFU_FIELD(Game_mgr, mofu_num);
MOFU_FIELD(Game_mgr, num_x);
MOFU_FIELD(Game_mgr, num_y);
MOFU_FIELD(Game_mgr, count_mof);
MOFU_FIELD(Game_mgr, size);
MOFU_FIELD(Game_mgr, hit);
MOFU_FIELD(Game_mgr, brank);
MOFU_FIELD(Game_mgr, neko);
MOFU_FIELD(Game_mgr, hex);
MOFU_FIELD(Game_mgr, nekoz);
MOFU_FIELD(Game_mgr, neko_b);
MOFU_FIELD(Game_mgr, user);
MOFU_FIELD(Game_mgr, turn);
MOFU_FIELD(Game_mgr, targetx);
MOFU_FIELD(Game_mgr, targety);
MOFU_FIELD(Game_mgr, vspoint);
MOFU_FIELD(Game_mgr, nudge);

namespace {

constexpr int kMaxSlots = 9;  // nekoz holds slots 1..9

// A label the scene lacks arrives here as a null pointer; the two setters skip it, so callers need
// no check of their own.
void setText(eng::Object* o, const std::string& text) {
    if (o && o->label) o->label->text = text;
}

void setColor(eng::Object* o, eng::Color c) {
    if (o && o->label) o->label->color = c;
}

}  // namespace

// The result is used as a table index, so a selection outside 1..20 falls back to entry 0.
// sceneStart takes 0 as "nothing chosen" and leaves the board.
int Game_mgr::stage() {
    int s = MenuState::stage;
    return s >= 1 && s <= 20 ? s : 0;
}

int Game_mgr::side() {
    if (MenuState::mode == 2) return 9;
    // The tables of spacing and scale stop at 4 and 9, and so does every board the catalogue names.
    return std::clamp(Main::hex[stage()], 4, 9);
}

// Spacing shrinks as the side grows, so the board keeps nearly the same width: 4 × 260 = 1040, 6 ×
// 175 = 1050, 9 × 116 = 1044.
int Game_mgr::spaceFor(int n) {
    static const int table[] = {260, 210, 175, 150, 131, 116};
    return table[std::clamp(n, 4, 9) - 4];
}

// Goes with spaceFor entry by entry. A tile's picture is 1.55 times this scale, so at side 4 it
// spans 263.5 over a spacing of 260 and neighbours overlap slightly. Change the two tables
// together.
int Game_mgr::sizeFor(int n) {
    static const int table[] = {170, 140, 116, 100, 87, 77};
    return table[std::clamp(n, 4, 9) - 4];
}

// An id named in no rule, such as 1 or 6, keeps the anchor alone. Id 20 collects (0,0), (0,1),
// (0,2), (0,-1), a column of four. Get_hit may use just the first cells of the list, so the rule
// order also decides which cells those are.
std::vector<std::pair<int, int>> Game_mgr::shape(int id) {
    // Fourteen offset rules, always tested in this order; the order decides the centre computation.
    struct Rule {
        int dx, dy;
        std::initializer_list<int> ids;
    };
    static const Rule rules[] = {
        {1, 0, {2, 4, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
        {0, 1, {3, 5, 7, 10, 11, 17, 20}},
        {0, 2, {11, 20}},
        {0, -1, {5, 14, 16, 20}},
        {0, -2, {16}},
        {-1, 0, {4}},
        {1, -1, {9, 13}},
        {1, -2, {13}},
        {1, 1, {8, 10, 18}},
        {1, 2, {18}},
        {2, 0, {12, 14, 15, 17, 19}},
        {2, 1, {12}},
        {2, -1, {19}},
        {3, 0, {15}},
    };
    std::vector<std::pair<int, int>> cells{{0, 0}};
    for (const Rule& r : rules)
        if (std::find(r.ids.begin(), r.ids.end(), id) != r.ids.end()) cells.emplace_back(r.dx, r.dy);
    return cells;
}

// Gives the distance from the board's middle to its outermost tile centre: 2 for side 5, 1.5 for
// side 4. next() reduces the value while it spirals inwards, so this must run again before cells
// are converted to board units.
void Game_mgr::get_end() {
    if (MenuState::mode == 2) {
        end = 4;
        return;
    }
    int n = side();
    end = n % 2 == 1 ? static_cast<float>((n - 1) / 2) : static_cast<float>(n) / 2.0f - 0.5f;
}

// Walks a clockwise spiral from the top left corner inwards, one cell per call. `move` is the
// heading: 0 right, 1 down, 2 left, 3 up. A step over the edge is taken back and becomes the first
// step of the next heading: on side 4, (2.5, 1.5) turns into (1.5, 0.5).
void Game_mgr::next() {
    switch (move) {
    // The first call leaves the cursor where init1 put it, so that the corner itself gets a tile.
    case -1: move = 0; break;
    case 0:
        x += 1;
        if (x > end) {
            x -= 1;
            y -= 1;
            move = 1;
        }
        break;
    case 1:
        y -= 1;
        if (y < -end) {
            y += 1;
            x -= 1;
            move = 2;
        }
        // Even sides finish here, because their innermost ring of four cells ends at (-0.5, -0.5).
        // Halves are exact in a float, so the == comparison holds.
        if (x == -0.5f && y == -0.5f) sta = kLaidOut;
        break;
    case 2:
        x -= 1;
        if (x < -end) {
            x += 1;
            y += 1;
            move = 3;
            // The outer row and columns are taken by now. With the smaller extent the upward run
            // stops one row below the filled top row, and the following runs stay inside the ring
            // just laid.
            end -= 1;
        }
        break;
    case 3:
        y += 1;
        if (y > end) {
            y -= 1;
            x += 1;
            move = 0;
        }
        // Odd sides finish on the centre cell, reached when the last upward run has no room left
        // and turns right.
        if (x == 0.0f && y == 0.0f) sta = kLaidOut;
        break;
    default: break;
    }
}

// Hides the slots by trial: draw an anchor, lay the shape on it, and keep it if it lies inside the
// board on free cells; otherwise the same slot is drawn again. get_end comes first because the
// layout has shrunk `end` by the time init2 calls this, and the centres are computed from it.
void Game_mgr::Get_hit() {
    get_end();
    const bool versus = MenuState::mode == 2;
    const int n = versus ? 9 : side();
    const int slots = std::min(versus ? 5 : Main::qua[stage()], kMaxSlots);
    int j = 1;
    int col[10], row[10];
    while (j <= slots && error < 101) {
        const auto cells = shape(neko[j]);
        // The clamp hides at least the anchor and keeps the loops below from reading past the end
        // of the shape.
        const int c = std::clamp(hex[j], 1, static_cast<int>(cells.size()));
        col[0] = eng::Random::range(1, n + 1);
        row[0] = eng::Random::range(1, n + 1);
        for (int k = 1; k < c; ++k) {
            col[k] = col[0] + cells[k].first;
            row[k] = row[0] + cells[k].second;
        }
        int out = 0;
        for (int k = 0; k < c; ++k) {
            if (col[k] < 1 || col[k] > n) ++out;
            if (row[k] < 1 || row[k] > n) ++out;
        }
        // Any value but 0 blocks a cell: an earlier slot, a blank tile's -1 or one of the player's
        // pieces 11..15. Shapes that stick out are not looked up at all, since anchor row 1 with
        // offset -2 would index row -1.
        int taken = 0;
        if (out == 0)
            for (int k = 0; k < c; ++k)
                if (hit[col[k]][row[k]] != 0) ++taken;
        if (out == 0 && taken == 0) {
            for (int k = 0; k < c; ++k) hit[col[k]][row[k]] = j;
            // Centre: for three cells and more, the cell farthest from the last one (first maximum
            // wins) pairs with the last; for every shape that is the middle of its bounding box.
            auto centre = [&](const int* v) {
                if (c == 1) return static_cast<float>(v[0]) - end - 1;
                if (c == 2) return static_cast<float>(v[0] + v[1]) / 2.0f - end - 1;
                const int last = c - 1;
                // Id 5 with its anchor in row 3 covers rows 3, 4 and 2. The last is 2 and the
                // farthest from it is 4, so the centre is row 3; on side 5 that is 3 - 2 - 1 = 0
                // in board units.
                int r = 0, e = std::abs(v[last] - v[0]);
                for (int k = 1; k <= c - 2; ++k)
                    if (std::abs(v[last] - v[k]) > e) {
                        r = k;
                        e = std::abs(v[last] - v[k]);
                    }
                return static_cast<float>(v[last] + v[r]) / 2.0f - end - 1;
            };
            nekoz[j][0] = centre(col);
            nekoz[j][1] = centre(row);
            ++j;
        }
        // Successful tries count as well, and the count runs on until init1 clears it. Reaching
        // 100 starts closing the doors, so a board without room for a shape cannot hold the loop
        // for ever.
        ++error;
        if (error >= 100) DoorState::sta = DoorState::kClosing;
    }
}

void Game_mgr::init1() {
    const bool versus = MenuState::mode == 2;
    move = -1;
    sta = kLayout;
    error = 0;
    // A game that ended with the opponent's answer still pending would hand the next game a free
    // opponent tap, and its hint cells would steer the next opponent: every game starts clean.
    turn = 0;
    for (int k = 0; k < 5; ++k) targetx[k] = targety[k] = 0;
    if (versus) {
        static const float xs[] = {-520, -260, 0, 260, 520};
        // The pieces wait in a row above the board, whose top tile centres lie at 4 × 116 = 464.
        // The numbers 11..15 in their names match their places in hex and neko.
        for (int i = 1; i <= 5; ++i) {
            eng::Object* p = eng::Engine::create("neko_arr", {xs[i - 1], 820, -1});
            p->name = fmt::format("neko_{}", 10 + i);
        }
        // Nothing is hidden yet: no side has points until both teams are on the board.
        for (int i = 1; i <= 19; ++i) hex[i] = 0;
    }
    reword = 0;
    for (int i = 1; i <= 19; ++i) neko_b[i] = false;
    bullet = versus ? 20 : Main::bullet[stage()];
    count_mof = 0;
    get_end();
    x = -end;
    y = end;
    const bool odd = side() % 2 == 1;
    // Makes createTile's cell indices start at 1. Side 4 gives 2, so x from -1.5 to 1.5 becomes 2
    // - 1 = 1 up to 2 + 2 = 4; side 5 gives 3, so -2 to 2 becomes 1 to 5.
    mofu_num = static_cast<int>(std::ceil(end)) + (odd || versus ? 1 : 0);
    std::memset(hit, 0, sizeof hit);
    std::memset(brank, 0, sizeof brank);
    if (!versus) {
        const int s = stage();
        const int slots = std::min(Main::qua[s], kMaxSlots);
        for (int j = 1; j <= slots; ++j) {
            neko[j] = s;
            hex[j] = Main::neko_hex[s];
        }
        // Has to happen before the first tile is created, because Mofu::start reads hit to decide
        // whether the tile may look blank.
        Get_hit();
    }
}

int Game_mgr::opponent(int i) {
    const int vs = MenuState::vs;
    if (vs < 1 || vs > 4 || i < 1 || i > 5) return 0;
    const int id = Main::enemynum[vs][i];
    return id >= 1 && id <= 20 ? id : 0;
}

int Game_mgr::mine(int i) {
    if (i < 1 || i > 5) return 0;
    const int id = Main::user_card[i];
    return id >= 1 && id <= 20 ? id : 0;
}

bool Game_mgr::teamsUsable() {
    for (int i = 1; i <= 5; ++i)
        if (!opponent(i) || !mine(i)) return false;
    return true;
}

// The opponent's team takes slots 1..5 and the player's 11..15. Get_hit then places 1..5 alone, as
// the player's cells are already marked in hit. teamsUsable must have passed, or a bad member
// would enter as id 0.
void Game_mgr::init2() {
    if (MenuState::mode != 2) return;
    for (int i = 1; i <= 5; ++i) {
        neko[10 + i] = mine(i);
        hex[10 + i] = Main::neko_hex[mine(i)];
        neko[i] = opponent(i);
        hex[i] = Main::neko_hex[opponent(i)];
    }
    Get_hit();
}

void Game_mgr::start() {}

void Game_mgr::sceneStart() {
    const bool versus = MenuState::mode == 2;
    Main::scene = 3;
    MenuState::sta = MenuState::kDealing;
    auto labelNamed = [](const char* name) { return eng::Engine::find(name); };
    bullet_s = labelNamed("bullet_s");
    start_s = labelNamed("start");
    result = labelNamed("result");
    reword_s = labelNamed("reword_s");
    vol = labelNamed("vol");
    exp = labelNamed("exp");
    turn_s = labelNamed("turn_s");
    foe_s = labelNamed("foe_s");
    found_s = labelNamed("found_s");
    for (int i = 1; i <= 5; ++i) lost[i] = eng::Engine::find("lost_" + std::to_string(i));
    nudge = 0;
    if (!versus && stage() == 0) {
        // Nothing usable was chosen: there is no board to play, so go back to the menu.
        eng::Log::warning("board: no creature chosen");
        DoorState::sta = DoorState::kClosing;
        sta = kAgain;
        return;
    }
    if (!versus) {
        eng::Object* shown = eng::Engine::create("neko", {-150, 880, 0});
        shown->name = "neko_0";
    } else {
        // A 3 left over from an earlier battle would count as a piece that already fits.
        for (int i = 1; i <= 5; ++i) user[i] = 0;
    }
    const int n = versus ? 9 : side();
    // Both are needed before the layout starts: createTile multiplies by `space`, and Mofu::start
    // scales the tile by `size`.
    space = spaceFor(n);
    size = sizeFor(n);
    if (reword_s) {
        if (reword_s->label) {
            reword_s->label->align = versus ? eng::HAlign::Center : eng::HAlign::Right;
            reword_s->label->valign = eng::VAlign::Middle;
        }
        reword_s->pos = versus ? eng::Vec3{-170, 880, 0} : eng::Vec3{-170, 800, 0};
    }
    init1();
}

void Game_mgr::step() {
    if (!started_) {
        // The scene start waits for the first frame step, so the hub's load frame (it steps earlier in
        // the frame) has filled the catalogue that the board is built from.
        started_ = true;
        sceneStart();
    }
    const bool versus = MenuState::mode == 2;
    // The player's tap sets turn to 1 and it grows here by one per frame. Tiles consider the
    // opponent's answer from 70 on, so the player sees a pause of 69 steps first.
    if (versus && turn >= 1) ++turn;
    switch (sta) {
    case kRestart: init1(); break;
    case kLayout: layoutStep(); break;
    case kAutoHide: {
        bool rejected = false, fit = true;
        for (int i = 1; i <= 5; ++i) {
            rejected = rejected || user[i] == 1;
            fit = fit && user[i] == 3;
        }
        // In user, 1 means rejected and 3 means fitting. One rejection sends back the whole team,
        // so the remaining pieces are not left fixed around the one that found no room.
        if (rejected) {
            for (int i = 1; i <= 5; ++i) user[i] = 1;
        } else if (fit) {
            sta = kLaidOut;
            eng::Log::info("kita all正");
        }
        resetHit();
        break;
    }
    // Versus mode stays here until `sta` is changed from elsewhere. hit is rebuilt every frame
    // meanwhile, so a piece that moves away leaves no old claim behind.
    case kLaidOut:
        if (!versus)
            sta = kPlaced;
        else
            resetHit();
        if (Main::tutnum == 6) {
            Main::tutnum = 7;
            Main::_title = "生き物配置";
        }
        break;
    // Checks the hiding once more before the battle. Five fitting pieces get their covered cells
    // counted into hex 11..15; otherwise the team is marked rejected and goes back to automatic
    // hiding.
    case kHideAccepted: {
        bool fit = true;
        for (int i = 1; i <= 5; ++i) fit = fit && user[i] == 3;
        if (fit) {
            for (int i = 1; i <= 5; ++i) hex[10 + i] = Main::neko_hex[mine(i)];
            sta = kPlaced;
        } else {
            for (int i = 1; i <= 5; ++i) user[i] = 1;
            sta = kAutoHide;
        }
        break;
    }
    case kPlaced:
        if (versus && !teamsUsable()) {
                // No opponent slot, an incomplete team or a creature id the catalogue does not know
                // (a damaged cache): there is nobody to battle, so go back to the menu, no result.
            eng::Log::warning("board: no usable team or opponent");
                // Nothing is hidden, so no tile takes a creature for found while the doors close.
            std::memset(hit, 0, sizeof hit);
            DoorState::sta = DoorState::kClosing;
            sta = kAgain;
            break;
        }
        // The order matters in versus mode: init2 computes the centres in nekoz and createPieces
        // reads them. In collect mode init2 returns at once, since init1 has already hidden the
        // creatures.
        init2();
        createPieces();
        sta = kStartBanner;
        break;
    case kStartBanner:
        setText(result, "かいし！");
        setColor(result, eng::Color::rgba(255, 100, 100, 255));
        ResultStrState::sta = ResultStrState::kMovingIn;
        sta = kWaitBanner;
        break;
    // Tiles take taps in kPlay alone, so the board stays locked until the banner is idle again.
    case kWaitBanner:
        if (ResultStrState::sta == ResultStrState::kIdle) sta = kPlay;
        break;
    default:
        if (showsResult()) showResult();
        break;
    }
    labels();
}

// Paces the spiral by board size: a tile every fourth step up to side 5, every third for 6 and 7,
// every second for 8, 9 and versus. A side of 4 thus takes 64 steps for 16 tiles, a side of 9
// takes 162 for 81.
void Game_mgr::layoutStep() {
    const int n = side();
    const bool versus = MenuState::mode == 2;
    const bool make = count > 2 || (count == 2 && n > 5) || (count >= 1 && n > 7) || (count >= 1 && versus);
    if (!make) {
        ++count;
        return;
    }
    count = 0;
    createTile();
}

// next() may already set kLaidOut for the last cell; its tile is still created below. Mofu::start
// copies num_x, num_y and count_mof, so they must be set before create and stay unchanged until
// the tile has started.
void Game_mgr::createTile() {
    next();
    num_x = mofu_num + static_cast<int>(std::ceil(x));
    num_y = mofu_num + static_cast<int>(std::ceil(y));
    ++count_mof;
    eng::Object* t = eng::Engine::create("mofu", {x * static_cast<float>(space), y * static_cast<float>(space), 0});
    t->name = fmt::format("mofu[{}][{}]", num_x, num_y);
}

void Game_mgr::createPieces() {
    const bool versus = MenuState::mode == 2;
    // The same limit as in Get_hit, so no picture is made from a centre that was not computed for
    // this game.
    const int pieces = std::min(versus ? 5 : Main::qua[stage()], kMaxSlots);
    for (int i = 1; i <= pieces; ++i) {
        eng::Object* p = eng::Engine::create("neko", {nekoz[i][0] * static_cast<float>(space),
                                                      nekoz[i][1] * static_cast<float>(space), -1});
        p->name = fmt::format("neko_{:02d} [{}] [{}]", i, nekoz[i][0], nekoz[i][1]);
    }
}

void Game_mgr::resetHit() {
    // The pieces claim their cells again after this, every frame, on top of the blank cells.
    std::memcpy(hit, brank, sizeof hit);
    eng::Log::info("kita リセット");
}

void Game_mgr::showLost() {
    // The player's own creatures the opponent uncovered are gone from the collection: named, and shown.
    std::string names;
    int n = 0;
    for (int i = 1; i <= 5; ++i) {
        const int id = mine(i);
        const bool gone = id && hex[10 + i] == 0;
        if (gone) {
            if (n) names += "・";
            if (const Catalogue::Creature* c = Catalogue::get(id)) names += c->name;
            ++n;
        }
        // n is at most i here, so hiding picture i cannot wipe one filled in an earlier round. If
        // creatures 2 and 5 are gone, they use pictures 1 and 2.
        if (lost[i] && lost[i]->sprite) lost[i]->sprite->visible = false;
        if (gone && lost[n] && lost[n]->sprite) {
            lost[n]->sprite->picture = "neko/" + std::to_string(id);
            lost[n]->sprite->visible = true;
            // Its shape's proportions, inside a square of the row.
            const float w = static_cast<float>(std::max(1, Main::neko_size_x[id]));
            const float h = static_cast<float>(std::max(1, Main::neko_size_y[id]));
            // The longer side gets 90, so a creature of 2 by 1 is shown at 90 by 45.
            lost[n]->sprite->size = {kLostPx * w / std::max(w, h), kLostPx * h / std::max(w, h)};
        }
    }
    // The row centred under the names.
    for (int k = 1; k <= n; ++k)
        if (lost[k]) lost[k]->pos.x = kLostStep * (static_cast<float>(k) - (static_cast<float>(n) + 1) / 2);
    setText(found_s, n ? "うしなった生き物：" + names : "うしなった生き物はいません");
}

void Game_mgr::showVersusResult() {
    const int vs = MenuState::vs;
    if (vs < 1 || vs > 4) return;
    showLost();
    // Once the flush has booked the battle it zeroes the stakes: the texts keep what was booked.
    if (Main::enemyp[vs][1] == 0) return;
    if (vspoint[0] == vspoint[1]) {
        setText(exp, "ポイントの変動はありません");
        setText(result, "ひきわけ");
        setColor(result, eng::Color::rgba(100, 255, 100, 255));
        reword_true = 0;
        setText(vol, "");
        return;
    }
    const bool won = vspoint[0] > vspoint[1];
    setText(exp, won ? "獲得しました！" : "持ってかれました…");
    setText(result, won ? "しょうり" : "まけ");
    setColor(result, won ? eng::Color::rgba(255, 100, 100, 255) : eng::Color::rgba(0, 0, 150, 255));
    // Win and loss have separate stakes, and a loss is stored as a negative number: with stakes of
    // 30 and 20 the result is 30 or -20.
    reword_true = won ? Main::enemyp[vs][1] : -Main::enemyp[vs][2];
    setText(vol, fmt::format("{}p", reword_true));
}

// kOver starts the banner once, because `sta` leaves kOver at the end of this call. kPanelIn is
// left alone there, or the result would fall back a stage. Once the doors are shutting, the texts
// stay as they are.
void Game_mgr::showResult() {
    if (sta == kOver) ResultStrState::sta = ResultStrState::kMovingIn;
    if (!DoorState::shutting() && MenuState::mode == 2) showVersusResult();
    if (!DoorState::shutting() && MenuState::mode != 2) {
        const int s = stage();
        const int qua = Main::qua[s];
        setText(result, reword == qua ? "かんぺき！" : reword < 1 ? "しっぱい…" : "せいこう！");
        setColor(result, reword >= 1 ? eng::Color::rgba(255, 100, 100, 255) : eng::Color::rgba(0, 0, 150, 255));
        // Caps the catch at the room left. With 98 owned, a maximum of 100 and 3 found, 2 are
        // booked and the text below reports 1 let go.
        reword_true = Main::neko_have[s] + reword >= Main::neko_max ? Main::neko_max - Main::neko_have[s] : reword;
        setText(vol, fmt::format("{} / {}", Main::neko_have[s], Main::neko_max));
        setText(exp, fmt::format("{}匹獲得しました！", reword_true));
        // What was found beside what was booked: the rest did not fit the collection.
        std::string found = fmt::format("{}匹みつけた", reword);
        if (reword_true < reword)
            found += fmt::format("\nコレクションは{}匹まで：{}匹はにがしました", Main::neko_max, reword - reword_true);
        setText(found_s, found);
    }
    if (sta != kPanelIn) sta = kResultShowing;
}

void Game_mgr::turnLabels() {
    if (foe_s && foe_s->label) {
        const int vs = MenuState::vs;
        const std::string name = vs >= 1 && vs <= 4 ? Main::enemy[vs].value_or("") : "";
        foe_s->label->text = name;
        // A long name (the name input takes sixteen) shrinks to its place in the header.
        const float em = eng::TextLayout::widthEm(name);
        // A name 10 em wide gets 300 / 10 = 30; one of 5 em would get 60 and is held at 44. The
        // test on em avoids dividing by zero for an empty name.
        foe_s->label->size = std::min(kFoeSize, em > 0 ? kFoeWidth / em : kFoeSize);
    }
    if (!turn_s || !turn_s->label) return;
    eng::Label& l = *turn_s->label;
    if (sta != kPlay) {
        l.text.clear();
        nudge = 0;
        return;
    }
    const bool mine = turn == 0;
    l.text = mine ? "あなたのばん" : "あいてのばん";
    l.color = mine ? eng::Color::rgba(240, 110, 140) : eng::Color::rgba(90, 120, 190);
    // The nudge: a quick swell and back.
    float k = 1;
    if (nudge > 0) {
        // nudge counts down from 24, so the sine runs from π towards 0: the scale is 1 at 24, 1.25
        // at 12 and close to 1 again at the end.
        k = 1 + 0.25f * std::sin(3.14159265f * static_cast<float>(nudge) / kNudgeFrames);
        --nudge;
    }
    turn_s->scale = {k, k};
}

void Game_mgr::labels() {
    const bool versus = MenuState::mode == 2;
    if (versus && start_s) {
        bool rejected = false, placed = true;
        for (int i = 1; i <= 5; ++i) {
            rejected = rejected || user[i] == 1;
            placed = placed && user[i] >= 2;
        }
        if (rejected) {
            setText(start_s, "重ならない様に配置してください");
        } else if (placed) {
            setText(start_s, "ゲームスタート");
            start_s->pos = {0, 0, 2};
        } else {
            setText(start_s, "自動配置");
            start_s->pos = {0, 1, 2};
        }
    }
    setText(bullet_s, std::to_string(bullet));
    if (!versus) setText(reword_s, "×" + std::to_string(reword));
    if (versus && DoorState::sta == DoorState::kIdle) {
        // Summed afresh each frame, so a creature drops out as soon as its hex reaches 0. When the
        // doors start to move, the last score is kept.
        vspoint[0] = vspoint[1] = 0;
        for (int i = 1; i <= 5; ++i) {
            if (hex[10 + i] > 0) vspoint[0] += Main::point[mine(i)];
            // The opponent's creatures as hidden: the booking rewrites the cached team while the
            // result is still on screen, and the points must not jump with it.
            if (hex[i] > 0 && neko[i] >= 1 && neko[i] <= 20) vspoint[1] += Main::point[neko[i]];
        }
        setText(reword_s, fmt::format("{}×{}", vspoint[0], vspoint[1]));
    }
    if (versus) turnLabels();
    // Comes last so that the debug readout replaces the start text written above.
    if (Main::debug) setText(start_s, fmt::format("{} {}{}{}{}{}", sta, user[1], user[2], user[3], user[4], user[5]));
}
