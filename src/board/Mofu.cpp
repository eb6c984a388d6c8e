/*
 * Implements a fur tile that covers one board cell. A tap by the player (press) or by the opponent
 * (opponentChoice) sets `sta` to 1; animate then plays a wobble and on frame 41 takes one covered
 * cell off the creature below. When that count in Game_mgr::hex reaches 0, the tiles over the
 * creature notice it in removeIfFound, burst into fur and destroy themselves. The sides alternate
 * through Game_mgr::turn: 0 lets the player tap, and a running count leads up to the opponent's
 * answer.
 */
#include "board/Mofu.h"

#include <fmt/format.h>

#include "board/Game_mgr.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "state/DialogState.h"
#include "state/MenuState.h"
#include "state/ResultState.h"

// start draws from 0..4 for a normal look and from 10..12 for a blank one, so the null entries are
// not used. More pictures need wider ranges there too.
const char* const Mofu::mofu[20] = {"mofu/0", "mofu/1", "mofu/2", "mofu/3",  "mofu/4",  nullptr,   nullptr,
                                    nullptr,  nullptr,  nullptr,  "mofu/10", "mofu/11", "mofu/12", nullptr,
                                    nullptr,  nullptr,  nullptr,  nullptr,   nullptr,   nullptr};

void Mofu::registerResource() {
    eng::Engine::addResource("mofu", [](eng::Object& o) {
        o.sprite.emplace();
        // Multiplied by the tile's scale, the picture slightly exceeds the spacing while the touch
        // area stays within it: 263.5 and 255 against 260 at side 4. Neighbours look joined but
        // share no tap.
        o.sprite->size = {1.55f, 1.55f};
        o.touch.emplace();
        o.touch->size = {1.5f, 1.5f};
        o.add<Mofu>();
    });
}

int Mofu::cell() const {
    if (x < 1 || x > 19 || y < 1 || y > 19) return 0;
    return Game_mgr::hit[x][y];
}

void Mofu::start() {
    eng::Object& o = object();
    eng::Engine::putUnder(&o, "C_mofu");
    tmp = o.pos;
    o.scale = {static_cast<float>(Game_mgr::size), static_cast<float>(Game_mgr::size)};
    x = Game_mgr::num_x;
    y = Game_mgr::num_y;
    // Only empty cells may draw a blank look, so a blank tile never hides a creature.
    if (cell() == 0 && eng::Random::range(0, 15) == 0) {
        o.sprite->picture = mofu[eng::Random::range(10, 13)];
        blank = true;
    } else {
        o.sprite->picture = mofu[eng::Random::range(0, 5)];
    }
    o.sprite->order = Game_mgr::count_mof;
}

// The tap is paid for at once, while the cell is uncovered 41 frames later. `sta` leaving 0 stops
// a second tap on the same tile, and a blank tile costs nothing.
void Mofu::press(eng::Vec2) {
    const bool versus = MenuState::mode == 2;
    if (Game_mgr::sta != Game_mgr::kPlay || sta != 0 || Game_mgr::bullet <= 0 ||
        DialogState::sta != DialogState::kNone || blank)
        return;
    if (MenuState::mode != 1 && !versus) return;
    if (versus && Game_mgr::turn != 0) {
        // The opponent is choosing: say so, softly, rather than let the tap vanish.
        if (Game_mgr::nudge == 0) {
            eng::Audio::play(waitSound);
            Game_mgr::nudge = Game_mgr::kNudgeFrames;
        }
        return;
    }
    Game_mgr::bullet -= 1;
    if (versus) Game_mgr::turn = 1;
    sta = 1;
}

// Counts the cell itself and its four side neighbours, not the diagonals, for creatures of either
// team. The limit is 18 because index 19 + 1 would leave the 20-wide array.
bool Mofu::hintAt() const {
    if (x < 1 || x > 18 || y < 1 || y > 18) return false;
    const auto& h = Game_mgr::hit;
    return h[x][y] > 0 || h[x - 1][y] > 0 || h[x + 1][y] > 0 || h[x][y - 1] > 0 || h[x][y + 1] > 0;
}

void Mofu::step() {
    if (blank && Game_mgr::sta == Game_mgr::kLaidOut && cell() == 0 && x >= 1 && x <= 19 && y >= 1 && y <= 19)
        Game_mgr::brank[x][y] = -1;
    if (MenuState::mode == 2) opponentChoice();
    if (sta == 1) animate();
    // The tile has been destroyed when this returns true, so step must not go on to destroy it
    // again.
    if (removeIfFound()) return;
    if (ResultState::clearsBoard()) eng::Engine::destroy(&object());
}

