#include "board/Neko.h"

#include <algorithm>

#include "board/Game_mgr.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Object.h"
#include "state/Main.h"
#include "state/MenuState.h"
#include "state/ResultState.h"

const char* const Neko::neko[21] = {nullptr,   "neko/1",  "neko/2",  "neko/3",  "neko/4",  "neko/5",  "neko/6",
                                    "neko/7",  "neko/8",  "neko/9",  "neko/10", "neko/11", "neko/12", "neko/13",
                                    "neko/14", "neko/15", "neko/16", "neko/17", "neko/18", "neko/19", "neko/20"};

void Neko::registerResource() {
    eng::Engine::addResource("neko", [](eng::Object& o) {
        o.sprite.emplace();
        o.sprite->size = {3, 3};
        o.sprite->order = 0;
        o.add<Neko>();
    });
}

int Neko::slotFromName(const std::string& name) {
    static const struct {
        const char* pattern;
        int slot;
    } table[] = {{"neko_0", 0},  {"neko_01", 1},  {"neko_02", 2},  {"neko_03", 3},  {"neko_04", 4},  {"neko_05", 5},
                 {"neko_06", 6}, {"neko_11", 11}, {"neko_12", 12}, {"neko_13", 13}, {"neko_14", 14}, {"neko_15", 15}};
    int slot = 0;
    for (const auto& t : table)
        if (name.find(t.pattern) != std::string::npos) slot = t.slot;
    return slot;
}

// Three picture units a cell times this scale just fit the tile spacing: 3 x 85 = 255 within 260
// at side 4, 3 x 38 = 114 within 116 at side 9.
int Neko::scaleFor(int side) {
    static const int table[] = {85, 70, 58, 50, 43, 38};
    return table[std::clamp(side, 4, 9) - 4];
}

void Neko::start() {
    eng::Object& o = object();
    num = slotFromName(o.name);
    const bool versus = MenuState::mode == 2;
    int id = 0;
    if (!versus) {
        id = Game_mgr::stage();
    } else if (num >= 1 && num <= 5) {
        const int vs = MenuState::vs;
        if (vs >= 1 && vs <= 4) id = Main::enemynum[vs][num];
    } else if (num >= 11 && num <= 15) {
        id = Main::user_card[num - 10];
    }
    if (id < 1 || id > 20) id = 0;
    if (id) {
        o.sprite->picture = neko[id];
        // Pictures are drawn to fill the creature's footprint, three units a cell.
        o.sprite->size = {3.0f * static_cast<float>(std::max(1, Main::neko_size_x[id])),
                          3.0f * static_cast<float>(std::max(1, Main::neko_size_y[id]))};
    } else {
        o.sprite->visible = false;
    }
    if (num == 0)
        eng::Engine::putUnder(&o, "C_UI1");
    else if (num <= 6)
        eng::Engine::putUnder(&o, "C_neko");
    else
        eng::Engine::putUnder(&o, "C_UI2");
    const float s = static_cast<float>(versus ? 38 : scaleFor(Game_mgr::side()));
    o.scale = {s, s};
    if (num == 0) fitTray(s);
    if (num >= 1 && num <= 6) o.sprite->color = eng::Color{1, 1, 1, 0};
    if (num >= 11 && num <= 15) {
        o.sprite->color = eng::Color{1, 1, 1, 0.5f};
        // The player's own team shows through the fluff, so they can see what they are guarding.
        o.sprite->order = 200;
    }
}

void Neko::fitTray(float scale) {
    // The tray's picture slot, in canvas units: a wide or tall creature shrinks to stay inside it.
    constexpr float kSlotW = 300, kSlotH = 220;
    eng::Sprite& sp = *object().sprite;
    const float w = sp.size.x * scale, h = sp.size.y * scale;
    // A size of zero would divide by zero below.
    if (!(w > 0) || !(h > 0)) return;
    // The smallest ratio applies to both sides, which keeps the proportions, and 1 prevents
    // enlarging. Three cells by one at scale 85 is 765 x 255; the factor 300 / 765 makes it 300 x
    // 100.
    const float k = std::min({1.0f, kSlotW / w, kSlotH / h});
    sp.size = {sp.size.x * k, sp.size.y * k};
}

void Neko::step() {
    if (num >= 0 && num < 20 && Game_mgr::neko_b[num] && sta == 0) reveal();
    if (ResultState::clearsBoard() && num > 0) eng::Engine::destroy(&object());
}

void Neko::reveal() {
    eng::Object& o = object();
    o.sprite->color.a = 1;
    // The picture spans its shape's whole box, over tiles that are not its own: a found creature is
    // the payoff and is seen whole, above the tiles that stay (still under markers and effects).
    o.sprite->order = std::max(o.sprite->order, kFoundOrder);
    ++count;
    size = {o.scale.x, o.scale.y, 0};
    if (count == 1) eng::Audio::play(sound);
    if (count >= 1 && count <= 10) {
        o.scale = {o.scale.x + size.x * 0.05f, o.scale.y + size.y * -0.05f};
    } else if (count <= 30) {
        o.scale = {o.scale.x + size.x * -0.05f, o.scale.y + size.y * 0.05f};
    } else if (count <= 40) {
        o.scale = {o.scale.x + size.x * 0.05f, o.scale.y + size.y * -0.05f};
    } else if (count == 41) {
        Game_mgr::reword += 1;
        const bool versus = MenuState::mode == 2;
        if (versus && num >= 11 && num <= 15) {
            const int id = Main::user_card[num - 10];
            // The same creature may stand in several slots with fewer owned: never below none.
            if (id >= 1 && id <= 20 && Main::neko_have[id] > 0) Main::neko_have[id] -= 1;
            Main::ver_s = true;
        }
        if (!versus && Game_mgr::reword >= Main::qua[Game_mgr::stage()]) Game_mgr::sta = Game_mgr::kOver;
        if (versus && (Game_mgr::vspoint[0] <= 0 || Game_mgr::vspoint[1] <= 0)) Game_mgr::sta = Game_mgr::kOver;
        sta = 1;
        const float h = static_cast<float>(Game_mgr::size / 2);
        o.scale = {h, h};
    }
}
