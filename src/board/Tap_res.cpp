/*
 * Keeps a marker on a tapped cell for as long as it has something to tell. The object's name
 * carries everything start() needs: the picture and the slot. step() then watches that slot's hex
 * count and the board clearing, and removes the marker on either.
 */
#include "board/Tap_res.h"

#include "board/Game_mgr.h"
#include "board/Tap_eff.h"
#include "engine/Engine.h"
#include "engine/Object.h"
#include "state/ResultState.h"

const char* const Tap_res::res[2] = {"tap_res/0", "tap_res/1"};

void Tap_res::registerResource() {
    eng::Engine::addResource("tap_res", [](eng::Object& o) {
        o.sprite.emplace();
        o.sprite->size = {1, 1};
        o.sprite->order = 200;
        o.add<Tap_res>();
    });
}

int Tap_res::slotFromName(const std::string& name) {
    static const struct {
        const char* pattern;
        int slot;
    } table[] = {{"res_1", 1},   {"res_2", 2},   {"res_3", 3},   {"res_4", 4},   {"res_5", 5},  {"res_6", 6},
                 {"res_11", 11}, {"res_12", 12}, {"res_13", 13}, {"res_14", 14}, {"res_15", 15}};
    int slot = 0;
    // The loop must not stop at the first match: "res_12" matches "res_1" and gives 1, then its
    // own row overwrites that with 12.
    for (const auto& t : table)
        if (name.find(t.pattern) != std::string::npos) slot = t.slot;
    return slot;
}

void Tap_res::start() {
    eng::Object& o = object();
    o.sprite->picture = res[o.name.find("_0") != std::string::npos ? 1 : 0];
    eng::Engine::putUnder(&o, "C_tap_eff");
    const float s = static_cast<float>(Tap_eff::currentScale());
    o.scale = {s, s};
    hit = slotFromName(o.name);
}

void Tap_res::step() {
    // A marker with slot 0 skips the hex test and stays until the board is cleared.
    if ((hit > 0 && Game_mgr::hex[hit] == 0) || ResultState::clearsBoard()) eng::Engine::destroy(&object());
}