// Run by every tile on its own, so the odds are per tile and frame: about 1 in 2000 for a blind
// tap, about 1 in 5 beside a remembered hint. The opponent passes over its own slots and cells
// marked -1.
void Mofu::opponentChoice() {
    const int c = cell();
    if (sta != 0 || Game_mgr::turn < 70 || (c != 0 && c < 10)) return;
    // The answer to a battle's last tap must not land once the battle is over (or before it began).
    if (Game_mgr::sta != Game_mgr::kPlay) return;
    bool tap = false;
    if (eng::Random::range(0, 2000) == 0) {
        tap = !blank;
    } else if (eng::Random::range(0, 4) == 0) {
        for (int k = 0; k < 5; ++k) {
            const int tx = Game_mgr::targetx[k], ty = Game_mgr::targety[k];
            // Targets are filled from the front and cleared together, so the first free entry ends
            // the list.
            if (tx == 0 && ty == 0) break;
            const bool next = (ty == y && (tx == x + 1 || tx == x - 1)) || (tx == x && (ty == y + 1 || ty == y - 1));
            if (next && !blank) {
                tap = true;
                break;
            }
        }
    }
    if (!tap) return;
    sta = 1;
    target = true;
    // Cleared at once, so that no other tile answers for the opponent in the same turn.
    Game_mgr::turn = 0;
}

void Mofu::animate() {
    eng::Object& o = object();
    ++count;
    // Taken anew each frame, so the 5% steps compound and do not cancel out: x ends near 0.91 of
    // its start. That is why frame 41 sets the scale back explicitly.
    size = {o.scale.x, o.scale.y, 0};
    if (count == 1) {
        const bool hint = hintAt();
        const std::string name = fmt::format("tap_eff[{}]", hint ? 1 : 0);
        const int ax = eng::Random::range(-50, 51), ay = eng::Random::range(50, 101);
        const int bx = eng::Random::range(-100, -20), by = eng::Random::range(-100, 0);
        const int cx = eng::Random::range(20, 101), cy = eng::Random::range(-100, 0);
        for (auto [dx, dy] : {std::pair{ax, ay}, std::pair{bx, by}, std::pair{cx, cy}}) {
            eng::Object* e = eng::Engine::create("tap_eff", {tmp.x + dx, tmp.y + dy, tmp.z});
            e->name = name;
        }
        // Remembers the opponent's own hints alone. With five stored, a further one is dropped.
        if (hint && target)
            for (int k = 0; k < 5; ++k)
                if (Game_mgr::targetx[k] == 0 && Game_mgr::targety[k] == 0) {
                    Game_mgr::targetx[k] = x;
                    Game_mgr::targety[k] = y;
                    break;
                }
        eng::Audio::play(sound);
    } else if ((count >= 2 && count <= 10) || (count >= 31 && count <= 40)) {
        o.scale.x += size.x * 0.05f;
        o.scale.y += size.y * -0.05f;
    } else if (count >= 11 && count <= 30) {
        o.scale.x += size.x * -0.05f;
        o.scale.y += size.y * 0.05f;
    } else if (count == 41) {
        const bool versus = MenuState::mode == 2;
        // A battle that ended while this tap was still animating is decided: the tap uncovers nothing,
        // or it could take a creature from the player after the result showed.
        const bool decided = versus && Game_mgr::sta >= Game_mgr::kOver;
        // After the player's last tap turn is not 0, so the battle waits for the opponent's
        // answer. `decided` was read before this line, so the tap that ends the battle still
        // uncovers its cell.
        if (Game_mgr::bullet < 1 && (!versus || Game_mgr::turn == 0)) Game_mgr::sta = Game_mgr::kOver;
        if (decided) {
            sta = 2;
            o.scale = {static_cast<float>(Game_mgr::size), static_cast<float>(Game_mgr::size)};
            return;
        }
        const int c = cell();
        if (c > 0) Game_mgr::hex[c] -= 1;
        if (c <= 0 || Game_mgr::hex[c] > 0) {
            sta = 2;
            eng::Object* r = eng::Engine::create("tap_res", tmp);
            r->name = fmt::format("res_{}", c > 0 ? c : 0);
            o.scale = {static_cast<float>(Game_mgr::size), static_cast<float>(Game_mgr::size)};
        }
    }
}

bool Mofu::removeIfFound() {
    const int c = cell();
    // The kPlay test matters in versus mode: init1 zeroes hex while pieces already claim cells,
    // and without it those tiles would burst as found.
    if (c <= 0 || Game_mgr::hex[c] != 0 || Game_mgr::sta < Game_mgr::kPlay) return false;
    for (int k = 0; k < 6; ++k) {
        eng::Object* f = eng::Engine::create("ke", tmp);
        f->name = "ke";
    }
    Game_mgr::neko_b[c] = true;
    // The creature the opponent was following is gone, so its old hints would lead nowhere; it
    // returns to blind taps.
    if (target)
        for (int k = 0; k < 5; ++k) Game_mgr::targetx[k] = Game_mgr::targety[k] = 0;
    eng::Engine::destroy(&object());
    return true;
}
